#!/usr/bin/python3
"""The two player programs as a user meets them, on one Xvfb display: self-playing
containers built here (program image, flags, records, trailer), screenshots, the mouse.

usage: players_under_x.py HALVEX_IMAGE SORBINE_IMAGE PICS2SWF MOVIE_FOLDER
"""
import math
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/xdisplay"))
from xdisplay import XDisplay, write_red_and_blue  # noqa: E402

HALVEX, SORBINE, PICS2SWF, MOVIES = sys.argv[1:5]
del sys.argv[1:5]

display = None
screen = None
work = None
env = None


def setUpModule():
    global display, screen, work, env
    work = tempfile.TemporaryDirectory(prefix="players_under_x_")
    screen = XDisplay(work.name)
    env, display = screen.env, screen.name
    red, blue = write_red_and_blue(work.name)
    subprocess.run([PICS2SWF, "-o", f"{work.name}/show.swf", "-r", "1", "--vars", red, blue], check=True,
                   stdout=subprocess.DEVNULL)
    # Ten seconds of the first picture: still on screen 3 seconds in, however slow the start.
    subprocess.run([PICS2SWF, "-o", f"{work.name}/long.swf", "-r", "1", "--vars"] + [red] * 10 + [blue],
                   check=True, stdout=subprocess.DEVNULL)
    # Every slide waits for the buttons.
    subprocess.run([PICS2SWF, "-o", f"{work.name}/stops.swf", "-r", "10", "--stop", "--vars", red, blue],
                   check=True, stdout=subprocess.DEVNULL)


def tearDownModule():
    screen.close()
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


class Run:
    """A program started on the display with its own temporary folder."""

    def __init__(self, args, **extra):
        self.tmp = tempfile.mkdtemp(dir=work.name, prefix="tmp")
        self.log = self.tmp + ".log"
        with open(self.log, "wb") as log:
            self.process = subprocess.Popen(args, env=dict(env, **{"TMPDIR": self.tmp, **extra}), stdout=log,
                                            stderr=log)

    def output(self):
        with open(self.log, errors="replace") as log:
            return log.read()

    def left_in_tmp(self):
        return os.listdir(self.tmp)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        return self.process.wait(10)


BORDER = 24  # the frame's width, pixels
BAR = 24  # the play panel's button bar under the movie


def cylinder_light(n):
    """What the frame's lighting adds to a face's luminance, row by row across a cylinder
    n pixels high (before the face's own luminance is averaged in): diffuse 0.6, specular
    0.8 (8th power), ambient 0.3, light from (1, 1, 1), seen from the front."""
    l = 1 / math.sqrt(3)
    out = []
    for i in range(n):
        ny = (1 - 2 * i / n) * 0.707
        nz = math.sqrt(1 - ny * ny)
        d = (ny + nz) * l
        r = (2 * d * ny - l, 2 * d * nz - l)  # y and z of the reflection; x is -l
        s = r[1] / math.sqrt(l * l + r[0] ** 2 + r[1] ** 2)
        out.append(int(255 * (0.8 * (s ** 8 if s >= 0 else 0) + 0.6 * max(d, 0) + 0.3)))
    return out


