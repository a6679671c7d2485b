"""krx-admin's start: the version, the terminal size, the administrator's
login and the menu, on a real pty against a server of its own."""

import subprocess
import unittest

import adminsession as adm
import krxtest


class AdminStart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = krxtest.Home()

    @classmethod
    def tearDownClass(cls):
        cls.home.remove()

    def test_version_alone_prints_and_ends_without_a_screen(self):
        res = subprocess.run([adm.KRX_ADMIN, "-v"], stdout=subprocess.PIPE, env={"TERM": "linux"}, timeout=20)
        self.assertEqual(res.returncode, 0)
        self.assertEqual(res.stdout, b"2.0.3\n")
        with adm.start(self.home.path, args=("-v", "x")) as s:
            s.wait_for("Login administratora serwera mySQL")
            s.key("esc")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_iso8859_2_display_shows_the_polish_letters(self):
        with adm.start(self.home.path, args=("--iso8859-2",)) as s:
            s.wait_for("Hasło do bazy:", timeout=20)
            self.assertIn("Podaj nazwę i hasło administratora serwera", s.screen_text())
            self.assertIn("Porzuć", s.screen_text())
            s.key("esc")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_a_terminal_of_24_lines_is_refused(self):
        with adm.start(self.home.path, size=(80, 24)) as s:
            s.wait_for("Teraz jest 80 kolum i 24 linii", timeout=20)
            self.assertIn("Wymagane ustawienie terminala 80 kolumn i 25 linii.", s.screen_text())
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_cancelled_login_opens_no_connection(self):
        for cancel in ("esc", "porzuc"):
            before = adm.connections()
            with adm.start(self.home.path) as s:
                s.wait_for("Administrator:", timeout=20)
                screen_text = s.screen_text()
                for line in ("Podaj nazwę i hasło administratora serwera",
                             "bazy danych mySQL. Wybrany adminitrator musi",
                             "serwer mySQL oraz utworzone są bazy pakietu KRX.",
                             "(Nastąpi połączenie z localhost)."):
                    self.assertIn(line, screen_text)
                if cancel == "esc":
                    s.key("esc")
                else:
                    s.text("x")
                    s.keys("tab", "tab", "tab", "enter")  # Porzuć
                self.assertEqual(s.wait_exit(timeout=20).code, 0)
                settings = s.stty()
                self.assertNotIn("-icanon", settings)  # the terminal is given back
                self.assertNotIn("-isig", settings)
            # The one connection counted is the count's own query.
            self.assertEqual(adm.connections(), before + 1, cancel)

    def test_login_needs_both_fields_and_masks_the_password(self):
        with adm.start(self.home.path) as s:
            s.wait_for("Administrator:", timeout=20)
            s.text("krxadmin")
            s.key("enter")
            s.wait_for("To pole nie może być puste !")
            s.key("enter")
            s.wait_gone("To pole nie może być puste !")
            s.text("tajne")  # the empty password line has the focus
            self.assertIn("#####", s.screen_text())
            self.assertNotIn("tajne", s.screen_text())
            s.key("enter")
            s.wait_gone("Login administratora")
            self.assertIn("F10", s.row(24))
            self.assertEqual(s.row(0).split(), ["Bazy", "Użytkownicy", "KRX-Magazyn", "System"])
            self.assertEqual(adm.quit(s).code, 0)


if __name__ == "__main__":
    unittest.main()
