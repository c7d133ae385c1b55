#!/usr/bin/python3
"""The window and the command line of an installed Quillon share one settings file.

Runs the programs as a user would, under Xvfb with a window manager: the window starts on a
quillon.ini with File check on and a set of its own, shows that set on F1, saves set 3 with
Ctrl+S after View > Dialog, and quits; `quillon --render --set 3` then draws what the window
showed, and no settings file of the window's own name is written.

    settings_roundtrip.py QUILLON SETTINGS_FILE SKIN

QUILLON is the installed command (its window program lies beside the file it links to);
SETTINGS_FILE is where that installation keeps quillon.ini. Exits 0 when every check holds.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

MENU_BAR = 19  # rows above the scene in the window's client area, found by the first shot
LABELS = 44  # the bottom rows, where the window's own labels lie over the scene


def run(*args, **kw):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kw).stdout


class Display:
    def __init__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
        os.close(read)
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        self.env.pop("QT_QPA_PLATFORM", None)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5)

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            p.wait()

    def xdotool(self, *args):
        return run("xdotool", *args, env=self.env)

    def key(self, window, *keys):
        self.xdotool("windowactivate", "--sync", window)
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.4)

    def shot(self, window, path):
        run("import", "-window", window, path, env=self.env)


def differing_pixels(a, b):
    out = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True,
                         text=True)
    return int(float(out.stderr.split()[0]))


def scene_of(shot, out, width, height):
    run("convert", shot, "-crop", f"{width}x{height - LABELS}+0+{MENU_BAR}", "+repage", out)


def render(quillon, skin, set_number, out, width, height):
    full = out + ".full.png"
    run(quillon, "--render", skin, "--set", str(set_number), "-o", full)
    run("convert", full, "-crop", f"{width}x{height - LABELS}+0+0", "+repage", out)


def main():
    quillon, settings, skin = sys.argv[1:4]
    work = tempfile.mkdtemp()
    failures = []
    folder = os.path.dirname(settings)
    os.makedirs(folder, exist_ok=True)
    own_name = os.path.join(folder, "quillon-window.ini")
    with open(settings, "wb") as f:
        f.write(b"[Main]\r\nCheck=1\r\n[Set1]\r\nDialog=10,10,1\r\nStatus=300,200,1\r\n")
    display = Display()
    window_program = None
    try:
        window_program = subprocess.Popen([quillon, skin], env=display.env,
                                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        window = display.xdotool("search", "--sync", "--onlyvisible", "--pid",
                                 str(window_program.pid)).split()[0]
        geometry = display.xdotool("getwindowgeometry", "--shell", window)
        size = dict(line.split("=") for line in geometry.split())
        width, height = int(size["WIDTH"]), int(size["HEIGHT"]) - MENU_BAR

        display.key(window, "F1")
        display.shot(window, f"{work}/set1.png")
        scene_of(f"{work}/set1.png", f"{work}/set1-scene.png", width, height)
        render(quillon, skin, 1, f"{work}/set1-render.png", width, height)
        if differing_pixels(f"{work}/set1-scene.png", f"{work}/set1-render.png"):
            failures.append("F1 does not show set 1 of quillon.ini")

        display.key(window, "F3", "alt+v", "Return", "ctrl+s")
        display.shot(window, f"{work}/set3.png")
        # File check was on: Ctrl+C takes the mark off, and the window stores that at exit.
        display.key(window, "ctrl+c", "ctrl+q")
        window_program.wait(timeout=20)
    finally:
        if window_program and window_program.poll() is None:
            window_program.kill()
        display.close()

    with open(settings, "rb") as f:
        stored = f.read()
    if b"Check=0" not in stored:
        failures.append("the window did not start with File check on: " + repr(stored))
    if b"[Set3]\r\nDialog=" not in stored:
        failures.append("set 3 was not saved into quillon.ini: " + repr(stored))
    scene_of(f"{work}/set3.png", f"{work}/set3-scene.png", width, height)
    render(quillon, skin, 3, f"{work}/set3-render.png", width, height)
    if differing_pixels(f"{work}/set3-scene.png", f"{work}/set3-render.png"):
        failures.append("quillon --render --set 3 differs from what the window showed")
    if os.path.exists(own_name):
        failures.append("the window wrote " + own_name)
    shutil.rmtree(work)
    for failure in failures:
        print("FAILED:", failure)
    print(f"{5 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
