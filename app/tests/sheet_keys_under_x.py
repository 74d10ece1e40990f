#!/usr/bin/python3
"""The slide properties sheet's page keys on an Xvfb display: Ctrl+Tab and Ctrl+PageDown go
to the next page, Ctrl+Shift+Tab and Ctrl+PageUp to the one before, around both ends, from
the focus the sheet opens with and from its OK button, which keeps the focus. The pages are
followed through the desktop's accessibility bus.

usage: sheet_keys_under_x.py TREVOLT TREVOLT_BUILD
"""
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import wait_for, wait_for_settled, write_red_and_blue  # noqa: E402
from slide_sheet_opener import open_first_slide_sheet  # noqa: E402
from accessibility import AccessibleDesktop, find_node, press  # noqa: E402

TREVOLT, TREVOLT_BUILD = sys.argv[1:3]
del sys.argv[1:3]
# The keys as xdotool names them, with the page step each makes.
PAGE_KEYS = (("ctrl+Tab", 1), ("ctrl+Next", 1), ("ctrl+shift+Tab", -1), ("ctrl+Prior", -1))


class SheetKeysUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "sheet_keys_under_x_")
        desktop.save_show(TREVOLT_BUILD, "trip", write_red_and_blue(cls.root))

    def test_page_keys(self):
        trevolt, app, _ = self.desktop.start(self, [TREVOLT, f"{self.root}/trip.trv"], "^trip - Trevolt$")
        pyatspi = self.pyatspi
        sheet, opener = open_first_slide_sheet(self, pyatspi, self.screen, app, trevolt, 2)
        window = self.screen.find_window("^Slide Properties - .*red.jpg$", trevolt.pid)
        # The sheet's own tabs (a page holds a tab bar of its own).
        tab_list = find_node(sheet, "page tab list", where=lambda node: any(
            node.getChildAtIndex(i).name == "Transition" for i in range(node.childCount)))
        self.assertIsNotNone(tab_list)
        # Beside its tabs the list holds its scroll buttons.
        tabs = [tab for tab in (tab_list.getChildAtIndex(i) for i in range(tab_list.childCount))
                if tab.getRoleName() == "page tab"]
        pages = [tab.name for tab in tabs]
        self.assertIn("Text and Graphics", pages)

        def current():
            """The page shown: its tab is the tab list's one focused tab (None while the focus
            goes from one tab to the next, which the bus hears as two events)."""
            focused = [tab.name for tab in tabs if tab.getState().contains(pyatspi.STATE_FOCUSED)]
            return focused[0] if len(focused) == 1 else None

        def walk(start):
            """Each page key in turn, its page waited for; the page it ends on."""
            index = pages.index(start)
            for key, step in PAGE_KEYS * 2:
                index = (index + step) % len(pages)
                self.screen.xdotool("key", key)
                self.assertEqual(wait_for(current, lambda page: page == pages[index]), pages[index],
                                 f"{key} from {pages[(index - step) % len(pages)]}")
            return pages[index]

        self.screen.xdotool("windowfocus", "--sync", window)
        start = wait_for_settled(current)
        self.assertIsNotNone(start)
        walk(start)

        # From OK, first back round the first page: OK keeps the focus.
        ok = find_node(sheet, "push button", "OK")
        ok.queryComponent().grabFocus()
        self.assertTrue(wait_for(lambda: ok.getState().contains(pyatspi.STATE_FOCUSED)))
        self.screen.xdotool("key", "ctrl+Prior")
        last = pages[(pages.index(start) - 1) % len(pages)]
        self.assertEqual(wait_for(current, lambda page: page == last), last)
        walk(last)
        self.assertTrue(ok.getState().contains(pyatspi.STATE_FOCUSED))

        press(find_node(sheet, "push button", "Cancel"))
        self.assertEqual(wait_for(lambda: self.screen.windows("^Slide Properties", trevolt.pid), lambda w: not w), [])
        opener.join(60)


if __name__ == "__main__":
    unittest.main()
