"""Writes the fonts of text parts as scripts, for a page that may be opened from file:// and
can then fetch no font file: fonts/NAME.js for each whole font, which the page reads only
when a skin's texts are drawn with it, and fonts.js with every font bare (no glyph
outlines: make_bare_font), which tells the page which whole fonts a skin needs. Each font is
gzip-compressed and base64-encoded.
  python3 make_fonts_script.py OUTPUT_DIR MAKE_BARE_FONT FONT..."""
import base64
import gzip
import os
import subprocess
import sys
import tempfile

out, make_bare, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]


def packed(path):
    with open(path, 'rb') as f:
        return base64.b64encode(gzip.compress(f.read(), 9, mtime=0)).decode('ascii')


def write(path, text):
    with open(path + '.new', 'w', encoding='ascii') as f:
        f.write(text)
    os.replace(path + '.new', path)


os.makedirs(os.path.join(out, 'fonts'), exist_ok=True)
bare = []
with tempfile.TemporaryDirectory() as temp:
    for font in fonts:
        name = os.path.basename(font)
        write(os.path.join(out, 'fonts', name + '.js'),
              '// A font of text parts, whole.\n(window.QuillonFonts = window.QuillonFonts || {})'
              '["%s"] = "%s";\n' % (name, packed(font)))
        subprocess.run([make_bare, font, os.path.join(temp, name)], check=True)
        bare.append('"%s": "%s"' % (name, packed(os.path.join(temp, name))))
write(os.path.join(out, 'fonts.js'),
      '// The fonts of text parts without their glyph outlines.\nwindow.QuillonBareFonts = {\n' +
      ',\n'.join(bare) + '\n};\n')
