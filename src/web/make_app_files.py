"""Writes what makes the page an installable web app, beside the built page: its service
worker sw.js (from the template, with the hash of the page's files as its version and the
files it keeps when it installs), its manifest and its icons, drawn here.
  python3 make_app_files.py WEB_DIR SW_TEMPLATE MANIFEST"""
import hashlib
import math
import os
import shutil
import struct
import sys
import zlib

web, template, manifest = sys.argv[1:4]
INK = (0x2b, 0x3a, 0x67)
PARCHMENT = (0xf4, 0xec, 0xd8)


def png(path, size):
    """The icon: a parchment disc on ink blue, a quill across it."""
    rows = []
    c = size / 2
    for y in range(size):
        row = bytearray(b'\0')
        for x in range(size):
            dx, dy = (x + 0.5 - c) / size, (y + 0.5 - c) / size
            colour = INK
            if dx * dx + dy * dy < 0.36 * 0.36:
                colour = PARCHMENT
                # The quill: a leaf along the diagonal, its shaft a thin line.
                u, v = (dx - dy) / math.sqrt(2), (dx + dy) / math.sqrt(2)
                if abs(u) < 0.3 and abs(v) < 0.09 * math.cos(u / 0.3 * math.pi / 2) or abs(v) < 0.008 and u < 0.33:
                    colour = INK
            row += bytes(colour)
        rows.append(bytes(row))
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    data = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))
    with open(path, 'wb') as f:
        f.write(data)


for size in (192, 512):
    png(os.path.join(web, 'icon-%d.png' % size), size)
shutil.copyfile(manifest, os.path.join(web, 'app.webmanifest'))

# Every file of the page, its whole fonts too (an author offline may open any skin), but the
# one a page from file:// reads (quillon.js carries the code in base64, which a page over
# http does without) and the worker itself.
names = []
for folder, _, files in os.walk(web):
    for name in files:
        path = os.path.relpath(os.path.join(folder, name), web).replace(os.sep, '/')
        if path not in ('quillon.js', 'sw.js') and not path.endswith('.new'):
            names.append(path)
names.sort()
digest = hashlib.sha256()
kept = []
for name in names:
    with open(os.path.join(web, name), 'rb') as f:
        data = f.read()
    digest.update(name.encode('utf-8') + b'\0' + hashlib.sha256(data).digest())
    kept.append(name)
with open(template, encoding='utf-8') as f:
    text = f.read()
digest.update(text.encode('utf-8'))
text = text.replace('@VERSION@', digest.hexdigest()[:16])
text = text.replace('@FILES@', ', '.join("'%s'" % name for name in kept))
with open(os.path.join(web, 'sw.js.new'), 'w', encoding='utf-8') as f:
    f.write(text)
os.replace(os.path.join(web, 'sw.js.new'), os.path.join(web, 'sw.js'))
