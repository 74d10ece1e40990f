"""An Xvfb display of a test's own, with what the X tests do on it: xdotool, finding a
window by name, a window's place and size, the screen's pixels; and waits that end as soon
as what they wait for is there.

Nothing here waits for a fixed time, and no wait for what a program shows is bounded by the
wall clock: on a machine loaded many times over, a start that takes a fraction of a second
when idle can take minutes while the program waits for a processor. Such a wait gives up
once the programs the test started have spent HANG_PROCESSOR_SECONDS of processor time
since it began without showing what it waits for (they are stuck in work or in a loop), and
only otherwise after HANG_GUARD seconds of wall time (a program that waits for ever)."""
import ctypes
import ctypes.util
import os
import random
import re
import subprocess
import time

CONVERT = "/usr/bin/convert-im6.q16"
IMPORT = "/usr/bin/import"
# What the test's programs may spend on showing what a test waits for: far more than any of
# them needs on a quiet machine, where it shows within seconds.
HANG_PROCESSOR_SECONDS = 120
# The wall-clock guard behind it, far beyond what the busiest machine makes of a wait: only a
# program that waits for something that never comes meets it.
HANG_GUARD = 600  # seconds
# Qt, the toolkit of every program the X tests drive, takes a press of a mouse button that
# follows the last one within this interval (and 5 pixels) as a double click. No desktop's
# settings reach the programs on these displays (no settings daemon runs on them, and their
# config folder is the test's own), so Qt keeps its default for X11, which its
# QStyleHints::mouseDoubleClickInterval() reports there: 400 ms.
DOUBLE_CLICK_INTERVAL = 0.4  # seconds
# The xdotool commands that press a mouse button.
_PRESSES = ("click", "mousedown")
_CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def _programs_processor_seconds():
    """{(pid, start): processor seconds} of the test's programs, now: every process below this
    one, each with what it has spent itself and what the children it waited for spent (a
    program that runs another), all threads together."""
    parents, spent = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            # Bytes: a program's name there is whatever its file was named, UTF-8 or not.
            with open(f"/proc/{entry}/stat", "rb") as f:
                fields = f.read().rsplit(b")", 1)[1].split()  # from the third field on
        except OSError:
            continue  # gone meanwhile
        pid = int(entry)
        parents[pid] = int(fields[1])
        spent[pid] = (int(fields[19]), sum(int(field) for field in fields[11:15]) / _CLOCK_TICKS)
    ours, below = {}, {os.getpid()}
    while True:
        found = {pid for pid, parent in parents.items() if parent in below and pid not in below}
        if not found:
            break
        below |= found
        for pid in found:
            start, seconds = spent[pid]
            ours[(pid, start)] = seconds
    return ours


class ProgramsProcessorTime:
    """The processor time the test's programs have spent since the object was made: programs
    that started since count whole, those that ended since with what they had spent when last
    seen."""

    def __init__(self):
        self.start = _programs_processor_seconds()
        self.seen = dict(self.start)

    def spent(self):
        self.seen.update(_programs_processor_seconds())
        return sum(seconds - self.start.get(key, 0) for key, seconds in self.seen.items())


class Bound:
    """When a wait gives up: with a timeout, after that many seconds of wall time (for a wait
    that gives a program a chance and goes on either way: input sent again, something that
    should not come); without one, once the test's programs have spent HANG_PROCESSOR_SECONDS
    of processor time, or after HANG_GUARD seconds of wall time."""

    def __init__(self, timeout=None):
        self.end = time.monotonic() + (HANG_GUARD if timeout is None else timeout)
        self.programs = ProgramsProcessorTime() if timeout is None else None

    def passed(self):
        return time.monotonic() >= self.end or (self.programs is not None
                                                and self.programs.spent() >= HANG_PROCESSOR_SECONDS)


def wait_for(probe, done=bool, timeout=None):
    """Calls probe() until done(its value) holds or the wait gives up (`Bound`: without a
    timeout, a wait for what the test's programs are to show); returns the last value, so
    that a failed wait's assertion shows what was there instead."""
    bound = Bound(timeout)
    while True:
        value = probe()
        if done(value) or bound.passed():
            return value
        time.sleep(0.2)


