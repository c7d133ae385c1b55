"""The ready workflows of docs/ci as a skin project runs them: every command of the GitHub
Actions job and of the GitLab CI job, in order, in a git repository made here (two commits of
a generated skin), with the programs staged as the package installs them; then their outputs.

Usage: test_workflows.py BUILD_DIR SOURCE_DIR
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

import yaml
from junitparser import Failure, JUnitXml

BUILD, SOURCE = sys.argv[1], sys.argv[2]


def bmp(width, height, colour):
    """A 24-bit bitmap of one colour (r, g, b)."""
    row = bytes((colour[2], colour[1], colour[0])) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


DEFINITIONS = """//A skin project
-%skin%
chip, 32, 8
frame, 60, 30
seal, 16, 16
seal_hover, 16, 16
seal_down, 16, 16
@chip
.Main = 60, 30, 10, 10, 3
*Main
frame, 0, 0, 0, NONFILE, NONFILE, 0, 0,
seal, 8, 6, 0, seal_hover, seal_down, 0, 0,
"""


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


class Workflows(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix="quillon-ci-")
        stage = os.path.join(cls.temp, "stage")
        env = dict(os.environ, DESTDIR=stage)
        subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"], env=env, check=True,
                       stdout=subprocess.DEVNULL)
        cls.bin = os.path.join(stage, "usr", "bin")
        page = os.path.join(stage, "usr", "lib", "quillon", "web")
        if not os.path.isdir(page):
            # A build without emscripten has no page; the export copies whatever is there.
            os.makedirs(os.path.join(page, "fonts"))
            with open(os.path.join(page, "index.html"), "w") as f:
                f.write("<body>\n<!-- exported skin -->\n</body>\n")
            for name in ("page.css", "page.js", "page.js.zlib", "quillon.js", "quillon.wasm.zlib",
                         "fonts.js", "fonts/DejaVuSans.ttf.js"):
                with open(os.path.join(page, name), "w") as f:
                    f.write(name)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp, ignore_errors=True)

    def setUp(self):
        self.work = tempfile.mkdtemp(dir=self.temp)
        self.repo = os.path.join(self.work, "project")
        self.home = os.path.join(self.work, "home")
        os.makedirs(os.path.join(self.repo, "skin"))
        os.makedirs(self.home)
        self.git("init", "-q", "-b", "main")
        self.write("setting.txt", DEFINITIONS.encode())
        self.write("skin/chip.bmp", bmp(32, 8, (40, 60, 90)))
        self.write("skin/frame.bmp", bmp(60, 30, (200, 180, 140)))
        for name, colour in (("seal", (150, 20, 20)), ("seal_hover", (190, 40, 40)),
                             ("seal_down", (110, 10, 10))):
            self.write("skin/%s.bmp" % name, bmp(16, 16, colour))
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "The skin")
        self.base = self.git("rev-parse", "HEAD").strip()
        # The change under review: the frame recoloured, and a design source left beside it.
        self.write("skin/frame.bmp", bmp(60, 30, (90, 120, 200)))
        self.write("skin/frame.psd", b"8BPS")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "A blue frame")

    def env(self, extra):
        env = {
            "PATH": self.bin + os.pathsep + os.environ["PATH"],
            "HOME": self.home,
            "GIT_CONFIG_GLOBAL": os.path.join(self.home, ".gitconfig"),
            "GIT_AUTHOR_NAME": "Author", "GIT_AUTHOR_EMAIL": "author@example.org",
            "GIT_COMMITTER_NAME": "Author", "GIT_COMMITTER_EMAIL": "author@example.org",
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "offscreen",
        }
        env.update(extra)
        return env

    def git(self, *args):
        return subprocess.run(["git", *args], cwd=self.repo, env=self.env({}), check=True,
                              capture_output=True, text=True).stdout

    def write(self, relative, data):
        path = os.path.join(self.repo, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    def out(self, name):
        return os.path.join(self.repo, "out", name)

    def run_github(self):
        workflow = yaml.safe_load(read(os.path.join(SOURCE, "docs/ci/github-skin-check.yml")))
        job = workflow["jobs"]["check"]
        self.assertEqual(workflow["defaults"]["run"]["shell"], "bash")
        # What the runner gives: the expressions' values, and its own files.
        given = {"BASE": self.base}
        env = {}
        for key, value in job["env"].items():
            value = str(value)
            if "${{" in value:
                self.assertIn(key, given, "an expression the test does not stand in for")
                value = given[key]
            env[key] = value
        summary = os.path.join(self.work, "summary.md")
        env["GITHUB_STEP_SUMMARY"] = summary
        env["GITHUB_WORKSPACE"] = self.repo
        results = []
        for step in job["steps"]:
            if "run" not in step:
                # An action of GitHub's own: the checkout is the repository made here; the
                # upload and the comment need GitHub itself.
                self.assertTrue(step["uses"].startswith("actions/"), step["uses"])
                continue
            self.assertNotIn("${{", step["run"], step.get("name"))
            # GitHub's bash: bash --noprofile --norc -eo pipefail {0}
            done = subprocess.run(["bash", "--noprofile", "--norc", "-eo", "pipefail", "-c",
                                   step["run"]], cwd=self.repo, env=self.env(env),
                                  capture_output=True, text=True, timeout=120)
            results.append((step["name"], done))
        return results, summary

    def test_github_actions(self):
        results, summary = self.run_github()
        names = [name for name, _ in results]
        self.assertEqual(names, ["Tools", "Install Quillon", "Check the skin",
                                 "Scene and button sheet", "Changes against the target branch",
                                 "Browser page", "Verdict of the check"])
        for name, done in results[:-1]:
            self.assertEqual(done.returncode, 0, "%s: %s%s" % (name, done.stdout, done.stderr))
        # One annotation, on the design source, from the working folder.
        check = results[2][1].stdout.splitlines()
        self.assertEqual(len(check), 1, check)
        self.assertTrue(check[0].startswith(
            "::error file=skin/frame.psd,title=quillon design-source::"), check[0])
        self.assertEqual(png_size(self.out("scene.png")), (848, 564))
        self.assertGreater(png_size(self.out("sheet.png"))[0], 16)
        self.assertIn('"version": "2.1.0"', read(self.out("check.sarif")))
        # The change: the frame's pixels, named in the summary with the marks picture.
        changes = read(self.out("changes.md"))
        self.assertRegex(changes, r"\| window \| Main \| changed \| setting\.txt:9 \|")
        self.assertRegex(changes, r"\| picture \| frame\.bmp \| changed \| setting\.txt:4 \|")
        self.assertIn("changes.png", changes)
        self.assertEqual(png_size(self.out("changes.png")), (848, 564))
        self.assertEqual(read(summary), changes)
        self.assertTrue(os.path.isfile(self.out("preview/index.html")))
        self.assertTrue(os.path.isfile(self.out("preview/skin.js")))
        # The comparison leaves no worktree behind.
        self.assertEqual(self.git("worktree", "list").count("\n"), 1)
        # The finding fails the job, at its last step.
        self.assertEqual(results[-1][1].returncode, 1)

        # The author keeps design sources: the project's configuration says so.
        self.write("skin/quillon-check.ini", b"[Ignore]\nPattern1=*.psd\n")
        self.git("add", "-A")
        self.git("commit", "-q", "-m", "Design sources stay in the project")
        results, _ = self.run_github()
        for name, done in results:
            self.assertEqual(done.returncode, 0, "%s: %s%s" % (name, done.stdout, done.stderr))
        self.assertEqual(results[2][1].stdout, "")

    def test_gitlab_ci(self):
        config = yaml.safe_load(read(os.path.join(SOURCE, "docs/ci/gitlab-skin-check.yml")))
        job = config["skin-check"]
        env = {key: str(value) for key, value in job["variables"].items()}
        env.update({"CI_MERGE_REQUEST_DIFF_BASE_SHA": self.base, "CI_PROJECT_ID": "1",
                    "CI_API_V4_URL": "http://127.0.0.1:9/api/v4"})
        # The runner runs the lines in one shell and stops at the first that fails.
        script = "\n".join(job["before_script"] + job["script"])
        done = subprocess.run(["sh", "-e", "-c", script], cwd=self.repo, env=self.env(env),
                              capture_output=True, text=True, timeout=180)
        # The finding fails the job, after everything was made.
        self.assertEqual(done.returncode, 1, done.stdout + done.stderr)
        for artifact in job["artifacts"]["paths"]:
            self.assertTrue(os.path.isdir(os.path.join(self.repo, artifact)), artifact)
        report = JUnitXml.fromfile(os.path.join(self.repo, job["artifacts"]["reports"]["junit"]))
        suites = list(report)
        self.assertEqual(len(suites), 1)
        self.assertEqual(suites[0].name, "skin")
        self.assertEqual(suites[0].tests, 5 + 11)  # five pictures, eleven kinds
        self.assertEqual(suites[0].failures, 1)
        failed = [case.name for case in suites[0] if any(isinstance(r, Failure) for r in case.result)]
        self.assertEqual(failed, ["design-source"])
        self.assertIn("frame.psd\tdesign-source\t", done.stdout)
        self.assertRegex(read(self.out("changes.md")), r"\| picture \| frame\.bmp \| changed")
        self.assertEqual(png_size(self.out("scene.png")), (848, 564))
        self.assertTrue(os.path.isfile(self.out("sheet.png")))
        self.assertTrue(os.path.isfile(self.out("preview/index.html")))
        self.assertIn("out/preview/index.html", job["environment"]["url"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
