#!/usr/bin/python3
"""The two player programs as a user meets them, on one Xvfb display: self-playing
containers built here (program image, flags, records, trailer), screenshots, the mouse.

usage: players_under_x.py HALVEX_IMAGE SORBINE_IMAGE PICS2SWF MOVIE_FOLDER
"""
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HALVEX, SORBINE, PICS2SWF, MOVIES = sys.argv[1:5]
del sys.argv[1:5]
CONVERT = "/usr/bin/convert-im6.q16"
IMPORT = "/usr/bin/import"

display = None
xvfb = None
work = None
env = None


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
    work = tempfile.TemporaryDirectory(prefix="players_under_x_")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=work.name + "/config",
               XDG_DATA_HOME=work.name + "/data", XDG_RUNTIME_DIR=work.name)
    env.pop("WAYLAND_DISPLAY", None)
    for name, colour in (("red", "#e01010"), ("blue", "#1010e0")):
        subprocess.run([CONVERT, "-size", "320x240", "xc:" + colour, "-quality", "95", f"{work.name}/{name}.jpg"],
                       check=True)
    red, blue = f"{work.name}/red.jpg", f"{work.name}/blue.jpg"
    subprocess.run([PICS2SWF, "-o", f"{work.name}/show.swf", "-r", "1", "--vars", red, blue], check=True,
                   stdout=subprocess.DEVNULL)
    # Ten seconds of the first picture: still on screen 3 seconds in, however slow the start.
    subprocess.run([PICS2SWF, "-o", f"{work.name}/long.swf", "-r", "1", "--vars"] + [red] * 10 + [blue],
                   check=True, stdout=subprocess.DEVNULL)


def tearDownModule():
    xvfb.terminate()
    xvfb.wait()
    work.cleanup()


def record(name, data):
    encoded = name.encode("utf-16-le") + b"\0\0"
    return struct.pack("<IH", 2 + len(encoded) + len(data), len(encoded)) + encoded + data


def container(path, image_path, flags, records):
    image = read_bytes(image_path)
    with open(path, "wb") as out:
        out.write(image + struct.pack("<I", flags) + b"".join(records) + b"TRVR" + struct.pack("<I", len(image)))
    os.chmod(path, 0o755)
    return path


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def movie_bytes(name="show"):
    return read_bytes(f"{work.name}/{name}.swf")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True).stdout.split()


def find_window(name, timeout=10):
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
    """A program started on the display with its own temporary folder."""

    def __init__(self, args, **extra):
        self.tmp = tempfile.mkdtemp(dir=work.name, prefix="tmp")
        self.log = self.tmp + ".log"
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(args, env=dict(env, TMPDIR=self.tmp, **extra), stdout=log, stderr=log)

    def output(self):
        with open(self.log, errors="replace") as log:
            return log.read()

    def left_in_tmp(self):
        return os.listdir(self.tmp)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.process.wait(10)


