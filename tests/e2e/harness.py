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
    """Gives the bare desktop one flat colour, so see-through pixels are recognisable."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
    x11.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    dpy = x11.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError(f"cannot open display {display}")
    root = x11.XDefaultRootWindow(dpy)
    r, g, b = rgb
    x11.XSetWindowBackground(dpy, root, (r << 16) | (g << 8) | b)  # 24-bit TrueColor
    x11.XClearWindow(dpy, root)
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

    def __init__(self, colour=DESKTOP_COLOUR):
        self.colour = colour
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
                ["Xvfb", "-displayfd", str(ready_w), "-screen", "0", "%dx%dx24" % SCREEN,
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
        if self.colour:
            paint_root(env["DISPLAY"], self.colour)

    def stop(self):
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

    def launch(self, program, workdir):
        return App(self, program, workdir)


class App:
    """One run of the program, with its window located and its texts readable."""

    def __init__(self, desktop, program, workdir):
        self.desktop = desktop
        self.workdir = workdir
        env = dict(desktop.env, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.log_path = os.path.join(desktop.tmp, "app-%d.log" % time.monotonic_ns())
        with open(self.log_path, "wb") as log:
            self.proc = start_process([program], cwd=workdir, env=env, stdout=log,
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
        self.desktop.xdo("mousedown", 1)
        for i in range(1, steps + 1):
            self.desktop.xdo("mousemove", sx + dx * i // steps, sy + dy * i // steps)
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


class DesktopTest(unittest.TestCase):
    """One desktop for the tests of a class; each test starts the program afresh."""

    desktop = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop()
        cls.addClassCleanup(cls.desktop.stop)
        cls.desktop.start()

    def start_app(self, workdir=None):
        if workdir is None:
            workdir = tempfile.mkdtemp(prefix="work-", dir=self.desktop.tmp)
        app = self.desktop.launch(program_path(), workdir)
        self.addCleanup(app.stop)
        return app


def main():
    """Runs the tests of the calling script and closes with 'N passed, M failed'."""

    def interrupt(signum, frame):
        raise KeyboardInterrupt(f"signal {signum}")  # the one exception unittest lets through
    signal.signal(signal.SIGTERM, interrupt)
    signal.signal(signal.SIGHUP, interrupt)
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules["__main__"])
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
