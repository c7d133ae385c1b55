// The page: opens a skin into the module's file system, shows its scene on the canvas and
// turns the page's events into calls of the module (src/web/WebSession.cpp). window.quillon
// is the interface for tests and for pages that embed the previewer.
(function () {
  'use strict';

  // Where the module finds what the page gives it.
  const SKIN_DIR = '/skin';
  const OWN_DEFINITIONS = '/quillon/setting.txt';
  const OWN_LANGUAGES = '/quillon/language.txt';
  const GIVEN_DIR = '/given';
  // Where the definitions are read to tell which files a load reads.
  const PLAN_DEFINITIONS = '/plan/setting.txt';
  // The page's scripts carry the nonce its policy allows; the scripts it adds carry it too.
  const NONCE = document.currentScript ? document.currentScript.nonce : '';
  const SETS = { usual: 9, noodles: 10 };
  const REPORT_COLUMNS = 4;

  const $ = (id) => document.getElementById(id);
  const canvas = $('scene');
  const context = canvas.getContext('2d');

  let M = null;
  let call = null;
  // What the page holds of one skin, the figures the export refuses beyond (the module's):
  // files, depth (folders above a file), fileBytes (beyond, only the size is kept), skinBytes.
  let limits = null;
  let texts = [];
  // What the module holds of each font, by file name: 'bare' (no glyph outlines), 'part'
  // (the glyphs of the exported skin) or 'whole'.
  const fonts = new Map();
  let fontsChanged = false;
  // One load at a time: a second waits for the first, which may be waiting for fonts.
  let loading = Promise.resolve(true);
  // One folder opened at a time: the module holds the names of one.
  let opening = Promise.resolve(true);
  const state = {
    files: null,        // Map of relative path -> Uint8Array: the skin folder's files
    name: '',           // the skin folder's name
    definitions: null,  // Uint8Array of a definition file given with the skin, or null
    languages: null,    // Uint8Array of a language file given with the skin, or null
    settings: null,     // Uint8Array of an opened settings file, or null
    backdrop: null,     // { name, bytes } of a backdrop picture, or null
    set: 'usual',
    language: 'English', // the language asked for, shown when the language file has it
    mascot: false,
    width: 848,
    height: 564,
    zoom: 1,
    loaded: false,
    exported: false,    // the skin shown is the one quillon --web gave the page, with its fonts
    // What the page left out of the skin's folder: files the skin does not read, files too
    // deep or beyond the count, and names it cannot hold.
    left: { unread: 0, deep: 0, many: 0, unheld: [] },
    buttons: 0,
    last: null,         // the last scene pixel under the pointer
  };

  // ---- the module --------------------------------------------------------------------

  function bind(module) {
    M = module;
    const c = (name, ret, args) => module.cwrap(name, ret, args);
    call = {
      readLanguages: c('QuillonReadLanguages', null, ['string']),
      setLanguage: c('QuillonSetLanguage', null, ['string']),
      languages: c('QuillonLanguages', 'string', []),
      texts: c('QuillonTexts', 'string', []),
      open: c('QuillonOpen', 'number', ['string', 'string', 'string']),
      setSceneSize: c('QuillonSetSceneSize', null, ['number', 'number']),
      setMascot: c('QuillonSetMascot', null, ['number']),
      useFonts: c('QuillonUseFonts', null, []),
      fontsUsed: c('QuillonFontsUsed', 'string', []),
      fontRoom: c('QuillonFontRoom', 'number', ['number']),
      setFont: c('QuillonSetFont', null, ['string']),
      setBackdrop: c('QuillonSetBackdrop', 'number', ['string']),
      applySet: c('QuillonApplySet', 'number', ['number']),
      keepSources: c('QuillonKeepSources', null, []),
      showWindow: c('QuillonShowWindow', 'number', ['number', 'number']),
      pointer: c('QuillonPointer', null, ['number', 'number', 'number', 'number']),
      sceneWidth: c('QuillonSceneWidth', 'number', []),
      sceneHeight: c('QuillonSceneHeight', 'number', []),
      sceneRgba: c('QuillonSceneRgba', 'number', ['number']),
      copiedRect: c('QuillonCopiedRect', 'number', []),
      findings: c('QuillonFindings', 'string', []),
      source: c('QuillonSource', 'string', ['number', 'number']),
      windows: c('QuillonWindows', 'string', []),
      message: c('QuillonMessage', 'string', []),
      limits: c('QuillonLimits', 'string', []),
      nameRoom: c('QuillonNameRoom', 'number', ['number']),
      setNames: c('QuillonSetNames', null, ['string']),
      folderFile: c('QuillonFolderFile', 'number', ['string']),
      filesRead: c('QuillonFilesRead', 'string', ['string']),
      leftOut: c('QuillonLeftOut', 'string', ['number', 'number', 'number']),
      nameUnheld: c('QuillonNameUnheld', 'string', []),
    };
    limits = JSON.parse(call.limits());
  }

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

  // A file the core refuses by its size alone is given as its size, without its bytes.
  // Throws when the path cannot be held (a file where a folder of it would be).
  function writeFile(path, file) {
    makeParents(path);
    if (file.bytes) {
      M.FS.writeFile(path, file.bytes);
      return;
    }
    M.FS.writeFile(path, new Uint8Array(0));
    M.FS.lookupPath(path).node.usedBytes = file.size;
  }

  // ---- texts -------------------------------------------------------------------------

  // A menu caption without its accelerator: "&Open..." and "開く(&O)..." alike.
  function caption(text) {
    return text.replace(/\(&.\)/, '').replace(/&/g, '');
  }

  function text(entry, fallback) {
    const t = texts[entry - 1];
    return t ? caption(t) : fallback;
  }

  function applyTexts() {
    texts = JSON.parse(call.texts());
    for (const element of document.querySelectorAll('[data-text]')) {
      if (!element.dataset.fallback) element.dataset.fallback = element.textContent;
      element.textContent = text(Number(element.dataset.text), element.dataset.fallback);
    }
    const title = text(1, 'Quillon');
    document.title = state.name ? title + ' - ' + state.name : title;
    const header = $('findings').tHead.rows[0];
    header.textContent = '';
    const columns = (texts[75] || 'Kind|File|Line|Facts').split('|');
    for (let i = 0; i < REPORT_COLUMNS; i++) {
      const th = document.createElement('th');
      th.textContent = columns[i] || '';
      header.appendChild(th);
    }
  }

  function fillLanguages(wanted) {
    const select = $('language');
    const names = JSON.parse(call.languages());
    select.textContent = '';
    for (const name of names) {
      const option = document.createElement('option');
      option.value = option.textContent = name;
      select.appendChild(option);
    }
    select.hidden = names.length === 0;
    if (names.includes(wanted)) select.value = wanted;
    else if (names.length) select.value = names.includes('English') ? 'English' : names[0];
    call.setLanguage(select.value || 'Japanese');
    applyTexts();
  }

  // ---- messages ----------------------------------------------------------------------

  function clearMessages() {
    $('messages').textContent = '';
  }

  function say(message) {
    const p = document.createElement('p');
    p.textContent = message;
    $('messages').appendChild(p);
  }

  // The module's message for a call that failed; true when it did not fail.
  function check(outcome) {
    if (outcome !== 0) say(call.message());
    return outcome === 0;
  }

  // ---- the scene ---------------------------------------------------------------------

  function putRgba(pointer, rect) {
    const [left, top, right, bottom] = rect;
    const width = right - left;
    const height = bottom - top;
    if (width <= 0 || height <= 0) return;
    const bytes = new Uint8ClampedArray(M.HEAPU8.buffer, pointer, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), left, top);
  }

  function copiedRect() {
    const at = call.copiedRect() >> 2;
    return [M.HEAP32[at], M.HEAP32[at + 1], M.HEAP32[at + 2], M.HEAP32[at + 3]];
  }

  function sizeCanvas() {
    const width = call.sceneWidth() || state.width;
    const height = call.sceneHeight() || state.height;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    canvas.style.width = width * state.zoom + 'px';
    canvas.style.height = height * state.zoom + 'px';
  }

  // Shows what changed since the last call, as the window repaints only that.
  function paintChanged() {
    const pointer = call.sceneRgba(1);
    putRgba(pointer, copiedRect());
  }

  function paintAll() {
    sizeCanvas();
    const pointer = call.sceneRgba(0);
    putRgba(pointer, copiedRect());
  }

  function blank() {
    canvas.width = state.width;
    canvas.height = state.height;
    context.clearRect(0, 0, canvas.width, canvas.height);
    sizeCanvas();
  }

  // ---- panels ------------------------------------------------------------------------

  function fillWindows() {
    const box = $('windows');
    box.textContent = '';
    for (const entry of JSON.parse(call.windows())) {
      if (entry.window < 0) {
        box.appendChild(document.createElement('hr'));
        continue;
      }
      const label = document.createElement('label');
      const input = document.createElement('input');
      input.type = 'checkbox';
      input.checked = entry.visible;
      input.dataset.window = entry.window;
      input.addEventListener('change', () => {
        check(call.showWindow(entry.window, input.checked ? 1 : 0));
        paintChanged();
      });
      label.append(input, ' ' + entry.name);
      box.appendChild(label);
    }
  }

  function fillFindings() {
    const body = $('findings').tBodies[0];
    body.textContent = '';
    const findings = JSON.parse(call.findings());
    for (const f of findings) {
      const row = body.insertRow();
      for (const cell of [f.kind, f.file, f.place, f.facts]) row.insertCell().textContent = cell;
      if ($('file-check').checked && f.message) say(f.message);
    }
  }

  function magnify(x, y) {
    state.last = [x, y];
    if ($('magnifier-panel').hidden) return;
    const view = $('magnifier');
    const g = view.getContext('2d');
    const factor = Number($('magnifier-factor').value);
    const span = view.width / factor;
    g.imageSmoothingEnabled = false;
    g.fillStyle = '#fff';
    g.fillRect(0, 0, view.width, view.height);
    g.drawImage(canvas, x - span / 2, y - span / 2, span, span, 0, 0, view.width, view.height);
    $('source-line').textContent = call.source(x, y);
  }

  // ---- fonts ------------------------------------------------------------------------

  // A classic script beside the page: from file:// the page can fetch nothing else.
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

  async function gunzip(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('gzip'));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Gives the module fonts, {name: base64}, gzip-compressed when packed.
  async function giveFonts(given, kind, packed) {
    const names = Object.keys(given);
    const bytes = await Promise.all(names.map((name) => (packed ? gunzip(decode(given[name]))
      : decode(given[name]))));
    names.forEach((name, i) => {
      const at = call.fontRoom(bytes[i].length);
      if (!at) return;
      M.HEAPU8.set(bytes[i], at);
      call.setFont(name);
      fonts.set(name, kind);
      fontsChanged = true;
    });
  }

  function useFonts() {
    if (fontsChanged) call.useFonts();
    fontsChanged = false;
  }

  // Reads scripts beside the page; says which could not be read: without its font, a text
  // part shows no glyphs, and the rest of the page goes on.
  async function loadScripts(sources) {
    const read = await Promise.allSettled(sources.map(loadScript));
    read.forEach((r, i) => {
      if (r.status === 'rejected') say(sources[i] + ' cannot be read');
    });
  }

  // The whole fonts that the loaded skin's text parts are drawn with, read the first time a
  // skin needs them. The bare fonts tell which ones those are, having the same character
  // maps; they are read once, and only for a skin that did not bring its glyphs along.
  async function wholeFonts() {
    if (!window.QuillonBareFonts) await loadScripts(['fonts.js']);
    const bare = Object.entries(window.QuillonBareFonts || {}).filter(([name]) => !fonts.has(name));
    await giveFonts(Object.fromEntries(bare), 'bare', true);
    useFonts();
    const wanted = JSON.parse(call.fontsUsed()).filter((name) => fonts.get(name) !== 'whole');
    await loadScripts(wanted.map((name) => 'fonts/' + name + '.js'));
    const whole = window.QuillonFonts || {};
    const read = wanted.filter((name) => name in whole).map((name) => [name, whole[name]]);
    await giveFonts(Object.fromEntries(read), 'whole', true);
    for (const name of wanted) delete whole[name];
    useFonts();
  }

  // ---- opening a skin ----------------------------------------------------------------

  // A relative path that stays inside the skin folder, or null. Only "/" separates: a "\\"
  // is part of a name, as on the desktop.
  function cleanPath(path) {
    const parts = path.split('/').filter((p) => p !== '' && p !== '.');
    if (parts.length === 0 || parts.includes('..')) return null;
    return parts.join('/');
  }

  // The paths of a folder that the page takes, within its limits: files too deep or beyond
  // the count, and names no path can hold, are left out and counted in left.
  function admit(entries, left) {
    const admitted = [];
    const seen = new Set();
    for (const entry of entries) {
      const clean = cleanPath(entry.path);
      if (!clean || seen.has(clean)) {
        left.unheld.push(entry.path);
      } else if (clean.split('/').length - 1 > limits.depth) {
        left.deep++;
      } else if (admitted.length >= limits.files) {
        left.many++;
      } else {
        seen.add(clean);
        entry.path = clean;
        admitted.push(entry);
      }
    }
    return admitted;
  }

  // The module is told the names alone, and tells which of them a load reads.
  function giveNames(entries) {
    const encoder = new TextEncoder();
    const parts = entries.map((entry) => encoder.encode(entry.path + '\0'));
    const size = parts.reduce((sum, part) => sum + part.length, 0);
    const at = size ? call.nameRoom(size) : 0;
    let offset = at;
    for (const part of parts) {
      M.HEAPU8.set(part, offset);
      offset += part.length;
    }
    call.setNames(SKIN_DIR);
  }

  // A given file as the page holds it: its bytes, or its size alone when the core would
  // refuse it unread.
  async function take(entry) {
    if (entry.bytes) return { bytes: new Uint8Array(entry.bytes) };
    const file = entry.blob || await new Promise((resolve, reject) => entry.entry.file(resolve, reject));
    if (file.size > limits.fileBytes) return { size: file.size };
    return { bytes: new Uint8Array(await file.arrayBuffer()) };
  }

  // Opens a folder given as entries {path, and blob (a File), entry (a dropped file's entry)
  // or bytes}: before any file is
  // read, the module tells which ones the skin reads (its definitions, languages, the
  // pictures its lines name, a stray file), and only those are read.
  function openEntries(name, entries, left) {
    const open = () => openEntriesNow(name, entries, left).catch(openFailed);
    opening = opening.then(open, open);
    return opening;
  }

  async function openEntriesNow(name, entries, left) {
    const admitted = admit(entries, left);
    giveNames(admitted);
    const files = new Map();
    const given = new Set();
    const give = async (index, sizeOnly) => {
      if (index < 0 || given.has(index)) return;
      given.add(index);
      const entry = admitted[index];
      files.set(entry.path, sizeOnly ? { size: 0 } : await take(entry));
    };
    await give(call.folderFile('setting.txt'), false);
    await give(call.folderFile('language.txt'), false);
    removeTree('/plan');
    M.FS.mkdir('/plan');
    const own = rootFile(files, 'setting.txt');
    let definitions = OWN_DEFINITIONS;
    if (state.definitions || (own && files.get(own).bytes)) {
      M.FS.writeFile(PLAN_DEFINITIONS, state.definitions || files.get(own).bytes);
      definitions = PLAN_DEFINITIONS;
    }
    const reads = JSON.parse(call.filesRead(definitions));
    removeTree('/plan');
    await Promise.all(reads.read.map((index) => give(index, false)));
    await Promise.all(reads.looked.map((index) => give(index, true)));
    left.unread = admitted.length - given.size;
    return openFiles(name, files, left);
  }

  // The file of that name in the skin folder itself, as the module found it.
  function rootFile(files, name) {
    for (const path of files.keys()) {
      if (!path.includes('/') && path.toLowerCase() === name) return path;
    }
    return null;
  }

  function load() {
    const now = () => loadNow().catch(openFailed);
    loading = loading.then(now, now);
    return loading;
  }

  // What the browser refused while a skin opened (a file that cannot be read, memory) is
  // said, and the page goes on without the skin.
  function openFailed(error) {
    state.loaded = false;
    say(String(error && error.message ? error.message : error));
    blank();
    return false;
  }

  // Writes the skin, loads it and draws the scene; messages say what failed.
  async function loadNow() {
    clearMessages();
    state.loaded = false;
    removeTree(SKIN_DIR);
    removeTree(GIVEN_DIR);
    M.FS.mkdir(SKIN_DIR);
    M.FS.mkdir(GIVEN_DIR);
    const unheld = state.left.unheld.slice();
    for (const [path, file] of state.files) {
      try {
        writeFile(SKIN_DIR + '/' + path, file);
      } catch (e) {
        unheld.push(path);
      }
    }
    let definitions = OWN_DEFINITIONS;
    const own = rootFile(state.files, 'setting.txt');
    if (state.definitions) {
      definitions = GIVEN_DIR + '/setting.txt';
      M.FS.writeFile(definitions, state.definitions);
    } else if (own) {
      definitions = SKIN_DIR + '/' + own;
    }
    const languages = rootFile(state.files, 'language.txt');
    if (state.languages) {
      M.FS.writeFile(GIVEN_DIR + '/language.txt', state.languages);
      call.readLanguages(GIVEN_DIR + '/language.txt');
    } else {
      call.readLanguages(languages ? SKIN_DIR + '/' + languages : OWN_LANGUAGES);
    }
    $('skin-name').textContent = state.name;
    fillLanguages(state.language);
    for (const path of unheld) say(call.nameUnheld() + '\n' + path);
    showLeftOut();
    // Without an opened settings file, the user's sets are those of an empty one.
    const settings = GIVEN_DIR + '/quillon.ini';
    if (state.settings) M.FS.writeFile(settings, state.settings);
    if (!check(call.open(SKIN_DIR, definitions, settings))) {
      blank();
      fillWindows();
      fillFindings();
      return false;
    }
    // Texts are drawn only once their fonts are in place.
    if (!state.exported) await wholeFonts();
    useFonts();
    call.setSceneSize(state.width, state.height);
    if (state.backdrop) {
      const path = GIVEN_DIR + '/' + state.backdrop.name;
      M.FS.writeFile(path, state.backdrop.bytes);
      check(call.setBackdrop(path));
    }
    call.setMascot(state.mascot ? 1 : 0);
    state.loaded = true;
    // The file check's findings are said before the scene, as the window asks about them
    // while it loads; otherwise the scene shows before the panels beside it are filled.
    const saying = $('file-check').checked;
    if (saying) fillFindings();
    const drawn = drawSet(state.set);
    await shown();
    // Milliseconds from the page's start to its first scene, for the benchmark.
    if (window.quillon.firstScene === undefined) window.quillon.firstScene = performance.now();
    if (!saying) fillFindings();
    fillWindows();
    call.keepSources();
    return drawn;
  }

  // Says beside the skin's name what the page left out of its folder.
  function showLeftOut() {
    const left = state.left;
    $('left-out').textContent = call.leftOut(left.unread, left.deep, left.many);
  }

  // Until the browser has shown what was drawn: its next frame, or a moment in a tab that
  // draws no frames while hidden.
  function shown() {
    return new Promise((resolve) => {
      requestAnimationFrame(() => resolve());
      setTimeout(resolve, 50);
    });
  }

  // Places the windows from a set and draws the scene; false when it could not be drawn.
  function drawSet(name) {
    const set = name in SETS ? SETS[name] : /^[1-9]$/.test(String(name)) ? Number(name) - 1 : -1;
    if (set < 0) throw new Error('applySet takes "usual", "noodles" or "1" to "9"');
    state.set = String(name);
    $('set').value = state.set;
    if (!state.loaded) return false;
    const drawn = check(call.applySet(set));
    paintAll();
    return drawn;
  }

  function applySet(name) {
    const drawn = drawSet(name);
    if (state.loaded) fillWindows();
    return drawn;
  }

  // files: Map of path -> { bytes } or { size } for a file too large to hold; left: what
  // was left out of the folder.
  async function openFiles(name, files, left) {
    let total = 0;
    for (const [path, file] of files) {
      if (file.bytes) total += file.bytes.length;
      if (total > limits.skinBytes) {
        clearMessages();
        say(text(59, 'A picture cannot be read') + ': ' + path + ' (too large)');
        return false;
      }
    }
    state.files = files;
    state.name = name;
    state.left = left;
    return load();
  }

  function nothingLeft() {
    return { unread: 0, deep: 0, many: 0, unheld: [] };
  }

  // A picked file's path in the skin folder. The picker names it "folder/sub/file" with
  // every "\\" of its name turned into "/"; the file's own name keeps them.
  function pickedPath(file) {
    const relative = file.webkitRelativePath;
    const name = file.name.replace(/\\/g, '/');
    if (!relative.endsWith('/' + name)) return relative.split('/').slice(1).join('/');
    const folders = relative.slice(0, relative.length - name.length).split('/').slice(1);
    return folders.join('/') + file.name;
  }

  // The folder picker names every file "folder/sub/file": the folder is the skin.
  async function openPicked(fileList) {
    const list = Array.from(fileList);
    if (list.length === 0) return;
    const top = list[0].webkitRelativePath.split('/')[0];
    const entries = list.map((file) => ({ path: pickedPath(file), blob: file }));
    state.definitions = state.languages = null;
    state.exported = false;
    return openEntries(top, entries, nothingLeft());
  }

  function readEntries(reader) {
    return new Promise((resolve, reject) => reader.readEntries(resolve, reject));
  }

  // The files under a dropped folder, by name: no deeper than the page goes and no more
  // than it takes (what lies beyond is counted in left, not walked).
  async function walk(directory, prefix, depth, out, left) {
    const reader = directory.createReader();
    for (;;) {
      const batch = await readEntries(reader);
      if (batch.length === 0) return;
      for (const entry of batch) {
        if (out.length >= limits.files) {
          left.many++;
        } else if (entry.isDirectory) {
          if (depth < limits.depth) await walk(entry, prefix + entry.name + '/', depth + 1, out, left);
          else left.deep++;
        } else if (entry.isFile) {
          out.push({ path: prefix + entry.name, entry });
        }
      }
      if (out.length >= limits.files) return;
    }
  }

  async function openDropped(items) {
    const entries = Array.from(items).map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry());
    const folder = entries.find((entry) => entry && entry.isDirectory);
    if (folder) {
      const found = [];
      const left = nothingLeft();
      await walk(folder, '', 0, found, left);
      state.definitions = state.languages = null;
      state.exported = false;
      await openEntries(folder.name, found, left);
      return;
    }
    for (const item of items) {
      const file = item.getAsFile && item.getAsFile();
      if (!file) continue;
      const name = file.name.toLowerCase();
      if (name.endsWith('.ini')) await openSettings(file);
      else if (/\.jpe?g$/.test(name)) await openBackdrop(file);
    }
  }

  async function openSettings(file) {
    state.settings = new Uint8Array(await file.arrayBuffer());
    if (state.files) load();
  }

  async function openBackdrop(file) {
    state.backdrop = { name: cleanPath(file.name) || 'backdrop.jpg', bytes: new Uint8Array(await file.arrayBuffer()) };
    if (state.files) load();
  }

  // ---- pointer -----------------------------------------------------------------------

  const KINDS = { down: 0, move: 1, up: 2, leave: 3 };

  function pointer(kind, x, y, button) {
    if (!(kind in KINDS)) throw new Error('pointer kind is "down", "move", "up" or "leave"');
    // While a skin waits for its fonts, its windows are not drawn yet.
    if (!state.loaded) return;
    call.pointer(KINDS[kind], Math.floor(x), Math.floor(y), button === 2 ? 2 : 0);
    paintChanged();
    magnify(Math.floor(x), Math.floor(y));
  }

  function scenePoint(event) {
    const box = canvas.getBoundingClientRect();
    return [Math.floor((event.clientX - box.left) / state.zoom),
      Math.floor((event.clientY - box.top) / state.zoom)];
  }

  function wirePointer() {
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 && event.button !== 2) return;
      canvas.setPointerCapture(event.pointerId);
      state.buttons |= 1 << event.button;
      pointer('down', ...scenePoint(event), event.button);
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
      pointer('move', ...scenePoint(event), 0);
    });
    canvas.addEventListener('pointerup', (event) => {
      if (event.button !== 0 && event.button !== 2) return;
      state.buttons &= ~(1 << event.button);
      pointer('up', ...scenePoint(event), event.button);
    });
    // A quick flick off the canvas may leave its last move on a button: the leave takes the
    // button's feedback back, as the window's does. A held button keeps the capture, and its
    // moves outside the scene do the same.
    canvas.addEventListener('pointerleave', (event) => {
      if (state.buttons === 0) pointer('leave', ...scenePoint(event), 0);
    });
  }

  // ---- controls ----------------------------------------------------------------------

  function wireControls() {
    $('open-folder').addEventListener('change', (event) => {
      const start = performance.now();
      window.quillon.lastOpen = null;
      // Milliseconds from the pick to the scene shown, for the tests and the benchmark.
      openPicked(event.target.files).then((drawn) => {
        window.quillon.lastOpen = { ms: performance.now() - start, drawn };
      });
    });
    $('open-settings').addEventListener('change', (event) => {
      if (event.target.files[0]) openSettings(event.target.files[0]);
    });
    $('open-backdrop').addEventListener('change', (event) => {
      if (event.target.files[0]) openBackdrop(event.target.files[0]);
    });
    $('set').addEventListener('change', (event) => applySet(event.target.value));
    $('mascot').addEventListener('change', (event) => {
      state.mascot = event.target.checked;
      if (!state.loaded) return;
      call.setMascot(state.mascot ? 1 : 0);
      applySet(state.set);
    });
    $('zoom').addEventListener('change', (event) => {
      state.zoom = Number(event.target.value);
      sizeCanvas();
    });
    $('magnify').addEventListener('change', (event) => {
      $('magnifier-panel').hidden = !event.target.checked;
      if (state.last) magnify(...state.last);
    });
    $('magnifier-factor').addEventListener('change', () => {
      if (state.last) magnify(...state.last);
    });
    $('language').addEventListener('change', (event) => {
      state.language = event.target.value;
      call.setLanguage(event.target.value);
      applyTexts();
      if (state.loaded) fillFindings();
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dropping');
      openDropped(event.dataTransfer.items);
    });
  }

  // ---- an exported skin ---------------------------------------------------------------

  function decode(base64) {
    if (Uint8Array.fromBase64) return Uint8Array.fromBase64(base64);
    const raw = atob(base64);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; i++) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  // quillon --web carries the skin in skin.js, as a page from file:// can fetch nothing.
  async function openExported(exported) {
    const m = exported.manifest;
    state.set = m.set || 'usual';
    state.mascot = !!m.mascot;
    state.width = m.width || state.width;
    state.height = m.height || state.height;
    state.definitions = exported.definitions ? decode(exported.definitions) : null;
    state.languages = exported.languages ? decode(exported.languages) : null;
    state.settings = exported.settings ? decode(exported.settings) : null;
    state.backdrop = exported.backdrop
      ? { name: exported.backdrop.name, bytes: decode(exported.backdrop.data) } : null;
    $('mascot').checked = state.mascot;
    state.language = m.language || 'English';
    // The export carried what the skin reads: all of it is given, within the page's limits.
    const left = nothingLeft();
    const files = new Map();
    for (const entry of admit(Object.entries(exported.files).map(([path, data]) => ({ path, data })), left)) {
      files.set(entry.path, { bytes: decode(entry.data) });
    }
    for (const entry of admit(Object.entries(exported.sizes || {}).map(([path, size]) => ({ path, size })), left)) {
      files.set(entry.path, { size: entry.size });
    }
    // The glyphs of the skin's text parts came with it: no whole font is read.
    await giveFonts(exported.fonts || {}, 'part', false);
    state.exported = true;
    return openFiles(m.skin || 'skin', files, left);
  }

  // ---- start -------------------------------------------------------------------------

  async function start(module) {
    bind(module);
    wirePointer();
    wireControls();
    blank();
    // An exported skin reads its languages as it opens.
    if (window.QuillonExport) {
      await openExported(window.QuillonExport);
      return;
    }
    state.language = (navigator.language || '').startsWith('ja') ? 'Japanese' : 'English';
    call.readLanguages(OWN_LANGUAGES);
    fillLanguages(state.language);
  }

  function required() {
    if (!M) throw new Error('quillon is not ready: wait for quillon.ready');
  }

  // The module's code, compiled by quillon.js while the page was read. A browser that
  // cannot compile it leaves quillon.ready rejected.
  const compiled = window.QuillonWasm;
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
  const ready = Promise.race([made, failure]).then(start);

  window.quillon = {
    ready,
    // The scene's pixels, as {width, height, rgba}.
    scene() {
      required();
      paintChanged();
      const width = call.sceneWidth();
      const height = call.sceneHeight();
      const pointer = call.sceneRgba(0);
      return { width, height, rgba: M.HEAPU8.slice(pointer, pointer + width * height * 4) };
    },
    pointer(kind, x, y, button) {
      required();
      pointer(kind, x, y, button || 0);
    },
    applySet(name) {
      required();
      return applySet(String(name));
    },
    findings() {
      required();
      return JSON.parse(call.findings());
    },
    // Opens a skin given as {path: Uint8Array}; options: definitions (Uint8Array). A
    // promise of true once the skin is drawn, false when it could not be.
    open(name, files, options) {
      required();
      const entries = Object.entries(files).map(([path, bytes]) => ({ path, bytes }));
      state.definitions = options && options.definitions ? new Uint8Array(options.definitions) : null;
      state.languages = null;
      state.exported = false;
      return openEntries(name, entries, nothingLeft());
    },
    // What the last open left out of its folder: {unread, deep, many, unheld: [path]}, and
    // the paths of the files given to the module.
    leftOut() {
      return { ...state.left, given: state.files ? Array.from(state.files.keys()) : [] };
    },
    // The pixel provenance line of scene pixel (x, y).
    source(x, y) {
      required();
      return call.source(x, y);
    },
    messages() {
      return Array.from($('messages').children, (p) => p.textContent);
    },
    // The module's own pointer step, without the canvas: for the benchmark, which sets it
    // beside the native session's. The canvas catches up at the next pointer or scene().
    modulePointer(kind, x, y, button) {
      required();
      call.pointer(KINDS[kind], x, y, button || 0);
    },
  };
})();
