#!/usr/bin/python3
"""Text on a slide through the desktop's accessibility bus, as a screen-reader user adds
it: the first slide's properties from the Slide menu, the "Text and Graphics" page, "Add
Text Box", text typed into the new box on the page's canvas, OK and Save. The saved show
holds the text box with its text, and the movie built from it shows the text over the
slide's picture. Once with a click into the box, once by the keyboard alone: the new box
has the keyboard, Enter starts typing into it, Escape leaves it, F2 goes on at its end.

usage: objects_under_x.py TREVOLT TREVOLT_BUILD TRVDUMP SWFRENDER
"""
import json
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import wait_for, write_red_and_blue  # noqa: E402
from slide_sheet_opener import open_first_slide_sheet  # noqa: E402
from accessibility import AccessibleDesktop, accessible_nodes, find_node, press  # noqa: E402

TREVOLT, TREVOLT_BUILD, TRVDUMP, SWFRENDER = sys.argv[1:5]
del sys.argv[1:5]
TEXT = "Hello there"
CANVAS = "This window displays the text and graphics objects."


class ObjectsUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "objects_under_x_")
        cls.offscreen = desktop.offscreen
        pictures = write_red_and_blue(cls.root)
        desktop.save_show(TREVOLT_BUILD, "trip", pictures, movie=f"{cls.root}/before.swf")
        desktop.save_show(TREVOLT_BUILD, "keys", pictures, movie=f"{cls.root}/keys-before.swf")

    def objects(self, show):
        """The first slide's objects as (type, text) in the saved show."""
        dump = subprocess.run([TRVDUMP, f"{self.root}/{show}.trv"], capture_output=True, text=True, check=True)
        slide = json.loads(dump.stdout)["slides"][0]
        return [(o["type"], o.get("text")) for o in slide["objects"]["objects"]]

    def showing(self, node):
        return wait_for(lambda: node.getState().contains(self.pyatspi.STATE_SHOWING))

    def add_text_box(self, show):
        """Trevolt on the show with the first slide's sheet open on its objects page, a text
        box added: (process, its node, the sheet's node, the thread that opened the sheet,
        the canvas's node describing the new box)."""
        trevolt, app, _ = self.desktop.start(self, [TREVOLT, f"{self.root}/{show}.trv"], f"^{show} - Trevolt$")
        pyatspi = self.pyatspi
        self.assertEqual(self.objects(show), [])

        sheet, opener = open_first_slide_sheet(self, pyatspi, self.screen, app, trevolt, 2)

        press(find_node(sheet, "page tab", "Text and Graphics"))
        add = find_node(sheet, "push button", "Add Text Box")
        self.assertIsNotNone(add)
        self.assertTrue(self.showing(add))
        press(add)

        # The new text box is focused on the canvas, centred on the slide.
        def canvas_node():
            for each, _ in accessible_nodes(sheet):
                try:
                    if each.name.startswith(CANVAS) and each.getState().contains(pyatspi.STATE_SHOWING):
                        return each
                except Exception:
                    pass
            return None
        canvas = wait_for(canvas_node)
        self.assertIsNotNone(canvas, "the objects page's canvas is not on the bus")
        self.assertTrue(wait_for(lambda: (canvas.description or "").startswith("Text box")),
                        f"the canvas does not describe a focused text box: {canvas.description!r}")
        return trevolt, app, sheet, opener, canvas

    def ok_and_save(self, trevolt, app, sheet, opener, show, want):
        """The sheet's OK, File > Save; the saved show's first slide holds want."""
        pyatspi = self.pyatspi
        press(find_node(sheet, "push button", "OK"))
        self.assertEqual(wait_for(lambda: self.screen.windows("^Slide Properties", trevolt.pid), lambda w: not w), [])
        opener.join(60)

        menu_bar = find_node(app.getChildAtIndex(0), "menu bar")
        press(find_node(menu_bar, "menu item", "File"))
        save = find_node(menu_bar, "menu item", "Save")
        self.assertTrue(wait_for(lambda: save.getState().contains(pyatspi.STATE_SENSITIVE)))
        press(save)
        self.assertEqual(wait_for(lambda: self.objects(show), lambda o: o == want), want)

    def test_text_box_journey(self):
        trevolt, app, sheet, opener, canvas = self.add_text_box("trip")
        # A click on the new box starts typing into it.
        area = canvas.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        # The slide fills the canvas above its 20-pixel position strip.
        x, y = area.x + area.width // 2, area.y + (area.height - 20) // 2
        self.screen.xdotool("mousemove", str(x), str(y), "click", "1")
        self.screen.xdotool("type", "--delay", "60", TEXT)
        self.ok_and_save(trevolt, app, sheet, opener, "trip", [(0, TEXT)])
        self.check_movie("trip", "before")

    def test_text_box_by_keyboard_alone(self):
        trevolt, app, sheet, opener, canvas = self.add_text_box("keys")
        window = self.screen.find_window("^Slide Properties - .*red.jpg$", trevolt.pid)
        self.screen.xdotool("windowfocus", "--sync", window)
        # Enter starts typing into the new box; there Enter is a new line, not the sheet's
        # OK; Escape leaves the box and keeps the sheet open.
        self.screen.xdotool("key", "Return")
        self.screen.xdotool("type", "--delay", "60", "Hello")
        self.screen.xdotool("key", "Return")
        self.screen.xdotool("type", "--delay", "60", "there")
        self.screen.xdotool("key", "Escape")
        said = "Text box: Hello\nthere"
        self.assertEqual(wait_for(lambda: canvas.description, lambda d: d == said), said)
        self.assertTrue(self.screen.windows("^Slide Properties", trevolt.pid), "the sheet closed")
        # F2 goes on at the end of the text.
        self.screen.xdotool("key", "F2")
        self.screen.xdotool("type", "--delay", "60", "!")
        self.screen.xdotool("key", "Escape")
        said += "!"
        self.assertEqual(wait_for(lambda: canvas.description, lambda d: d == said), said)
        self.assertTrue(self.screen.windows("^Slide Properties", trevolt.pid), "the sheet closed")
        self.ok_and_save(trevolt, app, sheet, opener, "keys", [(0, "Hello\nthere!")])
        self.check_movie("keys", "keys-before")

    def check_movie(self, show, before):
        """The movie of the saved show shows the text where the slide was plain red."""
        root = self.root
        after = f"{show}-after"
        subprocess.run([TREVOLT_BUILD, f"{root}/{show}.trv", "-o", f"{root}/{after}.swf"], env=self.offscreen,
                       check=True, capture_output=True)
        for name in (before, after):
            subprocess.run([SWFRENDER, f"{root}/{name}.swf", "-o", f"{root}/{name}.png", "--ticks", "60"],
                           env=self.offscreen, check=True, capture_output=True)
        # Frame 60 lies on the first slide after its objects came in. Pixels that differ by
        # more than a quarter of the range: the text's.
        compare = subprocess.run(["/usr/bin/compare-im6.q16", "-metric", "AE", "-fuzz", "25%",
                                  f"{root}/{before}.png", f"{root}/{after}.png", "null:"],
                                 capture_output=True, text=True)
        self.assertGreater(float(compare.stderr.split()[0]), 50, "no text drawn over the slide in the movie")


if __name__ == "__main__":
    unittest.main()
