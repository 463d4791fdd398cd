"""Starts one real desktop on a private Xvfb and the program on it, to try by hand or
by script what the tests cannot check on every desktop: dragging by the background,
the desktop's maximise key, hints, films dropped from another program, and how the
window looks there. A tool, not a test.

    desktop_trial.py PATH/TO/mirandel DESKTOP [--click] [--drag] [--maximise] [--hints]
                     [--drops N] [--load] [--shot FILE] [--log FILE] [--env NAME=VALUE ...]

Desktops: mutter and kwin (nested in Xvfb, the program on Wayland), mutter-xwayland and
kwin-xwayland (the program on their Xwayland, WAYLAND_DISPLAY set as in a session),
weston, weston-xwayland, openbox, bare (Xvfb alone). Input always goes to Xvfb, which a
nested compositor reads as its own. Without --click, --drag or --maximise the session
stays until Ctrl+C. Everything it starts ends with it.
"""

import argparse
import contextlib
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

import harness
from harness import CLIENT_SIZE, Desktop, OpenboxDesktop, SeenApp, WestonDesktop, wait_for
from test_calculate import CALCULATE, LENGTH
from test_desktops import (BACKGROUND, MENU_AREA, NEAR_CALCULATE, QUIT, RESULTS, covered,
                           hint_below, rest_on)
from test_film import make_film

GRAB = BACKGROUND[0]
STEP, STEPS = (15, 10), 8  # the drag, at a hand's pace
ON = (-20, 25)  # the pointer's way on after the release, without a button


class QuietWeston(WestonDesktop):
    """Weston without its on-screen keyboard, which comes up for a text field and
    covers the bottom of the window."""

    def session_process(self, name, args, env=None):
        if name == "weston":
            with open(os.path.join(self.tmp, "weston.ini"), "a") as f:
                f.write("[input-method]\npath=\n")
        return super().session_process(name, args, env)


