"""The screen driver against the probe: what it draws, what keys it sends."""

import os
import re
import signal
import subprocess
import unittest

import screen

PROBE = screen.build_path("tests/support/probe")
POLISH = "Zażółć gęślą jaźń ZAŻÓŁĆ"


def probe(*args, **kwargs):
    s = screen.start([PROBE, *args], **kwargs)
    s.wait_for("keys:")
    s.settle(first=0.02)
    return s


def last_key(s):
    keys = re.findall(r"key \d+: ([0-9a-f ]*?)\s*│", s.screen_text())
    return keys[-1] if keys else None


class Drawing(unittest.TestCase):
    RUNS = [
        ("linux", "C.UTF-8", None),
        ("xterm", "C.UTF-8", None),
        ("xterm", "C", "cp852"),
        ("linux", "C", "cp852"),
    ]

    def test_rows_and_attributes(self):
        for term, locale, encoding in self.RUNS:
            with self.subTest(term=term, locale=locale), \
                    probe(term=term, locale=locale, encoding=encoding) as s:
                self.assertEqual(len(s.rows()), 25)
                self.assertEqual(s.row(1), "│ " + POLISH.ljust(77) + "│", s.dump())
                self.assertEqual(s.row(0), "┌" + "─" * 78 + "┐")
                self.assertEqual(s.row(24), "└" + "─" * 78 + "┘")
                self.assertIn("size 80x25", s.row(2))
                r = s.cell(3, 9)
                self.assertEqual((r.char, r.reverse, r.bold), ("R", True, False))
                self.assertEqual(s.cell(3, 13), screen.Cell("C", "yellow", "blue", True, False, False))
                self.assertFalse(s.cell(3, 10).reverse)
                if term == "xterm":  # the linux console has no underline
                    self.assertTrue(s.cell(3, 11).underline)

    def test_wider_screen_is_seen_as_such(self):
        with probe(size=(81, 25)) as s:
            self.assertIn("size 81x25", s.row(2))
            self.assertEqual(s.cell(0, 80).char, "┐")


class Keys(unittest.TestCase):
    # The bytes a real terminal of each kind sends: written out here rather
    # than taken from terminfo, so that a wrong lookup in the driver shows.
    TABLE = {
        "linux": [("f1", "1b 5b 5b 41"), ("f5", "1b 5b 5b 45"), ("home", "1b 5b 31 7e"),
                  ("end", "1b 5b 34 7e"), ("up", "1b 5b 41"), ("left", "1b 5b 44"),
                  ("btab", "1b 09"), ("ctrl-a", "01")],
        "xterm": [("f1", "1b 4f 50"), ("f5", "1b 5b 31 35 7e"), ("home", "1b 4f 48"),
                  ("end", "1b 4f 46"), ("up", "1b 4f 41"), ("left", "1b 4f 44"),
                  ("btab", "1b 5b 5a"), ("ctrl-a", "01")],
        "wy120-keys": [("f1", "01 40 0d"), ("f5", "01 44 0d"), ("f16", "01 4f 0d"),
                       ("home", "1e"), ("kel", "1b 54"), ("up", "0b"), ("down", "0a"),
                       ("left", "08"), ("right", "0c"), ("btab", "1b 49"), ("ctrl-a", "01")],
    }
    COMMON = [("enter", "0d"), ("tab", "09"), ("esc", "1b"), ("alt-x", "1b 78")]

    def test_keys_arrive_as_the_terminals_bytes(self):
        for term, rows in self.TABLE.items():
            with probe(term=term) as s:
                for key, expected in rows + self.COMMON:
                    with self.subTest(term=term, key=key):
                        s.key(key)
                        self.assertEqual(last_key(s), expected, s.dump())

    def test_wyse_has_no_end_capability(self):
        with probe(term="wy120-keys") as s:
            with self.assertRaises(KeyError):
                s.key("end")

    def test_text_goes_in_the_locales_encoding(self):
        for locale, encoding, expected in [("C.UTF-8", None, "c5 bc"), ("C", "cp852", "be")]:
            with self.subTest(locale=locale, encoding=encoding), \
                    probe(locale=locale, encoding=encoding) as s:
                s.text("ż")
                self.assertEqual(last_key(s), expected)

    def test_burst_is_one_write(self):
        with probe() as s:
            s.key("x")
            s.burst("a", "b", "enter")
            self.assertEqual(last_key(s), "61 62 0d")
            self.assertIn("key 2:", s.screen_text())


