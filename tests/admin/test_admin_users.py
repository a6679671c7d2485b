"""The users of krx-admin on a server of its own: a user added with a
password hash that krx-mg and krx-pkpir accept, the change form that never
shows a password, the notes file that follows the login, the logins that
are refused inside the form, and a user deleted with their rights."""

import os
import unittest

import adminsession as adm
import krxmg
import krxtest
import screen

TITLE = "═Użytkownicy═"  # the menu bar has the word too
PASSWORD = "Zq8#pw"
TEMPLATE = "Notatki nowego użytkownika\n" + "x" * 300 + "\nkoniec"
KRX_PKPIR = screen.build_path("ledger/krx-pkpir")


def open_users(s):
    s.key("f10")
    s.text("u")
    s.wait_for(TITLE)
    s.settle()


def user(login):
    """Access, Pass, Imie and Nazwisko of a login (byte for byte), or None."""
    quoted = login.replace("\\", "\\\\").replace("'", "\\'")
    rows = adm.query("SELECT Access,Pass,Imie,Nazwisko FROM Uzyt WHERE BINARY Login='%s';" % quoted, "krx")
    return rows[0] if rows else None


def admit(program, home, login, password, answer="Wybór bazy danych"):
    """`program` answers the login and password with `answer` (by default
    it takes them to its database choice; the wait fails otherwise)."""
    with screen.start([program], home=home) as s:
        s.wait_for("Nazwa:", timeout=20)
        s.text(login)
        s.key("tab")
        s.text(password)
        s.key("enter")
        s.wait_for(answer, timeout=20)


def rights():
    """Every UzytAcc row as [login, right]; a row whose user is gone has
    the login "NULL"."""
    return adm.query("SELECT Login,Access_ID FROM UzytAcc LEFT JOIN Uzyt ON Uzyt.ID=Uzyt_ID"
                     " ORDER BY Login,Access_ID;", "krx")