class Halvex(unittest.TestCase):
    def test_stored_show_plays_its_first_slide_inside_the_frame(self):
        show = container(f"{work.name}/Red Show", HALVEX, 0, [record("brisplay.swf", movie_bytes("long"))])
        run = Run([show])
        window = find_window("^Red Show$")
        self.assertIsNotNone(window, run.output())
        time.sleep(3)
        x, y, w, h = geometry(window)
        red = pixel(x + w // 2, y + h // 2 - 20)
        self.assertGreater(red[0], 180, red)
        self.assertLess(red[2], 80, red)
        frame = pixel(x + w // 2, y + 10)  # the title bar
        self.assertNotEqual(frame, red)
        self.assertGreater(frame[2], frame[0], frame)
        self.assertEqual(len(run.left_in_tmp()), 1, "the extraction folder while playing")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)
        self.assertEqual(run.left_in_tmp(), [], "a terminated player removes what it extracted")

    def test_show_that_asks_ends_by_itself_and_leaves_nothing(self):
        show = container(f"{work.name}/closing", HALVEX, 0x02, [record("brisplay.swf", movie_bytes())])
        run = Run([show])
        started = time.time()
        self.assertEqual(run.process.wait(10), 0)
        self.assertLess(time.time() - started, 10)
        self.assertEqual(run.left_in_tmp(), [])

    def test_plays_movies_named_on_the_command_line(self):
        movies = sorted(f for f in os.listdir(MOVIES) if f.endswith(".swf"))
        self.assertGreater(len(movies), 5)
        runs = [(m, Run([HALVEX, os.path.join(MOVIES, m)])) for m in movies]
        for movie, run in runs:
            self.assertIsNotNone(find_window(f"^{os.path.splitext(movie)[0]}$", 20), movie)
        time.sleep(2)
        for movie, run in runs:
            self.assertIsNone(run.process.poll(), f"{movie}: {run.output()}")
            self.assertEqual(run.stop(), 128 + signal.SIGTERM, movie)

    def test_unreadable_movie_shows_a_message(self):
        bad = f"{work.name}/broken.swf"
        with open(bad, "wb") as f:
            f.write(b"FWS\x08" + b"\xff" * 40)
        run = Run([HALVEX, bad])
        box = find_window("^Halvex$")
        self.assertIsNotNone(box)
        time.sleep(0.5)
        self.assertIsNone(run.process.poll(), "still running after the message")
        xdotool("key", "--window", box, "Return")
        self.assertIsNotNone(find_window("^broken$"), "the player window follows the message")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)

    def test_hostile_containers_write_nothing_outside_and_end_with_an_error(self):
        outside = f"/tmp/halvex-outside-{os.getpid()}"
        good = record("brisplay.swf", movie_bytes())
        lying = struct.pack("<IH", 10**6, 4) + "x\0".encode("utf-16-le") + b"abc"
        cases = {
            "dotdot": [good, record("../x", b"1")],
            "absolute": [good, record(outside, b"1")],
            "twice": [good, record("brisplay.swf", b"2")],
            "lying": [good, lying],
        }
        for name, records in cases.items():
            with self.subTest(name):
                show = container(f"{work.name}/hostile-{name}", HALVEX, 0, records)
                run = Run([show])
                box = find_window("^Halvex$")
                self.assertIsNotNone(box)
                self.assertEqual(run.left_in_tmp(), [])
                xdotool("key", "--window", box, "Return")
                self.assertEqual(run.process.wait(10), 1)
                self.assertFalse(os.path.exists(outside))
                self.assertFalse(os.path.exists(os.path.join(os.path.dirname(run.tmp), "x")))
                self.assertEqual(run.left_in_tmp(), [])


class Sorbine(unittest.TestCase):
    def saver(self, name):
        image = bytearray(read_bytes(SORBINE))
        field = ("Slide Show Screen Saver " + "X" * 40).encode("utf-16-le")
        at = image.index(field)
        image[at - 2:at] = struct.pack("<H", len(name))
        image[at:at + 2 * len(name) + 2] = name.encode("utf-16-le") + b"\0\0"
        patched = f"{work.name}/patched-sorbine"
        with open(patched, "wb") as f:
            f.write(image)
        return container(f"{work.name}/{name}.scr", patched, 0, [record("brisplay.swf", movie_bytes())])

    def test_full_screen_until_the_mouse_moves(self):
        saver = self.saver("Beach Days")
        xdotool("mousemove", "300", "300")
        run = Run([saver, "-s"])
        window = find_window("^Beach Days$")
        self.assertIsNotNone(window, "the window carries the patched name")
        time.sleep(1.5)
        self.assertEqual(geometry(window), (0, 0, 1024, 768))
        slide = pixel(512, 384)  # the red or the blue slide
        self.assertGreater(max(slide[0], slide[2]), 180, slide)
        self.assertLess(slide[1], 80, slide)
        self.assertIsNone(run.process.poll())
        # Moves apart in time: a busy toolkit folds moves that arrive together into one,
        # which the saver takes as the mouse's first place.
        for x, y in (("301", "300"), ("600", "500"), ("700", "600")):
            xdotool("mousemove", x, y)
            time.sleep(0.4)
        self.assertEqual(run.process.wait(10), 0)
        self.assertEqual(run.left_in_tmp(), [])

    def test_options_switch_shows_the_message(self):
        run = Run([self.saver("Options"), "-c"])
        box = find_window("^Options$")
        self.assertIsNotNone(box)
        xdotool("key", "--window", box, "Return")
        self.assertEqual(run.process.wait(10), 0)

    def test_runs_in_the_window_xscreensaver_names(self):
        saver = self.saver("Hack")
        host = subprocess.Popen(["xmessage", "-geometry", "400x300+0+0", "host"], env=env)
        try:
            window = find_window("^xmessage$")
            self.assertIsNotNone(window)
            run = Run([saver, "-root"], XSCREENSAVER_WINDOW=hex(int(window)))
            time.sleep(2.5)
            self.assertIsNone(run.process.poll(), run.output())
            x, y, w, h = geometry(window)
            slide = pixel(x + w // 2, y + h // 2)  # the red or the blue slide
            self.assertGreater(max(slide[0], slide[2]), 180, slide)
            self.assertLess(slide[1], 80, slide)
            self.assertEqual(run.stop(), 128 + signal.SIGTERM)
            self.assertEqual(run.left_in_tmp(), [])
        finally:
            host.terminate()
            host.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
