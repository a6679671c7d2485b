"""The company databases of krx-admin: the list, a new database from the
creation script with its grant and extension scripts, the refused names,
the change and the drop, on a server of its own."""

import os
import unittest

import adminsession as adm
import krxtest

TITLE = "Bazy danych systemu KRX"
MG_SCRIPT = ("# the table of an extension module\n"
             "CREATE TABLE IF NOT EXISTS ExtMg (\n"
             "N int NOT NULL) ENGINE=InnoDB;\n"
             "INSERT INTO ExtMg VALUES (1);\n")


def row_count(database, table):
    return int(adm.query("SELECT COUNT(*) FROM `%s`.`%s`;" % (database, table))[0][0])


class AdminDatabases(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = krxtest.Home()
        os.makedirs(cls.home.path + "/res/ext/mg")
        with open(cls.home.path + "/res/ext/mg/ext_mg.sql", "w") as f:
            f.write(MG_SCRIPT)
        cls.older = krxtest.Database()
        krxtest.sql("DELETE FROM KRX_DB; INSERT INTO KRX_DB (Typ,Akt,DB_Name,Opis) VALUES"
                    " (0,1,'%s','Stara firma'),(5,5,'zle nazwa','Ręczny wiersz');" % cls.older.name,
                    database="krx")

    @classmethod
    def tearDownClass(cls):
        cls.home.remove()

    def add(self, s, name, opis):
        s.key("ctrl-d")
        s.wait_for("Dodaj nową bazę danych")
        s.key("tab")
        s.text(name)
        s.key("tab")
        s.text(opis)
        s.key("enter")
        s.wait_gone("Dodaj nową bazę danych")

    def test_add_change_refuse_and_drop(self):
        with adm.start(self.home.path) as s:
            adm.login(s)
            adm.open_databases(s)
            text = s.screen_text()
            self.assertIn("TYP│Aktywna?│Baza      │Powiąz│ Nazwa/Opis", text)
            self.assertIn("MAG│aktywna │%s│ -    │Stara firma" % self.older.name, text)
            self.assertIn("???│???     │zle nazwa │ -    │Ręczny wiersz", text)

            self.add(s, "Firma 1", "Sklep Łódź")
            s.wait_for("MAG│aktywna │firma_1   │ -    │Sklep Łódź", timeout=60)
            self.assertEqual(adm.query("SELECT Typ,Akt,Opis FROM KRX_DB WHERE DB_Name='firma_1';", "krx"),
                             [["0", "1", "Sklep Łódź"]])
            tables = adm.query("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema='firma_1';")
            self.assertEqual(int(tables[0][0]), 24)  # the 23 of the script and the module's
            self.assertEqual(adm.query("SELECT COUNT(*) FROM mysql.db WHERE Db='firma_1' AND User='%s'"
                                       " AND Host='localhost';" % adm.app_user()), [["1"]])
            # The extension script ran in every warehouse database, the older one too.
            self.assertEqual(row_count("firma_1", "ExtMg"), 1)
            self.assertEqual(row_count(self.older.name, "ExtMg"), 1)

            # Reserved and existing names are refused before anything is written.
            krxtest.sql("CREATE DATABASE zajeta;")
            for typed, name in (("MYSQL", "mysql"), ("Zajeta", "zajeta"), ("firma 1", "firma_1")):
                self.add(s, typed, "Nie powinna powstać")
                s.wait_for("Baza danych %s już istnieje" % name)
                self.assertIn("lub nazwa jest zastrzeżona.", s.screen_text())
                s.key("enter")
                s.wait_gone("już istnieje")
            self.assertEqual(adm.query("SELECT COUNT(*) FROM KRX_DB WHERE Opis LIKE 'Nie powinna%';", "krx"),
                             [["0"]])
            self.assertEqual(adm.query("SHOW TABLES FROM zajeta;"), [])

            # Without the creation script the row stays and no database is made.
            script = self.home.path + "/res/mysql_krx_mg.txt"
            os.rename(script, script + ".bak")
            try:
                self.add(s, "bez skr", "Bez skryptu")
                s.wait_for("Nie można otworzyć pliku")
                self.assertIn("$HOME/res/mysql_krx_mg.txt", s.screen_text())
                s.key("enter")
                s.wait_gone("Nie można otworzyć pliku")
            finally:
                os.rename(script + ".bak", script)
            self.assertEqual(adm.query("SELECT Typ,Akt FROM KRX_DB WHERE DB_Name='bez_skr';", "krx"), [["0", "1"]])
            self.assertNotIn("bez_skr", adm.databases())
            # A kind-0 row without its database would end every later run of
            # the extension scripts there.
            krxtest.sql("DELETE FROM KRX_DB WHERE DB_Name='bez_skr';", database="krx")

            # Change: hidden, with a new description.
            s.key("home")
            s.keys("down", "down")
            s.key("ctrl-e")
            s.wait_for("Zmień właściwości bazy danych")
            self.assertIn("(*) Baza danych widoczna - dostępna", s.screen_text())
            s.key("up")
            s.key("tab")
            s.text("Hurtownia")
            s.key("enter")
            s.wait_for("MAG│nieakt. │firma_1   │ -    │Hurtownia")
            self.assertEqual(adm.query("SELECT Akt,Opis FROM KRX_DB WHERE DB_Name='firma_1';", "krx"),
                             [["0", "Hurtownia"]])

            # Drop a second database: the row just added is the current one,
            # both questions name it, and only Yes, Yes removes it.
            self.add(s, "Druga", "Do usunięcia")
            s.wait_for("│druga     │", timeout=60)
            for answers in (["enter"], ["esc"], ["ctrl-t", "enter"]):  # "Nie" has the focus
                s.key("ctrl-u")
                s.wait_for("nieodwracalnę utratę danych.")
                self.assertIn("druga - Do usunięcia", s.screen_text())
                for answer in answers:
                    s.key(answer)
                s.wait_gone("nieodwracalnę utratę danych.")
                s.wait_gone("Ostatnie ostrzeżenie.")
                self.assertIn("druga", adm.databases(), answers)
            s.key("ctrl-u")
            s.wait_for("nieodwracalnę utratę danych.")
            s.key("ctrl-t")
            s.wait_for("Ostatnie ostrzeżenie.")
            self.assertIn("druga - Do usunięcia", s.screen_text())
            s.key("ctrl-t")
            s.wait_gone("│druga     │")
            self.assertNotIn("druga", adm.databases())
            self.assertEqual(adm.query("SELECT COUNT(*) FROM KRX_DB WHERE DB_Name='druga';", "krx"), [["0"]])
            self.assertIn("firma_1", adm.databases())
            self.assertIn(self.older.name, adm.databases())
            self.assertEqual(int(adm.query("SELECT COUNT(*) FROM information_schema.tables"
                                           " WHERE table_schema='firma_1';")[0][0]), 24)
            s.key("esc")
            s.wait_gone(TITLE)
            self.assertEqual(adm.quit(s).code, 0)

    def test_a_reserved_row_is_never_dropped(self):
        krxtest.sql("INSERT INTO KRX_DB (Typ,Akt,DB_Name,Opis) VALUES (0,1,'mysql','Podszyta');", database="krx")
        try:
            with adm.start(self.home.path) as s:
                adm.login(s)
                adm.open_databases(s)
                s.wait_for("Podszyta")
                s.key("end")
                s.key("ctrl-u")
                s.wait_for("nieodwracalnę utratę danych.")
                s.key("ctrl-t")
                s.wait_for("Ostatnie ostrzeżenie.")
                self.assertIn("mysql - Podszyta", s.screen_text())
                s.key("ctrl-t")
                s.wait_for("Baza danych mysql już istnieje")
                s.key("enter")
                self.assertIn("Podszyta", s.screen_text())
                self.assertIn("mysql", adm.databases())
        finally:
            krxtest.sql("DELETE FROM KRX_DB WHERE Opis='Podszyta';", database="krx")

    def test_a_wrong_password_shows_the_error_window_and_an_empty_list(self):
        with adm.start(self.home.path) as s:
            adm.login(s, password="zle-haslo")
            adm.choose_from_bazy(s, "b")  # the error window comes before the window
            s.wait_for("Błąd bazy danych")
            s.key("enter")
            s.wait_for(TITLE)
            self.assertNotIn("Stara firma", s.screen_text())
            s.key("esc")
            s.wait_gone(TITLE)
            self.assertEqual(adm.quit(s).code, 0)


if __name__ == "__main__":
    unittest.main()
