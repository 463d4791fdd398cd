"""A film dropped on the window from another program, or opened with Ctrl+O, fills
the running time and the audio groups; a file that is no film changes nothing; and
without ffprobe a film changes nothing and says why. The films are made here with ffmpeg: a
still picture and tones, 2 minutes 20 seconds long, two AC-3 tracks at 448 kbps and
one at 192 kbps."""

import os
import subprocess
import tempfile

import harness
from harness import OpenboxDesktop, wait_for
from test_calculate import BITRATE1, BITRATE2, COUNT1, COUNT2, DISC, EXTRAS, FILM, LENGTH

FILLED = {"length": "3", "count1": "2", "bitrate1": "448", "count2": "1", "bitrate2": "192"}
UNTOUCHED = {"length": "0", "count1": "0", "bitrate1": "0", "count2": "0", "bitrate2": "0"}


def make_film(path):
    subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=size=64x48:rate=1",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000",
                    "-map", "0:v", "-map", "1:a", "-map", "1:a", "-map", "1:a",
                    "-c:v", "mpeg4", "-c:a", "ac3", "-b:a:0", "448k", "-b:a:1", "448k",
                    "-b:a:2", "192k", "-t", "140", path],
                   check=True, stdin=subprocess.DEVNULL, timeout=harness.WAIT)


class FilmTest(harness.DesktopTest):
    make_desktop = staticmethod(lambda: OpenboxDesktop())

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        films = tempfile.mkdtemp(prefix="films-", dir=cls.desktop.tmp)
        cls.mkv = os.path.join(films, "Ein Film (2026).mkv")
        cls.mp4 = os.path.join(films, "-film.mp4")
        cls.not_a_film = os.path.join(films, "notes.mkv")
        make_film(cls.mkv)
        make_film(cls.mp4)
        with open(cls.not_a_film, "w") as f:
            f.write("Spielfilm, 90 Minuten, AC-3 448\n")

    def assertFields(self, app, expected):
        app.wait_text("text", *LENGTH[:2], expected["length"], key="text")
        app.wait_text("text", *COUNT1[:2], expected["count1"], key="text")
        app.wait_text("combo box", *BITRATE1[:2], expected["bitrate1"])
        app.wait_text("text", *COUNT2[:2], expected["count2"], key="text")
        app.wait_text("combo box", *BITRATE2[:2], expected["bitrate2"])

    def drag_from_elsewhere(self, app, path):
        """Drags the file from another program's window onto the window's background
        and lets go; "dropped" or "refused", as that program saw it."""
        return harness.drop_file(self.desktop, app, path)

    def open_with_ctrl_o(self, app, path):
        app.click(*LENGTH[:2])
        app.key("ctrl+o")
        dialog = wait_for(lambda: self.desktop.run(
            "xdotool", "search", "--onlyvisible", "--name", "^Film öffnen$",
            check=False).stdout.split(), "the dialog that opens a film")[0]
        self.desktop.xdo("windowfocus", "--sync", dialog)
        app.type(path)
        app.key("Return")

    def test_a_film_dropped_from_another_program_fills_the_fields(self):
        app = self.start_app()
        # The extras and the disc stay as they are, and nothing is calculated.
        app.click(*EXTRAS[:2])
        app.key("ctrl+a")
        app.type("200")
        app.key("Tab", "shift+Tab", "shift+Tab", "Down")
        app.wait_text("combo box", *DISC[:2], "CD-R 800 MB")
        self.assertEqual(self.drag_from_elsewhere(app, self.mkv), "dropped")
        self.assertFields(app, FILLED)
        app.wait_text("text", *EXTRAS[:2], "200", key="text")
        app.wait_text("combo box", *DISC[:2], "CD-R 800 MB")
        app.wait_text("label", *FILM, "0 MB")

    def test_ctrl_o_opens_a_film_and_a_screen_reader_hears_what_it_filled(self):
        app = self.start_app()
        with app.events() as events:
            events.wait_heard()
            self.open_with_ctrl_o(app, self.mp4)
            heard = events.next("notification", "what the film filled in")
        self.assertFields(app, FILLED)
        self.assertEqual(heard["name"], "-film.mp4")
        # And whether the film fits on the disc chosen, the DVD-R it starts with.
        self.assertRegex(heard["description"],
                         r"^Länge in Minuten 3, Erste Audiogruppe: 2 × 448 kbps, "
                         r"Zweite Audiogruppe: 1 × 192 kbps, "
                         r"Größe \d+\.\d MB: passt auf DVD-R 4,37 GB, \d+\.\d MB frei$")

    def test_the_dialog_leaves_nothing_in_the_home_folder(self):
        """Qt's dialog would keep its history of folders in ~/.config/QtProject.conf;
        Mirandel.ini (in the folder it runs in) is the only file the program writes."""
        home = tempfile.mkdtemp(prefix="home-", dir=self.desktop.tmp)

        def files():
            return sorted(os.path.join(folder, name) for folder, dirs, names in os.walk(home)
                          for name in dirs + names)
        app = self.start_app(HOME=home, XDG_CONFIG_HOME=None, XDG_CACHE_HOME=None)
        started = files()
        self.open_with_ctrl_o(app, self.mkv)
        self.assertFields(app, FILLED)
        app.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0)
        self.assertEqual(files(), started)
        self.assertEqual(os.listdir(app.workdir), ["Mirandel.ini"])

    def test_a_file_that_is_no_film_changes_nothing(self):
        app = self.start_app()
        with app.events() as events:
            events.wait_heard()
            self.open_with_ctrl_o(app, self.not_a_film)
            heard = events.next("notification", "that nothing could be read")
        self.assertEqual(heard["description"], "Nichts lesbar")
        self.assertFields(app, UNTOUCHED)

    def test_without_ffprobe_a_film_says_why(self):
        # The DVD reader beside the program still takes drops and Ctrl+O.
        nothing = tempfile.mkdtemp(prefix="bin-", dir=self.desktop.tmp)
        app = self.start_app(PATH=nothing)
        with app.events() as events:
            events.wait_heard()
            self.assertEqual(self.drag_from_elsewhere(app, self.mkv), "dropped")
            heard = events.next("notification", "why no film can be read")
        self.assertEqual(heard["description"],
                         "Hier lassen sich keine Filme lesen: ffprobe liegt in keinem Ordner "
                         "von PATH.")
        self.assertFields(app, UNTOUCHED)


if __name__ == "__main__":
    harness.main()
