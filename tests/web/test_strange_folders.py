"""Folders and pages a stranger hands over, in headless Chromium: a folder of many unused or
deeply buried files, names holding a backslash or no path can hold, and scripts beside the
page that its policy must not run."""
import base64
import os
import shutil
import struct
import subprocess
import sys
import unittest
import zlib

from selenium.webdriver.support.ui import WebDriverWait

import pagetest
from pagetest import SAMPLE

WEB = os.path.join(pagetest.BUILD, 'web')


def tiny_bmp():
    """A 4x4 24-bit bitmap."""
    return (b'BM' + struct.pack('<IHHI', 54 + 48, 0, 0, 54) +
            struct.pack('<IiiHHIIiiII', 40, 4, 4, 1, 24, 0, 48, 0, 0, 0, 0) + bytes(48))


class StrangeFolders(pagetest.PageTest):
    def copy_sample(self, name):
        folder = self.path(name)
        shutil.copytree(SAMPLE, folder)
        return folder

    def render(self, skin, name):
        png = self.path(name + '.png')
        pagetest.quillon('--render', skin, '-o', png)
        return pagetest.read_png(png)

    def pick(self, folder):
        """Picks the folder with the page's folder input; what the page said when done."""
        # Emptied first: ChromeDriver adds to the files an input holds, and fires no change.
        self.driver.execute_script(
            'quillon.lastOpen = null; document.getElementById("open-folder").value = ""')
        self.driver.find_element('id', 'open-folder').send_keys(folder)
        WebDriverWait(self.driver, 300, 0.05).until(
            lambda d: d.execute_script('return quillon.lastOpen'))
        return self.driver.execute_script('return quillon.lastOpen')

    def left_out(self):
        return self.driver.execute_script('return quillon.leftOut()')

    def test_many_or_deep_files_are_left_out_unread(self):
        self.open_page(WEB)
        self.assertTrue(self.pick(SAMPLE)['drawn'])
        sample_reads = sorted(self.left_out()['given'])
        desktop = self.render(SAMPLE, 'sample')
        picture = tiny_bmp()
        cases = [('20,000 unused pictures', 20000, 0), ('50,000 unused pictures', 50000, 0),
                 ('a picture 1,000 folders deep', 0, 1000)]
        for name, count, depth in cases:
            with self.subTest(case=name):
                skin = self.copy_sample('many-%d-%d' % (count, depth))
                for i in range(count):
                    with open(os.path.join(skin, 'p%06d.bmp' % i), 'wb') as f:
                        f.write(picture)
                deep = skin
                for _ in range(depth):
                    deep = os.path.join(deep, 'd')
                    os.mkdir(deep)
                if depth:
                    with open(os.path.join(deep, 'deep.bmp'), 'wb') as f:
                        f.write(picture)
                # A fresh page, as a user opens it to pick a folder.
                self.open_page(WEB)
                opened = self.pick(skin)
                print('%s: opened in %.0f ms' % (name, opened['ms']), file=sys.stderr)
                self.assertTrue(opened['drawn'])
                left = self.left_out()
                # The module named the files the skin reads; nothing else was read.
                self.assertEqual(sorted(left['given']), sample_reads)
                self.assertEqual(left['unread'], count + 1)  # and the sample's README.txt
                self.assertEqual(left['deep'], 1 if depth else 0)
                note = self.driver.find_element('id', 'left-out').text
                self.assertIn('left unread: %d' % (count + 1), note)
                if depth:
                    self.assertIn('more than 32 folders deep, left out: 1', note)
                self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])
                self.assertSameScene(self.scene(), desktop)
                # Python's own removal recurses once a folder: too deep for it.
                subprocess.run(['rm', '-rf', skin], check=True)

    def test_files_not_to_hand_out_are_found_by_their_names(self):
        skin = self.copy_sample('shipping')
        os.makedirs(os.path.join(skin, 'design'))
        os.makedirs(os.path.join(skin, '__MACOSX'))
        for name in ('design/frame.psd', '__MACOSX/._owl.bmp', 'owl.bmp~'):
            with open(os.path.join(skin, name), 'wb') as f:
                f.write(b'x' * 100000)
        checked = [line.split('\t')[:2] for line in
                   pagetest.quillon('--check', skin, check=False).stdout.splitlines()]
        self.assertEqual(checked, [['__MACOSX/', 'system-file'], ['frame.psd', 'design-source'],
                                   ['owl.bmp~', 'backup-file']])
        self.open_page(WEB)
        self.assertTrue(self.pick(skin)['drawn'])
        findings = self.driver.execute_script('return quillon.findings()')
        self.assertEqual([[f['file'], f['problem']] for f in findings], checked)
        # The page's table lists them as the other findings.
        rows = self.driver.execute_script(
            'return document.querySelectorAll("#findings tbody tr").length')
        self.assertEqual(rows, 3)
        self.assertEqual(self.left_out()['unread'], 1)  # the sample's README.txt

    def test_a_backslash_is_part_of_a_name(self):
        skin = self.copy_sample('backslash')
        # A name that a "\" would make a folder of the colour chip, and a stranger's
        # picture whose name a "\" would put in place of a real one.
        shutil.copy(os.path.join(skin, 'owl.bmp'), os.path.join(skin, 'colorchip.bmp\\x.bmp'))
        shutil.copy(os.path.join(skin, 'owl.bmp'),
                    os.path.join(skin, 'basic_interface\\seal_bag.bmp'))
        desktop = self.render(skin, 'backslash')
        page = self.path('backslash-page')
        pagetest.quillon('--web', skin, '-o', page)
        self.open_page(page)
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])
        self.assertSameScene(self.scene(), desktop)
        # Picked in the page, the same folder shows the same scene.
        self.open_page(WEB)
        self.assertTrue(self.pick(skin)['drawn'])
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])
        self.assertSameScene(self.scene(), desktop)

    def test_a_name_the_page_cannot_hold_is_said(self):
        page = self.path('unheld-page')
        pagetest.quillon('--web', SAMPLE, '-o', page)
        desktop = self.render(SAMPLE, 'unheld')
        with open(os.path.join(page, 'skin.js'), 'rb') as f:
            script = f.read()
        # A file below the colour chip, as if it were a folder, and a path out of the skin.
        unheld = ['colorchip.bmp/x.bmp', '../escape.bmp']
        # Carried as the export carries files: deflated.
        data = base64.b64encode(zlib.compress(tiny_bmp())).decode()
        with open(os.path.join(page, 'skin.js'), 'wb') as f:
            f.write(script + b''.join(b'window.QuillonExport.files[%s] = "%s";\n' % (
                ('"%s"' % name).encode(), data.encode()) for name in unheld))
        self.open_page(page)
        messages = self.driver.execute_script('return quillon.messages()')
        self.assertEqual(sorted(m.split('\n')[1] for m in messages), sorted(unheld))
        for message in messages:
            self.assertTrue(message.startswith('The page cannot hold this name'), message)
        self.assertSameScene(self.scene(), desktop)

    def test_scripts_from_elsewhere_do_not_run(self):
        pages = self.path('policy')
        os.mkdir(pages)
        page = os.path.join(pages, 'page')
        pagetest.quillon('--web', SAMPLE, '-o', page)
        os.mkdir(os.path.join(pages, 'elsewhere'))
        scripts = {
            '../outside.js': os.path.join(pages, 'outside.js'),
            'stray.js': os.path.join(page, 'stray.js'),
            'file://' + os.path.join(pages, 'elsewhere', 'far.js'):
                os.path.join(pages, 'elsewhere', 'far.js'),
        }
        for i, path in enumerate(scripts.values()):
            with open(path, 'w') as f:
                f.write('window.ran = (window.ran || []).concat([%d]);\n' % i)
        self.open_page(page)
        outcome = self.driver.execute_async_script('''
            const done = arguments[arguments.length - 1];
            const blocked = [];
            document.addEventListener('securitypolicyviolation', (e) => blocked.push(e.blockedURI));
            Promise.all(arguments[0].map((src) => new Promise((resolve) => {
              const script = document.createElement('script');
              script.src = src;
              script.onload = script.onerror = resolve;
              document.head.appendChild(script);
            }))).then(() => setTimeout(() => done([window.ran || [], blocked]), 100));''',
                                                   list(scripts))
        self.assertEqual(outcome[0], [], 'scripts from elsewhere ran')
        self.assertEqual(len(outcome[1]), len(scripts), outcome[1])
        # The page's own scripts ran: the skin is shown. Each export has its own nonce.
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])
        with open(os.path.join(page, 'index.html')) as f:
            first = f.read()
        again = self.path('policy-again')
        pagetest.quillon('--web', SAMPLE, '-o', again)
        with open(os.path.join(again, 'index.html')) as f:
            second = f.read()
        policy = next(line for line in first.splitlines() if 'Content-Security-Policy' in line)
        self.assertNotIn("'self' 'wasm", policy)
        self.assertNotEqual(first, second)


if __name__ == '__main__':
    unittest.main()
