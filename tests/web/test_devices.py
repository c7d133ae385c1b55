"""The exported page as phones, touch screens, keyboards and slow links meet it, in headless
Chromium: a finger drags as the mouse does, the panel goes under a scene that leaves it no
room, every control has a name and a key, and the picture of the scene shows at once."""
import functools
import http.server
import os
import shutil
import subprocess
import threading
import time
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import pagetest
from pagetest import DEFINITIONS, SAMPLE, STEPS

# A place on the Dialog's frame (no button there), the Dialog's top-left corner, and a
# point inside its "yes" seal.
GRAB = (324, 236)
CORNER = (304, 196)
SEAL = (382, 280)


class SlowServer(http.server.SimpleHTTPRequestHandler):
    """Serves a folder, holding back the page's scripts (as they are, or deflated) as a slow
    link does, and keeps the paths asked for."""
    delay = 0.0
    asked = []

    def do_GET(self):
        SlowServer.asked.append(self.path)
        if self.path.endswith(('.js', '.js.zlib')):
            time.sleep(SlowServer.delay)
        super().do_GET()

    def log_message(self, *args):
        pass


class HeldServer(http.server.SimpleHTTPRequestHandler):
    """Serves a folder, holding the page's scripts back until let go."""
    go = threading.Event()

    def do_GET(self):
        if self.path.endswith(('.js', '.js.zlib', '.wasm.zlib')):
            HeldServer.go.wait(30)
        super().do_GET()

    def log_message(self, *args):
        pass


