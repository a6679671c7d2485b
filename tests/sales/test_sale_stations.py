"""Two krx-mg stations selling from one company database at once: the sale
lock each sees of the other, the release that gives back only a station's
own quantities, and goods left by a station killed with kill -9."""

import os
import re
import signal
import unittest

import krxmg
import krxtest
import stock_checks
from sale_screens import (broken_invariants, enter_quantity, open_entry, open_invoice, open_picker, station_id,
                          station_thread)

# Wiertarka: batches A (3 free at 10.00) and B (5 free at 12.00).
FIXTURE = r"""
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23);
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia');
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Cena,Stan,Filia_ID) VALUES
 (1,'A001','Wiertarka',1,1,25,15,8,1),(2,'B002','Mlotek',1,1,0,20,5,1);
INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,WzIlosc,Filia_ID) VALUES (1,1,10,3,0,1),(2,1,12,5,0,1),(3,2,7,5,0,1);
"""

# Cards 101-140 each held by a dead station of id 1-40, with one reserved
# unit on the card and on its batch.
LEFTOVERS = r"""
INSERT INTO Magazyn (ID,Kod,Nazwa,Stan,RezerwaTMP,LockPID,Filia_ID)
 SELECT 100+seq,CONCAT('L',seq),'Zostawiony',2,1,seq,1 FROM seq_1_to_40;
INSERT INTO PZ (Magazyn_ID,Cena,Ilosc,RezerwaTMP,Filia_ID) SELECT 100+seq,5,2,1,1 FROM seq_1_to_40;
"""
# The holders of the leftover cards given back so far: a card and its
# batch each give their holder's id once.
RECLAIMED = ("SELECT ID-100 FROM Magazyn WHERE ID>100 AND (LockPID=0 OR RezerwaTMP=0) UNION ALL "
             "SELECT Magazyn_ID-100 FROM PZ WHERE Magazyn_ID>100 AND RezerwaTMP=0")

LOCKED_ROW = "A001         │ZABLOK.N/D│Wiertarka"
FREE_ROW = "A001         │Narzedzia │Wiertarka"


