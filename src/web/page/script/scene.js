// The scene on the canvas, the pointer over it and the magnifier beside it.
const Scene = (() => {
  const canvas = $('scene');
  const context = canvas.getContext('2d');
  // The scene's size while none is drawn, and the size asked of the module.
  let width = 0;
  let height = 0;
  let zoom = 1;
  // Whether the module has a skin drawn: while a skin waits for its fonts, its windows are
  // not drawn yet, and the pointer does nothing.
  let live = false;
  // The mouse buttons held over the canvas, and the last scene pixel under the pointer.
  let buttons = 0;
  let last = null;

  function put(copy) {
    if (copy.width <= 0 || copy.height <= 0) return;
    context.putImageData(new ImageData(copy.rgba, copy.width, copy.height), copy.rect[0], copy.rect[1]);
  }

  function sizeCanvas() {
    const size = Core.sceneSize();
    const w = size.width || width;
    const h = size.height || height;
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    canvas.style.width = w * zoom + 'px';
    canvas.style.height = h * zoom + 'px';
  }

  // Shows what changed since the last call, as the window repaints only that.
  function paintChanged() {
    put(Core.sceneRgba(true));
  }

  function paintAll() {
    sizeCanvas();
    put(Core.sceneRgba(false));
  }

  function blank() {
    canvas.width = width;
    canvas.height = height;
    context.clearRect(0, 0, canvas.width, canvas.height);
    sizeCanvas();
  }

  // Shows in the magnifier what the zoom window shows around scene pixel (x, y), and the
  // line of where that pixel came from.
  function magnify(x, y) {
    last = [x, y];
    if ($('magnifier-panel').hidden) return;
    const view = $('magnifier');
    const shown = Core.magnify(x, y, view.width, view.height, Number($('magnifier-factor').value));
    view.getContext('2d').putImageData(new ImageData(shown.rgba, view.width, view.height), 0, 0);
    $('source-line').textContent = Core.source(x, y);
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
    return [Math.floor((event.clientX - box.left) / zoom), Math.floor((event.clientY - box.top) / zoom)];
  }

  function wire() {
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());
    canvas.addEventListener('pointerdown', (event) => {
      if (event.button !== 0 && event.button !== 2) return;
      canvas.setPointerCapture(event.pointerId);
      buttons |= 1 << event.button;
      pointer('down', ...scenePoint(event), event.button);
      event.preventDefault();
    });
    canvas.addEventListener('pointermove', (event) => {
      pointer('move', ...scenePoint(event), 0);
    });
    canvas.addEventListener('pointerup', (event) => {
      if (event.button !== 0 && event.button !== 2) return;
      buttons &= ~(1 << event.button);
      pointer('up', ...scenePoint(event), event.button);
    });
    // A quick flick off the canvas may leave its last move on a button: the leave takes the
    // button's feedback back, as the window's does. A held button keeps the capture, and its
    // moves outside the scene do the same.
    canvas.addEventListener('pointerleave', (event) => {
      if (buttons === 0) pointer('leave', ...scenePoint(event), 0);
    });
    $('zoom').addEventListener('change', (event) => {
      zoom = Number(event.target.value);
      sizeCanvas();
    });
    $('magnify').addEventListener('change', (event) => {
      $('magnifier-panel').hidden = !event.target.checked;
      if (last) magnify(...last);
    });
    $('magnifier-factor').addEventListener('change', () => {
      if (last) magnify(...last);
    });
  }

  return {
    wire, paintChanged, paintAll, blank, pointer,
    // The size of the scene to draw, before the module has one.
    size: () => ({ width, height }),
    setSize(w, h) {
      width = w;
      height = h;
    },
    setLive(on) {
      live = on;
    },
  };
})();
