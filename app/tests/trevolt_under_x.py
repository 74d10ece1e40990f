#!/usr/bin/python3
"""Trevolt on an Xvfb display with the desktop's accessibility bus, driven as a
screen-reader user drives it: a show named on the command line opens without the splash or
any question, its title in the caption; every menu, menu item and tool-bar button has a
name on the bus; File > Open with a typed path opens another show; File > Exit saves the
settings.

usage: trevolt_under_x.py TREVOLT TREVOLT_BUILD
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import XDisplay, exited, repeat_until, wait_for, write_red_and_blue  # noqa: E402
from accessibility import SessionBus, accessible_nodes, accessible_tree, application  # noqa: E402

TREVOLT, TREVOLT_BUILD = sys.argv[1:3]
del sys.argv[1:3]


class TrevoltUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="trevolt_under_x_")
        root = cls.work.name
        cls.screen = XDisplay(root)
        cls.bus = SessionBus(dict(cls.screen.env, HOME=root, TMPDIR=root))
        # The client library finds the accessibility bus through these when it is loaded.
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=cls.bus.address, DISPLAY=cls.screen.name)
        import pyatspi
        cls.pyatspi = pyatspi
        write_red_and_blue(root)
        for name, pictures in (("holiday", ["red.jpg"]), ("garden", ["blue.jpg", "red.jpg"])):
            subprocess.run([TREVOLT_BUILD, "--save", f"{root}/{name}.trv", *[f"{root}/{p}" for p in pictures],
                            "-o", f"{root}/{name}.swf"], env=dict(cls.bus.env, QT_QPA_PLATFORM="offscreen"),
                           check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.bus.close()
        cls.screen.close()
        cls.work.cleanup()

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
        lists = [node for node, _ in accessible_nodes(frames[0])
                 if node.getRoleName() == "list" and node.name == "Slides"]
        self.assertEqual(len(lists), 1)
        self.assertEqual(lists[0].childCount, 1)

        # File > Open from the keyboard (Alt+F, then O), a typed path and Return.
        file_menu = next(frames[0].getChildAtIndex(i) for i in range(frames[0].childCount)
                         if frames[0].getChildAtIndex(i).getRoleName() == "menu bar").getChildAtIndex(0)

        def menu_shown():
            popup = file_menu.getChildAtIndex(0)
            return popup is not None and popup.getState().contains(self.pyatspi.STATE_SHOWING)

        def from_file_menu(key):
            self.keys(window, "alt+f")
            if wait_for(menu_shown, timeout=5):
                self.press(key)

        dialog = repeat_until(lambda: from_file_menu("o"), lambda: screen.windows("^Open Slide Show$", trevolt.pid))
        self.assertTrue(dialog, "File > Open shows no dialog")
        self.keys(dialog[-1])
        screen.xdotool("type", "--delay", "20", f"{root}/garden.trv")
        self.press("Return")
        self.assertIsNotNone(screen.find_window("^garden - Trevolt$", trevolt.pid), "the typed show did not open")
        self.assertTrue(wait_for(lambda: lists[0].childCount == 2, timeout=30), "the list did not follow the show")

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
