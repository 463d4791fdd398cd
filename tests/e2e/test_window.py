"""The window on a real X server: place, size, frame, see-through corners, dragging."""

import harness
from harness import CLIENT_SIZE, DESKTOP_COLOUR, HOME_POSITION, wait_for

# Just inside each corner of the client area, outside the rounded outline.
CORNERS = [(1, 1), (493, 1), (1, 406), (493, 406)]
PANEL = (247, 200)
# Bare background: beside the plates, and the title art.
BACKGROUND = [(20, 200), (250, 80)]


class WindowTest(harness.DesktopTest):

    def test_maps_at_its_place_without_a_frame(self):
        app = self.start_app()
        self.assertEqual(app.geometry(), HOME_POSITION + CLIENT_SIZE)
        self.assertEqual(self.desktop.run("xdotool", "getwindowname", str(app.window)).stdout.strip(),
                         "Mirandel")
        # With no window manager running, the frame is only the request for none.
        self.assertTrue(app.parent_is_root())
        hints = app.motif_hints()
        self.assertIsNotNone(hints, "no _MOTIF_WM_HINTS: a window manager would add a frame")
        flags, _functions, decorations = hints[:3]
        self.assertTrue(flags & 2, f"decorations not set in _MOTIF_WM_HINTS {hints}")
        self.assertEqual(decorations, 0, f"_MOTIF_WM_HINTS {hints} asks for decorations")
        # A desktop offers neither maximising nor resizing.
        self.assertEqual(app.size_hints(), {"minimum": CLIENT_SIZE, "maximum": CLIENT_SIZE})

    def test_corners_show_the_desktop_and_the_middle_the_panel(self):
        app = self.start_app()
        left, top = app.position()
        shot = self.desktop.screenshot()
        for x, y in CORNERS:
            with self.subTest(corner=(x, y)):
                self.assertEqual(shot.pixel(left + x, top + y), DESKTOP_COLOUR)
        self.assertNotEqual(shot.pixel(left + PANEL[0], top + PANEL[1]), DESKTOP_COLOUR)

    def test_corners_let_the_pointer_through(self):
        app = self.start_app()
        app.point(*BACKGROUND[0])
        self.assertEqual(self.desktop.pointer_window(), app.window)
        expected = HOME_POSITION
        for x, y in CORNERS:
            with self.subTest(corner=(x, y)):
                app.point(x, y)
                self.assertNotEqual(self.desktop.pointer_window(), app.window,
                                    "X still gives the corner to the window")
                # A press there reaches the desktop, so it cannot drag the window. The
                # short background drag after it shows when both have been handled.
                app.drag(x, y, 40, 25)
                app.drag(*BACKGROUND[0], 3, 2)
                expected = (expected[0] + 3, expected[1] + 2)
                try:
                    wait_for(lambda: app.position() == expected, f"the window to reach {expected}")
                except AssertionError:
                    self.fail(f"the window is at {app.position()}, not {expected}")

    def test_dragging_the_background_moves_the_window_with_the_pointer(self):
        app = self.start_app()
        self.check_drags(app, BACKGROUND)
        self.assertEqual(app.geometry()[2:], CLIENT_SIZE)


if __name__ == "__main__":
    harness.main()
