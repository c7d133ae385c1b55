"""Skins in archives, in headless Chromium against the desktop program: an archive dropped on
the page or picked opens as the command line opens it, an archive of several skins lists
them to choose from, a damaged one is said as the command line says it, and the clean
archive the page hands out is the one quillon --pack writes."""
import base64
import os
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

from selenium.webdriver.support.ui import Select, WebDriverWait

import pagetest
from pagetest import SAMPLE
from test_page_texts import language_entries

WEB = os.path.join(pagetest.BUILD, 'web')


class Cp932Name(zipfile.ZipInfo):
    """A member whose name is written in CP932, without the UTF-8 flag."""
    def _encodeFilenameFlags(self):
        return self.filename.encode('cp932'), self.flag_bits & ~0x800


def zip_folders(path, folders, method=zipfile.ZIP_DEFLATED):
    """Zips each (folder on disk, name in the archive) with its folder entries, as the
    archivers of Windows do."""
    with zipfile.ZipFile(path, 'w', method) as z:
        for folder, inside in folders:
            z.writestr(zipfile.ZipInfo(inside + '/'), b'')
            for at, subfolders, names in sorted(os.walk(folder)):
                relative = os.path.relpath(at, folder)
                prefix = inside + '/' + ('' if relative == '.' else relative + '/')
                for sub in sorted(subfolders):
                    z.writestr(zipfile.ZipInfo(prefix + sub + '/'), b'')
                for name in sorted(names):
                    z.write(os.path.join(at, name), prefix + name)
    return path


