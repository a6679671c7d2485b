"""The printed reports in krx-mg through the capture print profile: the
turnover with customers by turnover, a summary type that builds nothing,
and the sales summary abandoned in its period dialog."""

import unittest

import krxmg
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


if __name__ == "__main__":
    unittest.main()
