"""What a blind user hears: the real screen reader (Orca) run against the program
with the keyboard alone.

Each test is one run of the program under a fresh Orca, keys in, utterances out;
assertions are on what was said and after which key.
"""

import os
import tempfile

import harness

TAB_ROUND_GERMAN = [
    "Erste Audiogruppe: Anzahl der Spuren text.",
    "Erste Audiogruppe: Bitrate in kbps editable combo box.",
    "Zweite Audiogruppe: Anzahl der Spuren text.",
    "Zweite Audiogruppe: Bitrate in kbps editable combo box.",
    "Medientyp: DVD-R 4,37 GB combo box.",
    "Größe des Zusatzmaterials in MB text.",
    "Länge in Minuten text.",
]


class Transcript:
    """The utterances of one run: at the start, and after each key."""

    def __init__(self, start, after_keys):
        self.start = start
        self.after_keys = after_keys

    def after(self, step):
        """What was said after key number step (1-based) and before the next."""
        return self.after_keys[step - 1]

    def said(self):
        return self.start + [text for said in self.after_keys for text in said]


class SpokenTest(harness.DesktopTest):

    def listen(self, *keys, settings=None):
        """Runs the program under Orca in a fresh folder and sends the keys, an xdotool key
        name each or type:TEXT; returns (Transcript, folder)."""
        folder = tempfile.mkdtemp(prefix="spoken-", dir=self.desktop.tmp)
        if settings is not None:
            with open(os.path.join(folder, "Mirandel.ini"), "wb") as f:
                f.write(settings)
        reader = harness.ScreenReader(self.desktop)
        self.addCleanup(reader.stop)
        app = self.start_app(folder)
        # No window manager gives it the focus, and Qt speaks only for an active window.
        self.desktop.xdo("windowfocus", "--sync", app.window)
        start = reader.heard(expect=True)
        after_keys = []
        for key in keys:
            if key.startswith("type:"):
                self.desktop.xdo("type", "--delay", 120, key[5:])
            else:
                self.desktop.xdo("key", key)
            after_keys.append(reader.heard())
        transcript = Transcript(start, after_keys)
        # Nothing unnamed, decorative or raw ever reaches the user.
        for text in transcript.said():
            self.assertNotIn("filler", text)
            self.assertNotIn("\r", text)
        return transcript, folder

    def assertSaid(self, expected, said, what):
        self.assertIn(expected, said, f"{what}: heard {said}")

    def test_start_and_one_tab_round_name_every_field(self):
        heard, _ = self.listen("type:95", *["Tab"] * 7)
        start = heard.start
        self.assertSaid("Film panel.", start, "at start")
        self.assertSaid("Länge in Minuten text.", start, "at start")
        self.assertSaid("Geben Sie hier die Länge des Originalfilms in Minuten ein.", start,
                        "at start")
        names = []
        for step, name in enumerate(TAB_ROUND_GERMAN, start=2):
            said = heard.after(step)
            self.assertSaid(name, said, f"after Tab {step - 1}")
            names.append(name)
        self.assertEqual(len(set(names)), 7)
        # Each audio group is told apart, and a hint that breaks lines is one text.
        self.assertSaid("Audiospuren panel.", heard.after(2), "entering the audio tracks")
        self.assertSaid("Geben Sie hier die Größe des Materials an, dass sie zusätzlich zum "
                        "Hauptfilm behalten möchten. Das sind z.B. Menüs, Daten oder "
                        "Bonusmaterial.", heard.after(7), "the extras' hint")
        # Back in the running time, its whole value.
        self.assertSaid("95 selected.", heard.after(8), "back in the first field")

    def test_a_calculation_by_keyboard_ends_in_spoken_results(self):
        # From the first keystroke: the running time's 0 is selected, so typing replaces it.
        heard, folder = self.listen("type:90", "Tab", "Up", "Tab", "ctrl+a",
                                    "type:448", "Tab", "Tab", "Tab", "Return")
        start = heard.start
        self.assertSaid("0 selected.", start, "the running time's 0 at start")
        self.assertSaid("notification Erste Audiogruppe: Anzahl der Spuren.", heard.after(3),
                        "the count stepped up")
        self.assertSaid("1.", heard.after(3), "the count stepped up")
        results = heard.after(10)
        self.assertSaid("notification Ergebnis.", results, "after Return")
        self.assertSaid("Freier Speicher für Film: 4179.6 MB, Belegter Speicher durch Audio: "
                        "295.3 MB, Empfohlene Bitrate für neuen Film: 6341 kbps.", results,
                        "after Return")
        # The focus stayed where it was: no field was announced again.
        self.assertFalse([t for t in results if t.endswith(" text.") or "combo box" in t],
                         results)
        self.assertFalse(os.path.exists(os.path.join(folder, "Mirandel.ini")))

    def test_english_by_keyboard_then_an_over_full_disc_and_quitting(self):
        keys = ["F10", "Down", "Return",                       # 1-3: the language menu
                "ctrl+a", "type:90", "Tab", "Up", "Up",        # 4-8
                "Tab", "ctrl+a", "type:1536", "Tab", "Tab",    # 9-13
                "Tab", "Down", "Down", "Down", "Return",       # 14-18: CD-R 650 MB, calculate
                "ctrl+q"]                                      # 19
        heard, folder = self.listen(*keys)
        self.assertSaid("Deutsch checked.", heard.after(1), "the menu opens on the language")
        self.assertSaid("English.", heard.after(2), "Down in the menu")
        self.assertSaid("Movie panel.", heard.after(3), "back in the field, in English")
        self.assertSaid("Length in minutes text.", heard.after(3), "back in the field")
        self.assertSaid("Enter the length of the original movie.", heard.after(3), "its hint")
        self.assertSaid("CD-R 650 MB.", heard.after(17), "the disc type chosen by key")
        results = heard.after(18)
        self.assertSaid("notification Result.", results, "after Return")
        self.assertSaid("The movie does not fit on the disc. Free space for movie: -1375.0 MB, "
                        "Used space by audio: 2025.0 MB, Recommended bitrate for new movie: "
                        "Forget it...", results, "after Return")
        with open(os.path.join(folder, "Mirandel.ini"), "rb") as f:
            self.assertEqual(f.read(), b"[Language]\r\n2\r\n")


if __name__ == "__main__":
    harness.main()
