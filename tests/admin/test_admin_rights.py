"""The menu rights of a user in krx-admin, on a server of its own: marked
and cleared in the window, saved whole when it closes, and kept as they
were when the save fails."""

import unittest

import adminsession as adm
import krxmg
import krxtest

USERS = "═Użytkownicy═"
TITLE = "Uprawniania dla użytkownika Jan Testowy"
FAIL_THIRD = """DELIMITER //
CREATE TRIGGER krx_test_third BEFORE INSERT ON UzytAcc FOR EACH ROW
IF (SELECT COUNT(*) FROM UzytAcc WHERE Uzyt_ID=NEW.Uzyt_ID) >= 2 THEN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='trzeci wiersz';
END IF//
DELIMITER ;
"""


class AdminRights(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.co = krxmg.Company()  # its user has every right
        cls.user_id = adm.query("SELECT ID FROM Uzyt WHERE Login='%s';" % cls.co.login, "krx")[0][0]

    @classmethod
    def tearDownClass(cls):
        cls.co.close()

    def rights(self):
        return sorted(int(r[0]) for r in adm.query("SELECT Access_ID FROM UzytAcc WHERE Uzyt_ID=%s;"
                                                    % self.user_id, "krx"))

    def open_rights(self, s):
        s.key("ctrl-w")
        s.wait_for(TITLE)
        s.settle()

    def close(self, s, how):
        s.keys(*how)
        s.wait_gone(TITLE)

    def test_marks_are_saved_when_the_window_closes(self):
        krxtest.sql("INSERT INTO UzytAcc (Uzyt_ID,Access_ID) VALUES (%s,99999);" % self.user_id, database="krx")
        items = sorted(int(r[0]) for r in adm.query("SELECT Access_ID FROM Menu WHERE Grupa_ID<>0;", "krx"))
        with adm.start(self.co.home.path) as s:
            adm.login(s)
            s.key("f10")
            s.text("u")
            s.wait_for(USERS)
            s.settle()

            # Every right, each row once: the number no row carries is gone.
            self.open_rights(s)
            text = s.screen_text()
            self.assertIn("[Sprzedaż]", text)
            self.assertIn("└─[x]─ Faktura VAT...", text)
            s.key("ctrl-n")
            s.wait_for("└─[ ]─ Faktura VAT...")
            s.key("ctrl-w")
            s.wait_for("└─[x]─ Faktura VAT...")
            self.close(s, ("tab", "tab", "tab", "tab", "enter"))  # "Zamknij"
            krxtest.wait_until(self.rights, items, what="the rights saved on closing")

            self.open_rights(s)
            s.key("ctrl-n")
            self.close(s, ("esc",))
            krxtest.wait_until(self.rights, [], what="the rights saved on closing")

            # Space and "Zmień" (Enter) on items; a heading stays as it is.
            self.open_rights(s)
            s.key("space")
            self.assertNotIn("[x]", s.screen_text())
            s.keys("down", "space", "down", "enter", "down", "enter", "enter")
            s.wait_for("└─[x]─ Gwarancje...")
            self.assertIn("└─[x]─ Faktura VAT...", s.screen_text())
            self.close(s, ("esc",))
            krxtest.wait_until(self.rights, [1, 72], what="the rights saved on closing")

            # A failure on the third row leaves the rights as they were.
            krxtest.sql(FAIL_THIRD, database="krx")
            try:
                self.open_rights(s)
                s.key("ctrl-w")
                s.key("esc")
                s.wait_for("Błąd bazy danych")
                self.assertIn("trzeci wiersz", s.screen_text())
                s.key("enter")
                s.wait_for("Dane NIE zostały zapisane!")
                s.key("enter")
                s.wait_gone("Dane NIE zostały zapisane!")
                self.assertNotIn("Błąd bazy danych", s.screen_text())
                s.wait_gone(TITLE)
            finally:
                krxtest.sql("DROP TRIGGER krx_test_third;", database="krx")
            self.assertEqual(self.rights(), [1, 72])

            s.key("esc")
            s.wait_gone(USERS)
            self.assertEqual(adm.quit(s).code, 0)


if __name__ == "__main__":
    unittest.main()