class AdminUsers(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.co = krxmg.Company()
        cls.home = cls.co.home.path
        cls.res = cls.home + "/res/"
        with open(cls.res + "user_notes", "w", encoding="cp852") as f:
            f.write(TEMPLATE)

    @classmethod
    def tearDownClass(cls):
        krxtest.sql("DELETE FROM Uzyt WHERE Login IN ('jan','janek','ewa');", database="krx")
        cls.co.close()

    def read(self, name):
        with open(self.res + name, encoding="cp852") as f:
            return f.read()

    def fill_form(self, s, login, imie="Jan", nazwisko="Kowalski", boxes=("space", "down", "space"),
                  password=PASSWORD, kasjer="K1"):
        s.text(login)
        s.key("tab")
        s.text(imie)
        s.key("tab")
        s.text(nazwisko)
        s.key("tab")
        s.keys(*boxes)
        s.key("tab")
        s.text(password)
        s.key("tab")
        s.text(kasjer)

    def test_add_change_and_refuse(self):
        krxtest.sql("SET GLOBAL log_output='TABLE'; TRUNCATE mysql.general_log; SET GLOBAL general_log=1;",
                    account="root")
        with adm.start(self.home) as s:
            adm.login(s)
            open_users(s)
            self.assertIn("Login     │Imię      │Nazwisko", s.screen_text())
            self.assertIn("%-10s│Jan       │Testowy" % self.co.login, s.screen_text())

            # Add: the password shows as "#" and reaches the server only as a hash.
            s.key("ctrl-d")
            s.wait_for("Dodaj użytkownika")
            self.fill_form(s, "jan")
            self.assertIn("######", s.screen_text())
            self.assertNotIn(PASSWORD, s.screen_text())
            s.key("enter")
            s.wait_for("jan       │Jan       │Kowalski")
            krxtest.sql("SET GLOBAL general_log=0;", account="root")
            access, pass_hash, _, _ = user("jan")
            self.assertEqual(access, "3")
            self.assertTrue(pass_hash.startswith("$"), pass_hash)
            logged = adm.query("SELECT SUM(argument LIKE '%%INSERT INTO Uzyt%%'), SUM(argument LIKE '%%%s%%')"
                               " FROM mysql.general_log;" % PASSWORD)
            self.assertEqual(logged, [["1", "0"]])
            self.assertEqual(self.read("jan.notes"), TEMPLATE)
            admit(krxmg.KRX_MG, self.home, "jan", PASSWORD)
            admit(KRX_PKPIR, self.home, "jan", PASSWORD)

            # Change at once: no password is shown and the stored hash stays.
            s.key("end")
            s.key("ctrl-e")
            s.wait_for("Zmień dane użytkownika")
            self.assertIn("Login:   jan ", s.screen_text())
            self.assertNotIn("#", s.screen_text())
            s.key("enter")
            s.wait_gone("Zmień dane użytkownika")
            self.assertEqual(user("jan"), ["3", pass_hash, "Jan", "Kowalski"])
            self.assertTrue(os.path.exists(self.res + "jan.notes"))

            # A new login takes the notes along, not the settings.
            with open(self.res + "jan.cfg", "w") as f:
                f.write("[x]\n")
            s.keys("end", "ctrl-e")
            s.wait_for("Login:   jan ")
            s.keys("end", "backspace", "backspace", "backspace")
            s.text("janek")
            s.key("enter")
            s.wait_for("janek     │Jan       │Kowalski")
            self.assertIsNone(user("jan"))
            self.assertEqual(user("janek")[1], pass_hash)
            self.assertEqual(self.read("janek.notes"), TEMPLATE)
            self.assertFalse(os.path.exists(self.res + "jan.notes"))
            self.assertTrue(os.path.exists(self.res + "jan.cfg"))

            # A typed password stores a new hash.
            s.keys("end", "ctrl-e")
            s.wait_for("Login:   janek")
            s.keys("tab", "tab", "tab", "tab")
            s.text("Nowe1")
            s.key("enter")
            s.wait_gone("Zmień dane użytkownika")
            krxtest.wait_until(lambda: user("janek")[1], lambda stored: stored != pass_hash,
                               what="janek's new password hash")
            admit(krxmg.KRX_MG, self.home, "janek", "Nowe1")

            # A login that another user has (as the server compares them),
            # names of no file and those no one could type at the programs'
            # login line are refused inside the form: it stays open with
            # what was typed and the focus on the login, whose marked text
            # the next login replaces.
            with open(self.res + "janek.notes", "w") as f:
                f.write("moje notatki")
            s.key("ctrl-d")
            s.wait_for("Dodaj użytkownika")
            self.fill_form(s, "JANEK", imie="Ewa", nazwisko="Nowak", boxes=("down", "space"), password="Ewa-1",
                           kasjer="K7")
            for login, message in (("JANEK", "Taki login już istnieje."),
                                   (".x", "Niedozwolony znak na początku loginu: ."),
                                   ("a/b", "Niedozwolony znak w loginie: /"),
                                   ("o'neil", "Niedozwolony znak w loginie: '"),
                                   ('a"b', 'Niedozwolony znak w loginie: "'),
                                   ("50%", "Niedozwolony znak w loginie: %"),
                                   ("a\\b", "Niedozwolony znak w loginie: \\")):
                if login != "JANEK":
                    s.text(login)
                s.key("enter")
                s.wait_for(message)
                s.key("enter")
                s.wait_gone(message)
                text = s.screen_text()
                self.assertIn("Dodaj użytkownika", text)
                self.assertIn("Login:   %-10s" % login, text)
                for kept in ("Imię:   Ewa ", "Nazwisko:   Nowak ", "Hasło:   ##### ", "ID Kasjera:  K7 "):
                    self.assertIn(kept, text)
            s.text("ewa")
            s.key("enter")
            s.wait_gone("Dodaj użytkownika")
            krxtest.wait_until(lambda: user("ewa"), lambda row: row is not None, what="ewa's row")
            self.assertEqual(user("ewa")[0::2], ["2", "Ewa"])
            self.assertEqual(user("ewa")[3], "Nowak")
            self.assertEqual(adm.query("SELECT Kasjer FROM Uzyt WHERE Login='ewa';", "krx"), [["K7"]])
            admit(KRX_PKPIR, self.home, "ewa", "Ewa-1")
            self.assertEqual(adm.query("SELECT COUNT(*) FROM Uzyt WHERE Login NOT IN ('%s','janek','ewa');"
                                       % self.co.login, "krx"), [["0"]])

            # A change to such a login, or to another user's, is refused in
            # the form too and keeps both users as stored.
            s.key("end")
            s.key("up")
            s.key("ctrl-e")
            s.wait_for("Login:   janek")
            s.key("end")
            s.text("'")
            s.key("enter")
            s.wait_for("Niedozwolony znak w loginie: '")
            s.key("enter")
            s.wait_gone("Niedozwolony znak")
            self.assertIn("Login:   janek'", s.screen_text())
            s.text("ewa")
            s.key("enter")
            s.wait_for("Taki login już istnieje.")
            s.key("enter")
            s.wait_gone("Taki login już istnieje.")
            text = s.screen_text()
            for kept in ("Zmień dane użytkownika", "Login:   ewa ", "Imię:   Jan ", "Nazwisko:   Kowalski "):
                self.assertIn(kept, text)
            s.key("esc")
            s.wait_gone("Zmień dane użytkownika")
            self.assertEqual(user("janek")[2:], ["Jan", "Kowalski"])
            self.assertEqual(user("ewa")[2:], ["Ewa", "Nowak"])
            self.assertIsNone(user("janek'"))
            self.assertEqual(self.read("janek.notes"), "moje notatki")
            self.assertEqual(sorted(n for n in os.listdir(self.res) if n.endswith(".notes")),
                             ["ewa.notes", "janek.notes"])

            # An empty required line keeps the form open; leaving it writes nothing.
            count = adm.query("SELECT COUNT(*) FROM Uzyt;", "krx")
            s.key("ctrl-d")
            s.wait_for("Dodaj użytkownika")
            s.key("enter")
            s.wait_for("To pole nie może być puste !")
            s.key("enter")
            s.wait_gone("To pole nie może być puste !")
            self.assertIn("Dodaj użytkownika", s.screen_text())
            s.key("esc")
            s.wait_gone("Dodaj użytkownika")
            self.assertEqual(adm.query("SELECT COUNT(*) FROM Uzyt;", "krx"), count)

            # Usuń asks about the user it names; Porzuć deletes nothing.
            krxtest.sql("INSERT INTO UzytAcc (Uzyt_ID,Access_ID) SELECT ID,Access_ID FROM Uzyt, Menu"
                        " WHERE Login IN ('janek','ewa') AND Grupa_ID<>0;", database="krx")
            before = rights()
            self.assertIn("janek", (login for login, _ in before))
            s.keys("end", "up", "ctrl-u")
            s.wait_for("Usuń użytkownika")
            for shown in ("Login:   janek ", "Imię:   Jan ", "Nazwisko:   Kowalski ", "»  Usuń  «", "Porzuć"):
                self.assertIn(shown, s.screen_text())
            s.keys("tab", "enter")
            s.wait_gone("Usuń użytkownika")
            self.assertEqual(rights(), before)
            self.assertIn("janek     │Jan       │Kowalski", s.screen_text())

            # Usuń (the default) deletes the user and their rights, not
            # their files nor anyone else's rights; they can log in no more.
            s.keys("end", "up", "ctrl-u")
            s.wait_for("Usuń użytkownika")
            s.key("enter")
            s.wait_gone("janek     │")
            krxtest.wait_until(lambda: user("janek"), lambda row: row is None, what="janek deleted")
            self.assertEqual(rights(), [row for row in before if row[0] != "janek"])
            self.assertIn("ewa       │Ewa       │Nowak", s.screen_text())
            self.assertEqual(self.read("janek.notes"), "moje notatki")
            self.assertTrue(os.path.exists(self.res + "jan.cfg"))
            admit(krxmg.KRX_MG, self.home, "janek", "Nowe1", answer="Błędna nazwa użytkownika")

            s.key("esc")
            s.wait_gone(TITLE)
            self.assertEqual(adm.quit(s).code, 0)

    def test_a_wrong_password_shows_the_error_window(self):
        with adm.start(self.home) as s:
            adm.login(s, password="zle-haslo")
            s.key("f10")
            s.text("u")
            s.wait_for("Błąd bazy danych")
            s.key("enter")
            s.wait_for(TITLE)
            self.assertNotIn("Testowy", s.screen_text())
            # With no rows Usuń has nothing to ask about.
            s.key("ctrl-u")
            s.settle()
            self.assertNotIn("Usuń użytkownika", s.screen_text())
            s.key("esc")
            s.wait_gone(TITLE)
            self.assertEqual(adm.quit(s).code, 0)


if __name__ == "__main__":
    unittest.main()
