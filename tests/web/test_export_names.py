"""An exported page draws the scene scene.png shows whatever the skin's names and folders:
names with a backslash (as an archive made on Windows unpacks) and a folder that is a link."""
import os
import shutil

import pagetest
from pagetest import SAMPLE


class ExportedNames(pagetest.PageTest):
    def skin(self, name):
        folder = self.path(name)
        shutil.copytree(SAMPLE, folder, symlinks=True)
        return folder

    def assertPageIsTheRender(self, skin):
        page = skin + '-page'
        pagetest.quillon('--web', skin, '-o', page)
        self.open_page(page)
        self.assertEqual(self.driver.execute_script('return quillon.messages()'), [])
        self.assertSameScene(self.scene(), pagetest.read_png(os.path.join(page, 'scene.png')))

    def test_names_with_a_backslash(self):
        skin = self.skin('backslash')
        # A file named as a path below a picture, and one named as a picture in a folder.
        shutil.copy(os.path.join(skin, 'colorchip.bmp'), os.path.join(skin, 'colorchip.bmp\\x.bmp'))
        shutil.copy(os.path.join(skin, 'basic_interface', 'seal_book.bmp'),
                    os.path.join(skin, 'basic_interface\\seal_bag.bmp'))
        self.assertPageIsTheRender(skin)

    def test_a_linked_folder(self):
        skin = self.skin('linked')
        shared = self.path('shared')
        shutil.move(os.path.join(skin, 'basic_interface'), shared)
        os.symlink('../shared', os.path.join(skin, 'basic_interface'))
        self.assertPageIsTheRender(skin)
