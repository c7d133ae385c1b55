"""What the browser tests share: the built program and page, a headless Chromium driven by
Selenium, and readers of the desktop's pictures (PNG through zlib, the helper's raw RGBA)."""
import base64
import os
import struct
import subprocess
import tempfile
import unittest
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
BUILD = os.path.abspath(os.environ.get('QUILLON_BUILD', os.path.join(SOURCE, 'build')))
QUILLON = os.path.join(BUILD, 'quillon')
STEPS = os.path.join(BUILD, 'tests', 'web_scene_steps')
SAMPLE = os.path.join(SOURCE, 'data', 'sample-skin')
DEFINITIONS = os.path.join(SOURCE, 'data', 'setting.txt')


def read_png(path):
    """(width, height, RGBA bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, 'rb') as f:
        data = f.read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path + ' is no PNG'
    at, idat, header = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, 'unexpected PNG form'
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    pixels = b''.join(rows)
    if channels == 3:
        out = bytearray(width * height * 4)
        out[0::4], out[1::4], out[2::4] = pixels[0::3], pixels[1::3], pixels[2::3]
        out[3::4] = b'\xff' * (width * height)
        pixels = bytes(out)
    return width, height, pixels


def read_raw(path):
    with open(path, 'rb') as f:
        header = f.readline().split()
        return int(header[0]), int(header[1]), f.read()


def browser(page_load_strategy='normal'):
    """Headless Chromium; with page_load_strategy 'none' its calls do not wait for a page to
    finish loading, as a user does not."""
    options = webdriver.ChromeOptions()
    options.page_load_strategy = page_load_strategy
    options.binary_location = '/usr/bin/chromium'
    for argument in ('--headless=new', '--no-sandbox', '--disable-gpu',
                     '--disable-dev-shm-usage', '--window-size=1400,1000'):
        options.add_argument(argument)
    return webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)


def quillon(*arguments, check=True):
    return subprocess.run([QUILLON, *arguments], capture_output=True, text=True, check=check)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.driver = browser()
        cls.driver.set_script_timeout(60)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.temp.cleanup()

    def path(self, name):
        return os.path.join(self.temp.name, name)

    def export_once(self, name, *options, skin=SAMPLE):
        """The page of skin exported with options into the class's folder name, once."""
        folder = self.path(name)
        if not os.path.exists(folder):
            quillon('--web', skin, '-o', folder, *options)
        return folder

    def open_page(self, folder):
        self.driver.get('file://' + os.path.join(folder, 'index.html'))
        self.wait_ready()

    def wait_ready(self):
        """Waits for the page's first scene. Over HTTP the page's script comes after the page
        has loaded, so quillon may not be there yet."""
        self.driver.execute_async_script('''
            const done = arguments[0];
            const wait = () => (window.quillon ? quillon.ready.then(done) : setTimeout(wait, 20));
            wait();''')

    def scene(self):
        """(width, height, RGBA bytes) of the page's scene."""
        s = self.driver.execute_script('''
            const s = quillon.scene();
            let text = '';
            for (let i = 0; i < s.rgba.length; i += 0x8000)
              text += String.fromCharCode.apply(null, s.rgba.subarray(i, i + 0x8000));
            return [s.width, s.height, btoa(text)];''')
        return s[0], s[1], base64.b64decode(s[2])

    def font_scripts(self):
        """The font scripts the page has read, as it named them."""
        return sorted(self.driver.execute_script(
            'return Array.from(document.scripts, (s) => s.getAttribute("src") || "")'
            '.filter((s) => s.startsWith("fonts"))'))

    def pointer(self, kind, x, y, button=0):
        self.driver.execute_script('quillon.pointer(arguments[0], arguments[1], arguments[2], arguments[3])',
                                   kind, x, y, button)

    def assertSameScene(self, page, desktop):
        self.assertEqual(page[:2], desktop[:2], 'scene sizes differ')
        if page[2] != desktop[2]:
            width = page[0]
            first = next(i for i in range(0, len(page[2]), 4) if page[2][i:i + 4] != desktop[2][i:i + 4])
            differing = sum(1 for i in range(0, len(page[2]), 4) if page[2][i:i + 4] != desktop[2][i:i + 4])
            self.fail('%d pixels differ, the first at (%d, %d): page %s, desktop %s' % (
                differing, first // 4 % width, first // 4 // width,
                page[2][first:first + 4].hex(), desktop[2][first:first + 4].hex()))
