// The fonts of text parts: the module draws texts with the fonts the page gives it, which
// come as scripts beside the page (from file:// it can fetch nothing else).
const Fonts = (() => {
  // What the module holds of each font, by file name: 'bare' (no glyph outlines), 'part'
  // (the glyphs of the exported skin) or 'whole'.
  const held = new Map();
  let changed = false;

  async function inflate(bytes, format) {
    const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream(format));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // Gives the module fonts, {name: base64}, compressed when packed: the whole fonts with
  // gzip, an export's with zlib.
  async function give(given, kind, packed) {
    const names = Object.keys(given);
    const format = kind === 'part' ? 'deflate' : 'gzip';
    const bytes = await Promise.all(names.map((name) => (packed ? inflate(Core.decode(given[name]), format)
      : Core.decode(given[name]))));
    names.forEach((name, i) => {
      if (!Core.giveFont(name, bytes[i])) return;
      held.set(name, kind);
      changed = true;
    });
  }

  function use() {
    if (changed) Core.useFonts();
    changed = false;
  }

  // Reads scripts beside the page; says which could not be read: without its font, a text
  // part shows no glyphs, and the rest of the page goes on.
  async function loadScripts(sources) {
    const read = await Promise.allSettled(sources.map(Core.loadScript));
    read.forEach((r, i) => {
      if (r.status === 'rejected') {
        Panels.say(() => Panels.fill(Panels.text('FontScriptUnreadable',
          '%1 cannot be read: texts that need it show no glyphs'), sources[i]));
      }
    });
  }

  // The whole fonts that the loaded skin's text parts are drawn with, read the first time a
  // skin needs them. The bare fonts tell which ones those are, having the same character
  // maps; they are read once, and only for a skin that did not bring its glyphs along.
  async function whole() {
    if (!window.QuillonBareFonts) await loadScripts([Core.assets + 'fonts.js']);
    // An export's fonts map only its own characters: the bare ones take their place.
    const bare = Object.entries(window.QuillonBareFonts || {})
      .filter(([name]) => !held.has(name) || held.get(name) === 'part');
    await give(Object.fromEntries(bare), 'bare', true);
    use();
    const wanted = Core.fontsUsed().filter((name) => held.get(name) !== 'whole');
    await loadScripts(wanted.map((name) => Core.assets + 'fonts/' + name + '.js'));
    const all = window.QuillonFonts || {};
    const read = wanted.filter((name) => name in all).map((name) => [name, all[name]]);
    await give(Object.fromEntries(read), 'whole', true);
    for (const name of wanted) delete all[name];
    use();
  }

  return {
    // The glyphs an exported skin brought: {name: base64}.
    giveExported: (given, packed) => give(given, 'part', packed),
    whole,
    use,
  };
})();
