"""The index page of quillon --gallery from file://: search and facets narrow the grid, and a
click opens the skin's page, which draws the skin from the site's one copy of the page."""
import json
import os
import shutil
import subprocess
import zipfile

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

import pagetest
from pagetest import QUILLON, SAMPLE


class Gallery(pagetest.PageTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        skins = os.path.join(cls.temp.name, 'skins')
        os.makedirs(skins)
        shutil.copytree(SAMPLE, os.path.join(skins, 'amber'))
        # Without its chat's pictures: a window fewer.
        birch = os.path.join(skins, 'birch')
        shutil.copytree(SAMPLE, birch)
        for name in os.listdir(birch):
            if name.startswith('chat_'):
                os.remove(os.path.join(birch, name))
        # The first skin again, archived.
        with zipfile.ZipFile(os.path.join(skins, 'cedar.zip'), 'w') as archive:
            for folder, _, files in os.walk(SAMPLE):
                for name in files:
                    path = os.path.join(folder, name)
                    archive.write(path, os.path.relpath(path, SAMPLE))
        with open(os.path.join(skins, 'damaged.zip'), 'wb') as f:
            f.write(b'PK\x03\x04 no archive')
        cls.site = os.path.join(cls.temp.name, 'site')
        run = subprocess.run([QUILLON, '--gallery', skins, '-o', cls.site], capture_output=True,
                             text=True)
        assert run.returncode == 1, run.stderr
        with open(os.path.join(cls.site, 'index.json'), encoding='utf-8') as f:
            cls.index = json.load(f)

    def setUp(self):
        self.driver.get('file://' + os.path.join(self.site, 'index.html'))

    def names(self):
        """The names of the grid's entries, as shown."""
        return [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, '#grid .entry .name')]

    def choose(self, select, value):
        Select(self.driver.find_element(By.ID, select)).select_by_value(value)

    def test_every_entry_shows_and_search_narrows_the_grid(self):
        self.assertEqual(self.names(), ['amber \u00b7 cedar.zip', 'birch', 'damaged.zip'])
        self.driver.find_element(By.ID, 'search').send_keys('CED')
        self.assertEqual(self.names(), ['amber \u00b7 cedar.zip'])
        self.assertIn('1 of 3', self.driver.find_element(By.ID, 'count').text)

    def test_facets_narrow_the_grid(self):
        windows = {e['names'][0]: set(e['windows']) for e in self.index['entries'] if e['status'] == 'ok'}
        self.assertIn('Chat', windows['amber'])
        self.assertNotIn('Chat', windows['birch'])
        self.choose('facet-window', 'Chat')
        self.assertEqual(self.names(), ['amber \u00b7 cedar.zip'])
        self.choose('facet-window', '')
        self.choose('facet-findings', 'failed')
        self.assertEqual(self.names(), ['damaged.zip'])
        self.choose('facet-findings', '')
        self.choose('facet-form', 'folder')
        self.assertEqual(self.names(), ['amber \u00b7 cedar.zip', 'birch'])
        self.choose('facet-mascot', 'no')
        self.assertEqual(self.names(), [])

    def test_thumbnails_load_lazily(self):
        images = self.driver.find_elements(By.CSS_SELECTOR, '#grid .entry img')
        self.assertEqual(len(images), 2)
        self.assertEqual({i.get_attribute('loading') for i in images}, {'lazy'})

    def test_a_click_opens_the_skins_page(self):
        self.driver.find_element(By.ID, 'search').send_keys('birch')
        self.driver.find_element(By.CSS_SELECTOR, '#grid a.entry').click()
        WebDriverWait(self.driver, 30).until(lambda d: d.current_url.endswith('/index.html')
                                             and '/skin/' in d.current_url)
        birch = next(e for e in self.index['entries'] if e['names'] == ['birch'])
        self.assertTrue(self.driver.current_url.endswith('/' + birch['page']))
        self.driver.execute_async_script('quillon.ready.then(arguments[0])')
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])
        page = os.path.join(self.site, os.path.dirname(birch['page']))
        self.assertFalse(os.path.exists(os.path.join(page, 'page.js')))
        self.assertSameScene(self.scene(), pagetest.read_png(os.path.join(page, 'scene.png')))


if __name__ == '__main__':
    import unittest
    unittest.main()
