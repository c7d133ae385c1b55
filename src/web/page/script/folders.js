// The files of a folder given to the page, by their names and within the page's limits:
// picked with the folder picker, dropped (walked through its entries, or its handles), or
// given with their bytes. A file is read only when asked for; what the page leaves out is
// counted in a record of what was left (nothingLeft).
const Folders = (() => {
  const limits = () => Core.facts().limits;

  function nothingLeft() {
    return { unread: 0, deep: 0, many: 0, unheld: [] };
  }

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
      } else if (clean.split('/').length - 1 > limits().depth) {
        left.deep++;
      } else if (admitted.length >= limits().files) {
        left.many++;
      } else {
        seen.add(clean);
        entry.path = clean;
        admitted.push(entry);
      }
    }
    return admitted;
  }

  // A given entry's file, unread (a dropped file's entry gives it once asked).
  async function fileOf(entry) {
    if (!entry.blob && entry.entry) {
      entry.blob = await new Promise((resolve, reject) => entry.entry.file(resolve, reject));
    } else if (!entry.blob && entry.handle) {
      entry.blob = await entry.handle.getFile();
    }
    return entry.blob;
  }

  // The bytes of a given entry that the page reads: none for a file the core refuses unread.
  async function sizeOf(entry) {
    const size = entry.bytes ? entry.bytes.length : (await fileOf(entry)).size;
    return size > limits().fileBytes ? 0 : size;
  }

  // A given file as the page holds it: its bytes, or its size alone when the core would
  // refuse it unread.
  async function take(entry) {
    if (entry.bytes) return { bytes: new Uint8Array(entry.bytes) };
    const file = await fileOf(entry);
    if (file.size > limits().fileBytes) return { size: file.size };
    return { bytes: new Uint8Array(await file.arrayBuffer()), modified: file.lastModified };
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

  // The skin folder the folder picker gave, as entries of its files: null for none.
  function picked(fileList) {
    const list = Array.from(fileList);
    if (list.length === 0) return null;
    const name = list[0].webkitRelativePath.split('/')[0];
    return { name, entries: list.map((file) => ({ path: pickedPath(file), blob: file })) };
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
        if (out.length >= limits().files) {
          left.many++;
        } else if (entry.isDirectory) {
          if (depth < limits().depth) await walk(entry, prefix + entry.name + '/', depth + 1, out, left);
          else left.deep++;
        } else if (entry.isFile) {
          out.push({ path: prefix + entry.name, entry });
        }
      }
      if (out.length >= limits().files) return;
    }
  }

  // The files under a dropped folder through the browser's file system handles, which a
  // page from file:// can read where its entries fail.
  async function walkHandle(directory, prefix, depth, out, left) {
    for await (const handle of directory.values()) {
      if (out.length >= limits().files) {
        left.many++;
      } else if (handle.kind === 'directory') {
        if (depth < limits().depth) await walkHandle(handle, prefix + handle.name + '/', depth + 1, out, left);
        else left.deep++;
      } else {
        out.push({ path: prefix + handle.name, handle });
      }
    }
  }

  // What each dropped thing is, told from the drop alone (nothing read yet): a folder, a
  // settings file, a backdrop picture, or something else. A folder's ways in are taken now,
  // while the drop lasts.
  function dropKind(item) {
    if (item.kind !== 'file') return { kind: 'other' };
    const entry = item.webkitGetAsEntry && item.webkitGetAsEntry();
    if (entry && entry.isDirectory) {
      const handle = item.getAsFileSystemHandle ? item.getAsFileSystemHandle().catch(() => null) : null;
      return { kind: 'folder', entry, handle };
    }
    const file = item.getAsFile();
    return { kind: (file && Core.droppedKind(file.name)) || 'other', file };
  }

  // The files under a dropped folder (from dropKind) and what was left of it: {found, left},
  // or null when this browser cannot read it.
  async function readDropped({ entry, handle }) {
    let found = [];
    let left = nothingLeft();
    try {
      await walk(entry, '', 0, found, left);
    } catch (e) {
      // A page from file:// cannot read a dropped folder's entries: its handle may do.
      found = [];
      left = nothingLeft();
      const folder = handle && await handle;
      if (!folder) return null;
      try {
        await walkHandle(folder, '', 0, found, left);
      } catch (again) {
        return null;
      }
    }
    return { found, left };
  }

  return { nothingLeft, cleanPath, admit, sizeOf, take, picked, dropKind, readDropped, walkHandle };
})();
