"""Writes the page's page.js: its scripts, one part of the page each, joined in the order
given into one function scope, as a page opened from file:// takes its scripts (no module
scripts there). Each part names what it gives the others. Beside it OUTPUT.js.zlib, the same
deflated, which index.html reads instead over HTTP.
  python3 join_page_script.py OUTPUT.js PART.js..."""
import os
import sys
import zlib

out, parts = sys.argv[1], sys.argv[2:]
text = ('// The page: opens a skin into the module\'s file system, shows its scene on the canvas\n'
        '// and turns the page\'s events into calls of the module. Joined from:\n// ' +
        ', '.join(os.path.basename(p) for p in parts) + '.\n(function () {\n\'use strict\';\n')
for part in parts:
    with open(part, encoding='utf-8') as f:
        text += '\n' + f.read()
text += '})();\n'
os.makedirs(os.path.dirname(out), exist_ok=True)
script = text.encode('utf-8')
for name, content in ((out + '.zlib', zlib.compress(script, 9)), (out, script)):
    with open(name + '.new', 'wb') as f:
        f.write(content)
    os.replace(name + '.new', name)
