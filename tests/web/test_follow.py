"""The built page served from 127.0.0.1 follows a folder in headless Chromium as the window's
Follow changes does: a folder of the origin's private file system stands in for the one an
author picks, and is changed from the test while the page follows it."""
import base64
import functools
import http.server
import os
import re
import shutil
import subprocess
import threading
import time
import unittest
import zlib

from selenium.webdriver.support.ui import Select, WebDriverWait

import pagetest
from pagetest import DEFINITIONS, SAMPLE, STEPS
from test_page_texts import language_entries

# A place on the Dialog's frame (no button there).
GRAB = (324, 236)
DRAG = [('down', *GRAB, 0), ('move', GRAB[0] + 40, GRAB[1] + 30, 0), ('up', GRAB[0] + 61, GRAB[1] + 37, 0)]
# The line of setting.txt that draws the Dialog's frame.
FRAME_LINE = 'dialog_frame,   0,   0, 0, NONFILE,        NONFILE,       0, 0,'

# Writes, removes and reads files of the private folder "skin"; arguments[0] is the step.
FILES_JS = '''
const done = arguments[arguments.length - 1];
const [step, path, data] = arguments;
(async () => {
  const root = await navigator.storage.getDirectory();
  const parts = path ? path.split('/') : [];
  const name = parts.pop();
  let folder = root;
  for (const part of parts) folder = await folder.getDirectoryHandle(part, { create: step === 'write' });
  if (step === 'write') {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const file = await folder.getFileHandle(name, { create: true });
    const out = await file.createWritable();
    await out.write(bytes);
    await out.close();
  } else if (step === 'remove') {
    await folder.removeEntry(name, { recursive: true });
  }
  return true;
})().then(done, (e) => done('failed: ' + e));
'''


