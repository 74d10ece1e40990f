#!/usr/bin/python3
"""A show whose photographs and music were moved to another folder, opened in Trevolt on an
Xvfb display with the desktop's accessibility bus and driven as a screen-reader user drives
it: the program's window shows first, with the show's title and the slide bar, and offers
the search, the folder is typed into the folder dialog (the status bar saying which folder
is searched), Yes to All takes every match, and File > Publish > Flash File writes a movie
whose sound is the music (decoded by ffmpeg, not silent), the status bar naming no sound
file that could not be opened.

usage: moved_media_under_x.py TREVOLT TREVOLT_BUILD
"""
import array
import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/xdisplay"))
from xdisplay import wait_for, write_red_and_blue  # noqa: E402
from accessibility import AccessibleDesktop, accessible_nodes, find_node, press_in_background  # noqa: E402

TREVOLT, TREVOLT_BUILD = sys.argv[1:3]
del sys.argv[1:3]
FFMPEG = "/usr/bin/ffmpeg"


class MovedMediaUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        desktop = AccessibleDesktop.for_class(cls, "moved_media_under_x_")
        old = f"{cls.root}/Urlaub"
        os.makedirs(f"{old}/Musik")
        pictures = write_red_and_blue(old)
        subprocess.run([FFMPEG, "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=4", "-c:a",
                        "libmp3lame", f"{old}/Musik/Urlaubsmusik.mp3"], check=True)
        desktop.save_show(TREVOLT_BUILD, "trip", pictures, "--sound",
                          f"{old}/Musik/Urlaubsmusik.mp3", "--size", "320x240", "--fps", "12", "--seconds", "2")
        cls.found = f"{cls.root}/Urlaub 2024"
        os.rename(old, cls.found)

    def test_moved_music_is_found_and_plays_in_the_published_movie(self):
        self.trevolt, self.app, _ = self.desktop.start(self, [TREVOLT, f"{self.root}/trip.trv"])
        self.search()
        self.assertIsNotNone(self.screen.find_window("^trip\\* - Trevolt$", self.trevolt.pid),
                             "the show did not open with its files found")
        self.publish()

    def holding(self, text, timeout=None):
        """The shown dialog or message box with a node whose name starts with the text,
        waited for."""
        def find():
            for top, _ in accessible_nodes(self.app):
                try:
                    if top.getRoleName() in ("dialog", "alert") and any(
                            each.name.startswith(text) for each, _ in accessible_nodes(top)):
                        return top
                except Exception:
                    pass
            return None
        return wait_for(find, timeout=timeout)

    def press(self, top, name):
        button = find_node(top, "push button", name)
        self.assertIsNotNone(button, name)
        press_in_background(button)

    def type_into_window(self, title, text):
        window = self.screen.find_window(f"^{title}$", self.trevolt.pid)
        self.assertIsNotNone(window, f"no {title} dialog")
        self.screen.xdotool("windowfocus", "--sync", window)
        self.screen.xdotool("key", "ctrl+a")
        self.screen.xdotool("type", "--delay", "20", text)
        self.screen.xdotool("key", "Return")
        self.assertTrue(wait_for(lambda: not self.screen.windows(f"^{title}$", self.trevolt.pid)),
                        f"{title} stayed")

    def search(self):
        question = self.holding("The following files could not be found")
        self.assertIsNotNone(question, "the missing files are not asked about")
        # Opened from the command line, the show is asked about over the program's window,
        # which is on the screen first, as when a show is opened from the recent files.
        window = find_node(self.app, "frame", where=lambda node: node.parent.getRoleName() == "application"
                           and node.getState().contains(self.pyatspi.STATE_SHOWING))
        self.assertIsNotNone(window, "the question came before the main window")
        # The window is the show's from the start: its title and its slide bar.
        self.assertEqual(window.name, "trip - Trevolt")
        bar = find_node(window, "tool bar", "Slide Bar")
        self.assertTrue(bar is not None and bar.getState().contains(self.pyatspi.STATE_SHOWING),
                        "the window shows no slide bar")
        self.press(question, "Yes")
        self.type_into_window("Choose Search Folder", self.found)
        prompt = self.holding("Matching file name found.")
        self.assertIsNotNone(prompt, "no replace prompt")
        # The search runs in that window: its status bar names the folder searched.
        self.assertIsNotNone(find_node(window, "label", starts=f"Searching: {self.found}"),
                             "the search says nothing in the window")
        self.press(prompt, "Yes to All")
        # Everything was found: the search is not offered again.
        self.assertIsNone(self.holding("The following files could not be found", timeout=3), "files still missing")

    def publish(self):
        menu_bar = find_node(self.app.getChildAtIndex(0), "menu bar")
        node = menu_bar
        for name in ("File", "Publish"):
            node = find_node(node, "menu item", name)
            self.assertIsNotNone(node, name)
            node.queryAction().doAction(0)
        press_in_background(find_node(node, "menu item", "Flash File..."))
        self.type_into_window("Publish Slide Show", f"{self.root}/published")
        movie = f"{self.root}/published.swf"
        status = find_node(self.app, "label", starts=f"Flash file written to {movie}")
        self.assertIsNotNone(status, "the status bar does not say the movie was written")
        self.assertIsNone(self.holding("The following files failed to load:", timeout=3),
                          "a file of the show could not be opened")
        pcm = subprocess.run([FFMPEG, "-v", "error", "-i", movie, "-map", "0:a", "-f", "s16le", "-ac", "1", "-"],
                             check=True, capture_output=True).stdout
        samples = array.array("h", pcm[:len(pcm) // 2 * 2])
        self.assertGreater(max((abs(s) for s in samples), default=0), 1000, "the published movie is silent")


if __name__ == "__main__":
    unittest.main()
