"""krx-admin with no server socket at all: the ERROR 2 line and the error
window of the first statement, then the program goes on."""

import shutil
import tempfile
import unittest

import adminsession as adm


class AdminNoSocket(unittest.TestCase):
    def test_error_2_and_the_error_window(self):
        home = tempfile.mkdtemp(prefix="krx-home-")
        try:
            with adm.start(home) as s:
                adm.login(s, password="dowolne")
                adm.choose_from_bazy(s, "b")  # the error window comes before the window
                s.wait_for("Błąd bazy danych")
                self.assertTrue(b"\nERROR 2: nie mozna odnalezc pliku mysql.sock\n" in s.output, "no ERROR 2 line")
                s.key("enter")
                s.wait_for("Bazy danych systemu KRX")
                s.key("esc")
                s.wait_gone("Bazy danych systemu KRX")
                self.assertEqual(adm.quit(s).code, 0)
        finally:
            shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
