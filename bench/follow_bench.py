#!/usr/bin/python3
"""What following a folder costs the page, in headless Chromium against the built page
served from 127.0.0.1: a skin of 600 pictures more than the sample (a window of 30 by 20
small ones) is written into the origin's private file system and followed; then
  - idle: the page's main-thread task time over a minute while nothing changes (Chromium's
    TaskDuration metric), as a share of one core;
  - save to screen: from a picture's save (its writer closed) to the scene painted with it,
    the median of SAVES saves.
With --looking, as a browser without the file system observer, whose page looks at the
files itself. Run after make web and make build:
  /usr/bin/python3 bench/follow_bench.py [--looking] [BUILD_DIR] [IDLE_SECONDS]"""
import base64
import functools
import http.server
import os
import shutil
import struct
import sys
import tempfile
import threading
import time

LOOKING = '--looking' in sys.argv
if LOOKING:
    sys.argv.remove('--looking')
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
if len(sys.argv) > 1:
    os.environ['QUILLON_BUILD'] = os.path.abspath(sys.argv[1])
import pagetest  # noqa: E402

IDLE_SECONDS = float(sys.argv[2]) if len(sys.argv) > 2 else 60.0
PICTURES = 600
SAVES = 15


def bmp(size, colour):
    row = bytes(colour) * size
    pixels = row * size
    return (b'BM' + struct.pack('<IHHI', 54 + len(pixels), 0, 0, 54) +
            struct.pack('<IiiHHIIiiII', 40, size, size, 1, 24, 0, len(pixels), 0, 0, 0, 0) + pixels)


def make_skin(folder):
    shutil.copytree(pagetest.SAMPLE, folder)
    with open(pagetest.DEFINITIONS, encoding='utf-8') as f:
        lines = f.read().split('\n')
    os.mkdir(os.path.join(folder, 'gen'))
    pictures = ['-%skin%gen']
    parts = ['*Gen']
    for i in range(PICTURES):
        name = 'p%03d' % i
        with open(os.path.join(folder, 'gen', name + '.bmp'), 'wb') as f:
            f.write(bmp(16, (i % 256, (i * 7) % 256, 40)))
        pictures.append('%s, 16, 16' % name)
        parts.append('%s, %d, %d, 0, NONFILE, NONFILE, 0, 0,' % (name, 16 * (i % 30), 16 * (i // 30)))
    chip = lines.index('@colorchip')
    lines[chip:chip] = pictures
    dialog = next(i for i, line in enumerate(lines) if line.startswith('.Dialog'))
    lines.insert(dialog + 1, '.Gen       = 480, 320, 360, 10, 1')
    lines += parts
    with open(os.path.join(folder, 'setting.txt'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines) + '\n')


WRITE = '''
const [files, done] = arguments;
(async () => {
  const root = await navigator.storage.getDirectory();
  await root.removeEntry('skin', { recursive: true }).catch(() => {});
  const skin = await root.getDirectoryHandle('skin', { create: true });
  for (const [path, data] of Object.entries(files)) {
    const parts = path.split('/');
    const name = parts.pop();
    let folder = skin;
    for (const part of parts) folder = await folder.getDirectoryHandle(part, { create: true });
    const out = await (await folder.getFileHandle(name, { create: true })).createWritable();
    await out.write(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
    await out.close();
  }
  return quillon.follow(skin);
})().then(done, (e) => done('failed: ' + e));
'''

# Saves the picture, then waits for the reload that shows it: milliseconds from the save to
# the scene painted (the frame after the reload).
SAVE = '''
const [data, done] = arguments;
(async () => {
  const root = await navigator.storage.getDirectory();
  const folder = await (await root.getDirectoryHandle('skin')).getDirectoryHandle('gen');
  const before = quillon.lastFollow;
  const out = await (await folder.getFileHandle('p000.bmp')).createWritable();
  await out.write(Uint8Array.from(atob(data), (c) => c.charCodeAt(0)));
  await out.close();
  const saved = performance.now();
  while (quillon.lastFollow === before) await new Promise((r) => setTimeout(r, 5));
  const reloaded = quillon.lastFollow;
  await new Promise((r) => requestAnimationFrame(() => r()));
  return [performance.now() - saved, reloaded.outcome, reloaded.decoded];
})().then(done, (e) => done('failed: ' + e));
'''


def main():
    temp = tempfile.mkdtemp()
    skin = os.path.join(temp, 'skin')
    make_skin(skin)
    files = {}
    for folder, _, names in os.walk(skin):
        for name in names:
            full = os.path.join(folder, name)
            with open(full, 'rb') as f:
                files[os.path.relpath(full, skin)] = base64.b64encode(f.read()).decode()
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=os.path.join(pagetest.BUILD, 'web'))
    handler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver = pagetest.browser()
    driver.set_script_timeout(300)
    try:
        driver.get('http://127.0.0.1:%d/index.html' % server.server_port)
        driver.execute_async_script('quillon.ready.then(arguments[0])')
        if LOOKING:
            driver.execute_script('delete window.FileSystemObserver')
        drawn = driver.execute_async_script(WRITE, files)
        assert drawn is True, drawn
        given = driver.execute_script('return quillon.leftOut().given.length')
        time.sleep(2)
        driver.execute_cdp_cmd('Performance.enable', {'timeDomain': 'threadTicks'})

        def task():
            metrics = driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']
            return next(m['value'] for m in metrics if m['name'] == 'TaskDuration')
        start, clock = task(), time.monotonic()
        time.sleep(IDLE_SECONDS)
        busy, spent = task() - start, time.monotonic() - clock
        print('following %d files (%s): idle main-thread task time %.1f ms/s = %.2f%% of one core (over %.0f s)' % (
            given, 'looking at them' if LOOKING else 'observed', busy / spent * 1000, busy / spent * 100, spent))
        times = []
        for i in range(SAVES):
            data = base64.b64encode(bmp(16, (255, (i * 40) % 256, i * 10))).decode()
            ms, outcome, decoded = driver.execute_async_script(SAVE, data)
            assert outcome == 'reloaded' and decoded == 1, (outcome, decoded)
            times.append(ms)
            time.sleep(0.3)
        times.sort()
        print('save to screen: median %.0f ms, worst %.0f ms (%d saves)' % (times[len(times) // 2], times[-1], SAVES))
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(temp, ignore_errors=True)


if __name__ == '__main__':
    main()
