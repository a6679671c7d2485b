"""tkdemo's application frame on a real pty: the menu, message boxes, the
colour question, the lists and their search, the busy box, F5's repaint,
the half blocks of the pick-list marker and the bar, the crash handler, the
size check, and the terminal given back after every exit."""

import datetime
import os
import re
import signal
import tempfile
import time
import unittest

import pyte
import screen

TKDEMO = screen.build_path("tesselkit/demo/tkdemo")
STATUS = " F10 Menu  F5 Refresh "
REPORT = "/usr/tmp/TSLK_ERROR"

# Where the demo's dialogs land on the screen (centred on the desktop).
BIG_LIST_TOP = 6        # rows 6-15, text from column 25
LIST_TOP = 7            # rows 7-14
BUSY_BAR_ROW = 13       # percent text from column 26, bar cells 32-51


def start_demo(args=(), term="linux", **kwargs):
    s = screen.start([TKDEMO] + list(args), term=term, **kwargs)
    s.wait_for(STATUS)
    s.wait_for("Plik")
    return s


def open_from_menu(s, bar_letter, letter):
    """Ctrl and the bar item's letter opens its box; the item's letter
    chooses in it. The bar keeps its last selection, so no arrows."""
    s.key("ctrl-" + bar_letter)
    s.key(letter)


def end_demo(s):
    s.keys("ctrl-P", "n")
    return s.wait_exit()


def wait_until(s, condition, timeout=10.0):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise screen.ScreenError("condition not met\n" + s.dump())
        s.settle(first=0.05)


def assert_terminal_given_back(test, s):
    flags = s.stty().split()
    for flag in ("isig", "ixon", "echo", "icanon"):
        test.assertIn(flag, flags)


def focused_row(s, top, rows, column):
    """The list row drawn as focused (white background or reverse video)."""
    found = [r for r in range(top, top + rows)
             if s.cell(r, column).bg == "white" or s.cell(r, column).reverse]
    return found[0] if len(found) == 1 else None


class _ErasingInDefaultColours(screen._Screen):
    """A terminal that erases in its own colours whatever colours are set,
    as a capture of the screen shows erased cells."""


def _erase_in_default_colours(name):
    erase = getattr(pyte.Screen, name)

    def plain_erase(self, *args, **kwargs):
        attrs = self.cursor.attrs
        self.cursor.attrs = self.default_char
        try:
            erase(self, *args, **kwargs)
        finally:
            self.cursor.attrs = attrs
    setattr(_ErasingInDefaultColours, name, plain_erase)


for _name in ("erase_characters", "erase_in_line", "erase_in_display"):
    _erase_in_default_colours(_name)


def status_row(s):
    """Row 24 but its never written last cell, each cell's character and
    colours, as the terminal shows it and as one erasing in its own colours
    would from the same output. The caller has waited for the frame."""
    other = _ErasingInDefaultColours(s.cols, s.rows_count, lambda data: None)
    stream = screen._Stream(other)
    stream.use_utf8 = False
    stream.feed(bytes(s.output).decode(s.encoding, "replace"))
    return ([tuple(s.cell(24, c)) for c in range(79)],
            [(c.data, c.fg, c.bg) for c in (other.buffer[24][x] for x in range(79))])


