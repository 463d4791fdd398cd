"""Drives the whole program for a while with random but plausible input.

Usage: soak.py PATH/TO/mirandel [minutes] [seed]

The program, built with AddressSanitizer and UndefinedBehaviorSanitizer, runs
on its own Xvfb in a scratch folder. Each step is a click, right-click, drag,
typed text, key, combo choice, language choice, Calculate, a film opened with
Ctrl+O or dropped from another program's window (a real one, or a file that
is no film), or Quit and a new start. Every
other run has a stand-in for ffprobe that takes longer than a step to answer
(tests/film's film_stand_in_answers_slowly, built beside the program), and
Quit comes while it reads. After every step: the window still answers a ping, no sanitizer has
spoken, no message box is up, and Mirandel.ini is exactly two lines. Prints
the steps, the faults and the resident memory; exits non-zero on any fault.
The seed is printed first: the same seed replays the same input.
"""

import ctypes
import os
import random
import re
import select
import sys
import tempfile
import time

import harness
from test_film import make_film

# Right-hand figures: client coordinates from resources/main.ui.
BACKGROUND = [(45, 200), (455, 250), (250, 62), (150, 62), (440, 330), (55, 330)]
FIELDS = {"ed_Laenge": (158, 124), "ed_Menu": (326, 203), "ed_Anz1": (271, 123),
          "ed_Anz2": (271, 152), "comb_bps1": (335, 122), "comb_bps2": (335, 151)}
COMBO_BUTTONS = {"comb_bps1": (366, 122), "comb_bps2": (366, 151), "cb_Medium": (225, 192)}
ARROWS = [(290, 118), (290, 129), (290, 147), (290, 158)]
CALCULATE = (154, 374)
QUIT = (337, 374)
GLOBE = (440, 352, 41, 41)  # opens a browser: left out
QUIT_FACE = (286, 355, 107, 42)  # Quit is a step of its own

TEXTS = ["90", "120", "4", "2", "448", "1536", "0", "-7", "$5A", "1e3", " 12 ", "3.5",
         "99999999999999999999", "äöüß", "€", "日本語", "Ωμέγα", "ｆｕｌｌ", "٣٤", "😀", "\t"]
KEYS = ["Up", "Down", "Tab", "shift+Tab", "BackSpace", "Delete", "Home", "End", "ctrl+a",
        "ctrl+z", "ctrl+c", "ctrl+v", "Return", "Escape", "Left", "Right", "Page_Up"]
SETTINGS = re.compile(rb"\[Language\]\r\n[12]\r\n")
SANITIZER = re.compile(r"Sanitizer|runtime error:")
SCREEN_W, SCREEN_H = harness.SCREEN
CLIENT_W, CLIENT_H = harness.CLIENT_SIZE
ANSWER_WAIT = 60  # seconds for a ping on a busy 2-core machine


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Ping:
    """Asks a window's event loop for the _NET_WM_PING answer, as a window manager does."""

    CLIENT_MESSAGE = 33
    STRUCTURE_NOTIFY = 1 << 17  # Qt answers to the root with this mask
    ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)

    def __init__(self, display):
        x = self.x11 = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.c_void_p]
        x.XFlush.argtypes = x.XPending.argtypes = x.XConnectionNumber.argtypes = \
            x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XSetErrorHandler.argtypes = [self.ERROR_HANDLER]
        # A window that is gone would end this process through Xlib's default handler.
        self._ignore = self.ERROR_HANDLER(lambda dpy, error: 0)
        x.XSetErrorHandler(self._ignore)
        self.dpy = x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit(f"cannot open display {display}")
        self.root = x.XDefaultRootWindow(self.dpy)
        self.protocols = x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.ping_atom = x.XInternAtom(self.dpy, b"_NET_WM_PING", 0)
        x.XSelectInput(self.dpy, self.root, self.STRUCTURE_NOTIFY)
        self.stamp = 0

    def answers(self, window, timeout=ANSWER_WAIT):
        self.stamp += 1
        event = _Event()
        message = event.xclient
        message.type = self.CLIENT_MESSAGE
        message.window = window
        message.message_type = self.protocols
        message.format = 32
        message.data[0], message.data[1], message.data[2] = self.ping_atom, self.stamp, window
        self.x11.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.x11.XFlush(self.dpy)
        fd = self.x11.XConnectionNumber(self.dpy)
        deadline = time.monotonic() + timeout
        while True:
            while self.x11.XPending(self.dpy):
                reply = _Event()
                self.x11.XNextEvent(self.dpy, ctypes.byref(reply))
                got = reply.xclient
                if (reply.type == self.CLIENT_MESSAGE and got.message_type == self.protocols
                        and got.data[0] == self.ping_atom and got.data[1] == self.stamp):
                    return True
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            select.select([fd], [], [], left)

    def close(self):
        self.x11.XCloseDisplay(self.dpy)