class Devices(pagetest.PageTest):
    def tearDown(self):
        self.driver.execute_cdp_cmd('Emulation.clearDeviceMetricsOverride', {})
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})

    def flawed_skin(self):
        """The sample with a picture gone and two that no line names: a few findings."""
        skin = self.path('flawed-skin')
        if not os.path.exists(skin):
            shutil.copytree(SAMPLE, skin)
            os.remove(os.path.join(skin, 'basic_interface', 'seal_no.bmp'))
            for name in ('extra_owl.bmp', 'spare_owl.bmp'):
                shutil.copy(os.path.join(skin, 'owl.bmp'), os.path.join(skin, name))
        return skin

    def screen(self, width, height):
        self.driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
            'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': width < 600})

    def desktop_steps(self, name, *arguments):
        out = self.path(name + '.rgba')
        subprocess.run([STEPS, SAMPLE, DEFINITIONS, out, *arguments], check=True)
        return pagetest.read_raw(out)

    def canvas_box(self):
        return self.driver.execute_script(
            'const r = document.getElementById("scene").getBoundingClientRect();'
            'return {left: r.left, top: r.top, width: r.width, height: r.height};')

    def touch(self, kind, points):
        self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {
            'type': kind, 'touchPoints': [{'x': x, 'y': y} for x, y in points]})

    def on_page(self, point):
        """Where scene pixel point lies on the page, its middle."""
        box = self.canvas_box()
        scale = box['width'] / 848
        return box['left'] + (point[0] + 0.5) * scale, box['top'] + (point[1] + 0.5) * scale

    def dialog_rows(self, scene, dx, dy):
        width = scene[0]
        return [scene[2][((CORNER[1] + dy + y) * width + CORNER[0] + dx + 10) * 4:
                         ((CORNER[1] + dy + y) * width + CORNER[0] + dx + 210) * 4] for y in (2, 40, 100)]

    def test_a_finger_drags_the_dialog_as_the_mouse_does(self):
        self.open_page(self.export_once('touch', '--mascot'))
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        path = [GRAB, (GRAB[0] + 20, GRAB[1] + 10), (GRAB[0] + 61, GRAB[1] + 37)]
        self.touch('touchStart', [self.on_page(path[0])])
        for point in path[1:]:
            self.touch('touchMove', [self.on_page(point)])
        self.touch('touchEnd', [])
        steps = ['down:%d,%d,0' % path[0]] + ['move:%d,%d,0' % p for p in path[1:]] + \
            ['up:%d,%d,0' % path[-1]]
        self.assertSameScene(self.scene(), self.desktop_steps('touch', '--mascot', *steps))

    def test_a_cancelled_touch_leaves_no_window_on_the_pointer(self):
        self.open_page(self.export_once('cancel', '--mascot'))
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        before = self.scene()
        self.touch('touchStart', [self.on_page(GRAB)])
        self.touch('touchMove', [self.on_page((GRAB[0] + 30, GRAB[1] + 20))])
        # The browser takes the pointer back, as it does when a pinch begins.
        self.touch('touchCancel', [])
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': False})
        moved = self.scene()
        self.assertEqual(self.dialog_rows(moved, 30, 20), self.dialog_rows(before, 0, 0))
        # A plain mouse move afterwards carries no window along.
        x, y = self.on_page((GRAB[0] + 200, GRAB[1] + 150))
        self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {'type': 'mouseMoved', 'x': x, 'y': y})
        self.assertEqual(self.dialog_rows(self.scene(), 30, 20), self.dialog_rows(before, 0, 0))

    def test_two_fingers_drag_no_window(self):
        self.open_page(self.export_once('two-fingers', '--mascot'))
        self.driver.execute_cdp_cmd('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})
        before = self.scene()
        first, second = GRAB, (GRAB[0] + 60, GRAB[1] + 40)
        self.touch('touchStart', [self.on_page(first)])
        self.touch('touchStart', [self.on_page(first), self.on_page(second)])
        for step in (10, 20, 30):
            self.touch('touchMove', [self.on_page((first[0] + step, first[1] + step)),
                                     self.on_page((second[0] + step, second[1] + step))])
        self.touch('touchEnd', [])
        self.assertEqual(self.dialog_rows(self.scene(), 0, 0), self.dialog_rows(before, 0, 0))

    def test_the_whole_scene_and_every_control_fit_each_screen(self):
        cases = [((1280, 800), ()), ((1280, 800), ('--size', '1024x700')), ((390, 844), ()),
                 ((1920, 1080), ()), ((768, 1024), ())]
        for (width, height), options in cases:
            with self.subTest(screen=(width, height), options=options):
                self.screen(width, height)
                # A few findings in the report, as a skin under work has.
                self.open_page(self.export_once('fit' + '-'.join(options), *options, skin=self.flawed_skin()))
                self.assertGreater(self.driver.execute_script(
                    'return document.querySelectorAll("#findings tbody tr").length'), 1)
                fit = self.driver.execute_script('''
                    const page = document.documentElement.clientWidth;
                    const scene = document.getElementById('scene').getBoundingClientRect();
                    const aside = document.querySelector('aside').getBoundingClientRect();
                    const outside = Array.from(document.querySelectorAll('button:not([hidden]), select, input[type=checkbox]'))
                      .filter((e) => e.offsetParent !== null)
                      .filter((e) => { const r = e.getBoundingClientRect(); return r.left < 0 || r.right > page; })
                      .map((e) => e.id);
                    return {page, scene: [scene.left, scene.right, scene.width], aside: [aside.left, aside.top],
                            sceneBottom: scene.bottom, outside,
                            stage: [document.getElementById('stage').scrollWidth, document.getElementById('stage').clientWidth]};''')
                self.assertGreaterEqual(fit['scene'][0], 0)
                self.assertLessEqual(fit['scene'][1], fit['page'])
                self.assertEqual(fit['stage'][0], fit['stage'][1], 'the scene is cut')
                self.assertEqual(fit['outside'], [])
                if width < 848 + 300:
                    self.assertGreaterEqual(fit['aside'][1], fit['sceneBottom'], 'the panel is not under the scene')
                if width == 390:
                    # Fitted to the width: the scene is whole, a phone's width across.
                    self.assertGreater(fit['scene'][2], 340)
                    self.driver.save_screenshot(self.path('390x844.png'))

    def test_the_magnifier_stays_in_view_at_4x(self):
        self.screen(1280, 800)
        self.open_page(self.export_once('magnify', '--mascot'))
        self.driver.execute_script('''
            document.getElementById('magnify').click();
            const zoom = document.getElementById('zoom');
            zoom.value = '4';
            zoom.dispatchEvent(new Event('change'));''')
        for scroll in ('window.scrollTo(0, document.body.scrollHeight)',
                       'document.getElementById("stage").scrollTo(3000, 2000)'):
            with self.subTest(scroll=scroll):
                self.driver.execute_script(scroll)
                top, bottom = self.driver.execute_script(
                    'const r = document.getElementById("magnifier").getBoundingClientRect(); return [r.top, r.bottom]')
                self.assertGreaterEqual(top, 0)
                self.assertLessEqual(bottom, 800)

    def test_the_keyboard_reaches_the_pickers(self):
        self.open_page(self.export_once('keys'))
        self.driver.execute_script('''
            window.picked = [];
            HTMLInputElement.prototype.click = function () { window.picked.push(this.id); };
            document.activeElement.blur();''')
        focused = []
        for _ in range(4):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            focused.append(self.driver.execute_script('return document.activeElement.id'))
            ActionChains(self.driver).send_keys(Keys.ENTER).perform()
        self.assertEqual(focused, ['open-folder-button', 'open-archive-button', 'open-settings-button',
                                   'open-backdrop-button'])
        self.assertEqual(self.driver.execute_script('return window.picked'),
                         ['open-folder', 'open-archive', 'open-settings', 'open-backdrop'])

    def test_every_control_has_a_name_of_its_own(self):
        self.open_page(self.export_once('names', '--mascot'))
        self.driver.execute_script('document.getElementById("magnify").click()')
        nodes = self.driver.execute_cdp_cmd('Accessibility.getFullAXTree', {})['nodes']
        named = {}
        for node in nodes:
            role = node.get('role', {}).get('value')
            if node.get('ignored') or role not in ('button', 'checkbox', 'combobox', 'image', 'img', 'canvas'):
                continue
            name = node.get('name', {}).get('value', '')
            self.assertNotEqual(name, '', '%s without a name' % role)
            named.setdefault((role, name), 0)
            named[(role, name)] += 1
        self.assertEqual([k for k, n in named.items() if n > 1 and k[0] != 'button'], [])
        for wanted in [('button', 'Open...'), ('button', 'quillon.ini...'), ('button', 'Background...')]:
            self.assertIn(wanted, named)

    def test_the_poster_shows_first_and_changes_meanwhile_are_kept(self):
        folder = self.export_once('poster')
        # A browser that does not wait for the page's scripts, as a user on a slow link does not.
        patient = self.driver
        self.driver = pagetest.browser('none')
        self.driver.set_script_timeout(60)
        handler = functools.partial(SlowServer, directory=folder)
        server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        SlowServer.asked = []
        SlowServer.delay = 3.0
        try:
            self.driver.get('http://127.0.0.1:%d/index.html' % server.server_port)
            WebDriverWait(self.driver, 10, 0.05).until(lambda d: d.execute_script(
                'const p = document.getElementById("poster"); return !!(p && p.complete && p.naturalWidth > 0)'))
            shown = self.driver.execute_script('''
                const r = document.getElementById('poster').getBoundingClientRect();
                return [r.width, getComputedStyle(document.getElementById('scene')).display,
                        typeof window.quillon];''')
            self.assertEqual(shown, [848, 'none', 'undefined'])
            # The user ticks Mascot before the live scene is there.
            self.driver.find_element('id', 'mascot').click()
            self.assertEqual(self.driver.execute_script('return typeof window.quillon'), 'undefined',
                             'the scripts came too soon')
            self.driver.execute_async_script('''
                const done = arguments[0];
                const wait = () => (window.quillon ? quillon.ready.then(done) : setTimeout(wait, 20));
                wait();''')
            self.assertTrue(self.driver.execute_script('return document.getElementById("mascot").checked'))
            self.assertIsNone(self.driver.execute_script('return document.getElementById("poster")'))
            png = self.path('poster-mascot.png')
            pagetest.quillon('--render', SAMPLE, '-o', png, '--mascot')
            self.assertSameScene(self.scene(), pagetest.read_png(png))
            # Nothing asked for that the page lacks: no icon, no font for a skin that brought its glyphs.
            self.assertNotIn('/favicon.ico', SlowServer.asked)
            # Over HTTP the module's code comes as it is, without the base64 a file:// page needs,
            # and the page's and the skin's scripts come deflated.
            self.assertIn('/quillon.wasm.zlib', SlowServer.asked)
            self.assertNotIn('/quillon.js', SlowServer.asked)
            for script in ('/page.js', '/skin.js'):
                self.assertIn(script + '.zlib', SlowServer.asked)
                self.assertNotIn(script, SlowServer.asked)
            self.assertEqual([p for p in SlowServer.asked if 'font' in p], [])
        finally:
            self.driver.quit()
            self.driver = patient
            SlowServer.delay = 0.0
            server.shutdown()
            server.server_close()

    def test_the_poster_takes_the_live_scenes_box_from_the_start(self):
        # Boxes as [left, top, width, height]; the panel's corner tells whether it moved.
        boxes = '''
            const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
            const picture = document.getElementById('poster') || document.getElementById('scene');
            return [box(picture), box(document.querySelector('aside')).slice(0, 2)];'''
        cases = [((390, 844), ()), ((1280, 800), ()), ((390, 844), ('--size', '1024x700')),
                 ((1280, 800), ('--size', '1024x700'))]
        for (width, height), options in cases:
            with self.subTest(screen=(width, height), options=options):
                folder = self.export_once('box' + '-'.join(options), *options)
                driver = pagetest.browser('none')
                driver.set_script_timeout(60)
                server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(HeldServer, directory=folder))
                threading.Thread(target=server.serve_forever, daemon=True).start()
                HeldServer.go.clear()
                try:
                    driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride', {
                        'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': width < 600})
                    driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': '''
                        window.moved = [];
                        new PerformanceObserver((list) => {
                          for (const shift of list.getEntries())
                            for (const source of shift.sources) window.moved.push(source.node ? source.node.nodeName : '?');
                        }).observe({ type: 'layout-shift', buffered: true });'''})
                    driver.get('http://127.0.0.1:%d/index.html' % server.server_port)
                    WebDriverWait(driver, 10, 0.05).until(lambda d: d.execute_script(
                        'const p = document.getElementById("poster"); return !!(p && p.complete && p.naturalWidth > 0)'))
                    first = driver.execute_script(boxes)
                    HeldServer.go.set()
                    driver.execute_async_script('''
                        const done = arguments[0];
                        const wait = () => (window.quillon ? quillon.ready.then(done) : setTimeout(wait, 20));
                        wait();''')
                    self.assertIsNone(driver.execute_script('return document.getElementById("poster")'))
                    self.assertEqual(first, driver.execute_script(boxes))
                    # Nor did the scene's box or the panel move on the way.
                    moved = driver.execute_script('return window.moved')
                    for name in ('IMG', 'CANVAS', 'ASIDE', 'DIV'):
                        self.assertNotIn(name, moved)
                finally:
                    HeldServer.go.set()
                    driver.quit()
                    server.shutdown()
                    server.server_close()

    def test_a_page_over_http_without_its_deflated_scripts_reads_them_as_they_are(self):
        # As an export copied without its .zlib files, or with copies damaged on the way.
        desktop = self.path('plain-scripts.png')
        pagetest.quillon('--render', SAMPLE, '-o', desktop)
        for damaged in (False, True):
            with self.subTest(damaged=damaged):
                folder = self.path('plain-scripts-%s' % damaged)
                shutil.copytree(self.export_once('plain'), folder)
                for name in ('page.js.zlib', 'skin.js.zlib'):
                    os.remove(os.path.join(folder, name))
                    if damaged:
                        with open(os.path.join(folder, name), 'wb') as f:
                            f.write(b'not deflated')
                handler = functools.partial(SlowServer, directory=folder)
                server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
                threading.Thread(target=server.serve_forever, daemon=True).start()
                SlowServer.asked = []
                try:
                    self.driver.get('http://127.0.0.1:%d/index.html' % server.server_port)
                    self.driver.execute_async_script('''
                        const done = arguments[0];
                        const wait = () => (window.quillon ? quillon.ready.then(done) : setTimeout(wait, 20));
                        wait();''')
                    self.assertSameScene(self.scene(), pagetest.read_png(desktop))
                    for script in ('/page.js', '/skin.js'):
                        self.assertIn(script + '.zlib', SlowServer.asked)
                        self.assertIn(script, SlowServer.asked)
                finally:
                    server.shutdown()
                    server.server_close()

    def test_the_page_describes_itself_and_its_borders_stand_out(self):
        self.open_page(self.export_once('looks'))
        looks = self.driver.execute_script('''
            const rgb = (c) => c.match(/\\d+/g).slice(0, 3).map(Number);
            const lum = (c) => {
              const [r, g, b] = rgb(c).map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
              return 0.2126 * r + 0.7152 * g + 0.0722 * b;
            };
            const contrast = (a, b) => { const [x, y] = [lum(a), lum(b)].sort((p, q) => q - p); return (x + 0.05) / (y + 0.05); };
            const bar = getComputedStyle(document.getElementById('toolbar')).backgroundColor;
            const button = getComputedStyle(document.getElementById('open-folder-button')).borderTopColor;
            const meta = document.querySelector('meta[name=description]');
            return [contrast(bar, button), meta ? meta.content.length : 0,
                    !!document.querySelector('link[rel=icon]')];''')
        self.assertGreaterEqual(looks[0], 3.0)
        self.assertGreater(looks[1], 40)
        self.assertTrue(looks[2])


if __name__ == '__main__':
    unittest.main()
