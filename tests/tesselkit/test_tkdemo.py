"""tkdemo's first screen on a real pty: the glyph sample per TERM, locale
and code page, the key monitor per TERM (the Wyse 120 through its test
entry), focus moves, and the terminal given back afterwards."""

import re
import unittest

import screen

TKDEMO = screen.build_path("tesselkit/demo/tkdemo")
LETTERS = "ąćęłńóśżź ĄĆĘŁŃÓŚŻŹ"

# The palette cells in the order the sample shows them, with their colours.
PALETTE = [
    (41, "black", "white"), (42, "red", "white"), (43, "black", "red"),
    (44, "yellow", "blue"), (45, "white", "blue"), (46, "blue", "white"),
    (47, "black", "green"), (48, "white", "green"), (49, "white", "red"),
    (50, "red", "green"), (51, "black", "white"), (52, "blue", "black"),
    (53, "black", "white"), (54, "white", "blue"), (55, "black", "white"),
    (56, "white", "white"), (57, "black", "white"), (58, "white", "white"),
    (59, "black", "cyan"), (60, "white", "cyan"), (61, "red", "cyan"),
    (62, "white", "black"), (1, "cyan", "black"), (4, "yellow", "black"),
    (2, "black", "cyan"), (16, "yellow", "red"), (32, "blue", "yellow"),
    (40, "yellow", "blue"),
]
BOLD = {44, 48, 49, 54, 56, 58, 60}

FIELD_ROWS = (12, 14, 16)


def open_first_screen(args=(), term="linux", locale="C.UTF-8", **kwargs):
    """Starts tkdemo, opens its first screen from the menu (Okna, Klawisze i
    znaki...) and waits until it stands, Pole 1 focused."""
    if "encoding" not in kwargs and locale == "C":
        kwargs["encoding"] = "iso8859_2" if ("--iso8859-2" in args or "--xterm" in args) else "cp852"
    s = screen.start([TKDEMO] + list(args), term=term, locale=locale, **kwargs)
    s.wait_for("F10 Menu")
    s.keys("ctrl-O", "k")
    s.wait_for("Ctrl-X: koniec")
    wait_focus(s, 0)
    return s


def end_demo(s):
    """Closes the first screen, then ends the demo from the menu (Plik,
    Koniec); returns the exit."""
    s.key("ctrl-X")
    s.wait_for(re.compile(r"^(?!.*Ctrl-X: koniec)", re.S))
    s.keys("ctrl-P", "n")
    return s.wait_exit()


def focused_field(s):
    focused = [i for i, row in enumerate(FIELD_ROWS) if s.cell(row, 5).bg == "white"]
    return focused[0] if len(focused) == 1 else None


def wait_focus(s, index):
    for _ in range(100):
        if focused_field(s) == index:
            return
        s.settle(first=0.02)
    raise AssertionError("field %d not focused\n%s" % (index + 1, s.dump()))


class GlyphSample(unittest.TestCase):
    def test_letters_and_frames_in_every_setting(self):
        for term in ("linux", "xterm"):
            for locale in ("C.UTF-8", "C"):
                for args in ([], ["--iso8859-2"], ["--xterm"]):
                    with self.subTest(term=term, locale=locale, args=args):
                        s = open_first_screen(args, term=term, locale=locale)
                        rows = s.rows()
                        self.assertIn("Litery:  " + LETTERS, rows[9])
                        self.assertIn("Próbka znaków", rows[1])
                        # Line drawing has no double lines: xterm, --xterm, and the
                        # ISO-8859-2 frame codes outside a UTF-8 locale use it.
                        line_drawing = (term == "xterm" or "--xterm" in args
                                        or (locale == "C" and args == ["--iso8859-2"]))
                        double = not line_drawing
                        self.assertEqual(rows[3][2:21], "┌────────┬────────┐")
                        self.assertEqual(rows[5][2:21], "├────────┼────────┤")
                        self.assertEqual(rows[7][2:21], "└────────┴────────┘")
                        self.assertEqual(rows[3][24], "╔" if double else "┌")
                        self.assertEqual(rows[7][42], "╝" if double else "┘")
                        iso = "--iso8859-2" in args or "--xterm" in args
                        self.assertEqual(rows[3][57:60], "> <" if iso else "» «")
                        self.assertEqual(rows[5][57:67], " " * 10 if iso else "▒" * 10)
                        self.assertEqual(end_demo(s).code, 0)

    def test_palette_cells(self):
        with open_first_screen(term="xterm") as s:
            for i, (pair, fg, bg) in enumerate(PALETTE):
                cell = s.cell(10, 11 + i)
                self.assertEqual((cell.char, cell.fg, cell.bg, cell.bold), ("#", fg, bg, pair in BOLD),
                                 "pair %d" % pair)
            end_demo(s)


def monitor_line(count, code, char, ctrl=0, polish=0):
    return "%3d. Kod: %04X Znak: %02X Ctrl: %d PL: %d" % (count, code, char, ctrl, polish)


