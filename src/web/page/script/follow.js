// Following a folder the browser keeps (its file system handle) while its author edits it,
// as the window's Follow changes does: the browser's file system observer tells of a
// change, or where it has none the files the skin reads are looked at twice a second while
// the page shows; what changed is read again in place. The folder is remembered for the
// next visit, which follows it again with one click.
const Follow = (() => {
  // Often enough for a saved picture to show within a second; nothing while hidden.
  const LOOK_MS = 500;
  // While the observer tells of changes, only whether the folder is still there and may be
  // read is looked at, this often: a folder gone or leave withdrawn is said.
  const HEARTBEAT_MS = 2000;
  // A picture caught half written is read again after this long before it is reported.
  const RETRY_MS = 400;
  // Where the folder is remembered.
  const STORE = { db: 'quillon', table: 'follow', key: 'folder' };

  let handle = null;     // the folder followed, or null
  let on = true;         // the toggle: off, nothing is looked at
  let problem = '';      // '', 'gone' or 'leave': why the folder cannot be read now
  let opened = 0;        // the open of Opening that showed the folder's skin
  let stamps = new Map(); // path -> "size:lastModified" of each file given to the module
  let listed = new Set(); // the paths the folder held at the last look
  let timer = null;
  let looking = null;    // the look under way, one at a time
  let retrying = false;  // the last reload's pictures are tried once more
  let pendingRetry = [];
  let observer = null;   // the browser's file system observer of the folder, where it has one
  let again = false;     // a change was told during a look: one more look after it

  const canPick = () => typeof window.showDirectoryPicker === 'function';
  const stampOf = (file) => file.size + ':' + file.lastModified;

  // ---- the remembered folder ----------------------------------------------------------

  function store(mode, step) {
    return new Promise((resolve) => {
      if (!window.indexedDB) return resolve(null);
      const request = indexedDB.open(STORE.db, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE.table);
      request.onerror = () => resolve(null);
      request.onsuccess = () => {
        const db = request.result;
        try {
          const done = step(db.transaction(STORE.table, mode).objectStore(STORE.table));
          done.onsuccess = () => resolve(done.result || null);
          done.onerror = () => resolve(null);
        } catch (e) {
          resolve(null);
        }
      };
    });
  }
  const remember = (folder) => store('readwrite', (s) => s.put(folder, STORE.key));
  const remembered = () => store('readonly', (s) => s.get(STORE.key));

  // ---- the folder's files -------------------------------------------------------------

  // The folder's files within the page's limits, {found, left}; throws what the browser
  // refuses (the folder gone, or leave to read it withdrawn).
  async function list() {
    const found = [];
    const left = Folders.nothingLeft();
    await Folders.walkHandle(handle, '', 0, found, left);
    return { found: Folders.admit(found, Folders.nothingLeft()), left };
  }

  // The stamps of the files given to the module, as they were read.
  function stampGiven(found) {
    const given = new Set(Opening.leftOut().given);
    stamps = new Map();
    for (const entry of found) {
      if (given.has(entry.path) && entry.blob) stamps.set(entry.path, stampOf(entry.blob));
    }
    listed = new Set(found.map((entry) => entry.path));
  }

  const stillShown = () => handle && Opening.opened() === opened;

  // ---- following ----------------------------------------------------------------------

  function schedule() {
    clearTimeout(timer);
    timer = null;
    if (!handle || !on || document.visibilityState === 'hidden') return;
    if (retrying) timer = setTimeout(() => look(), RETRY_MS);
    else if (observer && !problem) timer = setTimeout(heartbeat, HEARTBEAT_MS);
    else timer = setTimeout(() => look(), LOOK_MS);
  }

  // The observer tells of the files that changed; the look finds which they are.
  function observe() {
    unobserve();
    if (typeof window.FileSystemObserver !== 'function') return;
    try {
      const watching = new window.FileSystemObserver(() => {
        // Nothing while hidden: the page catches up when it shows again.
        if (on && document.visibilityState !== 'hidden') look();
      });
      observer = watching;
      watching.observe(handle, { recursive: true }).catch(() => {
        // This folder cannot be observed: it is looked at instead.
        if (observer === watching) observer = null;
        schedule();
      });
    } catch (e) {
      observer = null;
    }
  }

  function unobserve() {
    if (observer) observer.disconnect();
    observer = null;
  }

  // Whether the observed folder is still there and may be read: a look when it is not.
  async function heartbeat() {
    if (!stillShown()) {
      stop();
      return;
    }
    try {
      if (await handle.queryPermission({ mode: 'read' }) !== 'granted') throw new Error();
      await handle.keys().next();
    } catch (e) {
      look();
      return;
    }
    schedule();
  }

  // One look at the folder: what changed since the last is read again.
  function look(everything) {
    if (looking) {
      again = true;
      return looking;
    }
    looking = lookNow(everything).catch((error) => {
      Panels.clearMessages('follow');
      Panels.say(String(error && error.message ? error.message : error), 'follow');
    }).finally(() => {
      looking = null;
      if (again && handle) {
        again = false;
        look();
      } else {
        schedule();
      }
    });
    return looking;
  }

  function sayProblem(kind) {
    if (problem === kind) return;
    problem = kind;
    Panels.clearMessages('follow');
    const name = handle.name;
    if (kind === 'gone') {
      Panels.say(() => Panels.text('FolderGone', 'The skin folder is gone') + ': ' + name, 'follow');
    } else {
      Panels.say(() => Panels.fill(Panels.text('PageFollowNoLeave', 'The page may no longer read %1: click %2 to follow it again'),
        name, '\u201c' + againText(name) + '\u201d'), 'follow');
      showAgain(handle);
    }
  }

  async function lookNow(everything) {
    if (!stillShown()) {
      // Another skin was opened: this folder is followed no more.
      stop();
      return;
    }
    let found;
    try {
      if (await handle.queryPermission({ mode: 'read' }) !== 'granted') throw new DOMException('', 'NotAllowedError');
      ({ found } = await list());
    } catch (error) {
      if (error.name === 'NotAllowedError' || error.name === 'SecurityError') sayProblem('leave');
      else if (error.name === 'NotFoundError' || error.name === 'TypeMismatchError') sayProblem('gone');
      else throw error;
      return;
    }
    // The folder back, or leave given again: everything is looked at once more, and it is
    // observed where it is now.
    if (problem) {
      problem = '';
      observe();
      Panels.clearMessages('follow');
      $('follow-again').hidden = true;
      everything = true;
    }
    const changed = new Set(retrying ? pendingRetry : []);
    let planned = !!everything;
    const now = new Set(found.map((entry) => entry.path));
    const came = (path) => {
      changed.add(path);
      planned = true;
    };
    for (const path of now) if (!listed.has(path)) came(path);
    for (const path of listed) if (!now.has(path)) came(path);
    const byPath = new Map(found.map((entry) => [entry.path, entry]));
    await Promise.all(Array.from(stamps.keys(), async (path) => {
      const entry = byPath.get(path);
      if (!entry) return;
      try {
        entry.blob = await entry.handle.getFile();
      } catch (e) {
        // Gone since the folder was listed: the next look lists it no more.
        entry.blob = null;
        changed.add(path);
        return;
      }
      if (stampOf(entry.blob) !== stamps.get(path)) changed.add(path);
    }));
    if (!everything && changed.size === 0) return;
    await reload(found, changed, planned);
  }

  // Reads the changed files into the module and the skin again in place. planned: files
  // came or went, or everything is to be looked at: the files the skin reads are found
  // again from its definitions.
  async function reload(found, changed, planned) {
    const start = performance.now();
    const root = Opening.root();
    const own = Core.facts().files;
    const byPath = new Map(found.map((entry) => [entry.path, entry]));
    const paths = found.map((entry) => entry.path);
    // The folder brings definitions or languages it did not, or the skin did not open the
    // last time: opened afresh. Its own definitions gone are a file the reload cannot read
    // (a folder being deleted or copied loses them for a moment): the last good scene stays.
    Core.giveNames('/skin', paths);
    const find = (name) => {
      const index = Core.folderFile(name);
      return index < 0 ? null : paths[index];
    };
    const definitionsNow = find(own.definitions);
    const languagesNow = find(own.languages);
    const other = (now, before) => now !== null && now !== before;
    if (!Opening.isLoaded() || other(definitionsNow, root.definitions) || other(languagesNow, root.languages)) {
      const left = Folders.nothingLeft();
      const drawn = await Opening.openFolder(handle.name, found, left);
      opened = Opening.opened();
      stampGiven(found);
      report(start, drawn ? 'reloaded' : 'definitions', planned);
      return;
    }
    const given = new Set(Opening.leftOut().given);
    const modulePaths = [];
    const give = async (path, sizeOnly) => {
      const entry = byPath.get(path);
      let file = null;
      try {
        file = !entry ? null : sizeOnly ? { size: 0 } : await Folders.take(entry);
      } catch (e) {
        // Gone while it was read: as the folder stands now, it is not there.
      }
      modulePaths.push(Opening.keepFile(path, file));
      if (file && entry.blob) stamps.set(path, stampOf(entry.blob));
      else stamps.delete(path);
    };
    // What changed of the files given, and the folder's own definitions and languages come
    // back.
    const brought = new Set([root.definitions, root.languages]);
    for (const path of changed) {
      if (given.has(path) || !byPath.has(path) || brought.has(path)) await give(path, false);
    }
    if (planned || changed.has(root.definitions)) {
      // What the definitions now read that the module was not given.
      const definitions = root.definitions ? '/skin/' + root.definitions : own.ownDefinitions;
      const reads = Core.filesRead(definitions);
      for (const index of reads.read) if (!given.has(paths[index])) await give(paths[index], false);
      for (const index of reads.looked) if (!given.has(paths[index])) await give(paths[index], true);
    }
    listed = new Set(paths);
    if (root.languages && changed.has(root.languages)) {
      Core.readLanguages('/skin/' + root.languages);
      Panels.fillLanguages($('language').value);
    }
    const set = Core.facts().sets.get(Opening.currentSet());
    const result = Core.reload(planned ? [] : modulePaths, set);
    if (result.outcome === 'picture' && !retrying) {
      // Most likely caught half written: the same files once more, a little later.
      retrying = true;
      pendingRetry = Array.from(changed);
      for (const path of changed) stamps.delete(path);
      return;
    }
    retrying = false;
    pendingRetry = [];
    Panels.clearMessages('follow');
    if (result.message) Panels.say(result.message, 'follow');
    if (result.outcome === 'reloaded') {
      Scene.paintChanged();
      Scene.refreshMagnifier();
      Panels.fillFindings();
      if (result.definitionsRead) Panels.fillWindows();
    }
    report(start, result.outcome, planned, result);
  }

  function report(start, outcome, planned, result) {
    window.quillon.lastFollow = {
      ms: performance.now() - start, at: performance.now(), outcome, planned, observed: !!observer,
      decoded: result ? result.decoded : 0, redrawn: result ? result.redrawn : 0,
    };
  }

  // Follows a folder handle: its skin opened, then its changes. True once the first scene
  // shows, false when it could not be drawn (following goes on: a mended file shows).
  async function follow(folder) {
    stop();
    handle = folder;
    problem = '';
    retrying = false;
    $('follow-again').hidden = true;
    let read;
    try {
      read = await list();
    } catch (error) {
      handle = null;
      throw error;
    }
    const drawn = await Opening.openFolder(folder.name, read.found, read.left);
    opened = Opening.opened();
    stampGiven(read.found);
    $('follow-toggle').hidden = false;
    remember(folder);
    observe();
    schedule();
    return drawn;
  }

  function stop() {
    clearTimeout(timer);
    timer = null;
    unobserve();
    handle = null;
    retrying = false;
    $('follow-toggle').hidden = true;
  }

  function setOn(wanted) {
    on = !!wanted;
    $('follow-on').checked = on;
    if (!on) {
      clearTimeout(timer);
      return Promise.resolve();
    }
    // Caught up at once with what changed meanwhile.
    return handle ? look() : Promise.resolve();
  }

  const againText = (name) => Panels.fill(Panels.text('PageFollowAgain', 'Follow %1 again'), name);

  // The button that follows a remembered folder again: the browser asks for leave to read
  // it, which it gives only at a click.
  function showAgain(folder) {
    const button = $('follow-again');
    button.textContent = againText(folder.name);
    button.hidden = false;
    button.onclick = async () => {
      try {
        if (await folder.requestPermission({ mode: 'read' }) !== 'granted') return;
      } catch (e) {
        return;
      }
      if (handle === folder) {
        look(true);
      } else {
        follow(folder).catch(failed);
      }
    };
  }

  function failed(error) {
    Panels.say(String(error && error.message ? error.message : error), 'follow');
  }

  // The item that picks a folder to follow; where the browser cannot keep one it says so.
  async function pick() {
    if (!canPick()) {
      Panels.clearMessages('follow');
      Panels.say(() => Panels.text('PageFollowUnsupported',
        'Following a folder while you edit it needs a browser that can keep a folder, such as Chrome or Edge'), 'follow');
      return;
    }
    let folder;
    try {
      folder = await window.showDirectoryPicker({ id: 'quillon-follow', mode: 'read' });
    } catch (e) {
      return;  // the user cancelled
    }
    await follow(folder).catch(failed);
  }

  function wire() {
    $('follow-folder').addEventListener('click', pick);
    $('follow-on').addEventListener('change', (event) => setOn(event.target.checked));
    document.addEventListener('visibilitychange', () => {
      // One catch-up when the page shows again; nothing while it is hidden.
      if (document.visibilityState === 'hidden') {
        clearTimeout(timer);
      } else if (handle && on) {
        look();
      }
    });
    if (!canPick()) $('follow-folder').title = Panels.text('PageFollowUnsupported', '');
    // The folder followed last time, one click away.
    remembered().then((folder) => {
      if (folder && !handle && folder.kind === 'directory') showAgain(folder);
    });
  }

  return {
    wire, follow, setOn,
    unfollow: stop,
    following: () => (handle ? { name: handle.name, on, problem, observed: !!observer } : null),
  };
})();