class Archives(pagetest.PageTest):
    def quillon_here(self, *arguments):
        """The command line run in the test's folder, where it names an archive by its file
        name alone, as the page names the one dropped on it."""
        return subprocess.run([pagetest.QUILLON, *arguments], capture_output=True, text=True,
                              cwd=self.temp.name)

    def render(self, place, name):
        png = self.path(name + '.png')
        pagetest.quillon('--render', place, '-o', png)
        return pagetest.read_png(png)

    def wait_open(self):
        WebDriverWait(self.driver, 120, 0.05).until(
            lambda d: d.execute_script('return quillon.lastOpen'))
        return self.driver.execute_script('return quillon.lastOpen')

    def drop(self, path):
        """Drops the file on the page as the browser's drag and drop gives it."""
        self.driver.execute_script('quillon.lastOpen = null')
        for kind in ('dragEnter', 'dragOver', 'drop'):
            self.driver.execute_cdp_cmd('Input.dispatchDragEvent', {
                'type': kind, 'x': 400, 'y': 300,
                'data': {'items': [], 'files': [path], 'dragOperationsMask': 1}})
        return self.wait_open()

    def pick(self, path):
        self.driver.execute_script(
            'quillon.lastOpen = null; document.getElementById("open-archive").value = ""')
        self.driver.find_element('id', 'open-archive').send_keys(path)
        return self.wait_open()

    def pick_folder(self, folder):
        # Emptied first: ChromeDriver adds to the files an input holds, and fires no change.
        self.driver.execute_script(
            'quillon.lastOpen = null; document.getElementById("open-folder").value = ""')
        self.driver.find_element('id', 'open-folder').send_keys(folder)
        return self.wait_open()

    def messages(self):
        return self.driver.execute_script('return quillon.messages()')

    def wrapped_sample(self):
        """The folder holding the sample as MySkin, the wrapper folder archives carry."""
        folder = self.path('wrapped')
        if not os.path.isdir(folder):
            shutil.copytree(SAMPLE, os.path.join(folder, 'MySkin'))
        return folder

    def test_a_dropped_archive_opens_as_the_command_line_renders_it(self):
        folder = self.wrapped_sample()
        makers = [
            ('MySkin.zip', lambda path: zip_folders(path, [(SAMPLE, 'MySkin')])),
            ('Stored.zip', lambda path: zip_folders(path, [(SAMPLE, 'MySkin')], zipfile.ZIP_STORED)),
            ('MySkin.lzh', lambda path: subprocess.run(['lha', '-aq', path, 'MySkin'], cwd=folder,
                                                       check=True, capture_output=True)),
            ('MySkin.7z', lambda path: subprocess.run(['7z', 'a', '-bd', path, 'MySkin'], cwd=folder,
                                                      check=True, capture_output=True)),
        ]
        sample = self.render(SAMPLE, 'folder')
        self.open_page(WEB)
        for name, make in makers:
            with self.subTest(archive=name):
                archive = self.path(name)
                make(archive)
                desktop = self.render(archive, name)
                self.assertSameScene(desktop, sample)
                opened = self.drop(archive)
                print('the sample from %s: opened in %.0f ms' % (name, opened['ms']), file=sys.stderr)
                self.assertTrue(opened['drawn'], self.messages())
                self.assertEqual(self.messages(), [])
                self.assertSameScene(self.scene(), desktop)
                self.assertEqual(self.driver.find_element('id', 'skin-name').text, name)
                self.assertFalse(self.driver.find_element('id', 'archive-skins').is_displayed())
        archive = self.path('MySkin.zip')
        # A finding names a member by its path inside the archive, as the check does.
        os.remove(os.path.join(self.temp.name, 'MySkin.zip'))
        stray = self.path('stray')
        shutil.copytree(SAMPLE, stray)
        shutil.copy(os.path.join(SAMPLE, 'owl.bmp'), os.path.join(stray, 'extra_owl.bmp'))
        zip_folders(archive, [(stray, 'MySkin')])
        # Strays named in CP932 without the UTF-8 flag, as Japanese Windows tools write
        # them, and in UTF-8 with the flag: the page decodes their names as the desktop does.
        with open(os.path.join(SAMPLE, 'owl.bmp'), 'rb') as f:
            owl = f.read()
        with zipfile.ZipFile(archive, 'a') as z:
            z.writestr(Cp932Name('MySkin/ふくろう.bmp'), owl)
            z.writestr(zipfile.ZipInfo('MySkin/フクロウ.bmp'), owl)
        checked = self.quillon_here('--check', 'MySkin.zip').stdout.splitlines()
        self.assertEqual(len(checked), 3, checked)
        self.assertTrue(self.drop(archive)['drawn'])
        findings = self.driver.execute_script('return quillon.findings()')
        self.assertEqual(sorted(f['file'] for f in findings),
                         sorted(['extra_owl.bmp', 'ふくろう.bmp', 'フクロウ.bmp']))
        self.assertEqual(['%s\t%s\t%s line=%s' % (f['file'], f['problem'], f['facts'], f['place'])
                          for f in findings], checked)
        self.assertIn('path=MySkin.zip:MySkin/extra_owl.bmp', checked[0] + checked[1] + checked[2])

    def test_an_archive_of_two_skins_lists_them_to_choose_from(self):
        other = self.path('Other')
        shutil.copytree(SAMPLE, other)
        shutil.copy(os.path.join(SAMPLE, 'owl_blink.bmp'), os.path.join(other, 'owl.bmp'))
        archive = zip_folders(self.path('Two.zip'), [(SAMPLE, 'First'), (other, 'Second')])
        refused = self.quillon_here('--render', 'Two.zip', '-o', 'two.png')
        self.assertEqual(refused.returncode, 2)
        self.open_page(WEB)
        self.assertFalse(self.pick(archive)['drawn'])
        said = self.messages()
        self.assertEqual(len(said), 1)
        self.assertEqual(said[0].replace('\n', ': '), refused.stderr.strip()[len('quillon: '):])
        self.assertEqual(self.driver.execute_script('return quillon.archiveSkins()'),
                         ['First', 'Second'])
        chooser = Select(self.driver.find_element('id', 'archive-skins'))
        self.assertEqual([o.text for o in chooser.options], ['Choose a skin', 'First', 'Second'])
        # The page's words for archives follow the language, as its other labels do.
        for language in ('Japanese', 'English'):
            with self.subTest(language=language):
                Select(self.driver.find_element('id', 'language')).select_by_value(language)
                shown = [self.driver.find_element('css selector', q).get_attribute('textContent')
                         for q in ('[data-text=PageArchiveItem]', '#download-pack',
                                   '#archive-skins option')]
                # The page's three entries come before the window's four for archives and
                # its word on editing a picture of an archive.
                self.assertEqual(shown, language_entries(language)[-8:-5])
        for folder in ('Second', 'First'):
            with self.subTest(folder=folder):
                self.driver.execute_script('quillon.lastOpen = null')
                chooser.select_by_value(folder)
                self.assertTrue(self.wait_open()['drawn'])
                self.assertEqual(self.messages(), [])
                self.assertSameScene(self.scene(), self.render(archive + '::' + folder, folder))
                # The list stays, with the one shown chosen.
                self.assertEqual(chooser.first_selected_option.text, folder)
        # quillon.open takes an archive's bytes, and the skin to show of several.
        with open(archive, 'rb') as f:
            data = base64.b64encode(f.read()).decode()
        self.assertTrue(self.driver.execute_async_script('''
            const [name, data, done] = arguments;
            const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
            quillon.open(name, bytes.buffer, {folder: 'Second'}).then(done);''', 'Two.zip', data))
        self.assertEqual(self.messages(), [])
        self.assertSameScene(self.scene(), self.render(archive + '::Second', 'Second'))

    def test_a_damaged_archive_is_said_as_the_command_line_says_it(self):
        whole_path = zip_folders(self.path('whole.zip'), [(SAMPLE, 'MySkin')])
        with open(whole_path, 'rb') as f:
            whole = f.read()
        cases = [('Cut.zip', whole[:len(whole) // 2]),
                 ('Noise.zip', bytes((i * 7919) % 251 for i in range(3000))),
                 ('notes.txt', b'not a skin')]
        self.open_page(WEB)
        for name, data in cases:
            with self.subTest(case=name):
                with open(self.path(name), 'wb') as f:
                    f.write(data)
                refused = self.quillon_here('--render', name, '-o', 'refused.png')
                self.assertEqual(refused.returncode, 2)
                started = time.monotonic()
                self.assertFalse(self.drop(self.path(name))['drawn'])
                self.assertLess(time.monotonic() - started, 5)
                said = self.messages()
                self.assertEqual(len(said), 1, said)
                self.assertEqual(said[0].replace('\n', ': '),
                                 refused.stderr.strip()[len('quillon: '):])
                self.assertTrue(self.driver.find_element('id', 'download-pack').get_attribute('disabled'))
        # A file the browser can no longer read (gone since it was dropped) is said too.
        self.assertFalse(self.drop(self.path('gone.zip'))['drawn'])
        self.assertEqual(len(self.messages()), 1)
        # The page goes on: the whole archive opens after them.
        self.assertTrue(self.drop(whole_path)['drawn'])
        self.assertEqual(self.messages(), [])
        self.assertFalse(self.driver.find_element('id', 'download-pack').get_attribute('disabled'))

    def page_pack(self, **options):
        packed = self.driver.execute_script('''
            const p = quillon.pack(arguments[0]);
            if (p.message) return p;
            let text = '';
            for (let i = 0; i < p.bytes.length; i += 0x8000)
              text += String.fromCharCode.apply(null, p.bytes.subarray(i, i + 0x8000));
            return {name: p.name, bytes: btoa(text)};''', options)
        if 'bytes' in packed:
            packed['bytes'] = base64.b64decode(packed['bytes'])
        return packed

    def test_the_clean_archive_is_the_one_pack_writes(self):
        skin = self.path('My Skin')
        shutil.copytree(SAMPLE, skin)
        packed = self.path('cli.zip')
        pagetest.quillon('--pack', skin, '-o', packed)
        with open(packed, 'rb') as f:
            cli = f.read()
        self.open_page(WEB)
        self.assertTrue(self.pick_folder(skin)['drawn'])
        page = self.page_pack()
        self.assertEqual(page['name'], 'My Skin.zip')
        self.assertEqual(page['bytes'], cli)
        # The button hands the same bytes over as a download.
        downloads = self.path('downloads')
        os.mkdir(downloads)
        self.driver.execute_cdp_cmd('Browser.setDownloadBehavior',
                                    {'behavior': 'allow', 'downloadPath': downloads})
        self.driver.find_element('id', 'download-pack').click()
        saved = os.path.join(downloads, 'My Skin.zip')
        WebDriverWait(self.driver, 30, 0.1).until(lambda d: os.path.exists(saved))
        with open(saved, 'rb') as f:
            self.assertEqual(f.read(), cli)
        # With findings nothing is packed unless the user says so, as --pack needs --force.
        # (A picture gone: the page reads no file the skin does not read, so a stray one is
        # no finding there.)
        os.remove(os.path.join(skin, 'basic_interface', 'seal_no.bmp'))
        refused = pagetest.quillon('--pack', skin, '-o', self.path('refused.zip'), check=False)
        self.assertEqual(refused.returncode, 1)
        self.assertFalse(os.path.exists(self.path('refused.zip')))
        pagetest.quillon('--pack', skin, '-o', packed, '--force')
        with open(packed, 'rb') as f:
            forced = f.read()
        self.assertTrue(self.pick_folder(skin)['drawn'])
        asked = self.page_pack()
        self.assertTrue(asked['asks'])
        self.assertIn(' 1 ', asked['message'])
        os.remove(saved)
        for answer in ('dismiss', 'accept'):
            self.driver.find_element('id', 'download-pack').click()
            alert = self.driver.switch_to.alert
            self.assertEqual(alert.text, asked['message'])
            getattr(alert, answer)()
        WebDriverWait(self.driver, 30, 0.1).until(lambda d: os.path.exists(saved))
        with open(saved, 'rb') as f:
            self.assertEqual(f.read(), forced)
        self.assertEqual(os.listdir(downloads), ['My Skin.zip'])
        self.assertEqual(self.page_pack(force=True)['bytes'], forced)

if __name__ == '__main__':
    unittest.main()
