#!/usr/bin/python3
"""What trevolt-publish writes, started as a user starts it, on one Xvfb display: the
self-playing show shows its first slide, closes by itself at the end when asked to and
leaves nothing behind; the screen saver answers -c with its own name.

usage: published_under_x.py TREVOLT_PUBLISH
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

PUBLISH = sys.argv[1]
del sys.argv[1:2]
CONVERT = "/usr/bin/convert-im6.q16"
IMPORT = "/usr/bin/import"

display = xvfb = work = env = None


def start_xvfb():
    """A display of our own; another test starting one at the same moment can take the
    number Xvfb chose, so a display that does not answer is started again."""
    for _ in range(5):
        read, write = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                  pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = os.read(read, 16).decode().strip()
        os.close(read)
        if number and server.poll() is None:
            probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=":" + number),
                                   capture_output=True, text=True)
            if probe.returncode == 0 and server.poll() is None:
                return server, ":" + number
        server.kill()
        server.wait()
        time.sleep(0.5)
    raise RuntimeError("no X display could be started")


def setUpModule():
    global display, xvfb, work, env
    work = tempfile.TemporaryDirectory(prefix="published_under_x_")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=work.name + "/config",
               XDG_DATA_HOME=work.name + "/data", XDG_RUNTIME_DIR=work.name)
    env.pop("WAYLAND_DISPLAY", None)
    for name, colour in (("red", "#e01010"), ("blue", "#1010e0")):
        subprocess.run([CONVERT, "-size", "320x240", "xc:" + colour, "-quality", "95", f"{work.name}/{name}.jpg"],
                       check=True)


def tearDownModule():
    xvfb.terminate()
    xvfb.wait()
    work.cleanup()


def publish(*args, seconds=1):
    run = subprocess.run([PUBLISH, *args, f"{work.name}/red.jpg", f"{work.name}/blue.jpg", "--size", "320x240",
                          "--fps", "6", "--seconds", str(seconds), "--no-loop"],
                         env=dict(env, QT_QPA_PLATFORM="offscreen"), capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError(run.stderr)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout.split()


def find_window(name, timeout=15):
    end = time.time() + timeout
    while time.time() < end:
        found = xdotool("search", "--onlyvisible", "--name", name)
        if found:
            return found[-1]
        time.sleep(0.2)
    return None


def geometry(window):
    out = subprocess.run(["xwininfo", "-id", window], env=env, capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
            int(values["Width"]), int(values["Height"]))


def pixel(x, y):
    shot = f"{work.name}/shot.png"
    subprocess.run([IMPORT, "-display", display, "-window", "root", shot], check=True)
    out = subprocess.run([CONVERT, shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    colour = out.splitlines()[1].split("#")[1][:6]
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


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
        code = self.process.wait(10)
        self.log.close()
        return code


class Published(unittest.TestCase):
    def test_self_playing_show_shows_its_first_slide(self):
        program = f"{work.name}/Red Show"
        # The first slide lasts long enough to be seen however slowly the show starts.
        publish("exe", "-o", program, seconds=20)
        run = Run([program])
        window = find_window("^Red Show$")
        self.assertIsNotNone(window, run.output())
        time.sleep(3)
        x, y, w, h = geometry(window)
        red = pixel(x + w // 2, y + h // 2 - 20)
        self.assertGreater(red[0], 180, red)
        self.assertLess(red[2], 80, red)
        run.stop()
        self.assertEqual(os.listdir(run.tmp), [])

    def test_show_that_closes_at_its_end_leaves_nothing(self):
        program = f"{work.name}/closing"
        publish("exe", "-o", program, "--close-at-end")
        run = Run([program])
        started = time.time()
        self.assertEqual(run.process.wait(20), 0, run.output())
        self.assertLess(time.time() - started, 20)
        self.assertEqual(os.listdir(run.tmp), [])
        run.stop()

    def test_screen_saver_answers_options_with_its_name(self):
        program = f"{work.name}/saver"
        publish("scr", "-o", program, "--name", "Beach Days")
        run = Run([program, "-c"])
        box = find_window("^Beach Days$")
        self.assertIsNotNone(box, run.output())
        xdotool("key", "--window", box, "Return")
        self.assertEqual(run.process.wait(10), 0)
        run.stop()


if __name__ == "__main__":
    unittest.main()
