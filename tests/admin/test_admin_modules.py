"""Command "Utwórz bazy dla modułów dodatkowych" of krx-admin: the scripts
of each kind in every database of that kind, a database that cannot be
entered ending its kind's run only, on a server of its own."""

import os
import unittest

import adminsession as adm
import krxtest


def tables(database):
    return {row[0] for row in adm.query("SHOW TABLES FROM `%s`;" % database)}


class AdminModules(unittest.TestCase):
    def run_command(self, home, message, detail):
        """The command once, through the one message it is to show."""
        with adm.start(home.path) as s:
            adm.login(s)
            adm.choose_from_bazy(s, "u")
            s.wait_for(message, timeout=30)
            self.assertIn(detail, s.screen_text())
            s.key("enter")
            s.wait_gone(message)
            s.wait_gone("Moduły", timeout=30)
            self.assertEqual(adm.quit(s).code, 0)

    def test_each_kind_in_its_databases_and_a_missing_one_ends_its_run(self):
        home = krxtest.Home()
        first, last = krxtest.Database(), krxtest.Database()
        try:
            for kind, table in (("mg", "ExtMg"), ("fk", "ExtFk")):
                os.makedirs("%s/res/ext/%s" % (home.path, kind))
                with open("%s/res/ext/%s/%s.sql" % (home.path, kind, table), "w") as f:
                    f.write("CREATE TABLE IF NOT EXISTS %s (\nN int NOT NULL);\nINSERT INTO %s VALUES (1);\n"
                            % (table, table))
            krxtest.sql("CREATE DATABASE fk_modul;")
            krxtest.sql("DELETE FROM KRX_DB; INSERT INTO KRX_DB (ID,Typ,Akt,DB_Name,Opis) VALUES"
                        " (1,0,1,'%s','A'),(2,0,1,'brak_bazy','B'),(3,0,1,'%s','C'),(4,1,1,'fk_modul','FK');"
                        % (first.name, last.name), database="krx")
            self.run_command(home, "Błąd bazy danych", "brak_bazy")
            self.assertIn("ExtMg", tables(first.name))
            self.assertNotIn("ExtMg", tables(last.name))  # after the missing one: not reached
            self.assertEqual(tables("fk_modul"), {"ExtFk"})  # kind 1 still ran, and only its scripts
            self.assertNotIn("ExtFk", tables(first.name))
            self.assertEqual(adm.query("SELECT COUNT(*) FROM `%s`.ExtMg;" % first.name), [["1"]])

            # A second run: every kind-0 database now, and a script that
            # cannot be opened ends the run of its kind with its box.
            krxtest.sql("DELETE FROM KRX_DB WHERE DB_Name='brak_bazy';", database="krx")
            fk_dir = home.path + "/res/ext/fk"
            os.remove(fk_dir + "/ExtFk.sql")
            os.symlink(fk_dir + "/nie-ma", fk_dir + "/zepsuty.sql")
            self.run_command(home, "Nie można otworzyć pliku", "/res/ext/fk/zepsuty.sql")
            self.assertEqual(adm.query("SELECT COUNT(*) FROM `%s`.ExtMg;" % first.name), [["2"]])
            self.assertEqual(adm.query("SELECT COUNT(*) FROM `%s`.ExtMg;" % last.name), [["1"]])
            self.assertEqual(adm.query("SELECT COUNT(*) FROM fk_modul.ExtFk;"), [["1"]])
        finally:
            krxtest.sql("DROP DATABASE IF EXISTS fk_modul;")
            first.drop()
            last.drop()
            home.remove()


if __name__ == "__main__":
    unittest.main()
