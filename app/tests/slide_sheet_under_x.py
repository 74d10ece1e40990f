#!/usr/bin/python3
"""The slide properties sheet on an Xvfb display, driven through the desktop's
accessibility bus as a screen-reader user drives it: the first slide's properties from the
Slide menu, a transition chosen on the Transition page, a still time on the Show page and
its sound switched on on the Sound page, Next to the following slide, the same there with
other choices, OK and Save; the saved show has every change, and Undo (one step per
slide) puts all of it back.

usage: slide_sheet_under_x.py TREVOLT TREVOLT_BUILD TRVDUMP
"""
import json
import os
import subprocess
import sys
import tempfile
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import XDisplay, repeat_until, wait_for, write_red_and_blue  # noqa: E402
from accessibility import SessionBus, accessible_nodes, application  # noqa: E402

TREVOLT, TREVOLT_BUILD, TRVDUMP = sys.argv[1:4]
del sys.argv[1:4]
# The entries of the Transition page's list and of the Show page's still time.
TRANSITIONS = ("None", "Dissolve", "Fade", "Zoom", "Push", "Spin", "Wipe", "Window", "Album", "Cube", "Blinds")
STILL_TIMES = ("Short", "Medium", "Long", "Exactly:")


class SlideSheetUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory(prefix="slide_sheet_under_x_")
        root = cls.work.name
        cls.screen = XDisplay(root)
        cls.bus = SessionBus(dict(cls.screen.env, HOME=root, TMPDIR=root))
        os.environ.update(DBUS_SESSION_BUS_ADDRESS=cls.bus.address, DISPLAY=cls.screen.name)
        import pyatspi
        cls.pyatspi = pyatspi
        write_red_and_blue(root)
        subprocess.run([TREVOLT_BUILD, "--save", f"{root}/trip.trv", f"{root}/red.jpg", f"{root}/blue.jpg",
                        "-o", f"{root}/trip.swf"], env=dict(cls.bus.env, QT_QPA_PLATFORM="offscreen"),
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.bus.close()
        cls.screen.close()
        cls.work.cleanup()

    def saved(self):
        """(transition, still time in ms, sound on) of each slide of the saved show."""
        dump = subprocess.run([TRVDUMP, f"{self.work.name}/trip.trv"], capture_output=True, text=True, check=True)
        return [(slide["transition"]["name"], slide["movement"]["showTime"], slide["sound"]["include"])
                for slide in json.loads(dump.stdout)["slides"]]

    def node(self, top, role, name=None, starts=None):
        """The first node under top with the role and name (or name start), waited for."""
        def find():
            for each, _ in accessible_nodes(top):
                try:
                    if each.getRoleName() != role:
                        continue
                    if (name is None or each.name == name) and (starts is None or each.name.startswith(starts)):
                        return each
                except Exception:
                    pass
            return None
        return wait_for(find, timeout=60)

    def press(self, node):
        node.queryAction().doAction(0)

    def test_sheet_journey(self):
        root = self.work.name
        with open(f"{root}/trevolt.log", "wb") as log:
            trevolt = subprocess.Popen([TREVOLT, f"{root}/trip.trv"], env=self.bus.env, stdout=log, stderr=log)
            try:
                self.journey(trevolt)
            finally:
                if trevolt.poll() is None:
                    trevolt.kill()
                    trevolt.wait()

    def journey(self, trevolt):
        pyatspi = self.pyatspi
        self.assertIsNotNone(self.screen.find_window("^trip - Trevolt$", trevolt.pid))
        app = application(pyatspi, trevolt.pid)
        self.assertIsNotNone(app, "Trevolt is not on the accessibility bus")
        frame = app.getChildAtIndex(0)
        before = self.saved()
        # The choices below differ from what the show starts with.
        self.assertEqual([(sound, time != 2000 and time != 500) for _, time, sound in before], [(False, True)] * 2)
        self.assertNotIn(before[0][0], ("Fade", "Cube"))
        self.assertNotIn(before[1][0], ("Fade", "Cube"))

        # The first slide gets the focus in the slide list; its properties come from the menu.
        slides = self.node(frame, "list", "Slides")
        self.assertIsNotNone(slides)
        self.assertTrue(wait_for(lambda: slides.childCount == 2, timeout=60))
        first = slides.getChildAtIndex(0)
        box = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.screen.xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
        self.assertTrue(wait_for(lambda: first.getState().contains(pyatspi.STATE_SELECTED), timeout=60),
                        "the click did not select the first slide")
        # The menu's commands are brought up to date when it opens.
        self.press(self.node(self.node(frame, "menu bar"), "menu item", "Slide"))
        properties = self.node(frame, "menu item", "Slide Properties...")
        self.assertTrue(wait_for(lambda: properties.getState().contains(pyatspi.STATE_SENSITIVE), timeout=60),
                        "Slide Properties... stays disabled with a focused slide")
        # The sheet is modal: its opening action answers only when it closes.
        opener = threading.Thread(target=self.press, args=(properties,), daemon=True)
        opener.start()
        self.assertIsNotNone(self.screen.find_window("^Slide Properties - .*red.jpg$", trevolt.pid),
                             "the sheet did not open on the first slide")
        sheet = self.node(app, "dialog", starts="Slide Properties - ")
        self.assertIsNotNone(sheet)

        def page(name):
            """The sheet's own tab of that page, pressed (pages hold tab bars of their own)."""
            tab = self.node(sheet, "page tab", name)
            self.assertIsNotNone(tab, name)
            self.press(tab)

        def choose(entries, entry):
            """The entry of the shown combo box that lists those entries, chosen as a user
            does; the box's name on the bus is its chosen entry."""
            def find():
                for each, _ in accessible_nodes(sheet):
                    try:
                        if (each.getRoleName() == "combo box" and each.getState().contains(pyatspi.STATE_SHOWING)
                                and each.name in entries):
                            return each
                    except Exception:
                        pass
                return None
            combo = wait_for(find, timeout=60)
            self.assertIsNotNone(combo, entries)
            box = combo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

            def pick():
                # A click opens the list; the letter finds the entry and Return takes it.
                self.screen.xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                                    "click", "1")
                self.screen.xdotool("type", entry[0].lower())
                self.screen.xdotool("key", "Return")
            repeat_until(pick, lambda: combo.name == entry, timeout=60)
            self.assertEqual(combo.name, entry)

        def edit_slide(transition, still):
            page("Transition")
            choose(TRANSITIONS, transition)
            page("Show")
            # The page's own "Still" tab shows once the page does (the Transition page's
            # speed list could otherwise pass for the still time's).
            still_tab = self.node(sheet, "page tab", "Still")
            self.assertTrue(wait_for(lambda: still_tab.getState().contains(pyatspi.STATE_SHOWING), timeout=60))
            choose(STILL_TIMES, still)
            page("Sound")
            box = self.node(sheet, "check box", "Include Slide Sound")
            self.assertTrue(wait_for(lambda: box.getState().contains(pyatspi.STATE_SHOWING), timeout=60))
            self.press(box)
            self.assertTrue(wait_for(lambda: box.getState().contains(pyatspi.STATE_CHECKED), timeout=60))

        edit_slide("Fade", "Long")
        self.press(self.node(sheet, "push button", "Next"))
        self.assertTrue(wait_for(lambda: sheet.name.endswith("blue.jpg"), timeout=60), sheet.name)
        edit_slide("Cube", "Short")
        self.press(self.node(sheet, "push button", "OK"))
        # The button clicks a moment after it is pressed; the sheet applies as it closes.
        self.assertEqual(wait_for(lambda: self.screen.windows("^Slide Properties", trevolt.pid), lambda w: not w), [])
        opener.join(60)
        self.assertFalse(opener.is_alive(), "OK did not close the sheet")

        menu_bar = self.node(frame, "menu bar")

        def command(menu, name=None, starts=None):
            """The menu's item, brought up to date by opening the menu, then chosen."""
            self.press(self.node(menu_bar, "menu item", menu))
            item = self.node(menu_bar, "menu item", name, starts)
            self.assertTrue(wait_for(lambda: item.getState().contains(pyatspi.STATE_SENSITIVE), timeout=60),
                            item.name)
            name = item.name
            self.press(item)
            return name

        # Saved: both slides have their transition, still time and sound.
        command("File", name="Save")
        after = [("Fade", 2000, True), ("Cube", 500, True)]
        self.assertEqual(wait_for(self.saved, lambda s: s == after, timeout=60), after)

        # One undo step for each slide the sheet wrote.
        for _ in range(2):
            self.assertEqual(command("Edit", starts="Undo"), "Undo Slide properties")
        command("File", name="Save")
        self.assertEqual(wait_for(self.saved, lambda s: s == before, timeout=60), before)


if __name__ == "__main__":
    unittest.main()
