#!/usr/bin/python3
"""quillon --gallery over generated skins: skins a second a core, the ratio of its time to the
renders alone (quillon --render --mascot of each skin, as many at once as the gallery's
workers), the largest memory of any of its processes for a small and a large count, a second
run over the same skins, and how long the index page takes to open in headless Chromium,
for the site and for an index of 10,000 entries. Run after make web and make build:
  /usr/bin/python3 bench/gallery_bench.py [BUILD_DIR] [--skins N] [--jobs N]
The skins are copies of the sample skin, each with a picture of its own colours; every other
one is zipped."""
import argparse
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'web'))


def make_skins(folder, count, sample):
    """count skins in folder: the sample's files, status_frame.bmp's last pixels made the
    skin's own; the odd ones zipped."""
    os.makedirs(folder)
    for i in range(count):
        name = 'skin-%05d' % i
        skin = os.path.join(folder, name)
        shutil.copytree(sample, skin)
        frame = os.path.join(skin, 'status_frame.bmp')
        with open(frame, 'r+b') as f:
            f.seek(-3, os.SEEK_END)
            f.write(bytes((i & 255, i >> 8 & 255, 0x5A)))
        if i % 2:
            with zipfile.ZipFile(skin + '.zip', 'w', zipfile.ZIP_DEFLATED) as archive:
                for top, _, files in os.walk(skin):
                    for file in files:
                        path = os.path.join(top, file)
                        archive.write(path, os.path.relpath(path, skin))
            shutil.rmtree(skin)


def children_peak_mb():
    # Linux gives the largest resident set of any waited-for descendant, in kilobytes.
    return resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024


def tree_rss_mb(root):
    """The resident memory of a process and all its descendants together, in MB."""
    parents, rss = {}, {}
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % name) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        parents[int(name)] = int(fields[1])
        rss[int(name)] = int(fields[21]) * os.sysconf('SC_PAGE_SIZE')
    total, wanted = 0, {root}
    for pid in sorted(parents):
        chain, at = [], pid
        while at in parents and at not in wanted and at > 1:
            chain.append(at)
            at = parents[at]
        if at in wanted:
            wanted.update(chain)
    for pid in wanted:
        total += rss.get(pid, 0)
    return total / (1 << 20)


def timed(arguments):
    """Seconds, the finished run, and the most memory its processes held at once (MB)."""
    start = time.monotonic()
    process = subprocess.Popen(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    most = 0
    while process.poll() is None:
        most = max(most, tree_rss_mb(process.pid))
        time.sleep(0.1)
    out, err = process.communicate()
    run = subprocess.CompletedProcess(arguments, process.returncode, out, err)
    timed.most = most
    return time.monotonic() - start, run


def renders(quillon, skins, out, jobs):
    """Seconds to render every skin, jobs at once."""
    places = sorted(os.path.join(skins, name) for name in os.listdir(skins))
    os.makedirs(out)

    def render(place):
        subprocess.run([quillon, '--render', place, '-o',
                        os.path.join(out, os.path.basename(place) + '.png'), '--mascot'],
                       check=True, capture_output=True)
    start = time.monotonic()
    with ThreadPoolExecutor(jobs) as pool:
        list(pool.map(render, places))
    return time.monotonic() - start


def page_opening(driver, index):
    """Milliseconds from the start of navigation to the grid's first entries, median of 5."""
    times = []
    for _ in range(5):
        driver.get('about:blank')
        driver.get('file://' + index)
        times.append(driver.execute_script(
            'return document.querySelectorAll("#grid .entry").length > 0 '
            '? performance.now() : -1'))
    return sorted(times)[len(times) // 2]


def many_entries(site, folder, count):
    """A copy of the site's index page whose index.js holds count entries."""
    shutil.copytree(site, folder, ignore=shutil.ignore_patterns('skin', 'assets'))
    with open(os.path.join(site, 'index.json'), encoding='utf-8') as f:
        index = json.load(f)
    entries = index['entries']
    index['entries'] = [dict(entries[i % len(entries)], names=['entry-%05d' % i])
                        for i in range(count)]
    index['count'] = count
    with open(os.path.join(folder, 'index.js'), 'w', encoding='utf-8') as f:
        f.write('window.QuillonGallery = ' + json.dumps(index) + ';\n')
    return os.path.join(folder, 'index.html')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build', nargs='?', default=os.path.join(HERE, '..', 'build'))
    parser.add_argument('--skins', type=int, default=1000)
    parser.add_argument('--jobs', type=int, default=4)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    os.environ['QUILLON_BUILD'] = build
    import pagetest
    quillon = os.path.join(build, 'quillon')
    with tempfile.TemporaryDirectory() as temp:
        skins = os.path.join(temp, 'skins')
        make_skins(skins, args.skins, pagetest.SAMPLE)
        small = os.path.join(temp, 'small')
        make_skins(small, max(1, args.skins // 10), pagetest.SAMPLE)

        site_small = os.path.join(temp, 'site-small')
        _, run = timed([quillon, '--gallery', small, '-o', site_small, '-j', str(args.jobs)])
        assert run.returncode == 0, run.stderr
        peak_small, together_small = children_peak_mb(), timed.most

        site = os.path.join(temp, 'site')
        seconds, run = timed([quillon, '--gallery', skins, '-o', site, '-j', str(args.jobs)])
        assert run.returncode == 0, run.stderr
        peak, together = children_peak_mb(), timed.most
        again, run = timed([quillon, '--gallery', skins, '-o', site, '-j', str(args.jobs)])
        assert run.returncode == 0, run.stderr
        rendering = renders(quillon, skins, os.path.join(temp, 'renders'), args.jobs)

        rate = args.skins / seconds
        print('skins: %d (half zipped), workers: %d' % (args.skins, args.jobs))
        print('gallery: %.1f s, %.1f skins a second, %.2f a second a core'
              % (seconds, rate, rate / args.jobs))
        print('renders alone: %.1f s, %.1f skins a second; gallery / renders: %.2f'
              % (rendering, args.skins / rendering, seconds / rendering))
        print('second run, nothing changed: %.2f s' % again)
        print('largest process: %.0f MB for %d skins, %.0f MB for %d skins'
              % (peak_small, max(1, args.skins // 10), peak, args.skins))
        print('all its processes at once: %.0f MB for %d skins, %.0f MB for %d skins'
              % (together_small, max(1, args.skins // 10), together, args.skins))

        driver = pagetest.browser()
        try:
            print('index page, %d entries: %.0f ms to the first entries'
                  % (args.skins, page_opening(driver, os.path.join(site, 'index.html'))))
            many = many_entries(site, os.path.join(temp, 'many'), 10000)
            print('index page, 10000 entries: %.0f ms to the first entries'
                  % page_opening(driver, many))
        finally:
            driver.quit()


if __name__ == '__main__':
    main()
