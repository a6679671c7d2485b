"""tkdemo's forms on a real pty: the form's date rules and record line, and
the amount in words written in the display code page."""

import datetime
import os
import tempfile
import unittest

import krxtest
import screen

TKDEMO = screen.build_path("tesselkit/demo/tkdemo")
STATUS = " F10 Menu  F5 Refresh "


def start_demo(record, args=()):
    s = screen.start([TKDEMO, "--record", record] + list(args), term="linux")
    s.wait_for(STATUS)
    s.wait_for("Formularze")
    return s


def record_lines(path, encoding="cp852"):
    if not os.path.exists(path):
        return []
    with open(path, encoding=encoding) as f:
        return f.read().splitlines()


class Form(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.record = os.path.join(self.dir.name, "out.txt")

    def tearDown(self):
        self.dir.cleanup()

    def test_leap_day_refused_then_accepted(self):
        with start_demo(self.record) as s:
            s.keys("ctrl-F", "f")
            s.wait_for(" Formularz ")
            today = datetime.date.today().strftime("%Y.%m.%d")
            s.wait_for(today)
            s.keys("ctrl-L")
            s.text("5")
            s.key("ctrl-D")
            s.text("2023.02.29")
            s.key("enter")
            s.wait_for("postaci RRRR.MM.DD")
            s.key("enter")
            s.wait_for(" Formularz ")
            self.assertIn("2023.02.29", s.screen_text(), "the refused date stays in the line")
            s.key("ctrl-D")
            s.text("2024.02.29")
            s.key("ctrl-K")
            s.text("1234567.5")
            s.wait_for("1`234`567.5")
            s.key("enter")
            krxtest.wait_until(lambda: record_lines(self.record), ["Formularz 52|2024.02.29|1234567.5|5||0|0"],
                               what="the form's record")

    def test_history_radio_and_check_boxes(self):
        with start_demo(self.record) as s:
            s.keys("ctrl-F", "f")
            s.wait_for(" Formularz ")
            s.key("ctrl-N")
            s.key("down")
            s.wait_for("1/3")
            s.keys("b", "a", "n", "enter")
            s.wait_for("Bank")
            s.keys("ctrl-L")
            s.text("10")
            s.keys("ctrl-R", "down", "down")
            s.keys("ctrl-W", "space", "down", "down", "space")
            s.key("enter")
            line = krxtest.wait_until(lambda: record_lines(self.record), lambda lines: lines != [],
                                      what="the form's record")[-1]
            self.assertEqual(line.split("|")[4:], ["Bank", "2", "5"])

    def test_cancel_keeps_nothing_of_the_validators(self):
        with start_demo(self.record) as s:
            s.keys("ctrl-F", "f")
            s.wait_for(" Formularz ")
            s.key("esc")
            line = krxtest.wait_until(lambda: record_lines(self.record), lambda lines: lines != [],
                                      what="the form's record")[0]
            self.assertTrue(line.startswith("Formularz 53|"), line)


class Buttons(unittest.TestCase):
    def test_both_forms_show_their_buttons(self):
        """OK and Porzuć on their green faces with the shadow row below, as
        in every other dialog."""
        with tempfile.TemporaryDirectory() as tmp, start_demo(os.path.join(tmp, "out.txt")) as s:
            for letter, title in (("f", " Formularz "), ("s", " Słownie ")):
                with self.subTest(form=title):
                    s.keys("ctrl-F", letter)
                    s.wait_for(title)
                    rows = [r for r in range(25) if "Porzuć" in s.row(r)]
                    self.assertEqual(len(rows), 1, s.dump())
                    face = s.row(rows[0])
                    for text in ("OK", "Porzuć"):
                        self.assertIn(text, face)
                        self.assertEqual(s.cell(rows[0], face.index(text)).bg, "green", text)
                    self.assertEqual(s.row(rows[0] + 1).count("▀"), 9 + 10, "the shadows under both faces")
                    s.key("esc")
                    s.wait_gone(title)


class AmountInWords(unittest.TestCase):
    def test_words_in_iso8859_2(self):
        with tempfile.TemporaryDirectory() as tmp:
            record = os.path.join(tmp, "out.txt")
            with start_demo(record, ["--iso8859-2"]) as s:
                for amount in ("1234.56", "101"):
                    s.keys("ctrl-F", "s")
                    s.wait_for(" Słownie ")
                    s.text(amount)
                    s.key("enter")
                    s.wait_for("groszy" if amount == "1234.56" else "złotych")
                    s.key("enter")
                    s.wait_for(STATUS)
                s.keys("ctrl-F", "s")
                s.wait_for(" Słownie ")
                s.text("5.")
                s.key("enter")
                s.wait_for("kropka dziesiętna")
                s.keys("enter", "esc")
                s.wait_for(STATUS)
                krxtest.wait_until(lambda: len(record_lines(record, "iso8859_2")), 3, what="the forms' records")
            self.assertEqual(record_lines(record, "iso8859_2"), [
                "Slownie 52|1234.56|jeden tysiąc dwieście trzydzieści cztery złote   pięćdziesiąt sześć groszy   ",
                "Slownie 52|101|sto jeden złotych   ",
                "Slownie 53|5.",
            ])


if __name__ == "__main__":
    unittest.main()
