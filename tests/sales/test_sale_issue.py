"""Issuing an invoice in krx-mg on a real server and pty: the document,
its goods-issue note, the batches and the stock stored whole, numbered per
warehouse (the first number of each series asked), and the refusals that
store nothing."""

import os
import re
import signal
import unittest

import krxmg
import krxtest
import stock_checks
from sale_screens import add_goods, add_service, broken_invariants, enter_quantity, open_invoice, open_picker

# Wiertarka: batches A (3 free at 10.00) and B (5 free at 12.00), card
# price 15.00; Montaz: a service at 8 %.
FIXTURE = r"""
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23),(2,'8%','B',8);
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia');
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Cena,Stan,Stan_Min,Filia_ID) VALUES
 (1,'A001','Wiertarka',1,1,25,15,8,6,1);
INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,WzIlosc,Filia_ID) VALUES (1,1,10,3,0,1),(2,1,12,5,0,1);
INSERT INTO Odb (ID,Nazwa,NIP,UpustProc,Widoczny) VALUES (1,'Klient','111',10,'T');
INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',14);
INSERT INTO Uslugi (ID,Kod,Nazwa,Il_Jedn,Cena_Jedn,StVAT_ID) VALUES (1,'U1','Montaz','szt',30,2);
"""


def fill_header(s):
    """Payment method and customer from their lists, "Rabat" ticked."""
    s.keys("tab", "tab", "down", "enter")
    s.wait_for("przelew")
    s.keys("tab", "down", "enter")
    s.wait_for("Odbiorca:  Klient")
    s.keys("tab", "space")
    s.wait_for("[X] Rabat")


def answer_first_number(s, kind, last=False):
    """Takes the offered 1 for the series of `kind`; the last question
    leaves no window of its kind."""
    s.wait_for(re.compile(r"║\s+%s\s+║" % kind))
    s.key("enter")
    s.wait_gone("Numeracja początkowa" if last else kind)