class QuietServer(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class Served:
    """A folder served over http from 127.0.0.1: each its own origin, with its own files and
    service worker."""

    def __init__(self, folder):
        handler = functools.partial(QuietServer, directory=folder)
        self.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.address = 'http://127.0.0.1:%d/' % self.server.server_port

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def changed_frame(bytes_in):
    """The dialog's frame with a band of its pixels in another colour of its palette."""
    data = bytearray(bytes_in)
    start = int.from_bytes(data[10:14], 'little')
    first = data[start + 40 * 240 + 20]
    other = next(i for i in range(256) if i != first and data[54 + 4 * i:58 + 4 * i] != b'\xff\x00\xff\x00')
    for row in range(30, 60):
        at = start + row * 240 + 20
        data[at:at + 180] = bytes([other]) * 180
    return bytes(data)


def read(path):
    with open(path, 'rb') as f:
        return f.read()


class Following(pagetest.PageTest):
    """With the browser's file system observer."""
    observed = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.served = Served(os.path.join(pagetest.BUILD, 'web'))

    @classmethod
    def tearDownClass(cls):
        cls.served.close()
        super().tearDownClass()

    def setUp(self):
        # The sample with its own definitions, so that the folder brings what it is read with.
        self.skin = self.path('skin-%s' % self._testMethodName)
        shutil.copytree(SAMPLE, self.skin)
        shutil.copy(DEFINITIONS, os.path.join(self.skin, 'setting.txt'))
        self.open_served()
        self.files('remove', 'skin')
        for folder, _, names in os.walk(self.skin):
            for name in names:
                path = os.path.join(folder, name)
                self.put(os.path.relpath(path, self.skin), read(path))

    def open_served(self):
        self.driver.get(self.served.address + 'index.html')
        self.wait_ready()
        self.assertEqual(self.driver.execute_script('return typeof FileSystemObserver'), 'function')
        if not self.observed:
            # As a browser without the observer: the page looks at the files itself.
            self.driver.execute_script('delete window.FileSystemObserver')

    def files(self, step, path, data=None):
        outcome = self.driver.execute_async_script(FILES_JS, step, path, data)
        if step != 'remove':
            self.assertIs(outcome, True, outcome)

    def put(self, path, data, on_disk=True):
        """Writes a file of the followed folder, and of the desktop's copy of it."""
        self.files('write', 'skin/' + path.replace(os.sep, '/'), base64.b64encode(data).decode())
        if on_disk:
            with open(os.path.join(self.skin, path), 'wb') as f:
                f.write(data)

    def follow(self):
        return self.driver.execute_async_script('''
            const done = arguments[0];
            navigator.storage.getDirectory().then((root) => root.getDirectoryHandle('skin'))
              .then((folder) => quillon.follow(folder)).then(done, (e) => done('failed: ' + e));''')

    def desktop(self, *steps):
        out = self.path('desktop.rgba')
        subprocess.run([STEPS, self.skin, os.path.join(self.skin, 'setting.txt'), out,
                        *['%s:%d,%d,%d' % step for step in steps]], check=True)
        return pagetest.read_raw(out)

    def messages(self):
        return self.driver.execute_script('return quillon.messages()')

    def wait_for(self, what, seconds=1.5):
        """Waits for what() to be true; the seconds it took."""
        start = time.monotonic()
        WebDriverWait(self.driver, seconds, 0.02).until(lambda d: what())
        return time.monotonic() - start

    def wait_scene(self, expected, seconds=1.5):
        self.wait_for(lambda: self.scene() == expected, seconds)
        self.assertSameScene(self.scene(), expected)

    def test_a_changed_picture_shows_and_a_dragged_window_keeps_its_place(self):
        self.assertIs(self.follow(), True)
        self.assertSameScene(self.scene(), self.desktop())
        for step in DRAG:
            self.pointer(*step)
        frame = os.path.join(self.skin, 'dialog_frame.bmp')
        self.put('dialog_frame.bmp', changed_frame(read(frame)))
        expected = self.desktop(*DRAG)
        self.wait_scene(expected)
        last = self.driver.execute_script('return quillon.lastFollow')
        # Only the picture was read again, and only the window that shows it drawn.
        self.assertEqual((last['outcome'], last['planned'], last['decoded'], last['redrawn']),
                         ('reloaded', False, 1, 1))
        self.assertEqual(self.messages(), [])

    def test_a_broken_line_is_said_with_its_number_and_the_mended_scene_follows(self):
        self.assertIs(self.follow(), True)
        good = self.scene()
        definitions = read(os.path.join(self.skin, 'setting.txt')).decode('utf-8')
        number = definitions.split('\n').index(FRAME_LINE) + 1
        broken = definitions.replace(FRAME_LINE, 'dialog_frame, 0')
        self.put('setting.txt', broken.encode('utf-8'), on_disk=False)
        self.wait_for(lambda: any(str(number) in m and 'dialog_frame, 0' in m for m in self.messages()))
        # The last good scene stays.
        self.assertTrue(self.scene() == good, 'the last good scene did not stay')
        self.put('setting.txt', definitions.encode('utf-8'))
        self.wait_for(lambda: self.messages() == [])
        self.assertSameScene(self.scene(), self.desktop())

    def test_a_removed_picture_and_folder_are_said_and_their_return_shows(self):
        self.assertIs(self.follow(), True)
        good = self.scene()
        frame = read(os.path.join(self.skin, 'dialog_frame.bmp'))
        self.files('remove', 'skin/dialog_frame.bmp')
        self.wait_for(lambda: any('dialog_frame.bmp' in m for m in self.messages()), 2.5)
        self.assertTrue(self.scene() == good, 'the last good scene did not stay')
        self.put('dialog_frame.bmp', frame)
        self.wait_for(lambda: self.messages() == [])
        self.assertSameScene(self.scene(), self.desktop())
        # The whole folder gone: said, the scene kept; back, and followed again.
        self.files('remove', 'skin')
        self.wait_for(lambda: len(self.messages()) == 1)
        self.assertIn('skin', self.messages()[0])
        self.assertTrue(self.scene() == good, 'the last good scene did not stay')
        changed = changed_frame(frame)
        for folder, _, names in os.walk(self.skin):
            for name in names:
                path = os.path.relpath(os.path.join(folder, name), self.skin)
                self.put(path, changed if name == 'dialog_frame.bmp' else read(os.path.join(folder, name)))
        self.wait_scene(self.desktop(), 2.5)
        self.assertEqual(self.messages(), [])
        following = self.driver.execute_script('return quillon.following()')
        self.assertEqual((following['name'], following['on'], following['problem'], following['observed']),
                         ('skin', True, '', self.observed))

    def test_following_turned_off_catches_up_when_turned_on(self):
        self.assertIs(self.follow(), True)
        good = self.scene()
        toggle = self.driver.find_element('id', 'follow-on')
        self.assertTrue(toggle.is_displayed())
        toggle.click()
        frame = os.path.join(self.skin, 'dialog_frame.bmp')
        self.put('dialog_frame.bmp', changed_frame(read(frame)))
        time.sleep(1.2)
        self.assertTrue(self.scene() == good, 'the last good scene did not stay')
        toggle.click()
        self.wait_scene(self.desktop())

    def test_nothing_is_read_while_the_page_is_hidden_and_it_catches_up_when_shown(self):
        self.assertIs(self.follow(), True)
        page = self.driver.current_window_handle
        self.driver.execute_script('''
            window.before = quillon.lastFollow;
            document.addEventListener('visibilitychange', () => {
              if (document.visibilityState === 'visible') window.atShow = quillon.lastFollow;
            });''')
        # Another tab of the same site hides the page, and saves the picture meanwhile.
        self.driver.switch_to.new_window('tab')
        self.driver.get(self.served.address + 'icon-192.png')
        frame = os.path.join(self.skin, 'dialog_frame.bmp')
        self.put('dialog_frame.bmp', changed_frame(read(frame)))
        time.sleep(1.5)
        self.driver.close()
        self.driver.switch_to.window(page)
        self.assertTrue(self.driver.execute_script('return window.atShow === window.before'),
                        'the page read the folder while it was hidden')
        self.wait_scene(self.desktop())

    def test_the_folder_is_remembered_and_followed_again_with_a_click(self):
        self.assertIs(self.follow(), True)
        self.open_served()
        again = self.driver.find_element('id', 'follow-again')
        WebDriverWait(self.driver, 5, 0.05).until(lambda d: again.is_displayed())
        self.assertIn('skin', again.text)
        again.click()
        self.wait_for(lambda: self.driver.execute_script('return !!quillon.following()'), 5)
        self.wait_scene(self.desktop(), 5)


class FollowingByLooking(Following):
    """Without the observer, as in a browser that has none."""
    observed = False


class WithoutAFolderPicker(pagetest.PageTest):
    def test_the_page_says_that_following_needs_a_browser_that_keeps_a_folder(self):
        served = Served(os.path.join(pagetest.BUILD, 'web'))
        self.addCleanup(served.close)
        self.driver.get(served.address + 'index.html')
        self.wait_ready()
        self.driver.execute_script('delete window.showDirectoryPicker')
        self.driver.find_element('id', 'follow-folder').click()
        english = language_entries('English')
        said = english.index('Following a folder while you edit it needs a browser that can keep a folder, such as Chrome or Edge')
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [english[said]])
        # In another language, the button and what was said take its words.
        Select(self.driver.find_element('id', 'language')).select_by_value('Japanese')
        japanese = language_entries('Japanese')
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [japanese[said]])
        self.assertEqual(self.driver.find_element('id', 'follow-folder').text, japanese[said - 1])


