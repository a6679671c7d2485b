"""Host access to a company database in krx-admin: grants and revokes for
the option file's account, refused ones shown without any account being
created (a grant to an account the server lacks says which and how to make
it), on a server of its own."""

import os
import unittest

import adminsession as adm
import krxtest

TITLE = "Dostęp do bazy danych"


def accounts():
    # mysql.user is a view whose definer the test server lacks.
    return adm.query("SELECT User,Host FROM mysql.global_priv ORDER BY User,Host;")


class AdminHostAccess(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = krxtest.Home()
        cls.db = krxtest.Database()
        krxtest.sql("DELETE FROM KRX_DB; INSERT INTO KRX_DB (Typ,Akt,DB_Name,Opis) VALUES (0,1,'%s','Firma');"
                    % cls.db.name, database="krx")

    @classmethod
    def tearDownClass(cls):
        cls.home.remove()

    def hosts(self):
        return adm.query("SELECT Host,Select_priv FROM mysql.db WHERE Db='%s' AND User='%s';"
                         % (self.db.name, adm.app_user()))

    def assertMissingAccountTold(self, s):
        text = s.screen_text()
        for line in ("Przed nadaniem dostępu administrator", "serwera musi je założyć poleceniem",
                     "CREATE USER ... IDENTIFIED BY ..."):
            self.assertIn(line, text)

    def change(self, s, key, title, host):
        s.key(key)
        s.wait_for(title)
        s.text(host)
        s.key("enter")
        s.wait_gone(title)

    def test_grant_revoke_and_refusals(self):
        before = accounts()
        with adm.start(self.home.path) as s:
            adm.login(s)
            adm.open_databases(s)
            s.key("ctrl-t")
            s.wait_for(TITLE)
            # The width counts the two "~" of the hot letter, as the format has it.
            self.assertIn("  Host" + " " * 15 + "│ Dostęp", s.screen_text())

            # Cancelling changes nothing.
            s.key("ctrl-d")
            s.wait_for("Dodaj dostęp dla hosta")
            s.key("esc")
            s.wait_gone("Dodaj dostęp dla hosta")
            self.assertEqual(self.hosts(), [])

            self.change(s, "ctrl-d", "Dodaj dostęp dla hosta", "localhost")
            s.wait_for("localhost            │ TAK")
            self.assertEqual(self.hosts(), [["localhost", "Y"]])

            self.change(s, "ctrl-u", "Zablokuj dostęp dla hosta", "localhost")
            s.wait_gone("localhost            │ TAK")
            self.assertEqual(self.hosts(), [])

            # No account at that host: the server refuses, nothing is made.
            # The grant names the missing account and how it is made; the
            # revoke shows the server's error.
            missing = "Brak konta '%s'@'10.0.0.%%'" % adm.app_user()
            for key, title, told in (("ctrl-d", "Dodaj dostęp dla hosta", missing),
                                     ("ctrl-u", "Zablokuj dostęp dla hosta", "Błąd bazy danych")):
                s.key(key)
                s.wait_for(title)
                s.text("10.0.0.%")
                s.key("enter")
                s.wait_for(told)
                if key == "ctrl-d":
                    self.assertNotIn("Błąd bazy danych", s.screen_text())
                    self.assertMissingAccountTold(s)
                s.key("enter")
                s.wait_gone(told)
                s.wait_for(TITLE)
            self.assertEqual(self.hosts(), [])
            s.key("esc")
            s.wait_gone(TITLE)
            s.key("esc")
            s.wait_gone("Bazy danych systemu KRX")
            self.assertEqual(adm.quit(s).code, 0)
        self.assertEqual(accounts(), before)

    def test_add_with_a_host_the_account_lacks(self):
        home = krxtest.Home()
        try:
            with open(home.path + "/.my.cnf") as f:
                cnf = f.read().replace("host=localhost", "host=10.9.9.9")
            with open(home.path + "/.my.cnf", "w") as f:
                f.write(cnf)
            before = accounts()
            with adm.start(home.path) as s:
                adm.login(s)
                adm.open_databases(s)
                s.key("ctrl-d")
                s.wait_for("Dodaj nową bazę danych")
                s.key("tab")
                s.text("obca")
                s.key("tab")
                s.text("Obca")
                s.key("enter")
                s.wait_for("Brak konta '%s'@'10.9.9.9'" % adm.app_user(), timeout=60)
                self.assertMissingAccountTold(s)
                s.key("enter")
                s.wait_for("│obca      │", timeout=60)
            self.assertEqual(accounts(), before)
            self.assertEqual(adm.query("SELECT COUNT(*) FROM mysql.db WHERE Db='obca';"), [["0"]])
        finally:
            home.remove()

    def test_option_file_missing_or_without_the_account(self):
        home = krxtest.Home()
        try:
            os.remove(home.path + "/.my.cnf")
            rows = adm.query("SELECT COUNT(*) FROM KRX_DB;", "krx")
            with adm.start(home.path) as s:
                adm.login(s)
                adm.open_databases(s)
                s.key("ctrl-d")
                s.wait_for("Brak dostępu do pliku:")
                s.key("enter")
                s.wait_gone("Brak dostępu do pliku:")
                with open(home.path + "/.my.cnf", "w") as f:
                    f.write("[client]\nuser=\nhost=localhost\n")
                s.key("ctrl-t")
                s.wait_for(TITLE)
                self.change(s, "ctrl-d", "Dodaj dostęp dla hosta", "localhost")
                s.wait_for("Brak parametrów:")
                self.assertIn("user/host", s.screen_text())
                s.key("enter")
                s.wait_gone("Brak parametrów:")
            self.assertEqual(self.hosts(), [])
            self.assertEqual(adm.query("SELECT COUNT(*) FROM KRX_DB;", "krx"), rows)
        finally:
            home.remove()


if __name__ == "__main__":
    unittest.main()
