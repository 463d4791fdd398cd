"""The window where windows are composed, and under a window manager: see-through
corners, the panel's own pixels, right-clicks and dragging, as the user sees them."""

import harness
from harness import OpenboxDesktop, WestonDesktop, wait_for

# Just inside each corner of the client area, outside the rounded outline.
CORNERS = [(1, 1), (493, 1), (1, 406), (493, 406)]
BACKGROUND = [(20, 200), (250, 80)]
DISC = (120, 182, 114, 21)
# Beside the pointer's picture, where a menu opened at the pointer lies.
MENU_AREA = (20, 4, 40, 10)


def covered(desktop, shot, before, x, y, area):
    """Whether most of the area at screen (x, y) shows something new: a popup. The
    desktop under a shadow that comes and goes is not new."""
    ax, ay, aw, ah = area
    points = [(x + ax + i, y + ay + j) for j in range(ah) for i in range(aw)]
    points = [p for p in points if 0 <= p[0] < shot.width and 0 <= p[1] < shot.height]
    new = sum(1 for p in points
              if shot.pixel(*p) != before.pixel(*p) and not desktop.shows_desktop(shot.pixel(*p)))
    return bool(points) and new > 0.8 * len(points)


class Checks:
    """What every desktop must show; a subclass names the desktop."""

    def see(self, app):
        app.park_pointer()
        return self.desktop.screenshot()

    def test_corners_show_the_desktop_and_the_panel_its_pictures(self):
        app = self.start_app()
        left, top = app.position()
        picture = harness.reference_picture()
        hidden, changed = picture.differences(self.see(app), left, top, self.desktop)
        self.assertEqual(hidden[:5], [], f"{len(hidden)} see-through points hide the desktop")
        self.assertEqual(changed[:5], [], f"{len(changed)} points of the panel differ")

    def test_right_click_opens_the_menu_on_the_background_not_in_a_corner(self):
        app = self.start_app()
        before = self.see(app)
        for corner in CORNERS:
            app.click(*corner, button=3)
        # Were a corner's menu open, this click would only close it.
        app.click(*BACKGROUND[0], button=3)
        at = app.to_screen(*BACKGROUND[0])

        def menu_at(shot, point):
            return covered(self.desktop, shot, before, *point, MENU_AREA)
        shot = wait_for(lambda: (lambda s: menu_at(s, at) and s)(self.desktop.screenshot()),
                        "the language menu at the pointer")
        for corner in CORNERS:
            with self.subTest(corner=corner):
                self.assertFalse(menu_at(shot, app.to_screen(*corner)),
                                 "a menu opened in the see-through corner")
        app.key("Escape")
        wait_for(lambda: not menu_at(self.desktop.screenshot(), at), "the menu to close")

    def test_dragging_the_background_moves_the_window_with_the_pointer(self):
        self.check_drags(self.start_app(), BACKGROUND)

    def test_the_disc_list_opens_below_its_box(self):
        app = self.start_app()
        before = self.see(app)
        x, y, w, h = DISC
        app.click(x + w // 2, y + h // 2)
        below = app.to_screen(x, y + h)
        wait_for(lambda: covered(self.desktop, self.desktop.screenshot(), before, *below,
                                 (4, 4, w - 8, 20)), "the list of discs")
        app.key("Escape")


class OpenboxTest(Checks, harness.DesktopTest):
    make_desktop = staticmethod(lambda: OpenboxDesktop())


class OpenboxPicomTest(Checks, harness.DesktopTest):
    make_desktop = staticmethod(lambda: OpenboxDesktop(compositing=True))


class WaylandTest(Checks, harness.DesktopTest):
    make_desktop = staticmethod(lambda: WestonDesktop())


class XWaylandTest(Checks, harness.DesktopTest):
    make_desktop = staticmethod(lambda: WestonDesktop(xwayland=True))


if __name__ == "__main__":
    harness.main()
