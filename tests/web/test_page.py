"""The exported page in headless Chromium against the desktop program: the same scene, the
same drag, the same feedback, the same messages."""
import base64
import os
import shutil
import struct
import subprocess
import unittest

import pagetest
from pagetest import DEFINITIONS, SAMPLE, STEPS

# A place on the Dialog's frame (no button there), and a point inside its "yes" seal.
GRAB = (324, 236)
SEAL = (382, 280)


class ExportedSample(pagetest.PageTest):
    def export(self, name, *options):
        folder = self.path(name)
        pagetest.quillon('--web', SAMPLE, '-o', folder, *options)
        return folder

    def desktop_render(self, name, *options):
        png = self.path(name + '.png')
        pagetest.quillon('--render', SAMPLE, '-o', png, *options)
        return pagetest.read_png(png)

    def desktop_steps(self, name, *arguments):
        out = self.path(name + '.rgba')
        subprocess.run([STEPS, SAMPLE, DEFINITIONS, out, *arguments], check=True)
        return pagetest.read_raw(out)

    def test_scene_equals_render(self):
        for set_name in ('usual', 'noodles'):
            with self.subTest(set=set_name):
                self.open_page(self.export('sample-' + set_name, '--mascot', '--set', set_name))
                self.assertSameScene(self.scene(),
                                     self.desktop_render(set_name, '--mascot', '--set', set_name))
                self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])
                # The glyphs of its texts came with the skin: no font is read.
                self.assertEqual(self.font_scripts(), [])

    def test_zoom_line_says_what_inspect_says(self):
        self.open_page(self.export('zoom-line', '--mascot'))
        for point in (SEAL, GRAB, (100, 400)):
            with self.subTest(point=point):
                inspected = pagetest.quillon('--inspect', SAMPLE, '%d,%d' % point, '--mascot')
                self.assertEqual(self.driver.execute_script('return quillon.source(...arguments)', *point),
                                 inspected.stdout.strip())

    def test_apply_set_redraws_as_render(self):
        self.open_page(self.export('sets', '--mascot'))
        self.driver.execute_script('quillon.applySet("noodles")')
        self.assertSameScene(self.scene(), self.desktop_render('noodles', '--mascot', '--set', 'noodles'))

    def test_drag_moves_the_window_as_the_session_does(self):
        self.open_page(self.export('drag', '--mascot'))
        before = self.scene()
        steps = [('down', *GRAB, 0), ('move', GRAB[0] + 20, GRAB[1] + 10, 0),
                 ('move', GRAB[0] + 61, GRAB[1] + 37, 0), ('up', GRAB[0] + 61, GRAB[1] + 37, 0)]
        for step in steps:
            self.pointer(*step)
        after = self.scene()
        # The dialog's top-left corner (304, 196) now lies 61 to the right, 37 down.
        width = before[0]

        def row(scene, x, y, n):
            return scene[2][(y * width + x) * 4:(y * width + x + n) * 4]
        for dy in (2, 40, 100):
            self.assertEqual(row(after, 304 + 61 + 10, 196 + 37 + dy, 200),
                             row(before, 304 + 10, 196 + dy, 200))
        desktop = self.desktop_steps('drag', '--mascot',
                                     *['%s:%d,%d,%d' % step for step in steps])
        self.assertSameScene(after, desktop)

    def test_hover_and_press_show_the_buttons_pictures(self):
        self.open_page(self.export('feedback', '--mascot'))
        normal = self.scene()
        self.pointer('move', *SEAL)
        hover = self.scene()
        self.assertNotEqual(hover[2], normal[2], 'hover changed nothing')
        self.assertSameScene(hover, self.desktop_steps('hover', '--mascot', 'move:%d,%d' % SEAL))
        self.pointer('down', *SEAL, 0)
        pressed = self.scene()
        self.assertNotEqual(pressed[2], hover[2], 'the press changed nothing')
        self.assertSameScene(pressed, self.desktop_steps(
            'pressed', '--mascot', 'move:%d,%d' % SEAL, 'down:%d,%d,0' % SEAL))
        self.pointer('up', *SEAL, 0)

    def test_a_pointer_leaving_the_scene_leaves_no_button_lit(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        self.open_page(self.export('leave', '--mascot'))
        normal = self.scene()
        canvas = self.driver.find_element(By.ID, 'scene')
        box = canvas.rect
        zoom = box['width'] / normal[0]
        # A real mouse: onto the seal, then in one step off the canvas.
        ActionChains(self.driver).move_to_element_with_offset(
            canvas, int((SEAL[0] + 0.5) * zoom - box['width'] / 2),
            int((SEAL[1] + 0.5) * zoom - box['height'] / 2)).perform()
        self.assertNotEqual(self.scene()[2], normal[2], 'the seal was not lit')
        ActionChains(self.driver).move_to_element_with_offset(
            canvas, 0, int(-box['height'] / 2 - 5)).perform()
        self.assertSameScene(self.scene(), normal)

    def test_broken_line_is_said_and_the_page_goes_on(self):
        self.open_page(self.export('broken', '--mascot'))
        with open(DEFINITIONS, 'rb') as f:
            lines = f.read().split(b'\n')
        broken_at = next(i for i, line in enumerate(lines) if line.startswith(b'.Toolbar'))
        lines[broken_at] = b'.Toolbar = 308, 52, 270'
        broken = b'\n'.join(lines)
        # Named as the page names a definition file given with the skin, so that both
        # messages name the same file.
        os.mkdir(self.path('broken-definitions'))
        broken_path = os.path.join(self.path('broken-definitions'), 'setting.txt')
        with open(broken_path, 'wb') as f:
            f.write(broken)
        desktop = pagetest.quillon('--render', SAMPLE, '-o', self.path('broken.png'),
                                   '--definitions', broken_path, check=False)
        self.assertEqual(desktop.returncode, 2)
        files = {}
        for folder, _, names in os.walk(SAMPLE):
            for name in names:
                full = os.path.join(folder, name)
                with open(full, 'rb') as f:
                    files[os.path.relpath(full, SAMPLE)] = base64.b64encode(f.read()).decode()
        opened = self.driver.execute_script('''
            const decode = (s) => Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
            const files = {};
            for (const [path, data] of Object.entries(arguments[0])) files[path] = decode(data);
            return quillon.open('broken', files, {definitions: decode(arguments[1])});''',
                                            files, base64.b64encode(broken).decode())
        self.assertFalse(opened)
        messages = self.driver.execute_script('return quillon.messages()')
        self.assertEqual(len(messages), 1)
        said = desktop.stderr.strip()[len('quillon: '):]
        self.assertEqual(messages[0].replace('\n', ': '), said)
        # The page goes on: the good skin opens in it and is drawn as the desktop draws it.
        self.assertTrue(self.driver.execute_script('''
            const decode = (s) => Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
            const files = {};
            for (const [path, data] of Object.entries(arguments[0])) files[path] = decode(data);
            return quillon.open('sample', files);''', files))
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])
        self.assertSameScene(self.scene(), self.desktop_render('after-broken', '--mascot'))
        # A skin opened in the page reads the whole fonts its texts are drawn with, and only
        # those: the Latin interface face and the Japanese one.
        self.assertEqual(self.font_scripts(),
                         ['fonts.js', 'fonts/DejaVuSans.ttf.js', 'fonts/ipagp.ttf.js'])

    def test_findings_carry_their_lines(self):
        skin = self.path('flawed-skin')
        shutil.copytree(SAMPLE, skin)
        # A picture gone, a stray picture no definition names, and a bitmap whose header
        # claims more pixels than any picture may have: refused unread, the tab unharmed.
        os.remove(os.path.join(skin, 'basic_interface', 'seal_no.bmp'))
        shutil.copy(os.path.join(skin, 'owl.bmp'), os.path.join(skin, 'extra_owl.bmp'))
        with open(os.path.join(skin, 'portrait.bmp'), 'wb') as f:
            f.write(b'BM' + struct.pack('<IHHI', 54 + 12, 0, 0, 54) +
                    struct.pack('<IiiHHIIiiII', 40, 16000, 16000, 1, 24, 0, 0, 0, 0, 0, 0) + bytes(12))
        # And a window line with its size alone, which hides the Toolbar.
        os.mkdir(self.path('short'))
        definitions = os.path.join(self.path('short'), 'setting.txt')
        with open(DEFINITIONS, 'rb') as f:
            lines = f.read().split(b'\n')
        toolbar = next(i for i, line in enumerate(lines) if line.startswith(b'.Toolbar'))
        lines[toolbar] = b'.Toolbar = 308, 52'
        with open(definitions, 'wb') as f:
            f.write(b'\n'.join(lines))
        checked = pagetest.quillon('--check', skin, '--definitions', definitions,
                                   check=False).stdout.splitlines()
        self.assertGreaterEqual(len(checked), 4)
        self.assertTrue(any(line.startswith('portrait\tunreadable') and 'reason=too large' in line
                            for line in checked), checked)
        self.assertIn('Toolbar\tshort-line\twindow=Toolbar missing=left,top,flags line=setting.txt:%d'
                      % (toolbar + 1), checked)
        folder = self.path('flawed')
        pagetest.quillon('--web', skin, '-o', folder, '--definitions', definitions)
        self.open_page(folder)
        findings = self.driver.execute_script('return quillon.findings()')
        self.assertEqual(len(findings), len(checked))
        for finding, line in zip(findings, checked):
            self.assertTrue(line.startswith(finding['file'] + '\t' + finding['problem']), line)
            self.assertTrue(finding['line'] > 0)
            self.assertTrue(line.endswith('line=' + finding['place']), line)
        cells = self.driver.execute_script(
            'return Array.from(document.querySelectorAll("#findings tbody tr"), (r) => r.cells[2].textContent)')
        self.assertEqual(cells, [f['place'] for f in findings])
        short = next(f for f in findings if f['problem'] == 'short-line')
        self.assertEqual((short['file'], short['facts']), ('Toolbar', 'window=Toolbar missing=left,top,flags'))
        self.assertEqual(short['kind'],
                         'The window line gives no place and no flags: the window is hidden in both layouts')


if __name__ == '__main__':
    unittest.main()