def wait_for_settled(probe, done=bool, timeout=None, reads=2):
    """As wait_for, but done(value) must hold for one value read `reads` times in a row: a
    state that changes in steps (the focus leaves one control and comes to the next as
    separate events) is taken once it has stopped changing, never half-way."""
    seen = []

    def settled():
        seen.append(probe())
        del seen[:-reads]
        return seen[-1]

    return wait_for(settled, lambda value: done(value) and len(seen) == reads
                    and all(each == value for each in seen), timeout)


def repeat_until(action, done, timeout=None, patience=3):
    """Does action, waits up to patience seconds (of wall time) for done(), and does it again
    until done() holds or the wait gives up (`Bound`); done()'s last answer. For input that
    can arrive before the program listens (a key sent to a window not yet focused) or be
    folded with the one before (mouse moves close together)."""
    bound = Bound(timeout)
    while True:
        action()
        answer = wait_for(done, timeout=patience)
        if answer or bound.passed():
            return answer


def red(p):
    return p is not None and p[0] > 180 and p[2] < 80


def blue(p):
    return p is not None and p[2] > 180 and p[0] < 80


def red_or_blue(p):
    """One of the two slides the tests show (not the white or grey of a window behind)."""
    return p is not None and max(p[0], p[2]) > 180 and p[1] < 80


def exited(process, timeout=None):
    """The process's exit status, or None when it still runs once the wait gives up (`Bound`)."""
    return wait_for(process.poll, lambda status: status is not None, timeout)


def write_red_and_blue(folder):
    """The two solid 320 x 240 pictures the X tests show, folder/red.jpg and folder/blue.jpg,
    made by ImageMagick; their paths."""
    paths = []
    for name, colour in (("red", "#e01010"), ("blue", "#1010e0")):
        paths.append(f"{folder}/{name}.jpg")
        subprocess.run([CONVERT, "-size", "320x240", "xc:" + colour, "-quality", "95", paths[-1]], check=True)
    return paths


def _split_at_presses(args):
    """The xdotool command chain in args as chains that each begin with a press or hold
    none; typed text is never split."""
    chains = [[]]
    for arg in args:
        if arg in _PRESSES and chains[-1] and chains[-1][0] != "type":
            chains.append([])
        chains[-1].append(arg)
    return [chain for chain in chains if chain]


class Shot:
    """One screenshot; shot(x, y) is the pixel there as (r, g, b)."""

    def __init__(self, ppm):
        # One whitespace byte ends the header: the samples may start with more.
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        self.width = int(header[1])
        self.samples = ppm[header.end():]

    def __call__(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.samples[at:at + 3])


