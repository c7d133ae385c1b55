// The scene on the canvas, the pointer over it and the magnifier beside it.
const Scene = (() => {
  const canvas = $('scene');
  const context = canvas.getContext('2d');
  // The room the panel beside the scene needs, and the gap between them (page.css).
  const PANEL = 280;
  const GAP = 10;
  // The scene's size while none is drawn, and the size asked of the module.
  let width = 0;
  let height = 0;
  // The scale chosen: a whole number, or 'fit' (the scene to the page's width, never above 1).
  let zoom = 1;
  // Whether the module has a skin drawn: while a skin waits for its fonts, its windows are
  // not drawn yet, and the pointer does nothing.
  let live = false;
  // The mouse buttons held over the canvas, the last scene pixel under the pointer, and the
  // pointer that holds them (a second finger is not a second mouse).
  let buttons = 0;
  let last = null;
  let holder = null;
  // The pixel whose provenance line stays shown, or null while the line follows the pointer;
  // and where the last press was, for a click that freezes the line.
  let frozen = null;
  let pressedAt = null;

  function put(copy) {
    if (copy.width <= 0 || copy.height <= 0) return;
    context.putImageData(new ImageData(copy.rgba, copy.width, copy.height), copy.rect[0], copy.rect[1]);
  }

  function drawnSize() {
    // Until the live scene takes its place, the export's picture of it gives the size.
    const poster = $('poster');
    if (poster) return { w: Number(poster.getAttribute('width')), h: Number(poster.getAttribute('height')) };
    const size = Core.sceneSize();
    return { w: size.width || width, h: size.height || height };
  }

  // The page's width for the scene: all of it when the panel goes under the scene.
  function room(under) {
    const all = document.documentElement.clientWidth - 2 * GAP;
    return under ? all : all - PANEL - GAP;
  }

  // The panel goes under a scene that leaves it no room at 1x (a phone, a wide export), and
  // a scene wider than the room is fitted to it.
  function layout() {
    const { w, h } = drawnSize();
    const under = w > room(false);
    document.querySelector('main').classList.toggle('under', under);
    document.querySelector('main').classList.toggle('beside', !under);
    const scale = zoom === 'fit' ? Math.min(1, room(under) / Math.max(1, w)) : zoom;
    canvas.style.width = w * scale + 'px';
    canvas.style.height = h * scale + 'px';
    // The picture keeps the proportions of its width and height attributes (page.css).
    const poster = $('poster');
    if (poster) poster.style.width = canvas.style.width;
  }

  function sizeCanvas() {
    const { w, h } = drawnSize();
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    layout();
  }

  // Shows what changed since the last call, as the window repaints only that.
  function paintChanged() {
    put(Core.sceneRgba(true));
  }

  // The live scene in place of the export's picture of it.
  function paintAll() {
    const poster = $('poster');
    if (poster) poster.remove();
    sizeCanvas();
    put(Core.sceneRgba(false));
    canvas.hidden = false;
  }

  function blank() {
    canvas.width = width;
    canvas.height = height;
    context.clearRect(0, 0, canvas.width, canvas.height);
    sizeCanvas();
  }

  // Shows in the magnifier what the zoom window shows around scene pixel (x, y), and the
  // line of where that pixel came from, unless the line is frozen on another pixel.
  function magnify(x, y) {
    last = [x, y];
    if ($('magnifier-panel').hidden) return;
    const view = $('magnifier');
    const shown = Core.magnify(x, y, view.width, view.height, Number($('magnifier-factor').value));
    view.getContext('2d').putImageData(new ImageData(shown.rgba, view.width, view.height), 0, 0);
    if (!frozen) $('source-line').textContent = Panels.shownPaths(Core.source(x, y));
  }

  // A click on the scene, or F on it, keeps the line of the pixel under the pointer until
  // the next one, so that it can be copied.
  function toggleFrozen() {
    frozen = frozen || !last ? null : last.slice();
    if (frozen) $('source-line').textContent = Panels.shownPaths(Core.source(...frozen));
    $('source-line').classList.toggle('frozen', !!frozen);
    if (!frozen && last) magnify(...last);
  }

  async function copyLine() {
    const text = $('source-line').textContent;
    if (!text) return;
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      // A page from file:// may not be given the clipboard: the copy command still copies
      // what is selected.
      const range = document.createRange();
      range.selectNodeContents($('source-line'));
      const selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
      document.execCommand('copy');
      selection.removeAllRanges();
    }
    window.quillon.copied = text;
  }

  function pointer(kind, x, y, button) {
    if (!Core.pointerKinds.includes(kind)) {
      const kinds = Core.pointerKinds.map((k) => '"' + k + '"');
      throw new Error('pointer kind is ' + kinds.slice(0, -1).join(', ') + ' or ' + kinds[kinds.length - 1]);
    }
    if (!live) return;
    Core.pointer(kind, Math.floor(x), Math.floor(y), button);
    paintChanged();
    magnify(Math.floor(x), Math.floor(y));
  }

  function scenePoint(event) {
    const box = canvas.getBoundingClientRect();
    const scale = box.width / Math.max(1, canvas.width);
    return [Math.floor((event.clientX - box.left) / scale), Math.floor((event.clientY - box.top) / scale)];
  }

  // The browser took the pointer away (a second finger pinching, a scroll, a lost window):
  // the held buttons are let go where the pointer last was, as a release there would, so
  // that no later move drags a window.
  function cancel(event) {
    if (event.pointerId !== holder) return;
    letGo(last || scenePoint(event));
  }

  function letGo(at) {
    for (const button of [0, 2]) {
      if (buttons & (1 << button)) pointer('up', at[0], at[1], button);
    }
    buttons = 0;
    holder = null;
    pointer('leave', at[0], at[1], 0);
  }

  function wireKeys() {
    canvas.addEventListener('keydown', (event) => {
      if (event.key === 'f' || event.key === 'F') {
        toggleFrozen();
        event.preventDefault();
      }
    });
    // The desktop's Ctrl+Shift+C copies the line, anywhere on the page.
    document.addEventListener('keydown', (event) => {
      if (event.ctrlKey && event.shiftKey && (event.key === 'C' || event.key === 'c')) {
        copyLine();
        event.preventDefault();
      }
    });
    $('copy-source').addEventListener('click', copyLine);
  }

  function wire() {
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 && event.button !== 2) return;
      if (holder !== null && holder !== event.pointerId) {
        // A second finger: the two pinch or pan the page, and the first drags no more.
        if (event.pointerType === 'touch' && last) letGo(last);
        return;
      }
      holder = event.pointerId;
      canvas.setPointerCapture(event.pointerId);
      // The press takes no focus of its own (it is the skin's): the scene's keys follow it.
      canvas.focus({ preventScroll: true });
      buttons |= 1 << event.button;
      const at = scenePoint(event);
      pressedAt = at;
      pointer('down', ...at, event.button);
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
      if (holder !== null && holder !== event.pointerId) return;
      pointer('move', ...scenePoint(event), 0);
    });
    canvas.addEventListener('pointerup', (event) => {
      if (event.button !== 0 && event.button !== 2) return;
      if (holder !== null && holder !== event.pointerId) return;
      buttons &= ~(1 << event.button);
      if (buttons === 0) holder = null;
      const at = scenePoint(event);
      pointer('up', ...at, event.button);
      if (!$('magnifier-panel').hidden && pressedAt && at[0] === pressedAt[0] && at[1] === pressedAt[1]) {
        toggleFrozen();
      }
      pressedAt = null;
    });
    canvas.addEventListener('pointercancel', cancel);
    canvas.addEventListener('lostpointercapture', (event) => {
      if (buttons !== 0) cancel(event);
    });
    // A quick flick off the canvas may leave its last move on a button: the leave takes the
    // button's feedback back, as the window's does. A held button keeps the capture, and its
    // moves outside the scene do the same.
    canvas.addEventListener('pointerleave', (event) => {
      if (buttons === 0) pointer('leave', ...scenePoint(event), 0);
    });
    const zoomList = $('zoom');
    // A scene wider than the page starts fitted to it.
    if (zoomList.value === '1' && drawnSize().w > room(true)) zoomList.value = 'fit';
    const readZoom = () => {
      zoom = zoomList.value === 'fit' ? 'fit' : Number(zoomList.value);
      layout();
    };
    zoomList.addEventListener('change', readZoom);
    readZoom();
    window.addEventListener('resize', layout);
    $('magnify').addEventListener('change', (event) => {
      $('magnifier-panel').hidden = !event.target.checked;
      if (last) magnify(...last);
    });
    $('magnifier-factor').addEventListener('change', () => {
      if (last) magnify(...last);
    });
    wireKeys();
  }

  return {
    wire, paintChanged, paintAll, blank, pointer, toggleFrozen,
    // The pixel whose line stays shown, as [x, y], or null.
    frozen: () => (frozen ? frozen.slice() : null),
    // The magnifier and the zoom line again over a scene drawn anew.
    refreshMagnifier() {
      if (last) magnify(...last);
    },
    // The size of the scene to draw, before the module has one.
    size: () => ({ width, height }),
    setSize(w, h) {
      width = w;
      height = h;
    },
    setLive(on) {
      live = on;
      if (!on) {
        buttons = 0;
        holder = null;
      }
    },
  };
})();
