"""Transfers between warehouses in krx-mg at 80x25: the document window
with its two steps and quantity window as a user drives them, what the
save stores on both sides, every way of abandoning, a failed save, a batch
with nothing free, a transfer against a sale and against another transfer
on two stations, and the goods of a transfer station that died sold by
another. Every scenario ends with the stock checks S1-S6."""

import os
import signal
import unittest

import full_width
import krxmg
import krxtest
import stock_checks
from sale_screens import enter_quantity, fill_header, open_entry, open_invoice, open_picker, station_thread

TITLE = " Przesunięcie międzymagazynowe "
STEP1 = " Dodaj pozycję 1/2 "
STEP2 = " Dodaj pozycję 2/2 "
QUANTITY = " Zmień ilość/cenę "
NAME = 'Woda "Zdroj" \\ 1'
HELD = "Towar zablokowany."

# What a sale on an invoice needs: a customer, a payment method not in cash
# and both number series started.
SALE = """
INSERT INTO Odb (ID,Nazwa,NIP,Widoczny) VALUES (1,'Klient','111','T');
INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',14);
INSERT INTO Fakt (Nr,Filia_ID) VALUES (10,%(w)s);
INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (20,%(w)s,0);
"""


class TransferScreens:
    """The company and the driving of the window, for every transfer script
    (mixed into its unittest.TestCase)."""

    def setUp(self):
        self.co = self.company()

    def company(self):
        """A company with warehouses Centrala and Filia, Woda (5 on one batch)
        and Sok (none) in Centrala."""
        co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia")))
        self.addCleanup(co.close)
        (self.w1,), (self.w2,) = co.query("SELECT ID FROM Filia ORDER BY ID;")
        co.sql(
            "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje');"
            "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%%','A',23);"
            "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,Stan,Filia_ID) VALUES "
            "(11,'W1','Woda \"Zdroj\" \\\\ 1',1,1,'szt',5,%s),(12,'S1','Sok',1,1,'l',0,%s);"
            "INSERT INTO PZH (Nr,NrFakt,Data,Brutto,SP,Filia_ID) VALUES (1,'F1','2026-12-01',15.38,0,%s);"
            "INSERT INTO PZ (ID,Nr,SP,Magazyn_ID,Cena,Ilosc,StVAT_ID,Filia_ID) VALUES "
            "(101,1,0,11,2.50,5,1,%s);" % (self.w1, self.w1, self.w1, self.w1))
        return co

    def checks(self):
        stock_checks.check_all(self, self.co)

    def reserved(self):
        return self.co.query("SELECT RezerwaTMP FROM PZ WHERE ID=101;")[0][0]

    def wait_reserved(self, quantity):
        """The batch's reservation, changed after the window that asked for
        it has closed."""
        krxtest.wait_until(self.reserved, quantity, what="the batch's reservation")

    def card(self):
        """Woda's reservation and whether a station holds it."""
        return self.co.query("SELECT RezerwaTMP,LockPID<>0 FROM Magazyn WHERE ID=11;")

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
            self.pick_target(s, target)

    def pick_target(self, s, target):
        """On the target line: warehouse `target` of its drop-down list."""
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

    def refused(self, s):
        """From the target line: "Dodaj" and step 1's goods, refused because
        another station holds it; back on the target line."""
        s.keys("tab", "enter")
        s.wait_for(STEP1)
        s.key("enter")
        s.wait_for(HELD)
        self.assertIn("Sprzedaż lub przesunięcie", s.screen_text())
        self.assertIn("z innego stanowiska.", s.screen_text())
        s.key("enter")
        s.wait_gone(HELD)
        self.assertNotIn(STEP2, s.screen_text())
        s.key("btab")

    def ok(self, s):
        # From the target line back over the date and "Porzuć" to "OK".
        s.keys("btab", "btab", "btab", "enter")