class MenuAndMessages(unittest.TestCase):
    def test_menu_message_boxes_and_end(self):
        for term in ("linux", "xterm"):
            with self.subTest(term=term), start_demo(term=term) as s:
                self.assertTrue(s.row(0).startswith(" Plik  Okna  Awaria "))
                self.assertTrue(s.row(24).startswith(STATUS))
                status = status_row(s)
                s.keys("f10", "enter")
                s.wait_for("Komunikat...")
                self.assertIn("F3", s.row(2))
                s.key("enter")
                s.wait_for("Komunikat testowy.")
                s.wait_for("Druga linia.")
                self.assertIn(" Informacja ", s.row(7))
                s.key("enter")
                s.wait_for(re.compile(r"^(?!.*Komunikat testowy)", re.S))
                # The box's help on row 24 leaves nothing behind.
                self.assertEqual(status_row(s), status)
                # The direct key of an item inside a submenu.
                s.key("f3")
                s.wait_for("Komunikat testowy.")
                s.key("esc")
                s.wait_gone("Komunikat testowy.")
                self.assertEqual(status_row(s), status)
                # Down skips the separator; the disabled item does nothing.
                s.keys("f10", "enter", "down", "down", "enter")
                self.assertNotIn("Informacja", s.screen_text())
                s.keys("esc", "esc")
                open_from_menu(s, "P", "p")
                s.wait_for("Czy kontynuować ?")
                s.key("ctrl-T")
                s.wait_for("Odpowiedź: 51")
                s.key("enter")
                self.assertEqual(end_demo(s).code, 0)
                assert_terminal_given_back(self, s)

    def test_colour_question(self):
        with start_demo(term="linux") as s:
            status = status_row(s)
            s.key("f12")
            s.wait_for(" Potwierdzenie ")
            self.assertIn("Zmienić tryb wyświetlania ?", s.row(9))
            self.assertIn("Tak", s.row(14))
            self.assertIn("Nie", s.row(14))
            nie = s.row(14).index("Nie")
            self.assertEqual(s.cell(14, nie).bg, "red", "Nie is focused")
            s.key("esc")
            s.wait_for(re.compile(r"^(?!.*Potwierdzenie)", re.S))
            self.assertEqual(status_row(s), status)
            open_from_menu(s, "O", "d")
            s.wait_for("Pozycja 000")
            row = focused_row(s, BIG_LIST_TOP, 10, 30)
            self.assertEqual(row, BIG_LIST_TOP)
            self.assertEqual(s.cell(row, 30).bg, "white")
            self.assertFalse(s.cell(row, 30).reverse)
            s.key("esc")
            s.key("f12")
            s.wait_for(" Potwierdzenie ")
            s.key("ctrl-T")
            s.wait_for(re.compile(r"^(?!.*Potwierdzenie)", re.S))
            open_from_menu(s, "O", "d")
            s.wait_for("Pozycja 000")
            self.assertTrue(s.cell(BIG_LIST_TOP, 30).reverse, "monochrome: the focused row in reverse")
            s.settle()
            coloured = [(r, c) for r in range(25) for c in range(80)
                        if (s.cell(r, c).fg, s.cell(r, c).bg) != ("default", "default")]
            self.assertEqual(coloured, [], "monochrome sends no colour")
            s.key("esc")
            self.assertEqual(end_demo(s).code, 0)

    def test_cursor_hidden_unless_an_input_line_wants_it(self):
        today = datetime.date.today().strftime("%Y.%m.%d")
        for term in ("linux", "xterm"):
            with self.subTest(term=term), start_demo(term=term) as s:
                s.settle()
                self.assertFalse(s.cursor_visible, "desktop\n" + s.dump())
                s.keys("f10", "enter")
                s.wait_for("Komunikat...")
                s.settle()
                self.assertFalse(s.cursor_visible, "menu\n" + s.dump())
                s.keys("esc", "esc")
                s.wait_gone("Komunikat...")
                s.keys("ctrl-F", "f")
                s.wait_for(" Formularz ")
                s.key("ctrl-D")
                s.settle()
                self.assertTrue(s.cursor_visible, "input line\n" + s.dump())
                self.assertIn(today, s.row(s.cursor[0]))
                s.key("esc")
                s.wait_gone(" Formularz ")
                s.settle()
                self.assertFalse(s.cursor_visible, "desktop again\n" + s.dump())
                self.assertEqual(end_demo(s).code, 0)

    def test_f12_is_an_ordinary_key_on_the_wyse(self):
        with start_demo(term="wy120-keys") as s:
            s.key("f12")
            s.settle()
            self.assertNotIn("Potwierdzenie", s.screen_text())
            self.assertEqual(end_demo(s).code, 0)


