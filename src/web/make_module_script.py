"""Writes the page's quillon.js: the module's script as emscripten makes it, then the module's
WebAssembly code as base64, compiled at once into the promise window.QuillonWasm, while the
browser goes on reading the rest of the page (a page from file:// can fetch no .wasm file).
  python3 make_module_script.py OUTPUT.js MODULE.js MODULE.wasm"""
import base64
import os
import sys

out, script, code = sys.argv[1:4]
with open(script, encoding='utf-8') as f:
    text = f.read()
with open(code, 'rb') as f:
    text += '''
// The module's code, compiled while the browser reads the rest of the page.
window.QuillonWasm = (function (base64) {
  let bytes;
  if (Uint8Array.fromBase64) {
    bytes = Uint8Array.fromBase64(base64);
  } else {
    const raw = atob(base64);
    bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  }
  return WebAssembly.compile(bytes);
})("%s");
''' % base64.b64encode(f.read()).decode('ascii')
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out + '.new', 'w', encoding='utf-8') as f:
    f.write(text)
os.replace(out + '.new', out)
