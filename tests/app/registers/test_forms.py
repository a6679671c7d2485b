"""The generic record forms, filter forms and pick lists on the screen,
through the form driver (tests/app/form_driver), against a company database
of the test's own. The server's general log shows the statements the
driver's connection sent."""

import os
import re
import unittest

import krxtest
import screen

DRIVER = screen.build_path("tests/app/registers/form_driver")


def rows(output):
    """krxtest.sql output as lists of bytes (header dropped)."""
    return [line.split(b"\t") for line in output.split(b"\n")[1:] if line]


def unbatch(value):
    """A value of the client's batch output without its escapes."""
    return re.sub(rb"\\(.)", lambda m: {b"n": b"\n", b"t": b"\t", b"0": b"\0"}.get(m.group(1), m.group(1)), value)


class FormsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.db = krxtest.Database()
        cls.home = krxtest.Home()

    @classmethod
    def tearDownClass(cls):
        cls.db.drop()
        cls.home.remove()

    def sql(self, statements):
        return krxtest.sql(statements, database=self.db.name)

    def value(self, statement):
        return rows(self.sql(statement))[0][0].decode("cp852")

    def start(self, *args):
        self.result = os.path.join(self.home.path, "result")
        if os.path.exists(self.result):
            os.remove(self.result)
        return screen.start([DRIVER, self.result, self.db.name, *args], term="linux", home=self.home.path)

    def finish(self, s):
        self.assertEqual(s.wait_exit().code, 0)
        with open(self.result, encoding="cp852") as f:
            return f.read().rstrip("\n")

    def logged(self, run):
        """Runs run() with the general log on; returns the statements of the
        driver's connection (the one that entered this test's database)."""
        old = rows(krxtest.sql("SELECT @@global.general_log, @@global.log_output, NOW(6);", account="root"))[0]
        old = [v.decode() for v in old]
        krxtest.sql("SET GLOBAL log_output='TABLE'; SET GLOBAL general_log=1;", account="root")
        try:
            run()
        finally:
            krxtest.sql("SET GLOBAL general_log=%s; SET GLOBAL log_output='%s';" % (old[0], old[1]), account="root")
        log = rows(krxtest.sql(
            "SELECT thread_id, command_type, argument FROM mysql.general_log WHERE event_time>='%s'" % old[2],
            account="root"))
        thread = [r[0] for r in log if r[1] == b"Init DB" and r[2] == self.db.name.encode()][-1]
        return [unbatch(r[2]).decode("cp852") for r in log if r[0] == thread and r[1] == b"Query"]

    def test_add_with_pick_lists_and_ins_from_an_empty_list(self):
        self.sql("DELETE FROM Magazyn; DELETE FROM StVAT; DELETE FROM Kategoria;"
                 "INSERT INTO Kategoria (ID,Nazwa) VALUES (4,'Śruby'),(6,'Farby');")
        result = {}

        def run():
            with self.start("add", "Magazyn", "Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena", "Filia_ID=3") as s:
                s.wait_for(" Dodaj dane ", timeout=20)
                s.settle()
                self.assertIn("             GRUPA:", s.screen_text())
                self.assertIn("        Stawka VAT:", s.screen_text())
                self.assertIn("    Cena sprzedaży:", s.screen_text())
                s.text("K1")
                s.key("tab")
                s.text('Na"z%wa\\\'')
                s.key("tab")
                # A pick field takes no typing; Down opens its list.
                s.text("x")
                s.key("down")
                s.wait_for("1/2")
                s.key("down")
                s.key("enter")
                s.wait_for("GRUPA: Śruby")
                s.key("tab")
                s.key("down")
                s.wait_for("Brak wcześniej przygotowanych")
                s.key("enter")
                # The add form of the referenced table, over the first one.
                s.wait_for("Procent:")
                s.text("23%")
                s.key("tab")
                s.text("A")
                s.key("tab")
                s.text("23")
                s.key("enter")
                s.wait_for("Stawka VAT:            ")
                # The new rate is in the list now; the line stays empty until picked.
                s.key("down")
                s.wait_for("1/1")
                s.key("enter")
                s.wait_for("Stawka VAT: 23")
                s.key("tab")
                s.text("12.5")
                s.key("enter")
                result["out"] = self.finish(s)

        statements = self.logged(run)
        goods = rows(self.sql("SELECT ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Filia_ID FROM Magazyn"))
        self.assertEqual(len(goods), 1)
        gid, kod, nazwa, kat, vat, cena, filia = [v.decode("cp852") for v in goods[0]]
        self.assertEqual(result["out"], "ID=" + gid)
        self.assertEqual((kod, nazwa, kat, cena, filia), ("K1", "Na`z wa/`", "4", "12.50", "3"))
        vat_row = rows(self.sql("SELECT ID,Nazwa,Kod,Procent FROM StVAT"))
        self.assertEqual([v.decode() for v in vat_row[0]], [vat, "23 ", "A", "23.00"])
        first = statements.index("SELECT `Kod`,`Nazwa`,`Kategoria_ID`,`StVAT_ID`,`Cena` FROM `Magazyn` LIMIT 0")
        self.assertEqual(statements[first:], [
            "SELECT `Kod`,`Nazwa`,`Kategoria_ID`,`StVAT_ID`,`Cena` FROM `Magazyn` LIMIT 0",
            "SELECT ID,`Nazwa` FROM `Kategoria` ORDER BY `Nazwa`",
            "SELECT ID,`Nazwa` FROM `StVAT` ORDER BY `Nazwa`",
            "SELECT * FROM `StVAT` LIMIT 0",
            "SET autocommit=0",
            "LOCK TABLES `StVAT` WRITE",
            'INSERT INTO `StVAT` SET `Nazwa`="23 ",`Kod`="A",`Procent`="23"',
            "SELECT LAST_INSERT_ID()",
            "COMMIT",
            "UNLOCK TABLES",
            "SET autocommit=1",
            "SELECT ID,`Nazwa` FROM `StVAT` ORDER BY `Nazwa`",
            "SET autocommit=0",
            "LOCK TABLES `Magazyn` WRITE",
            'INSERT INTO `Magazyn` SET `Kod`="K1",`Nazwa`="Na`z wa/`",`Kategoria_ID`="4",`StVAT_ID`="%s",'
            '`Cena`="12.5",Filia_ID=3' % vat,
            "SELECT LAST_INSERT_ID()",
            "COMMIT",
            "UNLOCK TABLES",
            "SET autocommit=1",
        ])

    def test_nothing_filled_and_cancel_insert_nothing(self):
        self.sql("DELETE FROM Kategoria; DELETE FROM StVAT;")
        with self.start("add", "Magazyn", "Kategoria_ID,StVAT_ID") as s:
            s.wait_for(" Dodaj dane ", timeout=20)
            s.key("enter")
            s.wait_for("Nie wypełniono żadnego pola.")
            s.settle()
            self.assertIn("Dane nie zostały dodane.", s.screen_text())
            s.key("enter")
            self.assertEqual(self.finish(s), "ID=0")
        with self.start("add", "Kategoria", "*") as s:
            s.wait_for(" Dodaj dane ", timeout=20)
            # "*" asks for every column but ID.
            self.assertNotIn(" ID:", s.screen_text())
            s.text("Nowa")
            s.key("esc")
            self.assertEqual(self.finish(s), "ID=0")
        self.assertEqual(self.value("SELECT COUNT(*) FROM Kategoria"), "0")
        # A failed metadata query: the error window once, then the empty
        # full-size form that Esc closes. A bad name is not even sent.
        for table, message in (("Brak", "Brak' doesn't exist"), ("Kat;egoria", "Niedozwolona nazwa")):
            with self.start("add", table, "*") as s:
                s.wait_for(message, timeout=20)
                s.settle()
                self.assertIn("(moduł: u_dodaj linia: ", s.screen_text())
                s.key("enter")
                # The frame of the full 74x21 form, on its last row.
                s.wait_for(re.compile("╚═{73}╝"))
                s.settle()
                self.assertTrue(s.row(22).startswith("▒▒╚═"))
                self.assertIn(" Dodaj dane ", s.screen_text())
                self.assertNotIn("OK", s.screen_text())
                s.key("esc")
                self.assertEqual(self.finish(s), "ID=0")

    def test_add_form_holds_21_fields_of_100_characters(self):
        self.sql("DROP TABLE IF EXISTS Szeroka;"
                 "CREATE TABLE Szeroka (ID int NOT NULL auto_increment PRIMARY KEY, %s);"
                 % ",".join("C%02d varchar(120) NOT NULL default ''" % i for i in range(1, 24)))
        with self.start("add", "Szeroka", "*") as s:
            s.wait_for("C21:", timeout=20)
            s.settle()
            self.assertNotIn("C22:", s.screen_text())
            self.assertIn("OK", s.row(23))
            s.text("a" * 120)
            for _ in range(20):
                s.key("tab")
            s.text("z")
            s.key("enter")
            self.assertEqual(self.finish(s), "ID=1")
        self.assertEqual(rows(self.sql("SELECT LENGTH(C01),C21,C22 FROM Szeroka")), [[b"100", b"z", b""]])

    def test_change_writes_back_full_fields_of_quotes_and_leaves_other_rows(self):
        columns = ",".join("A%d" % i for i in range(1, 14))
        self.sql("DROP TABLE IF EXISTS Cytaty;"
                 "CREATE TABLE Cytaty (ID int NOT NULL auto_increment PRIMARY KEY, %s, Dlugi varchar(150) NOT NULL)"
                 " DEFAULT CHARSET=latin1;" % ",".join("A%d varchar(100) NOT NULL" % i for i in range(1, 14)))
        for n in range(3):
            quotes = ("\"'\\`%d" % n) * 40
            values = ",".join("'%s'" % (quotes[i:i + 100].replace("\\", "\\\\").replace("'", "\\'"))
                              for i in range(13))
            self.sql("INSERT INTO Cytaty VALUES (%d,%s,'%s');" % (n + 1, values, ("d%d" % n) * 75))
        hexed = "SELECT ID,%s,HEX(Dlugi) FROM Cytaty ORDER BY ID" % ",".join("HEX(A%d)" % i for i in range(1, 14))
        before = rows(self.sql(hexed))
        self.assertEqual(len(before[1][1]), 200)

        def run():
            with self.start("change", "Cytaty", columns + ",Dlugi", "2") as s:
                s.wait_for(" Zmień dane ", timeout=20)
                for _ in range(12):
                    s.key("tab")
                s.text("nowy")
                s.key("enter")
                self.assertEqual(self.finish(s), "DONE")

        statements = self.logged(run)
        after = rows(self.sql(hexed))
        self.assertEqual(after[0], before[0])
        self.assertEqual(after[2], before[2])
        self.assertEqual(after[1][:13], before[1][:13])
        self.assertEqual(after[1][13], b"6E6F7779")  # "nowy"
        # The 150 characters of Dlugi were shown cut to 100 and left alone.
        self.assertEqual(after[1][14], before[1][14])
        update = [st for st in statements if st.startswith("UPDATE")]
        self.assertEqual(len(update), 1)
        self.assertTrue(update[0].startswith('UPDATE `Cytaty` SET `A1`="\\"\\\'\\\\`1'), update[0][:40])
        self.assertTrue(update[0].endswith('",`A13`="nowy",`Dlugi`="%s" WHERE ID=2' % ("d1" * 75)),
                        update[0][-200:])

    def test_delete_shows_raw_names_and_enter_deletes(self):
        self.sql("DELETE FROM Magazyn; DELETE FROM Kategoria;"
                 "INSERT INTO Kategoria (ID,Nazwa) VALUES (4,'Śruby');"
                 "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID) VALUES (7,'K7','Wkręt',4),(8,'K8','Gwóźdź',4);")
        with self.start("delete", "Magazyn", "Kod,Nazwa,Kategoria_ID", "7") as s:
            s.wait_for(" Usuń dane ", timeout=20)
            s.settle()
            text = s.screen_text()
            self.assertIn("        Kategoria_ID:4", text)
            self.assertIn("               Nazwa:Wkręt", text)
            s.key("esc")
            self.assertEqual(self.finish(s), "DONE")
        self.assertEqual(self.value("SELECT COUNT(*) FROM Magazyn"), "2")

        def run():
            with self.start("delete", "Magazyn", "Kod,Nazwa", "7") as s:
                s.wait_for(" Usuń dane ", timeout=20)
                s.key("enter")
                self.assertEqual(self.finish(s), "DONE")

        statements = self.logged(run)
        self.assertEqual(statements[-2:], ["SELECT `Kod`,`Nazwa` FROM `Magazyn` WHERE ID=7",
                                           "DELETE FROM `Magazyn` WHERE ID=7"])
        self.assertEqual(self.value("SELECT GROUP_CONCAT(ID) FROM Magazyn"), "8")
        # A row gone meanwhile shows "---" and deletes nothing.
        with self.start("delete", "Magazyn", "Kod,Nazwa", "7") as s:
            s.wait_for(" Usuń dane ", timeout=20)
            s.settle()
            self.assertIn("                 Kod:---", s.screen_text())
            s.key("enter")
            self.assertEqual(self.finish(s), "DONE")
        self.assertEqual(self.value("SELECT GROUP_CONCAT(ID) FROM Magazyn"), "8")

    def test_change_shows_picked_names_and_writes_ids_back(self):
        self.sql("DELETE FROM Magazyn; DELETE FROM Kategoria;"
                 "INSERT INTO Kategoria (ID,Nazwa) VALUES (4,'Śruby'),(6,'Farby');"
                 "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena) VALUES"
                 " (8,'K8','Gwóźdź',4,0,2.5),(9,'K9','Młotek',4,0,9);")
        before = self.sql("SELECT * FROM Magazyn WHERE ID=9")
        with self.start("change", "Magazyn", "Nazwa,Kategoria_ID,Cena", "8") as s:
            s.wait_for(" Zmień dane ", timeout=20)
            s.settle()
            self.assertIn("Nazwa: Gwóźdź", s.screen_text())
            self.assertIn("GRUPA: Śruby", s.screen_text())
            s.key("tab")
            s.key("down")
            s.wait_for("1/2")
            s.key("enter")
            s.wait_for("GRUPA: Farby")
            s.key("tab")
            s.text("7")
            s.key("enter")
            self.assertEqual(self.finish(s), "DONE")
        self.assertEqual(rows(self.sql("SELECT Nazwa,Kategoria_ID,Cena FROM Magazyn WHERE ID=8"))[0],
                         ["Gwóźdź".encode("cp852"), b"6", b"7.00"])
        self.assertEqual(self.sql("SELECT * FROM Magazyn WHERE ID=9"), before)

    def test_filters_build_their_condition_whatever_closes_them(self):
        self.sql("DELETE FROM Kategoria; INSERT INTO Kategoria (ID,Nazwa) VALUES (4,'Śruby'),(6,'Farby');")
        with self.start("tablefilter", "Magazyn") as s:
            s.wait_for(" Ustaw filtr wyszukiwania ", timeout=20)
            s.settle()
            text = s.screen_text()
            # The first column, ID, is left out.
            self.assertNotIn(" ID:", text)
            self.assertIn("GRUPA:", text)
            # Kod is the first field and has the focus.
            s.text('a"b')
            s.key("tab")
            s.text("ruba_")
            # A comma in a number column looks for the number as the server
            # writes it; in a text column it stays.
            s.keys("tab", "tab")
            s.text("1,5")  # Il_Jedn
            s.keys("tab", "tab", "tab")
            s.text("2,5")  # MarzaProc
            s.key("esc")
            self.assertEqual(self.finish(s),
                             'WHERE=`Magazyn`.`Kod` LIKE "%a`b%" AND `Magazyn`.`Nazwa` LIKE "%ruba_%"'
                             ' AND `Magazyn`.`Il_Jedn` LIKE "%1,5%" AND `Magazyn`.`MarzaProc` LIKE "%2.5%"')
        with self.start("tablefilter", "Magazyn") as s:
            s.wait_for(" Ustaw filtr wyszukiwania ", timeout=20)
            s.key("enter")
            self.assertEqual(self.finish(s), "WHERE=")
        with self.start("columnfilter", "Magazyn", "Nazwa,Kategoria_ID,Cena") as s:
            s.wait_for(" Ustaw filtr wyszukiwania ", timeout=20)
            s.text("x")
            s.key("tab")
            s.key("down")
            s.wait_for("1/2")
            s.key("enter")
            s.wait_for("GRUPA: Farby")
            s.key("tab")
            s.text("12,5")
            s.key("enter")
            self.assertEqual(self.finish(s), 'WHERE=`Magazyn`.`Nazwa` LIKE "%x%" AND `Magazyn`.`Kategoria_ID`="6"'
                                             ' AND `Magazyn`.`Cena` LIKE "%12.5%"')

    def test_two_text_pick_list(self):
        self.sql("DELETE FROM Odb;"
                 "INSERT INTO Odb (ID,Nazwa,NIP,Widoczny) VALUES (1,'Zenon','111-11-11-111','T'),"
                 "(2,'Alfa','527-00-00-000','T'),(3,'Ukryty','999','N');")
        with self.start("pick2", "Odb", "Nazwa", "NIP") as s:
            s.wait_for(" Wybierz ", timeout=20)
            s.key("down")
            s.wait_for("[F1]-Nazwa [F2]-NIP")
            s.settle()
            self.assertIn("1/2", s.screen_text())
            s.key("f2")
            s.wait_for("527-00-00-000│Alfa")
            # Form 1 searches the tax number first.
            s.text("11")
            s.wait_for("2/2")
            s.key("f1")
            s.key("home")
            s.text("q")
            s.wait_for("1/2")
            self.assertGreaterEqual(s.bells, 1)
            # Ins adds through the add form and reloads every row, the
            # hidden one too.
            s.key("ins")
            s.wait_for(" Dodaj dane ")
            s.text("N1")
            s.key("tab")
            s.text("Nowy")
            s.key("enter")
            s.wait_for("1/4")
            s.text("ze")
            s.wait_for("4/4")
            s.key("enter")
            s.key("enter")
            self.assertEqual(self.finish(s), "PICK=Zenon|1")
        self.assertEqual(self.value("SELECT Kod FROM Odb WHERE Nazwa='Nowy'"), "N1")

    def test_pick_list_ins_adds_to_the_source_table(self):
        self.sql("DELETE FROM Kategoria; INSERT INTO Kategoria (ID,Nazwa) VALUES (4,'Śruby'),(6,'Farby');")
        with self.start("pick", "Kategoria") as s:
            s.wait_for(" Wybierz ", timeout=20)
            s.key("down")
            s.wait_for("1/2")
            s.key("ins")
            s.wait_for(" Dodaj dane ")
            s.text("Cement")
            s.key("enter")
            s.wait_for("1/3")
            s.key("enter")
            s.key("enter")
            new_id = self.value("SELECT ID FROM Kategoria WHERE Nazwa='Cement'")
            self.assertEqual(self.finish(s), "PICK=Cement|" + new_id)


if __name__ == "__main__":
    unittest.main()
