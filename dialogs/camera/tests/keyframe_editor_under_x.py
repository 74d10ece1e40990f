#!/usr/bin/python3
"""The pan-and-zoom key-frame editor on an Xvfb display with the desktop's accessibility bus,
over a 1600 x 1200 photograph: the photograph shows in the picture window, Ctrl+C and
Ctrl+V on the key-frame list add a key frame, dragging the frame's corner shrinks it, its
move time is typed, the preview plays in place of the picture, and closing the window ends the program with the
edited key frames. Screenshots go to ARTIFACTS.

usage: keyframe_editor_under_x.py KEYFRAME_EDITOR ARTIFACTS
"""
import os
import re
import shutil
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../../tests/xdisplay"))
from xdisplay import CONVERT, IMPORT, Shot, close_window, exited, wait_for  # noqa: E402
from accessibility import AccessibleDesktop, application, find_node  # noqa: E402

EDITOR, ARTIFACTS = sys.argv[1:3]
del sys.argv[1:3]

PHOTO_SIZE = (1600, 1200)
# Per sample, between ImageMagick's scaling of the JPEG and what the editor shows.
TOLERANCE = 48


def close_enough(seen, expected):
    return seen is not None and all(abs(a - b) <= TOLERANCE for a, b in zip(seen, expected))


