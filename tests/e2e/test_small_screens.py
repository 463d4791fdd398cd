"""Where the window opens on a screen too small for its designed place (277, 145)."""

import tempfile
import unittest

import harness
from harness import Desktop

# The screen, Qt's scale factor, and where the window must open in screen pixels.
CASES = [
    ((640, 480), "1", (145, 72, 495, 408)),  # moved up and left until it fits
    ((1024, 768), "2", (34, 0, 990, 816)),   # too tall at 200 %: at the top
]


class SmallScreenTest(unittest.TestCase):

    def test_opens_where_it_fits(self):
        for screen, scale, expected in CASES:
            with self.subTest(screen=screen, scale=scale):
                desktop = Desktop(screen=screen)
                try:
                    desktop.start()
                    workdir = tempfile.mkdtemp(prefix="work-", dir=desktop.tmp)
                    app = desktop.launch(harness.program_path(), workdir, QT_SCALE_FACTOR=scale)
                    try:
                        self.assertEqual(app.geometry(), expected)
                        # Fixed for the desktop, at the screen's scale.
                        self.assertEqual(app.size_hints(), {"minimum": expected[2:],
                                                            "maximum": expected[2:]})
                    finally:
                        app.stop()
                finally:
                    desktop.stop()


if __name__ == "__main__":
    harness.main()
