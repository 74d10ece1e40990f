#!/usr/bin/python3
"""Trevolt on an Xvfb display driven only through the desktop's accessibility bus, as a
screen-reader user drives it: the start-up dialog's Tab order reaches every control, each
said alone, Alt with a choice's letter chooses it, a click on a recent show chooses to open
it and OK opens it, and a double click on it opens it whatever is chosen; the slide bar's up-down is a spin box with the slide's time, set
through the bus; the slide list's context menu (also from Shift+F10 and the Menu key, at the
focused slide), the colour
palette (with the keyboard on the current colour) and the shape chooser (its cells named by
their shapes) come onto the bus with named entries that pick what they say; the canvas's
keyboard menu opens at the text being edited; toggling "Preload the slide show" enables what
depends on it. The saved show holds every choice; the detailed list's strip then shows its
controls on the bus, each named, and goes while another program's window has the focus.

usage: screen_reader_under_x.py TREVOLT TREVOLT_BUILD TRVDUMP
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
from accessibility import (AccessibleDesktop, accessible_nodes, accessible_tree, find_node,  # noqa: E402
                           labelled_by, matching_nodes, press, press_in_background, settled_focus)

TREVOLT, TREVOLT_BUILD, TRVDUMP = sys.argv[1:4]
del sys.argv[1:4]
RED = 0x0000FF  # as the show stores a colour: 0x00BBGGRR
CANVAS = "This window displays the text and graphics objects."


class ScreenReaderUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "screen_reader_under_x_")
        desktop.save_show(TREVOLT_BUILD, "trip", write_red_and_blue(cls.root))

    def start(self, *args):
        """Trevolt with the arguments, killed at the test's end; (process, its node)."""
        trevolt, app, _ = self.desktop.start(self, [TREVOLT, *args])
        return trevolt, app

    def has(self, node, state):
        return node.getState().contains(state)

    def becomes(self, node, state, present=True):
        """Waits until the node has (or lacks) the state; whether it does then."""
        return wait_for(lambda: self.has(node, state) == present)

    def saved(self):
        dump = subprocess.run([TRVDUMP, f"{self.root}/trip.trv"], capture_output=True, text=True, check=True)
        return json.loads(dump.stdout)

    def centre(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2

    def click(self, node, button="1"):
        self.screen.click(*self.centre(node), button)

    def popup(self, app, role, name=None):
        """A shown pop-up among the program's windows on the bus, waited for."""
        return find_node(app, role, name, where=lambda node: node.getIndexInParent() >= 0
                         and node.parent is not None and node.parent.getRoleName() == "application"
                         and self.has(node, self.pyatspi.STATE_SHOWING))

    @staticmethod
    def windows(app):
        """(role, name) of the program's windows on the bus, for failure messages."""
        return [(child.getRoleName(), child.name) for child in (app.getChildAtIndex(i) for i in range(app.childCount))
                if child is not None]

    def keyboard_menu(self, app, item, placed):
        """Shift+F10 and then the Menu key each open the context menu of the control with the
        keys, holding the item, at a point placed(x, y) holds; Escape closes it."""
        for key in ("shift+F10", "Menu"):
            self.screen.xdotool("key", key)
            menu = self.popup(app, "popup menu")
            self.assertIsNotNone(menu, f"{key} opened no context menu: {self.windows(app)}")
            self.assertIsNotNone(find_node(menu, "menu item", item), [name for _, name, _ in accessible_tree(menu)])
            at = menu.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
            self.assertTrue(placed(at.x, at.y), f"{key}: the menu opened at {at.x}, {at.y}")
            self.screen.xdotool("key", "Escape")
            self.assertTrue(wait_for(lambda: not self.has(menu, self.pyatspi.STATE_SHOWING)))

    def give_focus(self, window):
        """The window's keyboard focus, as a window manager gives it back to a window (the
        display's root window has it for a moment, so the window hears that it gets it)."""
        info = subprocess.run(["xwininfo", "-root"], env=self.desktop.env, capture_output=True, text=True).stdout
        root = next(line.split()[3] for line in info.splitlines() if "Window id:" in line)
        self.screen.xdotool("windowfocus", root)
        self.screen.xdotool("windowfocus", window)

    def focused(self, top):
        """(role, name) of the controls under top with the keyboard focus: the one control a
        screen reader says (a list's current row and the windows around it left out)."""
        return [(node.getRoleName(), node.name) for node in matching_nodes(
            top, lambda node: self.has(node, self.pyatspi.STATE_FOCUSED)
            and node.getRoleName() not in ("dialog", "list item", "frame"))]

    def test_start_up_dialog_by_keyboard_and_by_its_list(self):
        # An earlier run left the show in the recent files.
        settings = f"{self.root}/config/Quorvane/Trevolt"
        os.makedirs(settings, exist_ok=True)
        with open(f"{settings}/settings.ini", "w", encoding="utf-8") as stored:
            stored.write('["Software\\\\Quorvane\\\\Trevolt\\\\Recent File List"]\n'
                         f'"File1"=sz:"{self.root}/trip.trv"\n')
        trevolt, app = self.start()
        # The tutorial question comes first; Escape answers No.
        start = repeat_until(lambda: self.screen.xdotool("key", "Escape"),
                             lambda: self.screen.windows("^Start a Slide Show$", trevolt.pid))
        self.assertTrue(start, "no start-up dialog")
        dialog = find_node(app, "dialog", "Start a Slide Show")
        self.assertIsNotNone(dialog)
        shows = find_node(dialog, "list")
        self.assertIsNotNone(shows)
        entry = find_node(shows, "list item", where=lambda node: node.name.endswith("trip.trv"))
        self.assertIsNotNone(entry, "the recent show is not listed")
        radio = {name: find_node(dialog, "radio button", name) for name in
                 ("Create a new slide show", "Create a new show from a folder", "Open an existing slide show")}
        checked = self.pyatspi.STATE_CHECKED

        # Tab goes round every control, each said alone by its name: the choices (one stop),
        # the list of shows, the check box, OK and Cancel.
        # Each stop is taken once the focus has settled on it alone.
        walked = [settled_focus(lambda: self.focused(dialog))]
        self.assertEqual(walked[0], [("radio button", "Create a new slide show")])
        for _ in range(5):
            self.screen.xdotool("key", "Tab")
            walked.append(settled_focus(lambda: self.focused(dialog), walked[-1]))
        self.assertEqual([stops[0][0] if len(stops) == 1 else stops for stops in walked[1:]],
                         ["list", "check box", "push button", "push button", "radio button"], walked)
        self.assertEqual([stops[0][1] for stops in walked[2:]],
                         ["Don't show this dialog box again", "OK", "Cancel", "Create a new slide show"])

        # Alt with a choice's letter chooses it.
        for key, name in (("alt+f", "Create a new show from a folder"), ("alt+o", "Open an existing slide show"),
                          ("alt+c", "Create a new slide show")):
            self.screen.xdotool("key", key)
            self.assertTrue(self.becomes(radio[name], checked), f"{key} did not choose {name}")

        # A click on the recent show chooses to open it; a "Create" choice lets it go again.
        self.click(entry)
        self.assertTrue(self.becomes(radio["Open an existing slide show"], checked), "the click chose nothing")
        self.assertTrue(self.becomes(entry, self.pyatspi.STATE_SELECTED))
        self.screen.xdotool("key", "alt+c")
        self.assertTrue(self.becomes(radio["Create a new slide show"], checked))
        self.assertTrue(self.becomes(entry, self.pyatspi.STATE_SELECTED, present=False), "the show stays picked")
        # Picked first and then OK, as a user goes about it: the show opens.
        self.click(entry)
        self.assertTrue(self.becomes(radio["Open an existing slide show"], checked))
        press(find_node(dialog, "push button", "OK"))
        self.assertIsNotNone(self.screen.find_window("^trip - Trevolt$", trevolt.pid), "the show did not open")

        # File > New asks again; with "Create a new slide show" chosen, a double click on the
        # show opens it all the same.
        menu_bar = find_node(app.getChildAtIndex(0), "menu bar")
        press(find_node(menu_bar, "menu item", "File"))
        press_in_background(find_node(menu_bar, "menu item", "New"))
        self.assertTrue(self.screen.find_window("^Start a Slide Show$", trevolt.pid), "File > New did not ask")
        self.assertTrue(self.screen.find_window("^Untitled - Trevolt$", trevolt.pid), "File > New kept the show")
        dialog = find_node(app, "dialog", "Start a Slide Show")
        self.assertIsNotNone(dialog)
        new_show = find_node(dialog, "radio button", "Create a new slide show")
        entry = find_node(find_node(dialog, "list"), "list item", where=lambda node: node.name.endswith("trip.trv"))
        self.assertIsNotNone(entry, "the recent show is not listed")
        self.screen.xdotool("key", "alt+c")
        self.assertTrue(self.becomes(new_show, checked))
        # A double click the desktop took for two clicks only picks the show: it is tried again.
        at = self.centre(entry)
        repeat_until(lambda: self.screen.double_click(*at),
                     lambda: not self.screen.windows("^Start a Slide Show$", trevolt.pid), patience=10)
        self.assertIsNotNone(self.screen.find_window("^trip - Trevolt$", trevolt.pid),
                             "the double click did not open the show")

    def open_trip(self):
        """Trevolt with the show: (process, its node, its window, its frame's node, the slide
        list's node with the show's two slides)."""
        trevolt, app = self.start(f"{self.root}/trip.trv")
        window = self.screen.find_window("^trip - Trevolt$", trevolt.pid)
        self.assertIsNotNone(window)
        frame = app.getChildAtIndex(0)
        slides = find_node(frame, "list", "Slides")
        self.assertIsNotNone(slides, "the slide list has no name")
        self.assertTrue(wait_for(lambda: slides.childCount == 2))
        return trevolt, app, window, frame, slides

    def test_pop_ups_and_the_slide_bar(self):
        pyatspi = self.pyatspi
        trevolt, app, window, frame, slides = self.open_trip()
        first = slides.getChildAtIndex(0)
        self.click(first)
        self.assertTrue(self.becomes(first, pyatspi.STATE_SELECTED), "the click did not select the first slide")

        # The slide bar's up-down: a spin box holding the slide time in hundredths of a second.
        spin = find_node(frame, "spin button", "Slide time")
        self.assertIsNotNone(spin, "the slide time's up-down is no spin box")
        self.assertTrue(self.becomes(spin, pyatspi.STATE_ENABLED))
        value = spin.queryValue()
        shown = self.saved()["slides"][0]["movement"]["showTime"] // 10
        self.assertEqual(wait_for(lambda: value.currentValue, lambda v: v == shown), shown)
        self.assertEqual((value.minimumValue, value.maximumValue), (0, 10000))
        value.currentValue = 550
        self.assertEqual(wait_for(lambda: value.currentValue, lambda v: v == 550), 550)

        # The slide list's context menu: a pop-up on the bus whose "Flag Slide" flags the slide.
        def flag_item():
            menu = repeat_until(lambda: self.click(first, "3"), lambda: self.popup(app, "popup menu"))
            self.assertIsNotNone(menu, "the context menu is not on the bus")
            item = find_node(menu, "menu item", "Flag Slide")
            self.assertIsNotNone(item, [name for _, name, _ in accessible_tree(menu)])
            return menu, item

        menu, item = flag_item()
        self.assertFalse(self.has(item, pyatspi.STATE_CHECKED))
        press(item)
        self.assertTrue(wait_for(lambda: not self.has(menu, pyatspi.STATE_SHOWING)))
        menu, item = flag_item()
        self.assertTrue(self.becomes(item, pyatspi.STATE_CHECKED), "Flag Slide did not flag the slide")
        self.screen.xdotool("key", "Escape")
        self.assertTrue(wait_for(lambda: not self.has(menu, pyatspi.STATE_SHOWING)))

        # From the keyboard the same menu opens at the focused slide, wherever the mouse is.
        self.screen.xdotool("mousemove", "5", "5")
        box = first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.keyboard_menu(app, "Flag Slide", lambda x, y: (abs(x - (box.x + box.width // 2)) <= 3
                                                           and abs(y - (box.y + box.height // 2)) <= 3))

        self.show_properties(app, trevolt)
        self.shape(app, trevolt)

        menu_bar = find_node(frame, "menu bar")
        press(find_node(menu_bar, "menu item", "File"))
        save = find_node(menu_bar, "menu item", "Save")
        self.assertTrue(self.becomes(save, pyatspi.STATE_SENSITIVE))
        press(save)

        def kept():
            show = self.saved()
            objects = show["slides"][0]["objects"]["objects"]
            return (show["slides"][0]["movement"]["showTime"], show["show"]["preload"]["preload"],
                    show["show"]["preload"]["style"]["barColour"], objects and objects[0]["background"]["glyph"])

        want = (5500, True, RED, self.glyph)
        self.assertEqual(wait_for(kept, lambda k: k == want), want)

        # The detailed list's strip over the focused slide: its controls on the bus, with the
        # slide bar's "Options...", while the list has the focus: the dialogs before left the
        # window with none (no window manager gives it back), and the strip goes without it.
        press(find_node(menu_bar, "menu item", "View"))
        press(find_node(menu_bar, "menu item", "Detailed List"))
        # The menu the bus chose from stays open until Escape, as it would for a click.
        repeat_until(lambda: self.screen.xdotool("key", "Escape"), lambda: not matching_nodes(
            app, lambda node: node.getRoleName() == "popup menu" and self.has(node, pyatspi.STATE_SHOWING)))
        self.give_focus(window)
        self.click(slides.getChildAtIndex(0))  # from the menu bar to the list
        area = slides.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

        def on_strip(node):
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return (self.has(node, pyatspi.STATE_SHOWING) and area.x <= box.x < area.x + area.width
                    and area.y <= box.y < area.y + area.height)

        for role, name in (("push button", "Transition Options"), ("spin button", "Transition time"),
                           ("combo box", None)):
            node = find_node(frame, role, name, where=lambda node: on_strip(node)
                             and (name or labelled_by(node, "Transition:")))
            self.assertIsNotNone(node, f"the strip's {name or 'transition list'} is not on the bus")

    def test_the_strip_goes_while_another_window_has_the_focus(self):
        pyatspi = self.pyatspi
        _, app, window, frame, slides = self.open_trip()
        menu_bar = find_node(frame, "menu bar")
        press(find_node(menu_bar, "menu item", "View"))
        press(find_node(menu_bar, "menu item", "Detailed List"))
        first = slides.getChildAtIndex(0)
        # The first click may only close the menu.
        self.assertTrue(repeat_until(lambda: self.click(first), lambda: self.has(first, pyatspi.STATE_SELECTED)), "the click did not select the first slide")
        strip = find_node(frame, "frame", where=lambda node: node.name == first.name.split(". ", 1)[-1]
                          and any(node.getChildAtIndex(i).getRoleName() == "spin button"
                                  for i in range(node.childCount)))
        self.assertIsNotNone(strip, "the strip over the focused slide is not on the bus")
        showing = pyatspi.STATE_SHOWING
        self.assertTrue(self.becomes(strip, showing))
        # Its first up-down is named by the slide's movement, as its label says it.
        times = [strip.getChildAtIndex(i) for i in range(strip.childCount)
                 if strip.getChildAtIndex(i).getRoleName() == "spin button"]
        self.assertEqual([spin.name for spin in times], ["Show time", "Transition time"])

        # The focus in the strip's own control keeps it.
        self.click(times[0])
        self.assertTrue(self.becomes(times[0], pyatspi.STATE_FOCUSED), "the click did not focus the up-down")
        self.assertTrue(self.has(strip, showing), "the strip went with the focus in it")
        # Another program's window takes the focus: the strip goes, and comes back with the focus.
        other = subprocess.Popen(["xmessage", "-title", "elsewhere", "another program"], env=self.desktop.env)
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        elsewhere = self.screen.find_window("^elsewhere$")  # Xt sets no process id
        self.assertIsNotNone(elsewhere, "no other window")
        repeat_until(lambda: self.screen.xdotool("windowfocus", elsewhere),
                     lambda: not self.has(strip, showing))
        self.assertFalse(self.has(strip, showing), "the strip stayed while another window had the focus")
        repeat_until(lambda: self.screen.xdotool("windowfocus", window), lambda: self.has(strip, showing))
        self.assertTrue(self.has(strip, showing), "the strip did not come back with the focus")

    def show_properties(self, app, trevolt):
        """Show > Slide Show Properties, the Preload page: "Preload the slide show" toggled
        enables the style and its options; "Bar Color" opens the palette, whose "Red" picks
        red; OK."""
        pyatspi = self.pyatspi
        frame = app.getChildAtIndex(0)
        menu_bar = find_node(frame, "menu bar")
        press(find_node(menu_bar, "menu item", "Show"))
        opener = press_in_background(find_node(menu_bar, "menu item", "Slide Show Properties..."))
        sheet = find_node(app, "dialog", "Slide Show Properties")
        self.assertIsNotNone(sheet, "the show's sheet did not open")
        press(find_node(sheet, "page tab", "Preload"))
        preload = find_node(sheet, "check box", "Preload the slide show")
        self.assertTrue(self.becomes(preload, pyatspi.STATE_SHOWING))
        style = find_node(sheet, "combo box", where=lambda node: labelled_by(node, "Progress Style"))
        colour = find_node(sheet, "push button", "Bar Color")
        self.assertIsNotNone(style)
        self.assertIsNotNone(colour)
        for dependent in (style, colour):
            self.assertFalse(self.has(dependent, pyatspi.STATE_ENABLED), dependent.name)
        press(preload)  # a check box's first action: toggle, which clicks nothing
        self.assertTrue(self.becomes(preload, pyatspi.STATE_CHECKED))
        for dependent in (style, colour):
            self.assertTrue(self.becomes(dependent, pyatspi.STATE_ENABLED), f"{dependent.name} stays disabled")

        def open_palette():
            press(colour)
            palette = self.popup(app, "frame", "Bar Color")
            self.assertIsNotNone(palette, f"the colour palette is not on the bus: {self.windows(app)}")
            return palette

        def cells(palette, state=None):
            return [node.name for node in matching_nodes(palette, lambda node: node.getRoleName() == "radio button"
                                                         and (state is None or self.has(node, state)))]

        def pick_red(palette):
            press(find_node(palette, "radio button", "Red"))
            self.assertTrue(wait_for(lambda: not self.has(palette, pyatspi.STATE_SHOWING)),
                            "the palette stayed")

        # The bar's colour is none of the 40: the keyboard starts on the first, none is marked.
        palette = open_palette()
        self.assertEqual(len(cells(palette)), 40, cells(palette))
        self.assertIn("Red", cells(palette))
        self.assertEqual(settled_focus(lambda: cells(palette, pyatspi.STATE_FOCUSED)), ["Black"])
        self.assertEqual(cells(palette, pyatspi.STATE_CHECKED), [])
        pick_red(palette)
        # Opened again, it has the keyboard on red, checked and selected.
        palette = open_palette()
        self.assertEqual(settled_focus(lambda: cells(palette, pyatspi.STATE_FOCUSED)), ["Red"])
        self.assertEqual(cells(palette, pyatspi.STATE_CHECKED), ["Red"])
        self.assertEqual(cells(palette, pyatspi.STATE_SELECTED), ["Red"])
        pick_red(palette)
        press(find_node(sheet, "push button", "OK"))
        self.assertEqual(wait_for(lambda: self.screen.windows("^Slide Show Properties$", trevolt.pid),
                                  lambda w: not w), [])
        opener.join(60)

    def shape(self, app, trevolt):
        """The first slide's properties, "Text and Graphics", a new text box, clicked into: the
        keyboard's context menu at its text; its background shape through the shape chooser,
        a cell selected on the bus by its shape's name and Return; OK."""
        pyatspi = self.pyatspi
        sheet, opener = open_first_slide_sheet(self, pyatspi, self.screen, app, trevolt, 2)
        press(find_node(sheet, "page tab", "Text and Graphics"))
        add = find_node(sheet, "push button", "Add Text Box")
        self.assertTrue(self.becomes(add, pyatspi.STATE_SHOWING))
        press(add)
        # A click on the new text box, in the slide's middle, starts typing into it; the
        # keyboard's menu then opens at the text, wherever the mouse is.
        def canvas_node():
            for node, _ in accessible_nodes(sheet):
                try:
                    if node.name.startswith(CANVAS) and self.has(node, pyatspi.STATE_SHOWING):
                        return node
                except Exception:
                    pass  # gone while it was read
            return None

        canvas = wait_for(canvas_node)
        self.assertIsNotNone(canvas, "the objects page's canvas is not on the bus")
        area = canvas.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.assertTrue(wait_for(lambda: (canvas.description or "").startswith("Text box")))
        self.screen.xdotool("mousemove", str(area.x + area.width // 2), str(area.y + (area.height - 20) // 2),
                            "click", "1", "mousemove", "5", "5")
        self.keyboard_menu(app, "Select All", lambda x, y: (area.x <= x < area.x + area.width
                                                           and area.y <= y < area.y + area.height))
        button = find_node(sheet, "push button", "Background Shape",
                           where=lambda node: self.has(node, pyatspi.STATE_SHOWING))
        self.assertIsNotNone(button, "the text box's panel shows no shape button")
        chooser_opener = press_in_background(button)  # the chooser is modal
        chooser = self.popup(app, "dialog", "Choose Shape")
        self.assertIsNotNone(chooser, f"the shape chooser is not on the bus: {self.windows(app)}")
        grid = find_node(chooser, "list", "Shapes")
        self.assertIsNotNone(grid)
        self.assertTrue(wait_for(lambda: grid.childCount > 3))
        # The program's shapes from '!' on, each said by what it shows: the fourth, '$', a diamond.
        cell = grid.getChildAtIndex(3)
        self.assertEqual(cell.name, "Diamond")
        self.glyph = ord("$")
        press(cell)  # a cell's one action: toggle its selection
        self.assertTrue(self.becomes(cell, pyatspi.STATE_SELECTED))
        repeat_until(lambda: self.screen.xdotool("key", "Return"), lambda: not chooser_opener.is_alive())
        self.assertFalse(chooser_opener.is_alive(), "Return did not take the shape")
        press(find_node(sheet, "push button", "OK"))
        self.assertEqual(wait_for(lambda: self.screen.windows("^Slide Properties", trevolt.pid), lambda w: not w), [])
        opener.join(60)


if __name__ == "__main__":
    unittest.main()
