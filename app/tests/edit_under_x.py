#!/usr/bin/python3
"""Editing the show in Trevolt on an Xvfb display with the desktop's accessibility bus, as a
user and a screen-reader user do it: a slide inserted from a photograph cut short names the
file in the failed-files list at once, in one list, with a reason a user reads; Ctrl+Z right after a change of the slide bar's
transition time takes that change back, and Redo stays offered when another slide is
focused.

usage: edit_under_x.py TREVOLT TREVOLT_BUILD
"""
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import CONVERT, repeat_until, wait_for  # noqa: E402
from accessibility import AccessibleDesktop, accessible_nodes, find_node, press_in_background  # noqa: E402

TREVOLT, TREVOLT_BUILD = sys.argv[1:3]
del sys.argv[1:3]


class EditUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "edit_under_x_")
        root = cls.root
        # Photographs with detail, so that half of one stops inside its picture data.
        for name, pattern in (("sea", "gradient:blue-white"), ("field", "gradient:green-yellow")):
            subprocess.run([CONVERT, "-size", "640x480", pattern, "-swirl", "90", "-quality", "92",
                            f"{root}/{name}.jpg"], check=True)
        with open(f"{root}/field.jpg", "rb") as whole, open(f"{root}/cut.jpg", "wb") as cut:
            data = whole.read()
            cut.write(data[:len(data) // 2])
        desktop.save_show(TREVOLT_BUILD, "two", [f"{root}/sea.jpg", f"{root}/field.jpg"])

    def start(self):
        """Trevolt with the two-slide show: (process, its window, its frame on the bus)."""
        process, app, window = self.desktop.start(self, [TREVOLT, f"{self.root}/two.trv"], "^two - Trevolt$")
        return process, window, app

    def click(self, node, dy_fraction=0.5):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        self.screen.click(box.x + box.width // 2, box.y + max(1, int(box.height * dy_fraction)))

    def enabled(self, node):
        return node is not None and node.getState().contains(self.pyatspi.STATE_ENABLED)

    def test_a_photograph_cut_short_is_named_when_inserted(self):
        process, window, app = self.start()
        insert = find_node(app, "menu item", "Insert Slide...")
        self.assertIsNotNone(insert, "no Insert Slide... item")
        press_in_background(insert)
        dialog = self.screen.find_window("^Insert Slide$", process.pid)
        self.assertIsNotNone(dialog, "Insert Slide shows no dialog")
        self.screen.xdotool("windowfocus", "--sync", dialog)
        self.screen.xdotool("type", "--delay", "20", f"{self.root}/cut.jpg")
        self.screen.xdotool("key", "Return")
        # The failed-files list, a dialog of its own, names the file.
        heading = "The following files failed to load:"

        def failed_files():
            return find_node(app, "dialog", timeout=1,
                             where=lambda node: any(each.name == heading for each, _ in accessible_nodes(node)))

        dialog = wait_for(failed_files)
        self.assertIsNotNone(dialog, "no failed-files list")
        named = find_node(dialog, "list item", where=lambda node: node.name.endswith("cut.jpg"))
        self.assertIsNotNone(named, "the failed-files list does not name the photograph cut short")
        reason = "The file ends early: the picture in it is cut short or damaged."
        self.assertIsNotNone(find_node(dialog, "label", "Reason", where=lambda node: node.description == reason),
                             "the failed-files list gives no reason a user reads")
        press_in_background(find_node(dialog, "push button", "OK"))
        self.assertTrue(wait_for(lambda: failed_files() is None), "the failed-files list stayed")
        # One insertion, one box: no list and no message box follows.
        def any_box():
            for role in ("dialog", "alert"):
                box = find_node(app, role, timeout=0)
                if box is not None:
                    return box
            return None
        second = wait_for(any_box, timeout=3)
        self.assertIsNone(second, f"a second box came: {second.name if second else ''}")
        self.assertIsNone(process.poll())

    def test_undo_right_after_a_slide_bar_edit_takes_it_back(self):
        process, window, app = self.start()
        slides = find_node(app, "list", "Slides")
        self.assertIsNotNone(slides, "no slide list on the bus")
        self.assertTrue(wait_for(lambda: slides.childCount == 2), "the show's two slides are not listed")
        self.click(slides.getChildAtIndex(0))

        def transition_text():
            node = find_node(app, "label", starts="for ", timeout=5)
            return node.name if node is not None else None

        before = wait_for(transition_text)
        self.assertIsNotNone(before, "the slide bar shows no transition time")
        spin = find_node(app, name="Transition time")
        self.assertIsNotNone(spin, "no transition time up-down on the bus")
        # Its upper half steps the time up.
        repeat_until(lambda: self.click(spin, 0.25), lambda: transition_text() not in (None, before))
        changed = transition_text()
        self.assertNotEqual(changed, before, "the up-down changed nothing")

        self.screen.xdotool("windowfocus", "--sync", window)
        repeat_until(lambda: self.screen.xdotool("key", "ctrl+z"), lambda: transition_text() == before, patience=5)
        self.assertEqual(transition_text(), before, "Ctrl+Z did not take the slide bar's change back")

        # Another slide focused keeps the change to redo.
        self.click(slides.getChildAtIndex(1))
        self.assertTrue(wait_for(lambda: self.enabled(find_node(app, "menu item", starts="Redo", timeout=5))),
                        "focusing another slide dropped the redo")
        self.click(slides.getChildAtIndex(0))
        repeat_until(lambda: self.screen.xdotool("key", "ctrl+y"), lambda: transition_text() == changed, patience=5)
        self.assertEqual(transition_text(), changed, "Ctrl+Y did not bring the change back")


if __name__ == "__main__":
    unittest.main()
