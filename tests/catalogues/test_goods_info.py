"""F9 " Informacje o towarach " in krx-mg on a real server and a real pty:
the goods of the active warehouse, purchase and sale prices net and gross,
a customer's discount, the margin calculator, the change form, list kinds,
the filter, closing with F9 and opening it from inside another dialog."""

import unittest

import krxmg
import krxtest

TITLE = "Informacje o towarach"

# Wiertarka: batches at 10.00 and 14.00 still in stock, one at 50.00 fully
# issued, one at 3.00 in the other warehouse. Gwozdzie: no stock, no batch.
# The other warehouse's card is not listed; the card without a category or
# VAT rate (as stored from a form that gave only its code) is.
# The customer's name holds a double quote and a backslash.
FIXTURE = r"""
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'22%','A',22),(2,'7%','B',7);
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia');
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Cena,Stan,Filia_ID,Uwagi) VALUES
 (1,'A001','Wiertarka',1,1,25,100,5,1,'Z walizka'),
 (2,'B002','Gwozdzie',1,2,10,20,0,1,''),
 (3,'C003','Inna filia',1,1,0,1,1,2,''),
 (4,'D004','Bez kategorii',0,0,0,1,1,1,'');
INSERT INTO PZ (Magazyn_ID,Cena,Ilosc,WzIlosc,Filia_ID) VALUES
 (1,10,10,0,1),(1,14,10,2,1),(1,50,5,5,1),(1,3,5,0,2);
INSERT INTO Odb (Nazwa,NIP,UpustProc,Widoczny) VALUES
 ('Firma "Cudzy\\slow"','111',10,'T'),('Ukryty','222',30,'N'),('Zawyżony','333',150,'T');
"""


