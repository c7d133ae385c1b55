// The page's start: the module made ready, the controls wired, and window.quillon, the
// interface for tests and for pages that embed the previewer.
function wireControls() {
  // The file pickers open from buttons, which the keyboard and screen readers reach.
  for (const button of document.querySelectorAll('[data-opens]')) {
    button.addEventListener('click', () => $(button.dataset.opens).click());
  }
  $('no-backdrop').addEventListener('click', () => Opening.removeBackdrop());
  $('open-folder').addEventListener('change', (event) => {
    const start = performance.now();
    window.quillon.lastOpen = null;
    // Milliseconds from the pick to the scene shown, for the tests and the benchmark.
    Opening.openPicked(event.target.files).then((drawn) => {
      window.quillon.lastOpen = { ms: performance.now() - start, drawn };
    });
  });
  // An archive opens as a folder does, timed alike.
  $('open-archive').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    if (!file) return;
    const start = performance.now();
    window.quillon.lastOpen = null;
    const drawn = await Opening.openArchive(file.name, Opening.readFile(file), '');
    window.quillon.lastOpen = { ms: performance.now() - start, drawn };
  });
  $('archive-skins').addEventListener('change', async (event) => {
    const start = performance.now();
    window.quillon.lastOpen = null;
    const drawn = await Opening.chooseArchiveSkin(event.target.value);
    window.quillon.lastOpen = { ms: performance.now() - start, drawn };
  });
  // A skin with findings is packed only when the user says so, as in the window.
  $('download-pack').addEventListener('click', () => {
    let packed = Archives.pack(Opening.packFolder(), false);
    if (packed.asks) {
      if (!window.confirm(packed.message)) return;
      packed = Archives.pack(Opening.packFolder(), true);
    }
    if (packed.message) Panels.say(packed.message);
    else Archives.save(packed);
  });
  $('open-settings').addEventListener('change', (event) => {
    if (event.target.files[0]) Opening.openSettings(event.target.files[0]);
  });
  $('open-backdrop').addEventListener('change', (event) => {
    if (event.target.files[0]) Opening.openBackdrop(event.target.files[0]);
  });
  $('set').addEventListener('change', (event) => Opening.applySet(event.target.value));
  $('mascot').addEventListener('change', (event) => Opening.setMascot(event.target.checked));
  $('language').addEventListener('change', (event) => Opening.setLanguage(event.target.value));
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    const start = performance.now();
    window.quillon.lastDrop = null;
    window.quillon.lastOpen = null;
    // Whether the drop opened or applied something, and how long it took, for the tests.
    Drops.open(event.dataTransfer.items).then((done) => {
      window.quillon.lastDrop = !!done;
      window.quillon.lastOpen = { ms: performance.now() - start, drawn: done };
    });
  });
}

// A page that lacks one of its scripts (a partial upload) says which, in the page's own
// words when the module is there to give them.
function missingScript(name) {
  const words = '%1 is not beside the page, which cannot open without it: put it beside index.html';
  const say = () => (ready ? Panels.fill(Panels.text('PageScriptMissing', words), name) : words.replace('%1', name));
  if (ready) {
    Panels.say(say);
    return;
  }
  const p = document.createElement('p');
  p.textContent = say();
  $('messages').appendChild(p);
}

async function start() {
  const scene = Core.facts().scene;
  Scene.setSize(scene.width, scene.height);
  Scene.wire();
  wireControls();
  Follow.wire();
  Scene.blank();
  const skin = $('exported-skin');
  if (skin) {
    try {
      await skinRead;
    } catch (e) {
      Opening.openOwnLanguages();
      missingScript(skin.dataset.src);
      return;
    }
  }
  // An exported skin reads its languages as it opens.
  if (window.QuillonExport) {
    await Opening.openExported(window.QuillonExport);
    Address.restore();
    return;
  }
  Opening.openOwnLanguages();
}

