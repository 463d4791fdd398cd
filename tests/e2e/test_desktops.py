"""The window where windows are composed, and under a window manager: see-through
corners, the panel's own pixels, right-clicks and dragging, as the user sees them."""

import os
import tempfile
import time

import harness
from harness import OpenboxDesktop, WestonDesktop, wait_for
from test_film import make_film

# Just inside each corner of the client area, outside the rounded outline.
CORNERS = [(1, 1), (493, 1), (1, 406), (493, 406)]
BACKGROUND = [(20, 200), (250, 80)]
DISC = (120, 182, 114, 21)
QUIT = (337, 374)
GLOBE = (460, 372)
# Beside the pointer's picture, where a menu opened at the pointer lies.
MENU_AREA = (20, 4, 40, 10)
# Below and right of the pointer, where a hint shows.
HINT_AREA = (6, 22, 40, 8)
CALCULATE = (154, 374)
NEAR_CALCULATE = (130, 345)  # the background just above Calculate
RESULTS = (298, 263, 100, 60)  # the three results, in client pixels


def covered(desktop, shot, before, x, y, area):
    """Whether most of the area at screen (x, y) shows something new: a popup. The
    desktop under a shadow that comes and goes is not new."""
    ax, ay, aw, ah = area
    points = [(x + ax + i, y + ay + j) for j in range(ah) for i in range(aw)]
    points = [p for p in points if 0 <= p[0] < shot.width and 0 <= p[1] < shot.height]
    new = sum(1 for p in points
              if shot.pixel(*p) != before.pixel(*p) and not desktop.shows_desktop(shot.pixel(*p)))
    return bool(points) and new > 0.8 * len(points)


def hint_below(desktop, before, point):
    """Whether a hint covers the place below the screen point, against `before`."""
    return covered(desktop, desktop.screenshot(), before, *point, HINT_AREA)


def rest_on(desktop, point, before, seconds=5):
    """Moves the pointer onto the screen point, a little at a time as a hand does, and
    waits for a hint below it; whether one came."""
    for dx in (-6, -3, 0):
        desktop.xdo("mousemove", point[0] + dx, point[1])
        time.sleep(0.05)
    try:
        wait_for(lambda: hint_below(desktop, before, point), "a hint", timeout=seconds)
        return True
    except AssertionError:
        return False


def results_shown(desktop, app):
    """The pixels of the three results, which change when they do."""
    left, top = app.position()
    x, y, w, h = RESULTS
    shot = desktop.screenshot()
    return [shot.pixel(left + px, top + py) for py in range(y, y + h, 2)
            for px in range(x, x + w, 2)]


