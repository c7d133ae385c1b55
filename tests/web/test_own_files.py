"""A skin folder that brings the program's own files in itself, in any case of their names:
the page reads its definitions and its languages, as a load finds them there."""
import base64
import os
import unittest

import pagetest
from pagetest import BUILD, DEFINITIONS, SAMPLE, SOURCE

# The program's languages and one more.
with open(os.path.join(SOURCE, 'data', 'language.txt'), 'rb') as f:
    LANGUAGES = f.read() + b'\n#Test\nTest title\n&File\n&Open here...\n'


class OwnFiles(pagetest.PageTest):
    def test_the_folders_definitions_and_languages_are_read(self):
        with open(DEFINITIONS, 'rb') as f:
            lines = f.read().split(b'\n')
        broken_at = next(i for i, line in enumerate(lines) if line.startswith(b'.Toolbar'))
        lines[broken_at] = b'.Toolbar = 308, 52, 270'
        broken = b'\n'.join(lines)
        # The window's message names the definitions as setting.txt, whatever their name.
        os.mkdir(self.path('own'))
        broken_path = os.path.join(self.path('own'), 'setting.txt')
        with open(broken_path, 'wb') as f:
            f.write(broken)
        desktop = pagetest.quillon('--render', SAMPLE, '-o', self.path('own.png'),
                                   '--definitions', broken_path, check=False)
        self.assertEqual(desktop.returncode, 2)
        files = {'SETTING.TXT': base64.b64encode(broken).decode(),
                 'Language.Txt': base64.b64encode(LANGUAGES).decode()}
        for folder, _, names in os.walk(SAMPLE):
            for name in names:
                full = os.path.join(folder, name)
                with open(full, 'rb') as f:
                    files[os.path.relpath(full, SAMPLE)] = base64.b64encode(f.read()).decode()
        self.open_page(os.path.join(BUILD, 'web'))
        opened = self.driver.execute_script('''
            const decode = (s) => Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
            const files = {};
            for (const [path, data] of Object.entries(arguments[0])) files[path] = decode(data);
            return quillon.open('own', files);''', files)
        self.assertFalse(opened)
        messages = self.driver.execute_script('return quillon.messages()')
        self.assertEqual([m.replace('\n', ': ') for m in messages],
                         [desktop.stderr.strip()[len('quillon: '):]])
        shown = self.driver.execute_script('''
            const select = document.getElementById('language');
            const names = Array.from(select.options, (o) => o.value);
            select.value = 'Test';
            select.dispatchEvent(new Event('change'));
            return [names, document.querySelector('[data-text=OpenItem]').textContent];''')
        self.assertEqual(shown, [['English', 'Japanese', 'Test'], 'Open here...'])


if __name__ == '__main__':
    unittest.main()