class InstalledApp(pagetest.PageTest):
    """The page as a web app: installable, opened again offline, and taking a new version of
    the site when there is one."""

    def serve_copy(self, source, name):
        folder = self.path(name)
        shutil.copytree(source, folder)
        served = Served(folder)
        self.addCleanup(served.close)
        return folder, served

    def open_controlled(self, address):
        """Opens the page and waits until its service worker has taken it over."""
        self.driver.get(address + 'index.html')
        self.wait_ready()
        WebDriverWait(self.driver, 30, 0.1).until(
            lambda d: d.execute_script('return !!navigator.serviceWorker.controller'))

    def go_offline(self, served):
        served.close()
        self.driver.execute_cdp_cmd('Network.enable', {})
        self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        self.addCleanup(self.driver.execute_cdp_cmd, 'Network.emulateNetworkConditions', {
            'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})

    def test_the_built_page_installs_and_follows_offline(self):
        _, served = self.serve_copy(os.path.join(pagetest.BUILD, 'web'), 'built')
        self.open_controlled(served.address)
        errors = self.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})
        self.assertEqual(errors['installabilityErrors'], [])
        self.go_offline(served)
        self.driver.get(served.address + 'index.html')
        self.wait_ready()
        skin = self.path('offline-skin')
        shutil.copytree(SAMPLE, skin)
        shutil.copy(DEFINITIONS, os.path.join(skin, 'setting.txt'))
        for folder, _, names in os.walk(skin):
            for name in names:
                path = os.path.join(folder, name)
                outcome = self.driver.execute_async_script(
                    FILES_JS, 'write', 'skin/' + os.path.relpath(path, skin).replace(os.sep, '/'),
                    base64.b64encode(read(path)).decode())
                self.assertIs(outcome, True, outcome)
        self.assertIs(self.driver.execute_async_script('''
            const done = arguments[0];
            navigator.storage.getDirectory().then((root) => root.getDirectoryHandle('skin'))
              .then((folder) => quillon.follow(folder)).then(done, (e) => done('failed: ' + e));'''), True)
        png = self.path('offline.png')
        pagetest.quillon('--render', skin, '-o', png, '--definitions', os.path.join(skin, 'setting.txt'))
        self.assertSameScene(self.scene(), pagetest.read_png(png))
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])

    def test_a_new_version_of_the_site_is_taken(self):
        folder, served = self.serve_copy(os.path.join(pagetest.BUILD, 'web'), 'updated')
        self.open_controlled(served.address)
        # The site changes: a page that says so, and its worker made again as the build makes it.
        with open(os.path.join(folder, 'page.js'), 'a', encoding='utf-8') as f:
            f.write('\nwindow.quillonSiteMark = 2;\n')
        # Over HTTP the page reads the deflated copy.
        with open(os.path.join(folder, 'page.js'), 'rb') as f:
            script = f.read()
        with open(os.path.join(folder, 'page.js.zlib'), 'wb') as f:
            f.write(zlib.compress(script, 9))
        subprocess.run(['/usr/bin/python3', os.path.join(pagetest.SOURCE, 'src', 'web', 'make_app_files.py'),
                        folder, os.path.join(pagetest.SOURCE, 'src', 'web', 'page', 'sw.js'),
                        os.path.join(pagetest.SOURCE, 'src', 'web', 'page', 'app.webmanifest')], check=True)
        self.driver.get(served.address + 'index.html')
        WebDriverWait(self.driver, 30, 0.1).until(
            lambda d: d.execute_script('return window.quillonSiteMark === 2'))
        # The older version's files are gone with it.
        self.assertEqual(len(self.driver.execute_async_script('caches.keys().then(arguments[0])')), 1)

    def test_an_export_opens_offline(self):
        folder = self.path('export')
        pagetest.quillon('--web', SAMPLE, '-o', folder, '--mascot')
        with open(os.path.join(folder, 'sw.js'), encoding='utf-8') as f:
            worker = f.read()
        # A version of its own, and its skin among the files it keeps.
        version = re.compile("const VERSION = '([^']*)'")
        with open(os.path.join(pagetest.BUILD, 'web', 'sw.js'), encoding='utf-8') as f:
            built = version.search(f.read()).group(1)
        self.assertTrue(version.search(worker).group(1).endswith('-' + built))
        self.assertIn("'skin.js', 'skin.js.zlib', 'scene.png'", worker)
        _, served = self.serve_copy(folder, 'export-served')
        self.open_controlled(served.address)
        self.go_offline(served)
        self.driver.get(served.address + 'index.html')
        self.wait_ready()
        png = self.path('export.png')
        pagetest.quillon('--render', SAMPLE, '-o', png, '--mascot')
        self.assertSameScene(self.scene(), pagetest.read_png(png))

    def test_a_new_export_in_its_place_is_taken(self):
        folder = self.path('re-exported')
        pagetest.quillon('--web', SAMPLE, '-o', folder)
        served = Served(folder)
        self.addCleanup(served.close)
        self.open_controlled(served.address)
        # The test server's Last-Modified has whole seconds: a worker written again within
        # the same second would be answered "not modified".
        time.sleep(1.1)
        pagetest.quillon('--web', SAMPLE, '-o', folder, '--set', 'noodles')
        png = self.path('noodles.png')
        pagetest.quillon('--render', SAMPLE, '-o', png, '--set', 'noodles')
        noodles = pagetest.read_png(png)
        self.driver.get(served.address + 'index.html')
        WebDriverWait(self.driver, 30, 0.2).until(lambda d: d.execute_script(
            'return !!window.quillon && document.getElementById("set").value === "noodles"'))
        self.wait_ready()
        self.assertSameScene(self.scene(), noodles)


if __name__ == '__main__':
    unittest.main()
