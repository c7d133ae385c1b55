// The module (src/web/WebCalls.cpp) behind the few calls the page makes: the only part of
// the page that knows how the module is made, its heap and its file system. Calls that can
// fail give back '' or what the module says went wrong.
const Core = (() => {
  // The kinds of pointer step, as the module numbers them.
  const KINDS = { down: 0, move: 1, up: 2, leave: 3 };
  let M = null;
  let c = null;
  let facts = null;
  // The language the module words its texts in.
  let language = '';

  function bind(module) {
    M = module;
    const w = (name, ret, args) => module.cwrap(name, ret, args);
    c = {
      facts: w('QuillonFacts', 'string', []),
      droppedKind: w('QuillonDroppedKind', 'string', ['string']),
      readLanguages: w('QuillonReadLanguages', null, ['string']),
      setLanguage: w('QuillonSetLanguage', null, ['string']),
      languages: w('QuillonLanguages', 'string', []),
      texts: w('QuillonTexts', 'string', []),
      open: w('QuillonOpen', 'number', ['string', 'string', 'string']),
      setSceneSize: w('QuillonSetSceneSize', null, ['number', 'number']),
      setMascot: w('QuillonSetMascot', null, ['number']),
      useFonts: w('QuillonUseFonts', null, []),
      fontsUsed: w('QuillonFontsUsed', 'string', []),
      drawsText: w('QuillonDrawsText', 'number', []),
      fontRoom: w('QuillonFontRoom', 'number', ['number']),
      setFont: w('QuillonSetFont', null, ['string']),
      setBackdrop: w('QuillonSetBackdrop', 'number', ['string']),
      applySet: w('QuillonApplySet', 'number', ['number']),
      keepSources: w('QuillonKeepSources', null, []),
      reload: w('QuillonReload', 'string', ['string', 'number']),
      showWindow: w('QuillonShowWindow', 'number', ['number', 'number']),
      placeWindow: w('QuillonPlaceWindow', 'number', ['number', 'number', 'number']),
      pointer: w('QuillonPointer', null, ['number', 'number', 'number', 'number']),
      sceneWidth: w('QuillonSceneWidth', 'number', []),
      sceneHeight: w('QuillonSceneHeight', 'number', []),
      sceneRgba: w('QuillonSceneRgba', 'number', ['number']),
      copiedRect: w('QuillonCopiedRect', 'number', []),
      magnify: w('QuillonMagnify', 'number', ['number', 'number', 'number', 'number', 'number']),
      findings: w('QuillonFindings', 'string', []),
      source: w('QuillonSource', 'string', ['number', 'number']),
      windows: w('QuillonWindows', 'string', []),
      message: w('QuillonMessage', 'string', []),
      nameRoom: w('QuillonNameRoom', 'number', ['number']),
      setNames: w('QuillonSetNames', null, ['string']),
      folderFile: w('QuillonFolderFile', 'number', ['string']),
      filesRead: w('QuillonFilesRead', 'string', ['string']),
      leftOut: w('QuillonLeftOut', 'string', ['number', 'number', 'number']),
      nameUnheld: w('QuillonNameUnheld', 'string', []),
      archiveSkins: w('QuillonArchiveSkins', 'string', []),
      pack: w('QuillonPack', 'number', ['string', 'number']),
      packed: w('QuillonPacked', 'number', []),
      packedSize: w('QuillonPackedSize', 'number', []),
      packedWrapper: w('QuillonPackedWrapper', 'string', []),
    };
    facts = JSON.parse(c.facts());
    facts.sets = new Map(facts.sets);
  }

  // The page's scripts carry the nonce its policy allows; the scripts it adds carry it too.
  const NONCE = document.currentScript ? document.currentScript.nonce : '';

  // Reads a script beside the page; the promise is rejected with its name when it cannot be.
  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = src;
      script.nonce = NONCE;
      script.onload = resolve;
      script.onerror = () => reject(new Error(src));
      document.head.appendChild(script);
    });
  }

  // Reads a script of which a page served over HTTP has a deflated copy beside it, NAME.zlib:
  // that copy when it can be fetched, else the script itself (from file://, or an older
  // export without it). Rejected with the script's name when neither can be read.
  async function loadPacked(src) {
    if (location.protocol !== 'file:') {
      let text = null;
      try {
        const response = await fetch(src + '.zlib');
        if (response.ok) {
          text = await new Response(response.body.pipeThrough(new DecompressionStream('deflate'))).blob();
        }
      } catch (e) {
        text = null;
      }
      if (text) {
        const address = URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));
        try {
          await loadScript(address);
          return;
        } catch (e) {
          throw new Error(src);
        } finally {
          URL.revokeObjectURL(address);
        }
      }
    }
    await loadScript(src);
  }

  // The module's code over HTTP: fetched as it is, inflated and compiled as it comes. Its
  // script comes inside it, deflated with it, and runs once the code is compiled.
  async function fetchModule() {
    const response = await fetch(MODULE_CODE);
    if (!response.ok) throw new Error(MODULE_CODE);
    const code = response.body.pipeThrough(new DecompressionStream('deflate'));
    const compiled = await WebAssembly.compileStreaming(new Response(code, { headers: { 'Content-Type': 'application/wasm' } }));
    const [glue] = WebAssembly.Module.customSections(compiled, 'quillon-glue');
    if (!glue) throw new Error(MODULE_CODE);
    const address = URL.createObjectURL(new Blob([glue], { type: 'text/javascript' }));
    try {
      await loadScript(address);
    } finally {
      URL.revokeObjectURL(address);
    }
    return compiled;
  }

  // Reads the module's script once after is done, and makes the module of the code it
  // compiles. A page from file:// can fetch nothing: quillon.js carries the code in base64.
  // A browser that cannot compile it leaves the promise rejected.
  async function start(after) {
    await after;
    let compiled = null;
    if (location.protocol !== 'file:') {
      try {
        compiled = Promise.resolve(await fetchModule());
      } catch (e) {
        compiled = null;
      }
    }
    if (!compiled) {
      await loadScript(MODULE_SCRIPT);
      compiled = window.QuillonWasm;
    }
    delete window.QuillonWasm;
    let failed = null;
    const failure = new Promise((resolve, reject) => { failed = reject; });
    const made = QuillonModule({
      instantiateWasm(imports, receive) {
        compiled.then((code) => WebAssembly.instantiate(code, imports))
          .then((instance) => receive(instance), failed);
        return {};
      },
    });
    return Promise.race([made, failure]).then(bind);
  }
  // A page of a site of many skins reads the module from the site's one copy of it.
  const ASSETS = document.documentElement.dataset.assets || '';
  const MODULE_SCRIPT = ASSETS + 'quillon.js';
  const MODULE_CODE = ASSETS + 'quillon.wasm.zlib';

  const failure = (outcome) => (outcome === 0 ? '' : c.message());
  // n ints the module left at address at.
  function ints(at, n) {
    const out = new Array(n);
    for (let i = 0; i < n; i++) out[i] = M.HEAP32[(at >> 2) + i];
    return out;
  }

  // ---- the module's files -------------------------------------------------------------

  function removeTree(path) {
    const FS = M.FS;
    let info;
    try {
      info = FS.stat(path);
    } catch (e) {
      return;
    }
    if (!FS.isDir(info.mode)) {
      FS.unlink(path);
      return;
    }
    for (const name of FS.readdir(path)) {
      if (name !== '.' && name !== '..') removeTree(path + '/' + name);
    }
    FS.rmdir(path);
  }

  function makeParents(path) {
    let at = '';
    for (const part of path.split('/').slice(1, -1)) {
      at += '/' + part;
      try {
        M.FS.mkdir(at);
      } catch (e) {
        // It exists already.
      }
    }
  }

  // A file the core refuses by its size alone is given as its size ({size}), without its
  // bytes ({bytes}); its time ({modified}, milliseconds) when known, which the clean archive
  // of the skin keeps. Throws when the path cannot be held (a file where a folder of it
  // would be).
  function writeFile(path, file) {
    makeParents(path);
    if (file.bytes) {
      M.FS.writeFile(path, file.bytes);
      if (file.modified) M.FS.utime(path, file.modified, file.modified);
      return;
    }
    M.FS.writeFile(path, new Uint8Array(0));
    M.FS.lookupPath(path).node.usedBytes = file.size;
  }

  // Copies of the module's pixels, which the next call may move or overwrite.
  function pixels(at, width, height) {
    return new Uint8ClampedArray(M.HEAPU8.buffer, at, width * height * 4);
  }

  return {
    start,
    loadScript,
    loadPacked,
    moduleScript: MODULE_SCRIPT,
    assets: ASSETS,
    facts: () => facts,
    // Bytes from base64, decoded as quillon.js decodes the module's code; by the browser
    // itself where it can, before the module's script is there.
    decode: (text) => (Uint8Array.fromBase64 ? Uint8Array.fromBase64(text) : window.QuillonBase64(text)),
    canDecode: () => !!(Uint8Array.fromBase64 || window.QuillonBase64),
    droppedKind: (name) => c.droppedKind(name),

    // A folder made empty, or gone.
    freshFolder(path) {
      removeTree(path);
      M.FS.mkdir(path);
    },
    removeFolder: removeTree,
    writeFile,

    // The names of a folder's files, which the module tells the page's files by.
    giveNames(folder, paths) {
      const encoder = new TextEncoder();
      const parts = paths.map((path) => encoder.encode(path + '\0'));
      const size = parts.reduce((sum, part) => sum + part.length, 0);
      let offset = size ? c.nameRoom(size) : 0;
      for (const part of parts) {
        M.HEAPU8.set(part, offset);
        offset += part.length;
      }
      c.setNames(folder);
    },
    folderFile: (name) => c.folderFile(name),
    filesRead: (definitions) => JSON.parse(c.filesRead(definitions)),
    leftOut: (unread, deep, many) => c.leftOut(unread, deep, many),
    nameUnheld: () => c.nameUnheld(),

    readLanguages: (path) => c.readLanguages(path),
    setLanguage(name) {
      language = name;
      c.setLanguage(name);
    },
    // The page's lang for the language shown: the tags of the two the program is made in;
    // '' (unknown) for another a language file brings.
    languageTag() {
      const known = facts.languages;
      if (language === known.designed) return 'ja';
      return language === known.default ? 'en' : '';
    },
    languages: () => JSON.parse(c.languages()),
    texts: () => JSON.parse(c.texts()),

    open: (skin, definitions, settings) => failure(c.open(skin, definitions, settings)),
    setSceneSize: (width, height) => c.setSceneSize(width, height),
    setMascot: (on) => c.setMascot(on ? 1 : 0),
    setBackdrop: (path) => failure(c.setBackdrop(path)),
    applySet: (set) => failure(c.applySet(set)),
    showWindow: (w, visible) => failure(c.showWindow(w, visible ? 1 : 0)),
    placeWindow: (w, left, top) => failure(c.placeWindow(w, left, top)),
    pointerKinds: Object.keys(KINDS),
    pointer(kind, x, y, button) {
      c.pointer(KINDS[kind], x, y, button === 2 ? 2 : 0);
    },

    // Gives the module a font's bytes under its file name; false when it has no room.
    giveFont(name, bytes) {
      const at = c.fontRoom(bytes.length);
      if (!at) return false;
      M.HEAPU8.set(bytes, at);
      c.setFont(name);
      return true;
    },
    useFonts: () => c.useFonts(),
    fontsUsed: () => JSON.parse(c.fontsUsed()),
    drawsText: () => c.drawsText() !== 0,

    sceneSize: () => ({ width: c.sceneWidth(), height: c.sceneHeight() }),
    // The scene's pixels changed since the last copy (or all of them), as {rect: [left,
    // top, right, bottom], rgba}.
    sceneRgba(changedOnly) {
      const at = c.sceneRgba(changedOnly ? 1 : 0);
      const rect = ints(c.copiedRect(), 4);
      const width = rect[2] - rect[0];
      const height = rect[3] - rect[1];
      if (width <= 0 || height <= 0) return { rect, width: 0, height: 0, rgba: null };
      return { rect, width, height, rgba: pixels(at, width, height) };
    },
    // The whole scene, kept: {width, height, rgba}.
    sceneCopy() {
      const { width, height } = this.sceneSize();
      const at = c.sceneRgba(0);
      return { width, height, rgba: M.HEAPU8.slice(at, at + width * height * 4) };
    },
    // The magnifier's view of width by height around scene point (x, y): {left, top,
    // factor, rgba}, the part of the scene it shows and its pixels.
    magnify(x, y, width, height, factor) {
      const [left, top, zoom, at] = ints(c.magnify(x, y, width, height, factor), 4);
      return { left, top, factor: zoom, rgba: pixels(at >>> 0, width, height) };
    },

    findings: () => JSON.parse(c.findings()),
    // The skin folders of the archive the last open found several in, else [].
    archiveSkins: () => JSON.parse(c.archiveSkins()),
    // The clean archive of the skin shown: {wrapper, bytes} (a copy), or {message}, with
    // asks when it is a question (whether to pack a skin with findings). folder: the
    // wrapper folder's name, '' for the module's own.
    pack(folder, force) {
      const outcome = c.pack(folder, force ? 1 : 0);
      if (outcome !== 0) return { message: c.message(), asks: outcome === 2 };
      const at = c.packed();
      return { wrapper: c.packedWrapper(), bytes: M.HEAPU8.slice(at, at + c.packedSize()) };
    },
    // The record of where pixels came from is kept from the first question on: drawing it
    // with the first scene would double the page's start.
    source(x, y) {
      c.keepSources();
      return c.source(x, y);
    },
    windows: () => JSON.parse(c.windows()),
    // Reads the skin again after the files at these paths (in the module's file system)
    // changed, or all of them for none: {outcome, message, definitionsRead, decoded,
    // redrawn}; windows the user moved keep their places, the others take set's.
    reload: (paths, set) => JSON.parse(c.reload(paths.join('\n'), set)),
  };
})();
