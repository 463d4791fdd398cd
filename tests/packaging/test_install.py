"""Installing Mirandel like any desktop program.

The menu entry and the metainfo validate; an install into a scratch root holds
every file and validates as a tree; the Debian package holds the same files,
depends on what the window needs, passes Debian's package checker and its manual
pages render cleanly; its unpacked program maps a window whose icon is the
committed drawings at every size it carries and whose class is the one the menu
entry names; started as the desktop starts its menu entry, it keeps its settings
in the user's settings folder. (Whether the committed icons are what the painter
draws is the skinpainter_output test's to say.)

Usage: test_install.py BUILD-DIR APP-ID ICON-SIZES WINDOW-ICON-SIZES (comma-separated)
"""

import configparser
import glob
import os
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from harness import REPO, WAIT  # noqa: E402

BUILD, APP_ID = sys.argv[1], sys.argv[2]
SIZES, WINDOW_SIZES = ([int(s) for s in arg.split(",")] for arg in sys.argv[3:5])
DESKTOP_FILE = os.path.join(REPO, "packaging", APP_ID + ".desktop")
METAINFO_FILE = os.path.join(REPO, "packaging", APP_ID + ".metainfo.xml")
ICONS = os.path.join(REPO, "resources", "icons")
LENGTH_FIELD = (150, 124)  # a point in the first field, in window coordinates


def run(*args, env=None, timeout=WAIT):
    return subprocess.run(args, capture_output=True, text=True, timeout=timeout, env=env,
                          stdin=subprocess.DEVNULL)


def scratch():
    folder = tempfile.mkdtemp(prefix="mirandel-install-")
    harness._scratch.append(folder)  # removed by harness.main on the way out
    return folder


def installed_files():
    """Every file an install under /usr holds, relative to the root."""
    share = "usr/share"
    theme = f"{share}/icons/hicolor"
    return sorted([
        "usr/bin/mirandel",
        "usr/libexec/mirandel/mirandel-dvd-reader",
        f"{share}/applications/{APP_ID}.desktop",
        f"{share}/metainfo/{APP_ID}.metainfo.xml",
        f"{share}/doc/mirandel/copyright",
        f"{share}/doc/mirandel/changelog.Debian.gz",
        f"{share}/man/man1/mirandel.1.gz",
        f"{share}/man/de/man1/mirandel.1.gz",
        f"{share}/lintian/overrides/mirandel",
        f"{theme}/scalable/apps/{APP_ID}.svg",
    ] + [f"{theme}/{n}x{n}/apps/{APP_ID}.png" for n in SIZES])


def tree(base):
    """Every file and folder under base, relative to it."""
    return sorted(os.path.relpath(os.path.join(folder, name), base)
                  for folder, folders, files in os.walk(base) for name in folders + files)


def desktop_entry():
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(DESKTOP_FILE, encoding="utf-8")
    return parser["Desktop Entry"]


def menu_command(desktop_file):
    """The command line of the entry's Exec as a desktop runs it: GLib's launcher takes
    the value's escapes away, expands the field codes (the entry has none) and splits
    the rest by the quoting rules."""
    from gi.repository import GLib  # Debian's python3-gi
    entry = GLib.KeyFile()
    entry.load_from_file(desktop_file, GLib.KeyFileFlags.NONE)
    line = entry.get_string("Desktop Entry", "Exec")
    if "%" in line:
        raise AssertionError(f"field codes in {line!r}: expand them here first")
    return GLib.shell_parse_argv(line)[1]


def premultiplied(argb):
    """(a, r, g, b) with the colour scaled by alpha, as a window icon is kept on the way."""
    a, r, g, b = argb
    return (a, r * a // 255, g * a // 255, b * a // 255)


def png_pixels(path):
    raw = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                         check=True, timeout=WAIT, stdin=subprocess.DEVNULL).stdout
    return [(raw[i + 3], raw[i], raw[i + 1], raw[i + 2]) for i in range(0, len(raw), 4)]


def window_icons(desktop, window):
    """{size: [(a, r, g, b), ...]} from the window's _NET_WM_ICON."""
    out = desktop.run("xprop", "-id", str(window), "-len", "100000000", "-notype",
                      "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON").stdout
    if "=" not in out:
        return {}
    values = [int(v) for v in out.split("=", 1)[1].split(",")]
    icons, i = {}, 0
    while i + 2 <= len(values):
        width, height = values[i], values[i + 1]
        pixels = values[i + 2:i + 2 + width * height]
        icons[width] = [((p >> 24) & 255, (p >> 16) & 255, (p >> 8) & 255, p & 255)
                        for p in pixels]
        i += 2 + width * height
    return icons