let ready = false;
function required() {
  if (!ready) throw new Error('quillon is not ready: wait for quillon.ready');
}

// On a slow link the export's picture of its scene comes first, alone; then the module's
// script and the skin's, together.
const poster = $('poster');
// Until the picture is on the screen: read, decoded, and a frame drawn with it.
const posterShown = !poster ? Promise.resolve() : new Promise((resolve) => {
  if (poster.complete) resolve();
  poster.addEventListener('load', resolve);
  poster.addEventListener('error', resolve);
}).then(() => poster.decode().catch(() => {}))
  .then(() => new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(resolve, 0));
    // A tab in the background draws no frames.
    setTimeout(resolve, 100);
  }));
const skinRead = $('exported-skin')
  ? posterShown.then(() => Core.loadPacked($('exported-skin').dataset.src)) : Promise.resolve();
// A failure the page cannot show stays for the caller; a missing script is said.
skinRead.catch(() => {});
// The skin's files are decoded while the module comes.
skinRead.then(() => {
  if (window.QuillonExport) Opening.prepareExported(window.QuillonExport);
}, () => {});

window.quillon = {
  ready: Core.start(posterShown).then(() => {
    ready = true;
    // The service worker is looked for once the page has started, not before its first scene.
    return start().finally(Offline.start);
  }, (error) => {
    // Without quillon.js there is no module to start.
    if (typeof QuillonModule !== 'function') missingScript(Core.moduleScript);
    throw error;
  }),
  // The scene's pixels, as {width, height, rgba}.
  scene() {
    required();
    Scene.paintChanged();
    return Core.sceneCopy();
  },
  pointer(kind, x, y, button) {
    required();
    Scene.pointer(kind, x, y, button || 0);
  },
  applySet(name) {
    required();
    return Opening.applySet(String(name));
  },
  findings() {
    required();
    return Core.findings();
  },
  // Opens a skin given as {path: Uint8Array}, or an archive given as its bytes (an
  // ArrayBuffer or Uint8Array); options: definitions (Uint8Array), and for an archive of
  // several skins folder, the one to show. A promise of true once the skin is drawn,
  // false when it could not be.
  open(name, files, options) {
    required();
    const definitions = options && options.definitions ? new Uint8Array(options.definitions) : null;
    if (files instanceof ArrayBuffer || ArrayBuffer.isView(files)) {
      const bytes = new Uint8Array(files.buffer || files, files.byteOffset || 0, files.byteLength);
      return Opening.openArchive(name, bytes, (options && options.folder) || '', definitions);
    }
    return Opening.openGiven(name, files, definitions);
  },
  // The skins of the archive shown when it holds several, else [].
  archiveSkins: () => (Opening.archive() ? Opening.archive().skins : []),
  // The clean archive of the skin shown, as quillon --pack makes it: {name, bytes}, or
  // {message} when it is not made; options: force, to pack a skin with findings.
  pack(options) {
    required();
    return Archives.pack(Opening.packFolder(), !!(options && options.force));
  },
  // What the last open left out of its folder: {unread, deep, many, unheld: [path]}, and
  // the paths of the files given to the module.
  leftOut: () => Opening.leftOut(),
  // The pixel provenance line of scene pixel (x, y), as the page shows it.
  source(x, y) {
    required();
    return Panels.shownPaths(Core.source(x, y));
  },
  messages: () => Panels.messages(),
  // Follows a folder (a FileSystemDirectoryHandle) as Follow changes does: a promise of true
  // once its first scene shows; following() is {name, on, problem} or null; unfollow()
  // stops, the scene staying.
  follow(handle) {
    required();
    return Follow.follow(handle);
  },
  following: () => Follow.following(),
  unfollow: () => Follow.unfollow(),
  // The module's own pointer step, without the canvas: for the benchmark, which sets it
  // beside the native session's. The canvas catches up at the next pointer or scene().
  modulePointer(kind, x, y, button) {
    required();
    Core.pointer(kind, x, y, button || 0);
  },
};
