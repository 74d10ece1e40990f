#!/usr/bin/python3
"""The two player programs as a user meets them, on one Xvfb display: self-playing
containers built here (program image, flags, records, trailer), screenshots, the mouse.

usage: players_under_x.py HALVEX_IMAGE SORBINE_IMAGE PICS2SWF MOVIE_FOLDER ASC
"""
import itertools
import math
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/xdisplay"))
from xdisplay import (Bound, XDisplay, blue, close_window, exited, red, red_or_blue, repeat_until,  # noqa: E402
                      wait_for, write_red_and_blue)

HALVEX, SORBINE, PICS2SWF, MOVIES, ASC = sys.argv[1:6]
del sys.argv[1:6]

# A red face that paint() colours again, the start of the movies that turn blue.
PAINTED_FACE = """
var face = _root.createEmptyMovieClip("face", 1);
function paint(colour) {
    face.clear(); face.beginFill(colour); face.moveTo(0, 0); face.lineTo(100, 0);
    face.lineTo(100, 100); face.lineTo(0, 100); face.endFill();
}
paint(0xFF0000);
"""

# A red movie that paints itself blue when Enter reaches it.
ENTER_MOVIE = PAINTED_FACE + """
Key.addListener({onKeyDown: function () { if (Key.getCode() == 13) paint(0x0000FF); }});
stop();
"""

# A red movie whose every tick asks for fifty glows of the widest reach and most passes on the
# largest bitmap: seconds of work each, never begun as the tick's budget cannot pay them.
PIXEL_WORK_MOVIE = """
var face = _root.createEmptyMovieClip("face", 1);
face.beginFill(0xFF0000); face.moveTo(0, 0); face.lineTo(100, 0); face.lineTo(100, 100);
face.lineTo(0, 100); face.endFill();
var a = new flash.display.BitmapData(2880, 2880, true, 0x80FF0000);
var glow = new flash.filters.GlowFilter(0xFF0000, 1, 255, 255, 2, 15);
this.onEnterFrame = function () {
    for (var i = 0; i < 50; ++i) a.applyFilter(a, a.rectangle, new flash.geom.Point(0, 0), glow);
};
"""

# A movie that asks for itself (NAME) in levels 5 to 8, by loadMovieNum and by loadMovie,
# and in a clip of its own for each: every copy asks again, each tick. Level 0 counts its
# ticks; copies loaded from its tenth on are blue, so blue on top shows the storm going on.
LEVEL_STORM_MOVIE = """
if (this == _level0) { var ticks = 0; this.onEnterFrame = function () { ++ticks; }; }
var face = _root.createEmptyMovieClip("face", 1);
face.beginFill(_level0.ticks >= 10 ? 0x0000FF : 0xFF0000); face.moveTo(0, 0); face.lineTo(100, 0);
face.lineTo(100, 100); face.lineTo(0, 100); face.endFill();
for (var i = 5; i < 9; ++i) {
    loadMovieNum("NAME", i);
    loadMovie("NAME", "_level" + i);
    this.createEmptyMovieClip("c" + i, 10 + i).loadMovie("NAME");
}
"""

# A red movie whose every tick copies a clip 5,000 more times, up to the most objects a movie
# may hold: ticks and frames of many clips outlast the scripts a signal stops. A blue cover,
# made first, shows once half that many copies were asked for.
DUPLICATE_STORM_MOVIE = """
var face = _root.createEmptyMovieClip("face", 1);
face.beginFill(0xFF0000); face.moveTo(0, 0); face.lineTo(100, 0); face.lineTo(100, 100);
face.lineTo(0, 100); face.endFill();
var cover = _root.createEmptyMovieClip("cover", 1000000);
cover.beginFill(0x0000FF); cover.moveTo(0, 0); cover.lineTo(100, 0); cover.lineTo(100, 100);
cover.lineTo(0, 100); cover.endFill(); cover._visible = false;
var c = _root.createEmptyMovieClip("c", 2);
c.beginFill(0x0000FF); c.moveTo(0, 0); c.lineTo(2, 0); c.lineTo(2, 2); c.endFill();
var n = 0;
this.onEnterFrame = function () {
    if (n >= 50000) cover._visible = true;
    for (var i = 0; i < 5000; ++i, ++n) {
        var d = c.duplicateMovieClip("copy" + n, 10 + n);
        d._x = 60 + n % 30; d._y = 60 + (n * 7) % 30;
    }
};
"""

# A red movie that loads a damaged picture beside it (DAMAGED.jpg) off the stage and paints
# itself blue once the load has ended, however it ended.
DAMAGED_PICTURE_MOVIE = PAINTED_FACE + """
var picture = _root.createEmptyMovieClip("picture", 2);
picture._x = 2000;
var loader = new MovieClipLoader();
loader.onLoadInit = loader.onLoadError = function () { paint(0x0000FF); };
loader.loadClip("damaged.jpg", picture);
"""

# A red movie that paints itself blue as it asks for a picture of many scans (many.jpg) in a
# clip off the stage: the seconds of its decoding come in the ticks after the blue.
MANY_SCANS_MOVIE = """
var face = _root.createEmptyMovieClip("face", 1);
face.beginFill(0x0000FF); face.moveTo(0, 0); face.lineTo(100, 0); face.lineTo(100, 100);
face.lineTo(0, 100); face.endFill();
var picture = _root.createEmptyMovieClip("picture", 2);
picture._x = 2000;
picture.loadMovie("many.jpg");
stop();
"""

