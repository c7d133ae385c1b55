// Opening a skin: the folder picked, dropped or given, or the one quillon --web exported,
// written into the module's file system and loaded there; the set, the mascot and the
// language it is drawn with.
const Opening = (() => {
  // Where the module finds what the page gives it.
  const SKIN_DIR = '/skin';
  const GIVEN_DIR = '/given';
  // Where the definitions are read to tell which files a load reads.
  const PLAN_DIR = '/plan';
  // Where an archive the page is given lies, under the name the user knows it by.
  const ARCHIVE_DIR = '/archive';

  // One load at a time: a second waits for the first, which may be waiting for fonts.
  let loading = Promise.resolve(true);
  // One folder opened at a time: the module holds the names of one.
  let opening = Promise.resolve(true);
  const state = {
    files: null,        // Map of relative path -> { bytes } or { size }: the skin folder's files
    root: null,         // { definitions, languages }: the paths of those the folder brings, or null
    name: '',           // the skin folder's name
    definitions: null,  // Uint8Array of a definition file given with the skin, or null
    languages: null,    // Uint8Array of a language file given with the skin, or null
    settings: null,     // Uint8Array of an opened settings file, or null
    // { name, bytes, folder, skins } of an opened archive: folder names the skin in it ('' for
    // the one it holds), skins lists them when it holds several; null for a folder.
    archive: null,
    backdrop: null,     // { name, bytes } of a backdrop picture, or null
    set: 'usual',
    language: '',       // the language asked for, shown when the language file has it
    mascot: false,
    loaded: false,
    opened: 0,          // how many skins were opened, which tells one open from the next
    exported: false,    // the skin shown is the one quillon --web gave the page, with its fonts
    // What the page left out of the skin's folder: files the skin does not read, files too
    // deep or beyond the count, and names it cannot hold.
    left: Folders.nothingLeft(),
  };

  const limits = () => Core.facts().limits;

  // The skin is more than the page holds: said with the limit, before anything is read, and
  // no skin stays shown that the user did not mean.
  class TooLarge extends Error {}
  function sayTooLarge() {
    closeSkin();
    const mib = Math.round(limits().skinBytes / (1 << 20));
    Panels.say(() => Panels.text('SkinTooLargeForPage', "The skin's files are larger than a page can hold") +
      ' (' + mib + ' MiB)');
    return false;
  }

  // Opens a folder given as entries {path, and blob (a File), entry (a dropped file's entry)
  // or bytes}: before any file is read, the module tells which ones the skin reads (its
  // definitions, languages, the pictures its lines name, a stray file), and only those are
  // read.
  function openEntries(name, entries, left) {
    const open = () => openEntriesNow(name, entries, left).catch(openFailed);
    opening = opening.then(open, open);
    return opening;
  }

  async function openEntriesNow(name, entries, left) {
    const own = Core.facts().files;
    const admitted = Folders.admit(entries, left);
    const paths = admitted.map((entry) => entry.path);
    const root = ownFilesIn(paths);
    const files = new Map();
    const given = new Set();
    const give = async (index, sizeOnly) => {
      if (index < 0 || given.has(index)) return;
      given.add(index);
      const entry = admitted[index];
      files.set(entry.path, sizeOnly ? { size: 0 } : await Folders.take(entry));
    };
    await give(paths.indexOf(root.definitions), false);
    await give(paths.indexOf(root.languages), false);
    Core.freshFolder(PLAN_DIR);
    let definitions = own.ownDefinitions;
    if (state.definitions || (root.definitions && files.get(root.definitions).bytes)) {
      definitions = PLAN_DIR + '/' + own.definitions;
      Core.writeFile(definitions, { bytes: state.definitions || files.get(root.definitions).bytes });
    }
    const reads = Core.filesRead(definitions);
    Core.removeFolder(PLAN_DIR);
    // Sizes first, from the list of files: a skin beyond the page's room is not read.
    let total = 0;
    for (const [, file] of files) total += file.bytes ? file.bytes.length : 0;
    for (const index of new Set(reads.read)) {
      if (!given.has(index)) total += await Folders.sizeOf(admitted[index]);
    }
    if (total > limits().skinBytes) return sayTooLarge();
    await Promise.all(reads.read.map((index) => give(index, false)));
    await Promise.all(reads.looked.map((index) => give(index, true)));
    left.unread = admitted.length - given.size;
    return openFiles(name, files, left, root);
  }

  // The program's own files that a folder of these paths brings in itself (its definitions
  // and languages), as a load finds them there: { definitions, languages }, each a path or
  // null. The module then holds these names.
  function ownFilesIn(paths) {
    const own = Core.facts().files;
    Core.giveNames(SKIN_DIR, paths);
    const find = (name) => {
      const index = Core.folderFile(name);
      return index < 0 ? null : paths[index];
    };
    return { definitions: find(own.definitions), languages: find(own.languages) };
  }

  function load() {
    const now = () => loadNow().catch(openFailed);
    loading = loading.then(now, now);
    return loading;
  }

  function setLoaded(on) {
    state.loaded = on;
    Scene.setLive(on);
    Archives.setPackable(on);
  }

  // No skin shown: the scene blank, the panels empty.
  function closeSkin() {
    Panels.clearMessages();
    setLoaded(false);
    state.files = null;
    Panels.setSkinName('');
    Panels.showLeftOut(Folders.nothingLeft());
    Scene.blank();
    Panels.fillWindows(true);
    Panels.fillFindings(true);
    Panels.showHint();
  }

  // What the browser refused while a skin opened (a file that cannot be read, memory) is
  // said, and the page goes on without the skin.
  function openFailed(error) {
    setLoaded(false);
    Panels.say(String(error && error.message ? error.message : error));
    Scene.blank();
    return false;
  }

  // Writes the skin, and the files given with it, into the module's file system; the
  // definitions it is read with, and the names no path of the module can hold.
  function writeSkin() {
    const own = Core.facts().files;
    Core.freshFolder(SKIN_DIR);
    Core.freshFolder(GIVEN_DIR);
    Core.removeFolder(ARCHIVE_DIR);
    if (state.archive) return writeArchive();
    const unheld = state.left.unheld.slice();
    for (const [path, file] of state.files) {
      try {
        Core.writeFile(SKIN_DIR + '/' + path, file);
      } catch (e) {
        unheld.push(path);
      }
    }
    let definitions = own.ownDefinitions;
    const { root } = state;
    if (state.definitions) {
      definitions = GIVEN_DIR + '/' + own.definitions;
      Core.writeFile(definitions, { bytes: state.definitions });
    } else if (root.definitions) {
      definitions = SKIN_DIR + '/' + root.definitions;
    }
    const languages = root.languages;
    if (state.languages) {
      Core.writeFile(GIVEN_DIR + '/' + own.languages, { bytes: state.languages });
      Core.readLanguages(GIVEN_DIR + '/' + own.languages);
    } else {
      Core.readLanguages(languages ? SKIN_DIR + '/' + languages : own.ownLanguages);
    }
    // A language file of the skin's that gives no language leaves the program's own choice.
    let unusable = null;
    if ((state.languages || languages) && Core.languages().length === 0) {
      unusable = state.languages ? own.languages : languages;
      Core.readLanguages(own.ownLanguages);
    }
    return { place: SKIN_DIR, definitions, unheld, unusable };
  }

  // The skins of the archive shown when it holds several, kept while one of them is shown.
  function showArchiveSkins() {
    const archive = state.archive;
    if (archive) {
      const skins = Core.archiveSkins();
      if (skins.length) archive.skins = skins;
    }
    Archives.showSkins(archive ? archive.skins : [], archive ? archive.folder : '');
  }

  // An archive is opened by the module itself, from its bytes: the page writes them and
  // names the skin inside it as the command line does (ARCHIVE::FOLDER).
  function writeArchive() {
    const own = Core.facts().files;
    const { name, bytes, folder } = state.archive;
    Core.freshFolder(ARCHIVE_DIR);
    Core.writeFile(ARCHIVE_DIR + '/' + name, { bytes });
    let definitions = own.ownDefinitions;
    if (state.definitions) {
      definitions = GIVEN_DIR + '/' + own.definitions;
      Core.writeFile(definitions, { bytes: state.definitions });
    }
    Core.readLanguages(own.ownLanguages);
    const place = ARCHIVE_DIR + '/' + name + (folder ? '::' + folder : '');
    return { place, definitions, unheld: [] };
  }

  // A moment for the browser between the long steps of a load, so that the page answers
  // while a phone works through them.
  const breathe = () => new Promise((resolve) => setTimeout(resolve, 0));

  // Writes the skin, loads it and draws the scene; messages say what failed.
  async function loadNow() {
    Panels.clearMessages();
    setLoaded(false);
    const { place, definitions, unheld, unusable } = writeSkin();
    await breathe();
    Panels.setSkinName(state.name);
    Panels.fillLanguages(state.language);
    if (unusable) {
      Panels.say(() => Panels.fill(Panels.text('LanguagesUnusable',
        "%1 holds no language, so the program's own languages are offered"), unusable));
    }
    for (const path of unheld) Panels.say(Core.nameUnheld() + '\n' + path);
    Panels.showLeftOut(state.left);
    // Without an opened settings file, the user's sets are those of an empty one.
    const settings = GIVEN_DIR + '/quillon.ini';
    if (state.settings) Core.writeFile(settings, { bytes: state.settings });
    const opened = Panels.said(Core.open(place, definitions, settings));
    await breathe();
    showArchiveSkins();
    if (!opened) {
      Scene.blank();
      // The windows of a skin that did not open cannot be shown.
      Panels.fillWindows(true);
      Panels.fillFindings();
      return false;
    }
    // Texts are drawn only once their fonts are in place; a skin without text needs none.
    if (!state.exported && Core.drawsText()) await Fonts.whole();
    Fonts.use();
    const size = Scene.size();
    Core.setSceneSize(size.width, size.height);
    if (state.backdrop) {
      const path = GIVEN_DIR + '/' + state.backdrop.name;
      Core.writeFile(path, { bytes: state.backdrop.bytes });
      // A backdrop that cannot be read is said once and let go: the scene keeps its own.
      if (!Panels.said(Core.setBackdrop(path))) state.backdrop = null;
    }
    $('no-backdrop').hidden = !state.backdrop;
    await breathe();
    Core.setMascot(state.mascot);
    setLoaded(true);
    // The file check's findings are said before the scene, as the window asks about them
    // while it loads; otherwise the scene shows before the panels beside it are filled.
    const saying = $('file-check').checked;
    if (saying) Panels.fillFindings();
    const drawn = drawSet(state.set);
    await shown();
    // Milliseconds from the page's start to its first scene, for the benchmark.
    if (window.quillon.firstScene === undefined) {
      window.quillon.firstScene = performance.now();
      // And for the browser's own timeline, where page audits find it.
      performance.mark('quillon-live-scene');
    }
    if (!saying) Panels.fillFindings();
    Panels.fillWindows();
    return drawn;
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
    const sets = Core.facts().sets;
    if (!sets.has(String(name))) {
      const names = Array.from(sets.keys());
      throw new Error('applySet takes "' + names[0] + '", "' + names[1] + '" or "' + names[2] +
        '" to "' + names[names.length - 1] + '"');
    }
    state.set = String(name);
    $('set').value = state.set;
    if (!state.loaded) return false;
    const drawn = Panels.said(Core.applySet(sets.get(state.set)));
    Scene.paintAll();
    Panels.clearMessages('set');
    // A set of the user's that places no window leaves the scene bare: said, with the way
    // to a settings file that may hold it.
    if (drawn && Core.windows().every((w) => w.window < 0 || !w.visible)) {
      const index = Array.from(sets.keys()).indexOf(state.set);
      Panels.say(() => Panels.fill(Panels.text('PageEmptySet', '%1 places no window yet: open a quillon.ini that holds it with %2'),
        Panels.text('SetItems.' + index, state.set), '\u201cquillon.ini...\u201d'), 'set');
    }
    return drawn;
  }

  function applySet(name) {
    const drawn = drawSet(name);
    if (state.loaded) Panels.fillWindows();
    return drawn;
  }

  // files: Map of path -> { bytes } or { size } for a file too large to hold; left: what
  // was left out of the folder; root: the program's own files among them (ownFilesIn).
  async function openFiles(name, files, left, root) {
    let total = 0;
    for (const [, file] of files) total += file.bytes ? file.bytes.length : 0;
    if (total > limits().skinBytes) return sayTooLarge();
    state.files = files;
    state.root = root;
    state.name = name;
    state.left = left;
    state.archive = null;
    state.opened++;
    return load();
  }

  // Opens an archive given as its file name and bytes (or a promise of them: what the
  // browser cannot read is said); folder names the skin inside it when it holds several
  // ('' for the one it holds); definitions: a definition file's bytes or null. One open at
  // a time, as for a folder.
  function openArchive(name, given, folder, definitions) {
    const open = async () => {
      // What the last open said is gone with it, whether or not these bytes can be read.
      Panels.clearMessages();
      const bytes = await given;
      state.definitions = definitions || null;
      state.languages = null;
      state.exported = false;
      state.files = new Map();
      state.root = { definitions: null, languages: null };
      // The archive's name as the module's messages show it: a file name, nothing above.
      const base = String(name).split('/').pop();
      state.name = base && base !== '.' && base !== '..' ? base : 'skin.zip';
      state.left = Folders.nothingLeft();
      // Another skin of the same archive keeps the list of its skins.
      const skins = state.archive && state.archive.bytes === bytes ? state.archive.skins : [];
      state.archive = { name: state.name, bytes, folder: folder || '', skins };
      state.opened++;
      return load();
    };
    opening = opening.then(open, open).catch(openFailed);
    return opening;
  }

  // A folder of the user's: no definitions or languages come with it but its own.
  function openFolder(name, entries, left) {
    state.definitions = state.languages = null;
    state.exported = false;
    return openEntries(name, entries, left);
  }

  // The folder picker names every file "folder/sub/file": the folder is the skin.
  async function openPicked(fileList) {
    const folder = Folders.picked(fileList);
    if (!folder) return;
    return openFolder(folder.name, folder.entries, Folders.nothingLeft());
  }

  // A file's bytes, read when asked for.
  async function readFile(file) {
    return new Uint8Array(await file.arrayBuffer());
  }

  async function openSettings(file) {
    state.settings = new Uint8Array(await file.arrayBuffer());
    if (state.files) load();
  }

  async function openBackdrop(file) {
    state.backdrop = { name: Folders.cleanPath(file.name) || 'backdrop.jpg', bytes: new Uint8Array(await file.arrayBuffer()) };
    if (state.files) return load();
    return true;
  }

  // Back to the scene's own backdrop.
  function removeBackdrop() {
    state.backdrop = null;
    $('no-backdrop').hidden = true;
    if (state.files) return load();
    return Promise.resolve(true);
  }

  // quillon --web carries the skin in skin.js, as a page from file:// can fetch nothing.
  // Opened as a folder is, one at a time; what fails leaves quillon.ready rejected.
  function openExported(exported) {
    const open = () => openExportedNow(exported);
    opening = opening.then(open, open);
    return opening;
  }

  // Bytes the export carried: base64, deflated when the export says its files are packed.
  // Bytes damaged on the way are none, which the skin's load says as a file it cannot read.
  async function unpack(text, packed) {
    // Each file decoded in a task of its own: a phone decoding a skin's files at once would
    // not answer for a long moment.
    await breathe();
    const bytes = Core.decode(text);
    if (!packed) return bytes;
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
    try {
      return new Uint8Array(await new Response(stream).arrayBuffer());
    } catch (e) {
      return new Uint8Array(0);
    }
  }

  // The exported skin's files decoded, begun as soon as its script is read, while the
  // module is still on its way; kept until the skin is opened.
  const unpacked = new Map();
  function unpackOnce(text, packed) {
    if (!unpacked.has(text)) unpacked.set(text, unpack(text, packed));
    return unpacked.get(text);
  }
  function prepareExported(exported) {
    if (!Core.canDecode()) return;
    const packed = exported.packed === 'deflate';
    const texts = [exported.definitions, exported.languages, exported.settings,
      exported.backdrop && exported.backdrop.data, ...Object.values(exported.files || {})];
    for (const text of texts) if (typeof text === 'string') unpackOnce(text, packed);
  }

  async function openExportedNow(exported) {
    try {
      return await openExportedUnpacked(exported);
    } finally {
      unpacked.clear();
    }
  }

  async function openExportedUnpacked(exported) {
    const m = exported.manifest;
    const packed = exported.packed === 'deflate';
    const take = (text) => (text ? unpackOnce(text, packed) : Promise.resolve(null));
    const size = Scene.size();
    // The controls start as the export shows the skin; what the user changed on them while
    // the page started is kept.
    state.set = $('set').value || m.set || 'usual';
    state.mascot = $('mascot').checked;
    Scene.setSize(m.width || size.width, m.height || size.height);
    [state.definitions, state.languages, state.settings] =
      await Promise.all([take(exported.definitions), take(exported.languages), take(exported.settings)]);
    state.backdrop = exported.backdrop
      ? { name: exported.backdrop.name, bytes: await take(exported.backdrop.data) } : null;
    state.language = m.language || Core.facts().languages.default;
    // The export carried what the skin reads: all of it is given, within the page's limits.
    const left = Folders.nothingLeft();
    const files = new Map();
    const carried = Folders.admit(Object.entries(exported.files).map(([path, data]) => ({ path, data })), left);
    const bytes = await Promise.all(carried.map((entry) => take(entry.data)));
    carried.forEach((entry, i) => files.set(entry.path, { bytes: bytes[i] }));
    for (const entry of Folders.admit(Object.entries(exported.sizes || {}).map(([path, size]) => ({ path, size })), left)) {
      files.set(entry.path, { size: entry.size });
    }
    // The glyphs of the skin's text parts came with it: no whole font is read.
    await Fonts.giveExported(exported.fonts || {}, packed);
    state.exported = true;
    return openFiles(m.skin || 'skin', files, left, ownFilesIn(Array.from(files.keys())));
  }

  // The page's own languages, before any skin: the browser's language when the file has
  // it (Japanese is the designed one).
  function openOwnLanguages() {
    const known = Core.facts().languages;
    state.language = (navigator.language || '').startsWith('ja') ? known.designed : known.default;
    Core.readLanguages(Core.facts().files.ownLanguages);
    Panels.fillLanguages(state.language);
  }

  return {
    openPicked, openFolder, openSettings, openBackdrop, removeBackdrop, openExported, prepareExported,
    openOwnLanguages, openArchive, readFile, applySet,
    // The archive shown, as {name, folder, skins}, or null for a folder.
    archive: () => (state.archive
      ? { name: state.archive.name, folder: state.archive.folder, skins: state.archive.skins } : null),
    // Another skin of the archive shown.
    chooseArchiveSkin(folder) {
      if (!state.archive) return Promise.resolve(false);
      return openArchive(state.archive.name, state.archive.bytes, folder, state.definitions);
    },
    // The name of the folder the skin shown came from, for its clean archive; '' for an
    // archive, whose skin the module names.
    packFolder: () => (state.archive || !state.files ? '' : state.name),
    setMascot(on) {
      state.mascot = on;
      if (!state.loaded) return;
      Core.setMascot(on);
      applySet(state.set);
    },
    setLanguage(name) {
      state.language = name;
      Core.setLanguage(name);
      Panels.applyTexts();
      if (state.loaded) Panels.fillFindings();
      // What a skin that did not open said is the module's to word again.
      else if (state.files) load();
    },
    // Opens a skin given as {path: bytes}, with a definition file's bytes or null.
    openGiven(name, files, definitions) {
      const entries = Object.entries(files).map(([path, bytes]) => ({ path, bytes }));
      state.definitions = definitions;
      state.languages = null;
      state.exported = false;
      return openEntries(name, entries, Folders.nothingLeft());
    },
    // For following the folder shown: which open showed it, whether it is drawn, the
    // program's own files it brings, the set checked, and a file of it that changed (null:
    // gone) kept for the next load and written where the module reads it, whose path this
    // gives.
    opened: () => state.opened,
    isLoaded: () => state.loaded,
    // Whether the skin shown is the one quillon --web gave the page.
    showsExported: () => state.exported,
    root: () => state.root,
    currentSet: () => state.set,
    keepFile(path, file) {
      if (!state.files) return SKIN_DIR + '/' + path;
      if (file) state.files.set(path, file);
      else state.files.delete(path);
      const at = SKIN_DIR + '/' + path;
      if (file) Core.writeFile(at, file);
      else Core.removeFolder(at);
      return at;
    },
    // What the last open left out, and the paths of the files given to the module.
    leftOut: () => ({ ...state.left, given: state.files ? Array.from(state.files.keys()) : [] }),
  };
})();
