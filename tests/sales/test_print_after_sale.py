"""After a real sale on an invoice, krx-mg prints the invoice by the [FAVAT]
print mode and its goods-issue note, always in quantities only, by the
[WZ] print mode: 0 nothing, 1 and 2 through the printing dialog, 3 after
its question, answered yes or no. The invoice, 2 x 32.50 at 23 %, is taxed
on its net sum: the dialog, the stored Brutto and the printout all ask for
79.95 (the unit gross 39.98 rounded first gave 79.96)."""

import unittest

import krxmg
import krxtest
import register_fixture as fx
from sale_screens import enter_quantity, open_invoice, open_picker

FIXTURE = r"""
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23);
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia');
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Stan,Filia_ID,Il_Jedn) VALUES
 (1,'A001','Wiertarka',1,1,15,50,1,'szt');
INSERT INTO PZ (ID,Nr,Magazyn_ID,Cena,Ilosc,WzIlosc,Filia_ID) VALUES (1,3,1,10,50,0,1);
INSERT INTO Odb (ID,Nazwa,NIP,Widoczny) VALUES (1,'Klient','111','T');
INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',14);
INSERT INTO Fakt (Nr,Filia_ID) VALUES (40,1);
INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (40,1,0);
"""

INVOICE_Q = "Drukować fakturę VAT ?"
NOTE_Q = "Drukować WZ do faktury ?"


class PrintAfterSale(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(FIXTURE)
        self.printer = fx.printer(self)

    def sell(self, s):
        open_invoice(s)
        s.keys("tab", "tab", "down", "enter")
        s.wait_for("przelew")
        s.keys("tab", "down", "enter")
        s.wait_for("Odbiorca:  Klient")
        open_picker(s)
        enter_quantity(s, "A", "2", "32.50")
        s.key("f1")
        s.wait_for("Ilość pozycji: 1")
        s.wait_for("Netto: 65.00")
        self.assertIn("Brutto: 79.95", s.screen_text(), s.dump())
        s.key("f5")

    def test_print_modes(self):
        # (mode, answers to the questions, what is printed)
        cases = [
            (0, (), []),
            (1, (), ["invoice", "note"]),
            (2, (), ["invoice", "note"]),
            (3, ("yes", "no"), ["invoice"]),
            (3, ("no", "yes"), ["note"]),
        ]
        for mode, answers, printed in cases:
            with self.subTest(mode=mode, answers=answers):
                fx.set_options(self.co, FAVAT={"pmode": mode}, WZ={"pmode": mode}, SPRZEDAZ={"ceny": 1})
                with self.co.start(cwd=self.printer.work, env=self.printer.env) as s:
                    self.sell(s)
                    for question, answer in zip((INVOICE_Q, NOTE_Q), answers):
                        s.wait_for(question)
                        # "Nie" is the default button.
                        s.settle()
                        if answer == "yes":
                            s.key("btab")
                        s.key("enter")
                        s.wait_gone(question)
                        if answer == "yes":
                            fx.confirm_print(s)
                    if mode in (1, 2):
                        fx.confirm_print(s)
                        fx.confirm_print(s)
                    s.wait_gone("[F5] OK")
                    s.settle()
                    self.assertNotIn("Drukować", s.screen_text())
                krxtest.wait_until(lambda: self.co.query("SELECT Brutto,VATStawki FROM Fakt ORDER BY Nr DESC LIMIT 1"),
                                   [["79.95", "T"]], what="the invoice's Brutto")
                # Paid, so that the next sale shows no unpaid invoices.
                self.co.sql("UPDATE Fakt SET BruttoZ=Brutto;")
                pages = self.printer.pages(clear=True)
                kinds = ["invoice" if b"FAKTURA VAT nr" in p else "note" for p in pages]
                self.assertEqual(kinds, printed)
                for page in pages:
                    if b"WZ - wydanie" in page:
                        self.assertNotIn(b"RAZEM:", page)
                        self.assertIn(b"Nr faktury: ", page)
                    else:
                        self.assertIn(b"Wiertarka", page)
                        # The totals row, the VAT summary's row and the amount due.
                        for rate in (rb"  -  ", rb"  23%"):
                            self.assertRegex(page, rb"\s+65\.00.%s.\s+14\.95.\s+79\.95." % rate)
                        self.assertIn(b"Do zap\x88aty: \x1bE79.95 z\x88", page)


if __name__ == "__main__":
    unittest.main()
