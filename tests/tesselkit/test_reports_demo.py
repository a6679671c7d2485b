"""tkdemo's reports on a real pty: the report menu, the viewer and the
printing dialog printing through the capture-print stand-in, queue names
that must stay one argument, print commands that fail, and the printer
configuration dialog."""

import glob
import os
import re
import shutil
import tempfile
import unittest

import screen

TKDEMO = screen.build_path("tesselkit/demo/tkdemo")
CAPTURE_PRINT = screen.source_path("tests/tesselkit/capture-print")
STATUS = " F10 Menu  F5 Refresh "
RS = "\036"
# The configuration dialog's queue line, centred on the desktop.
QUEUE_ROW = 6

PROFILE = ("[SYSTEM]\nprogram={program}\n"
           "[CONTROL]\nbold_on=27,69\nbold_off=27 70\ninitcode=27;64\nendcode=12\nlinefeed=13,10\n"
           "[MAP]\n165=134\n")


class ReportsFixture(unittest.TestCase):
    """A working directory with "./cfg" and its profiles, a HOME with tmp/,
    a capture directory, and an `lpr` first in PATH that only notes it ran."""

    def setUp(self):
        self._tmp = tempfile.TemporaryDirectory()
        root = self._tmp.name
        self.work = os.path.join(root, "work")
        self.home = os.path.join(root, "home")
        self.capture = os.path.join(root, "capture")
        self.bin = os.path.join(root, "bin")
        for d in (self.work, os.path.join(self.home, "tmp"), self.capture, self.bin,
                  os.path.join(self.work, "cfg_def")):
            os.makedirs(d)
        lpr = os.path.join(self.bin, "lpr")
        with open(lpr, "w") as f:
            f.write('#!/bin/sh\necho lpr >>"%s/lpr-ran"\n' % self.capture)
        os.chmod(lpr, 0o755)
        self.write_profile("Capture", CAPTURE_PRINT)

    def tearDown(self):
        self._tmp.cleanup()

    def write_profile(self, name, program):
        path = os.path.join(self.work, "cfg_def", name)
        with open(path, "w") as f:
            f.write(PROFILE.format(program=program))
        os.chmod(path, 0o644)

    def write_config(self, queue="kolejka", profile="Capture", lpp=20):
        with open(os.path.join(self.work, "cfg"), "w") as f:
            f.write("[1]\nsystemname=%s\nusername=Biuro\nlpp=%d\nprofilename=%s\n" % (queue, lpp, profile))

    def start(self, rc=0):
        env = {"PRINT_CAPTURE_DIR": self.capture, "PRINT_CAPTURE_RC": str(rc),
               "PATH": self.bin + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin")}
        s = screen.start([TKDEMO], term="linux", cwd=self.work, home=self.home, env=env)
        s.wait_for(STATUS)
        s.wait_for("Raporty")
        return s

    def open_report(self, s):
        s.keys("ctrl-R", "r")
        s.wait_for(" Raport ")
        s.wait_for("Raport demonstracyjny")

    def print_report(self, s, copies=None):
        """From the report menu: Wydruk, the copies typed in, OK."""
        s.key("ctrl-W")
        s.wait_for(" Drukowanie ")
        if copies is not None:
            # OK is focused; the copies line is three fields on.
            s.keys("tab", "tab", "tab")
            s.text(copies)
        s.key("enter")

    def runs(self):
        path = os.path.join(self.capture, "args")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            records = f.read().split(RS + "\n")
        return [r.splitlines() for r in records if r]

    def assert_screen_intact(self, s):
        self.assertTrue(s.row(0).startswith(" Plik  Okna  Awaria  Formularze  Raporty "))
        self.assertTrue(s.row(24).startswith(STATUS))

    def assert_no_page_files(self):
        self.assertEqual(glob.glob(os.path.join(self.home, "tmp", "tslk*")), [])


class PrintDemoReport(ReportsFixture):
    def test_preview_then_two_copies_on_the_capture_profile(self):
        self.write_config()
        with self.start() as s:
            self.open_report(s)
            s.key("enter")
            s.wait_for("Raport demonstracyjny")
            s.wait_for("Pozycja 001")
            self.assertRegex(s.row(23), r"\(1/\d+\)/\d+")
            s.key("esc")
            s.wait_for(" Raport ")
            self.print_report(s, copies="2")
            s.wait_for("Raport wydrukowany.")
            s.key("enter")
            s.wait_for(" Raport ")
            s.key("esc")
            s.wait_for(STATUS)
            self.assert_screen_intact(s)
        runs = self.runs()
        self.assertGreaterEqual(len(runs), 3, "one capture per page of 20 lines")
        pages = []
        for run in runs:
            self.assertEqual(run[:2], ["-Pkolejka", "-#2"])
            self.assertEqual(len(run), 3)
            with open(os.path.join(self.capture, os.path.basename(run[2])), "rb") as f:
                pages.append(f.read())
        self.assertTrue(pages[0].startswith(b"\x1b@"), "initcode opens the first page")
        self.assertTrue(pages[-1].endswith(b"\x0c"), "endcode closes the last page")
        for page in pages:
            body = page.rstrip(b"\x0c")
            for line in body.split(b"\n")[:-1]:
                self.assertTrue(line.endswith(b"\r"), line)
        text = b"".join(pages)
        self.assertIn(b"Pozycja 060", text)
        self.assertIn(b"2287.50", text)
        self.assertIn(b"Strona 1 z %d" % len(pages), pages[0])
        self.assertFalse(os.path.exists(os.path.join(self.capture, "lpr-ran")))
        self.assert_no_page_files()


class QueueNames(ReportsFixture):
    def test_shell_text_in_the_queue_stays_one_argument(self):
        self.write_config(queue="x;touch pwned")
        with self.start() as s:
            self.open_report(s)
            self.print_report(s)
            s.wait_for("Raport wydrukowany.")
            s.key("enter")
            s.wait_for(" Raport ")
        runs = self.runs()
        self.assertGreaterEqual(len(runs), 3)
        self.assertEqual({run[0] for run in runs}, {"-Px;touch pwned"})
        for where in (self.work, self.home, self.capture):
            self.assertFalse(os.path.exists(os.path.join(where, "pwned")), where)

    def test_queue_with_a_slash_is_refused(self):
        self.write_config(queue="a/b")
        with self.start() as s:
            self.open_report(s)
            self.print_report(s)
            s.wait_for("Bledna nazwa drukarki.")
            s.key("enter")
            s.wait_for("Raport NIE wydrukowany.")
            s.key("enter")
            s.wait_for(" Raport ")
        self.assertEqual(self.runs(), [])
        self.assert_no_page_files()


class FailingPrintCommand(ReportsFixture):
    def test_failed_and_missing_program_are_not_printed(self):
        cases = [("exits 1", CAPTURE_PRINT, 1),
                 ("missing", os.path.join(self._tmp.name, "nie-ma-takiego"), 0)]
        for name, program, rc in cases:
            with self.subTest(name):
                self.write_profile("Capture", program)
                self.write_config()
                with self.start(rc=rc) as s:
                    self.open_report(s)
                    self.print_report(s)
                    s.wait_for("numer 8")
                    s.key("enter")
                    s.wait_for("Raport NIE wydrukowany.")
                    s.key("enter")
                    s.wait_for(" Raport ")
                    s.key("esc")
                    s.wait_for(STATUS)
                    self.assert_screen_intact(s)
                    self.assertNotIn(" Raport ", s.screen_text())
                self.assertLessEqual(len(self.runs()), 1, "no page is sent after the failed one")
                self.assert_no_page_files()


class PrinterConfiguration(ReportsFixture):
    def read_config(self):
        with open(os.path.join(self.work, "cfg")) as f:
            return f.read()

    def tab_until(self, s, found, what):
        for _ in range(12):
            if found():
                return
            s.key("tab")
        self.fail("%s never focused\n%s" % (what, s.dump()))

    def focus_printer_button(self, s, number):
        """Tabs to the printer's button: its number between the focus marks."""
        self.tab_until(s, lambda: re.search(r"»\s*%d\s*«" % number, s.screen_text()), "button %d" % number)

    def type_queue(self, s, text):
        """Tabs back to the queue line (the cursor on its row) and types the name over."""
        self.tab_until(s, lambda: s.cursor[0] == QUEUE_ROW, "the queue line")
        s.key("end")
        s.keys(*["backspace"] * 10)
        s.text(text)

    def test_fresh_directory_and_switching_printers(self):
        shutil.rmtree(os.path.join(self.work, "cfg_def"))
        with self.start() as s:
            s.keys("ctrl-R", "d")
            s.wait_for("Konfiguracja drukarek")
            s.wait_for("DeskJet")
            self.assertIn("systemname=default", self.read_config())
            self.assertTrue(os.path.isdir(os.path.join(self.work, "cfg_def")))
            self.type_queue(s, "pierwsza")
            self.focus_printer_button(s, 2)
            s.key("enter")
            s.wait_for(" WYBRANY ")
            self.assertNotIn("pierwsza", s.screen_text())
            self.type_queue(s, "druga")
            self.focus_printer_button(s, 1)
            s.key("enter")
            s.wait_for("pierwsza")
            s.key("esc")
            s.wait_for(STATUS)
        config = self.read_config()
        self.assertIn("systemname=pierwsza", config)
        self.assertIn("systemname=druga", config)
        self.assertLess(config.index("[1]"), config.index("systemname=pierwsza"))
        self.assertLess(config.index("[2]"), config.index("systemname=druga"))


if __name__ == "__main__":
    unittest.main()