class Lists(unittest.TestCase):
    def test_search_in_polish_and_record(self):
        for term in ("linux", "xterm"):
            with self.subTest(term=term), tempfile.TemporaryDirectory() as tmp:
                record = os.path.join(tmp, "record")
                with start_demo(["--record", record], term=term) as s:
                    open_from_menu(s, "O", "l")
                    s.wait_for(" Lista ")
                    self.assertIn("Kowalczyk", s.row(LIST_TOP))
                    s.text("ło")
                    wait_until(s, lambda: focused_row(s, LIST_TOP, 8, 30) == LIST_TOP + 3)
                    self.assertIn("Łomża", s.row(LIST_TOP + 3))
                    s.text("x")
                    s.wait_for("nie ma takej pozycji.")
                    s.key("enter")
                    s.key("home")
                    s.text("ź")
                    wait_until(s, lambda: focused_row(s, LIST_TOP, 8, 30) == LIST_TOP + 7)
                    s.key("enter")
                    s.wait_for("Wybrano: Źródło")
                    s.key("enter")
                    self.assertEqual(end_demo(s).code, 0)
                with open(record, "rb") as f:
                    self.assertEqual(f.read(), b"Lista 52|7\n")

    def test_big_list_moves_and_busy_box(self):
        with tempfile.TemporaryDirectory() as tmp:
            record = os.path.join(tmp, "record")
            with start_demo(["--record", record], term="xterm") as s:
                open_from_menu(s, "O", "d")
                s.wait_for(" Duża lista ")
                s.key("pgdn")
                wait_until(s, lambda: "Pozycja 010" in s.row(BIG_LIST_TOP + 9))
                self.assertIn("Pozycja 001", s.row(BIG_LIST_TOP))
                self.assertEqual(focused_row(s, BIG_LIST_TOP, 10, 30), BIG_LIST_TOP + 9)
                for key, top, focused in (("end", "Pozycja 090", 9), ("up", "Pozycja 090", 8),
                                          ("home", "Pozycja 000", 0), ("up", "Pozycja 000", 0),
                                          ("pgup", "Pozycja 000", 0)):
                    s.key(key)
                    wait_until(s, lambda: focused_row(s, BIG_LIST_TOP, 10, 30) == BIG_LIST_TOP + focused)
                    self.assertIn(top, s.row(BIG_LIST_TOP), key)
                s.key("esc")
                open_from_menu(s, "O", "z")
                s.wait_for("25%")
                wait_until(s, lambda: s.row(BUSY_BAR_ROW)[32:52] == " " * 5 + "▒" * 15)
                self.assertIn(" Informacja ", s.row(9))
                self.assertIn("Trwa wewnętrzna operacja.", s.row(11))
                self.assertIn("Proszę czekać...", s.row(14))
                s.wait_for("33%")
                wait_until(s, lambda: s.row(BUSY_BAR_ROW)[32:52] == " " * 6 + "▒" * 14)
                wait_until(s, lambda: "33%" not in s.screen_text(), timeout=5)
                self.assertEqual(end_demo(s).code, 0)
            with open(record, "rb") as f:
                self.assertEqual(f.read(), "Duża lista 53|0\n".encode("cp852"))


def cells(s):
    return [[s.cell(r, c) for c in range(80)] for r in range(25)]


class Repaint(unittest.TestCase):
    def test_f5_wipes_what_another_program_wrote(self):
        """F5 rings and sends the whole screen again, so text another
        program wrote to the terminal (a wall message) goes and every cell
        is as before; it sends about one screen and nothing more."""
        for term, locale in (("linux", "C.UTF-8"), ("xterm", "C.UTF-8"), ("linux", "C"), ("xterm", "C")):
            with self.subTest(term=term, locale=locale), start_demo(term=term, locale=locale) as s:
                before = cells(s)
                bells = s.bells
                # Written to the program's terminal as wall writes to it.
                with open(os.readlink("/proc/%d/fd/1" % s.pid), "wb", buffering=0) as tty:
                    tty.write(b"\x1b[8;30HGARBAGE")
                s.wait_for("GARBAGE")
                sent = len(s.output)
                s.key("f5")
                s.wait_gone("GARBAGE")
                self.assertEqual(cells(s), before)
                self.assertEqual(s.bells, bells + 1)
                # 2,000 cells, most of them 3 UTF-8 bytes of the desktop's
                # shade, and the colour changes between them.
                self.assertLess(len(s.output) - sent, 8000)
                self.assertEqual(end_demo(s).code, 0)

    def test_a_terminal_made_small_and_restored_shows_the_whole_screen(self):
        """What 60x20 cut away (the bar's right end, the status line, part
        of an open box) is drawn again as soon as the terminal holds the
        whole screen once more, without the bell of F5; the box still
        takes its keys."""
        for term, back in (("linux", (80, 25)), ("xterm", (80, 25)), ("linux", (100, 30))):
            with self.subTest(term=term, back=back), start_demo(term=term) as s:
                s.key("f3")
                s.wait_for("Komunikat testowy.")
                before = cells(s)
                bells = s.bells
                s.resize(60, 20)
                self.assertNotIn(STATUS, s.screen_text())
                s.resize(*back)
                wait_until(s, lambda: cells(s) == before)
                self.assertEqual(s.bells, bells)
                s.key("enter")
                s.wait_gone("Komunikat testowy.")
                self.assertEqual(end_demo(s).code, 0)


