"""Entering a film with the keyboard and reading the results as a screen reader does."""

import os

import harness
from harness import wait_for

# Fields as (x, y, width, height) in client pixels, in tab order.
LENGTH = (142, 114, 33, 21)
COUNT1 = (261, 113, 21, 21)
BITRATE1 = (317, 112, 57, 21)
COUNT2 = (261, 142, 21, 21)
BITRATE2 = (317, 141, 57, 21)
DISC = (120, 182, 114, 21)
EXTRAS = (308, 193, 36, 21)
TAB_ORDER = [LENGTH, COUNT1, BITRATE1, COUNT2, BITRATE2, DISC, EXTRAS]
ARROWS = {COUNT1: (282, 113), COUNT2: (282, 142)}  # 17 x 21, the upper half steps up

FILM = (298, 263)
AUDIO = (298, 286)
BITRATE = (298, 309)
CALCULATE = (154, 374)

GREY = (128, 128, 128)
RED = (255, 0, 0)
REFUSAL = {1: "Vergiss es...", 2: "Forget it..."}


def inside(node, app, field):
    """Whether the node's middle lies in the field (an editable box reports its inner edit)."""
    x, y, w, h = field
    left, top = app.to_screen(x, y)
    cx, cy = node["x"] + node["w"] // 2, node["y"] + node["h"] // 2
    return left <= cx < left + w and top <= cy < top + h


def middle(field):
    x, y, w, h = field
    return x + w // 2, y + h // 2


