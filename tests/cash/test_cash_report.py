"""The cash report in krx-mg: the window of the fixture period with its
rows and totals, the printout through the capture print profile, and the
voucher of a receipt row refused."""

import unittest

import krxmg
from cash_screens import SUPPLIERS, end_program
from report_screens import Capture


class CashReport(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        # Opening 100.00; KP 1 on day 5, 50.00; KW 1 and a receipt of 20.00
        # on day 6; KP 2 on day 10, 10.00.
        self.co.sql(SUPPLIERS +
                    "INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'K1','Adam Sklep');"
                    "INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Bank,Opis) VALUES (0,'0000-00-00',100,0,'N',''),"
                    "(1,'2026-03-05',50,3,'N','zaliczka'),(2,'2026-03-10',10,3,'N','reszta');"
                    "INSERT INTO KW (Nr,Data,Kwota,Dost_ID,Bank,Opis) VALUES (1,'2026-03-06',30,5,'N','zakup');"
                    "INSERT INTO Paragon (Nr,Data,Brutto,Filia_ID) VALUES (1,'2026-03-06',20,1);")
        self.capture = Capture(self)

    def test_fixture_from_day_six(self):
        with self.co.start(cwd=self.capture.work, env=self.capture.env) as s:
            s.key("esc")
            s.key("f10")
            s.text("k")
            s.text("r")
            s.wait_for(" Raport kasowy ")
            s.text("2026.03.06")
            s.key("enter")
            s.wait_for(" Raport kasowy (za okres od 2026.03.06 do ----.--.-- ) ")
            rows = [r for r in s.rows() if r.startswith("║ 2026.03.")]
            self.assertEqual(len(rows), 3, rows)
            self.assertIn("Par   1", rows[0])
            self.assertIn("KW    1", rows[1])
            self.assertIn("KP    2", rows[2])
            text = s.screen_text()
            self.assertIn("Przed:         150.00           0.00         150.00", text)
            self.assertIn("W wybranym:          30.00          30.00           0.00", text)
            self.assertIn("Na ostatni dzień:         180.00          30.00         150.00", text)
            # A receipt row has no voucher.
            s.keys("tab", "tab", "tab", "enter")  # dokument KP/KW
            s.wait_for("Opcja dostępna tylko")
            s.key("enter")
            s.wait_gone("Opcja dostępna tylko")
            s.keys("btab", "enter")  # Drukuj
            s.wait_for(" Drukowanie ")
            s.key("enter")
            s.wait_for("Raport wydrukowany.")
            s.key("enter")
            end_program(s)
        page = self.capture.pages()[-1]
        self.assertIn("RAPORT KASOWY ........./IDX2026", page)
        self.assertIn("  za okres od: 2026-03-06 do: ----.--.--", page)
        for label, figures in (("Przed wybranym okresem", ("150.00", "0.00", "150.00")),
                               ("Za wybrany okres", ("30.00", "30.00", "0.00")),
                               ("Na koniec okresu", ("180.00", "30.00", "150.00"))):
            line = next(l for l in page.splitlines() if label in l)
            self.assertEqual([f.strip("│|") for f in line.split(label)[1].replace("│", " ").split()], list(figures))
        self.assertLess(page.index("Par1"), page.index("KW 1"))


if __name__ == "__main__":
    unittest.main()