def bar_buttons(width, count):
    """Centres (x) of the bar's buttons across a bar that wide: 50 pixels each between
    end pieces when there is room, stretched otherwise."""
    spare = width - 50 * count
    if 50 < width // count and spare > 11:
        return [spare // 2 + 50 * i + 25 for i in range(count)]
    each = width // count
    return [each * i + each // 2 for i in range(count)]


class Halvex(unittest.TestCase):
    def test_stored_show_plays_its_first_slide_inside_the_frame(self):
        show = container(f"{work.name}/Red Show", HALVEX, 0, [record("brisplay.swf", movie_bytes("long"))])
        run = Run([show])
        window = screen.find_window("^Red Show$")
        self.assertIsNotNone(window, run.output())
        time.sleep(3)
        x, y, w, h = screen.geometry(window)
        red = screen.pixel(x + w // 2, y + h // 2 - 20)
        self.assertGreater(red[0], 180, red)
        self.assertLess(red[2], 80, red)
        # The version check passed without a word: the player's window is its only one.
        self.assertEqual(screen.xdotool("search", "--onlyvisible", "--pid", str(run.process.pid)), [window])
        # The title bar is a lit cylinder: down a column clear of the caption, the grey face
        # brightens and darkens as the lighting says (rows the light saturates left out).
        light = cylinder_light(BORDER)
        column = screen.pixels(x + BORDER + 4, y, 1, BORDER - 3)  # face rows 1 .. 21
        greys = [p[1] for p in column]
        self.assertTrue(all(abs(p[0] - p[2]) <= 2 for p in column), column)
        self.assertGreater(max(greys) - min(greys), 30, greys)
        lit = [(row + 1, g) for row, g in enumerate(greys) if g < 250]
        self.assertGreater(len(lit), 5, greys)
        (first, g0) = lit[0]
        for row, g in lit[1:]:
            self.assertAlmostEqual(g - g0, (light[row] - light[first]) / 2, delta=3, msg=(row, greys))
        self.assertEqual(len(run.left_in_tmp()), 1, "the extraction folder while playing")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)
        self.assertEqual(run.left_in_tmp(), [], "a terminated player removes what it extracted")

    def test_the_bars_buttons_step_between_slides(self):
        show = container(f"{work.name}/Stops", HALVEX, 0, [record("brisplay.swf", movie_bytes("stops"))])
        run = Run([show])
        window = screen.find_window("^Stops$")
        self.assertIsNotNone(window, run.output())
        time.sleep(1.5)
        x, y, w, h = screen.geometry(window)
        centres = bar_buttons(w - 2 * BORDER + 2, 6)  # Previous, Pause, Play, Next, Exit, Full screen
        bar_y = y + h - BAR // 2
        movie = (x + w // 2, y + (h - BAR) // 2)
        # Paused, Next shows the blue slide and Previous the red one again.
        for button, colour in ((1, 0), (3, 2), (0, 0)):
            screen.xdotool("mousemove", str(x + BORDER - 1 + centres[button]), str(bar_y), "click", "1")
            time.sleep(1)
            slide = screen.pixel(*movie)
            self.assertGreater(slide[colour], 180, (button, slide))
            self.assertLess(slide[2 - colour], 80, (button, slide))
        screen.xdotool("mousemove", str(x + BORDER - 1 + centres[4]), str(bar_y), "click", "1")  # Exit
        self.assertEqual(run.process.wait(10), 0)
        self.assertEqual(run.left_in_tmp(), [])

    def test_full_screen_show_covers_the_screen_until_escape(self):
        show = container(f"{work.name}/Full", HALVEX, 0x01, [record("brisplay.swf", movie_bytes("long"))])
        run = Run([show])
        self.assertIsNotNone(screen.find_window("^Full$"), run.output())
        time.sleep(2.5)
        for corner in ((2, 2), (1021, 765)):  # no bar, no frame: the slide to the screen's edges
            slide = screen.pixel(*corner)
            self.assertGreater(slide[0], 180, (corner, slide))
            self.assertLess(slide[2], 80, (corner, slide))
        screen.xdotool("key", "Escape")
        self.assertEqual(run.process.wait(10), 0)
        self.assertEqual(run.left_in_tmp(), [])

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
            self.assertIsNotNone(screen.find_window(f"^{os.path.splitext(movie)[0]}$", 20), movie)
        time.sleep(2)
        for movie, run in runs:
            self.assertIsNone(run.process.poll(), f"{movie}: {run.output()}")
            self.assertEqual(run.stop(), 128 + signal.SIGTERM, movie)

    def test_unreadable_movie_shows_a_message(self):
        bad = f"{work.name}/broken.swf"
        with open(bad, "wb") as f:
            f.write(b"FWS\x08" + b"\xff" * 40)
        run = Run([HALVEX, bad])
        box = screen.find_window("^Halvex$")
        self.assertIsNotNone(box)
        time.sleep(0.5)
        self.assertIsNone(run.process.poll(), "still running after the message")
        screen.xdotool("key", "--window", box, "Return")
        self.assertIsNotNone(screen.find_window("^broken$"), "the player window follows the message")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)

    def test_ended_during_a_start_up_message_it_opens_no_player(self):
        show = container(f"{work.name}/no-temp", HALVEX, 0, [record("brisplay.swf", movie_bytes())])
        run = Run([show], TMPDIR=f"{work.name}/missing")
        box = screen.find_window("^Halvex$")
        self.assertIsNotNone(box, "the temporary folder's message")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)
        self.assertIsNone(screen.find_window("^Halvex$", timeout=1))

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
                box = screen.find_window("^Halvex$")
                self.assertIsNotNone(box)
                self.assertEqual(run.left_in_tmp(), [])
                screen.xdotool("key", "--window", box, "Return")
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
        screen.xdotool("mousemove", "300", "300")
        run = Run([saver, "-s"])
        window = screen.find_window("^Beach Days$")
        self.assertIsNotNone(window, "the window carries the patched name")
        time.sleep(1.5)
        self.assertEqual(screen.geometry(window), (0, 0, 1024, 768))
        slide = screen.pixel(512, 384)  # the red or the blue slide
        self.assertGreater(max(slide[0], slide[2]), 180, slide)
        self.assertLess(slide[1], 80, slide)
        self.assertIsNone(run.process.poll())
        # Moves apart in time: a busy toolkit folds moves that arrive together into one,
        # which the saver takes as the mouse's first place.
        for x, y in (("301", "300"), ("600", "500"), ("700", "600")):
            screen.xdotool("mousemove", x, y)
            time.sleep(0.4)
        self.assertEqual(run.process.wait(10), 0)
        self.assertEqual(run.left_in_tmp(), [])

    def test_options_switch_shows_the_message(self):
        run = Run([self.saver("Options"), "-c"])
        box = screen.find_window("^Options$")
        self.assertIsNotNone(box)
        screen.xdotool("key", "--window", box, "Return")
        self.assertEqual(run.process.wait(10), 0)

    def test_runs_in_the_window_xscreensaver_names(self):
        saver = self.saver("Hack")
        host = subprocess.Popen(["xmessage", "-geometry", "400x300+0+0", "host"], env=env)
        try:
            window = screen.find_window("^xmessage$")
            self.assertIsNotNone(window)
            run = Run([saver, "-root"], XSCREENSAVER_WINDOW=hex(int(window)))
            time.sleep(2.5)
            self.assertIsNone(run.process.poll(), run.output())
            x, y, w, h = screen.geometry(window)
            slide = screen.pixel(x + w // 2, y + h // 2)  # the red or the blue slide
            self.assertGreater(max(slide[0], slide[2]), 180, slide)
            self.assertLess(slide[1], 80, slide)
            self.assertEqual(run.stop(), 128 + signal.SIGTERM)
            self.assertEqual(run.left_in_tmp(), [])
        finally:
            host.terminate()
            host.wait()


if __name__ == "__main__":
    unittest.main(verbosity=2)
