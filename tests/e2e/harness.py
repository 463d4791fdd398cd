"""Runs Mirandel on a private X server and drives it as a person would.

A Desktop is an Xvfb server plus a D-Bus session (for the accessibility bus);
an App is one run of the program on it, in its own working directory. Input
goes through XTEST (xdotool), pictures come from the screen (ImageMagick's
import), and texts are read over AT-SPI the way a screen reader reads them.

Everything started here is ended here: each process gets its own process
group, dies with the test runner (PR_SET_PDEATHSIG) and is killed on the way
out, also after a failure, SIGTERM or a timeout. Waits poll a condition with
generous limits; nothing is timed.
"""

import ctypes
import json
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PYTHON = "/usr/bin/python3"  # Debian's, which has pyatspi
HERE = os.path.dirname(os.path.abspath(__file__))
PROBE = os.path.join(HERE, "atspi_probe.py")
ORCA_SPEECH = os.path.join(HERE, "orca_speech.py")
REPO = os.path.dirname(os.path.dirname(HERE))

HOME_POSITION = (277, 145)
CLIENT_SIZE = (495, 408)
DESKTOP_COLOUR = (46, 92, 138)
SCREEN = (1024, 768)

# Long enough for a 2-core machine that is also compiling.
WAIT = 90

_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1
_live = []  # every process started and not yet ended
_scratch = []  # temporary folders not yet removed


def _die_with_parent():
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


def start_process(args, **kwargs):
    proc = subprocess.Popen(args, start_new_session=True, preexec_fn=_die_with_parent,
                            stdin=subprocess.DEVNULL, **kwargs)
    _live.append(proc)
    return proc


def end_process(proc, grace=10):
    """Ends the process and whatever else still runs in its group."""
    if proc in _live:
        _live.remove(proc)
    if proc.returncode is not None:
        return  # reaped already: its group id may belong to someone else by now
    # Until the leader is reaped its id cannot be reused, so the group is ours.
    _signal_group(proc, signal.SIGTERM)
    deadline = time.monotonic() + grace
    while not _exited(proc) and time.monotonic() < deadline:
        time.sleep(0.05)
    _signal_group(proc, signal.SIGKILL)  # whatever ignored the request, leader included
    proc.wait()


def _signal_group(proc, signum):
    try:
        os.killpg(proc.pid, signum)
    except ProcessLookupError:
        pass


def _exited(proc):
    """Whether the process has ended, without reaping it."""
    return os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None


def end_all():
    for proc in reversed(list(_live)):
        end_process(proc)


def wait_for(condition, what, timeout=WAIT, interval=0.2):
    """Polls until condition() returns something truthy and returns it."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"gave up after {timeout} s waiting for {what}")
        time.sleep(interval)


def _read_line(fd, what, timeout=WAIT):
    data = b""
    deadline = time.monotonic() + timeout
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise AssertionError(f"gave up waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            raise AssertionError(f"{what}: the process ended first")
        data += chunk
    return data.decode().strip()


def program_path():
    if len(sys.argv) > 1:
        return os.path.abspath(sys.argv[1])
    if os.environ.get("MIRANDEL"):
        return os.environ["MIRANDEL"]
    path = os.path.join(REPO, "build", "src", "mirandel")
    if os.access(path, os.X_OK):
        return path
    raise SystemExit("usage: test_NAME.py PATH/TO/mirandel (or set MIRANDEL)")


def paint_root(display, rgb):
    """Gives the bare desktop one flat colour, so see-through pixels are recognisable.

    The colour is also the root's background picture (_XROOTPMAP_ID), which is
    what a compositing manager paints as the desktop.
    """
    x11 = ctypes.CDLL("libX11.so.6")
    c_ulong, c_void_p, c_int = ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int
    x11.XOpenDisplay.restype = c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = c_ulong
    x11.XDefaultRootWindow.argtypes = [c_void_p]
    x11.XDefaultScreen.argtypes = [c_void_p]
    x11.XDefaultDepth.argtypes = [c_void_p, c_int]
    x11.XCreatePixmap.restype = c_ulong
    x11.XCreatePixmap.argtypes = [c_void_p, c_ulong, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
    x11.XCreateGC.restype = c_void_p
    x11.XCreateGC.argtypes = [c_void_p, c_ulong, c_ulong, c_void_p]
    x11.XSetForeground.argtypes = [c_void_p, c_void_p, c_ulong]
    x11.XFillRectangle.argtypes = [c_void_p, c_ulong, c_void_p, c_int, c_int, ctypes.c_uint,
                                   ctypes.c_uint]
    x11.XFreeGC.argtypes = [c_void_p, c_void_p]
    x11.XSetWindowBackgroundPixmap.argtypes = [c_void_p, c_ulong, c_ulong]
    x11.XInternAtom.restype = c_ulong
    x11.XInternAtom.argtypes = [c_void_p, ctypes.c_char_p, c_int]
    x11.XChangeProperty.argtypes = [c_void_p, c_ulong, c_ulong, c_ulong, c_int, c_int, c_void_p,
                                    c_int]
    x11.XSetCloseDownMode.argtypes = [c_void_p, c_int]
    x11.XClearWindow.argtypes = [c_void_p, c_ulong]
    x11.XCloseDisplay.argtypes = [c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError(f"cannot open display {display}")
    root = x11.XDefaultRootWindow(dpy)
    r, g, b = rgb
    pixmap = x11.XCreatePixmap(dpy, root, 1, 1, x11.XDefaultDepth(dpy, x11.XDefaultScreen(dpy)))
    gc = x11.XCreateGC(dpy, pixmap, 0, None)
    x11.XSetForeground(dpy, gc, (r << 16) | (g << 8) | b)  # 24-bit TrueColor
    x11.XFillRectangle(dpy, pixmap, gc, 0, 0, 1, 1)
    x11.XFreeGC(dpy, gc)
    x11.XSetWindowBackgroundPixmap(dpy, root, pixmap)
    xa_pixmap = 20
    for name in (b"_XROOTPMAP_ID", b"_XSETROOT_ID"):
        x11.XChangeProperty(dpy, root, x11.XInternAtom(dpy, name, 0), xa_pixmap, 32, 0,
                            ctypes.byref(c_ulong(pixmap)), 1)
    x11.XSetCloseDownMode(dpy, 1)  # RetainPermanent: the picture outlives this connection
    x11.XClearWindow(dpy, root)
    x11.XCloseDisplay(dpy)


def selection_owned(display, name):
    """Whether some client owns the X selection of that name (a compositor: _NET_WM_CM_S0)."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetSelectionOwner.restype = ctypes.c_ulong
    x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError(f"cannot open display {display}")
    try:
        return x11.XGetSelectionOwner(dpy, x11.XInternAtom(dpy, name.encode(), 0)) != 0
    finally:
        x11.XCloseDisplay(dpy)


