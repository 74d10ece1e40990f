"""The first steps the slide-sheet journeys share: the first slide chosen in Trevolt's
slide list and its properties opened from the Slide menu, as a screen-reader user does."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/xdisplay"))
from xdisplay import wait_for  # noqa: E402
from accessibility import find_node, press, press_in_background  # noqa: E402


def open_first_slide_sheet(test, pyatspi, screen, app, trevolt, slide_count):
    """The sheet's node and the thread that opened it (its action answers only when the
    modal sheet closes); the test fails at the step that does not happen."""
    frame = app.getChildAtIndex(0)
    slides = find_node(frame, "list", "Slides")
    test.assertIsNotNone(slides)
    test.assertTrue(wait_for(lambda: slides.childCount == slide_count))
    first = slides.getChildAtIndex(0)
    box = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    screen.xdotool("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
    test.assertTrue(wait_for(lambda: first.getState().contains(pyatspi.STATE_SELECTED)),
                    "the click did not select the first slide")
    # The menu's commands are brought up to date when it opens.
    press(find_node(find_node(frame, "menu bar"), "menu item", "Slide"))
    properties = find_node(frame, "menu item", "Slide Properties...")
    test.assertTrue(wait_for(lambda: properties.getState().contains(pyatspi.STATE_SENSITIVE)),
                    "Slide Properties... stays disabled with a focused slide")
    opener = press_in_background(properties)
    test.assertIsNotNone(screen.find_window("^Slide Properties - .*red.jpg$", trevolt.pid),
                         "the sheet did not open on the first slide")
    sheet = find_node(app, "dialog", starts="Slide Properties - ")
    test.assertIsNotNone(sheet)
    return sheet, opener