class CalculateTest(harness.DesktopTest):

    def start_in(self, language=None):
        """Starts the program, in English when language is 2 (through its settings file)."""
        app = self.start_app()
        if language == 2:
            app.stop()
            with open(os.path.join(app.workdir, "Mirandel.ini"), "wb") as f:
                f.write(b"[Language]\r\n2\r\n")
            app = self.start_app(app.workdir)
        return app

    def enter(self, app, minutes, count1, bitrate1, disc_steps=0):
        """Types a film in as a keyboard user would, starting with a click in the first field."""
        app.click(*middle(LENGTH))
        app.key("ctrl+a")
        app.type(minutes)
        app.key("Tab", *["Up"] * count1, "Tab", "ctrl+a")
        app.type(bitrate1)
        app.key("Tab", "Tab", "Tab", *["Down"] * disc_steps)
        app.wait_text("text", *LENGTH[:2], minutes, key="text")
        app.wait_text("text", *COUNT1[:2], str(count1), key="text")
        app.wait_text("combo box", *BITRATE1[:2], bitrate1)

    def results(self, app, film, audio, bitrate):
        """Calculates and waits for the three results; returns their labels by place."""
        app.click(*CALCULATE)
        return {at: app.wait_text("label", *at, text)
                for at, text in ((BITRATE, bitrate), (FILM, film), (AUDIO, audio))}

    def assertBackground(self, node, colour):
        """The label's box turns that colour, from its left edge on (it may paint late)."""
        x, y, w, h = node["x"], node["y"], node["w"], node["h"]

        def seen():
            shot = self.desktop.screenshot()
            seen.colours = (shot.dominant(x, y, w, h), shot.dominant(x, y, 3, h),
                            shot.dominant(x + w + 2, y, 4, h))
            whole, left_edge, beyond = seen.colours
            # Grey is also the colour of the box around, so no edge shows there.
            return whole == left_edge == colour and (colour != RED or beyond != colour)
        try:
            wait_for(seen, f"{colour} behind {node['name']!r}")
        except AssertionError:
            whole, left_edge, beyond = seen.colours
            self.fail(f"behind {node['name']!r}: {whole}, at its left edge {left_edge}, "
                      f"past its end {beyond}; wanted {colour} up to its end only")

    def test_keyboard_starts_in_the_running_time_and_tabs_through_the_fields(self):
        app = self.start_app()
        self.desktop.xdo("windowfocus", app.window)
        focused = app.wait_accessible(lambda n: "focused" in n["states"], "a focused field")
        self.assertTrue(inside(focused, app, LENGTH), f"first focus on {focused}")

        with app.events() as events:
            events.wait_heard()
            # Neither field is where the listener check leaves the focus.
            app.click(*middle(COUNT1))
            events.next("focus", "focus in a count field", lambda n: inside(n, app, COUNT1))
            app.click(*middle(LENGTH))
            events.next("focus", "focus in the running time", lambda n: inside(n, app, LENGTH))
            reached = []
            for _ in TAB_ORDER:
                app.key("Tab")
                node = events.next("focus", "the focus to move on Tab")
                reached.append(next((f for f in TAB_ORDER if inside(node, app, f)), node))
        self.assertEqual(reached, TAB_ORDER[1:] + TAB_ORDER[:1])

    def test_the_keyboard_works_from_the_first_keystroke(self):
        """No click at all: without a window manager the window never becomes active,
        yet the keys reach the running time, its 0 is replaced, the first Down in a
        bitrate box gives the first rate and Return calculates."""
        app = self.start_app()
        app.point(20, 200)  # the X server sends keys to the window under the pointer
        app.type("90")
        app.key("Tab", "Up", "Tab", "Down")
        app.wait_text("text", *LENGTH[:2], "90", key="text")
        app.wait_text("combo box", *BITRATE1[:2], "224")
        app.key("Return")
        app.wait_text("label", *FILM, "4327.2 MB")
        app.wait_text("label", *AUDIO, "147.7 MB")
        app.wait_text("label", *BITRATE, "6565 kbps")

    def test_count_fields_step_from_0_to_9(self):
        app = self.start_app()
        for field, (ax, ay) in ARROWS.items():
            with self.subTest(field=field):
                app.click(*middle(field))
                app.key(*["Up"] * 12)
                app.wait_text("text", *field[:2], "9", key="text")
                app.key(*["Down"] * 12)
                app.wait_text("text", *field[:2], "0", key="text")
                app.click(ax + 8, ay + 5)
                app.wait_text("text", *field[:2], "1", key="text")
                app.click(ax + 8, ay + 16)
                app.wait_text("text", *field[:2], "0", key="text")

    def test_a_screen_reader_finds_named_fields_and_buttons_it_can_press(self):
        app = self.start_app()
        nodes = app.accessibles()
        # Nothing is unnamed but the parts Qt builds into a combo box (its list, its edit).
        parents = []
        for node in nodes:
            del parents[node["depth"]:]
            node["parent"] = parents[-1]["role"] if parents else None
            parents.append(node)
        self.assertEqual([n for n in nodes if not n["name"] and n["parent"] != "combo box"], [])
        by_name = {n["name"]: n for n in nodes}
        for name, role in [("Länge in Minuten", "text"),
                           ("Erste Audiogruppe: Anzahl der Spuren", "text"),
                           ("Zweite Audiogruppe: Anzahl der Spuren", "text"),
                           ("Größe des Zusatzmaterials in MB", "text"),
                           ("Rechnen", "push button"), ("Ende", "push button"),
                           ("Mirandel-Homepage", "link")]:
            with self.subTest(name=name):
                self.assertIn(name, by_name)
                self.assertEqual(by_name[name]["role"], role)
                if role != "text":
                    self.assertEqual([a.lower() for a in by_name[name]["actions"]], ["press"])
        extras = by_name["Größe des Zusatzmaterials in MB"]["description"]
        self.assertTrue(extras.endswith("oder Bonusmaterial."), extras)
        self.assertNotIn("\r", extras)

        app.click(*middle(LENGTH))
        app.key("ctrl+a")
        app.type("90")
        app.wait_text("text", *LENGTH[:2], "90", key="text")
        app.press("push button", "Rechnen")
        app.wait_text("label", *FILM, "4474.9 MB")
        app.press("push button", "Ende")
        self.assertEqual(app.wait_exit(), 0)
        with open(os.path.join(app.workdir, "Mirandel.ini"), "rb") as f:
            self.assertEqual(f.read(), b"[Language]\r\n1\r\n")

    def test_every_question_about_every_field_answers(self):
        """Assistive tools ask a field for its characters, words, sentences and lines at,
        before and after any offset, its end among them; every question answers, with
        the text between the offsets it names, and the window goes on answering."""
        app = self.start_app()
        app.click(*middle(EXTRAS))
        app.key("ctrl+a")
        app.type("9 9.")  # two words and a sentence, as far as the field takes text
        app.wait_text("text", *EXTRAS[:2], "9 9.", key="text")
        fields = app.ask_every_text_question()
        self.assertEqual(len(fields), 6, [f["name"] for f in fields])  # the combo boxes' edits too
        for field in fields:
            with self.subTest(field=field["name"], text=field["text"]):
                self.assertEqual(field["wrong"], [])
                # Three questions at each offset from -1 to one past the end, for each of
                # the seven boundaries, and its character and attributes there.
                offsets = len(field["text"]) + 3
                self.assertEqual(field["answered"], (3 * 7 + 2) * offsets)
        app.wait_text("text", *EXTRAS[:2], "9 9.", key="text")

    def test_worked_example(self):
        app = self.start_app()
        app.wait_text("label", *FILM, "0 MB")
        app.wait_text("label", *AUDIO, "0 MB")
        app.wait_text("label", *BITRATE, "0 kbps")
        self.enter(app, "90", 1, "448")
        app.wait_text("combo box", *DISC[:2], "DVD-R 4,37 GB")
        labels = self.results(app, "4179.6 MB", "295.3 MB", "6341 kbps")
        for at in (FILM, BITRATE):
            self.assertBackground(labels[at], GREY)

    def test_over_full_disc_is_refused_in_red(self):
        for language in (1, 2):
            with self.subTest(language=language):
                app = self.start_in(language)
                self.enter(app, "90", 2, "1536", disc_steps=3)
                app.wait_text("combo box", *DISC[:2], "CD-R 650 MB")
                labels = self.results(app, "-1375.0 MB", "2025.0 MB", REFUSAL[language])
                for at in (FILM, BITRATE):
                    self.assertBackground(labels[at], RED)
                app.stop()

    def test_a_film_that_fits_again_turns_grey(self):
        app = self.start_app()
        self.enter(app, "90", 2, "1536", disc_steps=3)
        self.results(app, "-1375.0 MB", "2025.0 MB", REFUSAL[1])
        app.click(*middle(EXTRAS))
        app.key("shift+Tab", "Up", "Up", "Up")
        app.wait_text("combo box", *DISC[:2], "DVD-R 4,37 GB")
        app.click(*CALCULATE)

        def shown():
            nodes = app.accessibles()
            labels = [app.node_at("label", *at, nodes) for at in (FILM, BITRATE)]
            return all(labels) and labels[1]["name"].endswith(" kbps") and labels
        film, bitrate = wait_for(shown, "a bitrate in place of the refusal")
        self.assertFalse(film["name"].startswith("-"), film["name"])
        for label in (film, bitrate):
            self.assertBackground(label, GREY)

    def test_refusal_follows_the_language(self):
        app = self.start_app()
        self.enter(app, "90", 2, "1536", disc_steps=3)
        self.results(app, "-1375.0 MB", "2025.0 MB", REFUSAL[1])
        with app.events() as events:
            events.wait_heard()
            app.click(20, 200, button=3)
            app.choose(events.next("menu", "the language menu"), "English")
        refusal = app.wait_text("label", *BITRATE, REFUSAL[2])
        wait_for(lambda: not app.popups(), "the menu to close")
        self.assertBackground(refusal, RED)


if __name__ == "__main__":
    harness.main()
