// What is dropped on the page, folder, archive, settings or backdrop.
const Drops = (() => {
  // Every drop is answered: one skin folder or archive opens, settings files and backdrops
  // are taken, and anything else is said to be no skin.
  async function open(items) {
    const dropped = Array.from(items, Folders.dropKind);
    const folders = dropped.filter((d) => d.kind === 'folder');
    // The answer to a refused drop replaces what the last drop or open said.
    const said = (name, fallback) => {
      Panels.clearMessages();
      Panels.say(() => Panels.text(name, fallback), 'drop');
      return false;
    };
    // A file that is neither a settings file nor a backdrop is opened as a skin archive:
    // the module tells what it is when it is none.
    const archives = dropped.filter((d) => d.kind === 'other' && d.file);
    if (folders.length + archives.length > 1) {
      return said('DropOneFolder', 'Drop one skin folder at a time');
    }
    if (dropped.length === 0 || dropped.some((d) => d.kind === 'other' && !d.file) ||
        (folders.length === 1 && dropped.length > 1)) {
      return said('DropNotAFolder', 'Only a skin folder can be dropped here');
    }
    if (folders.length === 1) return openFolder(folders[0]);
    for (const d of dropped) {
      if (d.kind === 'settings') await Opening.openSettings(d.file);
      else if (d.kind === 'backdrop') await Opening.openBackdrop(d.file);
    }
    if (archives.length === 1) {
      const { file } = archives[0];
      return Opening.openArchive(file.name, Opening.readFile(file), '');
    }
    return true;
  }

  async function openFolder(dropped) {
    const read = await Folders.readDropped(dropped);
    if (!read) {
      Panels.clearMessages();
      Panels.say(() => Panels.fill(Panels.text('DroppedFolderUnreadable',
        'This browser cannot read a folder dropped on a page opened from a file: choose it with %1'),
      '\u201c' + Panels.text('OpenItem', 'Open...') + '\u201d'), 'drop');
      return false;
    }
    const { found, left } = read;
    if (found.length === 0 && left.deep === 0 && left.many === 0) {
      Panels.clearMessages();
      Panels.say(() => Panels.text('DropNotAFolder', 'Only a skin folder can be dropped here'), 'drop');
      return false;
    }
    return Opening.openFolder(dropped.entry.name, found, left);
  }

  return { open };
})();