class GoodsInfo(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Druga")))
        self.addCleanup(self.co.close)
        self.co.sql(FIXTURE)

    def assertRow(self, s, row, *texts):
        for text in texts:
            self.assertIn(text, s.row(row), s.dump())

    def test_prices_discount_calculator_change_and_closing(self):
        co = self.co
        # Stock and price past their columns show whole: the name gives up the cells.
        co.sql("INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Stan,Filia_ID) "
               "VALUES (5,'E005','Zloto',1,1,9999999999.99,99999999.99,1);")
        with co.start() as s:
            s.key("f9")
            s.wait_for(TITLE)
            self.assertRow(s, 4, "Kod          │Nazwa", "│     Ilość│        Cena")
            self.assertRow(s, 5, "A001         │Wiertarka", "│      5.00│      100.00")
            self.assertRow(s, 6, "B002         │Gwozdzie", "│    <brak>│       20.00")
            self.assertNotIn("C003", s.screen_text())
            self.assertRow(s, 7, "D004         │Bez kategorii")
            self.assertRow(s, 8, "E005         │Zloto" + " " * 30 + "│99999999.99│9999999999.99")
            self.assertRow(s, 16, "STAN:5.00 ", "STAWKA VAT  22%", "│min       10.00       12.20│")
            self.assertRow(s, 17, "UWAGI:Z walizka ", "│max       14.00       17.08│")
            self.assertRow(s, 18, "│śre       12.00       14.64│")
            self.assertRow(s, 20, "marża 25%")
            self.assertRow(s, 21, "│netto         15.00          100.00 ")
            self.assertRow(s, 22, "│brutto        18.30          122.00 ")
            # Its set price is wider than the slot: a mark, not a cut figure.
            s.keys("down", "down", "down")
            s.wait_for("STAN:99999999.99")
            self.assertRow(s, 21, "│netto          0.00    ************ ")
            self.assertRow(s, 22, "│brutto         0.00    ************ ")
            s.keys("up", "up", "up")
            s.wait_for("STAN:5.00 ")

            # The customer from the pick list (visible ones only), then "Rabat".
            s.keys("tab", "down")
            self.assertIn("Firma", s.screen_text())
            self.assertNotIn("Ukryty", s.screen_text())
            s.key("enter")
            s.wait_for('Odbiorca:  Firma "Cudzy\\slow"')
            s.keys("tab", "space")
            s.wait_for("[X] Rabat    10%")
            self.assertRow(s, 21, "│netto         13.50           90.00 ")
            self.assertRow(s, 22, "│brutto        16.47          109.80 ")
            # A discount stored past 100 % is refused by name, as a sale
            # refuses it: no price below zero is shown.
            s.keys("btab", "down", "down", "enter")
            s.wait_for("ma przyznany upust 150.00 %,")
            self.assertIn("Zawyżony", s.screen_text())
            s.key("enter")
            s.wait_gone("ma przyznany upust")
            s.wait_for("[X] Rabat     0%")
            self.assertRow(s, 21, "│netto         15.00          100.00 ")
            s.keys("down", "up", "enter")
            s.wait_for("[X] Rabat    10%")
            s.key("tab")

            # Goods without stock or batches; the calculator at its VAT of 7 %.
            s.keys("btab", "btab", "down")
            s.wait_for("STAWKA VAT   7%")
            self.assertRow(s, 16, "STAN:0.00 ", "│min        0.00        0.00│")
            self.assertRow(s, 18, "│śre        0.00        0.00│")
            self.assertRow(s, 21, "│netto          0.00           18.00 ")
            s.keys("tab", "tab", "tab")
            s.text("100")
            s.key("tab")
            s.text("20")
            s.wait_for("120.00      128.40")

            # Enter on the list changes margin, price and remarks only, and
            # the same goods stays focused after the reload.
            s.keys("btab", "btab", "btab", "btab", "enter")
            s.wait_for("Zmień dane")
            self.assertIn("Gwozdzie", co.query("SELECT Nazwa FROM Magazyn WHERE ID=2")[0])
            form = s.screen_text()
            self.assertNotIn("Nazwa", form[form.index("Zmień dane"):])
            s.key("tab")
            s.text("25")
            s.key("enter")
            s.wait_for("│       25.00")
            self.assertEqual(co.query("SELECT MarzaProc,Cena FROM Magazyn WHERE ID=2"), [["10.00", "25.00"]])
            self.assertRow(s, 16, "STAWKA VAT   7%")
            self.assertRow(s, 21, "│netto          0.00           22.50 ")

            # F9 closes the window; opened again it focuses the same goods.
            s.key("f9")
            s.wait_gone(TITLE)
            s.key("f9")
            s.wait_for(TITLE)
            s.wait_for("STAWKA VAT   7%")
            self.assertRow(s, 14, "[ ] Rabat     ")

            # F11: the kind by name is kept for the user's next opening.
            s.key("f11")
            s.wait_for("Wybierz rodzaj listy")
            s.keys("down", "enter")
            s.wait_for("Nazwa                                   │     Ilość│        Cena")
            self.assertRow(s, 5, "Bez kategorii ")
            self.assertRow(s, 6, "Gwozdzie                                │    <brak>│       25.00 ")
            self.assertRow(s, 7, "Wiertarka ")
            self.assertRow(s, 8, "Zloto" + " " * 33 + "│99999999.99│9999999999.99")
            s.key("f9")
            s.wait_gone(TITLE)
            s.key("f9")
            s.wait_for("Nazwa                                   │     Ilość│        Cena")

            # The filter form: a name containing "Wiert".
            s.key("ctrl-f")
            s.wait_for("Ustaw filtr wyszukiwania")
            s.key("tab")
            s.text("Wiert")
            s.key("enter")
            s.wait_gone("Ustaw filtr wyszukiwania")
            s.wait_for("STAWKA VAT  22%")
            self.assertRow(s, 5, "Wiertarka ")
            self.assertNotIn("Gwozdzie", s.screen_text())

            # A margin below cost, down to -100 %, as the form stores it and
            # with the prices a sale charges at it (middle 12.00, VAT 22).
            self.assertRow(s, 20, "marża 25%    cena ustal.")
            for typed, shown, net, gross in (("-20", "marża -20%   cena ustal.", "9.60", "11.71"),
                                             ("-100", "marża -100%  cena ustal.", "0.00", "0.00")):
                s.key("enter")
                s.wait_for("Zmień dane")
                s.text(typed)
                s.key("enter")
                krxtest.wait_until(lambda: co.query("SELECT MarzaProc FROM Magazyn WHERE ID=1"), [[typed + ".00"]],
                                   what="the margin stored")
                s.wait_for(shown)
                self.assertRow(s, 21, "│netto  %12s          100.00 " % net)
                self.assertRow(s, 22, "│brutto %12s          122.00 " % gross)
            s.key("esc")
            s.wait_gone(TITLE)

    def test_from_inside_another_dialog_and_failures(self):
        co = self.co
        with co.start(warehouse=False) as s:
            # No window before a warehouse is chosen.
            s.key("f9")
            s.settle()
            self.assertNotIn(TITLE, s.screen_text())
            s.key("enter")
            s.wait_for("MAGAZYN: ")

            # From inside the notes editor and a register: F9 opens the
            # window over them and closes it again, the dialog stays open.
            s.key("esc")
            s.key("f10")
            s.text("e")
            s.text("n")
            s.wait_for("Notes użytkownika  [ESC]-aby zamknąć")
            s.key("f9")
            s.wait_for(TITLE)
            s.key("f9")
            s.wait_gone(TITLE)
            self.assertIn("Notes użytkownika", s.screen_text())
            s.key("esc")
            s.wait_gone("Notes użytkownika")
            s.key("f10")
            s.text("t")
            s.text("a")
            s.wait_for("Magazyny/Filie/Składy")
            s.key("f9")
            s.wait_for(TITLE)
            self.assertNotIn("Magazyny/Filie/Składy", s.screen_text())
            s.key("f9")
            s.wait_for("Magazyny/Filie/Składy")
            self.assertNotIn(TITLE, s.screen_text())
            s.key("esc")
            s.wait_gone("Magazyny/Filie/Składy")

            # The purchase prices fail silently and count as 0.
            co.sql("RENAME TABLE PZ TO PZ_x;")
            s.key("f9")
            s.wait_for(TITLE)
            self.assertRow(s, 18, "│śre        0.00        0.00│")
            self.assertRow(s, 21, "│netto          0.00          100.00 ")
            self.assertNotIn("Błąd bazy danych", s.screen_text())
            s.key("f9")
            s.wait_gone(TITLE)

            # A failed goods query shows the error window; the list stays empty.
            co.sql("RENAME TABLE Kategoria TO Kategoria_x;")
            s.key("f9")
            s.wait_for("Błąd bazy danych")
            self.assertIn("moduł: u_towinfo", s.screen_text())
            s.key("enter")
            s.wait_gone("Błąd bazy danych")
            s.wait_for("│śre                        │")
            self.assertIn(TITLE, s.screen_text())
            self.assertNotIn("A001", s.screen_text())
            s.key("f9")
            s.wait_gone(TITLE)


if __name__ == "__main__":
    unittest.main()
