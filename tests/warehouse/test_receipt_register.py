"""The goods-received register and printout in krx-mg at 80x25: the range,
the rows of the active warehouse's PZ documents only, the preview and the
printout in both forms (page files against golden files), the print after
a save by each [PZ] print mode, and F9: the price change in the register,
the goods information everywhere else."""

import os
import re
import unittest

import capture
import krxmg
import krxtest
import screen
import stock_checks

RANGE = " Przeglądanie PZ "
TITLE = " Ewidencja przyjęć "
CHANGE = " Korekta cen na PZ "
GOLDEN = screen.source_path("tests/warehouse/golden")
CONTROL = "bold_on=27,69\nbold_off=27 70\ninitcode=27;64\nendcode=12\nlinefeed=13,10\n"


class ReceiptRegister(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia")))
        self.addCleanup(self.co.close)
        ids = dict((name, wid) for wid, name in self.co.query("SELECT ID,Nazwa FROM Filia;"))
        w, other = ids["Centrala"], ids["Filia"]
        self.co.sql(
            "UPDATE Opcje SET Wart='Firma Testowa' WHERE Nazwa='F_Nazwa_k';"
            "UPDATE Opcje SET Wart='00-950' WHERE Nazwa='F_A_Kod';"
            "UPDATE Opcje SET Wart='Warszawa' WHERE Nazwa='F_A_Miasto';"
            "UPDATE Opcje SET Wart='Prosta 1' WHERE Nazwa='F_A_Ulica';"
            "UPDATE Opcje SET Wart='525-000-00-00' WHERE Nazwa='F_NIP';"
            "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje');"
            "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%%','A',23);"
            "INSERT INTO Zaplata (ID,Nazwa,Kasa) VALUES (1,'przelew','N');"
            "INSERT INTO Dost (ID,Nazwa,Adres,NIP,REGON) VALUES "
            "(1,'Alfa','ul. Krotka 2','111-111-11-11','0123'),"
            "(2,'Hurtownia \"Pod Lipa\" \\'Zdroj\\' \\\\\\\\ Spolka jawna Kowalski i Nowaka','ul. Dluga 1','222','');"
            "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,SWW,Stan,Filia_ID) VALUES "
            "(11,'W1','Woda',1,1,'szt','11.07',28,{w}),(12,'S1','Sok',1,1,'l','',2.5,{w}),"
            "(13,'X1','Obcy towar',1,1,'szt','',3,{o});"
            "INSERT INTO PZH (ID,Nr,Data,NrFakt,Dost_ID,Zaplata_ID,Brutto,Korekta,SP,Filia_ID) VALUES "
            "(1,1,'2026-12-01','F1',1,1,29.52,'N',0,{w}),"
            "(2,2,'2026-12-05','F2/\"x\"',2,1,16.09,'T',0,{w}),"
            "(3,2,'2026-12-06','MM',0,0,0,'N',2,{w}),"
            "(4,2,'2026-12-07','OBCY',1,1,4.54,'N',0,{o});"
            "INSERT INTO PZ (ID,Nr,Magazyn_ID,Cena,Ilosc,StVAT_ID,SP,Filia_ID) VALUES "
            "(1,1,11,1.00,24,1,0,{w}),(2,2,11,1.19,4,1,0,{w}),(3,2,12,3.33,2.5,1,0,{w}),"
            "(4,2,11,9.99,0,1,2,{w}),(5,2,13,1.23,3,1,0,{o});"
            "INSERT INTO PZK (PZ_Nr,PZ_ID,Cena,Ilosc,NrFaktK,Data,Filia_ID) VALUES "
            "(2,2,1.25,5,'KOR/2','2026-12-12',{w}),(2,2,1.30,6,'KOR/1','2026-12-11',{w}),"
            "(2,4,7.77,1,'KOR/MM','2026-12-13',{w});".format(w=w, o=other))
        self.printer = capture.CapturePrinter(self, control=CONTROL)

    def start(self):
        return self.co.start(cwd=self.printer.work, env=self.printer.env)

    def set_print_mode(self, mode):
        path = os.path.join(self.co.home.path, "bin", "krx-mg.cfg")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:
            f.write(re.sub(r"\[PZ\]\npmode=\d", "[PZ]\npmode=%d" % mode, text))

    def open_register(self, s, number_from=None):
        s.key("esc")
        s.key("f10")
        s.text("a")  # Magazyn
        s.text("e")  # Ewidencja przyjęć
        s.wait_for(RANGE)
        if number_from:
            # Leaving an empty date line fills in today: the dates are typed.
            s.text("2026.01.01")
            s.key("tab")
            s.text("2026.12.31")
            s.key("tab")
            s.text(number_from)
        s.key("enter")
        s.wait_for(TITLE)

    def pages(self):
        """The captured page files, in the order printed, as bytes."""
        return self.printer.pages()

    def page_count(self):
        """How many pages are printed, or None while the print command is
        still copying one."""
        try:
            return len(self.pages())
        except FileNotFoundError:
            return None

    def assert_golden(self, page, name):
        path = os.path.join(GOLDEN, name)
        if os.environ.get("KRX_UPDATE_GOLDEN"):
            with open(path, "wb") as f:
                f.write(page)
        with open(path, "rb") as f:
            self.assertEqual(page, f.read(), name)

    def test_rows_preview_and_both_printouts(self):
        with self.start() as s:
            self.open_register(s)
            rows = [r for r in s.rows() if "│" in r and ("F1" in r or "F2" in r or "MM" in r or "OBCY" in r)]
            self.assertEqual(len(rows), 2, rows)  # no MM+, nothing of the other warehouse
            self.assertRegex(rows[0], r"2 +│ 2026-12-05 │ F2/\"x\" +│T│ Hurtownia \"Pod Lipa\"")
            self.assertRegex(rows[1], r"1 +│ 2026-12-01 │ F1 +│ │ Alfa")
            # Szczegóły (the default button): the preview of the focused one.
            s.key("enter")
            s.wait_for("PZ - przyjęcie towarów nr")
            screen_text = s.screen_text()
            self.assertIn("2/M1/IDX2026", screen_text)
            self.assertIn("Woda", screen_text)
            self.assertNotIn("9.99", screen_text)
            s.key("esc")
            s.wait_for(TITLE)
            # Both forms printed with the printer choice.
            s.keys("tab", "tab", "tab")  # Szczegóły, Drukuj, the form
            for form in (0, 1):
                if form:
                    s.key("down")
                s.key("ctrl-d")
                s.wait_for(" Drukowanie ")
                s.key("enter")
                s.wait_for("Raport wydrukowany.")
                s.key("enter")
                s.wait_gone("Raport wydrukowany.")
            pages = self.pages()
            self.assertEqual(len(pages), 2)
            self.assert_golden(pages[0], "pz_page_quantities.txt")
            self.assert_golden(pages[1], "pz_page_prices.txt")
        # The correction block lists the document's own batches only,
        # oldest first; the long supplier's name goes on two lines.
        text = pages[1].decode("cp852")
        self.assertIn("KOREKTY:", text)
        self.assertLess(text.index("KOR/1"), text.index("KOR/2"))
        self.assertNotIn("KOR/MM", text)
        self.assertIn("RAZEM:", text)
        self.assertNotIn("RAZEM:", pages[0].decode("cp852"))

    def test_range_and_vanished_rows(self):
        with self.start() as s:
            self.open_register(s, number_from="2")
            self.assertNotIn("│ F1 ", s.screen_text())
            self.assertIn("│ F2", s.screen_text())
            self.co.sql("DELETE FROM Dost WHERE ID=2;")
            s.key("enter")
            s.wait_for("Brak danych dostawcy !?")
            s.key("enter")
            self.co.sql("DELETE FROM PZH WHERE ID=2;")
            s.key("enter")
            s.wait_for("Brak danych o pozycjach PZ !?")
            s.key("enter")
            s.wait_for(TITLE)
            s.key("esc")
            s.wait_gone(TITLE)
            # An empty register: Szczegóły and F9 do nothing.
            self.open_register(s, number_from="99")
            s.key("tab")
            s.key("enter")
            s.key("f9")
            s.settle()
            self.assertIn(TITLE, s.screen_text())
            self.assertNotIn(CHANGE, s.screen_text())
            self.assertNotIn("Informacje o towarach", s.screen_text())
        self.assertEqual(self.pages(), [])

    def test_f9_changes_a_price_and_the_gross_in_the_register(self):
        before = self.co.query("SELECT * FROM Magazyn;")
        with self.start() as s:
            self.open_register(s)
            s.key("f9")
            s.wait_for(CHANGE)
            rows = [r for r in s.rows() if "│" in r and ("Woda" in r or "Sok" in r)]
            self.assertEqual(len(rows), 2, rows)  # not the MM+ batch of the same number
            self.assertIn("Woda                                    │      4.00│szt    │      1.19", rows[0])
            # Cancelled: nothing written.
            s.key("ctrl-e")
            s.wait_for(" Zmień dane ")
            self.assertIn("Numer: PZ/2/M1/IDX2026", s.screen_text())
            self.assertIn("Nowa cena:", s.screen_text())
            s.key("esc")
            s.wait_gone(" Zmień dane ")
            self.assertEqual(self.co.query("SELECT Cena FROM PZ WHERE ID=2;"), [["1.19"]])
            # A new price; offered whole at the next change.
            s.key("ctrl-e")
            s.wait_for(" Zmień dane ")
            s.text("100000.99")
            s.key("enter")
            s.wait_gone(" Zmień dane ")
            s.wait_for("│ 100000.99")
            s.key("ctrl-e")
            s.wait_for(" Zmień dane ")
            self.assertRegex(s.screen_text(), r"Nowa cena: +100000\.99")
            s.key("esc")
            s.wait_gone(" Zmień dane ")
            s.key("esc")
            s.wait_gone(CHANGE)
            s.wait_for(TITLE)
            s.key("esc")
            s.wait_gone(TITLE)
            # Elsewhere F9 is the goods information.
            krxmg.wait_menu(s)
            s.key("f9")
            s.wait_for("Informacje o towarach")
        self.assertEqual(self.co.query("SELECT Cena FROM PZ WHERE ID=2;"), [["100000.99"]])
        # The gross follows its lines: 4 x 100000.99 x 1.23 + 2.5 x 3.33 x 1.23.
        self.assertEqual(self.co.query("SELECT Brutto FROM PZH WHERE ID=2;"), [["492015.11"]])
        self.assertEqual(self.co.query("SELECT * FROM Magazyn;"), before)
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM PZK;"), [["3"]])
        stock_checks.check_integrity(self, self.co)

    def test_print_after_save_by_print_mode(self):
        for mode, answers, printed in ((0, (), 0), (1, ("enter", "enter"), 1), (2, ("enter", "enter"), 1),
                                       (3, ("enter",), 0), (3, ("btab", "enter", "enter", "enter"), 1)):
            with self.subTest(mode=mode, answers=answers):
                self.printer.pages(clear=True)
                self.set_print_mode(mode)
                with self.start() as s:
                    s.key("esc")
                    s.key("f10")
                    s.text("a")
                    s.text("p")
                    s.wait_for(" Przyjęcie magazynowe PZ ")
                    s.key("tab")
                    s.text("P%d" % mode)
                    s.key("tab")
                    s.key("down")
                    s.settle()
                    s.key("enter")
                    s.key("tab")
                    s.key("down")
                    s.settle()
                    s.key("enter")
                    s.key("ctrl-a")
                    s.wait_for(" Dodaj pozycję ")
                    s.keys("tab", "tab", "tab", "tab")
                    s.text("1")
                    s.key("tab")
                    s.text("1")
                    s.key("enter")
                    s.wait_for("Cena...:")
                    s.key("enter")
                    s.key("esc")
                    s.wait_gone(" Dodaj pozycję ")
                    s.key("ctrl-o")
                    if mode == 3:
                        s.wait_for("Drukować PZ ?")
                    for key in answers:
                        s.settle()
                        s.key(key)
                    krxmg.wait_menu(s)
                    krxtest.wait_until(self.page_count, printed, what="the pages printed after the save")
                if printed:
                    self.assertNotIn("RAZEM:", self.pages()[0].decode("cp852"))
        stock_checks.check_all(self, self.co)


if __name__ == "__main__":
    unittest.main()
