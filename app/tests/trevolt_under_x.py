#!/usr/bin/python3
"""Trevolt on an Xvfb display with the desktop's accessibility bus, driven as a
screen-reader user drives it: a show named on the command line opens without the splash or
any question, its title in the caption; every menu, menu item and tool-bar button has a
name on the bus; File > Open with a typed path opens another show; File > Exit saves the
settings; a long status text (a movie published into a folder of a long name) leaves the
window's width as it was. Show > Slide Show Properties changes the movie size and frame rate, which the
saved show and the movie built from it then have.

usage: trevolt_under_x.py TREVOLT TREVOLT_BUILD TRVDUMP SWFINFO
"""
import json
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import exited, repeat_until, wait_for, write_red_and_blue  # noqa: E402
from accessibility import AccessibleDesktop, accessible_tree, application, find_node, matching_nodes  # noqa: E402

TREVOLT, TREVOLT_BUILD, TRVDUMP, SWFINFO = sys.argv[1:5]
del sys.argv[1:5]


class TrevoltUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "trevolt_under_x_")
        write_red_and_blue(cls.root)
        for name, pictures in (("holiday", ["red.jpg"]), ("garden", ["blue.jpg", "red.jpg"])):
            desktop.save_show(TREVOLT_BUILD, name, [f"{cls.root}/{p}" for p in pictures])

    def application(self, pid):
        """Trevolt's node on the accessibility bus, waited for."""
        return application(self.pyatspi, pid)

    def keys(self, window, *keys):
        """Gives the window the keyboard, then presses and releases the keys as a user
        types them (a window without the keyboard is not the active one for its shortcuts)."""
        self.screen.xdotool("windowfocus", "--sync", window)
        for key in keys:
            self.press(key)

    def press(self, key):
        # Released again: a window gone between press and release would leave it held.
        self.screen.xdotool("key", key)
        self.screen.xdotool("keyup", key)

    def test_journey(self):
        root = self.work.name
        with open(f"{root}/trevolt.log", "wb") as log:
            trevolt = subprocess.Popen([TREVOLT, f"{root}/holiday.trv"], env=self.bus.env, stdout=log, stderr=log)
            try:
                self.journey(trevolt)
            finally:
                if trevolt.poll() is None:
                    trevolt.kill()
                    trevolt.wait()

    def journey(self, trevolt):
        root, screen = self.work.name, self.screen
        window = screen.find_window("^holiday - Trevolt$", trevolt.pid)
        self.assertIsNotNone(window, "the show's title is not in the caption")

        app = self.application(trevolt.pid)
        self.assertIsNotNone(app, "Trevolt is not on the accessibility bus")
        # No splash window and no question: the main window is the program's only one.
        frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
        self.assertEqual([(f.getRoleName(), f.name) for f in frames], [("frame", "holiday - Trevolt")])

        tree = list(accessible_tree(frames[0]))
        roles = {role for role, _, _ in tree}
        self.assertTrue({"menu bar", "menu item", "tool bar", "push button"} <= roles, roles)
        unnamed = [(role, depth) for role, name, depth in tree
                   if role in ("menu", "menu item", "push button", "check box", "toggle button") and not name]
        self.assertEqual(unnamed, [])
        menus = [name for role, name, depth in tree if role == "menu item" and depth == 2]
        self.assertEqual(menus, ["File", "Edit", "View", "Slide", "Show", "Help"])
        names = {name for _, name, _ in tree}
        self.assertIn("About Trevolt...", names)
        self.assertNotIn("Slide Editor", names)
        # The slide list is named and holds the show's one slide.
        lists = matching_nodes(frames[0], lambda node: node.getRoleName() == "list" and node.name == "Slides")
        self.assertEqual(len(lists), 1)
        self.assertEqual(lists[0].childCount, 1)

        file_menu = next(frames[0].getChildAtIndex(i) for i in range(frames[0].childCount)
                         if frames[0].getChildAtIndex(i).getRoleName() == "menu bar").getChildAtIndex(0)

        def menu_shown():
            popup = file_menu.getChildAtIndex(0)
            return popup is not None and popup.getState().contains(self.pyatspi.STATE_SHOWING)

        def from_file_menu(*keys):
            # A menu that opened late for the try before is used, not closed by Alt+F again.
            if not menu_shown():
                self.keys(window, "alt+f")
            if wait_for(menu_shown, timeout=5):
                for key in keys:
                    self.press(key)

        # File > Publish > Flash File into a folder of a long name: the status bar says where
        # the movie went, and the window keeps its width and stays on the screen.
        before = screen.shown_geometry(window)
        folder = f"{root}/{'a folder with a long name for the published movie ' * 4}".rstrip()
        os.makedirs(folder)
        dialog = repeat_until(lambda: from_file_menu("p", "f"),
                              lambda: screen.windows("^Publish Slide Show$", trevolt.pid))
        self.assertTrue(dialog, "File > Publish > Flash File shows no dialog")
        self.keys(dialog[-1], "ctrl+a")
        screen.xdotool("type", "--delay", "10", f"{folder}/holiday.swf")
        self.press("Return")
        said = f"Flash file written to {folder}/holiday.swf - SWF File: Total "
        status = find_node(frames[0], "label", starts=said)
        self.assertTrue(status, "the status bar does not say where the movie went")
        after = screen.geometry(window)
        self.assertEqual(after[2], before[2], "a long status text widened the window")
        self.assertLessEqual(after[0] + after[2], 1024, "the window reaches past the screen")

        # File > Open from the keyboard (Alt+F, then O), a typed path and Return.

        dialog = repeat_until(lambda: from_file_menu("o"), lambda: screen.windows("^Open Slide Show$", trevolt.pid))
        self.assertTrue(dialog, "File > Open shows no dialog")
        self.keys(dialog[-1])
        screen.xdotool("type", "--delay", "20", f"{root}/garden.trv")
        self.press("Return")
        self.assertIsNotNone(screen.find_window("^garden - Trevolt$", trevolt.pid), "the typed show did not open")
        self.assertTrue(wait_for(lambda: lists[0].childCount == 2), "the list did not follow the show")

        # File > Exit (Alt+F, then X).
        repeat_until(lambda: from_file_menu("x"), lambda: trevolt.poll() is not None)
        self.assertEqual(exited(trevolt), 0)
        settings = f"{root}/config/Quorvane/Trevolt/settings.ini"
        with open(settings, encoding="utf-8") as stored:
            text = stored.read()
        self.assertIn("garden.trv", text)  # the recent files
        self.assertIn("ViewMode", text)  # the slide list's mode
        state = json.loads(subprocess.run(["/usr/bin/python3", os.path.join(HERE, "decode_program_state.py"),
                                           settings], capture_output=True, text=True, check=True).stdout)
        self.assertTrue(state["checksum"])
        self.assertEqual(state["placementLength"], 44)  # closed through its window, placement kept

    def test_show_properties(self):
        root = self.work.name
        show = f"{root}/props.trv"
        subprocess.run([TREVOLT_BUILD, "--save", show, f"{root}/red.jpg", "-o", f"{root}/props-before.swf"],
                       env=dict(self.bus.env, QT_QPA_PLATFORM="offscreen"), check=True, capture_output=True)
        with open(f"{root}/trevolt-props.log", "wb") as log:
            trevolt = subprocess.Popen([TREVOLT, show], env=self.bus.env, stdout=log, stderr=log)
            try:
                self.change_show_properties(trevolt, show)
            finally:
                if trevolt.poll() is None:
                    trevolt.kill()
                    trevolt.wait()

        def movie_of_saved_show():
            return json.loads(subprocess.run([TRVDUMP, show], capture_output=True, text=True,
                                             check=True).stdout)["show"]["movie"]

        movie = movie_of_saved_show()
        self.assertEqual((movie["width"], movie["height"], movie["frameRate"]), (800, 600, 12))
        subprocess.run([TREVOLT_BUILD, show, "-o", f"{root}/props.swf"],
                       env=dict(self.bus.env, QT_QPA_PLATFORM="offscreen"), check=True, capture_output=True)
        header = json.loads(subprocess.run([SWFINFO, f"{root}/props.swf"], capture_output=True, text=True,
                                           check=True).stdout.splitlines()[0])
        self.assertEqual((header["width"], header["height"], header["frameRate"]), (800, 600, 12))

    def change_show_properties(self, trevolt, show):
        """Show > Slide Show Properties; "Change..." to SVGA (800 x 600); the frame rate 12;
        OK; File > Save, all from the keyboard."""
        screen = self.screen
        window = screen.find_window("^props - Trevolt$", trevolt.pid)
        self.assertIsNotNone(window, "the show did not open")
        app = self.application(trevolt.pid)
        self.assertIsNotNone(app, "Trevolt is not on the accessibility bus")
        frame = app.getChildAtIndex(0)
        menu_bar = next(frame.getChildAtIndex(i) for i in range(frame.childCount)
                        if frame.getChildAtIndex(i).getRoleName() == "menu bar")
        show_menu = next(menu_bar.getChildAtIndex(i) for i in range(menu_bar.childCount)
                         if menu_bar.getChildAtIndex(i).name == "Show")

        def menu_shown():
            popup = show_menu.getChildAtIndex(0)
            return popup is not None and popup.getState().contains(self.pyatspi.STATE_SHOWING)

        def from_show_menu():
            if not screen.windows("^Slide Show Properties$", trevolt.pid):
                if not menu_shown():
                    self.keys(window, "alt+o")
                if wait_for(menu_shown, timeout=5):
                    self.press("w")

        sheet = repeat_until(from_show_menu, lambda: screen.windows("^Slide Show Properties$", trevolt.pid))
        self.assertTrue(sheet, "Show > Slide Show Properties shows no sheet")
        sheet = sheet[-1]

        # "C&hange..." opens the size dialog; one preset up from VGA is SVGA; Return is OK.
        dialog = repeat_until(lambda: self.keys(sheet, "alt+h"),
                              lambda: screen.windows("^Change Movie Size$", trevolt.pid))
        self.assertTrue(dialog, "Change... shows no dialog")
        self.keys(dialog[-1], "alt+s", "Up", "Return")
        self.assertTrue(wait_for(lambda: not screen.windows("^Change Movie Size$", trevolt.pid)),
                        "the size dialog stayed")

        # The frame rate field by its label's mnemonic; Return takes OK.
        self.keys(sheet, "alt+f", "ctrl+a")
        screen.xdotool("type", "--delay", "20", "12")
        self.press("Return")
        self.assertTrue(wait_for(lambda: not screen.windows("^Slide Show Properties$", trevolt.pid)),
                        "the sheet stayed")

        before = os.path.getmtime(show)
        repeat_until(lambda: self.keys(window, "ctrl+s"), lambda: os.path.getmtime(show) != before)
        self.assertNotEqual(os.path.getmtime(show), before, "the show was not saved")

    def test_start_without_a_show(self):
        """Without a show: the splash, then the tutorial question, then the start-up dialog."""
        root, screen = self.work.name, self.screen
        with open(f"{root}/trevolt-start.log", "wb") as log:
            trevolt = subprocess.Popen([TREVOLT], env=self.bus.env, stdout=log, stderr=log)
            try:
                def splash():
                    shown = screen.xdotool("search", "--onlyvisible", "--pid", str(trevolt.pid), "--class", ".")
                    return [w for w in shown if (screen.geometry(w) or (0, 0, 0, 0))[2:] == (500, 300)]

                self.assertTrue(wait_for(splash), "no splash window")
                # It goes by itself (its five seconds are the offscreen tests' to check).
                self.assertEqual(wait_for(splash, lambda found: not found), [])
                # The tutorial question comes first; Escape answers No.
                start = repeat_until(lambda: self.press("Escape"),
                                     lambda: screen.windows("^Start a Slide Show$", trevolt.pid))
                self.assertTrue(start, "no start-up dialog after the splash")
            finally:
                if trevolt.poll() is None:
                    trevolt.kill()
                    trevolt.wait()


if __name__ == "__main__":
    unittest.main()
