"""The screen-test driver: runs a program on a real pty and reads its screen.

Every screen test of every program uses this module. Run tests with
/usr/bin/python3 (Debian's python3-pyte is only on its path) and register
them with krx_add_screen_test() (cmake/KrxHarness.cmake), which sets
PYTHONPATH, KRX_BUILD_DIR and KRX_SOURCE_DIR.

    import screen
    with screen.start([screen.build_path("tests/support/probe")],
                      term="linux", locale="C.UTF-8") as s:
        s.wait_for("keys:")
        s.key("f1")                  # the terminfo string of TERM's kf1
        s.keys("down", "enter")      # one write per key, each waits to settle
        s.text("Łódź")               # the locale's bytes
        s.burst("f2", "x", "enter")  # several keys in one write
        s.resize(60, 20)             # the window resized: SIGWINCH
        s.wait_for(re.compile(r"Razem: \\d+"), timeout=5)
        s.row(3)                     # text of row 3 (0-based, 80 cells)
        s.cell(3, 9).reverse         # char, fg, bg, bold, reverse, underline
        s.cursor, s.cursor_visible, s.bells
        s.key("q")
        status = s.wait_exit()       # Exit(code=0, signal=None)
        s.stty()                     # `stty -a` on the same pty, afterwards
        s.hang_up()                  # the terminal closed under the program

start() arguments: argv; term ("xterm"), locale ("C.UTF-8"; "C" for raw
byte runs), encoding (UTF-8 for a UTF-8 locale, else "cp852"; or
"iso8859_2"), size ((80, 25) as columns, rows), home, cwd, env (extra
variables), alarms (window titles, e.g. MESSAGE_WINDOWS: a wait fails at
once when one of them shows, its text first in the message, unless that
window holds what is waited for). TERMINFO points at the build tree's
entries (wy120-keys).

Key names: f1-f16, up, down, left, right, home, end, pgup, pgdn, ins, del,
backspace, btab, and any other key capability by its terminfo name ("kel"
is the Wyse 120's End); they go out as the terminfo strings of the
program's TERM. Also enter (CR), tab, esc, space, ctrl-X (Ctrl and a
letter), alt-X (Esc then X, as a terminal sends it), a single character
(sent in the locale's encoding) and raw bytes.

A wait that fails raises ScreenError with the 25 rows, the cursor and the
bell count. The program is ended by its pid when the session closes (the
with block, or the test process exiting).
"""

import atexit
import codecs
import collections
import errno
import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import termios
import time
import weakref

import pyte

__all__ = ["start", "Session", "ScreenError", "Exit", "Cell", "build_path", "source_path", "MESSAGE_WINDOWS"]

# How long the screen must stay quiet before a key counts as handled, and how
# long a key that draws nothing is given before the driver moves on.
SETTLE_QUIET = 0.015
SETTLE_FIRST = 0.25
DEFAULT_TIMEOUT = 10.0
FRAME_TAIL = 0.03  # a gap this long ends the frame being written

# The titles of the windows the programs tell a failure or a message in:
# the message boxes but the question (" Potwierdzenie ") and the database
# error window.
MESSAGE_WINDOWS = (" Ostrzeżenie ", " Błąd ", " Informacja ", " Błąd bazy danych ")
_CORNERS = ("╔┌", "╗┐", "╚└")
_SHADES = str.maketrans("", "", "▄▀█░▒▓")
_FOCUSED_BUTTON = re.compile("»[^«]*«")

Exit = collections.namedtuple("Exit", "code signal")
Cell = collections.namedtuple("Cell", "char fg bg bold reverse underline")


class ScreenError(AssertionError):
    """A wait that failed; the message shows the screen as it was."""


def build_path(rel):
    """A path in the build tree (KRX_BUILD_DIR, set by ctest)."""
    return os.path.join(os.environ["KRX_BUILD_DIR"], rel)


def source_path(rel):
    """A path in the source tree (KRX_SOURCE_DIR, set by ctest)."""
    return os.path.join(os.environ["KRX_SOURCE_DIR"], rel)


def terminfo_dir():
    build = os.environ.get("KRX_BUILD_DIR")
    return os.path.join(build, "terminfo") if build else None


_NAMED_CAPS = {
    "up": "kcuu1", "down": "kcud1", "left": "kcub1", "right": "kcuf1",
    "home": "khome", "end": "kend", "pgup": "kpp", "pgdn": "knp",
    "ins": "kich1", "del": "kdch1", "backspace": "kbs", "btab": "kcbt",
}
_NAMED_CAPS.update({"f%d" % n: "kf%d" % n for n in range(1, 17)})
_PLAIN_KEYS = {"enter": b"\r", "tab": b"\t", "esc": b"\x1b", "space": b" "}