class Image:
    """A screenshot as 8-bit RGB."""

    def __init__(self, ppm):
        match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not match or match.group(3) != b"255":
            raise AssertionError("unexpected screenshot format")
        self.width, self.height = int(match.group(1)), int(match.group(2))
        self.data = ppm[match.end():]

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def dominant(self, x, y, w, h):
        """The commonest colour of a rectangle: a label's background, not its letters."""
        counts = {}
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                colour = self.pixel(xx, yy)
                counts[colour] = counts.get(colour, 0) + 1
        return max(counts, key=counts.get)


class Desktop:
    """An Xvfb server and a D-Bus session, with an environment to run clients in."""

    # Whether windows can have a compositor's shadow under their see-through pixels.
    shadows = False

    def __init__(self, colour=DESKTOP_COLOUR, screen=SCREEN):
        self.colour = colour
        self.screen = screen
        self.tmp = tempfile.mkdtemp(prefix="mirandel-e2e-")
        _scratch.append(self.tmp)
        self.env = None

    def start(self):
        runtime = os.path.join(self.tmp, "runtime")
        os.mkdir(runtime, 0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DISPLAY", "WAYLAND_", "DBUS_", "XDG_", "XAUTHORITY"))}
        # The accessibility bus lives under XDG_RUNTIME_DIR: a private one keeps
        # parallel runs apart.
        env.update(XDG_RUNTIME_DIR=runtime, XDG_CACHE_HOME=os.path.join(self.tmp, "cache"),
                   XDG_CONFIG_HOME=os.path.join(self.tmp, "config"), LANG="C.UTF-8")

        ready_r, ready_w = os.pipe()
        with open(os.path.join(self.tmp, "xvfb.log"), "wb") as log:
            self.xvfb = start_process(
                ["Xvfb", "-displayfd", str(ready_w), "-screen", "0", "%dx%dx24" % self.screen,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(ready_w,), stdout=log, stderr=log, env=env)
        os.close(ready_w)
        try:
            env["DISPLAY"] = ":" + _read_line(ready_r, "Xvfb to report its display")
        finally:
            os.close(ready_r)

        with open(os.path.join(self.tmp, "dbus.log"), "wb") as log:
            self.dbus = start_process(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                      stdout=subprocess.PIPE, stderr=log, env=env)
        env["DBUS_SESSION_BUS_ADDRESS"] = _read_line(self.dbus.stdout.fileno(),
                                                     "dbus-daemon to report its address")
        self.env = env
        self._sessions = []
        self.start_session()

    def start_session(self):
        """Readies the X server for the program: here the desktop's colour only."""
        if self.colour:
            paint_root(self.env["DISPLAY"], self.colour)

    def session_process(self, name, args, env=None):
        with open(os.path.join(self.tmp, name + ".log"), "wb") as log:
            proc = start_process(args, stdout=log, stderr=log, env=env or self.env)
        self._sessions.append(proc)
        return proc

    def moves_asked(self):
        """How many window moves programs have asked the compositor for, where the
        compositor moves windows and says so; else None."""
        return None

    def client_env(self):
        """The environment the program runs in."""
        return dict(self.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")

    def stop(self):
        for proc in reversed(getattr(self, "_sessions", [])):
            end_process(proc)
        # The accessibility bus launcher was started by the session bus: its group goes too.
        for proc in (getattr(self, "dbus", None), getattr(self, "xvfb", None)):
            if proc is not None:
                end_process(proc)
        if getattr(self, "dbus", None) is not None:
            self.dbus.stdout.close()
        shutil.rmtree(self.tmp, ignore_errors=True)
        if self.tmp in _scratch:
            _scratch.remove(self.tmp)

    def run(self, *args, timeout=WAIT, check=True):
        return subprocess.run(args, env=self.env, capture_output=True, text=True,
                              timeout=timeout, check=check, stdin=subprocess.DEVNULL)

    def xdo(self, *args):
        self.run("xdotool", *map(str, args))

    def screenshot(self):
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                             capture_output=True, timeout=WAIT, check=True,
                             stdin=subprocess.DEVNULL).stdout
        return Image(raw)

    def pointer_window(self):
        """The top-level window under the pointer, as X decides it (0 for the desktop)."""
        out = self.run("xdotool", "getmouselocation", "--shell").stdout
        return int(re.search(r"WINDOW=(\d+)", out).group(1))

    def launch(self, program, workdir, **env):
        return App(self, program, workdir, **env)

    def shows_desktop(self, pixel):
        """Whether a screen pixel shows the bare desktop (perhaps under a window's shadow)."""
        if pixel == self.colour:
            return True
        if not self.shadows or not self.colour[1]:
            return False
        shade = pixel[1] / self.colour[1]
        return 0.2 < shade <= 1 and all(abs(p - c * shade) <= 6
                                         for p, c in zip(pixel, self.colour))


class App:
    """One run of the program, with its window located and its texts readable.

    program is its path, or a command line that ends in running it in the same
    process; an extra variable given as None is left out of its environment."""

    def __init__(self, desktop, program, workdir, **extra_env):
        self.desktop = desktop
        self.workdir = workdir
        env = {k: v for k, v in dict(desktop.client_env(), **extra_env).items() if v is not None}
        args = program if isinstance(program, list) else [program]
        self.log_path = os.path.join(desktop.tmp, "app-%d.log" % time.monotonic_ns())
        with open(self.log_path, "wb") as log:
            self.proc = start_process(args, cwd=workdir, env=env, stdout=log,
                                      stderr=subprocess.STDOUT)
        try:
            self.window = wait_for(self._find_window, "the window to map")
        except BaseException:
            self.stop()
            raise

    def _find_window(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the program ended with {self.proc.returncode} before "
                                 f"its window showed:\n{self.log()}")
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid),
                                 "--name", "^Mirandel$", check=False).stdout.split()
        return int(found[0]) if found else None

    def log(self):
        with open(self.log_path, errors="replace") as f:
            return f.read()[-3000:]

    def stop(self):
        end_process(self.proc)

    def wait_exit(self, timeout=WAIT):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program still runs after {timeout} s") from None

    # --- the window as X sees it

    def geometry(self):
        """(x, y, width, height) of the client area on the screen."""
        out = self.desktop.run("xwininfo", "-id", str(self.window)).stdout

        def field(name):
            return int(re.search(name + r":\s+(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def position(self):
        return self.geometry()[:2]

    def parent_is_root(self):
        """False once a window manager has put the window into a frame of its own."""
        out = self.desktop.run("xwininfo", "-children", "-id", str(self.window)).stdout
        parent = re.search(r"Parent window id: (.*)", out)
        return bool(parent) and "(the root window)" in parent.group(1)

    def motif_hints(self):
        """The _MOTIF_WM_HINTS values (flags, functions, decorations, ...) or None."""
        out = self.desktop.run("xprop", "-id", str(self.window), "_MOTIF_WM_HINTS").stdout
        if "=" not in out:
            return None
        return [int(v, 0) for v in out.split("=", 1)[1].split(",")]

    def size_hints(self):
        """The WM_NORMAL_HINTS sizes as {"minimum": (w, h), "maximum": (w, h)}, where set."""
        out = self.desktop.run("xprop", "-id", str(self.window), "WM_NORMAL_HINTS").stdout
        return {kind: (int(w), int(h)) for kind, w, h in
                re.findall(r"program specified (minimum|maximum) size: (\d+) by (\d+)", out)}

    def park_pointer(self, top_left=None):
        """Moves the pointer to the screen corner farthest from the window's middle, so
        that neither it nor a hint covers the window."""
        width, height = self.desktop.screen
        left, top = top_left or self.position()
        middle = (left + CLIENT_SIZE[0] // 2, top + CLIENT_SIZE[1] // 2)
        corner = max([(2, 2), (width - 3, 2), (2, height - 3), (width - 3, height - 3)],
                     key=lambda c: abs(c[0] - middle[0]) + abs(c[1] - middle[1]))
        self.desktop.xdo("mousemove", *corner)

    # --- input, in window client coordinates

    def to_screen(self, x, y):
        left, top = self.position()
        return left + x, top + y

    def point(self, x, y):
        self.desktop.xdo("mousemove", *self.to_screen(x, y))

    def click(self, x, y, button=1):
        self.point(x, y)
        self.desktop.xdo("click", button)

    def drag(self, x, y, dx, dy, steps=5):
        """Presses the left button at (x, y) and moves the pointer by (dx, dy) in steps."""
        sx, sy = self.to_screen(x, y)
        self.desktop.xdo("mousemove", sx, sy)
        asked = self.desktop.moves_asked()
        self.desktop.xdo("mousedown", 1)
        if asked is not None:
            # A compositor's move follows the pointer from where it is when the program
            # asks; a hand is not as quick as xdotool, so wait as a busy machine needs.
            try:
                wait_for(lambda: self.desktop.moves_asked() > asked, "the program to ask "
                         "for the move", timeout=20, interval=0.05)
            except AssertionError:
                pass  # the press did not start a move: the drag shows what the window does
        for i in range(1, steps + 1):
            self.desktop.xdo("mousemove", sx + dx * i // steps, sy + dy * i // steps)
        # Held a moment, as a hand holds it: where the compositor moves the window,
        # a release that comes before it has taken the move over leaves it moving
        # the window until the next click, which then never reaches a program.
        time.sleep(0.5)
        self.desktop.xdo("mouseup", 1)

    def choose(self, menu, name):
        """Clicks the item of that name in a menu heard of through Events."""
        item = next((i for i in menu if i["name"] == name), None)
        if item is None:
            raise AssertionError(f"no {name!r} in the menu {[i['name'] for i in menu]}")
        self.desktop.xdo("mousemove", item["x"] + item["w"] // 2, item["y"] + item["h"] // 2)
        self.desktop.xdo("click", 1)

    def key(self, *keys):
        self.desktop.xdo("key", "--delay", 40, *keys)

    def type(self, text):
        self.desktop.xdo("type", "--delay", 40, text)

    # --- what a screen reader sees

    def accessibles(self):
        """The program's accessible tree now; a node that cannot be read is left out."""
        def probe():
            run = self.desktop.run(PYTHON, PROBE, "tree", str(self.proc.pid), check=False)
            probe.error = run.stderr
            return run.returncode == 0 and [json.loads(run.stdout or "[]")]
        try:
            return wait_for(probe, "the accessibility probe")[0]
        except AssertionError:
            raise AssertionError(f"the accessibility probe keeps failing:\n{probe.error}") from None

    def ask_every_text_question(self):
        """Asks every field every question about its text over AT-SPI, as assistive tools
        do (atspi_probe.py texts); what each answered. A window that hangs answers none."""
        run = self.desktop.run(PYTHON, PROBE, "texts", str(self.proc.pid), check=False)
        if run.returncode != 0:
            raise AssertionError(f"the questions failed: {run.stderr[-2000:]}")
        return json.loads(run.stdout)

    def press(self, role, name):
        """Runs the press action of the node of that role and name, as a screen reader does."""
        run = self.desktop.run(PYTHON, PROBE, "press", str(self.proc.pid), role, name, check=False)
        if run.stdout.strip() != "true":
            raise AssertionError(f"no press action on the {role} {name!r}: {run.stderr}")

    def wait_accessible(self, predicate, what, timeout=WAIT):
        return wait_for(lambda: next((n for n in self.accessibles() if predicate(n)), None),
                        what, timeout)

    def node_at(self, role, x, y, nodes=None):
        """The node of that role whose top-left corner is at client (x, y), give or take 2 px."""
        sx, sy = self.to_screen(x, y)
        for node in nodes if nodes is not None else self.accessibles():
            if node["role"] == role and abs(node["x"] - sx) <= 2 and abs(node["y"] - sy) <= 2:
                return node
        return None

    def field_text(self, x, y):
        """The text in the field at client (x, y), or None while it cannot be read."""
        node = self.node_at("text", x, y)
        return node and node.get("text")

    def wait_text(self, role, x, y, text, key="name", timeout=WAIT):
        """Waits until the node at (x, y) reads text; fails saying what it reads instead."""
        def check():
            node = self.node_at(role, x, y)
            return node if node and node.get(key) == text else None
        try:
            return wait_for(check, f"the {role} at ({x},{y}) to read {text!r}", timeout)
        except AssertionError:
            node = self.node_at(role, x, y)
            raise AssertionError(f"the {role} at ({x},{y}) reads "
                                 f"{node and node.get(key)!r}, not {text!r}") from None

    def popups(self):
        """Other windows of the program now on the screen, hints left out: its menus."""
        found = self.desktop.run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid),
                                 "--classname", "mirandel", check=False).stdout.split()
        return [int(w) for w in found if int(w) != self.window and "TOOLTIP" not in
                self.desktop.run("xprop", "-id", w, "_NET_WM_WINDOW_TYPE", check=False).stdout]

    def events(self):
        return Events(self)


class Events:
    """Focus changes and menus being shown, as a screen reader hears of them."""

    def __init__(self, app):
        self.app = app
        self._log = open(os.path.join(app.desktop.tmp, "events.log"), "ab")
        # A listener that registers while the program is still joining the
        # accessibility bus can go unheard for good: let it join first.
        app.wait_accessible(lambda node: node["role"] == "application",
                            "the program on the accessibility bus")
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        self._buffer = b""
        self.proc = start_process([PYTHON, PROBE, "watch", str(self.app.proc.pid)],
                                  env=self.app.desktop.env, stdout=subprocess.PIPE,
                                  stderr=self._log)
        self.next("ready", "the event watcher to start")

    def close(self, keep_log=False):
        if getattr(self, "proc", None) is not None:
            end_process(self.proc)
            self.proc.stdout.close()
        if not keep_log:
            self._log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def next(self, kind, what, match=lambda record: True, timeout=WAIT):
        """The next record of that kind ("focus", "menu") that matches; others are dropped."""
        deadline = time.monotonic() + timeout
        fd = self.proc.stdout.fileno()
        while True:
            while b"\n" in self._buffer:
                line, self._buffer = self._buffer.split(b"\n", 1)
                record = json.loads(line)
                if kind in record and match(record[kind]):
                    return record[kind]
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                raise AssertionError(f"gave up after {timeout} s waiting for {what}")
            chunk = os.read(fd, 65536)
            if not chunk:
                raise AssertionError(f"the event watcher ended while waiting for {what}")
            self._buffer += chunk

    def drain(self):
        """Drops what has been heard so far."""
        fd = self.proc.stdout.fileno()
        while select.select([fd], [], [], 0)[0]:
            chunk = os.read(fd, 65536)
            if not chunk:
                break
        self._buffer = b""

    def wait_heard(self, fields=((150, 124), (325, 203))):
        """Moves the focus between two fields until the program reports a change.

        The program learns of a new listener asynchronously and says nothing
        until then; after this it is known to be listening. A listener left
        unheard for a while is registered anew.
        """
        deadline = time.monotonic() + WAIT
        turn = 0
        while True:
            self.app.click(*fields[turn % 2])
            try:
                self.next("focus", "a focus change", timeout=3)
                break
            except AssertionError:
                if time.monotonic() > deadline:
                    raise
            turn += 1
            if turn % 2 == 0:
                self.close(keep_log=True)
                self._start()
        self.drain()


class ScreenReader:
    """The Orca screen reader on a desktop, and what it says.

    Nothing is heard: each utterance comes as a line from orca_speech.py. Orca
    answers a key in its own time, so what it says after a key is what comes
    until it has been quiet for a while."""

    def __init__(self, desktop):
        home = tempfile.mkdtemp(prefix="orca-", dir=desktop.tmp)
        # Its settings, and GSettings in memory: nothing of the user's is read or changed.
        env = dict(desktop.env, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   GSETTINGS_BACKEND="memory", LANG="C.UTF-8")
        self._log = open(os.path.join(desktop.tmp, "orca.log"), "ab")
        self._buffer = b""
        self.proc = start_process([PYTHON, ORCA_SPEECH, os.path.join(home, "preferences")],
                                  env=env, stdout=subprocess.PIPE, stderr=self._log)
        try:
            if self._next(WAIT) is None:
                raise AssertionError(f"Orca did not start:\n{self.log()}")
        except BaseException:
            self.stop()
            raise

    def _next(self, timeout):
        """The next utterance, or None if none comes within timeout seconds."""
        deadline = time.monotonic() + timeout
        fd = self.proc.stdout.fileno()
        while b"\n" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([fd], [], [], left)[0]:
                return None
            chunk = os.read(fd, 65536)
            if not chunk:
                raise AssertionError(f"Orca ended:\n{self.log()}")
            self._buffer += chunk
        line, self._buffer = self._buffer.split(b"\n", 1)
        return json.loads(line)

    def heard(self, quiet=1.0, least=1.5, most=WAIT, expect=False):
        """What Orca says from now until it has been quiet for `quiet` seconds, listening
        at least `least` and at most `most` seconds; with expect, until it has said something
        and then been quiet."""
        said = []
        start = last = time.monotonic()
        while True:
            now = time.monotonic()
            until = start + most
            if said or not expect:
                until = min(max(start + least, last + quiet), until)
            if now >= until:
                return said
            utterance = self._next(until - now)
            if utterance is not None:
                said.append(utterance)
                last = time.monotonic()

    def log(self):
        self._log.flush()
        with open(self._log.name, errors="replace") as f:
            return f.read()[-3000:]

    def stop(self):
        end_process(self.proc)
        self.proc.stdout.close()
        self._log.close()


class OpenboxDesktop(Desktop):
    """Xvfb with the openbox window manager and, if asked, the picom compositing manager."""

    def __init__(self, compositing=False, **kwargs):
        super().__init__(**kwargs)
        self.compositing = compositing

    def start_session(self):
        super().start_session()
        self.session_process("openbox", ["openbox", "--sm-disable"])
        wait_for(lambda: "window id #" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK",
                                                    check=False).stdout, "openbox to manage")
        if self.compositing:
            self.start_compositor()

    def start_compositor(self):
        self.picom = self.session_process(
            "picom", ["picom", "--backend", "xrender", "--config", "/dev/null"])
        wait_for(lambda: selection_owned(self.env["DISPLAY"], "_NET_WM_CM_S0"), "picom to compose")
        wait_for(lambda: self.shows_desktop(self.screenshot().pixel(5, 5)),
                 "picom to paint the desktop")

    def stop_compositor(self):
        self._sessions.remove(self.picom)
        end_process(self.picom)
        wait_for(lambda: not selection_owned(self.env["DISPLAY"], "_NET_WM_CM_S0"),
                 "picom to let go")


class WestonDesktop(Desktop):
    """The weston compositor in a window on Xvfb; the program is its Wayland client or,
    with xwayland, an X11 client of its Xwayland server. Xvfb's display still takes the
    input and gives the screenshots."""

    SOCKET = "mirandel-e2e"

    def __init__(self, xwayland=False, **kwargs):
        super().__init__(**kwargs)
        self.xwayland = xwayland
        self.shadows = xwayland  # weston puts a shadow under X11 windows
        self._log_read, self._log_tail, self._moves = 0, b"", 0

    def start_session(self):
        ini = os.path.join(self.tmp, "weston.ini")
        with open(ini, "w") as f:
            f.write("[core]\nidle-time=0\n"
                    "[shell]\nbackground-color=0xff%02x%02x%02x\n" % self.colour +
                    "panel-position=none\nlocking=false\n"
                    "startup-animation=none\nclose-animation=none\n")
        # Its protocol and X11 window manager logs say when a program asks it for a move.
        args = ["weston", "--backend=x11-backend.so", "--width=%d" % self.screen[0],
                "--height=%d" % self.screen[1], "--socket=" + self.SOCKET, "--config=" + ini,
                "--logger-scopes=log,proto,xwm-wm-x11"]
        if self.xwayland:
            args.append("--xwayland")
        self.weston = self.session_process("weston", args)
        log = os.path.join(self.tmp, "weston.log")

        def ready():
            if self.weston.poll() is not None:
                with open(log, errors="replace") as f:
                    raise AssertionError("weston ended:\n" + f.read()[-3000:])
            if not os.path.exists(os.path.join(self.env["XDG_RUNTIME_DIR"], self.SOCKET)):
                return False
            # Weston's pointer may cover one corner.
            shot, (w, h) = self.screenshot(), self.screen
            return any(self.shows_desktop(shot.pixel(x, y))
                       for x, y in [(5, 5), (w - 6, 5), (5, h - 6), (w - 6, h - 6)])
        wait_for(ready, "weston to show its desktop")
        if self.xwayland:
            def xserver():
                with open(log, errors="replace") as f:
                    found = re.search(r"xserver listening on display (:\d+)", f.read())
                return found and found.group(1)
            self.xwayland_display = wait_for(xserver, "weston's Xwayland display")

    MOVE_ASKED = re.compile(rb"xdg_toplevel@\d+\.move\(|XCB_CLIENT_MESSAGE \(_NET_WM_MOVERESIZE ")

    def moves_asked(self):
        # Read on from where the last look ended: the log grows with every request.
        with open(os.path.join(self.tmp, "weston.log"), "rb") as f:
            f.seek(self._log_read)
            data = f.read()
        self._log_read += len(data)
        lines = (self._log_tail + data).split(b"\n")
        self._log_tail = lines.pop()
        self._moves += sum(1 for line in lines if self.MOVE_ASKED.search(line))
        return self._moves

    def client_env(self):
        env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        # As in a Wayland session, X11 clients see the Wayland display too.
        env["WAYLAND_DISPLAY"] = self.SOCKET
        if self.xwayland:
            return dict(env, QT_QPA_PLATFORM="xcb", DISPLAY=self.xwayland_display)
        return dict(env, QT_QPA_PLATFORM="wayland")

    def launch(self, program, workdir, **env):
        return SeenApp(self, program, workdir, **env)


# The focused field's caret blinks and its frame shows whether the window is active.
LIVE_AREAS = [(139, 111, 39, 27)]


class Picture:
    """The window as a bare X server shows it: its pixels and its see-through points."""

    def __init__(self, shot, left, top, colour):
        self.width, self.height = CLIENT_SIZE
        self.pixels = [[shot.pixel(left + x, top + y) for x in range(self.width)]
                       for y in range(self.height)]
        self.clear = {(x, y) for y in range(self.height) for x in range(self.width)
                      if self.pixels[y][x] == colour}
        # A row inside the panel, away from the live areas, finds the window on a screen.
        self.key_row = 20
        self.key_left = 100
        self.key = b"".join(bytes(p) for p in self.pixels[self.key_row][self.key_left:400])

    def find_in(self, shot):
        """The window's top-left corner on the screenshot, or None."""
        start = 0
        while True:
            at = shot.data.find(self.key, start)
            if at < 0:
                return None
            if at % 3 == 0:
                x, y = at // 3 % shot.width, at // 3 // shot.width
                return x - self.key_left, y - self.key_row
            start = at + 1

    def differences(self, shot, left, top, desktop):
        """Points where the screen does not show the window as it should: see-through
        points that hide the desktop, and panel points with other pixels."""
        def live(x, y):
            return any(lx <= x < lx + lw and ly <= y < ly + lh for lx, ly, lw, lh in LIVE_AREAS)
        hidden, changed = [], []
        for y in range(self.height):
            for x in range(self.width):
                seen = shot.pixel(left + x, top + y)
                if (x, y) in self.clear:
                    if not desktop.shows_desktop(seen):
                        hidden.append(((x, y), seen))
                elif seen != self.pixels[y][x] and not live(x, y):
                    changed.append(((x, y), seen, self.pixels[y][x]))
        return hidden, changed


_reference = None


def reference_picture():
    """The window on a bare X server at its designed place, the pixels every desktop must show."""
    global _reference
    if _reference is None:
        desktop = Desktop()
        try:
            desktop.start()
            app = desktop.launch(program_path(), desktop.tmp)
            try:
                app.park_pointer()
                left, top = app.position()
                _reference = Picture(desktop.screenshot(), left, top, desktop.colour)
            finally:
                app.stop()
        finally:
            desktop.stop()
    return _reference


class SeenApp(App):
    """The program on a compositor that X knows nothing of: its window is found on screen."""

    def _find_window(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"the program ended with {self.proc.returncode} before "
                                 f"its window showed:\n{self.log()}")
        width, height = self.desktop.screen
        self.park_pointer(getattr(self, "window", None) or (width // 2, height // 2))
        return reference_picture().find_in(self.desktop.screenshot())

    def position(self, timeout=WAIT):
        self.window = wait_for(self._find_window, "the window on the screen", timeout)
        return self.window

    def stop(self):
        # Every run opens at the same place, so the next one is told from this one
        # only once this one has left the screen.
        super().stop()
        width, height = self.desktop.screen
        self.park_pointer(getattr(self, "window", None) or (width // 2, height // 2))
        wait_for(lambda: reference_picture().find_in(self.desktop.screenshot()) is None,
                 "the window to leave the screen")


class DesktopTest(unittest.TestCase):
    """One desktop for the tests of a class; each test starts the program afresh."""

    desktop = None

    @staticmethod
    def make_desktop():
        return Desktop()

    @classmethod
    def setUpClass(cls):
        cls.desktop = cls.make_desktop()
        cls.addClassCleanup(cls.desktop.stop)
        cls.desktop.start()

    def check_drags(self, app, starts, moves=((40, 25), (-30, 15))):
        """Drags the window from each start by each move, turned back where the window
        would leave the screen (a compositor places it where it likes); it must follow the
        pointer and stay where the release left it when the pointer moves on."""
        for (x, y), move in zip(starts, moves):
            before = app.position()
            dx, dy = (-d if not 0 <= at + d <= end - size else d
                      for at, d, size, end in zip(before, move, CLIENT_SIZE, self.desktop.screen))
            with self.subTest(start=(x, y), by=(dx, dy)):
                expected = (before[0] + dx, before[1] + dy)
                app.drag(x, y, dx, dy)
                try:
                    wait_for(lambda: app.position() == expected, f"the window to reach {expected}")
                except AssertionError:
                    self.fail(f"dragged from {before} by {(dx, dy)}, the window is at "
                              f"{app.position()}")
                end = app.to_screen(x, y)
                self.desktop.xdo("mousemove", end[0] + 60, end[1] + 45)
                time.sleep(1)
                self.assertEqual(app.position(), expected,
                                 "the window went on following the pointer after the release")

    def start_app(self, workdir=None, **env):
        if workdir is None:
            workdir = tempfile.mkdtemp(prefix="work-", dir=self.desktop.tmp)
        app = self.desktop.launch(program_path(), workdir, **env)
        self.addCleanup(app.stop)
        return app


def main(names=None):
    """Runs the tests of the calling script and closes with 'N passed, M failed'.

    names picks tests (Class or Class.test_name); by default the command line's
    words after the program's path do."""

    def interrupt(signum, frame):
        raise KeyboardInterrupt(f"signal {signum}")  # the one exception unittest lets through
    signal.signal(signal.SIGTERM, interrupt)
    signal.signal(signal.SIGHUP, interrupt)
    module = sys.modules["__main__"]
    if names is None:
        names = sys.argv[2:]
    suite = (unittest.defaultTestLoader.loadTestsFromNames(names, module) if names else
             unittest.defaultTestLoader.loadTestsFromModule(module))
    try:
        result = unittest.TextTestRunner(stream=sys.stdout, verbosity=2).run(suite)
    except KeyboardInterrupt as stop:
        print(f"stopped: {stop}")
        sys.exit(1)
    finally:
        end_all()
        for folder in list(_scratch):
            shutil.rmtree(folder, ignore_errors=True)
    # Counted by test: a failing case of a table (subTest) fails its test once. A
    # fixture that failed (setUpClass) counts as one failure of its own.
    def test_of(entry):
        return getattr(entry, "test_case", entry)
    broken = [test_of(t) for t, _ in result.failures + result.errors] + \
        list(result.unexpectedSuccesses)
    failed_tests = {t.id() for t in broken if isinstance(t, unittest.TestCase)}
    fixtures = sum(1 for t in broken if not isinstance(t, unittest.TestCase))
    skipped = len({test_of(t).id() for t, _ in result.skipped} - failed_tests)
    failed = len(failed_tests) + fixtures
    passed = result.testsRun - len(failed_tests) - skipped
    print(f"{passed} passed, {failed} failed" + (f", {skipped} skipped" if skipped else ""))
    sys.exit(0 if failed == 0 and passed > 0 else 1)


DRAG_SOURCE = os.path.join(HERE, "drag_source.py")
DRAG_SOURCE_AT = (20, 20)  # where the other program's window lies, clear of the window's fields
DRAG_SOURCE_MARK = bytes((255, 0, 255)) * 40  # a row of its inside


def drag_source_box(desktop):
    """Where the drag source shows on the screen, (left, top, right, bottom): a
    compositor places it where it likes."""
    def found():
        shot = desktop.screenshot()
        rows = []
        at = shot.data.find(DRAG_SOURCE_MARK)
        while at >= 0:
            if at % 3 == 0:
                rows.append((at // 3 % shot.width, at // 3 // shot.width))
            at = shot.data.find(DRAG_SOURCE_MARK, at + 3 * shot.width - at % (3 * shot.width))
        if not rows:
            return None
        left, top = min(x for x, _ in rows), rows[0][1]
        right = left
        while right + 1 < shot.width and shot.pixel(right + 1, top) == shot.pixel(left, top):
            right += 1
        return left, top, right, rows[-1][1]
    return wait_for(found, "the drag source on the screen")


# Points of the window's background, for a drop where the first one asked for is
# under the drag source.
DROP_POINTS = [(20, 200), (250, 80), (470, 250), (20, 330)]


def drop_file(desktop, app, path, at=(20, 200), only_at=False):
    """Drags the file from another program's window onto the window's client point
    `at` (or, where the other window covers it, another point of its background;
    with only_at, that program is started again until it leaves `at` clear) and
    lets go; "dropped" or "refused", as that program saw it."""
    left, top = app.position()  # before the other window may cover any of it
    env = desktop.client_env()
    if env.get("QT_QPA_PLATFORM") == "xcb":
        env["GDK_BACKEND"] = "x11"  # as the window: weston passes no drag from Wayland to X11
    points = [at] if only_at else [at] + DROP_POINTS
    for attempt in range(8):  # weston places the other window where it likes
        source = start_process([PYTHON, DRAG_SOURCE, path, *map(str, DRAG_SOURCE_AT)],
                               env=env, stdout=subprocess.PIPE)
        if _read_line(source.stdout.fileno(), "the drag source") != "ready":
            end_process(source)
            raise AssertionError("the drag source did not start")
        x0, y0, x1, y1 = drag_source_box(desktop)
        tx, ty = next(((left + x, top + y) for x, y in points
                       if not (x0 - 10 <= left + x <= x1 + 10 and y0 - 10 <= top + y <= y1 + 10)),
                      (None, None))
        if tx is not None or not only_at or attempt == 7:
            break  # the last one stays, to drag from where it is
        end_process(source)
        wait_for(lambda: desktop.screenshot().data.find(DRAG_SOURCE_MARK) < 0,
                 "the drag source to go")
    if tx is None:
        tx, ty = left + at[0], top + at[1]
    try:
        sx, sy = (x0 + x1) // 2, (y0 + y1) // 2
        desktop.xdo("mousemove", sx, sy)
        desktop.xdo("mousedown", 1)
        for i in range(1, 11):
            desktop.xdo("mousemove", sx + (tx - sx) * i // 10, sy + (ty - sy) * i // 10)
        # An X drag source sends no position while it waits for the target's answer to
        # the last, and drops where that one was: on a busy machine the last steps were
        # lost. Moves after a pause are sent, and the drop lands where it is.
        for dx in (1, 0, 1, 0):
            desktop.xdo("sleep", 0.3)
            desktop.xdo("mousemove", tx + dx, ty)
        desktop.xdo("sleep", 0.5)
        desktop.xdo("mouseup", 1)
        return _read_line(source.stdout.fileno(), "the drag to end")
    finally:
        end_process(source)
