"""The page's magnifier shows what the zoom window shows: at the scene's edges the view stays
inside the scene, and beyond a scene smaller than the view it is black."""
import base64
import subprocess
import unittest

import pagetest
from pagetest import DEFINITIONS, SAMPLE, STEPS

VIEW = 192


class Magnifier(pagetest.PageTest):
    def open_exported(self, name, *options):
        folder = self.path(name)
        pagetest.quillon('--web', SAMPLE, '-o', folder, '--mascot', *options)
        self.open_page(folder)
        self.driver.execute_script('''
            const box = document.getElementById('magnify');
            box.checked = true;
            box.dispatchEvent(new Event('change'));''')

    def page_view(self, point, factor):
        """The magnifier's pixels after the pointer moved to point, as (width, height, RGBA)."""
        s = self.driver.execute_script('''
            const factor = document.getElementById('magnifier-factor');
            factor.value = String(arguments[2]);
            factor.dispatchEvent(new Event('change'));
            quillon.pointer('move', arguments[0], arguments[1]);
            const view = document.getElementById('magnifier');
            const rgba = view.getContext('2d').getImageData(0, 0, view.width, view.height).data;
            let text = '';
            for (let i = 0; i < rgba.length; i += 0x8000)
              text += String.fromCharCode.apply(null, rgba.subarray(i, i + 0x8000));
            return [view.width, view.height, btoa(text)];''', point[0], point[1], factor)
        return s[0], s[1], base64.b64decode(s[2])

    def desktop_view(self, name, point, factor, moves, *options):
        out = self.path(name + '.rgba')
        subprocess.run([STEPS, SAMPLE, DEFINITIONS, out, '--mascot', *options, '--magnify',
                        '%d,%d,%d,%d,%d' % (*point, VIEW, VIEW, factor),
                        *['move:%d,%d' % m for m in moves]], check=True)
        return pagetest.read_raw(out)

    def test_the_view_at_the_edges_is_the_zoom_windows(self):
        self.open_exported('edges')
        moves = []
        # The corners and edges of the 848x564 scene, and a point well inside it.
        for point, factor in (((0, 0), 4), ((847, 563), 4), ((846, 300), 8), ((420, 0), 2),
                              ((0, 563), 6), ((400, 280), 4)):
            with self.subTest(point=point, factor=factor):
                moves.append(point)
                self.assertSameScene(self.page_view(point, factor),
                                     self.desktop_view('edge', point, factor, moves))

    def test_beyond_a_small_scene_the_view_is_black(self):
        self.open_exported('small', '--size', '60x40')
        point, factor = (59, 39), 2
        page = self.page_view(point, factor)
        self.assertSameScene(page, self.desktop_view('small', point, factor, [point],
                                                     '--size', '60x40'))
        # A scene smaller than the view lies at the view's far edges; before it, black.
        self.assertEqual(page[2][:4], b'\x00\x00\x00\xff')
        self.assertNotEqual(page[2][-4:], b'\x00\x00\x00\xff')


if __name__ == '__main__':
    unittest.main()