class SaleStations(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(FIXTURE)
        self.other = self.co.add_user("v" + self.co.name[2:])

    def card(self):
        return self.co.query("SELECT Stan,RezerwaTMP FROM Magazyn WHERE ID=1")

    def batches(self):
        return self.co.query("SELECT RezerwaTMP FROM PZ WHERE Magazyn_ID=1 ORDER BY ID")

    def test_lock_visibility_and_own_release(self):
        co = self.co
        with co.start() as a, co.start(login=self.other) as b:
            open_invoice(a)
            open_picker(a)
            open_invoice(b)
            open_picker(b)
            # A's open entry holds the goods: B sees it locked and is refused.
            open_entry(a, "A")
            a.wait_for("Stan:")
            b.key("ctrl-r")
            b.wait_for(LOCKED_ROW)
            open_entry(b, "A")
            b.wait_for("Towar zablokowy do sprzedaży.")
            self.assertIn("Sprzedaż z innego stanowiska.", b.screen_text())
            b.key("enter")
            b.wait_gone("Towar zablokowy")
            # B sells the other goods meanwhile; A confirms 4 of its own.
            enter_quantity(b, "B", "2")
            a.keys("esc")
            a.wait_gone("Stan:")
            enter_quantity(a, "A", "4")
            a.key("f1")
            a.wait_for("Ilość pozycji: 2")  # 3 at 12.50 and 1 at 15.00
            self.assertEqual(self.card(), [["8.00", "4.00"]])
            self.assertEqual(self.batches(), [["3.00"], ["1.00"]])
            # A second pick of the same goods, cancelled, keeps A's hold.
            open_picker(a)
            open_entry(a, "A")
            a.wait_for("(Rezerwa: 4.00)")
            a.key("esc")
            a.wait_gone("Stan:")
            a.key("esc")
            a.wait_gone("Dodaj towary do faktury")
            self.assertEqual(self.card(), [["8.00", "4.00"]])
            b.key("ctrl-r")
            b.wait_for("ZABLOK.N/D")
            self.assertIn("*ZABLOK.N/D│Wiertarka", b.screen_text(), b.dump())
            # A leaves its document: only its own quantities go back, B's
            # reservation of Mlotek stays whole.
            a.key("esc")
            a.wait_gone("[F5] OK")
            krxtest.wait_until(self.card, [["8.00", "0.00"]], what="A's reservation given back")
            self.assertEqual(co.query("SELECT RezerwaTMP,LockPID<>0 FROM Magazyn WHERE ID=2"), [["2.00", "1"]])
            b.key("ctrl-r")
            b.wait_for(FREE_ROW)
            b.key("esc")
            b.wait_gone("Dodaj towary do faktury")
            b.key("esc")
            b.wait_gone("[F5] OK")
            stock_checks.wait_sale_invariants(co)

    def test_dead_station_goods_are_sold_by_the_other(self):
        co = self.co
        with co.start() as a, co.start(login=self.other) as b:
            # Both took their station ids at start-up: A's is not B's.
            open_invoice(b)
            open_invoice(a)
            open_picker(a)
            enter_quantity(a, "A", "4")
            a.wait_for("│      3.00│")
            self.assertEqual(self.card(), [["8.00", "4.00"]])
            os.kill(a.pid, signal.SIGKILL)
            a.wait_exit()

            # The dead holder's goods show free, with its reservation.
            open_picker(b)
            b.wait_for("A001         *Narzedzia │Wiertarka")
            open_entry(b, "A")
            b.wait_for("Stan: 8.00  (Rezerwa: 0.00)  Dostępne: 8.00")
            self.assertEqual(self.batches(), [["0.00"], ["0.00"]])
            b.text("8")
            b.keys("tab", "tab")
            b.text("1")
            b.key("enter")
            b.wait_gone("Stan:")
            krxtest.wait_until(self.card, [["8.00", "8.00"]], what="B's reservation")
            self.assertEqual(self.batches(), [["3.00"], ["5.00"]])
            b.key("esc")
            b.wait_gone("Dodaj towary do faktury")
            stock_checks.wait_sale_invariants(co)
        self.assertEqual(broken_invariants(co), {})

    def test_enter_on_the_same_goods_at_once_opens_one_entry(self):
        co = self.co
        with co.start() as a, co.start(login=self.other) as b:
            for s in (a, b):
                open_invoice(s)
                open_picker(s)
            for _ in range(20):
                a.text("A")
                b.text("A")
                a.key("enter")
                b.key("enter")
                opened = []
                for s in (a, b):
                    s.wait_for(re.compile(r"Stan: 8\.00|Towar zablokowy"))
                    opened.append("Stan: 8.00" in s.screen_text())
                self.assertEqual(sorted(opened), [False, True])
                for s, entry in zip((a, b), opened):
                    s.key("esc" if entry else "enter")
                    s.wait_gone("Stan: 8.00" if entry else "Towar zablokowy")
                stock_checks.wait_sale_invariants(co)

    def test_simultaneous_invoices_number_consecutively(self):
        co = self.co
        co.sql("INSERT INTO Odb (ID,Nazwa,NIP,Widoczny) VALUES (1,'Klient','1','T');"
               "INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',7);"
               "INSERT INTO Fakt (Nr,Filia_ID) VALUES (10,1); INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (20,1,0);")
        with co.start() as a, co.start(login=self.other) as b:
            for s, code in ((a, "A"), (b, "B")):
                open_invoice(s)
                s.keys("tab", "tab", "down", "enter")
                s.wait_for("przelew")
                s.keys("tab", "down", "enter")
                s.wait_for("Odbiorca:  Klient")
                open_picker(s)
                enter_quantity(s, code, "2")
                s.key("f1")
                s.wait_for("Ilość pozycji: 1")
            a.key("f5")
            b.key("f5")
            a.wait_gone("[F5] OK")
            b.wait_gone("[F5] OK")
            krxtest.wait_until(lambda: co.query("SELECT Nr FROM Fakt WHERE Nr>10 ORDER BY Nr"), [["11"], ["12"]],
                               what="both invoices")
        self.assertEqual(co.query("SELECT Nr FROM WZH WHERE Nr>20 ORDER BY Nr"), [["21"], ["22"]])
        self.assertEqual(co.query("SELECT ID,Stan FROM Magazyn ORDER BY ID"), [["1", "6.00"], ["2", "3.00"]])
        self.assertEqual(co.query("SELECT ID,WzIlosc FROM PZ ORDER BY ID"), [["1", "2.00"], ["2", "0.00"], ["3", "2.00"]])
        self.assertEqual(broken_invariants(co), {})

    def test_a_station_gives_back_what_a_dead_station_of_its_id_left(self):
        """At start-up and after a change of company database, a station
        frees the cards that still carry its id, and no other."""
        co = self.co
        co.sql(LEFTOVERS)
        second = krxmg.Company()
        self.addCleanup(second.close)
        second.sql(LEFTOVERS)
        with co.start() as s:
            station = station_id(co, station_thread(co))
            self.assertTrue(1 <= station <= 40, station)
            self.assertEqual(co.query(RECLAIMED), [[str(station)]] * 2)
            self.assertEqual(second.query(RECLAIMED), [])
            s.key("f10")
            s.text("n")
            s.wait_for("Zmień bazę danych")
            s.keys("down", "enter")
            s.wait_for("Wybór bazy danych")
            s.text(second.description.upper())
            s.key("enter")
            s.wait_for("Wybierz magazyn")
            s.key("enter")
            s.wait_for(" BAZA DANYCH: " + second.description)
            krxmg.wait_menu(s)
            krxtest.wait_until(lambda: second.query(RECLAIMED), [[str(station)]] * 2, what="the cards reclaimed")
            self.assertEqual(station_id(second, station_thread(second)), station)

    def test_a_dead_holders_goods_are_reclaimed_whole(self):
        """A dead holder's card and every batch reservation of the goods go
        back, even when they disagree (an older transfer reserved a batch
        without the card): only the holder reserves a goods."""
        co = self.co
        co.sql("UPDATE Magazyn SET LockPID=65000,RezerwaTMP=1 WHERE ID=1;"
               "UPDATE PZ SET RezerwaTMP=2 WHERE ID=2;")
        with co.start() as b:
            open_invoice(b)
            open_picker(b)
            open_entry(b, "A")
            b.wait_for("Stan: 8.00  (Rezerwa: 0.00)  Dostępne: 8.00")
            self.assertEqual(co.query("SELECT LockPID<>0,RezerwaTMP FROM Magazyn WHERE ID=1"), [["1", "0.00"]])
            self.assertEqual(self.batches(), [["0.00"], ["0.00"]])
            b.key("esc")
            b.wait_gone("Stan:")
            b.key("esc")
            b.wait_gone("Dodaj towary do faktury")
            b.key("esc")
            b.wait_gone("[F5] OK")
            stock_checks.wait_sale_invariants(co)

if __name__ == "__main__":
    unittest.main()
