"""The printed reports in krx-mg through the capture print profile: the
turnover with customers by turnover, a summary type that builds nothing,
the sales summary abandoned in its period dialog, and the sales summary and
document summaries of January on the shared stock fixture."""

import unittest

import krxmg
import stock_checks
from cash_screens import end_program, today
from report_screens import Capture, print_from_report_menu


def open_reports(s, *letters):
    """Raporty and the items by their letters."""
    s.key("esc")
    s.key("f10")
    s.text("r")
    for letter in letters:
        if letter == "enter":
            s.key("enter")
        else:
            s.text(letter)


class Reports(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        day = today().isoformat()
        self.co.sql("INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'A','Alfa Sklep'),(4,'B','Beta Kiosk');"
                    "INSERT INTO Fakt (Nr,Odb_ID,Data_wyst,Brutto,Filia_ID) VALUES "
                    "(1,3,'%s',100,1),(2,3,'%s',50,1),(3,4,'%s',200,1);" % (day, day, day))
        self.capture = Capture(self)

    def test_turnover_and_the_summaries_that_print_nothing(self):
        with self.co.start(cwd=self.capture.work, env=self.capture.env) as s:
            # The first item of a fresh menu: Sprzedaż towarów zbiorczo.
            open_reports(s, "enter")
            s.wait_for(" Zbiorczy raport sprzedaży ")
            s.key("esc")
            s.wait_gone(" Zbiorczy raport sprzedaży ")
            open_reports(s, "k", "b")  # Kontrahenci / Obroty z odbiorcami
            s.wait_for(" Obroty z odbiocami ")
            s.keys("tab", "tab", "down", "enter")  # by turnover, OK
            print_from_report_menu(s, " Obroty z kontrahentami ")
            open_reports(s, "e", "8")  # Protokół nadwyżek PN+
            s.wait_for(" Zestawienie za okres ")
            s.key("enter")
            s.wait_gone(" Zestawienie za okres ")
            s.settle()
            self.assertNotIn(" Raport ", s.screen_text())
            end_program(s)
        pages = self.capture.pages()
        self.assertEqual(len(pages), 1)
        page = pages[0]
        self.assertIn("Raport obrotów z odbiorcami", page)
        self.assertLess(page.index("Beta Kiosk"), page.index("Alfa Sklep"))
        for figure in ("200.00", "150.00", "350.00"):
            self.assertIn(figure, page)


class JanuaryReports(unittest.TestCase):
    """The sales summary and the document summaries of January on the stock
    fixture, with invoice 1 on its sale (8 x 9.00 at 23%) and a service of
    2 x 5.00 at the same rate."""

    PERIOD = "[od 2026-01-01 do 2026-01-31]"

    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        stock_checks.add_stock_fixture(self.co)
        self.co.sql("INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'A','Alfa Sklep');"
                    "INSERT INTO Fakt (Nr,WZH_ID,Odb_ID,Data_sp,Uslugi,Filia_ID) SELECT 1,ID,3,'2026-01-15','T',"
                    "Filia_ID FROM WZH WHERE SP=0;"
                    "INSERT INTO US (Cena,Ilosc,StVAT_ID,Fakt_Nr,Filia_ID) SELECT 5,2,ID,1,"
                    "(SELECT MIN(ID) FROM Filia) FROM StVAT;")
        self.capture = Capture(self)

    def summary(self, s, item):
        """Raporty / Zestawienia dokumentów / `item` for January."""
        open_reports(s, "e", item)
        s.wait_for(" Zestawienie za okres ")
        s.text("2026.01.01")
        s.key("tab")
        s.text("2026.01.31")
        s.key("enter")
        s.wait_gone(" Zestawienie za okres ")

    def test_summaries_through_the_menu(self):
        with self.co.start(cwd=self.capture.work, env=self.capture.env) as s:
            # The sales summary by goods, the first item of a fresh menu.
            open_reports(s, "enter")
            s.wait_for(" Zbiorczy raport sprzedaży ")
            s.text("2026.01.01")
            s.key("tab")
            s.text("2026.01.31")
            s.key("enter")
            print_from_report_menu(s, " Sprzedaż towarów ")
            for item in ("1", "4", "7"):
                self.summary(s, item)
                print_from_report_menu(s, self.PERIOD)
            # Purchase costs and stock-taking surpluses and shortages: asked
            # for a period, nothing follows.
            for item in ("3", "8", "9"):
                self.summary(s, item)
                s.settle()
                self.assertNotIn(self.PERIOD, s.screen_text())
            end_program(s)
        sales, invoices, receipts, transfers = self.capture.pages()
        # G1: 8 sold from the 5.00 batch at 9.00, 2 moved out from the 6.00
        # batch at 6.00.
        self.assertIn("Towar G1                                │       10.00│szt       │"
                      "       52.00│       84.00│       32.00│", sales)
        self.assertIn("FA VAT", invoices)
        self.assertIn("1/M1/IDX2026", invoices)
        self.assertIn("Alfa Sklep", invoices)
        self.assertIn("RAZEM:│       82.00│       18.86│      100.86", invoices)
        self.assertIn("PZ", receipts)
        for line in ("Towar G1                                         5.00 szt                6.00        30.00",
                     "Towar G2                                       100.00 kg                 0.10        10.00",
                     "RAZEM        40.00"):
            self.assertIn(line, receipts)
        self.assertIn("MM-", transfers)
        self.assertIn("Towar G1                                         2.00 szt                6.00        12.00",
                      transfers)
        self.assertIn("RAZEM        12.00", transfers)


if __name__ == "__main__":
    unittest.main()