class NestedDesktop(WestonDesktop):
    """A compositor in a window on Xvfb. It starts a little script as its first client,
    which reports the environment the compositor gives its clients: the Wayland socket,
    and with xwayland the X display and its authority file."""

    SOCKET = "mirandel-trial"
    maximise_key = None

    def __init__(self, xwayland=False, **kwargs):
        super().__init__(xwayland, **kwargs)
        self.shadows = False
        self.xauthority = None

    def command(self, script):
        raise NotImplementedError

    def compositor_env(self):
        return self.env

    def start_session(self):
        Desktop.start_session(self)  # the root's colour tells when the compositor shows
        report = os.path.join(self.tmp, "session.env")
        script = os.path.join(self.tmp, "report-session")
        with open(script, "w") as f:
            f.write('#!/bin/sh\nenv -0 > "$0.part" && mv "$0.part" "%s"\n' % report
                    # A compositor may end with its first client: stay as long as it does.
                    + 'while kill -0 "$PPID" 2>/dev/null; do sleep 1; done\n')
        os.chmod(script, 0o755)
        name = type(self).__name__
        self.compositor = self.session_process(name, self.command(script), self.compositor_env())

        def reported():
            if self.compositor.poll() is not None:
                with open(os.path.join(self.tmp, name + ".log"), errors="replace") as f:
                    raise AssertionError(f"{name} ended:\n" + f.read()[-3000:])
            return os.path.exists(report)
        wait_for(reported, f"{name} to start its first client")
        with open(report, "rb") as f:
            given = dict(v.split("=", 1) for v in f.read().decode(errors="replace").split("\0")
                         if "=" in v)
        self.SOCKET = given["WAYLAND_DISPLAY"]
        width, height = self.screen
        wait_for(lambda: not self.shows_desktop(self.screenshot().pixel(width // 2, height // 2)),
                 f"{name} to show its output")
        if self.xwayland:
            self.xwayland_display = given["DISPLAY"]
            self.xauthority = given.get("XAUTHORITY") or None
            wait_for(lambda: "window id #" in client_run(
                self, "xprop", "-root", "_NET_SUPPORTING_WM_CHECK").stdout,
                f"{name} to manage Xwayland's windows")

    def client_env(self):
        env = super().client_env()
        if self.xauthority:
            env["XAUTHORITY"] = self.xauthority
        return env


class MutterDesktop(NestedDesktop):
    maximise_key = "super+Up"

    def command(self, script):
        return (["mutter", "--nested", "--wayland", "--wayland-display=" + self.SOCKET] +
                ([] if self.xwayland else ["--no-x11"]) + ["--", script])

    def compositor_env(self):
        return dict(self.env, MUTTER_DEBUG_DUMMY_MODE_SPECS="%dx%d" % self.screen)


class KwinDesktop(NestedDesktop):
    maximise_key = "super+Prior"

    def command(self, script):
        # The installed binary carries a file capability that a container refuses to
        # run; a plain copy of it runs.
        copy = os.path.join(self.tmp, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), copy)
        # With Xwayland also for Wayland clients, as in a real session.
        return [copy, "--x11-display", self.env["DISPLAY"], "--socket", self.SOCKET,
                "--width", str(self.screen[0]), "--height", str(self.screen[1]),
                "--no-lockscreen", "--xwayland", script]


DESKTOPS = {
    "mutter": lambda: MutterDesktop(),
    "mutter-xwayland": lambda: MutterDesktop(xwayland=True),
    "kwin": lambda: KwinDesktop(),
    "kwin-xwayland": lambda: KwinDesktop(xwayland=True),
    "weston": lambda: QuietWeston(),
    "weston-xwayland": lambda: QuietWeston(xwayland=True),
    "openbox": lambda: OpenboxDesktop(),
    "bare": lambda: Desktop(),
}


def client_run(desktop, *args):
    """Runs an X tool against the display the program is on (Xwayland's, where it is)."""
    return subprocess.run(args, env=desktop.client_env(), capture_output=True, text=True,
                          timeout=harness.WAIT, check=False, stdin=subprocess.DEVNULL)


def on_x(desktop):
    return desktop.client_env().get("QT_QPA_PLATFORM") == "xcb"


def x_window(desktop, app):
    found = client_run(desktop, "xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid),
                       "--name", "^Mirandel$").stdout.split()
    return found[0] if found else None


def x_geometry(desktop, app):
    """(x, y, width, height) as X has the window, or None off X."""
    window = on_x(desktop) and x_window(desktop, app)
    if not window:
        return None
    out = client_run(desktop, "xwininfo", "-id", window).stdout
    return tuple(int(re.search(name + r":\s+(-?\d+)", out).group(1)) for name in
                 ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def locate(desktop, app):
    """The window's top-left corner on the screen without moving the pointer, or None.
    On a compositor X knows nothing of, it is found by its pixels, which the pointer
    must leave clear (row 20 of the panel)."""
    if isinstance(app, SeenApp):
        return harness.reference_picture().find_in(desktop.screenshot())
    return app.position()


def settle(desktop, app):
    """Where the window rests, once two looks agree; the pointer is parked first."""
    app.park_pointer(locate(desktop, app))
    last = [None]

    def same():
        now, before = locate(desktop, app), last[0]
        last[0] = now
        return now is not None and now == before and now
    return wait_for(same, "the window to rest", timeout=20)


def pointer(desktop):
    out = desktop.run("xdotool", "getmouselocation", "--shell").stdout
    x, y = (int(re.search(k + r"=(-?\d+)", out).group(1)) for k in ("X", "Y"))
    return x, y


def follows(desktop, app, by, steps=4):
    """Moves the pointer by `by` without a button; the window's move meanwhile, or None
    where the window is not to be seen."""
    x, y = pointer(desktop)
    before = locate(desktop, app)
    for i in range(1, steps + 1):
        desktop.xdo("mousemove", x + by[0] * i // steps, y + by[1] * i // steps)
        time.sleep(0.1)
    time.sleep(0.4)
    after = locate(desktop, app)
    return before and after and (after[0] - before[0], after[1] - before[1])


def menu_opens(desktop, app):
    """Right-clicks the background; whether the language menu shows at the pointer.
    Escape closes it again."""
    left, top = settle(desktop, app)
    before = desktop.screenshot()
    at = (left + BACKGROUND[1][0], top + BACKGROUND[1][1])
    desktop.xdo("mousemove", *at)
    desktop.xdo("click", 3)
    try:
        wait_for(lambda: covered(desktop, desktop.screenshot(), before, *at, MENU_AREA),
                 "the language menu", timeout=5)
    except AssertionError:
        return False
    desktop.xdo("key", "Escape")
    wait_for(lambda: not covered(desktop, desktop.screenshot(), before, *at, MENU_AREA),
             "the menu to close", timeout=10)
    return True


def calculates(desktop, app):
    """Enters a film length other than the last and left-clicks Calculate; whether the
    results changed (None where Calculate is off the screen)."""
    left, top = settle(desktop, app)
    width, height = desktop.screen
    if not (0 <= left + CALCULATE[0] < width and 0 <= top + CALCULATE[1] < height):
        return None
    x, y, w, h = RESULTS
    area = (left + x, top + y, w, h)

    def results(shot):
        return [shot.pixel(px, py) for py in range(area[1], area[1] + h, 2)
                for px in range(area[0], area[0] + w, 2)]
    # Into the field that has the focus from the start: a click into it would bring up
    # weston's on-screen keyboard over Calculate.
    desktop.xdo("mousemove", left + LENGTH[0], top + LENGTH[1] - 30)
    calculates.minutes += 1
    desktop.xdo("key", "--delay", 40, "ctrl+a", *str(calculates.minutes))
    time.sleep(0.5)
    before = results(desktop.screenshot())
    desktop.xdo("mousemove", left + CALCULATE[0], top + CALCULATE[1])
    desktop.xdo("click", 1)
    try:
        wait_for(lambda: results(desktop.screenshot()) != before, "the results", timeout=5)
        return True
    except AssertionError:
        return False


calculates.minutes = 89


def yes(flag):
    return {True: "yes", False: "no", None: "unknown"}[flag]


def try_click(desktop, app):
    """Left clicks on the background without motion, one as quick as xdotool's and one
    held as a hand holds it: nothing may move, and the menu and Calculate must still
    answer."""
    for name, hold in (("quick click", 0), ("click held 0.12 s", 0.12)):
        start = settle(desktop, app)
        desktop.xdo("mousemove", start[0] + GRAB[0], start[1] + GRAB[1])
        time.sleep(0.3)
        desktop.xdo("mousedown", 1)
        time.sleep(hold)
        desktop.xdo("mouseup", 1)
        time.sleep(0.5)
        moved = follows(desktop, app, (60, 40))
        print(f"{name} on the background at {start}: then the window moved {moved} "
              f"as the pointer moved (60, 40) without a button")
        if moved and moved != (0, 0):
            click_beside(desktop, app, start)  # which ends the move
        print(f"  rests at {settle(desktop, app)}")
    print(f"  right-click on the background opens the menu: {yes(menu_opens(desktop, app))}")
    print(f"  left click on Calculate works: {yes(calculates(desktop, app))}")


def beside(desktop, at):
    """A point on the desktop just beside the window at `at`, chosen so that a window
    that still follows the pointer stays on the screen."""
    width, height = desktop.screen
    x = at[0] - 30 if at[0] >= 32 else at[0] + CLIENT_SIZE[0] + 30
    top = min(max(at[1] + GRAB[1], GRAB[1]), height - CLIENT_SIZE[1] + GRAB[1])
    return min(x, width - 1), top


def click_beside(desktop, app, last_seen):
    desktop.xdo("mousemove", *beside(desktop, locate(desktop, app) or last_seen))
    desktop.xdo("click", 1)


def try_drag(desktop, app):
    """Drags by the background with the button held, in steps, then moves on without it
    and clicks elsewhere."""
    start = settle(desktop, app)
    # Towards the middle of the screen, so that the whole window stays to be seen.
    step = tuple(d if s + d * STEPS + c <= e else -d
                 for s, d, c, e in zip(start, STEP, CLIENT_SIZE, desktop.screen))
    sx, sy = start[0] + GRAB[0], start[1] + GRAB[1]
    desktop.xdo("mousemove", sx, sy)
    time.sleep(0.3)
    desktop.xdo("mousedown", 1)
    time.sleep(0.2)
    lags = []
    for i in range(1, STEPS + 1):
        desktop.xdo("mousemove", sx + step[0] * i, sy + step[1] * i)
        time.sleep(0.15)
        at = locate(desktop, app)
        lags.append(at and (step[0] * i - (at[0] - start[0]), step[1] * i - (at[1] - start[1])))
    time.sleep(0.5)
    desktop.xdo("mouseup", 1)
    time.sleep(0.5)
    released = locate(desktop, app)
    wanted = (start[0] + step[0] * STEPS, start[1] + step[1] * STEPS)
    print(f"drag from {start} by {(step[0] * STEPS, step[1] * STEPS)} in {STEPS} steps:")
    print(f"  at the release: {released} (the pointer's way: {wanted})")
    print(f"  lag behind the pointer at each step: {lags}")
    print(f"  followed exactly: {yes(all(lag == (0, 0) for lag in lags) and released == wanted)}")
    after = follows(desktop, app, ON)
    print(f"  kept following after the release: {yes(bool(after and after != (0, 0)))} "
          f"(moved {after} as the pointer moved {ON})")
    click_beside(desktop, app, released or start)
    time.sleep(0.5)
    later = follows(desktop, app, (-ON[0], -ON[1]))
    print(f"  after a click elsewhere still following: {yes(bool(later and later != (0, 0)))} "
          f"(moved {later})")
    print(f"  ended at {settle(desktop, app)}")
    print(f"  right-click on the background opens the menu: {yes(menu_opens(desktop, app))}")
    print(f"  left click on Calculate works: {yes(calculates(desktop, app))}")


def try_hints(desktop, app):
    """A hint on Calculate, then on Quit reached quickly: where does Quit's hint show?
    Then after a drag; and how long a hint stays when the pointer jumps off the window."""
    left, top = settle(desktop, app)
    # Qt shows hints in the active window only, which a nested mutter leaves to a click.
    desktop.xdo("mousemove", left + LENGTH[0], top + LENGTH[1])
    desktop.xdo("click", 1)
    left, top = settle(desktop, app)
    before = desktop.screenshot()
    calculate = (left + CALCULATE[0], top + CALCULATE[1])
    quit_ = (left + QUIT[0], top + QUIT[1])
    print(f"hint resting on Calculate: {yes(rest_on(desktop, calculate, before))}")
    desktop.xdo("mousemove", quit_[0], quit_[1])
    time.sleep(1.5)
    print(f"  moved straight on to Quit: a hint by Quit {yes(hint_below(desktop, before, quit_))}"
          f", one still by Calculate {yes(hint_below(desktop, before, calculate))}")
    app.park_pointer((left, top))
    time.sleep(1)
    # A drag by the background as a hand makes it, and nothing else before the hints.
    sx, sy = left + GRAB[0], top + GRAB[1]
    desktop.xdo("mousemove", sx, sy)
    desktop.xdo("mousedown", 1)
    for i in range(1, STEPS + 1):
        desktop.xdo("mousemove", sx + 5 * i, sy + 4 * i)
        time.sleep(0.1)
    time.sleep(0.5)
    desktop.xdo("mouseup", 1)
    time.sleep(0.5)
    print(f"dragged from {(left, top)} to {settle(desktop, app)}")
    left, top = settle(desktop, app)
    app.park_pointer((left, top))
    time.sleep(1)
    before = desktop.screenshot()
    calculate = (left + CALCULATE[0], top + CALCULATE[1])
    quit_ = (left + QUIT[0], top + QUIT[1])
    print(f"after the drag, hint resting on Calculate: {yes(rest_on(desktop, calculate, before))}")
    print(f"  then resting on Quit: {yes(rest_on(desktop, quit_, before))}")
    width, height = desktop.screen
    start = time.monotonic()
    desktop.xdo("mousemove", width - 3, height - 3)  # a jump off the window
    while hint_below(desktop, before, quit_) and time.monotonic() - start < 15:
        time.sleep(0.2)
    print(f"  the pointer jumped off the window: the hint went after "
          f"{time.monotonic() - start:.1f} s")


class Load:
    """Two busy loops, as a machine that is also compiling."""

    def __enter__(self):
        self.loops = [harness.start_process(["sh", "-c", "while :; do :; done"])
                      for _ in range(2)]
        return self

    def __exit__(self, *exc):
        for loop in self.loops:
            harness.end_process(loop)


def alive(app):
    if app.proc.poll() is None:
        return True
    print(f"  the program ended with {app.proc.returncode}:\n{app.log()}")
    return False


def try_drops(desktop, app, count, load):
    """Drops a film from another program `count` times, each while the last may still be
    read, then tries the keys, the menu and Quit while a reading runs."""
    films = tempfile.mkdtemp(prefix="films-", dir=desktop.tmp)
    film = os.path.join(films, "film.mkv")
    make_film(film)
    with Load() if load else contextlib.nullcontext():
        for i in range(1, count + 1):
            said = harness.drop_file(desktop, app, film, at=(20, 190 + 4 * (i % 5)))
            time.sleep(0.3 * (i % 4))
            if not alive(app):
                print(f"drop {i}: {said}, then the program crashed")
                return
            print(f"drop {i}: {said}")
        time.sleep(3)
        for what, key in (("Ctrl+O", "ctrl+o"), ("the menu (F10)", "F10")):
            harness.drop_file(desktop, app, film, at=(20, 200))
            app.key(key)
            time.sleep(3)  # the reading ends meanwhile
            app.key("Escape")
            time.sleep(1)
            print(f"a drop, at once {what}, Escape later: the program still runs "
                  f"{yes(alive(app))}")
        harness.drop_file(desktop, app, film, at=(20, 200))
        app.key("ctrl+q")
        try:
            print(f"a drop, at once Ctrl+Q: ended with {app.wait_exit(30)}")
        except AssertionError as error:
            # A hung window answers no screen reader; one that lost the key to the
            # other program ends on a second Ctrl+Q once it has the focus again.
            print(f"a drop, at once Ctrl+Q: {error}; it answers a screen reader "
                  f"{yes(bool(app.accessibles()))}")
            app.click(20, 200)
            app.key("ctrl+q")
            print(f"  clicked, Ctrl+Q again: ended with {app.wait_exit(30)}")


def try_click_under_hint(desktop, app):
    """Drops a film just above Calculate, so that what became of it shows over Calculate,
    and clicks Calculate there: whether it calculated, and whether the hint went."""
    films = tempfile.mkdtemp(prefix="films-", dir=desktop.tmp)
    film = os.path.join(films, "film.mkv")
    make_film(film)
    left, top = settle(desktop, app)
    x, y, w, h = RESULTS
    area = (left + x, top + y, w, h)

    def results(shot):
        return [shot.pixel(px, py) for py in range(area[1], area[1] + h, 2)
                for px in range(area[0], area[0] + w, 2)]
    before = desktop.screenshot()
    said = harness.drop_file(desktop, app, film, at=NEAR_CALCULATE)
    button = (left + CALCULATE[0], top + CALCULATE[1])
    try:
        wait_for(lambda: covered(desktop, desktop.screenshot(), before, button[0] - 10,
                                 button[1] - 3, (0, 0, 30, 6)), "the hint over Calculate", 10)
        print(f"a film {said} above Calculate: its hint covers Calculate")
    except AssertionError:
        print(f"a film {said} above Calculate: no hint over Calculate (dropped elsewhere?)")
    time.sleep(0.5)
    shown = results(desktop.screenshot())
    desktop.xdo("mousemove", *button)
    desktop.xdo("click", 1)
    try:
        wait_for(lambda: results(desktop.screenshot()) != shown, "the results", timeout=5)
        print("  a click there calculated: yes")
    except AssertionError:
        print("  a click there calculated: no")
    gone = not covered(desktop, desktop.screenshot(), before, button[0] + 20, button[1] + 20,
                       (0, 0, 30, 6))
    print(f"  the hint went: {yes(gone)}")


def asked_sizes(app):
    """What the Wayland client asked for and was told, from its WAYLAND_DEBUG log."""
    with open(app.log_path, errors="replace") as f:
        log = f.read()
    sent = re.findall(r"-> xdg_toplevel@\d+\.(set_(?:min|max)_size\(\d+, \d+\))", log)
    told = re.findall(r"xdg_toplevel@\d+\.configure\((\d+), (\d+),", log)
    return sent, told[-1:] and tuple(map(int, told[-1]))


def hints(desktop, app):
    window = on_x(desktop) and x_window(desktop, app)
    if not window:
        return None
    out = client_run(desktop, "xprop", "-id", window, "WM_NORMAL_HINTS").stdout
    return "; ".join(line.strip() for line in out.splitlines()[1:])


def try_maximise(desktop, app):
    start = settle(desktop, app)
    print(f"before: at {start}, X geometry {x_geometry(desktop, app)}")
    if on_x(desktop):
        print(f"  WM_NORMAL_HINTS: {hints(desktop, app)}")
    else:
        print(f"  sent: {asked_sizes(app)[0]}, last configure: {asked_sizes(app)[1]}")
    key = getattr(desktop, "maximise_key", None)
    if not key:
        print("this desktop has no maximise key")
        return
    width, height = desktop.screen
    desktop.xdo("mousemove", width // 2, height - 40)  # the compositor's window has the keys
    desktop.xdo("key", key)
    time.sleep(2)
    print(f"after {key}: at {settle(desktop, app)}, X geometry {x_geometry(desktop, app)}")
    if not on_x(desktop):
        print(f"  last configure: {asked_sizes(app)[1]}")


def interactive(desktop, app, program):
    env = desktop.client_env()
    print(f"running {program} (pid {app.proc.pid}); the program's output: {app.log_path}")
    print(f"  input and screenshots: DISPLAY={desktop.env['DISPLAY']}")
    print("  the program's: " + " ".join(f"{k}={env[k]}" for k in (
        "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY") if k in env))
    print(f"  XDG_RUNTIME_DIR={desktop.env['XDG_RUNTIME_DIR']} "
          f"DBUS_SESSION_BUS_ADDRESS={desktop.env['DBUS_SESSION_BUS_ADDRESS']}")
    print("Ctrl+C ends it all.")
    while app.proc.poll() is None:
        time.sleep(0.5)
    print(f"the program ended with {app.proc.returncode}; Ctrl+C ends the desktop.")
    signal.pause()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("desktop", choices=DESKTOPS)
    parser.add_argument("--click", action="store_true", help="a left click on the background")
    parser.add_argument("--drag", action="store_true", help="a drag by the background")
    parser.add_argument("--maximise", action="store_true", help="the desktop's maximise key")
    parser.add_argument("--hints", action="store_true",
                        help="hints from button to button, after a drag, and off the window")
    parser.add_argument("--drops", type=int, default=0, metavar="N",
                        help="drops a film from another program N times, then tries the keys, "
                             "the menu and Quit while one is read")
    parser.add_argument("--load", action="store_true", help="two busy loops during the drops")
    parser.add_argument("--click-under-hint", action="store_true",
                        help="a film dropped above Calculate, then a click on Calculate")
    parser.add_argument("--shot", metavar="FILE", help="a screenshot at the end")
    parser.add_argument("--log", metavar="FILE", help="keeps the program's output")
    parser.add_argument("--env", metavar="NAME=VALUE", action="append", default=[],
                        help="for the program, e.g. QT_LOGGING_RULES=qt.qpa.input*=true")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    extra = dict(pair.split("=", 1) for pair in args.env)

    def interrupt(signum, frame):
        raise KeyboardInterrupt(f"signal {signum}")
    signal.signal(signal.SIGTERM, interrupt)
    signal.signal(signal.SIGHUP, interrupt)
    desktop = DESKTOPS[args.desktop]()
    app = None
    try:
        desktop.start()
        if desktop.client_env()["QT_QPA_PLATFORM"] == "wayland":
            extra.setdefault("WAYLAND_DEBUG", "client")  # what the window asks for and is told
        if isinstance(desktop, WestonDesktop):
            harness.reference_picture()  # before the program: it starts one of its own
        app = desktop.launch(program, desktop.tmp, **extra)
        if not (args.click or args.drag or args.maximise or args.hints or args.drops or
                args.click_under_hint):
            interactive(desktop, app, program)
        if args.click:
            try_click(desktop, app)
        if args.drag:
            try_drag(desktop, app)
        if args.maximise:
            try_maximise(desktop, app)
        if args.hints:
            try_hints(desktop, app)
        if args.click_under_hint:
            try_click_under_hint(desktop, app)
        if args.shot:
            desktop.run("import", "-window", "root", os.path.abspath(args.shot))
            print(f"screenshot: {args.shot}")
        if args.drops:  # last: they end with Quit
            try_drops(desktop, app, args.drops, args.load)
    except KeyboardInterrupt:
        pass
    finally:
        if app is not None and args.log:
            shutil.copy(app.log_path, args.log)
        harness.end_all()
        desktop.stop()
        for folder in list(harness._scratch):
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