class SaleIssue(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(FIXTURE)

    def test_invoice_with_goods_discount_and_service(self):
        co = self.co
        with open(os.path.join(co.home.path, "bin", "krx-mg.cfg"), "a") as cfg:
            cfg.write("[SPRZEDAZ]\nstmin=1\n")
        with co.start() as s:
            open_invoice(s)
            fill_header(s)
            open_picker(s)
            # "ustal.ceny": 4 at 15.00 from both batches.
            s.keys("tab", "tab", "down", "down", "down", "btab", "btab")
            enter_quantity(s, "A", "4")
            s.key("f1")
            s.wait_for("Ilość pozycji: 1")
            add_service(s, "2", "30")
            s.wait_for("Ilość pozycji: 2")
            # 13.50 * 4 at 23 % and 27.00 * 2 at 8 %: VAT 12.42 and 4.32 on
            # the two rates' nets (the unit grosses 16.61 and 29.16 gave 124.76).
            s.wait_for("Brutto: 124.74")
            s.key("f5")
            answer_first_number(s, "Faktura VAT")
            answer_first_number(s, "WZ", last=True)
            # 4 of 8 sold leaves Wiertarka below its minimum of 6.
            s.wait_for("Przekroczone stany minimalne")
            self.assertIn("Wiertarka (4.00/6.00)", s.screen_text(), s.dump())
            s.key("esc")
            s.wait_gone("Przekroczone stany minimalne")

        self.assertEqual(co.query("SELECT Nr,Odb_ID,Zaplata_ID,Uslugi,Brutto,BruttoZ,WZH_ID<>0 FROM Fakt"),
                         [["1", "1", "1", "T", "124.74", "0.00", "1"]])
        self.assertEqual(co.query("SELECT h.Nr,h.NrFakt,h.Odb_ID,h.SP,h.Paragon FROM WZH h, Fakt f WHERE h.ID=f.WZH_ID"),
                         [["1", "1", "1", "0", "N"]])
        self.assertEqual(co.query("SELECT Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,PZ_ID FROM WZ ORDER BY PZ_ID"),
                         [["1", "1", "13.50", "10.00", "3.00", "1", "1"],
                          ["1", "1", "13.50", "12.00", "1.00", "1", "2"]])
        self.assertEqual(co.query("SELECT WzIlosc,RezerwaTMP FROM PZ ORDER BY ID"),
                         [["3.00", "0.00"], ["1.00", "0.00"]])
        self.assertEqual(co.query("SELECT Stan,RezerwaTMP,LockPID FROM Magazyn"), [["4.00", "0.00", "0"]])
        self.assertEqual(co.query("SELECT Uslugi_ID,Cena,Ilosc,StVAT_ID,Fakt_Nr,Paragon_Nr FROM US"),
                         [["1", "27.00", "2.00", "2", "1", "0"]])

    def test_services_only_and_empty_documents(self):
        co = self.co
        co.sql("INSERT INTO Fakt (Nr,Filia_ID) VALUES (41,1);")
        with co.start() as s:
            open_invoice(s)
            fill_header(s)
            s.key("f5")
            s.wait_for("Brak wpisów.")
            self.assertIn("Faktura nie została wystawiona.", s.screen_text())
            s.key("enter")
            s.wait_gone("Brak wpisów.")

            open_invoice(s)
            # "1 pozycja": the single line printed in place of the lines.
            s.keys("btab", "btab", "btab", "enter")
            s.wait_for("Jedna pozycja")
            s.text("Montaz kompletu")
            s.key("tab")
            s.text("45.20.11")
            s.key("tab")
            s.text("1")
            s.key("tab")
            s.text("kpl")
            s.key("enter")
            s.wait_gone("Jedna pozycja")
            s.key("ctrl-w")
            fill_header(s)
            add_service(s, "1", "30")
            s.wait_for("Ilość pozycji: 1")
            # F3: a new unit price for the focused line.
            s.key("f3")
            s.wait_for("Cena.:")
            self.assertIn("30.00", s.screen_text())
            s.text("40")
            s.key("enter")
            s.wait_for("Brutto: 38.88")
            s.key("f5")
            s.wait_gone("[F5] OK")
            krxtest.wait_until(
                lambda: co.query("SELECT Nr,WZH_ID,Uslugi,Brutto,WZInfo,WZSWW,WZIlosc,WZJM FROM Fakt WHERE Nr>41"),
                [["42", "0", "T", "38.88", "Montaz kompletu", "45.20.11", "1.00", "kpl"]], what="the invoice")
        self.assertEqual(co.query("SELECT COUNT(*) FROM WZH"), [["0"]])
        self.assertEqual(broken_invariants(co), {})

    def test_an_invoice_paid_in_cash_offers_its_cash_receipt(self):
        """Once the invoice is stored, its cash receipt comes filled in;
        given up, it stores nothing and the invoice stays unpaid."""
        co = self.co
        co.sql("INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (2,'gotowka','T',0);"
               "INSERT INTO Fakt (Nr,Filia_ID) VALUES (41,1);")
        with co.start() as s:
            open_invoice(s)
            s.keys("tab", "tab", "down", "enter")  # the first method by name
            s.wait_for("gotowka")
            s.keys("tab", "down", "enter")
            s.wait_for("Odbiorca:  Klient")
            add_service(s, "2", "30")
            s.wait_for("Brutto: 64.80")
            s.key("f5")
            s.wait_for(" KP ")
            for shown in ("Klient", "64.80", "Wpłata za Fa VAT 42/M1/IDX2026"):
                self.assertIn(shown, s.screen_text(), s.dump())
            s.key("esc")
            s.wait_gone(" KP ")
        self.assertEqual(co.query("SELECT Nr,Zaplata_ID,Brutto,BruttoZ FROM Fakt WHERE Nr>41"),
                         [["42", "2", "64.80", "0.00"]])
        self.assertEqual(co.query("SELECT COUNT(*) FROM KP"), [["0"]])
        self.assertEqual(broken_invariants(co), {})

    def test_goods_no_longer_reserved_store_nothing(self):
        """A reservation that vanished under the document (an operator's
        repair) is found before the first write: nothing is stored."""
        co = self.co
        with co.start() as s:
            open_invoice(s)
            fill_header(s)
            add_goods(s, "A", "2")
            s.wait_for("Ilość pozycji: 1")
            co.sql("UPDATE Magazyn SET RezerwaTMP=0,LockPID=0; UPDATE PZ SET RezerwaTMP=0;")
            s.key("f5")
            s.wait_for("Faktura nie została wystawiona.")
            s.key("enter")
            s.wait_gone("[F5] OK")
            stock_checks.wait_sale_invariants(co)
        self.assertEqual(co.query("SELECT COUNT(*) FROM Fakt"), [["0"]])
        self.assertEqual(co.query("SELECT Stan FROM Magazyn"), [["8.00"]])

    def sell_two(self, s):
        """An invoice of 2 Wiertarka and a service, ready to confirm."""
        open_invoice(s)
        fill_header(s)
        add_goods(s, "A", "2")
        s.wait_for("Ilość pozycji: 1")
        add_service(s, "1", "30")
        s.wait_for("Ilość pozycji: 2")

    def assertNothingStored(self):
        co = self.co
        self.assertEqual(co.query("SELECT (SELECT COUNT(*) FROM Fakt)+(SELECT COUNT(*) FROM WZH)+"
                                  "(SELECT COUNT(*) FROM WZ)+(SELECT COUNT(*) FROM US)"), [["0"]])
        self.assertEqual(co.query("SELECT Stan FROM Magazyn"), [["8.00"]])
        self.assertEqual(co.query("SELECT SUM(WzIlosc) FROM PZ"), [["0.00"]])

    def test_a_failing_insert_rolls_the_whole_issue_back(self):
        co = self.co
        for table in ("WZ", "US", "Fakt"):
            with self.subTest(table=table):
                co.sql("DROP TRIGGER IF EXISTS refuse;")
                co.sql("CREATE TRIGGER refuse BEFORE INSERT ON %s FOR EACH ROW "
                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused';" % table)
                with co.start() as s:
                    self.sell_two(s)
                    s.key("f5")
                    answer_first_number(s, "Faktura VAT")
                    answer_first_number(s, "WZ", last=True)
                    s.wait_for("refused")
                    s.key("enter")
                    s.wait_for("Faktura nie została wystawiona.")
                    s.key("enter")
                    s.wait_gone("[F5] OK")
                    stock_checks.wait_sale_invariants(co)
                co.sql("DROP TRIGGER refuse;")
                self.assertNothingStored()
                self.assertEqual(broken_invariants(co), {})

    def test_killed_at_a_first_number_question_stores_nothing(self):
        co = self.co
        for kind in ("Faktura VAT", "WZ"):
            with self.subTest(kind=kind):
                with co.start() as s:
                    self.sell_two(s)
                    s.key("f5")
                    if kind == "WZ":
                        answer_first_number(s, "Faktura VAT")
                    s.wait_for(re.compile(r"║\s+%s\s+║" % kind))
                    os.kill(s.pid, signal.SIGKILL)
                    s.wait_exit()
                self.assertNothingStored()
                # The reservation stays with the dead station until a live
                # one reclaims it.
                self.assertEqual(co.query("SELECT RezerwaTMP FROM Magazyn"), [["2.00"]])
                co.sql("UPDATE Magazyn SET RezerwaTMP=0,LockPID=0; UPDATE PZ SET RezerwaTMP=0;")


if __name__ == "__main__":
    unittest.main()
