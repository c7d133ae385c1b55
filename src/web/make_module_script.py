"""Writes the page's quillon.js: the module's script as emscripten makes it, then the module's
WebAssembly code as base64 in window.QuillonWasm, for the page to decode and give the module
(a page from file:// can fetch no .wasm file).
  python3 make_module_script.py OUTPUT.js MODULE.js MODULE.wasm"""
import base64
import os
import sys

out, script, code = sys.argv[1:4]
with open(script, encoding='utf-8') as f:
    text = f.read()
with open(code, 'rb') as f:
    text += '\n// The module\'s code.\nwindow.QuillonWasm = "%s";\n' % base64.b64encode(f.read()).decode('ascii')
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out + '.new', 'w', encoding='utf-8') as f:
    f.write(text)
os.replace(out + '.new', out)
