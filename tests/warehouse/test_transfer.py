"""Transfers between warehouses in krx-mg at 80x25: the document window
with its two steps and quantity window as a user drives them, what the
save stores on both sides, every way of abandoning, a failed save and two
stations reserving one batch. Every scenario ends with the stock checks
S1-S6."""

import unittest

import full_width
import krxmg
import krxtest
import stock_checks

TITLE = " Przesunięcie międzymagazynowe "
STEP1 = " Dodaj pozycję 1/2 "
STEP2 = " Dodaj pozycję 2/2 "
QUANTITY = " Zmień ilość/cenę "
NAME = 'Woda "Zdroj" \\ 1'


class Transfer(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia")))
        self.addCleanup(self.co.close)
        (self.w1,), (self.w2,) = self.co.query("SELECT ID FROM Filia ORDER BY ID;")
        self.co.sql(
            "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje');"
            "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%%','A',23);"
            "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,Stan,Filia_ID) VALUES "
            "(11,'W1','Woda \"Zdroj\" \\\\ 1',1,1,'szt',5,%s),(12,'S1','Sok',1,1,'l',0,%s);"
            "INSERT INTO PZH (Nr,NrFakt,Data,SP,Filia_ID) VALUES (1,'F1','2026-12-01',0,%s);"
            "INSERT INTO PZ (ID,Nr,SP,Magazyn_ID,Cena,Ilosc,StVAT_ID,Filia_ID) VALUES "
            "(101,1,0,11,2.50,5,1,%s);" % (self.w1, self.w1, self.w1, self.w1))

    def checks(self):
        stock_checks.check_all(self, self.co)

    def reserved(self):
        return self.co.query("SELECT RezerwaTMP FROM PZ WHERE ID=101;")[0][0]

    def wait_reserved(self, quantity):
        """The batch's reservation, changed after the window that asked for
        it has closed."""
        krxtest.wait_until(self.reserved, quantity, what="the batch's reservation")

    # ---- driving the window ----

    def open(self, s, target=1):
        """The window with the target warehouse picked (`target` counts down
        the list ordered by name: 0 Centrala, 1 Filia; None leaves it empty)."""
        s.key("esc")
        s.key("f10")
        s.text("a")  # Magazyn
        s.text("r")  # Przesunięcie międzymagazynowe
        s.wait_for(TITLE)
        s.key("tab")
        if target is not None:
            s.key("down")
            s.settle()
            for _ in range(target):
                s.key("down")
            s.key("enter")

    def to_batch(self, s):
        """From the target line: "Dodaj" (its hot letter is OK's too), step 1
        on the first goods, then step 2."""
        s.keys("tab", "enter")
        s.wait_for(STEP1)
        s.key("enter")  # "Dalej>>" is step 1's default
        s.wait_for(STEP2)

    def set_quantity(self, s, quantity):
        s.key("enter")
        s.wait_for(QUANTITY)
        s.key("end")
        s.keys(*["backspace"] * 10)
        s.text(quantity)
        s.key("enter")

    def add(self, s, quantity):
        self.to_batch(s)
        self.set_quantity(s, quantity)
        s.wait_gone(QUANTITY)
        s.key("ctrl-d")  # ~D~alej>>
        s.wait_gone(STEP2)
        s.key("btab")  # back on the target line

    def ok(self, s):
        # From the target line back over the date and "Porzuć" to "OK".
        s.keys("btab", "btab", "btab", "enter")

    # ---- scenarios ----

    def test_full_width_names_keep_the_stock_column(self):
        self.co.sql(full_width.goods_sql(self.w1, stock=5, vat_id=1))
        with self.co.start() as s:
            self.open(s)
            s.keys("tab", "enter")
            s.wait_for(STEP1)
            s.wait_for(full_width.NAME[:40])
            row = full_width.row_under_header(self, s.screen_text(), ("GRUPA", "NAZWA"), full_width.NAME[:40])
            self.assertIn(full_width.CATEGORY[:10] + " │ " + full_width.NAME[:40] + " │  5.00", row)
            s.key("esc")
            s.wait_gone(STEP1)

    def test_saved_transfer_moves_stock_to_the_target(self):
        with self.co.start() as s:
            self.open(s)
            # Enter is no default: the window stays.
            s.key("enter")
            s.settle()
            self.assertIn(TITLE, s.screen_text())
            # Step 1 offers only goods with a stock: not Sok (0).
            s.keys("tab", "enter")
            s.wait_for(STEP1)
            self.assertIn("Napoje", s.screen_text())
            self.assertNotIn("Sok", s.screen_text())
            s.key("enter")
            s.wait_for(STEP2)
            screen = s.screen_text()
            self.assertIn(NAME, screen)
            self.assertIn("PZ 1", screen)
            self.assertIn("PRZESUNIĘCIE", screen)
            self.set_quantity(s, "2")
            s.wait_gone(QUANTITY)
            self.wait_reserved("2.00")
            s.key("ctrl-d")
            s.wait_gone(STEP2)
            s.key("btab")
            s.wait_for("Ilość pozycji: 1")
            self.assertIn("Netto: 5.00", s.screen_text())
            # The same goods again: a second item with its own reservation.
            self.add(s, "1")
            s.wait_for("Ilość pozycji: 2")
            self.assertEqual(self.reserved(), "3.00")
            self.ok(s)
            krxmg.wait_menu(s)
            krxtest.wait_until(lambda: self.co.query("SELECT Nr,NrFakt,Odb_ID,SP FROM WZH;"),
                               [["1", "0", self.w2, "2"]], what="the transfer")
        self.assertEqual(self.co.query("SELECT ID,Stan FROM Magazyn WHERE Filia_ID=%s ORDER BY ID;" % self.w1),
                         [["11", "2.00"], ["12", "0.00"]])
        # The name is copied unchanged (the client shows "\\" doubled).
        source_name = self.co.query("SELECT Nazwa FROM Magazyn WHERE ID=11;")[0][0]
        self.assertEqual(self.co.query("SELECT Nazwa,Stan FROM Magazyn WHERE Filia_ID=%s;" % self.w2),
                         [[source_name, "3.00"]])
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM Magazyn WHERE Nazwa='Woda \"Zdroj\" \\\\ 1';"),
                         [["2"]])
        self.assertEqual(self.co.query("SELECT Nr,NrFakt,Dost_ID,SP FROM PZH WHERE Filia_ID=%s;" % self.w2),
                         [["1", "MM", "0", "2"]])
        self.assertEqual(self.co.query("SELECT Ilosc,NrFakt FROM PZ WHERE Filia_ID=%s ORDER BY ID;" % self.w2),
                         [["2.00", "MM"], ["1.00", "MM"]])
        self.assertEqual(self.co.query("SELECT WzIlosc,RezerwaTMP FROM PZ WHERE ID=101;"), [["3.00", "0.00"]])
        self.checks()

    def test_every_way_of_abandoning_gives_the_reservations_back(self):
        with self.co.start() as s:
            self.open(s)
            # Step 2 abandoned after a quantity.
            self.to_batch(s)
            self.set_quantity(s, "2")
            s.wait_gone(QUANTITY)
            self.wait_reserved("2.00")
            s.key("esc")
            s.wait_gone(STEP2)
            s.key("btab")
            self.wait_reserved("0.00")
            self.assertIn("Ilość pozycji: 0", s.screen_text())
            # "Usuń" takes back one item's own quantity.
            self.add(s, "1")
            # The batch was reserved when step 2 loaded it again: "*".
            self.to_batch(s)
            self.assertIn("PZ 1  *", s.screen_text())
            self.set_quantity(s, "3")
            s.wait_gone(QUANTITY)
            s.key("ctrl-d")
            s.wait_gone(STEP2)
            s.key("btab")
            s.wait_for("Ilość pozycji: 2")
            self.assertEqual(self.reserved(), "4.00")
            # From the target line over "Dodaj" to "Usuń": the focused item, 1.
            s.keys("tab", "tab", "enter")
            s.wait_for("Ilość pozycji: 1")
            self.assertEqual(self.reserved(), "3.00")
            # "Porzuć" gives back the rest.
            s.key("esc")
            krxmg.wait_menu(s)
            self.wait_reserved("0.00")
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM WZH;"), [["0"]])
        self.checks()

    def test_empty_target_and_failed_save(self):
        stock_checks.add_fault(self.co, "WZ", "Ilosc")
        self.co.sql("UPDATE PZ SET Ilosc=20 WHERE ID=101; UPDATE Magazyn SET Stan=20 WHERE ID=11;")
        before = self.co.query("SELECT * FROM Magazyn;") + self.co.query("SELECT * FROM PZ;")
        with self.co.start() as s:
            self.open(s, target=None)
            self.add(s, "13.13")
            self.ok(s)
            s.wait_for("To pole nie może być puste !")
            s.key("enter")
            s.wait_gone("To pole nie może być puste !")
            self.assertIn(TITLE, s.screen_text())
            s.key("esc")
            krxmg.wait_menu(s)
            self.wait_reserved("0.00")
            self.open(s)
            self.add(s, "13.13")
            self.ok(s)
            s.wait_for("injected fault")
            s.key("enter")
            s.wait_for("Dane NIE zostały zapisane!")
            s.key("enter")
            krxmg.wait_menu(s)
            self.wait_reserved("0.00")
        self.assertEqual(self.co.query("SELECT * FROM Magazyn;") + self.co.query("SELECT * FROM PZ;"), before)
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM WZH;") + self.co.query("SELECT COUNT(*) FROM PZH;"),
                         [["0"], ["1"]])
        self.checks()

    def test_two_stations_reserving_one_batch(self):
        second = self.co.add_user("v" + self.co.name[2:])
        with self.co.start() as a, self.co.start(login=second) as b:
            self.open(a)
            self.to_batch(a)
            self.open(b)
            self.to_batch(b)
            self.set_quantity(a, "3")
            a.wait_gone(QUANTITY)
            # B loaded 5 free; now only 2 are.
            self.set_quantity(b, "3")
            b.wait_for("od: 0.01")
            self.assertIn("do: 2.00", b.screen_text())
            b.key("enter")
            b.wait_gone("do: 2.00")
            self.assertEqual(self.reserved(), "3.00")
            self.set_quantity(b, "2")
            b.wait_gone(QUANTITY)
            self.wait_reserved("5.00")
            for s in (a, b):
                s.key("esc")
                s.wait_gone(STEP2)
                s.key("esc")
                krxmg.wait_menu(s)
            self.wait_reserved("0.00")
        self.checks()


if __name__ == "__main__":
    unittest.main()
