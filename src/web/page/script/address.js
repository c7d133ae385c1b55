// The state of the page in its address, so that a link shows what its sender saw: the
// set, the scale, the mascot, the magnifier's factor, the windows shown or hidden and the
// places of those dragged, and the pixel picked. Opening such a link restores it; every
// change writes it back without a new history entry. A value that is bad or no longer
// fits the skin is left out, alone. "#embed" shows the scene and a small bar only.
const Address = (() => {
  // The furthest a window may be placed from the scene's corner (the module's bound).
  const MAX_PLACE = 1 << 20;
  const given = new URLSearchParams(location.hash.slice(1));
  const embedded = given.has('embed');
  // What the link asked of the windows and the pixel, for once the skin is drawn.
  let pending = null;
  let restored = false;
  // The state the page starts in, and whether the address says one: a page opened
  // without a state keeps its bare address until the user changes something, so that a
  // reload into a new version of the page shows that version's own start.
  let start = null;
  let stated = Array.from(given.keys()).some((key) => key !== 'embed');

  const options = (id) => Array.from($(id).options, (o) => o.value);
  const whole = (text) => (/^-?\d{1,8}$/.test(text) ? Number(text) : null);

  // The controls the page reads as it starts take the link's values now.
  function applyControls() {
    const set = given.get('set');
    if (set !== null && options('set').includes(set)) $('set').value = set;
    const mascot = given.get('mascot');
    if (mascot === '1' || mascot === '0') $('mascot').checked = mascot === '1';
    const zoom = given.get('zoom');
    if (zoom !== null && options('zoom').includes(zoom)) $('zoom').value = zoom;
    // Embedded, the scene takes the frame's width.
    if (embedded) $('zoom').value = 'fit';
    const factor = given.get('factor');
    if (factor !== null && options('magnifier-factor').includes(factor)) $('magnifier-factor').value = factor;
    const places = [];
    for (const text of given.getAll('at')) {
      const [left, top, ...name] = text.split(',');
      const place = { left: whole(left), top: whole(top), name: name.join(',') };
      if (place.left !== null && place.top !== null && Math.abs(place.left) <= MAX_PLACE &&
          Math.abs(place.top) <= MAX_PLACE && place.name) places.push(place);
    }
    const pixel = (given.get('pixel') || '').split(',').map(whole);
    pending = {
      show: given.getAll('show'),
      hide: given.getAll('hide'),
      places,
      pixel: pixel.length === 2 && pixel[0] !== null && pixel[1] !== null ? pixel : null,
    };
  }

  // The windows and the pixel, once the skin is drawn: names the skin does not have and a
  // pixel outside the scene are let go.
  function restore() {
    const asked = pending;
    pending = null;
    restored = true;
    if (asked && $('scene').width > 0) {
      const byName = new Map();
      for (const entry of Core.windows()) {
        if (entry.window >= 0 && !byName.has(entry.name)) byName.set(entry.name, entry.window);
      }
      const known = (name) => (byName.has(name) ? byName.get(name) : -1);
      for (const [names, visible] of [[asked.show, true], [asked.hide, false]]) {
        for (const name of names) {
          if (known(name) >= 0) Panels.said(Core.showWindow(known(name), visible));
        }
      }
      for (const place of asked.places) {
        if (known(place.name) >= 0) Panels.said(Core.placeWindow(known(place.name), place.left, place.top));
      }
      Scene.paintAll();
      Panels.fillWindows();
      const size = Core.sceneSize();
      const [x, y] = asked.pixel || [-1, -1];
      if (x >= 0 && y >= 0 && x < size.width && y < size.height) {
        $('magnify').checked = true;
        $('magnify').dispatchEvent(new Event('change'));
        Scene.pointer('move', x, y, 0);
        Scene.pointer('leave', x, y, 0);
        if (!Scene.frozen()) Scene.toggleFrozen();
      }
    }
    start = stateText(embedded);
    update();
  }

  // The page's state as the address says it; embed: whether to keep "#embed".
  function stateText(embed) {
    const p = new URLSearchParams();
    p.append('set', $('set').value);
    p.append('zoom', $('zoom').value);
    p.append('mascot', $('mascot').checked ? '1' : '0');
    if (!$('magnifier-panel').hidden) p.append('factor', $('magnifier-factor').value);
    if ($('scene').width > 0) {
      for (const entry of Core.windows()) {
        if (entry.window < 0) continue;
        if (entry.shown) p.append(entry.visible ? 'show' : 'hide', entry.name);
        if (entry.placed) p.append('at', entry.left + ',' + entry.top + ',' + entry.name);
      }
    }
    const frozen = Scene.frozen();
    if (frozen) p.append('pixel', frozen[0] + ',' + frozen[1]);
    return [embed ? 'embed' : '', p.toString()].filter(Boolean).join('&');
  }

  function update() {
    if (!restored) return;
    const state = stateText(embedded);
    stated = stated || state !== start;
    const hash = '#' + state;
    if (stated && location.hash !== hash) {
      try {
        history.replaceState(history.state, '', hash);
      } catch (e) {
        location.replace(hash);
      }
    }
    const open = $('embed-open');
    if (open) open.href = location.href.split('#')[0] + '#' + stateText(false);
  }

  // The link to copy: the page as shown, outside a frame for an embedded one.
  const link = () => location.href.split('#')[0] + '#' + stateText(false);

  async function copyLink() {
    const text = link();
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      // A page from file:// may not be given the clipboard: a selected field is copied.
      const field = document.createElement('textarea');
      field.value = text;
      document.body.appendChild(field);
      field.select();
      document.execCommand('copy');
      field.remove();
    }
    window.quillon.copied = text;
  }

  // The small bar of an embedded page: the skin's name, which opens the whole page, and
  // the link to copy.
  function embed() {
    document.body.classList.add('embed');
    const bar = document.createElement('nav');
    bar.id = 'embed-bar';
    const open = document.createElement('a');
    open.id = 'embed-open';
    open.target = '_blank';
    open.rel = 'noopener';
    const heading = $('skin-heading');
    open.textContent = heading ? heading.firstChild.textContent.trim() : document.title;
    bar.append(open, $('copy-link'));
    document.querySelector('main').after(bar);
  }

  function wire() {
    applyControls();
    if (embedded) embed();
    $('copy-link').addEventListener('click', copyLink);
    // After the page's own handlers of the same event, which change what is read here.
    const later = () => setTimeout(update, 0);
    for (const kind of ['change', 'pointerup', 'keyup']) document.addEventListener(kind, later);
  }

  wire();
  return { restore, update, embedded: () => embedded };
})();