# A script that calls go() once a file go.txt is found beside the movie, asking for it each tick
# until then: the test has the movie begin its long step once it has seen the movie shown.
AT_GO = """
stop();
var asking = false;
var going = false;
this.onEnterFrame = function () {
    if (asking || going) return;
    asking = true;
    var file = new LoadVars();
    file.onLoad = function (found) { asking = false; if (found) { going = true; go(); } };
    file.load("go.txt");
};
"""

# A red movie that, at go, sorts 4,095 references to two strings of 8,388,609 units that differ
# in the last: each comparison walks them whole, minutes of work in one call.
SORT_MOVIE = PAINTED_FACE + AT_GO + """
var s = "x";
while (s.length < 8388608) s += s;
var a = s + "a";
var b = s + "b";
var arr = [];
for (var i = 0; i < 4095; ++i) arr.push(i % 2 ? a : b);
function go() { arr.sort(); }
"""

display = None
screen = None
work = None
env = None


def setUpModule():
    global display, screen, work, env
    work = tempfile.TemporaryDirectory(prefix="players_under_x_")
    unittest.addModuleCleanup(work.cleanup)
    screen = XDisplay(work.name)
    # Cleanups run even when the set-up below fails, so the display never outlives the run.
    unittest.addModuleCleanup(screen.close)
    env, display = screen.env, screen.name
    pictures = write_red_and_blue(work.name)
    subprocess.run([PICS2SWF, "-o", f"{work.name}/show.swf", "-r", "1", "--vars", *pictures], check=True,
                   stdout=subprocess.DEVNULL)
    # Every slide waits for the buttons: the first stays however slowly the player starts.
    subprocess.run([PICS2SWF, "-o", f"{work.name}/stops.swf", "-r", "10", "--stop", "--vars", *pictures],
                   check=True, stdout=subprocess.DEVNULL)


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


def compiled_movie(source, movie):
    """The ActionScript source compiled to the movie path, once; its path."""
    if not os.path.exists(movie):
        os.makedirs(os.path.dirname(movie), exist_ok=True)
        with open(f"{movie}.as", "w") as f:
            f.write(source)
        subprocess.run([ASC, "--swf-version", "8", "-o", movie, f"{movie}.as"], check=True)
    return movie


def pixel_work_movie():
    """PIXEL_WORK_MOVIE compiled to work/pixels.swf; its path."""
    return compiled_movie(PIXEL_WORK_MOVIE, f"{work.name}/pixels.swf")


def level_storm_movie(name):
    """LEVEL_STORM_MOVIE for a movie file called name, compiled to work/storm/name; its path."""
    return compiled_movie(LEVEL_STORM_MOVIE.replace("NAME", name), f"{work.name}/storm/{name}")