class Transfer(TransferScreens, unittest.TestCase):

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
        # The MM+ carries no gross, and the check asks for none.
        stock_checks.check_integrity(self, self.co)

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

    def test_a_batch_with_nothing_free_is_refused(self):
        self.co.sql("UPDATE PZ SET WzIlosc=6 WHERE ID=101;")  # free -1.00
        with self.co.start() as s:
            self.open(s)
            self.to_batch(s)
            s.wait_for("-1.00")
            s.key("enter")
            s.wait_for("Nic z tej partii nie jest wolne.")
            self.assertNotIn(QUANTITY, s.screen_text())
            self.assertNotIn("do: -1.00", s.screen_text())
            s.key("enter")
            s.wait_gone("Nic z tej partii")
            self.assertEqual(self.reserved(), "0.00")
            s.key("esc")
            s.wait_gone(STEP2)
            s.key("esc")
            krxmg.wait_menu(s)
        krxtest.wait_until(self.card, [["0.00", "0"]], what="the goods card")
        self.checks()

    def test_transfer_against_transfer_on_two_stations(self):
        second = self.co.add_user("v" + self.co.name[2:])
        with self.co.start() as a, self.co.start(login=second) as b:
            # A's step 2 holds the goods: B's transfer cannot take it.
            self.open(a)
            self.to_batch(a)
            krxtest.wait_until(self.card, [["0.00", "1"]], what="the goods card")
            self.open(b)
            self.refused(b)
            # A's document keeps 3 on batch and card; B is refused still.
            self.set_quantity(a, "3")
            a.wait_gone(QUANTITY)
            a.key("ctrl-d")
            a.wait_gone(STEP2)
            a.key("btab")
            a.wait_for("Ilość pozycji: 1")
            krxtest.wait_until(lambda: (self.reserved(), self.card()), ("3.00", [["3.00", "1"]]), what="batch and card")
            self.refused(b)
            self.assertEqual(self.reserved(), "3.00")
            # A's save consumes the reservation and lets the goods go: B
            # moves the rest.
            self.ok(a)
            krxmg.wait_menu(a)
            krxtest.wait_until(self.card, [["0.00", "0"]], what="the goods card")
            self.add(b, "2")
            b.wait_for("Ilość pozycji: 1")
            self.ok(b)
            krxmg.wait_menu(b)
            # Stored after the window goes: B must live until it is.
            krxtest.wait_until(lambda: self.co.query("SELECT Nr FROM WZH WHERE SP=2 ORDER BY Nr;"), [["1"], ["2"]],
                               what="both transfers")
        self.assertEqual(self.co.query("SELECT Stan,RezerwaTMP,LockPID FROM Magazyn WHERE ID=11;"),
                         [["0.00", "0.00", "0"]])
        self.checks()

    def test_transfer_against_sale_on_two_stations(self):
        self.co.sql(SALE % {"w": self.w1})
        second = self.co.add_user("v" + self.co.name[2:])
        with self.co.start() as a, self.co.start(login=second) as b:
            # A's transfer holds the goods: B's sale shows it held and is
            # refused.
            self.open(a)
            self.to_batch(a)
            open_invoice(b)
            open_picker(b)
            b.wait_for("ZABLOK.N/D")
            open_entry(b, "W")
            b.wait_for("Towar zablokowy do sprzedaży.")
            b.key("enter")
            b.wait_gone("Towar zablokowy")
            # The transfer's 2 sit on the card as a sale's would.
            self.set_quantity(a, "2")
            a.wait_gone(QUANTITY)
            a.key("ctrl-d")
            a.wait_gone(STEP2)
            a.key("btab")
            a.wait_for("Ilość pozycji: 1")
            krxtest.wait_until(self.card, [["2.00", "1"]], what="the goods card")
            # A gives up: B sells 3 and holds the goods in turn; A's
            # transfer is refused and reserves nothing.
            a.key("esc")
            krxmg.wait_menu(a)
            krxtest.wait_until(self.card, [["0.00", "0"]], what="the goods card")
            b.key("ctrl-r")
            b.wait_gone("ZABLOK.N/D")
            enter_quantity(b, "W", "3")
            self.open(a)
            self.refused(a)
            krxtest.wait_until(lambda: (self.reserved(), self.card()), ("3.00", [["3.00", "1"]]), what="batch and card")
            a.key("esc")
            krxmg.wait_menu(a)
            b.key("esc")
            b.wait_gone("Dodaj towary do faktury")
            b.key("esc")
            b.wait_gone("[F5] OK")
            stock_checks.wait_sale_invariants(self.co)
        self.checks()

    def test_a_dead_transfer_stations_goods_are_sold_by_another(self):
        """The transfer station holding Woda (2 on its document) dies in each
        way a station ends without closing its window; another station then
        sells all 5."""
        ways = {
            "kill -9": lambda a, thread, co: os.kill(a.pid, signal.SIGKILL),
            "SIGTERM": lambda a, thread, co: os.kill(a.pid, signal.SIGTERM),
            "SIGHUP": lambda a, thread, co: os.kill(a.pid, signal.SIGHUP),
            "killed connection": lambda a, thread, co: co.sql("KILL %s;" % thread),
        }
        for way, end in ways.items():
            with self.subTest(way):
                co = self.co = self.company()
                co.sql(SALE % {"w": self.w1})
                second = co.add_user("v" + co.name[2:])
                with co.start() as a:
                    thread = station_thread(co)
                    with co.start(login=second) as b:
                        self.open(a)
                        self.add(a, "2")
                        a.wait_for("Ilość pozycji: 1")
                        krxtest.wait_until(self.card, [["2.00", "1"]], what="the goods card")
                        end(a, thread, co)
                        if way != "killed connection":
                            a.wait_exit(timeout=20)
                        # Its work lock goes with its connection.
                        krxtest.wait_until(
                            lambda: co.query("SELECT IS_FREE_LOCK(CONCAT('krx:station:',LockPID,':',DATABASE())) "
                                             "FROM Magazyn WHERE ID=11;"),
                            [["1"]], 20, "the dead station's work lock free")
                        open_invoice(b)
                        fill_header(b)
                        open_picker(b)
                        enter_quantity(b, "W", "5")
                        b.key("f1")
                        b.wait_for("Ilość pozycji: 1")
                        b.key("f5")
                        b.wait_gone("[F5] OK")
                        # The sale is stored after its window goes: the
                        # station must live until it is.
                        krxtest.wait_until(lambda: co.query("SELECT Stan FROM Magazyn WHERE ID=11;"), [["0.00"]],
                                           10, "Woda sold out")
                self.assertEqual(co.query("SELECT WzIlosc,RezerwaTMP FROM PZ WHERE ID=101;"), [["5.00", "0.00"]])
                self.checks()

if __name__ == "__main__":
    unittest.main()
