"""The sales-invoice register in krx-mg at 80x25: the ranges, the customer
filter, the focus after a reload, the empty list, the preview, and the
invoice and goods-issue printouts through the capture profile against
golden page files in both display modes."""

import re
import unittest

import krxmg
import register_fixture as fx

RANGE = " Przeglądanie faktur sprzedaży "
TITLE = " Ewidencja faktur sprzedaży "
FILTER = " Dodatkowe fitry selekcji "


def listed(s):
    """The invoice numbers the register shows, top down."""
    return [int(m.group(1)) for m in (re.match(r"^║?\s*(\d+)/M1/IDX2026\s+│", r) for r in s.rows()) if m]


class InvoiceRegister(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia")))
        self.addCleanup(self.co.close)
        fx.add_fixture(self.co)
        fx.set_options(self.co, SPRZEDAZ={"kody": 1})
        self.printer = fx.printer(self)

    def start(self, args=()):
        return self.co.start(args=args, cwd=self.printer.work, env=self.printer.env)

    def open_register(self, s, dates=None, numbers=None):
        s.key("esc")
        s.key("f10")
        s.text("p")  # Sprzedaż
        s.text("e")  # Ewidencja faktur sprzedaży
        s.wait_for(RANGE)
        if dates or numbers:
            # An empty date line left by Tab fills in today: dates are typed.
            first, last = dates or ("2000.01.01", "2030.12.31")
            s.text(first)
            s.key("tab")
            s.text(last)
            s.key("tab")
            if numbers:
                s.text(numbers[0])
                s.key("tab")
                s.text(numbers[1])
        s.key("enter")
        s.wait_for(TITLE)

    def brutto(self, number):
        return self.co.query("SELECT Brutto FROM Fakt WHERE Nr=%d AND Filia_ID=(SELECT ID FROM Filia "
                             "WHERE Symbol='M1');" % number)[0][0]

    def close_register(self, s):
        s.key("esc")
        s.wait_gone(TITLE)

    def test_ranges_filter_focus_and_empty_list(self):
        cases = [
            (None, None, [5, 4, 3, 2, 1]),
            (("2004.05.13", "2004.05.14"), None, [3, 2]),
            (None, ("2", "4"), [4, 3, 2]),
            (("2004.06.01", "2030.12.31"), ("", "4"), [4]),
        ]
        with self.start() as s:
            for dates, numbers, expected in cases:
                with self.subTest(dates=dates, numbers=numbers):
                    self.open_register(s, dates, numbers)
                    s.wait_for("/M1/IDX2026")
                    self.assertEqual(listed(s), expected)
                    self.close_register(s)

            self.open_register(s)
            self.assertIn("Numer           │ Data       │ Odbiorca", s.screen_text())
            row = [r for r in s.rows() if "1/M1/IDX2026" in r][0]
            self.assertIn("1/M1/IDX2026    │ 2004-05-12 │ " + fx.LONG_BUYER[:40], row)
            # The last row focused, then a filter that leaves one row: the
            # focus is clamped to it and the preview shows it.
            s.key("end")
            s.key("ctrl-u")
            s.wait_for(FILTER)
            self.assertIn("Dostawca:", s.screen_text())
            s.key("down")
            s.text("B")
            s.key("enter")
            s.wait_for("Beta")
            s.key("enter")
            s.wait_gone(FILTER)
            s.wait_for("Beta")
            self.assertEqual(listed(s), [2])
            s.key("ctrl-e")
            s.wait_for("Brak parametru F_NIP")
            s.key("enter")
            s.wait_for("FAKTURA VAT nr 2/M1/IDX2026")
            s.key("esc")
            s.wait_for(TITLE)
            # Two customers of one name: the first in the history's order.
            s.key("ctrl-u")
            s.wait_for(FILTER)
            s.key("down")
            s.text("D")
            s.key("enter")
            s.wait_for("Duplikat")
            s.key("enter")
            s.wait_gone(FILTER)
            s.wait_for("Duplikat")
            shown = listed(s)
            self.assertIn(shown, ([4], [5]))
            # The entry " " means every customer again.
            s.key("ctrl-u")
            s.wait_for(FILTER)
            s.key("down")
            s.key("home")
            s.key("enter")
            s.key("enter")
            s.wait_gone(FILTER)
            s.wait_for(fx.LONG_BUYER[:20])
            self.assertEqual(listed(s), [5, 4, 3, 2, 1])
            self.close_register(s)

            # An empty list: the buttons do nothing, Zamknij has the focus.
            self.open_register(s, None, ("90", "99"))
            for key in ("ctrl-e", "ctrl-d", "ctrl-w", "ctrl-u", "ctrl-k"):
                s.key(key)
            s.settle()
            self.assertNotIn(FILTER, s.screen_text())
            self.assertEqual(listed(s), [])
            s.key("enter")  # Zamknij
            s.wait_gone(TITLE)

            # Numbers past the column: one over takes the blank before the
            # bar, a longer one ends in the mark; never another number.
            self.co.sql("INSERT INTO Fakt (Nr,WZH_ID,Odb_ID,Data_sp,Data_wyst,Zaplata_ID,Info,Filia_ID,WZInfo,WZSWW,"
                        "WZIlosc,WZJM,Uslugi,Brutto,BruttoZ,Odebral) SELECT n,0,Odb_ID,Data_sp,Data_wyst,Zaplata_ID,"
                        "'',Filia_ID,'','',0,'','N',0,0,'' FROM Fakt, (SELECT 12345 AS n UNION SELECT 1234567) AS n "
                        "WHERE Fakt.ID=5;")
            self.open_register(s)
            s.wait_for("1234567/M1/IDX2>│ 2004-06-01 │")
            self.assertIn("12345/M1/IDX2026│ 2004-06-01 │", s.screen_text())
            self.assertEqual(listed(s)[:2], [5, 4])  # the rows that fit as before
            self.close_register(s)
        self.assertEqual(self.printer.pages(), [])

    def test_printouts_in_both_display_modes(self):
        # The goods-issue note of invoice 3 has no goods.
        for encoding, args in fx.MODES:
            with self.subTest(encoding), self.start(args) as s:
                self.open_register(s)
                s.wait_for("/M1/IDX2026")
                # Invoice 1, the last row: the preview, then the printout.
                s.key("end")
                s.key("ctrl-e")
                s.wait_for("Brak parametru F_NIP")
                s.key("enter")
                s.wait_for("FAKTURA VAT nr 1/M1/IDX2026")
                s.key("esc")
                s.wait_for(TITLE)
                s.key("ctrl-d")
                s.wait_for("Brak parametru F_NIP")
                s.key("enter")
                fx.confirm_print(s)
                page = b"".join(self.printer.pages(clear=True))
                fx.assert_golden(self, page, "invoice_1_%s.txt" % encoding)
                self.assertEqual(fx.amount_due(page), self.brutto(1))
                # Its goods-issue note in the three variants.
                s.keys("tab", "tab", "tab", "tab")  # Szczegóły, Drukuj, WZ, the variants
                for variant in range(3):
                    if variant:
                        s.key("down")
                    s.key("ctrl-w")
                    s.wait_for("Brak parametru F_NIP")  # of the company header
                    s.key("enter")
                    fx.print_report_menu(s)
                pages = self.printer.pages(clear=True)
                self.assertEqual(len(pages), 3)
                for variant, page in enumerate(pages):
                    fx.assert_golden(self, page, "goods_issue_%d_%s.txt" % (variant, encoding))
                # Invoices 2 (3 x 14.40) and 3 (eleven rates).
                for number in (2, 3):
                    s.key("btab")
                    s.key("btab")
                    s.key("btab")
                    s.key("btab")  # back on the list
                    s.key("home")
                    for _ in range(5 - number):
                        s.key("down")
                    s.key("ctrl-d")
                    s.wait_for("Brak parametru F_NIP")
                    s.key("enter")
                    fx.confirm_print(s)
                    page = b"".join(self.printer.pages(clear=True))
                    fx.assert_golden(self, page, "invoice_%d_%s.txt" % (number, encoding))
                    self.assertEqual(fx.amount_due(page), self.brutto(number))
                    s.keys("tab", "tab", "tab", "tab")
                # Invoice 3 has no goods: no note.
                s.key("ctrl-w")
                s.wait_for("Brak danych o pozycjach faktury !?")
                s.key("enter")
                s.wait_for(TITLE)
        self.assertEqual(self.printer.pages(), [])


if __name__ == "__main__":
    unittest.main()
