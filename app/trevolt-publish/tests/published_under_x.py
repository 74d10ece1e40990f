#!/usr/bin/python3
"""What trevolt-publish writes, started as a user starts it, on one Xvfb display: the
self-playing show shows its first slide, closes by itself at the end when asked to (looping
or not) and leaves nothing behind; the screen saver answers -c with its own name.

usage: published_under_x.py TREVOLT_PUBLISH
"""
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../tests/xdisplay"))
from xdisplay import HANG_GUARD, XDisplay, exited, red, write_red_and_blue  # noqa: E402

PUBLISH = sys.argv[1]
del sys.argv[1:2]

display = screen = work = env = None


def setUpModule():
    global display, screen, work, env
    work = tempfile.TemporaryDirectory(prefix="published_under_x_")
    screen = XDisplay(work.name)
    env, display = screen.env, screen.name
    write_red_and_blue(work.name)


def tearDownModule():
    screen.close()
    work.cleanup()


def publish(*args, seconds=1, loop=False):
    run = subprocess.run([PUBLISH, *args, f"{work.name}/red.jpg", f"{work.name}/blue.jpg", "--size", "320x240",
                          "--fps", "6", "--seconds", str(seconds)] + ([] if loop else ["--no-loop"]),
                         env=dict(env, QT_QPA_PLATFORM="offscreen"), capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError(run.stderr)


class Run:
    """A published program started on the display with its own temporary folder."""

    def __init__(self, args):
        self.tmp = tempfile.mkdtemp(dir=work.name, prefix="tmp")
        self.log = open(self.tmp + ".log", "wb")
        self.process = subprocess.Popen(args, env=dict(env, TMPDIR=self.tmp), stdout=self.log, stderr=self.log)

    def output(self):
        with open(self.tmp + ".log", errors="replace") as log:
            return log.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        code = exited(self.process)
        self.log.close()
        return code


class Published(unittest.TestCase):
    def test_self_playing_show_shows_its_first_slide(self):
        program = f"{work.name}/Red Show"
        # The first slide outlasts the longest wait for it.
        publish("exe", "-o", program, seconds=HANG_GUARD + 30)
        run = Run([program])
        window = screen.find_window("^Red Show$", run.process.pid)
        self.assertIsNotNone(window, run.output())
        x, y, w, h = screen.shown_geometry(window)
        slide = screen.wait_for_pixel(x + w // 2, y + h // 2 - 20, red)
        self.assertTrue(red(slide), slide)
        run.stop()
        self.assertEqual(os.listdir(run.tmp), [])

    def test_show_that_closes_at_its_end_leaves_nothing(self):
        # A looping show passes its last frame on its way back to the first.
        for loop in (False, True):
            with self.subTest(loop=loop):
                program = f"{work.name}/closing-{loop}"
                publish("exe", "-o", program, "--close-at-end", loop=loop)
                run = Run([program])
                self.assertEqual(exited(run.process), 0, run.output())
                self.assertEqual(os.listdir(run.tmp), [])
                run.stop()

    def test_screen_saver_answers_options_with_its_name(self):
        program = f"{work.name}/saver"
        publish("scr", "-o", program, "--name", "Beach Days")
        run = Run([program, "-c"])
        box = screen.find_window("^Beach Days$", run.process.pid)
        self.assertIsNotNone(box, run.output())
        self.assertEqual(screen.press_until_ended(box, "Return", run.process), 0)
        run.stop()


if __name__ == "__main__":
    unittest.main()
