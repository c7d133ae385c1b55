"""Writes fonts.js: the font files named on the command line, gzip-compressed, as base64
strings in window.QuillonFonts, which the page unpacks where the module's text renderer
reads its fonts. A page from file:// can fetch no font file, so they travel in a script,
compressed because the page's first scene waits for the browser to read it.
  python3 make_fonts_script.py OUTPUT.js FONT..."""
import base64
import gzip
import os
import sys

out, fonts = sys.argv[1], sys.argv[2:]
parts = ['// The fonts of text parts, as the desktop program draws them.\nwindow.QuillonFonts = {\n']
for i, font in enumerate(fonts):
    with open(font, 'rb') as f:
        data = base64.b64encode(gzip.compress(f.read(), 9, mtime=0)).decode('ascii')
    parts.append('%s"%s": "%s"' % (',\n' if i else '', os.path.basename(font), data))
parts.append('\n};\n')
with open(out + '.new', 'w', encoding='ascii') as f:
    f.write(''.join(parts))
os.replace(out + '.new', out)
