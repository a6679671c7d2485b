"""The period sums and the book printout of krx-pkpir on a real server and
pty, printed through the capture profile: the page files of the book in
column sets 0 and 4 byte for byte in both display code pages, the other
sets by their widths and sum lines, the sums of the period, the company
without header keys, an empty period, cancelled dialogs and failed
queries."""

import os
import re
import unittest

import capture
import krxmg
import pkpir
import screen

GOLDEN = screen.source_path("tests/ledger/golden")
MODES = ((), ("--iso8859-2",))
FIRM_40 = "Hurtownia Papiernicza Kowalski i Synowie"
HEADER = (("F_Nazwa_k", "Biuro Rachunkowe Kram"), ("F_A_Kod", "00-950"), ("F_A_Miasto", "Warszawa"),
          ("F_A_Ulica", "Prosta 1"), ("F_NIP", "526-000-00-00"))
# Two entries before the period (different years), four in it, one after.
ENTRIES = (
    "('2025-06-10','FV/6/2025','Klient A','Adres A','Sprzedaz',1000,0,0,0,0,0,'')",
    "('2025-12-20','PZ/12/2025','Dostawca B','Adres B','Zakup',0,0,400,0,0,0,'')",
    "('2026-01-05','FV/1/2026','%s','ul. Prosta 1, 00-950 Warszawa','Sprzedaz towarow',100,0,0,0,0,0,"
    "'Uwagi: zaplata w dwoch ratach')" % FIRM_40,
    "('2026-01-10','PZ/1/2026','Dostawca B','Adres B','Zakup towarow',0,0,50,0,0,0,'')",
    "('2026-01-15','N/1/2026','Bank','Adres C','Odsetki',0,20,0,0,0,0,'')",
    "('2026-01-20','R/1/2026','Drukarnia','Adres D','Ulotki i wyplaty',0,0,0,10,5,0,'')",
    "('2026-02-01','FV/2/2026','Klient A','Adres A','Sprzedaz',999,0,0,0,0,0,'')",
)
WIDTHS = (278, 127, 158, 124, 41)
SUM_WIDTHS = (257, 126, 137, 124, 20)


def open_menu_item(s, letter):
    """"~K~siążka" and its item with the hot `letter`."""
    s.key("f10")
    s.text("k")
    s.text(letter)


def type_period(s, start, end):
    s.text(start)
    s.key("tab")
    s.text(end)