class HalfBlocks(unittest.TestCase):
    """Bytes 221 and 222 (the pick-list marker and the head of the busy
    box's bar) in every display mode and locale."""

    MARKER_ROW, MARKER_COLUMN = 8, 49   # Formularz's name list
    # (arguments, locale, emulator's encoding, marker, bar from column 26
    # at 25 %)
    TABLE = [
        ([], "C.UTF-8", None, "▌v▐", "  25%▐" + " " * 5 + "▒" * 15),
        # Raw code page 852 bytes in an 8-bit locale, as before.
        ([], "C", "cp852", "ŢvŮ", "  25%Ů" + " " * 5 + "▒" * 15),
        (["--iso8859-2"], "C.UTF-8", None, " v", "  25% " + " " * 5 + "-" * 15),
        (["--iso8859-2"], "C", "iso8859_2", " v", "  25% " + " " * 5 + "-" * 15),
    ]

    def test_marker_and_bar(self):
        for args, locale, encoding, marker, bar in self.TABLE:
            with self.subTest(args=args, locale=locale), \
                    start_demo(args, term="linux", locale=locale, encoding=encoding) as s:
                s.keys("ctrl-F", "f")
                s.wait_for(" Formularz ")
                column = self.MARKER_COLUMN
                self.assertEqual(s.row(self.MARKER_ROW)[column:column + len(marker)], marker)
                s.key("esc")
                s.wait_gone(" Formularz ")
                open_from_menu(s, "O", "z")
                s.wait_for("25%")
                wait_until(s, lambda: s.row(BUSY_BAR_ROW)[26:52] == bar)
                wait_until(s, lambda: "33%" not in s.screen_text() and "Informacja" not in s.screen_text(),
                           timeout=8)
                self.assertEqual(end_demo(s).code, 0)


class Faults(unittest.TestCase):
    def test_kill_term_reports_and_ends_with_status_one(self):
        """At the menu and during the banner's pause, before the terminal
        is opened: the handler is installed first thing in main."""
        if not os.path.isdir(os.path.dirname(REPORT)):
            self.skipTest("no /usr/tmp on this machine")
        for moment in ("menu", "banner"):
            with self.subTest(moment=moment):
                before = os.path.getsize(REPORT) if os.path.exists(REPORT) else 0
                if moment == "menu":
                    s = start_demo(term="xterm")
                else:
                    s = screen.start([TKDEMO], term="xterm")
                    s.wait_for("Tesselkit VERSION 3.4")
                os.kill(s.pid, signal.SIGTERM)
                s.wait_for("ZABICIE PROCESU (Terminate Proc.)")
                self.assertIn("+----------------------------------+", s.screen_text())
                self.assertEqual(s.wait_exit(timeout=15), (1, None))
                assert_terminal_given_back(self, s)
                with open(REPORT, "rb") as f:
                    f.seek(before)
                    added = f.read().decode("latin-1")
                self.assertTrue(added.startswith("TSLK SIGNAL HANDLER REPORT FILE:---"), added)
                self.assertIn("Signal....: SIGTERM\n", added)
                self.assertIn("Error no..: 0\n", added)
                self.assertRegex(added, r"Date\.\.\.\.\.\.: \d{4}\.\d\d\.\d\d\nTime\.\.\.\.\.\.: \d\d:\d\d:\d\d\n")
                self.assertIn("On TTY....: /dev/pts/", added)
                s.close()

    def test_hang_up_reports_and_ends_at_once(self):
        """kill -HUP gives the terminal back; a closed terminal ends the
        program too. Both write the report, neither shows the framed
        message nor waits for a reader."""
        if not os.path.isdir(os.path.dirname(REPORT)):
            self.skipTest("no /usr/tmp on this machine")
        for how in ("kill", "hang_up"):
            with self.subTest(how=how):
                before = os.path.getsize(REPORT) if os.path.exists(REPORT) else 0
                s = start_demo(term="linux")
                if how == "kill":
                    os.kill(s.pid, signal.SIGHUP)
                else:
                    s.hang_up()
                self.assertEqual(s.wait_exit(timeout=15), (1, None))
                if how == "kill":
                    self.assertNotIn("+------", s.screen_text())
                    assert_terminal_given_back(self, s)
                with open(REPORT, "rb") as f:
                    f.seek(before)
                    added = f.read().decode("latin-1")
                self.assertIn("Signal....: SIGHUP\n", added)
                s.close()

    def test_crash_from_the_menu(self):
        with start_demo(term="linux") as s:
            open_from_menu(s, "A", "s")
            s.wait_for("BLAD (Signal SIGSEGV)")
            self.assertEqual(s.wait_exit(timeout=15).code, 1)
            assert_terminal_given_back(self, s)

    def test_wrong_terminal_refused_like_the_programs(self):
        """Told, a pause to read it, status 0, as krx-mg does; an unknown
        TERM is named instead of a size of -1."""
        cases = [
            (dict(term="xterm", size=(81, 25)), "Teraz jest 81 kolum i 25 linii"),
            (dict(term="krx-no-such-terminal"), 'Nieznany typ terminala: "krx-no-such-terminal"'),
        ]
        for kwargs, told in cases:
            with self.subTest(**kwargs):
                s = screen.start([TKDEMO], **kwargs)
                self.assertEqual(s.wait_exit(timeout=15).code, 0)
                self.assertIn(told, s.screen_text())
                self.assertNotIn("-1", s.screen_text())
                assert_terminal_given_back(self, s)
                s.close()


if __name__ == "__main__":
    unittest.main()
