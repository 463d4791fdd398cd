"""The language menu, the settings file it leads to, and quitting."""

import os

import harness
from harness import wait_for

BACKGROUND = [(20, 200), (250, 80)]
# Inside the rounded plates, clear of the group boxes on them.
PLATES = [(65, 95), (90, 300)]
LENGTH_FIELD = (142, 114)
CALCULATE = (104, 364)
QUIT = (288, 363)
QUIT_CENTRE = (337, 374)


def checked(menu):
    return {item["name"]: "checked" in item["states"] for item in menu}


class MenuTest(harness.DesktopTest):

    def open_menu(self, app, events, at):
        app.click(*at, button=3)
        return events.next("menu", f"a menu after a right-click at {at}")

    def close_menu(self, app):
        app.key("Escape")
        wait_for(lambda: not app.popups(), "the menu to close")

    def quit(self, app):
        app.click(*QUIT_CENTRE)
        self.assertEqual(app.wait_exit(), 0)

    def settings(self, app):
        with open(os.path.join(app.workdir, "Mirandel.ini"), "rb") as f:
            return f.read()

    def test_right_click_on_the_background_offers_the_languages(self):
        app = self.start_app()
        with app.events() as events:
            events.wait_heard()
            for at in BACKGROUND:
                with self.subTest(at=at):
                    menu = self.open_menu(app, events, at)
                    self.assertEqual(checked(menu), {"Deutsch": True, "English": False})
                    self.close_menu(app)

    def test_right_click_on_a_plate_opens_nothing(self):
        app = self.start_app()
        app.click(LENGTH_FIELD[0] + 10, LENGTH_FIELD[1] + 10)
        for digit, at in enumerate(PLATES, start=1):
            with self.subTest(at=at):
                app.click(*at, button=3)
                # An open menu would take the keys; the field taking them shows the
                # click has been handled.
                app.key("ctrl+a")
                app.type(str(digit))
                wait_for(lambda: app.popups() or app.field_text(*LENGTH_FIELD) == str(digit),
                         "the typed digit or a menu")
                self.assertEqual(app.popups(), [], "a menu opened")

    def test_english_is_kept_for_the_next_start(self):
        app = self.start_app()
        with app.events() as events:
            events.wait_heard()
            menu = self.open_menu(app, events, BACKGROUND[0])
            app.choose(menu, "English")
            app.wait_text("push button", *CALCULATE, "Calculate")
            menu = self.open_menu(app, events, BACKGROUND[0])
            self.assertEqual(checked(menu), {"Deutsch": False, "English": True})
            self.close_menu(app)
        self.quit(app)
        self.assertEqual(self.settings(app), b"[Language]\r\n2\r\n")

        again = self.start_app(app.workdir)
        again.wait_text("push button", *CALCULATE, "Calculate")
        again.wait_text("push button", *QUIT, "Quit")
        with again.events() as events:
            events.wait_heard()
            menu = self.open_menu(again, events, BACKGROUND[0])
            self.assertEqual(checked(menu), {"Deutsch": False, "English": True})

    def test_quit_ends_the_program_and_keeps_german(self):
        app = self.start_app()
        app.wait_text("push button", *QUIT, "Ende")
        self.quit(app)
        self.assertEqual(self.settings(app), b"[Language]\r\n1\r\n")


if __name__ == "__main__":
    harness.main()
