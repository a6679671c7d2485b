"""Vouchers for a document, opened as the sale (TKP::RunForInvoice) and the
goods receipt (TKW::RunForPurchase) open them, through voucher_driver: the
pre-filled dialog, the paid amount rising with each part, a negative rest,
a counterparty or document that has gone, and the injected failure of the
paid amount's update with fiscal printing on."""

import unittest

import krxmg
import krxtest
import screen
from cash_screens import CUSTOMERS, SUPPLIERS, check_invariants, today

from fiscalstandin import StandIn, fiscal_setting

DRIVER = screen.build_path("tests/cash/voucher_driver")


class VoucherForDocument(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(CUSTOMERS + SUPPLIERS)
        self.co.sql("INSERT INTO Fakt (ID,Nr,Odb_ID,Brutto,BruttoZ) VALUES (1,5,3,100,0);"
                    "INSERT INTO PZH (ID,Nr,NrFakt,Dost_ID,Brutto,BruttoZ) VALUES (1,7,'FV 12',5,80,0);")
        self.addCleanup(check_invariants, self, self.co)

    def run_voucher(self, *args):
        return screen.start([DRIVER, self.co.name, *[str(a) for a in args]], term="linux",
                            home=self.co.home.path)

    def ok_then_first_number(self, s, title):
        s.wait_for(title)
        s.key("enter")  # OK, the default button
        s.wait_for(" Numeracja początkowa ")
        s.key("esc")  # 1
        self.assertEqual(s.wait_exit().code, 0)

    def test_an_invoice_paid_in_two_parts_and_a_purchase(self):
        day = today().isoformat()
        with self.run_voucher("kp", 1, 5, 1, 3, 40) as s:
            s.wait_for(" KP ")
            text = s.screen_text()
            for shown in ("Adam Sklep", "40.00", "Wpłata za Fa VAT 5/M1/IDX2026", today().strftime("%Y.%m.%d")):
                self.assertIn(shown, text)
            self.ok_then_first_number(s, " KP ")
        with self.run_voucher("kp", 0, 5, 1, 3, 60) as s:
            s.wait_for(" Przyjmij przelew bankowy ")
            s.key("enter")
            self.assertEqual(s.wait_exit().code, 0)
        with self.run_voucher("kw", 1, "FV 12", 1, 5, 80) as s:
            s.wait_for("Zapłata za rachunek FV 12")
            self.assertIn("Browar Alfa", s.screen_text())
            self.ok_then_first_number(s, " KW ")
        self.assertEqual(self.co.query("SELECT Nr,Data,Kwota,Odb_ID,Fakt_ID,Opis,Bank FROM KP ORDER BY ID;"),
                         [["1", day, "40.00", "3", "1", "Wpłata za Fa VAT 5/M1/IDX2026", "N"],
                          ["1", day, "60.00", "3", "1", "Wpłata za Fa VAT 5/M1/IDX2026", "T"]])
        self.assertEqual(self.co.query("SELECT BruttoZ FROM Fakt WHERE ID=1;"), [["100.00"]])
        self.assertEqual(self.co.query("SELECT Nr,Kwota,Dost_ID,PZH_ID,Opis FROM KW;"),
                         [["1", "80.00", "5", "1", "Zapłata za rachunek FV 12"]])
        self.assertEqual(self.co.query("SELECT BruttoZ FROM PZH WHERE ID=1;"), [["80.00"]])

    def test_a_negative_rest_lowers_the_paid_amount(self):
        self.co.sql("INSERT INTO Fakt (ID,Nr,Odb_ID,Brutto,BruttoZ) VALUES (2,6,4,50,55.5);"
                    "INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Fakt_ID,Bank) VALUES (1,'2025-01-02',55.5,4,2,'T');")
        with self.run_voucher("kp", 0, 6, 2, 4, -5.5) as s:
            s.wait_for("-5.50")
            s.key("enter")
            self.assertEqual(s.wait_exit().code, 0)
        self.assertEqual(self.co.query("SELECT BruttoZ FROM Fakt WHERE ID=2;"), [["50.00"]])

    def test_a_gone_counterparty_or_document(self):
        with self.run_voucher("kp", 0, 5, 1, 99, 10) as s:
            s.wait_for(" Przyjmij przelew bankowy ")
            s.key("enter")
            s.wait_for("To pole nie może być puste !")
            s.key("enter")
            s.key("esc")  # only Porzuć is left
            self.assertEqual(s.wait_exit().code, 0)
        self.assertEqual(self.co.query("SELECT count(*) FROM KP;"), [["0"]])
        with self.run_voucher("kp", 0, 5, 77, 3, 10) as s:
            s.wait_for(" Przyjmij przelew bankowy ")
            s.key("enter")
            s.wait_for("Nie można odnaleźć danych faktury!")
            s.key("enter")
            self.assertEqual(s.wait_exit().code, 0)
        self.assertEqual(self.co.query("SELECT Fakt_ID,Kwota FROM KP;"), [["77", "10.00"]])

    def test_a_failed_paid_amount_update_with_fiscal_printing_on(self):
        fiscal_setting(self.co, True)
        self.co.sql("INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Bank) VALUES (1,'2025-01-02',1,3,'N');")
        self.co.sql("DELIMITER //\nCREATE TRIGGER Fakt_refused BEFORE UPDATE ON Fakt FOR EACH ROW "
                    "IF NEW.BruttoZ - OLD.BruttoZ = 13.13 THEN "
                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF//\nDELIMITER ;\n")
        server = StandIn()
        self.addCleanup(server.stop)
        with self.run_voucher("kp", 1, 5, 1, 3, 13.13) as s:
            s.wait_for(" KP ")
            s.key("enter")
            s.wait_for("Wydruk na drukarce fiskalnej ?")
            s.keys("tab", "enter")  # Tak
            s.wait_for(" Błąd bazy danych ")
            self.assertIn("refused", s.screen_text())
            s.key("enter")
            s.wait_for("Dane NIE zostały zapisane!")
            s.key("enter")
            self.assertEqual(s.wait_exit().code, 0)
        # Once the stand-in has seen each connection close, all the driver
        # sent is in its journal.
        def unclosed():
            kinds = [e["ev"] for e in server.events()]
            return kinds.count("open") - kinds.count("close")
        krxtest.wait_until(unclosed, 0, what="connections the stand-in has not seen close")
        self.assertEqual(self.co.query("SELECT count(*) FROM KP;"), [["1"]])
        self.assertEqual(self.co.query("SELECT BruttoZ FROM Fakt WHERE ID=1;"), [["0.00"]])
        self.assertEqual([e for e in server.events() if e["ev"] in ("cash", "drawer")], [])
        self.assertEqual([r for r in server.requests() if r.startswith("0#")], [])


if __name__ == "__main__":
    unittest.main()