class XDisplay:
    def __init__(self, folder):
        """Starts the display; programs get folder's config, data and runtime folders."""
        self.folder = folder
        self.server, self.name = self._start()
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb", XDG_CONFIG_HOME=folder + "/config",
                        XDG_DATA_HOME=folder + "/data", XDG_RUNTIME_DIR=folder)
        self.env.pop("WAYLAND_DISPLAY", None)
        self._last_press = None  # time.monotonic() once the last button press had been made

    def _start(self):
        """A busy machine can be slow to answer, so the display is asked until it answers
        and, when it never does, started again. The last server's own words go into the
        error.

        The number is drawn at random from a wide range rather than the first free one: on
        a machine shared by several sessions running servers were seen without their lock
        files, so a new server could take a low number in use, its probe and its first
        clients reaching the other server, and its programs then no display at all."""
        said = ""
        for attempt in range(8):
            log_path = os.path.join(self.folder, "xvfb.log")
            with open(log_path, "wb") as log:
                read, write = os.pipe()
                # -noreset: by default the server resets each time its last client leaves (the
                # tests' own xdotool probes come and go), and a program connecting during the
                # reset is refused ("could not connect to display").
                server = subprocess.Popen(["Xvfb", f":{random.randrange(1000, 30000)}", "-displayfd", str(write),
                                           "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"],
                                          pass_fds=[write], stderr=log)
            os.close(write)
            # Xvfb writes the number and then the newline in two writes; closing the
            # pipe before the newline kills the server ("Cannot write display number").
            number = b""
            while not number.endswith(b"\n"):
                chunk = os.read(read, 16)
                if not chunk:
                    break
                number += chunk
            number = number.decode().strip()
            os.close(read)
            if number:
                probe = wait_for(lambda: server.poll() is None and subprocess.run(
                    ["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=":" + number),
                    capture_output=True, text=True), lambda p: not p or p.returncode == 0, timeout=30)
                if probe and server.poll() is None:
                    return server, ":" + number
                said = probe.stderr if probe else "the server ended"
            server.kill()
            server.wait()
            with open(log_path, errors="replace") as log:
                said = f"display :{number or '?'}: {said}\n{log.read()}"
            time.sleep(0.5 * (attempt + 1))
        raise RuntimeError("no X display could be started:\n" + said)

    def close(self):
        self.server.terminate()
        self.server.wait()

    def xdotool(self, *args):
        """Runs xdotool with the arguments; its output split into words.

        A user never presses a button twice by chance within the double-click interval:
        on a fast machine two clicks of a test on one spot could, and the program would
        take them for a double click. So a press (click, mousedown) waits until that
        interval has passed since the last press on this display; a double click that is
        meant is one command (double_click)."""
        return self._xdotool(args).split()

    def xdotool_text(self, *args):
        """xdotool's output as one line (a window's name with its spaces)."""
        return self._xdotool(args).strip()

    def _xdotool(self, args):
        output = ""
        for command in _split_at_presses(args):
            pressing = command[0] in _PRESSES
            if pressing and self._last_press is not None:
                time.sleep(max(0.0, self._last_press + DOUBLE_CLICK_INTERVAL - time.monotonic()))
            output += subprocess.run(["xdotool", *command], env=self.env, capture_output=True, text=True).stdout
            if pressing:
                # xdotool waits for the display to take its requests before it ends, so the
                # press has its time on the display by now.
                self._last_press = time.monotonic()
        return output

    def click(self, x, y, button="1"):
        """A click of the button at (x, y) on the screen, once the pointer is there."""
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", str(button))

    def double_click(self, x, y):
        """A double click of the first button at (x, y): two clicks inside the interval."""
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "--repeat", "2", "1")

    def find_window(self, name, pid=None, timeout=None):
        """A shown window whose title matches the pattern name (and of that process, when
        given), waited for; None when none shows."""
        found = wait_for(lambda: self.windows(name, pid), timeout=timeout)
        return found[-1] if found else None

    def windows(self, name, pid=None):
        """The shown windows whose titles match the pattern name (and of that process), now."""
        of = ["--all", "--pid", str(pid)] if pid else []
        return self.xdotool("search", "--onlyvisible", *of, "--name", name)

    def press(self, window, key):
        """Presses and releases key in window. When the window goes away between the two,
        xdotool leaves the key down on the display, and the next test's program would see
        it held: released again here, whatever happened to the window."""
        self.xdotool("key", "--window", window, key)
        self.xdotool("keyup", key)

    def press_until_ended(self, window, key, process):
        """Presses key in window until the process ends (a key sent before the window
        listens is lost); its exit status, None when it still runs after the longest wait."""
        repeat_until(lambda: self.press(window, key), lambda: process.poll() is not None)
        return process.poll()

    def geometry(self, window):
        """The window's (x, y, width, height) on the screen, or None when it is not shown."""
        run = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True)
        values = {}
        for line in run.stdout.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        if run.returncode != 0 or values.get("Map State") != "IsViewable":
            return None
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def shown_geometry(self, window):
        """The window's geometry once it is shown (None when it never is)."""
        return wait_for(lambda: self.geometry(window))

    def shot(self):
        ppm = subprocess.run([IMPORT, "-display", self.name, "-window", "root", "-depth", "8", "ppm:-"],
                             capture_output=True, check=True).stdout
        return Shot(ppm)

    def pixel(self, x, y):
        return self.shot()(x, y)

    def pixels_at(self, points):
        """The pixels at those (x, y) points, from one shot."""
        shot = self.shot()
        return [shot(x, y) for x, y in points]

    def pixels(self, x, y, width, height):
        """The screen's pixels in that rectangle, row by row, as (r, g, b), from one shot."""
        shot = self.shot()
        return [shot(x + column, y + row) for row in range(height) for column in range(width)]

    def wait_for_pixel(self, x, y, done, timeout=None):
        """The pixel at (x, y) once done(it) holds; the last one seen when it never does."""
        return wait_for(lambda: self.pixel(x, y), done, timeout)


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


_IGNORE_X_ERRORS = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)


def close_window(display_name, window):
    """Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW);
    xdotool's windowclose destroys the window under the program instead. True when the
    request was sent."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    # A window already gone answers BadWindow, which Xlib's own handler ends the process for.
    x11.XSetErrorHandler(_IGNORE_X_ERRORS)
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        return False
    try:
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = int(window)
        event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        sent = x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        return bool(sent)
    finally:
        x11.XCloseDisplay(display)
