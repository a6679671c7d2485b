"""The retail-receipt register in krx-mg at 80x25: the rows of the active
warehouse's receipts, the receipt copy and the receipt's goods-issue note
against golden page files in both display modes, and a VAT invoice issued
for a receipt: stored whole, once only, even by two stations at once; a
failed or killed attempt leaves neither invoice nor mark."""

import os
import re
import signal
import unittest

import krxmg
import register_fixture as fx

RANGE = " Przeglądanie paragonów sprzedaży "
TITLE = " Zastawienie paragonów sprzedaży detalicznej "
ISSUE = " Wystawienie faktury do paragonu "
INVOICES = " Ewidencja faktur sprzedaży "


def receipt_rows(s):
    return [r for r in s.rows() if re.search(r"KRX\d{6}", r)]


class ReceiptRegister(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia")))
        self.addCleanup(self.co.close)
        self.w, self.o = fx.add_fixture(self.co)
        self.printer = fx.printer(self)

    def start(self, args=()):
        return self.co.start(args=args, cwd=self.printer.work, env=self.printer.env)

    def open_register(self, s):
        s.key("esc")
        s.key("f10")
        s.text("p")  # Sprzedaż
        s.text("r")  # Ewidencja paragonów
        s.wait_for(RANGE)
        s.key("enter")
        s.wait_for(TITLE)
        s.wait_for("KRX0000")

    def focus(self, s, number):
        """Focuses receipt KRX00000<number> (rows 9, 8, 7 top down)."""
        s.key("home")
        for _ in range(9 - number):
            s.key("down")

    def invoices(self):
        return self.co.query("SELECT Nr,WZH_ID,Odb_ID,Data_sp,Zaplata_ID,Info,Filia_ID,WZInfo,WZIlosc,Uslugi,"
                             "Brutto,BruttoZ,Odebral FROM Fakt WHERE Filia_ID=%s ORDER BY Nr;" % self.w)

    def marks(self):
        return self.co.query("SELECT Nr,Fakt_Nr FROM Paragon ORDER BY ID;")

    def fill_invoice(self, s, customer_letter="D"):
        """In the open invoice dialog: today's date as offered, przelew,
        a customer from the list, a receiver with quotes."""
        s.wait_for(ISSUE)
        s.key("tab")
        s.key("down")
        s.text("p")
        s.key("enter")
        s.wait_for("przelew")
        s.key("tab")
        s.key("down")
        s.text(customer_letter)
        s.key("enter")
        s.key("tab")
        s.text("Jan \"Odb\" O'Neil \\")
        s.key("tab")

    def test_rows_copy_and_note_in_both_display_modes(self):
        for encoding, args in fx.MODES:
            with self.subTest(encoding), self.start(args) as s:
                self.open_register(s)
                rows = receipt_rows(s)
                self.assertEqual(len(rows), 3, rows)  # not the other warehouse's KRX000007
                self.assertIn("Numer systemowy │ Data       │            Brutto │ Faktura", s.screen_text())
                self.assertIn("KRX000009       │ 2004-07-03 │             12.20 │5/M1/IDX2026", rows[0])
                self.assertIn("KRX000007       │ 2004-07-01 │             85.40 │", rows[2])
                self.focus(s, 7)
                for key in ("ctrl-e", "ctrl-w"):
                    s.key(key)
                    s.wait_for("Brak parametru F_NIP")
                    s.key("enter")
                    s.wait_for(" Paragon " if key == "ctrl-e" else " WZ ")
                    fx.print_report_menu(s)
                pages = self.printer.pages(clear=True)
                self.assertEqual(len(pages), 2)
                fx.assert_golden(self, pages[0], "receipt_copy_%s.txt" % encoding)
                fx.assert_golden(self, pages[1], "receipt_goods_issue_%s.txt" % encoding)
                # A receipt of services only has no note.
                self.focus(s, 8)
                s.key("ctrl-w")
                s.wait_for("Brak danych o pozycjach paragonu !?")
                s.key("enter")
                s.wait_for(TITLE)
                # The messages are in the display's code page.
                self.focus(s, 9)
                s.key("ctrl-f")
                s.wait_for("była już wystawiona.")
                s.key("enter")
                s.wait_gone("była już wystawiona.")
        self.assertEqual(self.printer.pages(), [])

    def test_invoice_for_a_receipt_once_only(self):
        hidden_offered = None
        with self.start() as s:
            self.open_register(s)
            # Already invoiced: told, nothing opens.
            self.focus(s, 9)
            s.key("ctrl-f")
            s.wait_for("Do tego paragonu faktura")
            self.assertIn("była już wystawiona.", s.screen_text())
            s.key("enter")
            # Cancelled: nothing written.
            self.focus(s, 7)
            s.key("ctrl-f")
            s.wait_for(ISSUE)
            self.assertRegex(s.screen_text(), r"Data wystawienia: +\d{4}\.\d\d\.\d\d")
            s.key("esc")
            s.wait_gone(ISSUE)
            self.assertEqual(len(self.invoices()), 5)
            # Issued: the customers offered are the visible ones.
            s.key("ctrl-f")
            s.wait_for(ISSUE)
            s.keys("tab", "tab", "down")
            s.wait_for("Duplikat")
            hidden_offered = "Ukryty" in s.screen_text()
            s.key("esc")
            s.key("esc")
            s.wait_gone(ISSUE)
            s.key("ctrl-f")
            self.fill_invoice(s, "B")
            s.key("enter")  # OK
            s.wait_for("została wystawiona.")
            s.key("enter")
            s.wait_for("6/M1/IDX2026")
            self.assertIn("KRX000007       │ 2004-07-01 │             85.40 │6/M1/IDX2026",
                          [r for r in receipt_rows(s) if "KRX000007" in r][0])
            # The list keeps its position: the same receipt, so the second
            # attempt is refused.
            s.key("ctrl-f")
            s.wait_for("Do tego paragonu faktura")
            s.key("enter")
            s.key("esc")
            s.wait_gone(TITLE)
            # Its printout: goods and the receipt's services, the total the
            # receipt's Brutto. Issued today; printed with a fixed date.
            self.assertEqual(self.co.query("SELECT Data_wyst=CURDATE() FROM Fakt WHERE Nr=6 AND Filia_ID=%s;"
                                           % self.w), [["1"]])
            self.co.sql("UPDATE Fakt SET Data_wyst='2004-07-05' WHERE Nr=6;")
            s.key("f10")
            s.text("p")
            s.text("e")
            s.wait_for(" Przeglądanie faktur sprzedaży ")
            s.key("enter")
            s.wait_for(INVOICES)
            s.key("ctrl-d")
            s.wait_for("Brak parametru F_NIP")
            s.key("enter")
            fx.confirm_print(s)
        self.assertFalse(hidden_offered)
        stored = [r for r in self.invoices() if r[0] == "6"]
        self.assertEqual(stored, [["6", "5", "2", "2004-07-01", "1", "Paragon KRX000007", str(self.w), "", "0.00",
                                   "T", "85.40", "85.40", "Jan `Odb` O`Neil /"]])
        self.assertEqual(self.marks()[0], ["7", "6"])
        page = b"".join(self.printer.pages(clear=True))
        fx.assert_golden(self, page, "invoice_from_receipt_cp852.txt")
        self.assertEqual(fx.amount_due(page), "85.40")
        self.assertIn(b"Montaz", page)
        self.assertIn(b"Paragon KRX000007", page)
        # The same printout in the ISO-8859-2 display mode.
        with self.start(("--iso8859-2",)) as s:
            s.key("esc")
            s.key("f10")
            s.text("p")
            s.text("e")
            s.wait_for(" Przeglądanie faktur sprzedaży ")
            s.key("enter")
            s.wait_for(INVOICES)
            s.key("ctrl-d")
            s.wait_for("Brak parametru F_NIP")
            s.key("enter")
            fx.confirm_print(s)
        fx.assert_golden(self, b"".join(self.printer.pages()), "invoice_from_receipt_iso8859_2.txt")

    def test_two_stations_give_one_invoice(self):
        with self.start() as a, self.start() as b:
            for s in (a, b):
                self.open_register(s)
                self.focus(s, 8)
                s.key("ctrl-f")
                self.fill_invoice(s)
            a.key("enter")
            a.wait_for("została wystawiona.")
            b.key("enter")
            b.wait_for("Do tego paragonu faktura")
            self.assertIn("była już wystawiona.", b.screen_text())
        self.assertEqual([r[0] for r in self.invoices()], ["1", "2", "3", "4", "5", "6"])
        self.assertEqual(self.marks()[1], ["8", "6"])

    def test_failed_or_killed_attempt_leaves_nothing(self):
        before = self.invoices(), self.marks()
        self.co.sql("CREATE TRIGGER refuse BEFORE UPDATE ON Paragon FOR EACH ROW "
                    "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused';")
        with self.start() as s:
            self.open_register(s)
            self.focus(s, 8)
            s.key("ctrl-f")
            self.fill_invoice(s)
            s.key("enter")
            s.wait_for("refused")
            s.key("enter")
            s.wait_for("Faktura nie została wystawiona.")
            s.key("enter")
            s.wait_for(TITLE)
        self.co.sql("DROP TRIGGER refuse;")
        self.assertEqual((self.invoices(), self.marks()), before)

        # The first invoice of the warehouse asks for its number; killed
        # there, the station leaves nothing.
        self.co.sql("DELETE FROM Fakt WHERE Filia_ID=%s;" % self.w)
        before = self.invoices(), self.marks()
        with self.start() as s:
            self.open_register(s)
            self.focus(s, 8)
            s.key("ctrl-f")
            self.fill_invoice(s)
            s.key("enter")
            s.wait_for(re.compile(r"║\s+Faktura VAT\s+║"))
            os.kill(s.pid, signal.SIGKILL)
            s.wait_exit()
        self.assertEqual((self.invoices(), self.marks()), before)


if __name__ == "__main__":
    unittest.main()
