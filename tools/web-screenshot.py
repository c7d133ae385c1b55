#!/usr/bin/python3
"""Takes the README's picture of the page: the exported sample in headless Chromium, the
magnifier open over the Dialog's seal.
  /usr/bin/python3 tools/web-screenshot.py [BUILD_DIR] [OUT.png]"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'tests', 'web'))
if len(sys.argv) > 1:
    os.environ['QUILLON_BUILD'] = os.path.abspath(sys.argv[1])
import pagetest  # noqa: E402

out = sys.argv[2] if len(sys.argv) > 2 else os.path.join(pagetest.SOURCE, 'docs', 'web-page.png')
with tempfile.TemporaryDirectory() as temp:
    folder = os.path.join(temp, 'sample')
    pagetest.quillon('--web', pagetest.SAMPLE, '-o', folder, '--mascot')
    driver = pagetest.browser()
    try:
        driver.set_window_size(1330, 800)
        driver.get('file://' + os.path.join(folder, 'index.html'))
        driver.execute_async_script('quillon.ready.then(arguments[0])')
        driver.execute_script('''
            document.getElementById('magnify').click();
            quillon.pointer('move', 382, 280, 0);''')
        driver.save_screenshot(out)
    finally:
        driver.quit()
print(out)