class State(unittest.TestCase):
    def test_bells(self):
        with probe("--bells", "2") as s:
            self.assertEqual(s.bells, 2)
            s.key("b")
            self.assertEqual(s.bells, 3)

    def test_cursor_position_and_visibility(self):
        with probe() as s:
            self.assertEqual(s.cursor, (22, 4))
            self.assertTrue(s.cursor_visible)
            s.key("h")
            self.assertFalse(s.cursor_visible)
            s.key("s")
            self.assertTrue(s.cursor_visible)

    def test_exit_status_and_terminal_left_behind(self):
        with probe("--exit", "7") as s:
            s.key("q")
            self.assertEqual(s.wait_exit(), screen.Exit(7, None))
            modes = s.stty().split()
            for mode in ("icanon", "echo", "isig", "icrnl"):
                self.assertIn(mode, modes)

    def test_signal_is_reported(self):
        with probe() as s:
            os.kill(s.pid, signal.SIGKILL)
            self.assertEqual(s.wait_exit(), screen.Exit(None, signal.SIGKILL))

    def test_close_ends_the_program(self):
        s = probe()
        pid = s.pid
        s.close()
        self.assertFalse(os.path.exists("/proc/%d" % pid))


class Failures(unittest.TestCase):
    def test_failed_wait_shows_the_screen(self):
        with probe("--bells", "1") as s:
            with self.assertRaises(screen.ScreenError) as ctx:
                s.wait_for("never drawn", timeout=0.3)
            msg = str(ctx.exception)
            self.assertIn("never drawn", msg)
            self.assertIn(POLISH, msg)
            self.assertIn("cursor (22, 4) visible, bells 1", msg)

    def test_wait_ends_when_the_program_does(self):
        with probe() as s:
            s.key("q")
            with self.assertRaisesRegex(screen.ScreenError, "program ended"):
                s.wait_for("never drawn", timeout=30)

    # A message box as the programs draw one over a list, its button
    # focused, beside another button with its shadow.
    BOX = ("Lista\n"
           "  ╔═════ Błąd ═════╗\n"
           "  ║ Brak pliku     ║\n"
           "  ║ res/a.txt      ║\n"
           "  ║ » OK « Nie ▄   ║\n"
           "  ╚════════════════╝\n")

    def test_alarm_window_ends_a_wait_at_once_with_its_text_first(self):
        with screen.start(["sh", "-c", 'printf "%s" "$0"; sleep 30', self.BOX],
                          alarms=screen.MESSAGE_WINDOWS) as s:
            self.assertTrue(s.wait_for("res/a.txt"))  # what the window holds may be awaited
            with self.assertRaises(screen.ScreenError) as ctx:
                s.wait_for("never drawn", timeout=30)
            self.assertEqual(str(ctx.exception).splitlines()[:2],
                             ["Brak pliku res/a.txt", "(window ' Błąd ' shown while waiting for 'never drawn')"])
            with self.assertRaisesRegex(screen.ScreenError, "^Brak pliku res/a.txt\n"):
                s.wait_gone("Lista", timeout=30)


class Terminfo(unittest.TestCase):
    @staticmethod
    def key_caps(term):
        env = dict(os.environ, TERMINFO=screen.terminfo_dir())
        out = subprocess.run(["infocmp", "-1", "-x", term], env=env, check=True,
                             stdout=subprocess.PIPE, text=True).stdout
        caps = [line.strip() for line in out.splitlines() if line.startswith("\tk")]
        # A cancelled capability is listed as "name@": absent all the same.
        return sorted(c for c in caps if not c.endswith("@,"))

    def test_wy120_keys_has_exactly_the_wyse_keys(self):
        self.assertEqual(self.key_caps("wy120-keys"), self.key_caps("wy120"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