class KeyFrameEditorUnderX(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = AccessibleDesktop("keyframe_editor_under_x_")
        # Closed even when the set-up below fails, so no display outlives the run.
        cls.addClassCleanup(cls.desktop.close)
        cls.work, cls.screen, cls.bus = cls.desktop.work, cls.desktop.screen, cls.desktop.bus
        cls.pyatspi = cls.desktop.pyatspi
        root = cls.work.name
        # ImageMagick's built-in photograph of a rose, made 1600 x 1200.
        cls.photo = f"{root}/rose.jpg"
        subprocess.run([CONVERT, "rose:", "-resize", "%dx%d!" % PHOTO_SIZE, "-quality", "92", cls.photo], check=True)
        shutil.rmtree(ARTIFACTS, ignore_errors=True)
        os.makedirs(ARTIFACTS)

    def save(self, name):
        """A screenshot of the screen as ARTIFACTS/name."""
        path = os.path.join(ARTIFACTS, name)
        subprocess.run([IMPORT, "-display", self.screen.name, "-window", "root", path], check=True)
        print("screenshot:", path, flush=True)

    def photo_at(self, width, height):
        """The photograph scaled to width x height as a Shot."""
        ppm = subprocess.run([CONVERT, self.photo, "-resize", f"{width}x{height}!", "-depth", "8", "ppm:-"],
                             capture_output=True, check=True).stdout
        return Shot(ppm)

    def node(self, app, name, role=None):
        """The first node of that name (and role) under app, waited for."""
        def find():
            return find_node(app, role, name, timeout=0)
        return wait_for(find)

    def click_on(self, node):
        """A click in the middle of the node, where the bus says it is on the screen."""
        extents = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        self.screen.xdotool("mousemove", "--sync", str(extents.x + extents.width // 2),
                            str(extents.y + extents.height // 2))
        self.screen.xdotool("click", "1")

    def keys(self, *keys):
        for key in keys:
            self.screen.xdotool("key", key)
            self.screen.xdotool("keyup", key)

    def test_journey(self):
        root = self.work.name
        with open(f"{root}/editor.out", "wb") as out, open(f"{root}/editor.log", "wb") as log:
            editor = subprocess.Popen([EDITOR, self.photo], env=self.bus.env, stdout=out, stderr=log)
            try:
                self.journey(editor, f"{root}/editor.out")
            finally:
                if editor.poll() is None:
                    editor.kill()
                    editor.wait()
                with open(f"{root}/editor.log", errors="replace") as said:
                    sys.stderr.write(said.read())

    def journey(self, editor, out_path):
        screen = self.screen

        def printed():
            with open(out_path) as out:
                return out.read()

        window = screen.find_window("^Pan and Zoom - rose.jpg", editor.pid)
        self.assertIsNotNone(window, "the editor's window is not shown")
        shown = wait_for(lambda: re.search(r"^picture (\d+) (\d+) (\d+) (\d+)$", printed(), re.M))
        self.assertTrue(shown, "the photograph was never shown: " + printed())
        x, y, width, height = map(int, shown.groups())
        self.assertTrue(width > 100 and height > 100, shown[0])
        self.assertAlmostEqual(width / height, PHOTO_SIZE[0] / PHOTO_SIZE[1], delta=0.02)

        # The photograph, scaled, at nine points away from the frame's lines and handles.
        photo = self.photo_at(width, height)
        points = [((2 * i + 1) * width // 6, (2 * j + 1) * height // 6) for j in range(3) for i in range(3)]
        expected = [photo(px, py) for px, py in points]
        seen = wait_for(lambda: screen.pixels_at([(x + px, y + py) for px, py in points]),
                        lambda got: all(close_enough(s, e) for s, e in zip(got, expected)))
        self.save("keyframe-editor.png")
        self.assertEqual([close_enough(s, e) for s, e in zip(seen, expected)], [True] * 9,
                         f"shown {seen}, photograph {expected}")

        app = application(self.pyatspi, editor.pid)
        self.assertIsNotNone(app, "the editor is not on the accessibility bus")
        key_frames = self.node(app, "Key Frames", "table")
        self.assertIsNotNone(key_frames, "no key-frame list on the bus")
        rows = lambda: key_frames.queryTable().nRows  # noqa: E731
        self.assertEqual(rows(), 2)

        # Ctrl+C and Ctrl+V in the list: a copy of the first key frame after it.
        screen.xdotool("windowfocus", "--sync", window)
        self.click_on(key_frames.queryTable().getAccessibleAt(0, 0))
        self.keys("ctrl+c", "ctrl+v")
        self.assertEqual(wait_for(rows, lambda count: count == 3), 3, "Ctrl+C, Ctrl+V did not add a key frame")

        # The pasted key frame is selected: its frame, dragged by the top-left corner to the
        # picture's centre, covers the bottom-right quarter.
        screen.xdotool("mousemove", "--sync", str(x + 1), str(y + 1))
        screen.xdotool("mousedown", "1")
        for step in range(1, 11):
            screen.xdotool("mousemove", "--sync", str(x + 1 + step * (width // 2 - 1) // 10),
                           str(y + 1 + step * (height // 2 - 1) // 10))
        screen.xdotool("mouseup", "1")
        # Its move to the last takes 20 seconds, typed: the preview's frames change for long
        # enough to be seen on a busy machine (it stops at its end).
        self.keys("alt+m", "End", "Tab", "ctrl+a")
        screen.xdotool("type", "20")
        self.keys("Tab")
        duration = lambda: key_frames.queryTable().getAccessibleAt(1, 1).name  # noqa: E731
        self.assertEqual(wait_for(duration, lambda text: text == "0:20"), "0:20", "the typed move time was not taken")
        self.save("keyframe-editor-frame-dragged.png")

        # The preview plays over the picture: its frames change.
        preview = self.node(app, "Preview", "push button")
        self.assertIsNotNone(preview, "no Preview button on the bus")
        self.click_on(preview)
        picture = self.node(app, "Picture")
        self.assertIsNotNone(picture, "no picture window on the bus")
        area = (x, y, width, height)

        def movie_shown(pixels):
            # The picture window hidden and a photograph where it was.
            return not picture.getState().contains(self.pyatspi.STATE_SHOWING) and len(set(pixels)) > 64

        first = wait_for(lambda: screen.pixels(*area), movie_shown)
        self.assertTrue(movie_shown(first), "the preview never showed")
        self.save("keyframe-editor-preview-1.png")
        later = wait_for(lambda: screen.pixels(*area), lambda got: got != first and movie_shown(got))
        self.save("keyframe-editor-preview-2.png")
        self.assertNotEqual(later, first, "the preview's frames do not change")

        # Closing the window ends the program with the edited key frames.
        self.assertTrue(close_window(screen.name, window))
        self.assertEqual(exited(editor), 0)
        frames = [list(map(int, line.split()[1:])) for line in printed().splitlines() if line.startswith("keyframe ")]
        self.assertEqual(len(frames), 3, printed())
        whole = [0, 0, *PHOTO_SIZE]
        self.assertEqual([frame[:2] for frame in frames], [[1000, 0], [20000, 0], [0, 0]])
        self.assertEqual(frames[0][2:], whole)
        self.assertEqual(frames[2][2:], whole)
        left, top, right, bottom = frames[1][2:]
        self.assertTrue(700 <= left <= 900 and 500 <= top <= 700 and right == 1600 and bottom == 1200, frames[1])


if __name__ == "__main__":
    unittest.main()