class MetadataTest(unittest.TestCase):

    def test_menu_entry_validates_silently(self):
        # desktop-file-validate exits 0 on errors too: any word from it, a hint included,
        # is a failure.
        check = run("desktop-file-validate", DESKTOP_FILE)
        self.assertEqual((check.returncode, check.stdout + check.stderr), (0, ""))

    def test_menu_entry_names_its_icon(self):
        entry = desktop_entry()
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertEqual(entry["Terminal"], "false")

    def test_metainfo_validates(self):
        check = run("appstreamcli", "validate", "--no-net", METAINFO_FILE)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)


class InstallTreeTest(unittest.TestCase):

    def test_install_holds_every_file_and_validates(self):
        root = scratch()
        install = run("cmake", "--install", BUILD, "--prefix", "/usr",
                      env=dict(os.environ, DESTDIR=root))
        self.assertEqual(install.returncode, 0, install.stdout + install.stderr)
        found = sorted(os.path.relpath(os.path.join(folder, name), root)
                       for folder, _, names in os.walk(root) for name in names)
        self.assertEqual(found, installed_files())
        check = run("appstreamcli", "validate-tree", "--no-net", root)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)


class PackageTest(harness.DesktopTest):

    @classmethod
    def setUpClass(cls):
        out = scratch()
        # It strips and compresses both programs: minutes on a busy machine.
        made = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB",
                   "-B", out, timeout=5 * WAIT)
        packages = glob.glob(os.path.join(out, "*.deb"))
        if made.returncode != 0 or len(packages) != 1:
            raise AssertionError(f"cpack made {packages}:\n{made.stdout}{made.stderr}")
        cls.package = packages[0]
        cls.root = scratch()
        unpack = run("dpkg-deb", "-x", cls.package, cls.root)
        if unpack.returncode != 0:
            raise AssertionError(f"dpkg-deb cannot unpack {cls.package}: {unpack.stderr}")
        super().setUpClass()

    def test_holds_every_file(self):
        listing = run("dpkg-deb", "--contents", self.package)
        self.assertEqual(listing.returncode, 0, listing.stderr)
        # Lines end in the path, "./usr/..."; folders end in "/".
        files = sorted(line.split()[-1][2:] for line in listing.stdout.splitlines()
                       if not line.endswith("/"))
        self.assertEqual(files, installed_files())

    def test_depends_on_the_libraries_and_the_font_and_recommends_the_rest(self):
        out = run("dpkg-deb", "--field", self.package, "Package", "Section", "Depends",
                  "Recommends", "Suggests").stdout
        fields = dict(line.split(": ", 1) for line in out.splitlines())
        self.assertEqual((fields["Package"], fields["Section"]), ("mirandel", "video"))
        for field, needed in [("Depends", "fonts-liberation"), ("Depends", "libqt6widgets6"),
                              ("Depends", "libqt6gui6"), ("Depends", "libc6"),
                              ("Depends", "libdvdread8"), ("Depends", "qt6-translations-l10n"),
                              ("Recommends", "xdg-utils"), ("Recommends", "qt6-wayland"),
                              ("Suggests", "ffmpeg")]:
            with self.subTest(field=field, package=needed):
                self.assertIn(needed, [d.split()[0] for d in fields.get(field, "").split(",")])

    def test_debian_package_checker_finds_nothing(self):
        # Info tags too: the hardening and the stripped sections are checked among them.
        check = run("lintian", "--display-info", self.package, timeout=5 * WAIT)
        said = [line for line in check.stderr.splitlines()
                if line != "running with root privileges is not recommended!"]
        self.assertEqual(check.stdout.splitlines() + said, [])
        self.assertEqual(check.returncode, 0)

    def test_manual_pages_render_without_warnings(self):
        # As Debian's package checker renders them.
        env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
        for page in ("man1", "de/man1"):
            with self.subTest(page=page):
                shown = run("man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z",
                            os.path.join(self.root, "usr/share/man", page, "mirandel.1.gz"),
                            env=env)
                self.assertEqual((shown.returncode, shown.stderr), (0, ""))

    def test_unpacked_program_maps_with_its_icon_and_class(self):
        app = self.start_app_at(os.path.join(self.root, "usr", "bin", "mirandel"))

        wm_class = self.desktop.run("xprop", "-id", str(app.window), "WM_CLASS").stdout
        instance, klass = [part.strip().strip('"') for part in wm_class.split("=", 1)[1].split(",")]
        self.assertEqual((instance, klass), ("mirandel", desktop_entry()["StartupWMClass"]))

        icons = window_icons(self.desktop, app.window)
        self.assertEqual(sorted(icons), WINDOW_SIZES)
        for size in WINDOW_SIZES:
            with self.subTest(size=size):
                drawn = png_pixels(os.path.join(ICONS, f"mirandel-{size}.png"))
                shown = icons[size]
                # Qt keeps the icon premultiplied: colours may move by one level.
                off = [i for i, (a, b) in enumerate(zip(map(premultiplied, drawn),
                                                        map(premultiplied, shown)))
                       if max(abs(x - y) for x, y in zip(a, b)) > 1]
                self.assertEqual(len(shown), len(drawn))
                self.assertEqual(off[:5], [], f"{len(off)} pixels differ from the drawing")

    def test_started_from_the_menu_it_keeps_its_settings_in_the_settings_folder(self):
        # XDG_CONFIG_HOME as a session may set it; {base} is a scratch folder with the home
        # folder in it. A relative value is no settings folder, and none is made from it.
        odd = '{base}/my "settings" $(touch made) *'
        for value, folder in [(None, "{base}/home/.config/mirandel"),
                              ("", "{base}/home/.config/mirandel"),
                              ("config", "{base}/home/.config/mirandel"),
                              ("{base}/settings", "{base}/settings/mirandel"),
                              (odd, odd + "/mirandel")]:
            with self.subTest(XDG_CONFIG_HOME=value):
                base = scratch()
                home = os.path.join(base, "home")
                os.mkdir(home)
                if value is not None:
                    value = value.format(base=base)
                app = self.start_from_menu(home, XDG_CONFIG_HOME=value)
                self.quit_by_key(app)
                # The settings file and its folders, and nothing else: no file loose in the
                # home folder, no folder from a relative value, nothing run from its words.
                folder = folder.format(base=base)
                kept = os.path.relpath(os.path.join(folder, "Mirandel.ini"), base).split("/")
                expected = {"home"} | {"/".join(kept[:i]) for i in range(1, len(kept) + 1)}
                self.assertEqual(tree(base), sorted(expected))
                with open(os.path.join(folder, "Mirandel.ini"), "rb") as f:
                    self.assertEqual(f.read(), b"[Language]\r\n1\r\n")
                self.assertEqual(stat.S_IMODE(os.stat(folder).st_mode), 0o700)

    def test_started_from_the_menu_again_it_reads_the_settings_it_kept(self):
        home = os.path.join(scratch(), "home")
        folder = os.path.join(home, ".config", "mirandel")
        os.makedirs(folder)
        with open(os.path.join(folder, "Mirandel.ini"), "wb") as f:
            f.write(b"[Language]\n2\n")  # as if edited by hand: Quit writes it anew
        self.quit_by_key(self.start_from_menu(home, XDG_CONFIG_HOME=None))
        with open(os.path.join(folder, "Mirandel.ini"), "rb") as f:
            self.assertEqual(f.read(), b"[Language]\r\n2\r\n")

    def test_started_from_the_menu_without_a_settings_folder_it_runs_in_the_home_folder(self):
        base = scratch()
        home, elsewhere = os.path.join(base, "home"), os.path.join(base, "elsewhere")
        os.mkdir(home)
        os.mkdir(elsewhere)
        open(os.path.join(home, ".config"), "wb").close()  # a file where the folder would be
        self.quit_by_key(self.start_from_menu(home, cwd=elsewhere, XDG_CONFIG_HOME=None))
        with open(os.path.join(home, "Mirandel.ini"), "rb") as f:
            self.assertEqual(f.read(), b"[Language]\r\n1\r\n")

    def start_app_at(self, program):
        app = self.desktop.launch(program, tempfile.mkdtemp(prefix="work-", dir=self.desktop.tmp))
        self.addCleanup(app.stop)
        return app

    def start_from_menu(self, home, cwd=None, **env):
        """Runs the packaged menu entry's command as a desktop does, by default in the home
        folder, with the unpacked program first on PATH."""
        command = menu_command(os.path.join(self.root, "usr/share/applications",
                                            APP_ID + ".desktop"))
        path = os.path.join(self.root, "usr", "bin") + os.pathsep + os.environ["PATH"]
        app = self.desktop.launch(command, cwd or home, HOME=home, PATH=path, **env)
        self.addCleanup(app.stop)
        return app

    def quit_by_key(self, app):
        app.click(*LENGTH_FIELD)  # the keys go to the field with the focus
        app.key("ctrl+q")
        self.assertEqual(app.wait_exit(), 0, app.log())


if __name__ == "__main__":
    harness.main(names=[])  # the arguments are the build's facts, not test names