def resident_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
    except (OSError, AttributeError):
        return 0


class Soak:
    def __init__(self, program, seconds, seed):
        self.program, self.seconds, self.rng = program, seconds, random.Random(seed)
        self.steps = self.faults = self.runs = 0
        self.films_opened = self.quits_while_reading = 0
        self.desktop = harness.Desktop()
        self.desktop.start()
        self.desktop.env.update(
            ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:quarantine_size_mb=8",
            UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
        self.workdir = tempfile.mkdtemp(prefix="work-", dir=self.desktop.tmp)
        self.settings = os.path.join(self.workdir, "Mirandel.ini")
        self.ping = Ping(self.desktop.env["DISPLAY"])
        films = tempfile.mkdtemp(prefix="films-", dir=self.desktop.tmp)
        self.films = [os.path.join(films, "Ein Film.mkv"), os.path.join(films, "notes.mkv")]
        make_film(self.films[0])
        with open(self.films[1], "w") as f:
            f.write("Spielfilm, 90 Minuten, AC-3 448\n")
        # A folder whose ffprobe answers only after a few seconds.
        stand_in = os.path.join(os.path.dirname(program), os.pardir, "tests", "film",
                                "film_stand_in_answers_slowly")
        self.slow_reader = None
        if os.path.exists(stand_in):
            self.slow_reader = tempfile.mkdtemp(prefix="slow-", dir=self.desktop.tmp)
            os.symlink(os.path.abspath(stand_in), os.path.join(self.slow_reader, "ffprobe"))
        self.app = None
        self.memory = []  # (seconds since the soak began, run, age of the run, kB)

    # --- the program

    def start(self):
        env = {}
        # Every other run, the first among them, reads slowly.
        self.reads_slowly = self.slow_reader is not None and self.runs % 2 == 0
        if self.reads_slowly:
            env["PATH"] = self.slow_reader + os.pathsep + os.environ.get("PATH", "")
        self.app = harness.App(self.desktop, self.program, self.workdir, **env)
        self.app.started = time.monotonic()
        self.app.log_seen = 0
        self.runs += 1

    def fault(self, what):
        self.faults += 1
        print(f"FAULT at step {self.steps} (run {self.runs}): {what}", flush=True)
        if self.app:
            print("  program output, last lines:\n    " +
                  "\n    ".join(self.app.log().splitlines()[-25:]), flush=True)

    def sanitizer_spoke(self):
        with open(self.app.log_path, "rb") as f:
            f.seek(self.app.log_seen)
            text = f.read()
        self.app.log_seen += len(text)
        return bool(SANITIZER.search(text.decode(errors="replace")))

    def check(self):
        """After every step: the program answers, stays quiet and keeps its file right."""
        if self.app.proc.poll() is not None:
            said = " after a sanitizer report" if self.sanitizer_spoke() else ""
            self.fault(f"the program ended with {self.app.proc.returncode}{said}")
            self.app.stop()
            self.start()
            return
        if not self.ping.answers(self.app.window):
            self.fault(f"the window did not answer within {ANSWER_WAIT} s")
        if self.sanitizer_spoke():
            self.fault("a sanitizer reported")
        self.check_settings()
        for window in self.app.popups():
            kind = self.desktop.run("xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE",
                                    check=False).stdout
            if "DIALOG" in kind:
                self.fault("a message box is up")
                self.desktop.xdo("key", "--window", window, "Return")

    def check_settings(self):
        if not os.path.lexists(self.settings):
            return
        with open(self.settings, "rb") as f:
            content = f.read()
        if not SETTINGS.fullmatch(content):
            self.fault(f"Mirandel.ini holds {content!r}")

    # --- input

    def inside(self, rect, x, y):
        rx, ry, rw, rh = rect
        return rx <= x < rx + rw and ry <= y < ry + rh

    def anywhere(self):
        while True:
            x, y = self.rng.randrange(2, CLIENT_W - 2), self.rng.randrange(2, CLIENT_H - 2)
            if not self.inside(GLOBE, x, y) and not self.inside(QUIT_FACE, x, y):
                return x, y

    def xdo(self, *args):
        self.desktop.run("xdotool", *map(str, args), check=False)

    def click_somewhere(self):
        self.app.click(*self.anywhere(), button=self.rng.choice([1, 1, 1, 3, 2]))

    def drag(self):
        if self.rng.random() < 0.5:  # the background moves the window
            x, y = self.rng.choice(BACKGROUND)
            left, top = self.app.position()
            dx, dy = self.rng.randint(-80, 80), self.rng.randint(-80, 80)
            # Keep the window on the screen, drifting back towards where it started.
            if not 20 < left + dx < SCREEN_W - CLIENT_W - 20:
                dx = harness.HOME_POSITION[0] - left
            if not 20 < top + dy < SCREEN_H - CLIENT_H - 20:
                dy = harness.HOME_POSITION[1] - top
        else:  # across fields, labels and arrows
            x, y = self.anywhere()
            dx, dy = self.rng.randint(-60, 60), self.rng.randint(-60, 60)
        self.app.drag(x, y, dx, dy, steps=self.rng.randint(1, 8))

    def type_text(self):
        name = self.rng.choice(list(FIELDS))
        self.app.click(*FIELDS[name])
        if self.rng.random() < 0.7:
            self.xdo("key", "ctrl+a")
        kind = self.rng.random()
        if kind < 0.15:
            text = "".join(self.rng.choice("0123456789") for _ in range(self.rng.randint(20, 300)))
        elif kind < 0.3:
            text = "".join(chr(self.rng.randint(0x20, 0x7e)) for _ in range(self.rng.randint(50, 250)))
        elif kind < 0.4:
            text = "".join(chr(self.rng.choice([self.rng.randint(0xa0, 0x17f),
                                                self.rng.randint(0x370, 0x3ff),
                                                self.rng.randint(0x4e00, 0x4fff)]))
                           for _ in range(self.rng.randint(5, 60)))
        else:
            text = self.rng.choice(TEXTS)
        self.xdo("type", "--delay", 8, text)

    def press_keys(self):
        self.app.click(*self.rng.choice(list(FIELDS.values())))
        self.xdo("key", "--delay", 30, *self.rng.choices(KEYS, k=self.rng.randint(1, 6)))

    def choose_in_combo(self):
        name = self.rng.choice(list(COMBO_BUTTONS))
        self.app.click(*COMBO_BUTTONS[name])
        moves = self.rng.choices(["Down", "Up", "Home", "End"], k=self.rng.randint(0, 4))
        self.xdo("key", "--delay", 40, *moves, self.rng.choice(["Return", "Return", "Escape"]))

    def step_arrows(self):
        x, y = self.rng.choice(ARROWS)
        if self.rng.random() < 0.7:
            self.app.click(x, y)
            return
        self.app.point(x, y)  # held: the arrow repeats
        self.xdo("mousedown", 1)
        time.sleep(self.rng.uniform(0.2, 1.5))
        self.xdo("mouseup", 1)

    def choose_language(self):
        self.close_popups()
        self.app.click(*self.rng.choice(BACKGROUND), button=3)
        try:
            menu = harness.wait_for(self.app.popups, "the language menu", timeout=20)[0]
        except AssertionError:
            return  # an over-busy machine: the next steps go on
        out = self.desktop.run("xwininfo", "-id", str(menu), check=False).stdout
        found = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", out)}
        if len(found) < 4:
            return
        x = found["Absolute upper-left X"] + found["Width"] // 2
        row = self.rng.choice([0.27, 0.73])  # Deutsch above, English below
        y = found["Absolute upper-left Y"] + int(found["Height"] * row)
        self.xdo("mousemove", x, y)
        self.xdo("click", 1)

    def calculate(self):
        self.app.click(*CALCULATE, button=self.rng.choice([1, 1, 3]))

    def open_film(self):
        """A film dropped from another program's window, or opened with Ctrl+O, its
        path typed into the dialog and Return; with the slow reader, sometimes Quit
        at once, while it reads."""
        self.close_popups()
        film = self.rng.choice(self.films)
        if self.rng.random() < 0.5:
            if harness.drop_file(self.desktop, self.app, film) != "dropped":
                self.fault("the window refused a dropped film")
            self.after_film()
            return
        self.app.click(*FIELDS["ed_Laenge"])
        self.xdo("key", "ctrl+o")
        try:
            dialog = harness.wait_for(lambda: self.desktop.run(
                "xdotool", "search", "--onlyvisible", "--name", "^(Film öffnen|Open a film)$",
                check=False).stdout.split(), "the dialog that opens a film", timeout=20)[0]
        except AssertionError:
            return  # an over-busy machine: the next steps go on
        self.xdo("windowfocus", "--sync", dialog)
        self.xdo("type", "--delay", 8, film)
        self.xdo("key", "Return")
        self.after_film()

    def after_film(self):
        self.films_opened += 1
        if self.reads_slowly and self.rng.random() < 0.5:
            self.quits_while_reading += 1
            self.quit_and_start()

    def close_popups(self):
        for _ in range(3):
            if not self.app.popups():
                return
            self.xdo("key", "Escape")
            time.sleep(0.2)

    def quit(self):
        """Quits with the Ende label, as a user does, and checks how the program ended."""
        self.close_popups()
        self.app.click(*QUIT)
        try:
            code = self.app.wait_exit(harness.WAIT)
            if code != 0:
                self.fault(f"the program ended with {code} on Quit")
        except AssertionError:
            self.fault("Quit did not end the program")
            self.app.stop()
        if self.sanitizer_spoke():
            self.fault("a sanitizer reported on the way out")
        self.check_settings()
        if not os.path.exists(self.settings):
            self.fault("Quit left no Mirandel.ini")

    def quit_and_start(self):
        self.quit()
        self.start()

    # --- memory

    def sample_memory(self):
        now = time.monotonic()
        kb = resident_kb(self.app.proc.pid)
        if kb:
            self.memory.append((now - self.began, self.runs, now - self.app.started, kb))

    # --- the soak

    def run(self):
        actions = [(self.click_somewhere, 20), (self.drag, 10), (self.type_text, 15),
                   (self.press_keys, 10), (self.choose_in_combo, 10), (self.step_arrows, 10),
                   (self.choose_language, 6), (self.calculate, 15), (self.open_film, 3),
                   (self.quit_and_start, 0.1)]
        functions, weights = zip(*actions)
        self.began = time.monotonic()
        self.start()
        self.sample_memory()
        next_sample = 10
        while time.monotonic() - self.began < self.seconds and self.faults < 20:
            action = self.rng.choices(functions, weights)[0]
            self.steps += 1
            try:
                action()
            except Exception as error:  # the driver's own trouble is a fault too
                self.fault(f"{action.__name__}: {error}")
            self.check()
            if time.monotonic() - self.began >= next_sample:
                self.sample_memory()
                if next_sample % 60 == 0:
                    _, run, age, kb = self.memory[-1]
                    print(f"{next_sample // 60} min: {self.steps} steps, {self.faults} faults, "
                          f"run {run} ({age / 60:.1f} min old) {kb} kB", flush=True)
                next_sample += 10
        self.sample_memory()
        self.quit()

    def report(self, seed):
        print(f"seed {seed}: {self.steps} steps in {self.runs} runs, {self.faults} faults; "
              f"{self.films_opened} films dropped or opened, {self.quits_while_reading} quits while one "
              f"was read")
        if not self.memory:
            return
        first, last = self.memory[0], self.memory[-1]
        at_minute = next((m for m in self.memory if m[0] >= 60), last)
        print(f"resident memory: start {first[3]} kB, after 1 min {at_minute[3]} kB "
              f"(run {at_minute[1]}), end {last[3]} kB (run {last[1]}, "
              f"{last[2] / 60:.1f} min old)")
        runs = {}
        for sample in self.memory:
            runs.setdefault(sample[1], []).append(sample)
        longest = max(runs.values(), key=lambda samples: samples[-1][2])
        after_minute = [s for s in longest if s[2] >= 60]
        if after_minute:
            print(f"longest run ({longest[-1][2] / 60:.1f} min): {after_minute[0][3]} kB at 1 min, "
                  f"{max(s[3] for s in after_minute)} kB most after it, {longest[-1][3]} kB at its end")


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[1])
    minutes = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else int.from_bytes(os.urandom(4), "little")
    print(f"soak: {minutes:g} min, seed {seed}", flush=True)
    soak = None
    try:
        soak = Soak(program, minutes * 60, seed)
        soak.run()
    finally:
        if soak is not None:
            soak.report(seed)
            soak.ping.close()
            harness.end_all()
            soak.desktop.stop()
    sys.exit(1 if soak.faults else 0)


if __name__ == "__main__":
    main()