class Reports(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.printer = capture.CapturePrinter(self)

    def seed(self, header=True):
        if header:
            for key, value in HEADER:
                self.co.sql("UPDATE Opcje SET Wart='%s' WHERE Nazwa='%s';" % (value, key))
        else:
            self.co.sql("DELETE FROM Opcje WHERE Nazwa LIKE 'F\\_%';")
        self.co.sql("INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Przychod1,Przychod2,Koszt1,Koszt3,Koszt4,"
                    "Inne,Uwagi) VALUES %s;" % ",".join(ENTRIES))

    def start(self, args=()):
        return pkpir.start(self.co, args=args, cwd=self.printer.work, env=self.printer.env)

    def pages(self):
        return self.printer.pages()

    def print_report(self, s, title):
        """From the " Raport " menu of `title`: Wydruk, OK, then Zamknij."""
        s.wait_for(" Raport ")
        s.wait_for(title)
        s.key("ctrl-W")
        s.wait_for(" Drukowanie ")
        s.key("enter")
        s.wait_for("Raport wydrukowany.")
        s.key("enter")
        s.wait_for(" Raport ")
        s.key("esc")
        s.wait_gone(" Raport ")

    def print_sums(self, s, start="2026.01.01", end="2026.01.31"):
        open_menu_item(s, "s")
        s.wait_for("Okres sumowania")
        type_period(s, start, end)
        s.key("enter")

    def print_book(self, s, column_set, rows="3", start="2026.01.01", end="2026.01.31"):
        open_menu_item(s, "w")
        s.wait_for("Opcje wydruku")
        type_period(s, start, end)
        s.key("tab")
        s.keys(*["down"] * column_set)
        s.key("tab")
        s.text(rows)
        s.key("enter")

    def golden(self, name, actual):
        path = os.path.join(GOLDEN, name)
        if os.environ.get("KRX_UPDATE_GOLDEN"):
            with open(path, "wb") as f:
                f.write(actual)
        with open(path, "rb") as f:
            return f.read()

    def test_book_and_sums_of_the_period_in_both_display_code_pages(self):
        self.seed()
        for args in MODES:
            suffix = ".iso" if args else ".852"
            with self.subTest(mode=suffix), self.start(args) as s:
                before = len(self.pages())
                self.print_sums(s)
                self.print_report(s, "Sumy PKPiR")
                for column_set in (0, 4):
                    self.print_book(s, column_set)
                    self.print_report(s, "PKPiR")
                self.assertEqual(pkpir.quit(s).code, 0)
                sums, book0, book4 = self.pages()[before:]
                self.check_sums(sums, args)
                self.assertEqual(book0, self.golden("book_set0" + suffix, book0))
                self.assertEqual(book4, self.golden("book_set4" + suffix, book4))
                self.check_book(book0, 0, args)
                self.check_book(book4, 4, args)

    def check_sums(self, page, args):
        code = "iso8859_2" if args else "cp852"
        text = page.decode(code)
        lines = text.split("\r\n")
        self.assertEqual(lines[0], "\x1bEBiuro Rachunkowe Kram\x1bF")
        self.assertEqual(lines[1], "Adres: 00-950 Warszawa ul. Prosta 1")
        self.assertEqual(lines[2], "  NIP: 526-000-00-00")
        self.assertEqual(lines[4], "Sumy za okres od 2026-01-01 do 2026-01-31")
        amounts = [line[61:] for line in lines[8:18]]
        self.assertEqual([a.strip() for a in amounts],
                         ["100.00", "20.00", "120.00", "50.00", "0.00", "10.00", "5.00", "0.00", "15.00", "0.00"])
        self.assertEqual(lines[20], "Przychód" + " " * 8 + "%12s" % "120.00")
        self.assertEqual(lines[21], "Wydatki " + " " * 8 + "%12s" % "65.00")
        self.assertEqual(lines[23], "Dochód" + " " * 10 + "%12s" % "55.00")

    def check_book(self, page, column_set, args):
        """Two folios: the widths of the table and sum lines, the ordinals
        and the sum lines' amounts."""
        lines = page.split(b"\r\n")
        vline, corner = (b"\x85", b"\x83") if args else (b"\xb3", b"\xc0")
        starts = (vline, corner, b"\x86", b"\x87") if args else (vline, corner, b"\xda", b"\xc3")
        table = [line for line in lines if line[:1] in starts]
        self.assertEqual(len(table), 2 * 7 + 4 * 3 + 2)  # headings, entries, table ends
        for line in table:
            self.assertEqual(len(line), WIDTHS[column_set], line)
        entries = [line for line in table if re.fullmatch(rb" *\d+", line[1:6])]
        self.assertEqual([int(line[1:6]) for line in entries], [3, 4, 5, 6])
        sums = [line for line in lines if line.startswith(b" " * 6) and line.strip()
                and not line.strip().startswith(corner)]
        self.assertEqual(len(sums), 6)
        for line in sums:
            self.assertEqual(len(line), SUM_WIDTHS[column_set], line)
        if column_set == 1:
            self.assertEqual([line.strip() for line in sums], [b"Suma folio", b"Przeniesienie folio", b"RAZEM"] * 2)
            return
        # Per folio "Suma folio", "Przeniesienie folio", "RAZEM".
        columns = [[float(cell) for cell in line.split(vline)[1:-1]] for line in sums]
        if column_set == 4:  # column 16 alone
            self.assertEqual(columns, [[0.0]] * 6)
            return
        self.assertEqual([c[:4] for c in columns[:3]], [[100, 20, 120, 50], [1000, 0, 1000, 400], [1100, 20, 1120, 450]])
        self.assertEqual([c[:4] for c in columns[3:]], [[0, 0, 0, 0], [1100, 20, 1120, 450], [1100, 20, 1120, 450]])
        self.assertEqual([c[5:9] for c in columns[3:]], [[10, 5, 0, 15], [0, 0, 0, 0], [10, 5, 0, 15]])

    def test_other_column_sets_by_widths_and_sum_lines(self):
        self.seed()
        with self.start() as s:
            for column_set in (1, 2, 3):
                self.print_book(s, column_set)
                self.print_report(s, "PKPiR")
            self.assertEqual(pkpir.quit(s).code, 0)
        pages = self.pages()
        self.assertEqual(len(pages), 3)
        for column_set, page in zip((1, 2, 3), pages):
            with self.subTest(column_set=column_set):
                self.check_book(page, column_set, ())

    def test_company_without_header_keys_and_a_period_without_entries(self):
        self.seed(header=False)
        keys = ("F_Nazwa_k", "F_A_Kod", "F_A_Miasto", "F_A_Ulica", "F_NIP")
        with self.start() as s:
            self.print_sums(s, "2024.01.01", "2024.12.31")
            for key in keys:
                s.wait_for("Brak parametru %s" % key)
                s.key("enter")
                s.wait_gone("Brak parametru %s" % key)
            # The preview first, "~P~rzegladanie" being focused.
            s.wait_for(" Raport ")
            s.key("enter")
            s.wait_for("Adres: ------")
            self.assertIn("Sumy za okres od 2024-01-01 do 2024-12-31", s.screen_text())
            s.key("esc")
            self.print_report(s, "Sumy PKPiR")
            self.print_book(s, 0, start="2024.01.01", end="2024.12.31")
            for key in keys:
                s.wait_for("Brak parametru %s" % key)
                s.key("enter")
                s.wait_gone("Brak parametru %s" % key)
            self.print_report(s, "PKPiR")
            self.assertEqual(pkpir.quit(s).code, 0)
        sums, book = self.pages()
        lines = sums.decode("cp852").split("\r\n")
        self.assertEqual(lines[:3], ["---", "Adres: ------ ", "  NIP: ---"])
        self.assertEqual([line[61:].strip() for line in lines[8:18]], ["0.00"] * 10)
        self.assertEqual(lines[23], "Dochód" + " " * 10 + "%12s" % "0.00")
        self.assertEqual(book.strip(b"\r\n"), b"")

    def test_failed_header_reads_count_as_missing_keys(self):
        self.seed()
        with self.start() as s:
            self.co.sql("RENAME TABLE Opcje TO Opcje_x;")  # after the start-up has read its index
            self.print_sums(s)
            for key in ("F_Nazwa_k", "F_A_Kod", "F_A_Miasto", "F_A_Ulica", "F_NIP"):
                pkpir.check_error_window(self, s, "u_sumy", "Opcje", "╔═", "╝")
                s.key("enter")
                s.wait_for("Brak parametru %s" % key)
                s.key("enter")
                s.wait_gone("Brak parametru %s" % key)
            self.print_report(s, "Sumy PKPiR")
            self.assertEqual(pkpir.quit(s).code, 0)
        (sums,) = self.pages()
        lines = sums.decode("cp852").split("\r\n")
        self.assertEqual(lines[:3], ["---", "Adres: ------ ", "  NIP: ---"])
        self.assertEqual(lines[23], "Dochód" + " " * 10 + "%12s" % "55.00")

    def test_cancelled_dialogs_and_failed_queries_print_nothing(self):
        self.seed()
        with self.start() as s:
            open_menu_item(s, "s")
            s.wait_for("Okres sumowania")
            s.key("esc")
            s.wait_gone("Okres sumowania")
            open_menu_item(s, "w")
            s.wait_for("Opcje wydruku")
            s.key("esc")
            s.wait_gone("Opcje wydruku")
            # The entries' query fails after the count and the carries.
            self.co.sql("ALTER TABLE Kpir DROP COLUMN Uwagi;")
            self.print_book(s, 0)
            pkpir.check_error_window(self, s, "u_wydruk", "'Uwagi'", "╔═", "╝")
            s.key("enter")
            s.wait_gone("Błąd bazy danych")
            # The sums' query fails after the header.
            self.co.sql("ALTER TABLE Kpir DROP COLUMN Inne;")
            self.print_sums(s)
            pkpir.check_error_window(self, s, "u_sumy", "'Inne'", "╔═", "╝")
            s.key("enter")
            s.wait_gone("Błąd bazy danych")
            s.settle()
            self.assertNotIn(" Raport ", s.screen_text())
            self.assertEqual(pkpir.quit(s).code, 0)
        self.assertEqual(self.pages(), [])


if __name__ == "__main__":
    unittest.main()
