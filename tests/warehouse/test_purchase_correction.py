"""Purchase corrections in krx-mg at 80x25: the choice of a receipt, the
line changes and their refusals, the correction with history (twice), the
in-place price change (a third decimal taken as stored), a PZ and an MM+ of
one number, an opening stock, a failed save, and the lock held while the
window is open (another station's PZ save waits; SIGKILL of the holder
frees it). Every scenario ends with S1-S6; those that change a document
with krx-admin's integrity check as well."""

import os
import re
import signal
import unittest

import krxmg
import stock_checks

CHOOSE = " Wybierz PZ do korekty "
CHANGE = " Zmiana danych o towarze "
EXCLUSIVE = "[ MASZ WYŁĄCZNY DOSTĘP DO DANYCH ]"
NOT_SAVED = "Dane NIE zostały zapisane!"


class PurchaseCorrection(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia")))
        self.addCleanup(self.co.close)
        (self.w1,), (self.w2,) = self.co.query("SELECT ID FROM Filia ORDER BY ID;")
        # In M1: PZ 1 (Woda 5 x 10.00 of which 3 sold, Sok 10 x 2.00) and an
        # MM+ 1 (Woda 2 x 4.00); in M2 a PZ 1 of its own.
        self.co.sql(
            "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje');"
            "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%%','A',23);"
            "INSERT INTO Zaplata (ID,Nazwa,Kasa) VALUES (1,'przelew','N');"
            "INSERT INTO Dost (ID,Nazwa,NIP,Widoczny) VALUES (1,'Beta','222','T');"
            "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,Stan,Filia_ID) VALUES "
            "(11,'W1','Woda',1,1,'szt',4,%(w1)s),(12,'S1','Sok',1,1,'l',10,%(w1)s),"
            "(13,'W1','Woda',1,1,'szt',1,%(w2)s);"
            "INSERT INTO PZH (ID,Nr,NrFakt,Data,SP,Brutto,Filia_ID) VALUES "
            "(1,1,'F1','2026-12-01',0,86.10,%(w1)s),(2,1,'MM','2026-12-02',2,0,%(w1)s),"
            "(3,1,'F9','2026-12-01',0,1.23,%(w2)s);"
            "INSERT INTO PZ (ID,Nr,SP,Magazyn_ID,Cena,Ilosc,WzIlosc,StVAT_ID,Filia_ID) VALUES "
            "(101,1,0,11,10,5,3,1,%(w1)s),(102,1,0,12,2,10,0,1,%(w1)s),(103,1,2,11,4,2,0,1,%(w1)s),"
            "(104,1,0,13,1,1,0,1,%(w2)s);"
            "INSERT INTO WZH (Nr,NrFakt,Data,SP,Filia_ID) VALUES (1,'1','2026-12-03',0,%(w1)s);"
            "INSERT INTO WZ (Nr,SP,Magazyn_ID,PZ_ID,Cena,CenaPZ,Ilosc,StVAT_ID,Filia_ID) VALUES "
            "(1,0,11,101,15,10,3,1,%(w1)s);" % {"w1": self.w1, "w2": self.w2})

    def checks(self):
        stock_checks.check_all(self, self.co)

    def batches(self):
        return self.co.query("SELECT ID,Cena,Ilosc FROM PZ ORDER BY ID;")

    def headers(self):
        return self.co.query("SELECT ID,Brutto,Korekta FROM PZH ORDER BY ID;")

    # ---- driving the windows ----

    def choose(self, s, invoice="F1", number=1):
        """The choice list, then the receipt whose row begins with `invoice`."""
        s.key("esc")
        s.key("f10")
        s.text("a")  # Magazyn
        s.text("o")  # Korekta przyjęcia PZ-korekta
        s.wait_for(CHOOSE)
        rows = [line for line in s.screen_text().split("\n") if re.search(r" PZ \d", line)]
        at = [i for i, line in enumerate(rows) if line.split()[1].startswith(invoice)]
        self.assertEqual(len(at), 1, s.dump())
        for _ in range(at[0]):
            s.key("down")
        s.key("enter")
        s.wait_for(" Korekta zakupu towarów (PZ %d)" % number)

    def change(self, s, quantity, price=None, down=0):
        """"Zmień" on the line `down` rows below the first."""
        for _ in range(down):
            s.key("down")
        s.key("enter")
        s.wait_for(CHANGE)
        s.key("end")
        s.keys(*["backspace"] * 10)
        s.text(quantity)
        if price is not None:
            s.key("tab")
            s.key("end")
            s.keys(*["backspace"] * 10)
            s.text(price)
        s.key("enter")
        s.wait_gone(CHANGE)
        for _ in range(down):
            s.key("up")

    def ok(self, s, invoice="KOR/1"):
        """The correction invoice's number, then OK (over the date and "Zmień")."""
        s.key("tab")
        s.text(invoice)
        s.keys("tab", "tab", "tab", "enter")

    def closed(self, s):
        """Back at the menu with the window's lock given up: a read of the
        locked tables waits for that."""
        krxmg.wait_menu(s)
        self.co.query("SELECT COUNT(*) FROM PZK;")

    def answer_ok(self, s, text):
        s.wait_for(text)
        s.key("enter")
        s.wait_gone(text)

    # ---- scenarios ----

    def test_correction_with_history_twice(self):
        with self.co.start() as s:
            self.choose(s)
            screen = s.screen_text()
            self.assertIn(EXCLUSIVE, screen)
            # Only PZ 1's batches: not the MM+ batch of the same number.
            self.assertIn("Woda", screen)
            self.assertIn("Sok", screen)
            self.assertNotIn("4.00", screen)
            # Below the 3 sold: refused, the line keeps its values.
            self.change(s, "2")
            self.answer_ok(s, "Z tego PZ sprzedano już: 3.00")
            self.change(s, "4", "9")
            self.change(s, "12", down=1)
            self.ok(s, "K/1")
            self.closed(s)
            # The second correction: each PZK row holds the values before its own.
            self.choose(s)
            self.change(s, "3")
            self.ok(s, "K2")
            self.closed(s)
        self.assertEqual(
            self.co.query("SELECT PZ_Nr,PZ_ID,Cena,Ilosc,NrFaktK,Data,Filia_ID FROM PZK ORDER BY NrFaktK,PZ_ID;"),
            self.pzk_expected(["K/1", "K2"]))
        self.assertEqual(self.batches()[:3], [["101", "9.00", "3.00"], ["102", "2.00", "12.00"],
                                              ["103", "4.00", "2.00"]])
        self.assertEqual(self.co.query("SELECT ID,Stan FROM Magazyn ORDER BY ID;"),
                         [["11", "2.00"], ["12", "12.00"], ["13", "1.00"]])
        # 86.10 - 61.50 + 44.28 - 24.60 + 29.52 at the first, - 44.28 + 33.21 at the second.
        self.assertEqual(self.headers(), [["1", "62.73", "T"], ["2", "0.00", "N"], ["3", "1.23", "N"]])
        self.checks()
        stock_checks.check_integrity(self, self.co)

    def pzk_expected(self, invoices):
        today = self.co.query("SELECT CURDATE();")[0][0]
        first, second = invoices
        return [["1", "101", "10.00", "5.00", first, today, self.w1],
                ["1", "102", "2.00", "10.00", first, today, self.w1],
                ["1", "101", "9.00", "4.00", second, today, self.w1],
                ["1", "102", "2.00", "12.00", second, today, self.w1]]

    def test_prices_only_in_place_and_no_change(self):
        with self.co.start() as s:
            # Nothing changed: nothing written.
            self.choose(s)
            self.ok(s)
            self.answer_ok(s, "Nie dokonano żadnych korekt.")
            krxmg.wait_menu(s)
            # OK needs the correction invoice's number, also for a change in place.
            self.choose(s)
            # 8.325 (held as 8.32499...) is taken as the batch stores it.
            self.change(s, "5", "8.325")
            s.wait_for("8.33")
            s.keys("tab", "tab", "tab", "tab", "enter")
            self.answer_ok(s, "To pole nie może być puste !")
            # The number's line has the focus.
            s.text("KOR/1")
            s.keys("tab", "tab", "tab", "enter")
            s.wait_for("Zmianie uległy tylko ceny.")
            s.keys("btab", "enter")  # "Tak" ("Nie" has the focus)
            s.wait_gone("Zmianie uległy tylko ceny.")
            self.closed(s)
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM PZK;"), [["0"]])
        self.assertEqual(self.batches()[:2], [["101", "8.33", "5.00"], ["102", "2.00", "10.00"]])
        # 86.10 - 86.10 + 75.83 (51.2295 + 24.60) for the lines as stored.
        self.assertEqual(self.headers(), [["1", "75.83", "N"], ["2", "0.00", "N"], ["3", "1.23", "N"]])
        self.checks()
        stock_checks.check_integrity(self, self.co)

    def test_transfer_in_and_opening_stock_are_corrected_alone_without_a_gross(self):
        # The opening stock: 2 Sok at 1.50.
        self.co.sql("INSERT INTO PZH (ID,Nr,NrFakt,Dost_ID,Data,SP,Filia_ID) VALUES (5,0,'BO',1,'2026-12-01',1,%(w1)s);"
                    "INSERT INTO PZ (ID,Nr,SP,Magazyn_ID,Cena,Ilosc,WzIlosc,StVAT_ID,Filia_ID) VALUES "
                    "(105,0,1,12,1.5,2,0,1,%(w1)s);"
                    "UPDATE Magazyn SET Stan=12 WHERE ID=12;" % {"w1": self.w1})
        with self.co.start() as s:
            self.choose(s, invoice="MM")
            screen = s.screen_text()
            self.assertIn("4.00", screen)
            self.assertNotIn("Sok", screen)
            self.change(s, "1")
            self.ok(s)
            self.closed(s)
            self.choose(s, invoice="BO", number=0)
            # Typed values are taken as stored: 2.995 as 3.00, 1.555 as 1.56.
            self.change(s, "2.995", "1.555")
            s.wait_for("1.56")
            self.assertIn("3.00", s.screen_text())
            self.ok(s)
            self.closed(s)
        self.assertEqual(self.batches(), [["101", "10.00", "5.00"], ["102", "2.00", "10.00"],
                                          ["103", "4.00", "1.00"], ["104", "1.00", "1.00"], ["105", "1.56", "3.00"]])
        # Neither header carries a gross, before or after; both are marked.
        self.assertEqual(self.headers(), [["1", "86.10", "N"], ["2", "0.00", "T"], ["3", "1.23", "N"],
                                          ["5", "0.00", "T"]])
        self.assertEqual(self.co.query("SELECT PZ_ID,Cena,Ilosc FROM PZK ORDER BY PZ_ID;"),
                         [["103", "4.00", "2.00"], ["105", "1.50", "2.00"]])
        self.assertEqual(self.co.query("SELECT ID,Stan FROM Magazyn ORDER BY ID;"),
                         [["11", "3.00"], ["12", "13.00"], ["13", "1.00"]])
        self.checks()
        stock_checks.check_integrity(self, self.co)

    def test_failed_lock_failed_save_and_every_way_out_unlock(self):
        stock_checks.add_fault(self.co, "PZK", "Ilosc")
        # The second batch's history row is refused after the first's went in.
        self.co.sql("UPDATE PZ SET Ilosc=13.13 WHERE ID=102; UPDATE Magazyn SET Stan=13.13 WHERE ID=12;"
                    "INSERT INTO PZH (ID,Nr,NrFakt,Data,SP,Filia_ID) VALUES (4,2,'PUSTY','2026-12-04',0,%s);"
                    % self.w1)
        before = self.batches() + self.headers() + self.co.query("SELECT ID,Stan FROM Magazyn;")
        with self.co.start() as s:
            # A lock that cannot be taken opens no window.
            self.co.sql("RENAME TABLE StVAT TO StVAT_x;")
            s.key("esc")
            s.key("f10")
            s.text("a")
            s.text("o")
            s.wait_for(CHOOSE)
            s.key("enter")
            self.answer_ok(s, "StVAT' doesn't exist")
            s.settle()
            self.assertNotIn(EXCLUSIVE, s.screen_text())
            self.co.sql("RENAME TABLE StVAT_x TO StVAT;")
            self.choose(s)
            self.change(s, "4")
            self.ok(s)
            self.answer_ok(s, "injected fault")
            self.answer_ok(s, NOT_SAVED)
            self.closed(s)
            # "Porzuć" after a change; a document without lines, where OK
            # does not act and only "Porzuć" leaves.
            self.choose(s)
            self.change(s, "4")
            s.keys("tab", "tab", "tab", "tab", "tab", "enter")
            self.closed(s)
            self.choose(s, invoice="PUSTY", number=2)
            s.key("ctrl-o")
            s.settle()
            self.assertIn(EXCLUSIVE, s.screen_text())
            s.key("enter")  # "Porzuć" has the focus
            self.closed(s)
            # A warehouse without receipts has nothing to correct.
            self.co.sql("DELETE FROM PZH WHERE Filia_ID=%s;" % self.w1)
            s.key("esc")
            s.key("f10")
            s.text("a")
            s.text("o")
            self.answer_ok(s, "Nie ma żadnych dokumentów PZ")
            krxmg.wait_menu(s)
        self.co.sql("INSERT INTO PZH (ID,Nr,NrFakt,Data,SP,Brutto,Filia_ID) VALUES "
                    "(1,1,'F1','2026-12-01',0,86.10,%s),(2,1,'MM','2026-12-02',2,0,%s),"
                    "(4,2,'PUSTY','2026-12-04',0,0,%s);" % (self.w1, self.w1, self.w1))
        self.assertEqual(self.batches() + self.headers() + self.co.query("SELECT ID,Stan FROM Magazyn;"), before)
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM PZK;"), [["0"]])
        self.checks()

    def enter_receipt(self, s):
        """A PZ of 2 Sok at 3.00, ready for its OK (see test_goods_received)."""
        s.key("f6")
        s.wait_for(" Przyjęcie magazynowe PZ ")
        s.key("tab")
        s.text("F2")
        for _ in range(2):  # the payment method, then the supplier
            s.key("tab")
            s.key("down")
            s.settle()
            s.key("enter")
        s.key("ctrl-a")
        s.wait_for(" Dodaj pozycję ")
        s.keys("tab", "tab", "tab")
        s.text("Sok")
        s.settle()
        s.key("tab")
        s.text("2")
        s.key("tab")
        s.text("3")
        s.key("enter")
        self.answer_ok(s, "Cena...:")
        s.key("esc")
        s.wait_gone(" Dodaj pozycję ")

    def test_another_stations_receipt_waits_until_the_holder_is_killed(self):
        second = self.co.add_user("v" + self.co.name[2:])
        with self.co.start() as a, self.co.start(login=second) as b:
            self.enter_receipt(b)
            self.choose(a)
            self.change(a, "4")
            # B's save waits for the stock tables A holds.
            b.key("ctrl-o")
            b.wait_for("Stany magazynowe")
            stock_checks.wait_lock_waited(self.co)
            self.assertIn("Stany magazynowe", b.screen_text())
            # A is killed with its correction unsaved: B goes on at once.
            os.kill(a.pid, signal.SIGKILL)
            b.wait_gone("Stany magazynowe")
            b.wait_gone(" Przyjęcie magazynowe PZ ")
            self.closed(b)
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM PZH WHERE Filia_ID=%s;" % self.w1), [["3"]])
        self.assertEqual(self.co.query("SELECT Stan FROM Magazyn WHERE ID=12;"), [["12.00"]])
        self.assertEqual(self.batches()[0], ["101", "10.00", "5.00"])
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM PZK;"), [["0"]])
        self.checks()

if __name__ == "__main__":
    unittest.main()
