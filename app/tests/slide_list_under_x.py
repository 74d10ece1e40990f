#!/usr/bin/python3
"""The slide list on an Xvfb display with the desktop's accessibility bus, driven as a user
and a screen-reader user drive it: the three views show the slides' pictures (screenshots
kept in the artifacts folder); a slide dragged before the first one moves there and Undo
puts it back; slides copied in one running Trevolt paste into a second one through the
display's clipboard; Insert Slide, Delete, Undo and Save, run through the bus, change the
saved show as trvdump reads it.

usage: slide_list_under_x.py TREVOLT TREVOLT_BUILD TRVDUMP ARTIFACTS
"""
import json
import os
import subprocess
import sys
import threading
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import CONVERT, IMPORT, repeat_until, wait_for  # noqa: E402
from accessibility import AccessibleDesktop, find_node  # noqa: E402

TREVOLT, TREVOLT_BUILD, TRVDUMP, ARTIFACTS = sys.argv[1:5]
del sys.argv[1:5]

COLOURS = {"red": (224, 16, 16), "green": (16, 160, 16), "blue": (16, 16, 224)}


def near(pixel, colour, tolerance=60):
    return pixel is not None and all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


class SlideListUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "slide_list_under_x_")
        root = cls.root
        os.makedirs(ARTIFACTS, exist_ok=True)
        for name, (r, g, b) in COLOURS.items():
            subprocess.run([CONVERT, "-size", "320x240", f"xc:#{r:02x}{g:02x}{b:02x}", "-quality", "95",
                            f"{root}/{name}.jpg"], check=True)
        for show, pictures in (("three", ["red", "green", "blue"]), ("one", ["blue"])):
            desktop.save_show(TREVOLT_BUILD, show, [f"{root}/{p}.jpg" for p in pictures])

    # --- the programs and their nodes ---

    def start(self, show):
        """Trevolt with the show: (process, its window, its node on the bus, its slide list)."""
        process, app, window = self.desktop.start(self, [TREVOLT, f"{self.root}/{show}.trv"], f"^{show} - Trevolt$",
                                                  log=f"trevolt-{show}")
        slides = wait_for(lambda: self.find(app, "list", "Slides"))
        self.assertIsNotNone(slides, "no slide list on the bus")
        return process, window, app, slides

    @staticmethod
    def find(app, role, name, prefix=False):
        return find_node(app, role, starts=name, timeout=0) if prefix else find_node(app, role, name, timeout=0)

    @staticmethod
    def names(slides):
        """The items' names with each picture's folder left out (trevolt-build stores the
        paths as the file system spells them, which the list shows whole)."""
        names = []
        for i in range(slides.childCount):
            item = slides.getChildAtIndex(i)
            if item is None:  # the list is being made again
                return None
            number, _, path = item.name.partition(". ")
            names.append(f"{number}. {path.replace(chr(92), '/').rsplit('/', 1)[-1]}")
        return names

    def order(self, slides, *pictures):
        """Waits until the list's items are the slides of those pictures, in that order."""
        expected = [f"{i + 1}. {p}.jpg" for i, p in enumerate(pictures)]
        self.assertEqual(wait_for(lambda: self.names(slides), lambda n: n == expected), expected)

    def run_item(self, app, name, prefix=False):
        """Runs a menu item through the bus; from a thread, since an item that opens a modal
        dialog answers only when the dialog closes."""
        item = self.find(app, "menu item", name, prefix)
        self.assertIsNotNone(item, f"no menu item {name}")
        threading.Thread(target=lambda: item.queryAction().doAction(0), daemon=True).start()

    def enabled(self, app, name):
        item = self.find(app, "menu item", name)
        return item is not None and item.getState().contains(self.pyatspi.STATE_ENABLED)

    def extents(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def centre(self, node):
        x, y, width, height = self.extents(node)
        return x + width // 2, y + height // 2

    def click(self, node):
        self.screen.click(*self.centre(node))

    # --- pictures ---

    def shows_pictures(self, slides, pictures):
        """Each item shows its slide's colour somewhere within it, in one screenshot."""
        shot = self.screen.shot()
        for i, picture in enumerate(pictures):
            x, y, width, height = self.extents(slides.getChildAtIndex(i))
            points = [(x + dx, y + dy) for dy in range(2, height - 2, 4) for dx in range(2, width - 2, 4)
                      if 0 <= x + dx < 1024 and 0 <= y + dy < 768]
            if not any(near(shot(px, py), COLOURS[picture]) for px, py in points):
                return False
        return True

    def keep_screenshot(self, name):
        subprocess.run([IMPORT, "-display", self.screen.name, "-window", "root", f"{ARTIFACTS}/{name}.png"],
                       check=True)

    # --- the journey ---

    def test_journey(self):
        first, _, app, slides = self.start("three")
        self.order(slides, "red", "green", "blue")

        # The three views, each with the slides' thumbnails.
        for item, artifact in (("Detailed List", "detailed"), ("Compact List", "compact"), ("Slide Sorter", "sorter")):
            self.run_item(app, item)
            shown = wait_for(lambda: self.shows_pictures(slides, ["red", "green", "blue"]))
            self.keep_screenshot(f"slide-list-{artifact}")
            self.assertTrue(shown, f"the {artifact} view shows no thumbnails")

        # In the sorter: slide 3 dragged to the left edge of slide 1 goes before it.
        def drag():
            if self.names(slides) != ["1. red.jpg", "2. green.jpg", "3. blue.jpg"]:
                return  # the drag before was taken, only late: another would move another slide
            sx, sy = self.centre(slides.getChildAtIndex(2))
            x, y, _, height = self.extents(slides.getChildAtIndex(0))
            tx, ty = x + 4, y + height // 3
            self.screen.xdotool("mousemove", "--sync", str(sx), str(sy))
            self.screen.xdotool("mousedown", "1")
            for step in range(1, 9):
                self.screen.xdotool("mousemove", "--sync", str(sx + (tx - sx) * step // 8),
                                    str(sy + (ty - sy) * step // 8))
            self.screen.xdotool("mouseup", "1")

        moved = ["1. blue.jpg", "2. red.jpg", "3. green.jpg"]
        repeat_until(drag, lambda: self.names(slides) == moved, patience=10)
        self.order(slides, "blue", "red", "green")
        self.keep_screenshot("slide-list-dragged")
        self.run_item(app, "Undo", prefix=True)
        self.order(slides, "red", "green", "blue")

        # Copy the first slide here, paste it into a second Trevolt.
        self.click(slides.getChildAtIndex(0))
        self.assertTrue(wait_for(lambda: self.enabled(app, "Copy")), "Copy stays disabled with a slide selected")
        self.run_item(app, "Copy")
        second, _, app2, slides2 = self.start("one")
        self.order(slides2, "blue")
        self.assertTrue(wait_for(lambda: self.enabled(app2, "Paste")), "the second Trevolt sees nothing to paste")
        self.run_item(app2, "Paste")
        self.order(slides2, "blue", "red")
        self.assertIsNone(first.poll())

        # Insert Slide, Delete, Undo and Save through the bus, checked in the saved show.
        self.run_item(app2, "Insert Slide...")
        dialog = self.screen.find_window("^Insert Slide$", second.pid)
        self.assertIsNotNone(dialog, "Insert Slide shows no dialog")
        self.screen.xdotool("windowfocus", "--sync", dialog)
        self.screen.xdotool("type", "--delay", "20", f"{self.root}/green.jpg")
        self.screen.xdotool("key", "Return")
        self.order(slides2, "blue", "red", "green")
        self.click(slides2.getChildAtIndex(2))
        self.assertTrue(wait_for(lambda: self.enabled(app2, "Delete Slide(s)")))
        self.run_item(app2, "Delete Slide(s)")
        self.order(slides2, "blue", "red")
        self.run_item(app2, "Undo", prefix=True)
        self.order(slides2, "blue", "red", "green")
        self.run_item(app2, "Save")

        def saved():
            dump = subprocess.run([TRVDUMP, f"{self.root}/one.trv"], capture_output=True, text=True)
            if dump.returncode != 0:
                return None
            return [s["picture"]["path"].replace("\\", "/").rsplit("/", 1)[-1]
                    for s in json.loads(dump.stdout)["slides"]]

        self.assertEqual(wait_for(saved, lambda p: p == ["blue.jpg", "red.jpg", "green.jpg"]),
                         ["blue.jpg", "red.jpg", "green.jpg"])


if __name__ == "__main__":
    unittest.main()
