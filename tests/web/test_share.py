"""An exported page that travels: a link with a state opens in that state, bad values are
left out one by one, changes rewrite the address without a history entry, the embed mode
shows only the scene at the frame's width and its bar, and the card tags name the card."""
import os
import time
from urllib.parse import quote

import pagetest


class SharedPage(pagetest.PageTest):
    def open_at(self, hash_):
        folder = self.export_once('shared', '--base-url', 'https://example.org/owl/')
        # Another address first: a new hash alone would not open the page again.
        self.driver.get('about:blank')
        self.driver.get('file://' + os.path.join(folder, 'index.html') + hash_)
        self.driver.execute_async_script('quillon.ready.then(arguments[0])')
        return folder

    def shown(self):
        """The View list as {window: checked}."""
        return self.driver.execute_script(
            'return Object.fromEntries(Array.from(document.querySelectorAll("#windows input"),'
            ' (i) => [i.getAttribute("aria-label").split(" \u00b7 ").pop(), i.checked]))')

    def settled_hash(self):
        time.sleep(0.1)
        return self.driver.execute_script('return location.hash')

    def test_a_link_with_a_state_opens_in_that_state(self):
        self.open_at('#set=noodles&zoom=2&mascot=1&factor=8&hide=Status&show=Chat'
                     '&at=' + quote('300,200,Minimap') + '&pixel=20,30')
        get = self.driver.execute_script
        self.assertEqual(get('return [set.value, zoom.value, mascot.checked, document.getElementById("magnifier-factor").value]'),
                         ['noodles', '2', True, '8'])
        windows = self.shown()
        self.assertFalse(windows['Status'])
        self.assertTrue(windows['Chat'])
        self.assertFalse(get('return document.getElementById("magnifier-panel").hidden'))
        self.assertTrue(get('return document.getElementById("source-line").classList.contains("frozen")'))
        # The address is written back from what the module holds: the window stands there.
        hash_ = self.settled_hash()
        for part in ('set=noodles', 'zoom=2', 'mascot=1', 'hide=Status', 'show=Chat',
                     'at=300%2C200%2CMinimap', 'pixel=20%2C30'):
            self.assertIn(part, hash_)
        # The minimap's pixels are at its new place: the scene differs from the set's.
        moved = self.scene()
        self.driver.execute_script('set.value = "noodles"; set.dispatchEvent(new Event("change", {bubbles: true}))')
        self.assertNotEqual(self.scene()[2], moved[2])
        # The set puts the window back: the address has it where the set does.
        self.assertNotIn('at=300%2C200', self.settled_hash())
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])

    def test_bad_values_are_left_out_one_by_one(self):
        self.open_at('#set=zz&zoom=7&mascot=maybe&factor=3&hide=NoSuchWindow&hide=Status'
                     '&at=' + quote('99999999,2,Minimap') + '&at=' + quote('5,5,Nothing') +
                     '&at=' + quote('x,5,Chat') + '&pixel=-1,5')
        get = self.driver.execute_script
        self.assertEqual(get('return [set.value, zoom.value, mascot.checked]'), ['usual', '1', False])
        self.assertFalse(self.shown()['Status'])
        self.assertTrue(get('return document.getElementById("magnifier-panel").hidden'))
        self.assertEqual(get('return quillon.messages()'), [])
        hash_ = self.settled_hash()
        self.assertEqual(hash_, '#set=usual&zoom=1&mascot=0&hide=Status')

    def test_changes_update_the_address_without_a_history_entry(self):
        self.open_at('')
        before = self.driver.execute_script('return history.length')
        self.driver.execute_script('zoom.value = "fit"; zoom.dispatchEvent(new Event("change", {bubbles: true}))')
        self.assertIn('zoom=fit', self.settled_hash())
        # A window dragged by its frame: its place goes into the address.
        self.driver.execute_script('''
            let at = null;
            for (let y = 0; y < 564 && !at; y += 4)
              for (let x = 0; x < 848 && !at; x += 4)
                if (quillon.source(x, y).startsWith("Status \u00b7 part 0 ")) at = [x, y];
            quillon.pointer("down", at[0], at[1], 0);
            quillon.pointer("move", at[0] + 30, at[1] + 20, 0);
            quillon.pointer("up", at[0] + 30, at[1] + 20, 0);
            document.dispatchEvent(new Event("pointerup"));''')
        hash_ = self.settled_hash()
        self.assertIn('Status', hash_.split('at=')[1])
        self.assertEqual(self.driver.execute_script('return history.length'), before)
        self.driver.execute_script('document.getElementById("copy-link").click()')
        time.sleep(0.2)
        self.assertEqual(self.driver.execute_script('return quillon.copied'),
                         self.driver.execute_script('return location.href'))

    def test_the_embed_mode_shows_only_the_scene_and_its_bar(self):
        folder = self.export_once('shared', '--base-url', 'https://example.org/owl/')
        # The snippet the export wrote, pointed at this folder, in a page of its own.
        snippet = open(os.path.join(folder, 'embed.html')).read()
        host = os.path.join(folder, 'host.html')
        with open(host, 'w') as f:
            f.write('<!DOCTYPE html><body style="margin:0"><div style="width:500px">' +
                    snippet.replace('https://example.org/owl/', '') + '</div></body>')
        self.driver.get('file://' + host)
        self.driver.switch_to.frame(self.driver.find_element('tag name', 'iframe'))
        try:
            self.driver.execute_async_script('quillon.ready.then(arguments[0])')
            shown = self.driver.execute_script('''
                const seen = (id) => { const e = document.getElementById(id);
                  return !!e && e.getClientRects().length > 0; };
                return ["toolbar", "view-panel", "messages", "skin-heading", "scene", "embed-bar",
                        "copy-link", "embed-open"].filter(seen);''')
            self.assertEqual(shown, ['scene', 'embed-bar', 'copy-link', 'embed-open'])
            width = self.driver.execute_script(
                'return [document.getElementById("scene").getBoundingClientRect().width,'
                ' document.documentElement.clientWidth]')
            self.assertEqual(width[0], width[1])
            self.assertEqual(width[1], 500)
            link = self.driver.execute_script('return document.getElementById("embed-open").href')
            self.assertTrue(link.endswith('index.html#set=usual&zoom=fit&mascot=0'), link)
        finally:
            self.driver.switch_to.default_content()

    def test_the_card_tags_name_an_existing_card(self):
        folder = self.export_once('card')
        self.driver.get('about:blank')
        self.driver.get('file://' + os.path.join(folder, 'index.html'))
        self.driver.execute_async_script('quillon.ready.then(arguments[0])')
        size = self.driver.execute_async_script('''
            const done = arguments[0];
            const names = ["og:image", "twitter:image"].map((key) =>
              document.querySelector('meta[property="' + key + '"], meta[name="' + key + '"]').content);
            if (names[0] !== names[1]) return done(names);
            const card = new Image();
            card.onload = () => done([card.naturalWidth, card.naturalHeight]);
            card.onerror = () => done("no card at " + names[0]);
            card.src = names[0];''')
        self.assertEqual(size, [1200, 630])
        self.assertEqual(self.driver.title, 'sample-skin - Quillon sample skin')
