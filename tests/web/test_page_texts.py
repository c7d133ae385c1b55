"""The page's own words are the language file's entries, taken by the names of its elements:
in each language, its labels, set items, title and report columns."""
import os
import re
import unittest

import pagetest
from pagetest import BUILD, SOURCE


def language_entries(name):
    """The entries of language `name` in the program's language file, in order."""
    with open(os.path.join(SOURCE, 'data', 'language.txt'), encoding='utf-8') as f:
        lines = f.read().split('\n')
    start = lines.index('#' + name) + 1
    entries = []
    for line in lines[start:]:
        if line.startswith('#'):
            break
        if line.strip():
            entries.append(line.rstrip('\r'))
    return entries


def caption(text):
    """A menu caption as a label shows it: without "(&X)" and without "&"."""
    return re.sub(r'\(&.\)', '', text, count=1).replace('&', '')


class PageTexts(pagetest.PageTest):
    def test_labels_follow_the_language(self):
        self.open_page(os.path.join(BUILD, 'web'))
        for language in ('Japanese', 'English'):
            with self.subTest(language=language):
                entries = language_entries(language)
                shown = self.driver.execute_script('''
                    const select = document.getElementById('language');
                    select.value = arguments[0];
                    select.dispatchEvent(new Event('change'));
                    const text = (q) => Array.from(document.querySelectorAll(q), (e) => e.textContent);
                    return {title: document.title, open: text('[data-text=OpenItem]'),
                            sets: text('#set option'), view: text('[data-text=ViewMenu]'),
                            columns: text('#findings th')};''', language)
                self.assertEqual(shown['title'], caption(entries[0]))
                self.assertEqual(shown['open'], [caption(entries[2])])
                self.assertEqual(shown['view'], [caption(entries[12])])
                self.assertEqual(shown['sets'], [caption(t) for t in entries[15:26]])
                self.assertEqual(shown['columns'], entries[75].split('|'))


if __name__ == '__main__':
    unittest.main()