def damaged_picture_movie():
    """DAMAGED_PICTURE_MOVIE compiled to work/damaged/damaged.swf beside damaged.jpg, the red
    picture cut off halfway through its data; its path."""
    os.makedirs(f"{work.name}/damaged", exist_ok=True)
    picture = read_bytes(f"{work.name}/red.jpg")
    with open(f"{work.name}/damaged/damaged.jpg", "wb") as f:
        f.write(picture[:len(picture) // 2])
    return compiled_movie(DAMAGED_PICTURE_MOVIE, f"{work.name}/damaged/damaged.swf")


def duplicate_storm_movie():
    """DUPLICATE_STORM_MOVIE compiled to work/storm.swf; its path."""
    return compiled_movie(DUPLICATE_STORM_MOVIE, f"{work.name}/storm.swf")


def repeat_first_ac_scans(jpeg, times):
    """The progressive JPEG with its first three AC scans (of one band and component each)
    coming again, times more, before its end, as a hostile file is made: each a few bytes for a
    picture of one colour (end-of-band runs), each a pass over its component for a decoder."""
    scans, at = [], 2
    while at + 4 <= len(jpeg) and jpeg[at + 1] != 0xD9:
        end = at + 2 + (jpeg[at + 2] << 8 | jpeg[at + 3])
        if jpeg[at + 1] == 0xDA:
            band = at + 5 + 2 * jpeg[at + 4]  # Ss, Se, Ah:Al
            first_ac = band + 2 < len(jpeg) and jpeg[band] > 0 and jpeg[band + 2] >> 4 == 0
            # The coded data run to the next marker that is not a restart marker.
            while end + 1 < len(jpeg) and not (jpeg[end] == 0xFF and jpeg[end + 1] != 0
                                                and jpeg[end + 1] & 0xF8 != 0xD0):
                end += 1
            if first_ac and len(scans) < 3:
                scans.append(jpeg[at:end])
        at = end
    return jpeg[:at] + b"".join(scans) * times + b"\xff\xd9"


def many_scans_movie():
    """MANY_SCANS_MOVIE compiled to work/scans/scans.swf beside many.jpg: 8,192 x 8,192 pixels of
    one colour in some 490 scans, under the decoders' limit of 500, seconds of decoding; its
    path."""
    folder = f"{work.name}/scans"
    if not os.path.exists(f"{folder}/many.jpg"):
        os.makedirs(folder, exist_ok=True)
        side = 8192
        encoder = subprocess.Popen(["cjpeg", "-progressive", "-quality", "90"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE)
        def feed():
            encoder.stdin.write(b"P6 %d %d 255\n" % (side, side))
            row = b"\x20\x50\xc0" * side
            for _ in range(side):
                encoder.stdin.write(row)
            encoder.stdin.close()
        import threading
        feeder = threading.Thread(target=feed)
        feeder.start()
        progressive = encoder.stdout.read()
        feeder.join()
        encoder.wait()
        with open(f"{folder}/many.jpg", "wb") as f:
            f.write(repeat_first_ac_scans(progressive, 160))
    return compiled_movie(MANY_SCANS_MOVIE, f"{folder}/scans.swf")


class Bits:
    """Bits written most significant first, as a movie's records are."""

    def __init__(self):
        self.bytes, self.used = bytearray(), 0

    def put(self, value, bits):
        for i in range(bits - 1, -1, -1):
            if self.used == 0:
                self.bytes.append(0)
            if (value >> i) & 1:
                self.bytes[-1] |= 0x80 >> self.used
            self.used = (self.used + 1) % 8

    def u8(self, v):
        self.used = 0
        self.bytes.append(v & 0xFF)

    def u16(self, v):
        self.u8(v)
        self.u8(v >> 8)

    def rect(self, side):  # from the origin, twips
        self.used = 0
        self.put(16, 5)
        for v in (0, side, 0, side):
            self.put(v, 16)
        self.used = 0

    @staticmethod
    def red_shape(shape_id):
        """A DefineShape's body up to its first edge: the id, its bounds 100 pixels a side, one
        solid red fill, no lines, and a style change: fill 1, a move to the origin."""
        shape = Bits()
        shape.u16(shape_id)
        shape.rect(2000)
        for v in (1, 0, 0xFF, 0, 0, 0):
            shape.u8(v)
        shape.used = 0
        shape.filled_from_origin()
        return shape

    def filled_from_origin(self):
        """A shape's style bits (one fill, no lines), then a style change: fill 1, a move to the
        origin."""
        self.put(1, 4)  # fill bits
        self.put(0, 4)  # line bits
        self.put(0b000101, 6)
        self.put(1, 5)
        self.put(0, 1)
        self.put(0, 1)
        self.put(1, 1)

    def zigzag(self, edges, bits, dx, dy):
        """Straight edges of bits-bit deltas zigzagging to the right, dx along and dy up and down
        in turn, then the shape's end."""
        for i in range(edges):
            self.put(0b11, 2)
            self.put(bits - 2, 4)
            self.put(1, 1)
            self.put(dx, bits)
            self.put(dy if i % 2 else -dy, bits)
        self.put(0, 6)


def write_movie(path, tags, frames):
    """An uncompressed movie of those tags (End among them) and frames, its stage 100 pixels a
    side, at 12 frames a second."""
    head = Bits()
    head.rect(2000)
    head = bytes(head.bytes) + struct.pack("<HH", 12 << 8, frames)
    with open(path, "wb") as f:
        f.write(b"FWS\x08" + struct.pack("<I", 8 + len(head) + len(tags)) + head + tags)


def many_edges_movie():
    """work/edges.swf, uncompressed (some 60 MB: its reading shows in /proc): 6,500 DefineShape
    tags of 4,000 straight edges each, none placed, whose outlines make more than the player's
    budget: seconds of reading its tags before the budget refuses it; its path."""
    path = f"{work.name}/edges.swf"
    if not os.path.exists(path):
        shape = Bits.red_shape(0)
        shape.zigzag(4000, 6, 20, 20)
        body = bytes(shape.bytes)
        tags = bytearray()
        for shape_id in range(1, 6501):
            tags += struct.pack("<HI", 2 << 6 | 0x3F, len(body)) + struct.pack("<H", shape_id) + body[2:]
        tags += struct.pack("<HH", 1 << 6, 0)  # ShowFrame, End
        write_movie(path, tags, 1)
    return path


def sort_movie():
    """SORT_MOVIE compiled to work/sort.swf; its path."""
    return compiled_movie(SORT_MOVIE, f"{work.name}/sort.swf")


def tag(code, body):
    """A tag of a movie, in the long form."""
    return struct.pack("<HI", code << 6 | 0x3F, len(body)) + bytes(body)


def frame_script(source, name):
    """The DoAction tags of the ActionScript source as asc compiles it (to work/name.swf)."""
    data = read_bytes(compiled_movie(source, f"{work.name}/{name}.swf"))
    at = 8 + (5 + 4 * (data[8] >> 3) + 7) // 8 + 4  # after the stage's rectangle, rate and count
    tags = b""
    while at + 2 <= len(data):
        code, length = data[at] | data[at + 1] << 8, 2
        size = code & 0x3F
        if size == 0x3F:
            size, length = struct.unpack("<I", data[at + 2:at + 6])[0], 6
        if code >> 6 == 12:
            tags += data[at:at + length + size]
        at += length + size
    return tags


# The static text movie's go: its second frame, and the text moved a pixel and back each tick,
# so that the player draws it again and again.
TEXT_AT_GO = AT_GO + """
function go() {
    _root.gotoAndStop(2);
    _root.onEnterFrame = function () { _root.words._x = 1 - _root.words._x; };
}
"""


def static_text_movie():
    """work/text.swf: a red stage 100 pixels a side that shows, at go (TEXT_AT_GO), its second
    frame: a static text (DefineText2) of 39 records of 255 glyphs, 50 pixels high, in a
    DefineFont3 of 200 glyphs of 200 edges each (a zigzag 0.6 em tall), over one another, in a
    clip named words: some two million edges, a text the player still draws, seconds of drawing
    each time; its path."""
    path = f"{work.name}/text.swf"
    if os.path.exists(path):
        return path
    red_square = Bits.red_shape(1)
    for vertical, delta in ((0, 2000), (1, 2000), (0, -2000), (1, -2000)):
        red_square.put(0b11, 2)  # a straight edge of 13-bit deltas, along one axis
        red_square.put(11, 4)
        red_square.put(0, 1)
        red_square.put(vertical, 1)
        red_square.put(delta & 0x1FFF, 13)
    red_square.put(0, 6)
    glyph = Bits()
    glyph.filled_from_origin()
    glyph.zigzag(200, 16, 100, 12000)
    shape = bytes(glyph.bytes)
    font = bytearray(struct.pack("<HBBB", 2, 0x0C, 0, 1) + b"z" + struct.pack("<H", 200))  # wide offsets, codes
    table = 4 * 201
    font += b"".join(struct.pack("<I", table + g * len(shape)) for g in range(201))
    font += shape * 200 + b"".join(struct.pack("<H", 0x100 + g) for g in range(200))
    text = Bits()
    text.u16(3)
    text.rect(2000)
    text.u8(0)  # the identity matrix
    text.u8(8)  # glyph index bits
    text.u8(1)  # advance bits
    for r in range(39):
        if r == 0:  # the font, a blue colour, the place and the height
            text.u8(0x8F)
            text.u16(2)
            for v in (0, 0, 0xFF, 0xFF):
                text.u8(v)
            text.u16(0)
            text.u16(1000)
            text.u16(1000)
        else:
            text.u8(0x80)
        text.u8(255)
        for g in range(255):
            text.put(g % 200, 8)
            text.put(0, 1)
    text.u8(0)
    tags = tag(2, red_square.bytes) + tag(26, b"\x02\x01\x00\x01\x00")  # the square at depth 1
    tags += frame_script(TEXT_AT_GO, "text-at-go") + tag(1, b"")
    tags += tag(75, font) + tag(33, text.bytes)
    # A clip of one frame that shows the text, placed at depth 2 as words.
    tags += tag(39, struct.pack("<HH", 4, 1) + tag(26, b"\x02\x01\x00\x03\x00") + tag(1, b"") + tag(0, b""))
    tags += tag(26, b"\x22\x02\x00\x04\x00words\x00") + tag(1, b"") + tag(0, b"")
    write_movie(path, tags, 2)
    return path


def damaged_video_movie():
    """work/video.swf: a stage 100 pixels a side whose first frame shows, under the painted
    face (red), a Sorenson video frame whose picture header holds and whose macroblocks are
    noise, and whose second frame paints the face blue: blue means the frame was decoded and
    drawn. Its path."""
    path = f"{work.name}/video.swf"
    # Start code, version 0, frame 0, 320 x 240, an I frame, quantizer 8; then noise.
    frame = bytes([0x00, 0x00, 0x80, 0x02, 0x84, 0x00]) + bytes((i * 97 + 13) & 0xFF for i in range(400))
    tags = tag(60, struct.pack("<HHHHBB", 1, 1, 320, 240, 0, 2))  # Sorenson, one frame
    tags += tag(26, b"\x06\x01\x00\x01\x00\x00") + tag(61, struct.pack("<HH", 1, 0) + frame)
    tags += frame_script(PAINTED_FACE, "video-face") + tag(1, b"")
    tags += frame_script("paint(0x0000FF); stop();", "video-blue") + tag(1, b"") + tag(0, b"")
    write_movie(path, tags, 2)
    return path


def read_bytes_of(pid):
    """The bytes the running process has read so far (rchar of /proc/PID/io)."""
    with open(f"/proc/{pid}/io") as f:
        return int(next(line for line in f if line.startswith("rchar:")).split()[1])


# A signalled program ends without taking its movie apart: the processor time it may spend
# from the signal to its end, all its threads together.
SIGNAL_PROCESSOR_SECONDS = 2
# Amid a step that never looks at the stop flag it ends a second after the signal: the
# processor time it may spend, and the wall time, less what a loaded machine kept it waiting
# for a processor.
STEP_SIGNAL_PROCESSOR_SECONDS = 1.5
STEP_SIGNAL_SECONDS = 2


def processor_seconds(pid):
    """The processor time the running process has spent so far, all its threads together
    (utime and stime of /proc/PID/stat)."""
    with open(f"/proc/{pid}/stat", "rb") as f:  # the name may hold blanks, and bytes not UTF-8
        fields = f.read().rsplit(b")", 1)[1].split()  # from the third field on
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def processor_waits(pid):
    """{thread: the seconds it has waited for a processor so far} of the running process (the
    second field of each thread's schedstat)."""
    waits = {}
    try:
        threads = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return waits
    for thread in threads:
        try:
            with open(f"/proc/{pid}/task/{thread}/schedstat") as f:
                waits[thread] = int(f.read().split()[1]) / 1e9
        except (OSError, IndexError, ValueError):
            pass  # gone meanwhile
    return waits


def own_processor_wait():
    """The seconds the calling thread has waited for a processor so far."""
    with open("/proc/thread-self/schedstat") as f:
        return int(f.read().split()[1]) / 1e9


class Ending:
    """What a signal cost the program: the processor seconds from it to the end, all its threads
    together; the wall seconds until the end was seen; and of those, the seconds its threads,
    and the test's own watching it, waited for a processor (what a loaded machine adds)."""

    def __init__(self, processor, wall, waited):
        self.processor, self.wall, self.waited = processor, wall, waited

    def __str__(self):
        return (f"{self.processor:.2f} processor-seconds, {self.wall:.2f} s of wall time of which "
                f"{self.waited:.2f} s waiting for a processor")


def ended_by_a_signal(test, run, sent=signal.SIGTERM):
    """Sends the running program a signal and checks that it ends with the signal's status;
    what that cost it (Ending): the processor time its total, as wait4 reports it, less what it
    had spent just before the signal."""
    pid = run.process.pid
    before = processor_seconds(pid)
    waits_before = processor_waits(pid)
    waits = dict(waits_before)
    own_before = own_processor_wait()
    signalled = time.monotonic()
    run.process.send_signal(sent)
    bound, checked = Bound(), signalled
    while True:
        ended, status, usage = os.wait4(pid, os.WNOHANG)
        if ended:
            break
        now = time.monotonic()
        if now - checked > 0.5:
            checked = now
            if bound.passed():
                run.process.kill()
                run.process.wait()
                test.fail(f"still running after the signal: {run.output()}")
        waits.update(processor_waits(pid))
        time.sleep(0.005)
    wall = time.monotonic() - signalled
    waited = own_processor_wait() - own_before + sum(w - waits_before.get(t, 0) for t, w in waits.items())
    run.process.returncode = os.waitstatus_to_exitcode(status)
    test.assertEqual(run.process.returncode, 128 + sent, run.output())
    return Ending(usage.ru_utime + usage.ru_stime - before, wall, waited)


def assert_a_signal_ends_it(test, run, bound=SIGNAL_PROCESSOR_SECONDS):
    """SIGTERM ends the running program within bound seconds of processor time, leaving nothing
    in its temporary folder."""
    ending = ended_by_a_signal(test, run)
    test.assertLess(ending.processor, bound, f"{ending}; {run.output()}")
    test.assertEqual(run.left_in_tmp(), [])


def assert_a_signal_ends_it_a_second_after(test, run):
    """SIGTERM ends the running program, held in a step that never looks at the stop flag, a
    second after the signal: within STEP_SIGNAL_PROCESSOR_SECONDS of processor time and
    STEP_SIGNAL_SECONDS of wall time less its waiting, leaving nothing in its temporary folder
    (the show it extracted there removed)."""
    ending = ended_by_a_signal(test, run)
    test.assertLess(ending.processor, STEP_SIGNAL_PROCESSOR_SECONDS, f"{ending}; {run.output()}")
    test.assertLess(ending.wall - ending.waited, STEP_SIGNAL_SECONDS, f"{ending}; {run.output()}")
    test.assertEqual(run.left_in_tmp(), [])


def movie_shows(colour=None):
    """When Halvex shows a movie: its window (titled after the movie's file) is shown and, given
    a colour test, the middle of the movie passes it."""
    def ready(test, run, title):
        window = run.window(f"^{re.escape(title)}$")
        test.assertIsNotNone(window, run.output())
        if colour:
            x, y, w, h = screen.shown_geometry(window)
            test.assertTrue(colour(screen.wait_for_pixel(x + w // 2, y + (h - BAR) // 2, colour)), run.output())
    return ready


def halvex_ended_by_a_signal(test, movie, ready=movie_shows()):
    """Plays the movie in Halvex until ready(test, run, title) has seen what the row is about,
    then checks that SIGTERM ends it (assert_a_signal_ends_it); the Run."""
    run = Run([HALVEX, movie])
    ready(test, run, os.path.splitext(os.path.basename(movie))[0])
    assert_a_signal_ends_it(test, run)
    return run


# Once the player has spent this much since the sort or the static text movie was given its go,
# it is in the long step (the ticks before spend next to nothing).
LONG_STEP_STARTED = 1.0  # processor-seconds


def in_the_long_step(test, run):
    """Once the sort or the static text movie shows, gives it its go (go.txt beside the movie,
    in the folder the program extracted its show into) and waits until the player has spent
    LONG_STEP_STARTED processor-seconds more: the step is on."""
    folders = run.left_in_tmp()
    test.assertEqual(len(folders), 1, "the extraction folder")
    with open(os.path.join(run.tmp, folders[0], "go.txt"), "w") as f:
        f.write("go=1")
    pid = run.process.pid
    start = processor_seconds(pid)
    spent = wait_for(lambda: processor_seconds(pid) - start, lambda s: s >= LONG_STEP_STARTED)
    test.assertGreaterEqual(spent, LONG_STEP_STARTED, f"the long step did not come; {run.output()}")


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
        return exited(self.process)

    def window(self, name):
        """The program's shown window of that title, waited for; None when none shows."""
        return screen.find_window(name, self.process.pid)

    def shown_titles(self):
        """The titles of the program's shown windows, now (for failure messages)."""
        return [screen.xdotool_text("getwindowname", w) for w in screen.windows(".*", self.process.pid)]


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
        show = container(f"{work.name}/Red Show", HALVEX, 0, [record("brisplay.swf", movie_bytes("stops"))])
        run = Run([show])
        window = run.window("^Red Show$")
        self.assertIsNotNone(window, run.output())
        x, y, w, h = screen.shown_geometry(window)
        slide = screen.wait_for_pixel(x + w // 2, y + h // 2 - 20, red)
        self.assertTrue(red(slide), slide)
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
        window = run.window("^Stops$")
        self.assertIsNotNone(window, run.output())
        x, y, w, h = screen.shown_geometry(window)
        centres = bar_buttons(w - 2 * BORDER + 2, 6)  # Previous, Pause, Play, Next, Exit, Full screen
        bar_y = y + h - BAR // 2
        movie = (x + w // 2, y + (h - BAR) // 2)
        slide = screen.wait_for_pixel(*movie, red)
        self.assertTrue(red(slide), slide)
        # Paused, Next shows the blue slide and Previous the red one again.
        for button, colour in ((1, red), (3, blue), (0, red)):
            screen.xdotool("mousemove", str(x + BORDER - 1 + centres[button]), str(bar_y), "click", "1")
            slide = screen.wait_for_pixel(*movie, colour)
            self.assertTrue(colour(slide), (button, slide))
        screen.xdotool("mousemove", str(x + BORDER - 1 + centres[4]), str(bar_y), "click", "1")  # Exit
        self.assertEqual(exited(run.process), 0)
        self.assertEqual(run.left_in_tmp(), [])

    def test_full_screen_show_covers_the_screen_until_escape(self):
        show = container(f"{work.name}/Full", HALVEX, 0x01, [record("brisplay.swf", movie_bytes("stops"))])
        run = Run([show])
        self.assertIsNotNone(run.window("^Full$"), run.output())
        # No bar, no frame: the slide to the screen's edges.
        corners = ((2, 2), (1021, 765))
        slides = wait_for(lambda: screen.pixels_at(corners), lambda seen: all(map(red, seen)))
        self.assertTrue(all(map(red, slides)), (corners, slides))
        # The key goes to the window that has the focus, which the full-screen one takes
        # when the display gets round to it.
        repeat_until(lambda: screen.xdotool("key", "Escape"), lambda: run.process.poll() is not None)
        self.assertEqual(exited(run.process), 0)
        self.assertEqual(run.left_in_tmp(), [])

    def test_enter_is_the_movies_and_escape_closes_the_player(self):
        source = f"{work.name}/enter.as"
        with open(source, "w") as f:
            f.write(ENTER_MOVIE)
        subprocess.run([ASC, "--swf-version", "8", "-o", f"{work.name}/enter.swf", source], check=True)
        run = Run([HALVEX, f"{work.name}/enter.swf"])
        window = run.window("^enter$")
        self.assertIsNotNone(window, run.output())
        x, y, w, h = screen.shown_geometry(window)
        movie = (x + w // 2, y + (h - BAR) // 2)
        self.assertTrue(red(screen.wait_for_pixel(*movie, red)))
        painted = repeat_until(lambda: screen.press(window, "Return"), lambda: blue(screen.pixel(*movie)))
        self.assertTrue(painted, "Enter reached the movie")
        self.assertIsNone(run.process.poll(), "and left the player open")
        self.assertEqual(screen.press_until_ended(window, "Escape", run.process), 0)

    def test_show_that_asks_ends_by_itself_and_leaves_nothing(self):
        show = container(f"{work.name}/closing", HALVEX, 0x02, [record("brisplay.swf", movie_bytes())])
        run = Run([show])
        self.assertEqual(exited(run.process), 0, run.output())
        self.assertEqual(run.left_in_tmp(), [])

    def test_plays_movies_named_on_the_command_line(self):
        movies = sorted(f for f in os.listdir(MOVIES) if f.endswith(".swf"))
        self.assertGreater(len(movies), 5)
        runs = [(m, Run([HALVEX, os.path.join(MOVIES, m)])) for m in movies]
        # Each plays on while the others start.
        for movie, run in runs:
            self.assertIsNotNone(run.window(f"^{os.path.splitext(movie)[0]}$"), movie)
        for movie, run in runs:
            self.assertIsNone(run.process.poll(), f"{movie}: {run.output()}")
            self.assertEqual(run.stop(), 128 + signal.SIGTERM, movie)

    def test_a_signal_ends_it_in_the_midst_of_pixel_work(self):
        halvex_ended_by_a_signal(self, pixel_work_movie(), movie_shows(red))

    # Blue shows the storm well on.
    def test_a_signal_ends_it_in_the_midst_of_a_level_load_storm(self):
        halvex_ended_by_a_signal(self, level_storm_movie("storm.swf"), movie_shows(blue))

    def test_a_signal_ends_it_in_the_midst_of_a_duplicate_storm(self):
        halvex_ended_by_a_signal(self, duplicate_storm_movie(), movie_shows(blue))

    # Once blue shows, the picture was asked for: its decoding (seconds of processor time) is
    # all the player does after, so the signal goes amid it once some of that time is spent.
    # What is left of the decoding would take longer than the bound.
    def test_a_signal_ends_it_in_the_midst_of_a_many_scan_decode(self):
        run = Run([HALVEX, many_scans_movie()])
        movie_shows(blue)(self, run, "scans")
        pid, decoding = run.process.pid, 0.3
        start = processor_seconds(pid)
        spent = wait_for(lambda: processor_seconds(pid) - start, lambda s: s >= decoding)
        self.assertGreaterEqual(spent, decoding, run.output())
        assert_a_signal_ends_it(self, run, bound=1)

    # The whole file is read before its tags are: once the program has read as many bytes, it
    # reads the tags, seconds of work before the budget refuses the movie, with no window yet.
    def test_a_signal_ends_it_in_the_midst_of_a_movies_parse(self):
        movie = many_edges_movie()
        run = Run([HALVEX, movie])
        pid, size = run.process.pid, os.path.getsize(movie)
        self.assertGreaterEqual(wait_for(lambda: read_bytes_of(pid), lambda n: n >= size), size, run.output())
        self.assertEqual(screen.windows("^edges$", pid), [], "the movie was read before the signal")
        assert_a_signal_ends_it(self, run, bound=1)

    # Amid a step that never looks at the stop flag (a sort whose comparisons walk millions of
    # units; a static text of two million edges drawn), the show stored in the program ends a
    # second after the signal, its folder removed.
    def test_a_signal_ends_it_a_second_after_amid_a_step_that_does_not_look_at_the_stop_flag(self):
        for name, movie in (("Sorting", sort_movie()), ("Static Text", static_text_movie())):
            with self.subTest(name):
                show = container(f"{work.name}/{name}", HALVEX, 0, [record("brisplay.swf", read_bytes(movie))])
                run = Run([show])
                movie_shows(red)(self, run, name)
                in_the_long_step(self, run)
                assert_a_signal_ends_it_a_second_after(self, run)

    def test_the_toolkits_warnings_stay_off_stderr(self):
        # Qt's decoder has its say on a damaged picture, FFmpeg's on a damaged video frame; the
        # player's output is its own.
        for movie in (damaged_picture_movie(), damaged_video_movie()):
            with self.subTest(movie=os.path.basename(movie)):
                run = halvex_ended_by_a_signal(self, movie, movie_shows(blue))
                self.assertEqual(run.output(), "")

    def test_plays_a_movie_in_a_folder_not_named_in_utf8(self):
        folder = os.path.join(os.fsencode(work.name), b"Gr\xfc\xdfe")
        os.makedirs(folder, exist_ok=True)
        movie = os.path.join(folder, b"Sch\xf6n.swf")
        with open(movie, "wb") as f:
            f.write(movie_bytes("stops"))
        run = Run([os.fsencode(HALVEX), movie])
        window = run.window("^Sch.*n$")
        self.assertIsNotNone(window, run.output())
        x, y, w, h = screen.shown_geometry(window)
        self.assertTrue(red(screen.wait_for_pixel(x + w // 2, y + (h - BAR) // 2, red)), run.shown_titles())
        self.assertEqual(run.shown_titles(), [screen.xdotool_text("getwindowname", window)], "no message")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)

    def test_unreadable_movie_shows_a_message(self):
        bad = f"{work.name}/broken.swf"
        with open(bad, "wb") as f:
            f.write(b"FWS\x08" + b"\xff" * 40)
        run = Run([HALVEX, bad])
        box = run.window("^Halvex$")
        self.assertIsNotNone(box, run.output())
        self.assertIsNone(run.process.poll(), "still running while the message shows")
        # The message is closed through its own window: a key goes to whichever window has the
        # focus when it arrives, and one sent again while a loaded player was still closing the
        # message reached the player's window, where Enter is OK and ended the player.
        repeat_until(lambda: close_window(display, box), lambda: not screen.windows("^Halvex$", run.process.pid))
        if run.window("^broken$") is None:
            self.fail(f"the player window does not follow the message; shown: {run.shown_titles()}; "
                      f"output: {run.output()}")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)

    def test_ended_during_a_start_up_message_it_opens_no_player(self):
        show = container(f"{work.name}/no-temp", HALVEX, 0, [record("brisplay.swf", movie_bytes())])
        run = Run([show], TMPDIR=f"{work.name}/missing")
        box = run.window("^Halvex$")
        self.assertIsNotNone(box, "the temporary folder's message")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)
        # The server takes the ended program's windows away when it sees its connection go.
        left = wait_for(lambda: screen.windows("^(Halvex|no-temp)$", run.process.pid), lambda found: not found)
        self.assertEqual(left, [])

    def test_ended_while_its_movie_cannot_be_played_it_leaves_nothing(self):
        show = container(f"{work.name}/Broken Show", HALVEX, 0, [record("brisplay.swf", b"FWS\x08" + b"\xff" * 40)])
        run = Run([show])
        box = run.window("^Halvex$")
        self.assertIsNotNone(box, run.output())
        self.assertEqual(len(run.left_in_tmp()), 1, "the extraction folder while the message shows")
        self.assertEqual(run.stop(), 128 + signal.SIGTERM)
        self.assertEqual(run.left_in_tmp(), [])

    def test_a_killed_players_folder_goes_at_the_next_start(self):
        show = container(f"{work.name}/Killed", HALVEX, 0, [record("brisplay.swf", movie_bytes("stops"))])
        first = Run([show])
        self.assertIsNotNone(first.window("^Killed$"), first.output())
        left = first.left_in_tmp()
        self.assertEqual(len(left), 1)
        first.process.kill()
        exited(first.process)
        self.assertEqual(first.left_in_tmp(), left, "nothing cleans up after a kill")
        os.mkdir(os.path.join(first.tmp, "not-a-players"))
        second = Run([show], TMPDIR=first.tmp)
        self.assertIsNotNone(second.window("^Killed$"), second.output())
        now = first.left_in_tmp()
        self.assertNotIn(left[0], now)
        self.assertEqual(len(now), 2, now)
        self.assertEqual(second.stop(), 128 + signal.SIGTERM)
        self.assertEqual(first.left_in_tmp(), ["not-a-players"])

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
                box = run.window("^Halvex$")
                self.assertIsNotNone(box, run.output())
                self.assertEqual(run.left_in_tmp(), [])
                self.assertEqual(screen.press_until_ended(box, "Return", run.process), 1)
                self.assertFalse(os.path.exists(outside))
                self.assertFalse(os.path.exists(os.path.join(os.path.dirname(run.tmp), "x")))
                self.assertEqual(run.left_in_tmp(), [])


class Sorbine(unittest.TestCase):
    def saver(self, name, movie=None):
        image = bytearray(read_bytes(SORBINE))
        field = ("Slide Show Screen Saver " + "X" * 40).encode("utf-16-le")
        at = image.index(field)
        image[at - 2:at] = struct.pack("<H", len(name))
        image[at:at + 2 * len(name) + 2] = name.encode("utf-16-le") + b"\0\0"
        patched = f"{work.name}/patched-sorbine"
        with open(patched, "wb") as f:
            f.write(image)
        return container(f"{work.name}/{name}.scr", patched, 0, [record("brisplay.swf", movie or movie_bytes())])

    def test_full_screen_until_the_mouse_moves(self):
        saver = self.saver("Beach Days")
        screen.xdotool("mousemove", "300", "300")
        run = Run([saver, "-s"])
        window = run.window("^Beach Days$")
        self.assertIsNotNone(window, "the window carries the patched name")
        self.assertEqual(wait_for(lambda: screen.geometry(window), lambda g: g == (0, 0, 1024, 768)),
                         (0, 0, 1024, 768))
        slide = screen.wait_for_pixel(512, 384, red_or_blue)
        self.assertTrue(red_or_blue(slide), slide)
        self.assertIsNone(run.process.poll())
        # The saver takes the first move it sees as the mouse's place, and a busy toolkit
        # folds moves that arrive together into one: moves to new places until it ends.
        steps = itertools.count(1)
        repeat_until(lambda: screen.xdotool("mousemove", str(300 + next(steps)), "300"),
                     lambda: run.process.poll() is not None, patience=1)
        self.assertEqual(exited(run.process), 0)
        self.assertEqual(run.left_in_tmp(), [])

    def test_a_killed_savers_folder_goes_at_the_next_start(self):
        saver = self.saver("Killed Saver")
        first = Run([saver, "-s"])
        self.assertIsNotNone(first.window("^Killed Saver$"), first.output())
        left = first.left_in_tmp()
        self.assertEqual(len(left), 1)
        first.process.kill()
        exited(first.process)
        second = Run([saver, "-s"], TMPDIR=first.tmp)
        self.assertIsNotNone(second.window("^Killed Saver$"), second.output())
        now = first.left_in_tmp()
        self.assertNotIn(left[0], now)
        self.assertEqual(len(now), 1, now)
        self.assertEqual(second.stop(), 128 + signal.SIGTERM)
        self.assertEqual(first.left_in_tmp(), [])

    def saver_shows(self, name, movie, colour):
        """Plays the movie in a saver full screen until the screen's middle passes the colour
        test; the Run."""
        run = Run([self.saver(name, read_bytes(movie)), "-s"])
        self.assertIsNotNone(run.window(f"^{name}$"), run.output())
        self.assertTrue(colour(screen.wait_for_pixel(512, 384, colour)), run.output())
        return run

    def saver_ended_by_a_signal(self, name, movie, colour):
        """Plays the movie in a saver until the colour shows, then checks that SIGTERM ends it."""
        assert_a_signal_ends_it(self, self.saver_shows(name, movie, colour))

    # As Halvex's, the saver's show extracted into its folder.
    def test_a_signal_ends_it_a_second_after_amid_a_step_that_does_not_look_at_the_stop_flag(self):
        for name, movie in (("Sorting", sort_movie()), ("Static Text", static_text_movie())):
            with self.subTest(name):
                run = self.saver_shows(name, movie, red)
                in_the_long_step(self, run)
                assert_a_signal_ends_it_a_second_after(self, run)

    def test_a_signal_ends_it_in_the_midst_of_pixel_work(self):
        self.saver_ended_by_a_signal("Pixel Work", pixel_work_movie(), red)

    # Blue shows the storm well on.
    def test_a_signal_ends_it_in_the_midst_of_a_level_load_storm(self):
        self.saver_ended_by_a_signal("Level Storm", level_storm_movie("brisplay.swf"), blue)

    def test_options_switch_shows_the_message(self):
        run = Run([self.saver("Options"), "-c"])
        box = run.window("^Options$")
        self.assertIsNotNone(box, run.output())
        self.assertEqual(screen.press_until_ended(box, "Return", run.process), 0)

    def test_a_window_that_does_not_exist_is_named(self):
        saver = self.saver("Nowhere")
        for args, extra in (([saver, "-window-id", "99999999"], {}),
                            ([saver, "-root"], {"XSCREENSAVER_WINDOW": "99999999"})):
            with self.subTest(args[1:]):
                run = Run(args, **extra)
                self.assertEqual(exited(run.process), 1, run.output())
                self.assertIn("sorbine: there is no window 99999999 (0x5f5e0ff) on this display to play in\n",
                              run.output())
                self.assertNotIn("movie", run.output())
                self.assertEqual(run.left_in_tmp(), [])

    def test_runs_in_the_window_xscreensaver_names(self):
        saver = self.saver("Hack")
        host = subprocess.Popen(["xmessage", "-geometry", "400x300+0+0", "host"], env=env)
        try:
            window = screen.find_window("^xmessage$")
            self.assertIsNotNone(window)
            run = Run([saver, "-root"], XSCREENSAVER_WINDOW=hex(int(window)))
            x, y, w, h = screen.shown_geometry(window)
            slide = screen.wait_for_pixel(x + w // 2, y + h // 2, red_or_blue)
            self.assertTrue(red_or_blue(slide), (slide, run.output()))
            self.assertIsNone(run.process.poll(), run.output())
            self.assertEqual(run.stop(), 128 + signal.SIGTERM)
            self.assertEqual(run.left_in_tmp(), [])
        finally:
            host.terminate()
            exited(host)


if __name__ == "__main__":
    unittest.main(verbosity=2)
