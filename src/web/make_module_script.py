"""Writes the page's quillon.js: the module's script as emscripten makes it, then the module's
WebAssembly code, zlib-compressed and base64-encoded, which the script at once inflates and
compiles into the promise window.QuillonWasm while the browser reads the rest of the page (a
page from file:// can fetch no .wasm file). Its base64 decoder, window.QuillonBase64, is the
page's too. Beside it, for a page served over HTTP, which fetches the code as it is and
spares the base64: quillon.wasm.zlib, the code zlib-compressed with the script in its custom
section "quillon-glue", so that the script comes deflated too, in the same download.
  python3 make_module_script.py OUTPUT.js MODULE.js MODULE.wasm"""
import base64
import ctypes
import ctypes.util
import os
import sys
import zlib


def deflate(data):
    """zlib's format, from libdeflate's best level where the system has it (the desktop
    program's build does): a twentieth smaller than zlib's best, which the page downloads."""
    name = ctypes.util.find_library('deflate')
    if name:
        library = ctypes.CDLL(name)
        library.libdeflate_alloc_compressor.restype = ctypes.c_void_p
        library.libdeflate_alloc_compressor.argtypes = [ctypes.c_int]
        library.libdeflate_zlib_compress_bound.restype = ctypes.c_size_t
        library.libdeflate_zlib_compress_bound.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
        library.libdeflate_zlib_compress.restype = ctypes.c_size_t
        library.libdeflate_zlib_compress.argtypes = [ctypes.c_void_p, ctypes.c_char_p,
                                                     ctypes.c_size_t, ctypes.c_void_p,
                                                     ctypes.c_size_t]
        library.libdeflate_free_compressor.argtypes = [ctypes.c_void_p]
        compressor = library.libdeflate_alloc_compressor(12)
        if compressor:
            room = library.libdeflate_zlib_compress_bound(compressor, len(data))
            out = ctypes.create_string_buffer(room)
            size = library.libdeflate_zlib_compress(compressor, data, len(data), out, room)
            library.libdeflate_free_compressor(compressor)
            if size:
                return out.raw[:size]
    return zlib.compress(data, 9)


out, script, code = sys.argv[1:4]
with open(script, encoding='utf-8') as f:
    text = f.read()
with open(code, 'rb') as f:
    wasm = f.read()
deflated = deflate(wasm)
packed = base64.b64encode(deflated).decode('ascii')
text += '''
// Bytes from base64: the module's code here, an exported skin's files and fonts in the page.
window.QuillonBase64 = function (base64) {
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
  const raw = atob(base64);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
  return bytes;
};
'''
glue = text
text += '''// The module's code, compiled as it is inflated while the browser reads the rest of the page.
window.QuillonWasm = (function (base64) {
  const bytes = window.QuillonBase64(base64);
  const code = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
  return WebAssembly.compileStreaming(new Response(code, { headers: { 'Content-Type': 'application/wasm' } }));
})("%s");
''' % packed


def leb128(n):
    out = bytearray()
    while True:
        byte = n & 0x7F
        n >>= 7
        out.append(byte | (0x80 if n else 0))
        if not n:
            return bytes(out)


# A custom section, which compiling the code passes over: id 0, its size, its name, the script.
name = b'quillon-glue'
payload = leb128(len(name)) + name + glue.encode('utf-8')
with_glue = deflate(wasm + b'\0' + leb128(len(payload)) + payload)
os.makedirs(os.path.dirname(out), exist_ok=True)
folder = os.path.dirname(out)
for name, content in ((os.path.join(folder, 'quillon.wasm.zlib'), with_glue),
                      (out, text.encode('utf-8'))):
    with open(name + '.new', 'wb') as f:
        f.write(content)
    os.replace(name + '.new', name)
# The script alone, which earlier builds wrote beside the code, would go into the package.
stale = os.path.join(folder, 'quillon-glue.js')
if os.path.exists(stale):
    os.remove(stale)
