#!/usr/bin/python3
"""The page's speed in headless Chromium beside the desktop's: how long the exported sample
takes to show its first scene, and what one drag step of the sample's Dialog costs in
WebAssembly (the module's step alone, and the page's quillon.pointer with its scene copy and
canvas paint) against the same step of the native session (bench_scene's
BM_DragSampleDialog), how long quillon.open takes for folders of many unused or deeply
buried files, and for the sample from a ZIP beside the sample's folder. Run after make web
and make build:
  /usr/bin/python3 bench/web_bench.py [BUILD_DIR]
A drag step's cost is the processor time of the thread that runs it (the page's main
thread, from Chromium's own metrics; the benchmark's CPU time natively): on a machine
shared with other work, the time on the clock measures mostly the others."""
import base64
import io
import json
import os
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
if len(sys.argv) > 1:
    os.environ['QUILLON_BUILD'] = os.path.abspath(sys.argv[1])
import pagetest  # noqa: E402

OPENINGS = 5
BATCHES = 5
STEPS = 4000
# The Dialog is grabbed on its frame and moved between two places, as natively.
GRAB = (324, 236)
PLACES = ((385, 273), (344, 246))


def median(values):
    return sorted(values)[len(values) // 2]


def first_scene(folder):
    """Milliseconds from navigation to the first scene, the median of fresh browsers."""
    times = []
    for _ in range(OPENINGS):
        driver = pagetest.browser()
        try:
            driver.get('file://' + os.path.join(folder, 'index.html'))
            driver.execute_async_script('quillon.ready.then(arguments[0])')
            times.append(driver.execute_script('return quillon.firstScene'))
        finally:
            driver.quit()
    return median(times)


def thread_seconds(driver):
    metrics = driver.execute_cdp_cmd('Performance.getMetrics', {})['metrics']
    return next(m['value'] for m in metrics if m['name'] == 'ThreadTime')


def wasm_drag_step(folder, call):
    """Microseconds of processor time of one drag step through call: 'pointer' (the page's
    whole step, canvas paint included) or 'modulePointer' (the WebAssembly session's step
    alone); the median of batches, after one batch that lets the engine optimise."""
    driver = pagetest.browser()
    try:
        driver.get('file://' + os.path.join(folder, 'index.html'))
        driver.execute_async_script('quillon.ready.then(arguments[0])')
        driver.execute_cdp_cmd('Performance.enable', {'timeDomain': 'threadTicks'})
        driver.execute_script('quillon[arguments[0]]("down", arguments[1], arguments[2], 0)',
                              call, *GRAB)
        steps = '''
            const [step, steps, places] = [quillon[arguments[0]], arguments[1], arguments[2]];
            for (let i = 0; i < steps; i++) step('move', ...places[i % 2], 0);'''
        costs = []
        for batch in range(BATCHES + 1):
            before = thread_seconds(driver)
            driver.execute_script(steps, call, STEPS, PLACES)
            if batch > 0:
                costs.append((thread_seconds(driver) - before) / STEPS * 1e6)
        driver.execute_script('quillon[arguments[0]]("up", arguments[1], arguments[2], 0)',
                              call, *PLACES[(STEPS - 1) % 2])
        return median(costs)
    finally:
        driver.quit()


# Folders a stranger may hand the page: the sample with many unused 4x4 pictures, or with one
# picture buried deep.
FOLDERS = (('20,000 unused pictures', 'many', 20000), ('50,000 unused pictures', 'many', 50000),
           ('a picture 1,000 folders deep', 'deep', 1000))


# The median time of openings calls of open(), after one that reads the fonts; the script
# before it defines open and openings.
TIMED = '''
    const done = arguments[arguments.length - 1];
    (async () => {
      const times = [];
      await open();
      for (let i = 0; i < openings; i++) {
        const start = performance.now();
        await open();
        times.push(performance.now() - start);
      }
      return times.sort((a, b) => a - b)[times.length >> 1];
    })().then(done);'''


def open_folders():
    """Milliseconds quillon.open takes for each of FOLDERS, the files made in the page; the
    median of OPENINGS openings in one page, after one that reads the fonts."""
    files = {}
    for folder, _, names in os.walk(pagetest.SAMPLE):
        for name in names:
            full = os.path.join(folder, name)
            with open(full, 'rb') as f:
                files[os.path.relpath(full, pagetest.SAMPLE)] = base64.b64encode(f.read()).decode()
    picture = base64.b64encode(b'BM' + struct.pack('<IHHI', 102, 0, 0, 54) + struct.pack(
        '<IiiHHIIiiII', 40, 4, 4, 1, 24, 0, 48, 0, 0, 0, 0) + bytes(48)).decode()
    driver = pagetest.browser()
    driver.set_script_timeout(600)
    try:
        driver.get('file://' + os.path.join(pagetest.BUILD, 'web', 'index.html'))
        driver.execute_async_script('quillon.ready.then(arguments[0])')
        times = {}
        for name, kind, count in (('the sample', 'many', 0),) + FOLDERS:
            times[name] = driver.execute_async_script('''
                const [given, picture, kind, count, openings] = arguments;
                const decode = (s) => Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
                const files = {};
                for (const [path, data] of Object.entries(given)) files[path] = decode(data);
                const bytes = decode(picture);
                for (let i = 0; kind === 'many' && i < count; i++) files['p' + i + '.bmp'] = bytes;
                if (kind === 'deep') files['d/'.repeat(count) + 'deep.bmp'] = bytes;
                const open = () => quillon.open('skin', files);''' + TIMED,
                files, picture, kind, count, OPENINGS)
        times['the sample from a ZIP'] = driver.execute_async_script('''
            const [archive, openings] = arguments;
            const bytes = Uint8Array.from(atob(archive), (c) => c.charCodeAt(0));
            const open = () => quillon.open('MySkin.zip', bytes);''' + TIMED, sample_zip(), OPENINGS)
        return times
    finally:
        driver.quit()


def sample_zip():
    """The sample deflated under a wrapper folder, as base64."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as z:
        for folder, _, names in sorted(os.walk(pagetest.SAMPLE)):
            for name in sorted(names):
                full = os.path.join(folder, name)
                z.write(full, 'MySkin/' + os.path.relpath(full, pagetest.SAMPLE))
    return base64.b64encode(out.getvalue()).decode()


def native_drag_step():
    bench = os.path.join(pagetest.BUILD, 'bench', 'bench_scene')
    out = subprocess.run([bench, '--benchmark_filter=BM_DragSampleDialog/provenance:1',
                          '--benchmark_repetitions=%d' % BATCHES, '--benchmark_format=json'],
                         capture_output=True, text=True, check=True,
                         env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
    results = [r for r in json.loads(out.stdout)['benchmarks'] if r.get('run_type') == 'iteration']
    assert results and all(r['time_unit'] == 'us' for r in results)
    return median([r['cpu_time'] for r in results])


def main():
    with tempfile.TemporaryDirectory() as temp:
        folder = os.path.join(temp, 'sample')
        pagetest.quillon('--web', pagetest.SAMPLE, '-o', folder, '--mascot')
        first = first_scene(folder)
        wasm = wasm_drag_step(folder, 'modulePointer')
        page = wasm_drag_step(folder, 'pointer')
    opens = open_folders()
    native = native_drag_step()
    print('first scene of the exported sample: %.0f ms (median of %d openings; goal: 1000 ms)'
          % (first, OPENINGS))
    print('drag step of the Dialog, processor time: WebAssembly session %.1f us, native session '
          '%.1f us, ratio %.2f (goal: 3)' % (wasm, native, wasm / native))
    print('the page\'s whole drag step, canvas paint included: %.1f us' % page)
    for name, ms in opens.items():
        print('quillon.open of %s: %.0f ms (goal: 1000 ms)' % (name, ms))
    print('the sample from a ZIP against its folder: %.2f times'
          % (opens['the sample from a ZIP'] / opens['the sample']))
    return 0 if first <= 1000 and wasm <= 3 * native and max(opens.values()) <= 1000 else 1


if __name__ == '__main__':
    sys.exit(main())
