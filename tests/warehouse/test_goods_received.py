"""Goods received in krx-mg at 80x25: the PZ window and its picker as a
user fills them, what the save stores, the questions inside the save and
what a failure, a killed station or a second station leave behind. Every
scenario ends with the stock checks S1-S6."""

import os
import signal
import time
import unittest

import full_width
import krxmg
import krxtest
import stock_checks

TITLE = " Przyjęcie magazynowe PZ "
PICKER = " Dodaj pozycję "
NOT_SAVED = "Dane NIE zostały zapisane!"


class GoodsReceived(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.wid = self.co.query("SELECT ID FROM Filia;")[0][0]
        self.co.sql(
            "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje');"
            "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%%','A',23),(2,'8%%','B',8);"
            "INSERT INTO Zaplata (ID,Nazwa,Kasa) VALUES (1,'gotowka','T'),(2,'przelew','N');"
            "INSERT INTO Dost (ID,Nazwa,NIP,Widoczny) VALUES (1,'Alfa \"Hurt\" \\\\ Spolka','111','T'),"
            "(2,'Beta','222','T'),(3,'Ukryty','333','N');"
            "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,Stan,Filia_ID) VALUES "
            "(11,'W1','Woda \\'Zdroj\\'',1,1,'szt',0,%s),(12,'S1','Sok',1,2,'l',0,%s);"
            % (self.wid, self.wid))

    def checks(self):
        stock_checks.check_all(self, self.co)

    # ---- driving the window ----

    def open(self, s):
        s.key("esc")
        s.key("f10")
        s.text("a")  # Magazyn
        s.text("p")  # Przyjęcie magazynowe PZ
        s.wait_for(TITLE)

    def pick(self, s, downs):
        """Down opens the focused line's list on its first item."""
        s.key("down")
        s.settle()
        for _ in range(downs):
            s.key("down")
        s.key("enter")

    def fill_header(self, s, date=None, invoice="FV/1", payment=1, supplier=0):
        """`payment` counts down the methods: 0 cash (its voucher is offered
        after the save), 1 transfer."""
        if date:
            s.text(date)
        s.key("tab")
        s.text(invoice)
        s.key("tab")
        self.pick(s, payment)
        s.key("tab")
        self.pick(s, supplier)

    def add_lines(self, s, lines):
        """Lines of (name filter, quantity, price) through the picker."""
        s.key("ctrl-a")
        s.wait_for(PICKER)
        for name, quantity, price in lines:
            s.keys("tab", "tab", "tab")  # the list, Dodaj, Grupa, the name filter
            s.text(name)
            s.settle()
            s.key("tab")
            s.text(quantity)
            s.key("tab")
            s.text(price)
            s.key("enter")  # "Dodaj wpis" is the default button
            s.wait_for("Cena...:")
            s.key("enter")
            s.wait_gone("Cena...:")
        s.key("esc")
        s.wait_gone(PICKER)

    def enter_pz(self, s, lines, **header):
        self.open(s)
        self.fill_header(s, **header)
        self.add_lines(s, lines)

    def ok(self, s):
        s.key("ctrl-o")

    def headers(self):
        return self.co.query("SELECT Nr,Data,NrFakt,Dost_ID,Zaplata_ID,Brutto,BruttoZ FROM PZH WHERE SP=0 ORDER BY ID;")

    # ---- scenarios ----

    def test_two_lines_of_one_goods_paid_in_cash(self):
        with self.co.start() as s:
            self.open(s)
            screen = s.screen_text()
            for text in ("Data:", "Numer faktury:", "Sposób zapłaty:", "Dostawca:", "Dodaj", "Zmień", "Usuń",
                         "Ilość pozycji: 0", "Netto: 0.0", "Brutto: 0.0", "RAZEM:"):
                self.assertIn(text, screen)
            self.assertNotIn("Ukryty", screen)
            # Enter is no default: the window stays.
            s.key("enter")
            s.settle()
            self.assertIn(TITLE, s.screen_text())
            self.fill_header(s, invoice="FV\"7'", payment=0)
            s.key("ctrl-a")
            s.wait_for(PICKER)
            self.assertIn("W1", s.screen_text())
            self.assertIn("S1", s.screen_text())
            # The name filter follows the typed text.
            s.keys("tab", "tab", "tab")
            s.text("Zdr")
            s.settle()
            self.assertIn("Woda 'Zdroj'", s.screen_text())
            self.assertNotIn("S1 ", s.screen_text())
            # Empty quantity: focused, no message.
            s.key("enter")
            s.settle()
            self.assertNotIn("Cena...:", s.screen_text())
            s.text("2")
            s.key("tab")
            s.text("10")
            s.key("enter")
            s.wait_for("Cena...: 10.00")
            self.assertIn("Ilość..: 2.00", s.screen_text())
            s.key("enter")
            s.wait_gone("Cena...:")
            # The filter was cleared: the whole list again.
            self.assertIn("Sok", s.screen_text())
            s.keys("tab", "tab", "tab")
            s.text("Woda")
            s.key("tab")
            s.text("4")
            s.key("tab")
            s.text("1.5")
            s.key("tab")
            s.wait_for("» Dodaj wpis «")
            s.key("enter")
            s.wait_for("Cena...: 1.50")
            self.assertIn("Ilość..: 4.00", s.screen_text())
            s.key("enter")
            s.wait_gone("Cena...:")
            # The focus went back to the list: "Dodaj wpis" is no longer
            # drawn focused and the cursor is on the focused row.
            s.settle()
            self.assertNotIn("» Dodaj wpis «", s.screen_text(), s.dump())
            self.assertIn("│Napoje", s.row(s.cursor[0]), s.dump())
            s.key("esc")
            s.wait_gone(PICKER)
            s.wait_for("Brutto: 31.98")
            self.assertIn("Ilość pozycji: 2", s.screen_text())
            self.assertIn("Netto: 26.00", s.screen_text())
            self.ok(s)
            s.wait_for(" Numeracja początkowa ")
            s.key("enter")  # the offered 1
            # Paid in cash: the cash payment for the stored document is
            # offered, filled in; given up, it stores nothing.
            s.wait_for(" KW ")
            for shown in ("Zapłata za rachunek FV`7`", "31.98", 'Alfa "Hurt"'):
                self.assertIn(shown, s.screen_text())
            s.key("esc")
            s.wait_gone(" KW ")
            krxmg.wait_menu(s)
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM KW;"), [["0"]])
        self.assertEqual(self.headers(), [["1", time.strftime("%Y-%m-%d"), "FV`7`", "1", "1", "31.98", "0.00"]])
        self.assertEqual(self.co.query("SELECT Stan FROM Magazyn WHERE ID=11;"), [["6.00"]])
        self.assertEqual(self.co.query("SELECT Magazyn_ID,Cena,Ilosc,StVAT_ID FROM PZ ORDER BY ID;"),
                         [["11", "10.00", "2.00", "1"], ["11", "1.50", "4.00", "1"]])
        self.checks()

    def test_lines_changed_deleted_and_refused(self):
        with self.co.start() as s:
            self.open(s)
            self.fill_header(s)
            s.key("ctrl-a")
            s.wait_for(PICKER)
            # Nothing listed: nothing to add.
            s.keys("tab", "tab", "tab")
            s.text("zzz")
            s.settle()
            s.key("enter")
            s.wait_for("Nie wybrano żadnego towaru.")
            s.key("enter")
            s.keys("backspace", "backspace", "backspace")
            s.wait_for("S1 ")
            # A card deleted meanwhile: the statement is shown, nothing added.
            self.co.sql("DELETE FROM Magazyn WHERE ID=12;")
            s.keys("tab", "1", "tab", "1", "enter")
            s.wait_for("SQL problem:")
            self.assertIn("SELECT Magazyn.Nazwa,StVAT.Procent", s.screen_text())
            s.key("enter")
            s.wait_gone("SQL problem:")
            self.assertIn("S1 ", s.screen_text())
            s.keys("btab", "btab")  # back to the name filter
            s.text("Woda")
            s.keys("tab", "2", "tab")
            s.text("10")
            s.key("enter")
            s.wait_for("Cena...: 10.00")
            s.key("enter")
            # Stan and Brutto are double(12,2) columns: a line that would
            # pass one is refused, its values kept to be mended.
            s.keys("tab", "tab", "tab", "tab")
            s.text("9999999999")
            s.key("tab")
            s.text("0")
            s.key("enter")
            s.wait_for("przekracza 9999999999.99")
            self.assertIn("Stan towaru", s.screen_text())
            self.assertIn("Woda 'Zdroj'", s.screen_text())
            s.key("enter")
            s.wait_gone("Stan towaru")
            s.key("btab")
            s.text("99999999")
            s.key("tab")
            s.text("1000")
            s.key("enter")
            s.wait_for("Wartość brutto dokumentu")
            s.key("enter")
            s.wait_gone("Wartość brutto")
            s.key("esc")
            s.wait_gone(PICKER)
            s.wait_for("Brutto: 24.60")
            # Zmień: 3 at 10.00 and 23 %.
            s.key("ctrl-e")
            s.wait_for("Cena.:")
            self.assertIn("2.00", s.screen_text())
            s.text("3")
            s.key("enter")
            s.wait_for("Brutto: 36.90")
            self.assertIn("Netto: 30.00", s.screen_text())
            # Usuń the last line.
            s.keys("tab", "tab", "tab")
            s.key("enter")
            s.wait_for("Brutto: 0.00")
            self.assertIn("Ilość pozycji: 0", s.screen_text())
            self.assertIn("Netto: 0.00", s.screen_text())
            self.ok(s)
            s.wait_for("Nie wybrano żadnych towarów.")
            self.assertIn("PZ nie zostanie zapisany.", s.screen_text())
            s.key("enter")
            s.wait_gone(TITLE)
        self.assertEqual(self.headers(), [])
        self.checks()

    def test_picker_adds_a_card_and_filters_by_group(self):
        self.co.sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (2,'Pieczywo');"
                    "INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Filia_ID) VALUES "
                    "('C1','Chleb',2,2,%s);" % self.wid)
        with self.co.start() as s:
            self.open(s)
            s.key("ctrl-a")
            s.wait_for(PICKER)
            # A new card of this warehouse, shown focused with its details.
            s.key("ctrl-d")
            s.wait_for(" Dodaj dane ")
            s.text("N1")
            s.key("tab")
            s.text("Nowy sok")
            s.key("tab")
            self.pick(s, 0)
            s.key("tab")
            s.text("szt")
            s.key("tab")
            self.pick(s, 0)
            s.key("enter")
            s.wait_gone(" Dodaj dane ")
            s.wait_for("NAZWA:Nowy sok")
            self.assertIn("N1 ", s.screen_text())
            # Grupa: the category's name contains "Piecz".
            s.key("ctrl-g")
            s.wait_for(" Ustaw filtr wyszukiwania ")
            s.text("Piecz")
            # Tab takes the form's hidden OK button, which must stay out of
            # sight: the field's row and the frame below it as they were.
            form = s.screen_text().splitlines()
            s.key("tab")
            self.assertEqual(s.screen_text().splitlines(), form)
            s.key("enter")
            s.wait_gone(" Ustaw filtr wyszukiwania ")
            s.wait_for("C1 ")
            for code in ("N1 ", "W1 ", "S1 "):
                self.assertNotIn(code, s.screen_text())
        self.assertEqual(self.co.query("SELECT Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Filia_ID FROM Magazyn "
                                       "WHERE Kod='N1';"), [["N1", "Nowy sok", "1", "szt", "1", self.wid]])

    def open_suppliers(self, s):
        """The supplier list of a new PZ, its header left as it opens
        but for the invoice number and the payment method."""
        self.open(s)
        s.key("tab")
        s.text("FV/1")
        s.key("tab")
        self.pick(s, 1)
        s.keys("tab", "down")
        s.wait_for("[F1]-Nazwa")

    def test_a_supplier_added_from_the_list_is_offered_by_the_next_pz(self):
        with self.co.start() as s:
            self.open_suppliers(s)
            # Ins adds through the form of every column, Widoczny left empty.
            s.key("ins")
            s.wait_for(" Dodaj dane ")
            s.key("tab")
            s.text("Nowy dostawca")
            s.key("enter")
            s.wait_gone(" Dodaj dane ")
            krxtest.wait_until(lambda: self.co.query("SELECT Nazwa,Widoczny FROM Dost WHERE ID>3;"),
                               [["Nowy dostawca", "T"]], what="the new supplier stored visible")
            s.key("esc")
            s.key("esc")
            s.wait_gone(TITLE)
            self.open_suppliers(s)
            self.assertIn("Nowy dostawca", s.screen_text(), s.dump())
            self.assertNotIn("Ukryty", s.screen_text())

    def test_full_width_names_stay_in_the_picker_columns(self):
        self.co.sql(full_width.goods_sql(self.wid, vat_id=1))
        with self.co.start() as s:
            self.open(s)
            s.key("ctrl-a")
            s.wait_for(PICKER)
            s.wait_for(full_width.NAME[:30])  # the list shows the name up to its right edge
            row = full_width.row_under_header(self, s.screen_text(), ("GRUPA", "NAZWA"), full_width.NAME[:30])
            self.assertIn(full_width.CODE[:13] + " │" + full_width.CATEGORY[:10] + "│", row)

    def picker_selects(self, thread):
        """The picker's goods queries krx-mg's connection has sent so far."""
        return int(krxtest.sql("SELECT COUNT(*) FROM mysql.general_log WHERE thread_id=%s "
                               "AND argument LIKE 'SELECT Magazyn.ID,Kategoria.Nazwa,Magazyn.Nazwa,Kod FROM%%';"
                               % thread).split()[1])

    def test_a_burst_of_typing_reloads_the_picker_once(self):
        self.co.sql("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Filia_ID) VALUES "
                    "('S2','Sok jablkowy naturalny',1,2,%s);" % self.wid)
        krxtest.sql("SET GLOBAL log_output='TABLE'; SET GLOBAL general_log=1;")
        self.addCleanup(krxtest.sql, "SET GLOBAL general_log=0;")
        with self.co.start() as s:
            thread = krxtest.sql("SELECT ID FROM information_schema.PROCESSLIST WHERE DB='%s' "
                                 "AND COMMAND='Sleep';" % self.co.name).split()[1].decode()
            self.open(s)
            s.key("ctrl-a")
            s.wait_for(PICKER)
            s.keys("tab", "tab", "tab")
            before = self.picker_selects(thread)
            s.burst(*"k jablkowy")
            s.wait_for("Sok jablkowy naturalny")
            s.settle()
            self.assertLessEqual(self.picker_selects(thread) - before, 2)
            # Idle again: the list is the one of the whole typed text.
            self.assertNotIn("W1 ", s.screen_text())
            self.assertNotIn("S1 ", s.screen_text())
            self.assertIn("S2 ", s.screen_text())

    def test_back_dating_and_first_number(self):
        self.co.sql("INSERT INTO PZH (Nr,Data,NrFakt,SP,Filia_ID) VALUES (5,'2026-12-09','MM',2,%s);" % self.wid)
        with self.co.start() as s:
            # Cancel: nothing stored.
            self.enter_pz(s, [("Sok", "1", "1.99")], date="2026.12.01")
            self.ok(s)
            s.wait_for("Ostatnio zapisany PZ z datą:2026-12-09")
            self.assertIn("zmienić datę z 2026.12.01 na 2026-12-09", s.screen_text())
            s.key("esc")
            s.wait_for(NOT_SAVED)
            s.key("enter")
            krxmg.wait_menu(s)
            self.assertEqual(self.headers(), [])
            # Yes: stored with the latest date; the first number asked and
            # cancelled gives 1.
            self.enter_pz(s, [("Sok", "1", "1.99")], date="2026.12.01")
            self.ok(s)
            s.wait_for("Ostatnio zapisany PZ z datą:2026-12-09")
            s.keys("btab", "enter")  # Yes (Cancel has the focus)
            s.wait_for(" Numeracja początkowa ")
            self.assertIn("PZ", s.screen_text())
            s.key("esc")
            s.wait_gone(TITLE)
            krxmg.wait_menu(s)
            # An equal date passes without the question; the number goes on.
            # Prices typed with a third decimal are taken as stored, 8.325
            # (held as 8.32499...) as 8.33: 3 x 8.33 x 1.23 + 1000 x 0.13 x 1.08.
            self.enter_pz(s, [("Woda", "0", "0"), ("Woda", "3", "8.325"), ("Sok", "1000", "0.125")],
                          date="2026.12.09")
            s.wait_for("Brutto: 171.14")
            self.assertIn("8.33", s.screen_text())
            self.ok(s)
            s.wait_gone(TITLE)
            krxmg.wait_menu(s)
            krxtest.wait_until(lambda: [h[:2] for h in self.headers()], [["1", "2026-12-09"], ["2", "2026-12-09"]],
                               what="the second PZ")
        self.assertEqual(self.co.query("SELECT Nr,Brutto FROM PZH WHERE SP=0 ORDER BY ID;"),
                         [["1", "2.15"], ["2", "171.14"]])
        self.assertEqual(self.co.query("SELECT Cena FROM PZ WHERE Nr=2 ORDER BY ID;"), [["0.00"], ["8.33"], ["0.13"]])
        self.checks()
        stock_checks.check_integrity(self, self.co)

    def test_injected_failure_changes_nothing(self):
        stock_checks.add_fault(self.co, "PZ", "Ilosc")
        self.co.sql("INSERT INTO PZH (Nr,Data,SP,Filia_ID) VALUES (4,'2026-01-01',0,%s);" % self.wid)
        before = self.co.query("SELECT * FROM Magazyn;") + self.co.query("SELECT * FROM PZH;")
        with self.co.start() as s:
            self.enter_pz(s, [("Woda", "1", "1"), ("Sok", "13.13", "1")], payment=0)
            self.ok(s)
            s.wait_for(" Błąd bazy danych ")
            self.assertIn("u_pz", s.screen_text())
            s.key("enter")
            s.wait_for(NOT_SAVED)
            s.key("enter")
            krxmg.wait_menu(s)
            self.assertNotIn(" Błąd bazy danych ", s.screen_text())
        self.assertEqual(self.co.query("SELECT * FROM Magazyn;") + self.co.query("SELECT * FROM PZH;"), before)
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM PZ;"), [["0"]])
        self.checks()

    def test_killed_at_a_question_inside_the_save(self):
        for question in ("Ostatnio zapisany PZ", " Numeracja początkowa "):
            with self.subTest(question=question):
                self.co.sql("DELETE FROM PZH; UPDATE Magazyn SET Stan=0;")
                if question.startswith("Ostatnio"):
                    self.co.sql("INSERT INTO PZH (Nr,Data,SP,Filia_ID) VALUES (5,'2026-12-09',2,%s);" % self.wid)
                before = self.co.query("SELECT * FROM Magazyn;") + self.co.query("SELECT * FROM PZH;")
                s = self.co.start()
                try:
                    self.enter_pz(s, [("Woda", "4", "2")], date="2026.12.01")
                    self.ok(s)
                    s.wait_for(question)
                    stock_checks.wait_lock_held(self.co)
                    os.kill(s.pid, signal.SIGKILL)
                    s.wait_exit()
                finally:
                    s.close()
                self.assertEqual(self.co.query("SELECT * FROM Magazyn;") + self.co.query("SELECT * FROM PZH;"),
                                 before)
                self.assertEqual(self.co.query("SELECT COUNT(*) FROM PZ;"), [["0"]])
                self.checks()

    def test_two_stations(self):
        self.co.sql("INSERT INTO PZH (Nr,Data,SP,Filia_ID) VALUES (1,'2026-12-09',0,%s);" % self.wid)
        second = self.co.add_user("v" + self.co.name[2:])
        with self.co.start() as a, self.co.start(login=second) as b:
            self.enter_pz(a, [("Woda", "1", "1")], date="2026.12.01", invoice="A")
            self.enter_pz(b, [("Sok", "2", "1")], date="2026.12.10", invoice="B")
            self.ok(a)
            a.wait_for("Ostatnio zapisany PZ")
            self.ok(b)
            # B waits on A's lock while A's question is open (reading the
            # tables from here would wait as well).
            stock_checks.wait_lock_waited(self.co)
            b.wait_for("Stany magazynowe")
            a.keys("btab", "enter")  # Yes (Cancel has the focus)
            krxmg.wait_menu(a)
            b.wait_gone("Stany magazynowe")
            krxmg.wait_menu(b)
            krxtest.wait_until(lambda: sorted((h[2], h[0]) for h in self.headers()),
                               [("", "1"), ("A", "2"), ("B", "3")], what="both PZ")
        self.assertEqual(self.co.query("SELECT ID,Stan FROM Magazyn ORDER BY ID;"), [["11", "1.00"], ["12", "2.00"]])
        self.checks()


if __name__ == "__main__":
    unittest.main()
