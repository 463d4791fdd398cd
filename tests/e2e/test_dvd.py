"""A DVD dropped on the window from another program, or opened with Ctrl+O, fills
the running time and the audio groups from its main title, read by the DVD reader
that lies beside the program. The DVDs come from tests/dvd/make_test_dvds.py (the
test run's, named by MIRANDEL_TEST_DVDS, else made here): the main title is 75
seconds long, with AC-3 at 448 and 192 kbps, MPEG audio at 192 kbps and LPCM at
1536 kbps; the scrambled copy reads as an encrypted disc does without its key.
With MIRANDEL_E2E_SHOTS set to a folder, each test leaves a screenshot there."""

import os
import re
import subprocess
import sys
import tempfile

import harness
import test_film
from harness import OpenboxDesktop
from test_film import UNTOUCHED

FILLED = {"length": "2", "count1": "2", "bitrate1": "192", "count2": "2", "bitrate2": "992"}
HEARD = ("Länge in Minuten 2, Erste Audiogruppe: 2 × 192 kbps, "
         "Zweite Audiogruppe: 2 × 992 kbps (Mittel aus 1536, 448)")
# Whether it fits on the DVD-R the window starts with.
FITS = r", Größe \d+\.\d MB: passt auf DVD-R 4,37 GB, \d+\.\d MB frei$"
MAKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dvd", "make_test_dvds.py")


class DvdTest(harness.DesktopTest):
    make_desktop = staticmethod(lambda: OpenboxDesktop())
    # Dropped and opened as a film is.
    assertFields = test_film.FilmTest.assertFields
    drag_from_elsewhere = test_film.FilmTest.drag_from_elsewhere
    open_with_ctrl_o = test_film.FilmTest.open_with_ctrl_o

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.dvds = os.environ.get("MIRANDEL_TEST_DVDS", "")
        if not os.path.isfile(os.path.join(cls.dvds, "dvd.iso")):
            cls.dvds = tempfile.mkdtemp(prefix="dvds-", dir=cls.desktop.tmp)
            subprocess.run([sys.executable, MAKER, cls.dvds], check=True,
                           stdin=subprocess.DEVNULL, timeout=5 * harness.WAIT)

    def shot(self, name):
        folder = os.environ.get("MIRANDEL_E2E_SHOTS")
        if folder:
            self.desktop.run("import", "-window", "root", os.path.join(folder, name + ".png"))

    def test_a_dvd_folder_dropped_from_another_program_fills_the_fields(self):
        app = self.start_app()
        folder = os.path.join(self.dvds, "folder")
        self.assertEqual(self.drag_from_elsewhere(app, folder), "dropped")
        self.assertFields(app, FILLED)
        self.shot("dvd-folder-dropped")

    def test_ctrl_o_opens_a_dvd_image_and_a_screen_reader_hears_what_it_filled(self):
        app = self.start_app()
        with app.events() as events:
            events.wait_heard()
            self.open_with_ctrl_o(app, os.path.join(self.dvds, "dvd.iso"))
            heard = events.next("notification", "what the DVD filled in")
        self.assertFields(app, FILLED)
        self.assertEqual(heard["name"], "dvd.iso")
        self.assertRegex(heard["description"], "^" + re.escape(HEARD) + FITS)
        self.shot("dvd-image-opened")

    def test_an_encrypted_dvd_fills_the_running_time_and_says_the_audio_was_not_read(self):
        app = self.start_app()
        with app.events() as events:
            events.wait_heard()
            self.assertEqual(
                self.drag_from_elsewhere(app, os.path.join(self.dvds, "scrambled")), "dropped")
            heard = events.next("notification", "what the encrypted DVD filled in")
        self.assertRegex(heard["description"], "^Länge in Minuten 2, Audio nicht lesbar" + FITS)
        self.assertFields(app, dict(UNTOUCHED, length="2"))
        self.shot("dvd-encrypted-dropped")


if __name__ == "__main__":
    harness.main()
