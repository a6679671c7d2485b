"""Settlement control in krx-mg: the list of a period with its total, a
cash voucher for the remainder that lowers the listed amount at once, the
settlement printout's report menu on Enter, and nothing left to pay."""

import unittest

import krxmg
import stock_checks
from cash_screens import SUPPLIERS, check_invariants, end_program, today


def open_settlements(s, purchases=True):
    """Kasa / Kontrola należności / Zakupy (Sprzedaż), period as preset."""
    s.key("esc")
    s.key("f10")
    s.text("k")
    s.text("n")
    s.text("z" if purchases else "p")
    s.wait_for(" Dokumenty z okresu ")
    s.key("enter")
    s.wait_for("dokumeny od:")


class Settlements(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        day = today().isoformat()
        self.co.sql(SUPPLIERS +
                    "INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'K1','Adam Sklep');"
                    "INSERT INTO Zaplata (ID,Nazwa,Czas) VALUES (1,'gotówka',0);"
                    "INSERT INTO KW (Nr,Data,Kwota,Dost_ID,Bank) VALUES (1,'2025-01-02',1,5,'N');"
                    "INSERT INTO PZH (ID,Nr,NrFakt,Data,Dost_ID,Zaplata_ID,Brutto,BruttoZ,SP,Filia_ID) "
                    "VALUES (1,1,'FV 12','%s',5,1,123,0,0,1);"
                    "INSERT INTO Fakt (ID,Nr,Odb_ID,Data_wyst,Data_sp,Zaplata_ID,Brutto,BruttoZ,Filia_ID) "
                    "VALUES (1,4,3,'%s','%s',1,30,30,1);"
                    "INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Fakt_ID,Bank) VALUES (1,'%s',30,3,1,'N');"
                    % (day, day, day, day))
        self.addCleanup(check_invariants, self, self.co)

    def test_a_voucher_from_the_window_lowers_the_unpaid_amount(self):
        with self.co.start() as s:
            open_settlements(s)
            s.wait_for("FV 12")
            self.assertIn("Razem niezapłacone należności", s.screen_text())
            self.assertIn("│         123.00 ", next(r for r in s.rows() if "FV 12" in r))
            s.keys("tab", "tab", "enter")  # Wystaw KW
            s.wait_for(" KW ")
            self.assertIn("123.00", s.screen_text())
            self.assertIn("Zapłata za rachunek FV 12", s.screen_text())
            s.keys("tab", "tab")
            s.text("23")
            s.key("enter")
            s.wait_for("100.00")
            row = next(r for r in s.rows() if "FV 12" in r)
            self.assertIn("│         100.00 ", row)
            self.assertNotIn("!>", row)  # due today
            # The focus stays on the button pressed, shown on it alone.
            s.key("tab")
            buttons = s.row(20)
            self.assertEqual(buttons.count("»"), 1, buttons)
            self.assertLess(buttons.index("»"), buttons.index("Wyst.Przel.Bankowy"), buttons)
            self.assertGreater(buttons.index("»"), buttons.index("Wystaw KW"), buttons)
            end_program(s)
        self.assertEqual(self.co.query("SELECT Nr,Kwota,Dost_ID,PZH_ID FROM KW WHERE PZH_ID=1;"),
                         [["2", "23.00", "5", "1"]])
        self.assertEqual(self.co.query("SELECT BruttoZ FROM PZH WHERE ID=1;"), [["23.00"]])
        stock_checks.check_paid_amounts(self, self.co)

    def test_enter_opens_the_settlement_and_a_paid_invoice_takes_no_voucher(self):
        with self.co.start() as s:
            open_settlements(s, purchases=False)
            s.wait_for("Adam Sklep")
            s.key("enter")
            s.wait_for(" Rozliczenie faktury ")
            s.key("esc")
            s.wait_gone(" Rozliczenie faktury ")
            s.keys("tab", "tab", "enter")  # Wystaw KP
            s.wait_for("Pozostała kwota do załaty")
            s.key("enter")
            s.wait_gone("Pozostała kwota do załaty")
            self.assertNotIn("Wpłata za Fa VAT", s.screen_text())
            end_program(s)
        self.assertEqual(self.co.query("SELECT count(*) FROM KP;"), [["1"]])


if __name__ == "__main__":
    unittest.main()