class KeyMonitor(unittest.TestCase):
    # (keys sent in one write, code, character, Ctrl flag, Polish flag)
    COMMON = [
        (("f2",), 0x3BF6, 0x0A, 0, 0),
        (("ctrl-H",), 2007, 0x68, 1, 0),
        (("ctrl-C",), 2002, 0x63, 1, 0),
        (("ctrl-S",), 2018, 0x73, 1, 0),
        (("ctrl-Q",), 2016, 0x71, 1, 0),
        (("ctrl-Z",), 2025, 0x7A, 1, 0),
        ((b"\x1c",), 28, 0x1C, 0, 0),
        (("ctrl-V",), 22, 22, 0, 0),
        (("space",), 0x3920, 0x20, 0, 0),
        (("f12",), 0x445F, 0x14, 0, 0),
        (("home",), 0x4700, 0x06, 0, 0),
        (("end",), 0x4F00, 0x68, 0, 0),
        (("del",), 0x5300, 0x4A, 0, 0),
        (("esc", "tab"), 0x0F00, None, 0, 0),
        (("ą",), 0xA5, 0xA5, 0, 0),
    ]
    WYSE = [
        (("f2",), 0xA4, 0xA4, 0, 1),
        (("f13",), 0x9D, 0x9D, 0, 1),
        (("f1",), 0x3B00, 0x09, 0, 0),
        (("left",), 0x0E08, None, 0, 0),
        (("kel",), 0x4F00, 0x4F, 0, 0),
        ((b"\x7f",), 0x5300, 0x7F, 0, 0),
        (("ctrl-A", "k", "enter"), 0x88, 0x88, 0, 1),
        (("ctrl-A", "Z", "enter"), 0x59, 0x59, 0, 1),
        (("ctrl-C",), 2002, 0x63, 1, 0),
        (("esc",), 0x011B, 0x1B, 0, 0),
    ]

    def run_table(self, term, table, locale="C.UTF-8"):
        with open_first_screen(term=term, locale=locale) as s:
            for count, (keys, code, char, ctrl, polish) in enumerate(table, start=1):
                with self.subTest(term=term, keys=keys):
                    s.burst(*keys)
                    pattern = monitor_line(count, code, 0, ctrl, polish)
                    if char is None:
                        pattern = re.compile(re.escape(pattern).replace("Znak:\\ 00", "Znak:\\ ..")
                                             .replace("Znak: 00", "Znak: .."))
                    else:
                        pattern = monitor_line(count, code, char, ctrl, polish)
                    s.wait_for(pattern, timeout=5)
            self.assertEqual(end_demo(s).code, 0)

    def test_linux(self):
        self.run_table("linux", self.COMMON)

    def test_linux_c_locale(self):
        table = [row for row in self.COMMON if row[0] != ("ą",)]
        table.append(((b"\xa5",), 0xA5, 0xA5, 0, 0))
        self.run_table("linux", table, locale="C")

    def test_xterm(self):
        self.run_table("xterm", self.COMMON + [(("btab",), 0x0F00, None, 0, 0)])

    def test_wyse(self):
        self.run_table("wy120-keys", self.WYSE)

    def test_burst_gives_every_key(self):
        for term in ("linux", "wy120-keys"):
            with self.subTest(term=term), open_first_screen(term=term) as s:
                s.burst("a", "b", "c")
                s.wait_for(monitor_line(3, 0x63, 0x63))
                text = s.screen_text()
                self.assertIn(monitor_line(1, 0x61, 0x61), text)
                self.assertIn(monitor_line(2, 0x62, 0x62), text)
                end_demo(s)


class Focus(unittest.TestCase):
    def test_keys_move_focus_and_wrap(self):
        with open_first_screen(term="xterm") as s:
            for key, expected in [("tab", 1), ("tab", 2), ("tab", 0), ("btab", 2), ("up", 1),
                                  ("down", 2), ("right", 0), ("left", 2)]:
                s.key(key)
                wait_focus(s, expected)
            end_demo(s)

    def test_ledger_profile_moves_on_tab_only(self):
        with open_first_screen(["--pkpir"], term="xterm") as s:
            s.key("down")
            s.wait_for(monitor_line(1, 0x5000, 0x02))
            wait_focus(s, 0)
            s.key("tab")
            wait_focus(s, 1)
            s.key("btab")
            wait_focus(s, 0)
            end_demo(s)


class Terminal(unittest.TestCase):
    def test_settings_given_back(self):
        for term in ("linux", "xterm"):
            with self.subTest(term=term):
                s = open_first_screen(term=term)
                before_exit = end_demo(s)
                self.assertEqual(before_exit.code, 0)
                flags = s.stty().split()
                for flag in ("isig", "ixon", "echo", "icanon"):
                    self.assertIn(flag, flags)

    def test_unknown_term(self):
        s = screen.start([TKDEMO], term="no-such-terminal")
        status = s.wait_exit(timeout=15)
        self.assertEqual(status.code, 0)
        self.assertIn('Nieznany typ terminala: "no-such-terminal"', s.screen_text())
        self.assertIn("echo", s.stty().split())

    def test_wrong_size(self):
        s = screen.start([TKDEMO], term="xterm", size=(81, 25))
        self.assertEqual(s.wait_exit(timeout=15).code, 0)
        self.assertIn("Teraz jest 81 kolum i 25 linii", s.screen_text())


if __name__ == "__main__":
    unittest.main()
