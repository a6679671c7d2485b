"""The stock reports in krx-mg on a real pty, in both display modes: the
stock at a date, the count sheet and the current stock printed through the
capture profile, the stock card in the viewer, and the price list's and
the minimum-stock list's exports under the test HOME."""

import glob
import os
import tempfile
import unittest

import full_width
import krxmg
import screen
import stock_checks

CAPTURE_PRINT = screen.source_path("tests/tesselkit/capture-print")
RS = "\036"
PROFILE = "[SYSTEM]\nprogram=%s\n[CONTROL]\nlinefeed=13,10\n" % CAPTURE_PRINT
CONFIG = "[1]\nsystemname=kolejka\nusername=Biuro\nlpp=200\nprofilename=Capture\n"
MODES = (("cp852", ()), ("iso8859_2", ("--iso8859-2",)))


class StockReports(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        stock_checks.add_stock_fixture(self.co)
        self._tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self._tmp.cleanup)
        self.work = os.path.join(self._tmp.name, "work")
        self.capture = os.path.join(self._tmp.name, "capture")
        os.makedirs(os.path.join(self.work, "cfg_def"))
        os.makedirs(self.capture)
        with open(os.path.join(self.work, "cfg_def", "Capture"), "w") as f:
            f.write(PROFILE)
        with open(os.path.join(self.work, "cfg"), "w") as f:
            f.write(CONFIG)

    def checksums(self):
        return self.co.query("CHECKSUM TABLE Magazyn,PZH,PZ,PZK,WZH,WZ,Kategoria,StVAT;")

    def start(self, args):
        return self.co.start(args=args, cwd=self.work, env={"PRINT_CAPTURE_DIR": self.capture})

    def menu(self, s, *letters):
        """The warehouse menu's item by its hot letters."""
        s.key("esc")
        s.key("f10")
        s.text("a")
        for letter in letters:
            s.text(letter)

    def print_from_report_menu(self, s, title):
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

    def printed(self):
        """The bytes of every page printed so far, in order; the capture is
        emptied."""
        path = os.path.join(self.capture, "args")
        with open(path) as f:
            runs = [r.splitlines() for r in f.read().split(RS + "\n") if r]
        text = b""
        for run in runs:
            page = os.path.join(self.capture, os.path.basename(run[-1]))
            with open(page, "rb") as f:
                text += f.read()
            os.remove(page)
        os.remove(path)
        return text

    def test_printouts_in_both_display_modes(self):
        before = self.checksums()
        for encoding, args in MODES:
            with self.subTest(encoding), self.start(args) as s:
                # The stock at today: every fixture document counts.
                self.menu(s, "t")
                s.wait_for(" Stan magazynu na dzień ")
                s.key("enter")
                self.print_from_report_menu(s, "Stan magazynu na dzień")
                page = self.printed()
                self.assertIn("Stany magazynowe na dzień".encode(encoding), page)
                for figure in (b"15.00", b"10.00", b"5.00", b"80.00", b"52.00", b"28.00", b"90.00", b"38.00"):
                    self.assertIn(figure, page)
                self.assertIn("RAZEM wartość netto:".encode(encoding), page)

                self.menu(s, "z", "k")
                s.wait_for(" Karta spisowa ")
                self.assertIn("<wszystkie>", s.screen_text())
                s.key("enter")
                self.print_from_report_menu(s, "Karta spisowa")
                page = self.printed()
                self.assertIn(b"Towar G1", page)
                self.assertIn(b"Towar G2", page)
                self.assertNotIn(b"Grupa:", page)

                self.menu(s, "a")
                self.print_from_report_menu(s, "Aktualny stan magazynu")
                page = self.printed()
                self.assertIn(b"Towar G1", page)
                self.assertIn(b"100.00", page)

                # The stock card of G1 without dates, in the viewer.
                self.menu(s, "k")
                s.wait_for(" Zakres ")
                s.key("enter")
                s.wait_for("Kartoteka magazynowa towarów")
                s.wait_for("Towar G1")
                s.key("enter")
                s.wait_for("Kartoteka za okres")
                s.key("end")
                s.wait_for("28.00")
                s.key("esc")
                s.wait_for("Kartoteka magazynowa towarów")
                s.key("esc")
                s.wait_gone("Kartoteka magazynowa towarów")
        self.assertEqual(self.checksums(), before)

    def test_full_width_names_stay_in_the_price_list_columns(self):
        wid = self.co.query("SELECT MIN(ID) FROM Filia;")[0][0]
        self.co.sql(full_width.goods_sql(wid, stock=5))
        # The largest price a card holds shows whole, the name giving up a cell.
        self.co.sql("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Filia_ID) "
                    "SELECT 'ZZ-MAX',Nazwa,Kategoria_ID,StVAT_ID,9999999999.99,Filia_ID FROM Magazyn WHERE Kod='%s';"
                    % full_width.CODE)
        with self.start(()) as s:
            self.menu(s, "c")
            s.wait_for(" Cennik sprzedaży towarów ")
            s.wait_for(full_width.NAME[:32])
            row = full_width.row_under_header(self, s.screen_text(), ("Cena jedn.",), full_width.NAME[:32])
            self.assertIn(full_width.CODE[:13] + "│" + full_width.CATEGORY[:10] + "│", row)
            self.assertIn(full_width.NAME[:32] + "│       12.50", row)
            self.assertIn("ZZ-MAX       │" + full_width.CATEGORY[:10] + "│" + full_width.NAME[:31] + "│9999999999.99",
                          s.screen_text(), s.dump())

    def test_exports_under_home_in_both_display_modes(self):
        self.co.sql("UPDATE Magazyn SET Nazwa='G1 <b>&', Cena=10.00, Stan_Min=10 WHERE Kod='G1';")
        for encoding, args in MODES:
            with self.subTest(encoding), self.start(args) as s:
                self.menu(s, "c")
                s.wait_for(" Cennik sprzedaży towarów ")
                for text in ("Zmień", "Auto.Ceny", "Drukuj", "Filtr", "Do pliku", "Zamknij", "Cena jedn."):
                    self.assertIn(text, s.screen_text())
                s.key("ctrl-P")
                s.wait_for(" Nazwa pliku ")
                s.key("esc")  # cancelled: nothing is written
                s.wait_gone(" Nazwa pliku ")
                self.assertFalse(os.path.exists(os.path.join(self.co.home.path, "cennik.html")))
                s.key("ctrl-P")
                s.wait_for(" Nazwa pliku ")
                self.assertIn(os.path.join(self.co.home.path, "cennik.html")[-20:], s.screen_text())
                s.key("enter")
                s.wait_gone(" Nazwa pliku ")
                s.key("esc")
                s.wait_gone(" Cennik sprzedaży towarów ")

                self.menu(s, "n")
                s.wait_for(" Przekroczone stany minimalne ")
                s.wait_for("G1 <b>&")
                s.key("ctrl-P")
                s.wait_for(" Nazwa pliku ")
                s.key("enter")
                s.wait_gone(" Nazwa pliku ")
                s.key("esc")
                s.wait_gone(" Przekroczone stany minimalne ")
            with open(os.path.join(self.co.home.path, "cennik.html"), "rb") as f:
                page = f.read()
            os.remove(os.path.join(self.co.home.path, "cennik.html"))
            # UTF-8 in both display modes, so that a browser reads it.
            page.decode("utf-8")
            self.assertIn(b"charset=UTF-8\">\r\n", page)
            self.assertIn("<TITLE>Cennik sprzedaży".encode("utf-8"), page)
            self.assertIn(b"\t<TD>G1 &lt;b&gt;&amp;</TD>\r\n", page)
            self.assertIn(b"\t<TD align='right'>12.30</TD>\r\n", page)
            with open(os.path.join(self.co.home.path, "min_ilosci.txt"), "rb") as f:
                lines = f.read().split(b"\r\n")
            self.assertTrue(lines[0].startswith("Przekroczone ilości minimalne towarów na dzień ".encode(encoding)))
            self.assertEqual(lines[1:], [b"", b"G1\tNapoje\tG1 <b>&\tszt\t5.00\t10.00\t5.00", b"", b""])
            self.assertEqual(glob.glob(os.path.join(self.co.home.path, ".krx-export*")), [])

    def test_automatic_prices_and_the_change_form(self):
        self.co.sql("UPDATE Magazyn SET MarzaProc=20;"
                    "INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Filia_ID) "
                    "SELECT 'G9','Bez partii',Kategoria_ID,StVAT_ID,0,Filia_ID FROM Magazyn WHERE Kod='G1';")
        with self.start(()) as s:
            self.menu(s, "c")
            s.wait_for(" Cennik sprzedaży towarów ")
            s.keys("tab", "tab", "enter")  # from the list over Zmień to Auto.Ceny
            s.wait_for("Ustalić niezdefiniowane ceny sprzedaży")
            s.key("ctrl-T")
            s.wait_for("Uzupełniono 2 pozycji.")
            self.assertIn("Brak cen zakupu dla 1 pozycji.", s.screen_text())
            s.key("enter")
            s.wait_for("6.60")
            self.assertEqual(self.co.query("SELECT Kod,Cena FROM Magazyn ORDER BY Kod;"),
                             [["G1", "6.60"], ["G2", "0.12"], ["G9", "0.00"]])
            s.key("ctrl-E")
            s.wait_for(" Zmień dane ")
            s.key("esc")
            s.wait_gone(" Zmień dane ")
            s.wait_for(" Cennik sprzedaży towarów ")


if __name__ == "__main__":
    unittest.main()
