#!/usr/bin/python3
"""Publishing on an Xvfb display with the desktop's accessibility bus, driven as a
screen-reader user drives it, menus by name and dialogs' controls by role and name, names
typed: a two-slide show opened in Trevolt; File > Publish > Flash File writes the movie
trevolt-build makes of the same show; Self Playing Show writes a program that carries that
movie and plays it in Halvex's window when the user answers Yes; Screen Saver writes one
that installs itself under the typed name and plays in the window XScreenSaver names; Video
writes an AVI of the typed size and rate as ffprobe reads it; View > Preview Show plays
the show, its time running, and a step, once paused, shows another slide. After the Flash
file, the self-playing show, the screen saver and the video the status bar says what was
written and where (for the screen saver also where it installed itself and how
XScreenSaver takes it). Apart, a session that shows the slide list, opens the Preview and
publishes an AVI video leaves Trevolt's stderr empty, and neither the Preview window nor
Halvex has a push button without a name.

usage: publish_under_x.py TREVOLT TREVOLT_BUILD
"""
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import (close_window, exited, red_or_blue, repeat_until, wait_for,  # noqa: E402
                      wait_for_settled, write_red_and_blue)
from accessibility import (AccessibleDesktop, accessible_nodes, application, find_node, labelled_by, press,  # noqa: E402
                           press_in_background)


def held_process(pid):
    """A descriptor of the running process pid (None when it has ended): a signal sent through
    it can never reach another process that took the number over."""
    try:
        return os.pidfd_open(pid)
    except ProcessLookupError:
        return None


def signal_held(held, signum):
    if held is None:
        return
    try:
        signal.pidfd_send_signal(held, signum)
    except ProcessLookupError:
        pass
    finally:
        os.close(held)


TREVOLT, TREVOLT_BUILD = sys.argv[1:3]
del sys.argv[1:3]
# The show: two slides of 2 seconds at 12 frames per second on a 320 x 240 stage.
SHOW_OPTIONS = ["--size", "320x240", "--fps", "12", "--seconds", "2"]


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def stored_files(path):
    """(flags, [(name, bytes)]) of a self-playing program: the flags word the trailer points
    at, then records of a u32 length, a u16 name length, the UTF-16 name with its NUL and
    the data, up to the trailer."""
    data = read_bytes(path)
    assert data[-8:-4] == b"TRVR", "no trailer"
    at = struct.unpack("<I", data[-4:])[0]
    flags = struct.unpack("<I", data[at:at + 4])[0]
    at += 4
    files = []
    while at < len(data) - 8:
        length, name_bytes = struct.unpack("<IH", data[at:at + 6])
        name = data[at + 6:at + 6 + name_bytes].decode("utf-16-le").rstrip("\0")
        files.append((name, data[at + 6 + name_bytes:at + 4 + length]))
        at += 4 + length
    return flags, files


class PublishUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "publish_under_x_")
        offscreen = desktop.offscreen
        desktop.save_show(TREVOLT_BUILD, "trip", write_red_and_blue(cls.root), *SHOW_OPTIONS,
                          movie=f"{cls.root}/scratch.swf")
        # The movie the builder makes of the saved show, which publishing must write too.
        subprocess.run([TREVOLT_BUILD, f"{cls.root}/trip.trv", "-o", f"{cls.root}/built.swf"], env=offscreen,
                       check=True, capture_output=True)

    def test_publishing_journey(self):
        with open(f"{self.root}/trevolt.log", "wb") as log:
            try:
                self.start_trevolt(log, log)
                self.flash_file()
                self.self_playing_show()
                self.screen_saver()
                self.video()
                self.preview()
                self.command("File", "Exit")
                self.assertEqual(exited(self.trevolt), 0, "File > Exit did not end Trevolt")
            finally:
                self.stop_trevolt()

    def test_quiet_terminal_through_the_list_the_preview_and_a_video(self):
        """Trevolt's stderr stays empty through a session that shows the slide list, opens the
        Preview (its play buttons all named) and publishes an AVI video; then Halvex names
        every button of its window too."""
        with open(f"{self.root}/quiet.out", "wb") as out, open(f"{self.root}/quiet.err", "wb") as err:
            try:
                self.start_trevolt(out, err)
                slides = find_node(self.app, "list", "Slides")
                self.assertIsNotNone(slides, "no slide list")
                self.assertEqual(wait_for(lambda: slides.childCount, lambda count: count == 2), 2)

                self.command("View", "Preview Show...")
                _, preview = self.dialog("Preview")
                time_text = find_node(preview, "label", where=lambda node: labelled_by(node, "Time"))
                self.assertNotIn(wait_for(lambda: time_text.name, lambda t: t not in ("", "00:00:00")),
                                 ("", "00:00:00"), "the preview does not play")
                self.assertEqual(self.unnamed_buttons(preview), [])
                self.press_button(preview, "Close")
                self.gone("Preview")

                self.command("File", "Publish", "Video...")
                _, dialog = self.dialog("Publish Video")
                avi = find_node(dialog, "radio button", "AVI")
                press(avi)
                self.assertTrue(wait_for(lambda: avi.getState().contains(self.pyatspi.STATE_CHECKED)))
                self.press_button(dialog, "OK")
                self.save_as("Save Video As...", "trip", f"{self.root}/quiet")
                self.assertTrue(wait_for(lambda: os.path.exists(f"{self.root}/quiet.avi")), "no video written")
                self.status_says(f"Video written to {self.root}/quiet.avi")
                self.command("File", "Exit")
                self.assertEqual(exited(self.trevolt), 0, "File > Exit did not end Trevolt")
            finally:
                self.stop_trevolt()
        with open(f"{self.root}/quiet.err", errors="replace") as said:
            self.assertEqual(said.read(), "")

        halvex = os.path.join(os.path.dirname(TREVOLT), "halvex")
        _, app, _ = self.desktop.start(self, [halvex, f"{self.root}/built.swf"], "^built$", log="halvex-quiet")
        self.assertEqual(self.unnamed_buttons(app), [])

    def start_trevolt(self, out, err):
        """Trevolt with the show, its output to out and err: its window, its node on the bus and
        its menu bar, waited for."""
        self.trevolt = subprocess.Popen([TREVOLT, f"{self.root}/trip.trv"], env=self.desktop.env, stdout=out,
                                        stderr=err)
        self.assertIsNotNone(self.screen.find_window("^trip - Trevolt$", self.trevolt.pid), "the show did not open")
        self.app = application(self.pyatspi, self.trevolt.pid)
        self.assertIsNotNone(self.app, "Trevolt is not on the accessibility bus")
        self.menu_bar = find_node(self.app.getChildAtIndex(0), "menu bar")

    def stop_trevolt(self):
        if getattr(self, "trevolt", None) is not None and self.trevolt.poll() is None:
            self.trevolt.kill()
            self.trevolt.wait()

    def unnamed_buttons(self, top):
        """The push buttons below top on the bus without a name, shown or not."""
        return [(node.getRoleName(), depth) for node, depth in accessible_nodes(top)
                if node.getRoleName() == "push button" and not node.name]

    # --- what a screen-reader user does ---

    def command(self, *path):
        """Chooses the menu command at the end of the path of menu names, each menu opened
        first so that its commands are brought up to date. Commands open modal dialogs, so
        the choice is made from a thread of its own."""
        node = self.menu_bar
        for name in path[:-1]:
            node = find_node(node, "menu item", name)
            self.assertIsNotNone(node, name)
            press(node)
        item = find_node(node, "menu item", path[-1])
        self.assertIsNotNone(item, path[-1])
        self.assertTrue(wait_for(lambda: item.getState().contains(self.pyatspi.STATE_SENSITIVE)),
                        f"{path[-1]} stays disabled")
        press_in_background(item)

    def dialog(self, title):
        """Trevolt's shown dialog of that title: (its window, its node), waited for."""
        window = self.screen.find_window(f"^{title}$", self.trevolt.pid)
        self.assertIsNotNone(window, f"no {title} dialog")
        node = find_node(self.app, "dialog", title)
        self.assertIsNotNone(node, f"{title} is not on the bus")
        return window, node

    def gone(self, title):
        left = wait_for(lambda: self.screen.windows(f"^{title}$", self.trevolt.pid), lambda found: not found)
        self.assertEqual(left, [], f"{title} stayed")

    def press_button(self, top, name):
        button = find_node(top, "push button", name)
        self.assertIsNotNone(button, name)
        press(button)

    def type_into(self, field, text, proposed=None):
        """Gives the field the keyboard, selects what it holds (the proposed text, when
        given) and types the text over it."""
        self.assertIsNotNone(field)
        if proposed is not None:
            self.assertEqual(field.queryText().getText(0, -1), proposed, field.name)
        field.queryComponent().grabFocus()
        self.assertTrue(wait_for(lambda: field.getState().contains(self.pyatspi.STATE_FOCUSED)),
                        field.name)
        self.keys("ctrl+a")
        self.screen.xdotool("type", "--delay", "20", text)

    def keys(self, *keys):
        for key in keys:
            # Released again: a window gone between press and release would leave it held.
            self.screen.xdotool("key", key)
            self.screen.xdotool("keyup", key)

    def status_says(self, text):
        """The status bar's message pane, as a screen reader reads it, says the text (waited
        for: it changes as the work goes on)."""
        pane = find_node(self.app, "label", starts=text)
        self.assertIsNotNone(pane, f"the status bar does not say {text!r}")
        return pane.name

    def save_as(self, title, proposed, path):
        """The save dialog of that title proposing that name: the path typed over it as the
        file name, then Return."""
        _, dialog = self.dialog(title)
        self.type_into(find_node(dialog, "text", "File name:"), path, proposed)
        self.keys("Return")
        self.gone(title)

    # --- the journey's steps ---

    def flash_file(self):
        self.command("File", "Publish", "Flash File...")
        # The dialog adds the extension.
        self.save_as("Publish Slide Show", "trip", f"{self.root}/published")
        movie = f"{self.root}/published.swf"
        # The builder writes under a name of its own: the movie is there once it is whole.
        self.assertTrue(wait_for(lambda: os.path.exists(movie)), "no movie written")
        self.assertEqual(read_bytes(movie), read_bytes(f"{self.root}/built.swf"),
                         "the published movie differs from trevolt-build's")
        self.status_says(f"Flash file written to {movie} - SWF File: Total ")

    def self_playing_show(self):
        self.command("File", "Publish", "Self Playing Show...")
        self.save_as("Publish Self Playing Slide Show", "trip Slide Show", f"{self.root}/Beach Show")
        _, options = self.dialog("Self Playing Show Options")
        self.press_button(options, "OK")
        # Asked whether to play it once it is written; Yes starts it.
        question = find_node(self.app, "alert",
                             where=lambda node: find_node(node, "label", starts="The self-playing slide show was",
                                                          timeout=0) is not None)
        self.assertIsNotNone(question, "no question after the self-playing show was written")
        program = f"{self.root}/Beach Show.exe"
        # The status bar says where it went, as for the other kinds of publishing.
        self.status_says(f"Self-playing show written to {program}")
        flags, files = stored_files(program)
        self.assertEqual(flags, 0, "nothing was chosen in the options")
        self.assertEqual([name for name, _ in files], ["brisplay.swf"])
        self.assertEqual(files[0][1], read_bytes(f"{self.root}/built.swf"), "the stored movie")
        self.press_button(question, "Yes")

        player = self.screen.find_window("^Beach Show$")
        self.assertIsNotNone(player, "the self-playing show did not start")
        # Trevolt starts it on its own: it is found by its window.
        # Held by process descriptors: a number may be reused once the player has ended.
        players = [held_process(int(pid)) for pid in self.screen.xdotool("getwindowpid", player)]
        try:
            x, y, w, h = self.screen.shown_geometry(player)
            slide = self.screen.wait_for_pixel(x + w // 2, y + h // 2 - 20, red_or_blue)
            self.assertTrue(red_or_blue(slide), slide)
            close_window(self.screen.name, player)
            self.assertEqual(wait_for(lambda: self.screen.windows("^Beach Show$"), lambda found: not found), [],
                             "the player did not close")
        finally:
            for held in players:
                signal_held(held, signal.SIGKILL)

    def screen_saver(self):
        self.command("File", "Publish", "Screen Saver...")
        _, create = self.dialog("Create Screen Saver")
        self.type_into(find_node(create, "text", "Screen Saver Name"), "Beach Days", proposed="trip")
        install = find_node(create, "check box", "Install Screen Saver")
        self.assertTrue(install.getState().contains(self.pyatspi.STATE_CHECKED), "Install starts ticked")
        self.press_button(create, "OK")
        # A file name with a space and an apostrophe, as the shell must be given it.
        self.save_as("Publish Screen Saver", "Beach Days Screen Saver", f"{self.root}/Beach Day's")
        program = f"{self.root}/Beach Day's.exe"

        # Installed as it was written, it says so under its own name.
        box = self.screen.find_window("^Beach Days$")
        self.assertIsNotNone(box, "the screen saver did not install itself")
        installed = f"{self.root}/data/Quorvane/Screen Savers/Beach Day's.scr"
        self.assertTrue(os.path.exists(installed), os.listdir(self.root))
        self.assertEqual(read_bytes(installed), read_bytes(program))
        flags, files = stored_files(program)
        self.assertEqual((flags, [name for name, _ in files]), (0, ["brisplay.swf"]))
        repeat_until(lambda: self.screen.press(box, "Return"), lambda: not self.screen.windows("^Beach Days$"))
        quoted = installed.replace("'", "'\"'\"'")
        line = f"\"Beach Days\" '{quoted}' -root \\n\\"
        self.status_says(f"Screen saver written to {program}, installed as {installed}. To use it with "
                         f"XScreenSaver, add this line to the programs in ~/.xscreensaver: {line}")
        self.xscreensaver_runs(line, installed)

        # It plays in the window XScreenSaver names.
        host = subprocess.Popen(["xmessage", "-geometry", "400x300+0+0", "host"], env=self.desktop.env)
        saver = None
        try:
            window = self.screen.find_window("^xmessage$")
            self.assertIsNotNone(window)
            saver = subprocess.Popen([program, "-root"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                     env=dict(self.desktop.env, XSCREENSAVER_WINDOW=hex(int(window))))
            x, y, w, h = self.screen.shown_geometry(window)
            slide = self.screen.wait_for_pixel(x + w // 2, y + h // 2, red_or_blue)
            self.assertTrue(red_or_blue(slide), slide)
        finally:
            for process in (saver, host):
                if process is not None:
                    process.terminate()
                    exited(process)

    def xscreensaver_runs(self, line, installed):
        """The line, put as it is among the programs of ~/.xscreensaver, runs the installed
        saver in XScreenSaver's window when XScreenSaver blanks the screen: the slide shows."""
        self.assertTrue(shutil.which("xscreensaver"), "xscreensaver is missing (scripts/install-deps)")
        home = tempfile.mkdtemp(prefix="xscreensaver-home-", dir=self.root)
        with open(f"{home}/.xscreensaver", "w") as settings:
            settings.write("mode:\tone\nselected:\t1\nfade:\tFalse\nunfade:\tFalse\nsplash:\tFalse\n"
                           "lock:\tFalse\ntimeout:\t1:00:00\nprograms:\t\\\n"
                           "  \"Before\" true -root \\n\\\n"
                           f"  {line}\n"
                           "  \"After\" true -root \\n\\\n\n")
        env = {"DISPLAY": self.screen.name, "HOME": home, "TMPDIR": home, "XDG_RUNTIME_DIR": home,
               "PATH": os.environ.get("PATH", "/usr/bin:/bin"), "QT_QPA_PLATFORM": "xcb"}
        user = []
        if os.getuid() == 0:
            # XScreenSaver starts no program as root: it runs as nobody, who is let through
            # to the installed saver.
            user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
            os.chown(home, 65534, 65534)
            os.chown(f"{home}/.xscreensaver", 65534, 65534)
            folder = os.path.dirname(installed)
            while len(folder) >= len(self.root):
                os.chmod(folder, 0o755)
                folder = os.path.dirname(folder)
        with open(f"{home}/xscreensaver.log", "wb") as log:
            daemon = subprocess.Popen([*user, "xscreensaver", "-no-splash", "-verbose"], env=env,
                                      stdout=log, stderr=log)
        saver_pid = saver = None
        try:
            def blank():
                subprocess.run([*user, "xscreensaver-command", "-activate"], env=env, capture_output=True)

            def forked():
                with open(f"{home}/xscreensaver.log", errors="replace") as log:
                    return re.findall(r'forked "(.*)" in pid (\d+) on window', log.read())

            started = repeat_until(blank, lambda: [c for c in forked() if "Beach Day" in c[0]])
            self.assertTrue(started, open(f"{home}/xscreensaver.log", errors="replace").read())
            saver_pid = int(started[0][1])
            saver = held_process(saver_pid)
            slide = self.screen.wait_for_pixel(512, 384, red_or_blue)
            self.assertTrue(red_or_blue(slide), slide)
            with open(f"{home}/xscreensaver.log", errors="replace") as log:
                said = log.read()
            self.assertNotIn("exited abnormally", said)
            self.assertTrue(os.path.exists(f"/proc/{saver_pid}"), said)
        finally:
            daemon.terminate()
            exited(daemon)
            signal_held(saver, signal.SIGTERM)

    def video(self):
        self.command("File", "Publish", "Video...")
        window, dialog = self.dialog("Publish Video")
        avi = find_node(dialog, "radio button", "AVI")
        press(avi)
        self.assertTrue(wait_for(lambda: avi.getState().contains(self.pyatspi.STATE_CHECKED)))
        # The frame sizes in their order; the fourth is 352 x 288.
        sizes = find_node(dialog, "combo box", where=lambda node: labelled_by(node, "Frame Size"))
        self.assertIsNotNone(sizes)
        # A list box takes the keyboard through its label's mnemonic ("Frame Si&ze").
        self.screen.xdotool("windowfocus", "--sync", window)
        self.keys("alt+z")
        self.assertTrue(wait_for(lambda: sizes.getState().contains(self.pyatspi.STATE_FOCUSED)))
        self.keys("Home", "Down", "Down", "Down")
        self.assertEqual(wait_for(lambda: sizes.name, lambda name: name == "352 x 288"), "352 x 288")
        rate = find_node(dialog, "text", "Frame Rate")
        self.type_into(rate, "15")
        self.press_button(dialog, "OK")
        self.save_as("Save Video As...", "trip", f"{self.root}/movie")
        video = f"{self.root}/movie.avi"
        self.assertTrue(wait_for(lambda: os.path.exists(video)), "no video written")
        probe = json.loads(subprocess.run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_streams",
                                           "-of", "json", video], capture_output=True, text=True,
                                          check=True).stdout)["streams"][0]
        self.assertEqual((probe["width"], probe["height"], probe["r_frame_rate"]), (352, 288, "15/1"))
        self.status_says(f"Video written to {video}")

    def preview(self):
        self.command("View", "Preview Show...")
        _, preview = self.dialog("Preview")

        # The texts a screen reader says after their captions.
        time_text = find_node(preview, "label", where=lambda node: labelled_by(node, "Time"))
        slide_text = find_node(preview, "label", where=lambda node: labelled_by(node, "Slide"))
        self.assertIsNotNone(time_text)
        self.assertIsNotNone(slide_text)

        # It plays: the time runs.
        started = wait_for(lambda: time_text.name, lambda t: t not in ("", "00:00:00"))
        self.assertNotIn(started, ("", "00:00:00"))
        self.assertNotEqual(wait_for(lambda: time_text.name, lambda t: t != started), started, "the time stands")
        # Paused (its button shows it pushed), a step shows another slide: the next one, or on
        # the last slide the one before. Where the pause lands, read once it has settled, is
        # the machine's: before the first slide ("0") or on either slide.
        pause = find_node(preview, "push button", "Pause")
        press(pause)
        self.assertTrue(wait_for(lambda: pause.getState().contains(self.pyatspi.STATE_PRESSED)), "not paused")
        shown = wait_for_settled(lambda: slide_text.name, lambda t: t in ("0", "1", "2"), reads=3)
        self.assertIn(shown, ("0", "1", "2"))
        if shown == "2":
            step, wanted = "Step back one slide", ("1",)
        else:
            step, wanted = "Step forward one slide", ("2",) if shown == "1" else ("1", "2")
        self.press_button(preview, step)
        after = wait_for(lambda: slide_text.name, lambda t: t in wanted)
        self.assertIn(after, wanted, f"{step} on slide {shown} did not change the slide")
        self.press_button(preview, "Close")
        self.gone("Preview")


if __name__ == "__main__":
    unittest.main()
