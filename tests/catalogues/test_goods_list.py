"""The goods register " Lista towarów " in krx-mg: the cards of the active
warehouse with their category (none: an empty group), no delete, a new card added through
the pick lists into the active warehouse, a filter on the category, and a
card changed with a decimal comma in its price, after a price that is no
number and one below zero were refused in the form, then reopened and
confirmed with its largest price kept to the grosz."""

import unittest

import krxmg
import krxtest


class GoodsList(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia B")))
        self.addCleanup(self.co.close)
        ids = dict((name, wid) for wid, name in self.co.query("SELECT ID,Nazwa FROM Filia;"))
        self.centrala, self.filia = ids["Centrala"], ids["Filia B"]
        self.co.sql(
            "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje'),(2,'Pieczywo');"
            "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'22%%','A',22),(2,'7%%','B',7);"
            "INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Filia_ID) VALUES "
            "('W1','Woda zrodlana',1,1,%s),('C1','Chleb razowy',2,2,%s),"
            "('S1','Sok z filii',1,1,%s),('B0','Bez grupy',0,1,%s);"
            % (self.centrala, self.centrala, self.filia, self.centrala))

    def open(self, s):
        s.key("esc")
        s.key("f10")
        s.text("t")  # Katalogi
        s.text("w")  # Towary...
        s.wait_for(" Lista towarów ")

    def test_cards_of_the_active_warehouse_added_and_filtered(self):
        co = self.co
        with co.start() as s:
            self.open(s)
            screen = s.screen_text()
            self.assertIn("Woda zrodlana", screen)
            self.assertIn("Chleb razowy", screen)
            self.assertNotIn("Sok z filii", screen)  # another warehouse
            for text in ("KOD", "Grupa", "Nazwa", "Dodaj", "Zmień", "Filtr", "Zamknij"):
                self.assertIn(text, screen)
            self.assertNotIn("Usuń", screen)
            # Kind 0 is ordered by KOD: C1 before W1.
            rows = s.rows()
            chleb = [i for i, r in enumerate(rows) if "Chleb razowy" in r][0]
            woda = [i for i, r in enumerate(rows) if "Woda zrodlana" in r][0]
            self.assertLess(chleb, woda)
            self.assertRegex(rows[chleb], r"C1 +│ Pieczywo +│ Chleb razowy")
            # A card stored without a category stays listed, its group empty.
            bez = [i for i, r in enumerate(rows) if "Bez grupy" in r][0]
            self.assertRegex(rows[bez], r"B0 +│ +│ Bez grupy")

            # A new card: the group and the rate picked from their lists.
            s.key("ctrl-d")
            s.wait_for(" Dodaj dane ")
            self.assertIn("GRUPA", s.screen_text())
            self.assertIn("Stawka VAT", s.screen_text())
            s.text("M9")
            s.key("tab")
            s.text("Maslo extra")
            s.key("tab")
            s.key("down")
            s.settle()
            s.keys("down", "enter")
            s.key("tab")
            s.text("szt")
            s.key("tab")
            s.key("down")
            s.settle()
            s.keys("down", "enter")
            s.key("enter")
            krxtest.wait_until(
                lambda: co.query("SELECT Kod,Kategoria_ID,Il_Jedn,StVAT_ID,Filia_ID FROM Magazyn"
                                 " WHERE Nazwa='Maslo extra';"),
                [["M9", "2", "szt", "2", self.centrala]], what="the new card")
            s.wait_for("Maslo extra")

            # A filter on the group is an exact test of the category.
            s.key("ctrl-f")
            s.wait_for(" Ustaw filtr wyszukiwania ")
            s.keys("tab", "tab", "down")
            s.settle()
            s.key("enter")
            s.key("enter")
            s.settle()
            screen = s.screen_text()
            self.assertIn("Woda zrodlana", screen)
            self.assertNotIn("Chleb razowy", screen)
            self.assertNotIn("Maslo extra", screen)
            self.assertNotIn("Sok z filii", screen)

            # Zmień on the one card left: a price that is no number keeps the
            # form open with the focus on it, whichever field Enter was
            # pressed in; a decimal comma is the decimal point.
            s.key("ctrl-e")
            s.wait_for(" Zmień dane ")
            s.keys(*["tab"] * 7)  # Kod .. MarzaProc to Cena
            s.text("12x")
            s.key("tab")
            s.text("1,5")  # Stan minimalny
            s.key("enter")
            s.wait_for("To pole musi zawierać liczbę z zakresu")
            self.assertIn("do: 9999999999.99", s.screen_text())
            s.key("enter")
            s.wait_gone("To pole musi zawierać liczbę")
            price_row = [i for i, r in enumerate(s.rows()) if "Cena sprzedaży:" in r][0]
            self.assertIn("12x", s.row(price_row))
            self.assertIn("1,5", s.row(price_row + 1))
            self.assertEqual(s.cursor[0], price_row, s.dump())
            self.assertEqual(co.query("SELECT Cena,Stan_Min FROM Magazyn WHERE Kod='W1';"), [["0.00", "0.00"]])
            # A price below zero is refused the same way.
            s.key("end")
            s.keys("backspace", "backspace", "backspace")
            s.text("-5")
            s.key("enter")
            s.wait_for("To pole musi zawierać liczbę z zakresu")
            self.assertIn("od: 0.00", s.screen_text())
            s.key("enter")
            s.wait_gone("To pole musi zawierać liczbę")
            self.assertIn("-5", s.row(price_row))
            # The largest price the column holds, to its last grosz.
            s.keys("end", "backspace", "backspace")
            s.text("9999999999,99")
            s.key("enter")
            krxtest.wait_until(lambda: co.query("SELECT Cena,Stan_Min FROM Magazyn WHERE Kod='W1';"),
                               [["9999999999.99", "1.50"]], what="the changed card")
            s.wait_gone(" Zmień dane ")
            # Reopened, the price is shown whole and goes back as it was.
            s.key("ctrl-e")
            s.wait_for(" Zmień dane ")
            s.settle()
            self.assertIn("Cena sprzedaży: 9999999999.99", s.row(price_row))
            s.keys(*["tab"] * 8)
            s.text("2")
            s.key("enter")
            krxtest.wait_until(lambda: co.query("SELECT Cena,Stan_Min FROM Magazyn WHERE Kod='W1';"),
                               [["9999999999.99", "2.00"]], what="the card confirmed")
            s.wait_gone(" Zmień dane ")

        # Another warehouse at the next start: its cards only.
        with co.start(warehouse="Filia B") as s:
            self.open(s)
            self.assertIn("Sok z filii", s.screen_text())
            self.assertNotIn("Woda zrodlana", s.screen_text())


if __name__ == "__main__":
    unittest.main()
