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
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import repeat_until, wait_for, write_red_and_blue  # noqa: E402
from slide_sheet_opener import open_first_slide_sheet  # noqa: E402
from accessibility import AccessibleDesktop, find_node, press  # noqa: E402

TREVOLT, TREVOLT_BUILD, TRVDUMP = sys.argv[1:4]
del sys.argv[1:4]
# The entries of the Transition page's list and of the Show page's still time.
TRANSITIONS = ("None", "Dissolve", "Fade", "Zoom", "Push", "Spin", "Wipe", "Window", "Album", "Cube", "Blinds")
STILL_TIMES = ("Short", "Medium", "Long", "Exactly:")


class SlideSheetUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "slide_sheet_under_x_")
        desktop.save_show(TREVOLT_BUILD, "trip", write_red_and_blue(cls.root))

    def saved(self):
        """(transition, still time in ms, sound on) of each slide of the saved show."""
        dump = subprocess.run([TRVDUMP, f"{self.root}/trip.trv"], capture_output=True, text=True, check=True)
        return [(slide["transition"]["name"], slide["movement"]["showTime"], slide["sound"]["include"])
                for slide in json.loads(dump.stdout)["slides"]]

    def test_sheet_journey(self):
        trevolt, app, _ = self.desktop.start(self, [TREVOLT, f"{self.root}/trip.trv"], "^trip - Trevolt$")
        pyatspi = self.pyatspi
        frame = app.getChildAtIndex(0)
        before = self.saved()
        # The choices below differ from what the show starts with.
        self.assertEqual([(sound, time != 2000 and time != 500) for _, time, sound in before], [(False, True)] * 2)
        self.assertNotIn(before[0][0], ("Fade", "Cube"))
        self.assertNotIn(before[1][0], ("Fade", "Cube"))

        sheet, opener = open_first_slide_sheet(self, pyatspi, self.screen, app, trevolt, 2)

        def page(name):
            """The sheet's own tab of that page, pressed (pages hold tab bars of their own)."""
            tab = find_node(sheet, "page tab", name)
            self.assertIsNotNone(tab, name)
            press(tab)

        def choose(entries, entry):
            """The entry of the shown combo box that lists those entries, chosen as a user
            does; the box's name on the bus is its chosen entry."""
            combo = find_node(sheet, "combo box", where=lambda each: each.name in entries
                              and each.getState().contains(pyatspi.STATE_SHOWING))
            self.assertIsNotNone(combo, entries)
            box = combo.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

            def pick():
                # A click opens the list; the letter finds the entry and Return takes it.
                self.screen.xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                                    "click", "1")
                self.screen.xdotool("type", entry[0].lower())
                self.screen.xdotool("key", "Return")
            repeat_until(pick, lambda: combo.name == entry)
            self.assertEqual(combo.name, entry)

        def edit_slide(transition, still):
            page("Transition")
            choose(TRANSITIONS, transition)
            page("Show")
            # The page's own "Still" tab shows once the page does (the Transition page's
            # speed list could otherwise pass for the still time's).
            still_tab = find_node(sheet, "page tab", "Still")
            self.assertTrue(wait_for(lambda: still_tab.getState().contains(pyatspi.STATE_SHOWING)))
            choose(STILL_TIMES, still)
            page("Sound")
            box = find_node(sheet, "check box", "Include Slide Sound")
            self.assertTrue(wait_for(lambda: box.getState().contains(pyatspi.STATE_SHOWING)))
            press(box)
            self.assertTrue(wait_for(lambda: box.getState().contains(pyatspi.STATE_CHECKED)))

        edit_slide("Fade", "Long")
        press(find_node(sheet, "push button", "Next"))
        self.assertTrue(wait_for(lambda: sheet.name.endswith("blue.jpg")), sheet.name)
        edit_slide("Cube", "Short")
        press(find_node(sheet, "push button", "OK"))
        # The button clicks a moment after it is pressed; the sheet applies as it closes.
        self.assertEqual(wait_for(lambda: self.screen.windows("^Slide Properties", trevolt.pid), lambda w: not w), [])
        opener.join(60)
        self.assertFalse(opener.is_alive(), "OK did not close the sheet")

        menu_bar = find_node(frame, "menu bar")

        def command(menu, name=None, starts=None):
            """The menu's item, brought up to date by opening the menu, then chosen."""
            press(find_node(menu_bar, "menu item", menu))
            item = find_node(menu_bar, "menu item", name, starts)
            self.assertTrue(wait_for(lambda: item.getState().contains(pyatspi.STATE_SENSITIVE)),
                            item.name)
            name = item.name
            press(item)
            return name

        # Saved: both slides have their transition, still time and sound.
        command("File", name="Save")
        after = [("Fade", 2000, True), ("Cube", 500, True)]
        self.assertEqual(wait_for(self.saved, lambda s: s == after), after)

        # One undo step for each slide the sheet wrote.
        for _ in range(2):
            self.assertEqual(command("Edit", starts="Undo"), "Undo Slide properties")
        command("File", name="Save")
        self.assertEqual(wait_for(self.saved, lambda s: s == before), before)


if __name__ == "__main__":
    unittest.main()
