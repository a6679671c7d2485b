"""krx-pkpir when its connection is gone and when a fatal signal comes:
every statement shows the error window, nothing crashes, "Ko~n~iec" still
ends the program, and the terminal is given back."""

import os
import re
import signal
import unittest

import krxmg
import pkpir


class Faults(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)

    def acknowledge_error(self, s, unit):
        s.wait_for(re.compile(r"\(moduł: %s linia: \d+\)" % unit), timeout=20)
        self.assertRegex(s.screen_text(), r"gone away|Lost connection")
        s.key("enter")
        s.wait_gone("Błąd bazy danych")

    def test_lost_connection_shows_the_error_window_and_the_program_still_ends(self):
        with pkpir.start(self.co) as s:
            # The server ends the program's session as a stopped server would.
            ids = self.co.query("SELECT ID FROM information_schema.PROCESSLIST "
                                "WHERE USER='krxapp' AND DB='%s'" % self.co.name)
            self.assertEqual(len(ids), 1)
            self.co.sql("KILL CONNECTION %s;" % ids[0][0])
            s.key("f5")
            s.wait_for("Zakres wpisów w książce")
            s.key("enter")
            self.acknowledge_error(s, "u_edit")
            s.wait_for("Podatkowa Książka Przychodów i Rozchodów")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 1/2")
            s.text("2020.01.01")
            for text in ("N", "F"):
                s.key("tab")
                s.text(text)
            s.keys("tab", "tab")
            s.text("A")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 2/2")
            s.text("O")
            s.key("ctrl-o")
            self.acknowledge_error(s, "u_edit")
            s.key("esc")
            s.wait_gone("Podatkowa")
            s.key("f10")
            s.text("t")
            s.key("enter")
            s.wait_for("Opcje importu danych")
            s.text("2020.01.01")
            s.key("tab")
            s.text("2020.01.31")
            s.key("enter")
            for _ in range(2):  # each kind
                self.acknowledge_error(s, "u_import")
                s.wait_for("Dane NIE zostały zapisane!")
                s.key("enter")
                s.wait_gone("Dane NIE zostały zapisane!")
            self.assertEqual(pkpir.quit(s).code, 0)

    def test_fatal_signal_gives_the_terminal_back(self):
        with pkpir.start(self.co) as s:
            os.kill(s.pid, signal.SIGTERM)
            self.assertEqual(s.wait_exit(timeout=20).code, 1)
            modes = s.stty().split()
            self.assertIn("icanon", modes)
            self.assertIn("echo", modes)


if __name__ == "__main__":
    unittest.main()
