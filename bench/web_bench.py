#!/usr/bin/python3
"""The page's speed in headless Chromium beside the desktop's: how long the exported sample
takes to show its first scene, and one drag step of the sample's Dialog in WebAssembly (the
page's quillon.pointer, scene copy and canvas paint included) against the same step of the
native session (bench_scene's BM_DragSampleDialog). Run after make web and make build:
  /usr/bin/python3 bench/web_bench.py [BUILD_DIR]"""
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
if len(sys.argv) > 1:
    os.environ['QUILLON_BUILD'] = os.path.abspath(sys.argv[1])
import pagetest  # noqa: E402

OPENINGS = 5
STEPS = 2000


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
    return sorted(times)[len(times) // 2]


def wasm_drag_step(folder, call):
    """Microseconds of one drag step through call: 'pointer' (the page's whole step, canvas
    paint included) or 'modulePointer' (the WebAssembly session's step alone)."""
    driver = pagetest.browser()
    try:
        driver.get('file://' + os.path.join(folder, 'index.html'))
        driver.execute_async_script('quillon.ready.then(arguments[0])')
        return driver.execute_script('''
            const [steps, step] = [arguments[0], quillon[arguments[1]]];
            step('down', 324, 236, 0);
            let there = false;
            for (let i = 0; i < 200; i++) {  // warm-up
              there = !there;
              step('move', there ? 385 : 344, there ? 273 : 246, 0);
            }
            const start = performance.now();
            for (let i = 0; i < steps; i++) {
              there = !there;
              step('move', there ? 385 : 344, there ? 273 : 246, 0);
            }
            const each = (performance.now() - start) / steps;
            step('up', there ? 385 : 344, there ? 273 : 246, 0);
            return each * 1000;''', STEPS, call)
    finally:
        driver.quit()


def native_drag_step():
    bench = os.path.join(pagetest.BUILD, 'bench', 'bench_scene')
    out = subprocess.run([bench, '--benchmark_filter=BM_DragSampleDialog/provenance:1',
                          '--benchmark_format=json'], capture_output=True, text=True, check=True,
                         env=dict(os.environ, QT_QPA_PLATFORM='offscreen'))
    result = json.loads(out.stdout)['benchmarks'][0]
    assert result['time_unit'] == 'us'
    return result['real_time']


def main():
    with tempfile.TemporaryDirectory() as temp:
        folder = os.path.join(temp, 'sample')
        pagetest.quillon('--web', pagetest.SAMPLE, '-o', folder, '--mascot')
        first = first_scene(folder)
        wasm = wasm_drag_step(folder, 'modulePointer')
        page = wasm_drag_step(folder, 'pointer')
    native = native_drag_step()
    print('first scene of the exported sample: %.0f ms (median of %d openings; goal: 1000 ms)'
          % (first, OPENINGS))
    print('drag step of the Dialog: WebAssembly session %.1f us, native session %.1f us, '
          'ratio %.2f (goal: 3)' % (wasm, native, wasm / native))
    print('the page\'s whole drag step, canvas paint included: %.1f us' % page)
    return 0 if first <= 1000 and wasm <= 3 * native else 1


if __name__ == '__main__':
    sys.exit(main())