class Checks:
    """What every desktop must show; a subclass names the desktop."""

    def see(self, app):
        app.park_pointer()
        return self.desktop.screenshot()

    def check_shows_the_window(self, app):
        """The see-through points show the desktop, the others the window's own pixels
        (after a repaint that may still be on its way)."""
        left, top = app.position()
        picture = harness.reference_picture()
        found = []

        def clean():
            found[:] = picture.differences(self.see(app), left, top, self.desktop)
            return not any(found)
        try:
            wait_for(clean, "the screen to show the window", timeout=10)
        except AssertionError:
            hidden, changed = found
            self.fail(f"{len(hidden)} see-through points hide the desktop {hidden[:3]}, "
                      f"{len(changed)} points of the panel differ {changed[:3]}")

    def test_corners_show_the_desktop_and_the_panel_its_pictures(self):
        self.check_shows_the_window(self.start_app())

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
        app = self.start_app()
        # Far enough that a window which took itself to be still at its first place
        # would put the right-click below on the results' box.
        self.check_drags(app, BACKGROUND, moves=((60, 40), (50, 30)))
        # The drag is over: the next right-click reaches the window and opens its menu.
        before = self.see(app)
        app.click(*BACKGROUND[0], button=3)
        at = app.to_screen(*BACKGROUND[0])
        wait_for(lambda: covered(self.desktop, self.desktop.screenshot(), before, *at,
                                 MENU_AREA), "the language menu after the drag")
        app.key("Escape")

    def test_the_disc_list_opens_below_its_box(self):
        app = self.start_app()
        before = self.see(app)
        x, y, w, h = DISC
        app.click(x + w // 2, y + h // 2)
        below = app.to_screen(x, y + h)
        wait_for(lambda: covered(self.desktop, self.desktop.screenshot(), before, *below,
                                 (4, 4, w - 8, 20)), "the list of discs")
        app.key("Escape")

    def test_the_globe_opens_the_home_page(self):
        opened = os.path.join(self.desktop.tmp, "opened-%d" % id(self))
        browser = os.path.join(self.desktop.tmp, "browser")
        with open(browser, "w") as f:
            f.write('#!/bin/sh\necho "$1" > "%s"\n' % opened)
        os.chmod(browser, 0o755)
        app = self.start_app(BROWSER=browser)
        app.click(*GLOBE)

        def page():
            if os.path.exists(opened):
                with open(opened) as f:
                    return f.read().strip()
        self.assertEqual(wait_for(page, "the browser to be asked"),
                         "http://www.orlevin.de/dvd/mirandel.html")

    def test_hints_show_by_what_they_belong_to_also_after_a_drag(self):
        """Resting on Calculate shows its hint; going on to Quit shows Quit's by Quit,
        and none is left by Calculate; after a drag by the background the hints still
        come (with no click in between)."""
        app = self.start_app()
        before = self.see(app)
        calculate, quit_ = app.to_screen(*CALCULATE), app.to_screen(*QUIT)
        self.assertTrue(rest_on(self.desktop, calculate, before), "no hint on Calculate")
        self.assertTrue(rest_on(self.desktop, quit_, before), "no hint on Quit")
        self.assertFalse(hint_below(self.desktop, before, calculate),
                         "a hint still shows under Calculate")
        app.park_pointer()
        wait_for(lambda: not hint_below(self.desktop, before, quit_), "the hint to go")
        self.check_drags(app, BACKGROUND[:1], moves=((40, 30),))
        before = self.see(app)
        self.assertTrue(rest_on(self.desktop, app.to_screen(*CALCULATE), before),
                        "no hint on Calculate after a drag")

    def test_a_click_under_what_a_dropped_film_told_reaches_the_window(self):
        """What became of a film dropped just above Calculate shows over Calculate; a
        click there calculates, and the hint goes."""
        films = tempfile.mkdtemp(prefix="films-", dir=self.desktop.tmp)
        film = os.path.join(films, "film.mkv")
        make_film(film)
        app = self.start_app()
        # Weston places the window where it likes: one low on the screen is moved up, as
        # a hint with no room below the drop point is put where there is some.
        top = app.position()[1]
        low = top + NEAR_CALCULATE[1] + 150 - self.desktop.screen[1]
        if low > 0:
            app.drag(*BACKGROUND[0], 0, -low)
            wait_for(lambda: app.position()[1] <= top - low, "the window to move up")
        before = self.see(app)
        # The hint shows by the drop point: the other program must leave that one clear.
        dropped = harness.drop_file(self.desktop, app, film, at=NEAR_CALCULATE, only_at=True)
        self.assertEqual(dropped, "dropped")
        button = app.to_screen(*CALCULATE)
        wait_for(lambda: covered(self.desktop, self.desktop.screenshot(), before, button[0] - 10,
                                 button[1] - 3, (0, 0, 30, 6)), "the hint over Calculate")
        time.sleep(0.5)
        shown = results_shown(self.desktop, app)
        self.desktop.xdo("mousemove", *button)
        self.desktop.xdo("click", 1)
        wait_for(lambda: results_shown(self.desktop, app) != shown, "the results")
        wait_for(lambda: not covered(self.desktop, self.desktop.screenshot(), before,
                                     button[0] + 20, button[1] + 20, (0, 0, 30, 6)),
                 "the hint to go")

    def test_quit_that_cannot_save_shows_the_error_box(self):
        workdir = tempfile.mkdtemp(prefix="work-", dir=self.desktop.tmp)
        os.mkdir(os.path.join(workdir, "Mirandel.ini"))  # cannot be written as a file
        app = self.start_app(workdir)
        app.click(*QUIT)
        box = app.wait_accessible(lambda node: node["role"] == "alert", "the error box")
        self.assertIsNone(app.proc.poll(), "the program ended")
        self.assertEqual(box["name"], "Mirandel")


class OpenboxTest(Checks, harness.DesktopTest):
    make_desktop = staticmethod(lambda: OpenboxDesktop())

    def test_a_compositor_coming_and_going_keeps_the_corners_clear(self):
        app = self.start_app()
        for change in (self.desktop.start_compositor, self.desktop.stop_compositor):
            with self.subTest(compositor=change.__name__):
                change()
                self.check_shows_the_window(app)


class OpenboxPicomTest(Checks, harness.DesktopTest):
    make_desktop = staticmethod(lambda: OpenboxDesktop(compositing=True))


class WaylandTest(Checks, harness.DesktopTest):
    make_desktop = staticmethod(lambda: WestonDesktop())

    def test_films_dropped_from_a_wayland_program_are_read(self):
        """Films dropped one after the other from a program on Wayland, the next while
        the last may still be read, each under the busy pointer: the window reads them
        and goes on."""
        films = tempfile.mkdtemp(prefix="films-", dir=self.desktop.tmp)
        film = os.path.join(films, "film.mkv")
        make_film(film)
        app = self.start_app()
        for drop in range(1, 6):
            with self.subTest(drop=drop):
                self.assertEqual(harness.drop_file(self.desktop, app, film), "dropped")
                time.sleep(0.2 * (drop % 3))
                self.assertIsNone(app.proc.poll(), f"the program ended:\n{app.log()}")

        def length():
            field = next((n for n in app.accessibles()
                          if n["role"] == "text" and n["name"] == "Länge in Minuten"), {})
            return field.get("text") == "3"
        wait_for(length, "the running time read from the film")


class XWaylandTest(Checks, harness.DesktopTest):
    make_desktop = staticmethod(lambda: WestonDesktop(xwayland=True))


if __name__ == "__main__":
    harness.main()