_cap_cache = {}


def terminfo_string(term, cap):
    """The string capability `cap` of `term`, as bytes (tput, cached)."""
    key = (term, cap)
    if key not in _cap_cache:
        env = dict(os.environ)
        tdir = terminfo_dir()
        if tdir:
            env["TERMINFO"] = tdir
        res = subprocess.run(["tput", "-T", term, cap], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if res.returncode != 0 or not res.stdout:
            raise KeyError("TERM=%s has no key capability %s" % (term, cap))
        _cap_cache[key] = res.stdout
    return _cap_cache[key]


class _Screen(pyte.Screen):
    """pyte's screen with a bell count, REP and answers to status queries."""

    def __init__(self, cols, rows, answer):
        super().__init__(cols, rows)
        self.bells = 0
        self._last = " "
        self._answer = answer

    def bell(self, *args):
        self.bells += 1

    def draw(self, data):
        if data:
            self._last = data[-1]
        super().draw(data)

    def repeat_last(self, count=1, *args, **kwargs):
        # CSI n b repeats the last drawn character; ncurses uses it under
        # xterm and pyte does not know it.
        self.draw(self._last * max(count, 1))

    def write_process_input(self, data):
        self._answer(data)


class _Stream(pyte.Stream):
    csi = dict(pyte.Stream.csi, b="repeat_last")


_live = weakref.WeakSet()


def _close_all():
    for s in list(_live):
        s.close()


def _on_sigterm(signum, frame):
    # ctest ends a test that overran with SIGTERM: leave no program behind.
    _close_all()
    os._exit(128 + signum)


atexit.register(_close_all)
if signal.getsignal(signal.SIGTERM) in (signal.SIG_DFL, None):
    signal.signal(signal.SIGTERM, _on_sigterm)


def _default_encoding(locale):
    norm = locale.upper().replace("-", "")
    return "utf-8" if "UTF8" in norm else "cp852"


class Session:
    """One program on one pty, seen through pyte. Use start() to make one."""

    def __init__(self, argv, term="xterm", locale="C.UTF-8", encoding=None,
                 size=(80, 25), home=None, cwd=None, env=None, alarms=()):
        self.term = term
        self._alarms = [re.compile(r"[^\w\s]" + re.escape(t) + r"[^\w\s]") for t in alarms]
        self.encoding = encoding or _default_encoding(locale)
        self.cols, self.rows_count = size
        self._decoder = codecs.getincrementaldecoder(self.encoding)("replace")
        self._screen = _Screen(self.cols, self.rows_count, self._answer)
        self._stream = _Stream(self._screen)
        # Without this pyte 0.8 drops ESC ( 0 and SO/SI, and frames come out
        # as letters.
        self._stream.use_utf8 = False
        self._status = None
        self.output = bytearray()

        child_env = {k: v for k, v in os.environ.items()
                     if not (k.startswith("LC_") or k in ("LANG", "LANGUAGE", "COLUMNS", "LINES"))}
        child_env.update(TERM=term, LANG=locale, LC_ALL=locale)
        tdir = terminfo_dir()
        if tdir:
            child_env["TERMINFO"] = tdir
        if home is not None:
            child_env["HOME"] = home
        if env:
            child_env.update(env)

        # The driver keeps the slave open too: output is never lost to EIO when
        # the program ends, and `stty -a` can read the pty afterwards.
        self._master, self._slave = os.openpty()
        winsize = struct.pack("HHHH", self.rows_count, self.cols, 0, 0)
        pid = os.fork()
        if pid == 0:
            try:
                os.close(self._master)
                os.login_tty(self._slave)
                fcntl.ioctl(0, termios.TIOCSWINSZ, winsize)
                if cwd:
                    os.chdir(cwd)
                os.execvpe(argv[0], argv, child_env)
            except BaseException as e:  # noqa: B036 - the child must never return
                os.write(2, ("exec %s: %s\r\n" % (argv[0], e)).encode())
            os._exit(127)
        self.pid = pid
        _live.add(self)

    # -- context --------------------------------------------------------
    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        """Ends the program (SIGTERM, then SIGKILL) and frees the pty."""
        if self._status is None and self.pid:
            self._signal(signal.SIGTERM)
            if not self._reap(1.0):
                self._signal(signal.SIGKILL)
                self._reap(5.0)
        for fd in (self._master, self._slave):
            if fd is not None:
                try:
                    os.close(fd)
                except OSError:
                    pass
        self._master = self._slave = None
        _live.discard(self)

    def hang_up(self):
        """Closes the terminal under the program, as a closed terminal
        window or a dropped line does: the master side goes, the program
        gets SIGHUP and its reads fail. Wait for it with wait_exit()."""
        if self._master is not None:
            os.close(self._master)
            self._master = None

    def _signal(self, sig):
        try:
            os.kill(self.pid, sig)
        except ProcessLookupError:
            pass

    def _reap(self, timeout):
        deadline = time.monotonic() + timeout
        while True:
            if self._poll_exit():
                return True
            if time.monotonic() >= deadline:
                return False
            self._pump(0.01)

    def _poll_exit(self):
        if self._status is not None:
            return True
        try:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
        except ChildProcessError:
            self._status = Exit(None, None)
            return True
        if pid == 0:
            return False
        if os.WIFSIGNALED(status):
            self._status = Exit(None, os.WTERMSIG(status))
        else:
            self._status = Exit(os.WEXITSTATUS(status), None)
        return True

    # -- output ---------------------------------------------------------
    def _answer(self, data):
        if self._master is not None:
            os.write(self._master, data.encode(self.encoding, "replace"))

    def _pump(self, timeout):
        """Reads what the program wrote within `timeout`; True when it wrote."""
        if self._master is None:
            time.sleep(max(timeout, 0))
            return False
        ready, _, _ = select.select([self._master], [], [], max(timeout, 0))
        if not ready:
            return False
        try:
            data = os.read(self._master, 65536)
        except OSError as e:
            if e.errno == errno.EIO:
                return False
            raise
        self.output += data
        self._stream.feed(self._decoder.decode(data))
        return True

    def settle(self, first=SETTLE_FIRST, quiet=SETTLE_QUIET):
        """Waits for the program to answer and then to go quiet."""
        if not self._pump(first):
            return
        while self._pump(quiet):
            pass

    # -- input ----------------------------------------------------------
    def key_bytes(self, key):
        """The bytes a terminal running TERM sends for `key` (see the module doc)."""
        if isinstance(key, (bytes, bytearray)):
            return bytes(key)
        if key in _PLAIN_KEYS:
            return _PLAIN_KEYS[key]
        low = key.lower()
        if low.startswith("ctrl-") and len(key) == 6:
            return bytes([ord(key[5].upper()) & 0x1F])
        if low.startswith("alt-") and len(key) == 5:
            return b"\x1b" + key[4].encode(self.encoding)
        if len(key) == 1:
            return key.encode(self.encoding)
        return terminfo_string(self.term, _NAMED_CAPS.get(key, key))

    def _write(self, data):
        while data:
            n = os.write(self._master, data)
            data = data[n:]

    def key(self, key):
        """Sends one key in one write and waits until the screen settles."""
        self._write(self.key_bytes(key))
        self.settle()

    def keys(self, *keys):
        """Sends each key as key() does."""
        for k in keys:
            self.key(k)

    def text(self, text):
        """Types `text` one character a write, in the locale's encoding."""
        for ch in text:
            self.key(ch)

    def burst(self, *keys):
        """Sends several keys in one write, as a paste or a scanner does."""
        self._write(b"".join(self.key_bytes(k) for k in keys))
        self.settle()

    def resize(self, cols, rows):
        """Gives the terminal a new size, as a user resizing the terminal's
        window does: the emulator drops what no longer fits (rows from the
        top, as xterm does), the program gets SIGWINCH, and the driver
        waits until the screen settles."""
        self.cols, self.rows_count = cols, rows
        self._screen.resize(rows, cols)
        fcntl.ioctl(self._slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
        self.settle()

    # -- the screen -----------------------------------------------------
    def rows(self):
        """The screen as a list of row strings, each `cols` characters."""
        return list(self._screen.display)

    def row(self, n):
        return self._screen.display[n]

    def screen_text(self):
        return "\n".join(self._screen.display)

    def cell(self, row, col):
        c = self._screen.buffer[row][col]
        # pyte names ANSI colour 3 "brown"; everyone else calls it yellow.
        fix = {"brown": "yellow"}
        return Cell(c.data, fix.get(c.fg, c.fg), fix.get(c.bg, c.bg),
                    c.bold, c.reverse, c.underscore)

    @property
    def cursor(self):
        """(row, column) of the cursor, 0-based."""
        return (self._screen.cursor.y, self._screen.cursor.x)

    @property
    def cursor_visible(self):
        return not self._screen.cursor.hidden

    @property
    def bells(self):
        return self._screen.bells

    def dump(self):
        """The screen, cursor and bells as text for failure messages."""
        lines = ["%2d|%s|" % (i, r) for i, r in enumerate(self._screen.display)]
        state = "running" if not self._poll_exit() else "ended %s" % (self._status,)
        lines.append("cursor %s %s, bells %d, program %s" % (
            self.cursor, "visible" if self.cursor_visible else "hidden", self.bells, state))
        return "\n".join(lines)

    def alarm(self):
        """(title, text) of the first window of the session's alarms on
        the screen, the text its rows' words run together; None when no
        such window shows."""
        rows = self.rows()
        for top, row in enumerate(rows):
            for pattern in self._alarms:
                m = pattern.search(row)
                if not m:
                    continue
                left = max(row.rfind(c, 0, m.start()) for c in _CORNERS[0])
                right = min((i for i in (row.find(c, m.end()) for c in _CORNERS[1]) if i >= 0),
                            default=len(row))
                words = []
                for line in rows[top + 1:]:
                    if left >= 0 and line[left] in _CORNERS[2]:
                        break
                    inside = line[left + 1:right]
                    if "▄" not in inside:  # a row of buttons has their shadows
                        words += _FOCUSED_BUTTON.sub("", inside).translate(_SHADES).split()
                return m.group()[1:-1], " ".join(words)
        return None

    def _raise_on_alarm(self, what, waiting):
        # Every poll of every wait comes here: a session without alarms
        # reads no rows.
        if not self._alarms or not self.alarm():
            return
        self._finish_frame()  # the whole window, not the rows drawn so far
        shown = self.alarm()
        if shown and not (isinstance(what, str) and what in shown[0] + shown[1]):
            raise ScreenError("%s\n(window %r shown while waiting for %s)\n%s" % (
                shown[1], shown[0], waiting, self.dump()))

    def wait_for(self, what, timeout=DEFAULT_TIMEOUT):
        """Polls until the screen shows `what` (text or compiled regex).

        Returns the regex match (or True for text). Raises ScreenError with
        the screen when the time runs out or the program ends first, or at
        once when a window of the session's alarms shows instead.
        """
        deadline = time.monotonic() + timeout
        while True:
            text = self.screen_text()
            if isinstance(what, re.Pattern):
                m = what.search(text)
                if m:
                    self._finish_frame()
                    return m
            elif what in text:
                self._finish_frame()
                return True
            self._raise_on_alarm(what, repr(what))
            left = deadline - time.monotonic()
            if self._pump(min(max(left, 0), 0.05)):
                continue
            if self._poll_exit() and not self._pump(0):
                raise ScreenError("program ended before %r appeared\n%s" % (what, self.dump()))
            if left <= 0:
                raise ScreenError("%r not seen within %.1f s\n%s" % (what, timeout, self.dump()))

    def wait_gone(self, what, timeout=DEFAULT_TIMEOUT):
        """Polls until the screen no longer shows the text `what`; fails at
        once when a window of the session's alarms shows meanwhile."""
        deadline = time.monotonic() + timeout
        while what in self.screen_text():
            self._raise_on_alarm(what, "%r to go" % what)
            if self._poll_exit() and not self._pump(0):
                return
            if time.monotonic() > deadline:
                raise ScreenError("%r still shown after %.1f s\n%s" % (what, timeout, self.dump()))
            self._pump(0.05)
        self._finish_frame()

    def _finish_frame(self):
        # A pty hands over a large redraw in pieces of about 4 KB, so the
        # awaited text can show while the rest of the same frame is still
        # on its way; what the test reads next must be the whole frame.
        while self._pump(FRAME_TAIL):
            pass

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end; returns Exit(code, signal)."""
        deadline = time.monotonic() + timeout
        while not self._poll_exit():
            if time.monotonic() >= deadline:
                raise ScreenError("program still running after %.1f s\n%s" % (timeout, self.dump()))
            self._pump(0.02)
        while self._pump(0):
            pass
        return self._status

    @property
    def status(self):
        """Exit(code, signal) once the program has ended, else None."""
        self._poll_exit()
        return self._status

    def stty(self):
        """`stty -a` run on the program's pty (after it ended: what it left)."""
        res = subprocess.run(["stty", "-a"], stdin=self._slave,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return res.stdout.decode("ascii", "replace")


def start(argv, **kwargs):
    """Starts `argv` on a new pty; see Session and the module doc."""
    return Session(argv, **kwargs)
