"""Every wrong thing handed to the page gets a clear word, once, in the language shown, with
no internal path in it; and what the page cannot do it says rather than leaving a blank."""
import os
import shutil
import struct
import time
import unittest
import zipfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import pagetest
from pagetest import DEFINITIONS, SAMPLE

WEB = os.path.join(pagetest.BUILD, 'web')
NOT_A_FOLDER = 'Only a skin folder can be dropped here'
SEAL = (382, 280)


def bmp(width, height):
    row = (width * 3 + 3) // 4 * 4
    return (b'BM' + struct.pack('<IHHI', 54 + row * height, 0, 0, 54) +
            struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, row * height, 0, 0, 0, 0) +
            bytes(row * height))


class Answers(pagetest.PageTest):
    def messages(self):
        return self.driver.execute_script('return quillon.messages()')

    def drop(self, *paths):
        """Drops files and folders on the page as a file manager does; what it said then."""
        self.driver.execute_script('quillon.lastDrop = null')
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.driver.execute_cdp_cmd('Input.dispatchDragEvent', {
                'type': kind, 'x': 200, 'y': 200,
                'data': {'items': [], 'files': list(paths), 'dragOperationsMask': 1}})
        WebDriverWait(self.driver, 60, 0.05).until(
            lambda d: d.execute_script('return quillon.lastDrop !== null'))
        return self.messages()

    def copy_sample(self, name):
        folder = self.path(name)
        if not os.path.exists(folder):
            shutil.copytree(SAMPLE, folder)
        return folder

    def give_sample(self, name='sample', **files):
        """Opens the sample skin with files replaced (path: bytes, or None for gone)."""
        skin = self.copy_sample('given-' + name)
        for path, data in files.items():
            full = os.path.join(skin, path)
            if data is None:
                os.remove(full)
            else:
                with open(full, 'wb') as f:
                    f.write(data)
        self.driver.execute_script('quillon.lastOpen = null; document.getElementById("open-folder").value = ""')
        self.driver.find_element('id', 'open-folder').send_keys(skin)
        WebDriverWait(self.driver, 120, 0.05).until(lambda d: d.execute_script('return quillon.lastOpen'))
        return self.driver.execute_script('return quillon.lastOpen')

    def test_every_wrong_drop_is_answered(self):
        things = self.path('things')
        os.mkdir(things)
        with zipfile.ZipFile(os.path.join(things, 'skin.zip'), 'w') as z:
            z.write(os.path.join(SAMPLE, 'owl.bmp'), 'owl.bmp')
        shutil.copy(os.path.join(SAMPLE, 'owl.bmp'), os.path.join(things, 'owl.bmp'))
        shutil.copy(DEFINITIONS, os.path.join(things, 'setting.txt'))
        with open(os.path.join(things, 'picture.png'), 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n')
        os.mkdir(os.path.join(things, 'empty'))
        # A file is opened as a skin archive, and one that is none is said as the command
        # line says it; an archive opens.
        no_skin = 'The skin folder is not a folder\n'
        cases = [('a picture', ['owl.bmp'], [no_skin + 'owl.bmp']),
                 ('a lone setting.txt', ['setting.txt'], [no_skin + 'setting.txt']),
                 ('a PNG', ['picture.png'], [no_skin + 'picture.png']),
                 ('an empty folder', ['empty'], [NOT_A_FOLDER]),
                 ('two folders', ['empty', SAMPLE], ['Drop one skin folder at a time']),
                 ('a zip', ['skin.zip'], [])]
        self.open_page(WEB)
        for name, paths, said in cases:
            with self.subTest(case=name):
                self.assertEqual(self.drop(*[os.path.join(things, p) for p in paths]), said)

    def test_a_folder_dropped_on_a_page_from_a_file_opens(self):
        self.open_page(WEB)
        self.assertEqual(self.drop(SAMPLE), [])
        self.assertEqual(self.driver.execute_script('return document.getElementById("skin-name").textContent'),
                         'sample-skin')
        png = self.path('dropped.png')
        pagetest.quillon('--render', SAMPLE, '-o', png)
        self.assertSameScene(self.scene(), pagetest.read_png(png))

    def test_findings_are_said_once_as_statements_and_can_be_dismissed(self):
        not_a_skin = self.path('not-a-skin')
        os.mkdir(not_a_skin)
        with open(os.path.join(not_a_skin, 'notes.bmp'), 'wb') as f:
            f.write(bmp(2, 2))
        self.open_page(WEB)
        self.driver.find_element('id', 'file-check').click()
        self.driver.execute_script('quillon.lastOpen = null')
        self.driver.find_element('id', 'open-folder').send_keys(not_a_skin)
        WebDriverWait(self.driver, 60, 0.05).until(lambda d: d.execute_script('return quillon.lastOpen'))
        said = self.messages()
        findings = self.driver.execute_script('return quillon.findings().filter((f) => f.message).length')
        self.assertGreater(findings, 5)
        self.assertEqual(len(said), findings)
        self.assertFalse([m for m in said if 'Continue the check?' in m])
        # The language changed back and forth says them again, in its words, as many.
        for language in ('Japanese', 'English', 'Japanese', 'English'):
            self.driver.execute_script('''
                const list = document.getElementById('language');
                list.value = arguments[0];
                list.dispatchEvent(new Event('change'));''', language)
            self.assertEqual(len(self.messages()), findings)
        self.assertEqual(self.messages(), said)
        self.driver.find_element('css selector', '#messages p button').click()
        self.assertEqual(self.messages(), said[1:])

    def test_a_backdrop_that_failed_is_said_once_and_one_can_be_removed(self):
        self.open_page(WEB)
        self.give_sample()
        fake = self.path('fake.jpg')
        with open(fake, 'wb') as f:
            f.write(b'not a picture')
        self.driver.find_element('id', 'open-backdrop').send_keys(fake)
        WebDriverWait(self.driver, 30, 0.05).until(lambda d: d.execute_script('return quillon.messages().length'))
        said = self.messages()
        self.assertEqual(len(said), 1)
        self.assertIn('fake.jpg', said[0])
        self.assertNotIn('/given/', said[0])
        self.driver.find_element('id', 'mascot').click()
        self.driver.execute_script('quillon.applySet("noodles")')
        self.assertEqual(self.messages(), said)
        self.assertFalse(self.driver.find_element('id', 'no-backdrop').is_displayed())
        # A good backdrop shows, says where its pixels came from, and goes again.
        plain = self.scene()
        backdrop = os.path.join(SAMPLE, 'minimap.jpg')
        self.driver.execute_script('document.getElementById("open-backdrop").value = ""')
        self.driver.find_element('id', 'open-backdrop').send_keys(backdrop)
        WebDriverWait(self.driver, 30, 0.05).until(
            lambda d: d.find_element('id', 'no-backdrop').is_displayed())
        self.assertNotEqual(self.scene()[2], plain[2])
        self.assertEqual(self.driver.execute_script('return quillon.source(2, 2)').split(' (')[0],
                         'backdrop \u00b7 minimap.jpg')
        self.driver.find_element('id', 'no-backdrop').click()
        WebDriverWait(self.driver, 30, 0.05).until(
            lambda d: not d.find_element('id', 'no-backdrop').is_displayed())
        self.assertSameScene(self.scene(), plain)

    def test_the_zoom_line_freezes_and_copies(self):
        self.open_page(self.export_once('freeze', '--mascot'))
        self.driver.find_element('id', 'magnify').click()
        canvas = self.driver.find_element('id', 'scene')
        box = canvas.rect

        def to(point):
            return (int(point[0] + 0.5 - box['width'] / 2), int(point[1] + 0.5 - box['height'] / 2))
        ActionChains(self.driver).move_to_element_with_offset(canvas, *to(SEAL)).click().perform()
        line = self.driver.find_element('id', 'source-line').text
        self.assertIn('seal_yes', line)
        ActionChains(self.driver).move_to_element_with_offset(canvas, *to((100, 400))).perform()
        self.assertEqual(self.driver.find_element('id', 'source-line').text, line)
        ActionChains(self.driver).key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys('C') \
            .key_up(Keys.SHIFT).key_up(Keys.CONTROL).perform()
        WebDriverWait(self.driver, 5, 0.05).until(lambda d: d.execute_script('return quillon.copied'))
        self.assertEqual(self.driver.execute_script('return quillon.copied'), line)
        # F on the scene lets the line follow the pointer again.
        ActionChains(self.driver).send_keys('f').perform()
        ActionChains(self.driver).move_to_element_with_offset(canvas, *to((100, 400))).perform()
        self.assertNotEqual(self.driver.find_element('id', 'source-line').text, line)

    def test_a_skin_beyond_the_page_is_refused_before_it_is_read(self):
        skin = self.copy_sample('huge')
        # Sparse files the skin reads, each within the limit of one file, all beyond the total.
        names = ['dialog_frame.bmp', 'equip_frame.bmp', 'status_frame.bmp', 'minimap_frame.bmp',
                 'toolbar_back.bmp', 'chat_top.bmp', 'chat_bottom.bmp', 'bubble.bmp', 'portrait.bmp']
        for name in names:
            with open(os.path.join(skin, name), 'r+b') as f:
                f.truncate(63 << 20)
        self.open_page(WEB)
        self.give_sample()
        start = time.time()
        self.driver.execute_script('quillon.lastOpen = null; document.getElementById("open-folder").value = ""')
        self.driver.find_element('id', 'open-folder').send_keys(skin)
        WebDriverWait(self.driver, 120, 0.05).until(lambda d: d.execute_script('return quillon.lastOpen'))
        self.assertLess(time.time() - start, 3.0)
        said = self.messages()
        self.assertEqual(len(said), 1)
        self.assertRegex(said[0], r"^The skin's files are larger than a page can hold \(\d+ MiB\)$")
        self.assertEqual(self.driver.execute_script('return quillon.leftOut().given'), [])
        self.assertEqual(self.driver.execute_script('return document.querySelectorAll("#windows input").length'), 0)

    def test_a_broken_definition_leaves_no_windows_to_show(self):
        self.open_page(WEB)
        with open(DEFINITIONS, 'rb') as f:
            lines = f.read().split(b'\n')
        at = next(i for i, line in enumerate(lines) if line.startswith(b'.Toolbar'))
        lines[at] = b'.Toolbar = 308, 52, 270'
        self.give_sample('good')
        self.assertGreater(self.driver.execute_script('return document.querySelectorAll("#windows input").length'), 0)
        opened = self.give_sample('broken', **{'setting.txt': b'\n'.join(lines)})
        self.assertFalse(opened['drawn'])
        self.assertEqual(self.driver.execute_script('return document.querySelectorAll("#windows input").length'), 0)

    def test_a_set_that_places_nothing_says_so(self):
        self.open_page(self.export_once('sets'))
        self.driver.execute_script('quillon.applySet("3")')
        said = self.messages()
        self.assertEqual(len(said), 1)
        self.assertTrue(said[0].startswith('Set 3 places no window'), said)
        self.driver.execute_script('quillon.applySet("usual")')
        self.assertEqual(self.messages(), [])

    def test_the_empty_page_says_how_to_open_a_skin(self):
        self.open_page(WEB)
        hint = self.driver.find_element('id', 'hint')
        self.assertTrue(hint.is_displayed())
        self.assertIn('Open...', hint.text)
        self.give_sample()
        self.assertFalse(hint.is_displayed())

    def test_the_language_reaches_every_word(self):
        self.open_page(self.export_once('words', '--language', 'Japanese'))
        words = self.driver.execute_script('''
            return [document.documentElement.lang, document.getElementById('zoom').getAttribute('aria-label'),
                    document.getElementById('language').getAttribute('aria-label'),
                    document.querySelector('[data-heading]').textContent];''')
        self.assertEqual(words[0], 'ja')
        self.assertNotIn(words[1], ('scale', 'Scale'))
        self.assertNotIn(words[2], ('language', 'Language'))
        self.assertFalse(words[3].endswith('...') or words[3].endswith('\u2026'), words[3])
        self.driver.execute_script('''
            const list = document.getElementById('language');
            list.value = 'English';
            list.dispatchEvent(new Event('change'));''')
        self.assertEqual(self.driver.execute_script('return document.documentElement.lang'), 'en')
        # A skin's language file that gives no language leaves the program's, and says so.
        self.open_page(WEB)
        self.give_sample('garbage-languages', **{'language.txt': b'\x00\xff garbage'})
        self.assertTrue(self.driver.find_element('id', 'language').is_displayed())
        self.assertEqual(len([m for m in self.messages() if 'language.txt' in m]), 1)

    def test_a_partial_upload_says_what_is_missing(self):
        for missing in ('skin.js', 'quillon.js'):
            with self.subTest(missing=missing):
                folder = self.path('partial-' + missing)
                shutil.copytree(self.export_once('whole'), folder)
                os.remove(os.path.join(folder, missing))
                self.driver.get('file://' + os.path.join(folder, 'index.html'))
                WebDriverWait(self.driver, 30, 0.05).until(lambda d: d.execute_script(
                    'return document.getElementById("messages").textContent'))
                said = self.driver.execute_script('return document.getElementById("messages").textContent')
                self.assertIn(missing + ' is not beside the page', said)

    def test_a_font_that_cannot_be_read_is_said_in_the_language_shown(self):
        page = self.path('page-without-a-font')
        shutil.copytree(WEB, page)
        os.remove(os.path.join(page, 'fonts', 'ipagp.ttf.js'))
        self.open_page(page)
        self.assertTrue(self.give_sample('for-fonts')['drawn'])
        self.assertEqual(self.messages(),
                         ['fonts/ipagp.ttf.js cannot be read: texts that need it show no glyphs'])
        self.driver.execute_script('''
            const list = document.getElementById('language');
            list.value = 'Japanese';
            list.dispatchEvent(new Event('change'));''')
        self.assertEqual(self.messages(), ['fonts/ipagp.ttf.js を読み込めません。このフォントの文字は表示されません'])

    def test_a_skin_without_text_reads_no_font(self):
        self.open_page(WEB)
        with open(DEFINITIONS, 'rb') as f:
            lines = [line for line in f.read().split(b'\n') if not line.upper().startswith(b'STRING')]
        self.assertTrue(self.give_sample('no-text', **{'setting.txt': b'\n'.join(lines)})['drawn'])
        self.assertEqual(self.font_scripts(), [])


if __name__ == '__main__':
    unittest.main()
