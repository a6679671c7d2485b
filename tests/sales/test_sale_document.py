"""The sales document in krx-mg on a real server and pty, one station: the
invoice dialog with a customer's discount and unpaid invoices, the goods
picker and the quantity entry with their splits and prices, services, and
every way out giving the reservations back."""

import unittest

import krxmg
import krxtest
from sale_screens import (add_goods, add_service, enter_quantity, open_invoice, open_picker, station_thread,
                          statements_sent)

# Wiertarka: batches A (3 free at 10.00) and B (5 free at 12.00), card
# price 15.00. Mlotek: 2 of 5 reserved (shown with "*"). Pila: all
# reserved (not listed). Klucz: card and batches disagree.
FIXTURE = r"""
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23),(2,'8%','B',8);
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia');
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Cena,Stan,RezerwaTMP,Filia_ID) VALUES
 (1,'A001','Wiertarka',1,1,25,15,8,0,1),
 (2,'B002','Mlotek',1,1,0,20,5,2,1),
 (3,'C003','Pila',1,1,0,20,5,5,1),
 (4,'D004','Klucz',1,1,0,20,10,0,1);
INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,WzIlosc,RezerwaTMP,Filia_ID) VALUES
 (1,1,10,3,0,0,1),(2,1,12,5,0,0,1),(3,2,7,5,0,2,1),(4,3,7,5,0,5,1),(5,4,5,9.99,0,0,1);
INSERT INTO Odb (ID,Nazwa,NIP,UpustProc,Widoczny) VALUES (1,'Klient "A\\B"','111',5,'T'),(2,'Czysty','222',0,'T'),
 (3,'Zawyżony','333',150,'T');
INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',14);
INSERT INTO Fakt (Nr,Odb_ID,Zaplata_ID,Data_sp,Filia_ID,Brutto,BruttoZ) VALUES
 (7,1,1,'2020-01-01',1,100,0),(8,2,1,'2020-01-01',1,50,50);
INSERT INTO Uslugi (ID,Kod,Nazwa,Il_Jedn,Cena_Jedn,StVAT_ID) VALUES (1,'U1','Montaz','szt',30,2);
"""

HELD = ("SELECT (SELECT COUNT(*) FROM Magazyn WHERE ID<>2 AND ID<>3 AND (RezerwaTMP<>0 OR LockPID<>0)),"
        "(SELECT COUNT(*) FROM PZ WHERE Magazyn_ID<>2 AND Magazyn_ID<>3 AND RezerwaTMP<>0)")


class SaleDocument(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(FIXTURE)

    def assertNothingHeld(self, s=None):
        """Waits for every reservation and sale lock to be given back: a
        window gives them back after it has left the screen."""
        krxtest.wait_until(lambda: self.co.query(HELD), [["0", "0"]],
                           what="the reservations given back" + ("\n" + s.dump() if s else ""))

    def test_invoice_picker_split_discount_service_and_cancel(self):
        co = self.co
        with co.start() as s:
            open_invoice(s)
            # The stock list: "*" for a reservation, reserved-out goods missing.
            open_picker(s)
            self.assertIn("A001         │Narzedzia │Wiertarka", s.screen_text(), s.dump())
            self.assertIn("B002         *Narzedzia │Mlotek", s.screen_text())
            self.assertIn("│      3.00", s.screen_text())
            self.assertNotIn("C003", s.screen_text())

            # "wskazanej :" at 20 %: 4 of Wiertarka split 3 at 12.00, 1 at 14.40.
            s.keys("tab", "tab", "down", "down")
            s.keys("tab")
            s.text("20")
            s.keys("btab", "btab", "btab")
            enter_quantity(s, "A", "4")
            s.wait_for("A001         │Wiertarka")
            self.assertIn("│      3.00│     12.00", s.screen_text(), s.dump())
            self.assertIn("│      1.00│     14.40", s.screen_text())
            self.assertEqual(co.query("SELECT ID,RezerwaTMP FROM PZ WHERE Magazyn_ID=1 ORDER BY ID"),
                             [["1", "3.00"], ["2", "1.00"]])
            self.assertEqual(co.query("SELECT RezerwaTMP,LockPID<>0 FROM Magazyn WHERE ID=1"), [["4.00", "1"]])

            s.key("f1")
            s.wait_for("[F5] OK")
            s.wait_for("Netto: 50.40")
            s.wait_for("Brutto: 61.99")
            # Redrawing the lines and totals leaves the cursor with the
            # focused field (a view drawn without the focus parks it at 0,0).
            focused_at = s.cursor
            self.assertNotEqual(focused_at, (0, 0), s.dump())
            # The customer with 5 % off while "Rabat" is ticked; the unpaid
            # invoice is overdue.
            s.keys("tab", "tab", "tab", "down")
            s.key("enter")
            # Czysty's invoice is paid: no window.
            s.wait_for("Odbiorca:  Czysty")
            s.settle()
            self.assertNotEqual(s.cursor, (0, 0), s.dump())
            self.assertNotIn("Niezapłacone", s.screen_text())
            s.keys("down", "down", "enter")
            s.wait_for("Niezapłacone faktury")
            self.assertIn("!   7/M1/IDX2026 (z 2020-01-01)       100.00 zł", s.screen_text(), s.dump())
            self.assertIn("Razem niezapłacone: 100.00", s.screen_text())
            self.assertIn("po terminie: 100.00", s.screen_text())
            s.key("esc")
            s.wait_gone("Niezapłacone faktury")
            s.keys("tab", "space")
            s.wait_for("Netto: 47.88")
            s.wait_for("Brutto: 58.89")
            self.assertIn("│     11.40│    3.00", s.screen_text(), s.dump())
            # A customer whose card holds 150 % is refused by name, the line
            # left empty: no line or total below zero.
            s.keys("btab", "down", "down", "enter")
            s.wait_for("ma przyznany upust 150.00 %,")
            self.assertIn("Zawyżony", s.screen_text())
            s.key("enter")
            s.wait_gone("ma przyznany upust")
            s.wait_for("Netto: 50.40")
            self.assertIn("│     12.00│    3.00", s.screen_text(), s.dump())
            self.assertRegex(s.row(5), r"Odbiorca: +▌v▐ \[X\] Rabat", s.dump())
            s.keys("tab", "space")
            s.settle()
            self.assertIn("Netto: 50.40", s.screen_text())

            # A service at 30.00 and 8 %.
            add_service(s, "2", "30")
            s.wait_for("Netto: 110.40")
            s.wait_for("Brutto: 126.79")
            # Fakt.Brutto is a double(12,2): a service that would take the
            # gross total past it is refused, the document kept as it was.
            add_service(s, "999999999", "99")
            s.wait_for("Wartość brutto dokumentu")
            self.assertIn("przekracza 9999999999.99", s.screen_text())
            s.key("enter")
            s.wait_gone("Wartość brutto")
            self.assertIn("Brutto: 126.79", s.screen_text())
            # A line that fits only with the discount, the discount then
            # switched off: the total is held against the column when the
            # document is confirmed, whichever way OK is given (the button
            # by Enter or Ctrl+O ends the window inside the dialog's own
            # handling), and the window stays open with its lines.
            s.key("ctrl-z")
            s.keys("down", "enter")
            s.wait_for("przelew")
            s.key("ctrl-d")
            s.keys("down", "up", "enter")  # the list opens on Zawyżony, the last one picked
            s.wait_for("Niezapłacone faktury")
            s.key("esc")
            s.wait_gone("Niezapłacone faktury")
            s.keys("tab", "space")
            s.wait_for("Netto: 104.88")
            add_service(s, "1", "9500000000")
            s.wait_for("Ilość pozycji: 4")
            s.key("space")
            s.wait_for("Brutto: 10260000126.79")
            # The unit price past its column shows whole, the quantity kept
            # in its place: the name gives up the cells.
            self.assertIn("U1           │Montaz" + " " * 28 + "│9500000000.00│    1.00", s.screen_text(), s.dump())
            # Ctrl+B and two tabs reach the OK button.
            for way in (("ctrl-b", "tab", "tab", "enter"), ("ctrl-o",), ("f5",)):
                s.keys(*way)
                s.wait_for("Wartość brutto dokumentu")
                self.assertIn("przekracza 9999999999.99", s.screen_text(), way)
                s.key("enter")
                s.wait_gone("Wartość brutto")
                self.assertIn("[F5] OK", s.screen_text(), "%s\n%s" % (way, s.dump()))
                self.assertIn("Ilość pozycji: 4", s.screen_text())

            # Porzuć gives everything back.
            s.key("esc")
            s.wait_gone("[F5] OK")
            self.assertNothingHeld(s)

    def test_exit_paths_give_everything_back(self):
        co = self.co
        with co.start() as s:
            open_invoice(s)
            # Entry cancelled: the lock only.
            open_picker(s)
            s.text("A")
            s.key("enter")
            s.wait_for("Stan: 8.00  (Rezerwa: 0.00)  Dostępne: 8.00")
            self.assertEqual(co.query("SELECT LockPID<>0 FROM Magazyn WHERE ID=1"), [["1"]])
            s.key("esc")
            s.wait_gone("Stan:")
            self.assertNothingHeld(s)
            # A chosen line removed with Del. Backspace on the marked preset
            # "1" deletes nothing and keeps the mark, so the "2" typed next
            # replaces it: 2, not 21 (which the range would refuse).
            enter_quantity(s, "A", "2", first=("backspace",))
            s.wait_for("A001         │Wiertarka")
            krxtest.wait_until(lambda: co.query("SELECT RezerwaTMP FROM Magazyn WHERE ID=1"), [["2.00"]],
                               what="2 of Wiertarka reserved\n" + s.dump())
            self.assertIn("│      2.00│", s.screen_text(), s.dump())
            s.keys("tab", "tab", "tab", "tab", "tab")
            s.key("del")
            s.wait_for("Usunąć wybrany towar ?")
            s.keys("btab", "enter")  # "Tak"
            s.wait_gone("Usunąć wybrany towar ?")
            self.assertNothingHeld(s)
            # The picker cancelled.
            enter_quantity(s, "A", "2")
            s.key("esc")
            s.wait_gone("Dodaj towary do faktury")
            self.assertNothingHeld(s)
            # F4 on the document deletes every line of the goods.
            add_goods(s, "A", "2")
            s.wait_for("Netto: ")
            self.assertEqual(co.query("SELECT RezerwaTMP FROM Magazyn WHERE ID=1"), [["2.00"]])
            add_goods(s, "A", "1")
            s.wait_for("Ilość pozycji: 2")
            # A second pick of goods already on the document, cancelled,
            # keeps the document's reservation and the lock.
            open_picker(s)
            s.text("A")
            s.key("enter")
            s.wait_for("(Rezerwa: 3.00)")
            s.key("esc")
            s.wait_gone("Stan:")
            s.key("esc")
            s.wait_gone("Dodaj towary do faktury")
            self.assertEqual(co.query("SELECT RezerwaTMP,LockPID<>0 FROM Magazyn WHERE ID=1"), [["3.00", "1"]])
            s.key("f4")
            s.wait_for("Ilość pozycji: 0")
            self.assertNothingHeld(s)
            # The card and its batches disagree: refused, lock given back.
            open_picker(s)
            s.text("D")
            s.key("enter")
            s.wait_for("NIEZGODNA ILOŚĆ MAGAZYNOWA")
            s.key("enter")
            s.wait_gone("NIEZGODNA")
            self.assertNothingHeld(s)
            s.key("esc")
            s.wait_gone("Dodaj towary do faktury")
            s.key("esc")
            s.wait_gone("[F5] OK")
            self.assertNothingHeld(s)

    def test_card_price_merges_and_calculator(self):
        co = self.co
        with co.start() as s:
            open_invoice(s)
            open_picker(s)
            # "ustal.ceny": both parts at 15.00 make one line of 4.
            s.keys("tab", "tab", "down", "down", "down")
            s.keys("btab", "btab")
            enter_quantity(s, "A", "4")
            s.wait_for("│      4.00│     15.00")
            self.assertEqual(co.query("SELECT RezerwaTMP FROM PZ WHERE Magazyn_ID=1 ORDER BY ID"),
                             [["3.00"], ["1.00"]])
            # "kalkulowane": the calculator starts from the first free batch
            # (B at 12.00 now that A is reserved) with a margin of 20.
            s.keys("tab", "tab", "up", "up")
            s.keys("btab", "btab")
            s.text("A")
            s.key("enter")
            s.wait_for("Kalkulator")
            s.wait_for("Kwota:  12.00       * marża  20")
            self.assertIn("Cena sprzedaży netto:  14.40", s.screen_text(), s.dump())
            s.keys("tab", "tab", "tab", "tab")
            s.text("25")
            s.wait_for("Cena sprzedaży netto:  15.00")
            s.key("esc")
            s.wait_gone("Kalkulator")
            s.key("esc")
            s.wait_gone("Dodaj towary do faktury")
            s.key("esc")
            s.wait_gone("[F5] OK")
            self.assertNothingHeld(s)

    def test_picker_kinds_group_filter_reload_goods_info_and_accept(self):
        co = self.co
        # Emalia, in a category of its own, named longer than its column, and
        # the only goods at 8 %.
        co.sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (2,'Farby i lakiery');"
               "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Stan,Filia_ID) "
               "VALUES (5,'E005','Emalia',2,2,9,4,1);"
               "INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,Filia_ID) VALUES (6,5,6,4,1);")
        krxtest.sql("SET GLOBAL log_output='TABLE'; SET GLOBAL general_log=1;")
        self.addCleanup(krxtest.sql, "SET GLOBAL general_log=0;")
        with co.start() as s:
            thread = station_thread(co)
            open_invoice(s)
            open_picker(s)
            s.wait_for("E005         │Farby i la│Emalia")
            # The header leaves the picker's right border whole.
            self.assertEqual(s.row(2)[79], s.row(3)[79], s.dump())
            # Keys moving through the list ask the server nothing.
            before = statements_sent(thread)
            s.text("E")
            s.keys("up", "down")
            s.settle()
            self.assertEqual(statements_sent(thread), before)
            # F9 opens the goods information on the goods the user is on.
            s.key("f9")
            s.wait_for("Informacje o towarach")
            s.wait_for("STAWKA VAT   8%")
            s.key("f9")
            s.wait_gone("Informacje o towarach")

            # F11: by category ("Gruap" kept in the header), then by name.
            s.key("f11")
            s.wait_for("Wybierz rodzaj listy")
            s.keys("down", "enter")
            s.wait_for("Gruap     │Nazwa                                │KOD          │ILOŚĆ")
            self.assertIn("Farby i la│Emalia                               │E005         │      4.00",
                          s.row(3), s.dump())
            self.assertIn("Narzedzia │Klucz", s.row(4))
            s.key("f11")
            s.wait_for("Wybierz rodzaj listy")
            s.keys("down", "enter")
            s.wait_for("Nazwa                                │KOD          │Grupa     │ILOŚĆ")
            self.assertIn("Emalia                               │E005         │Farby i la│      4.00", s.row(3))
            self.assertIn("Klucz ", s.row(4))

            # "Grupa": the categories' filter form; Ctrl+R drops the filter.
            s.key("tab")
            s.key("enter")
            s.wait_for("Ustaw filtr wyszukiwania")
            s.text("Narz")
            s.key("enter")
            s.wait_gone("Ustaw filtr wyszukiwania")
            s.wait_for("Klucz ")
            self.assertNotIn("Emalia", s.screen_text())
            # The focus went to the list: the cursor is on one of its rows,
            # not left on "Grupa" under where the busy box stood.
            s.settle()
            self.assertIn("│Narzedzia │", s.row(s.cursor[0]), s.dump())
            before = statements_sent(thread)
            s.key("ctrl-r")
            s.wait_for("Emalia ")
            s.settle()
            self.assertEqual(statements_sent(thread) - before, 1)  # one SELECT per load

            # Ctrl+O accepts the chosen list onto the document.
            enter_quantity(s, "EMA", "3")
            s.wait_for("E005         │Emalia")
            s.key("ctrl-o")
            s.wait_gone("Dodaj towary do faktury")
            s.wait_for("Ilość pozycji: 1")
            s.wait_for("Netto: 18.00")  # 3 at the batch's 6.00 (no margin)
            s.key("esc")
            s.wait_gone("[F5] OK")
            self.assertNothingHeld(s)

    def test_a_customer_added_from_the_list_is_offered_by_the_next_invoice(self):
        co = self.co
        with co.start() as s:
            open_invoice(s)
            s.keys("tab", "tab", "tab", "down")
            s.wait_for("[F1]-Nazwa")
            # Ins adds through the form of every column, Widoczny left empty.
            s.key("ins")
            s.wait_for(" Dodaj dane ")
            s.key("tab")
            s.text("Nowy klient")
            s.key("enter")
            s.wait_gone(" Dodaj dane ")
            krxtest.wait_until(lambda: co.query("SELECT Nazwa,Widoczny FROM Odb WHERE ID>3"), [["Nowy klient", "T"]],
                               what="the new customer stored visible")
            s.key("esc")
            s.key("esc")
            s.wait_gone("[F5] OK")
            open_invoice(s)
            s.keys("tab", "tab", "tab", "down")
            s.wait_for("[F1]-Nazwa")
            self.assertIn("Nowy klient", s.screen_text(), s.dump())

    def test_receipt_needs_fiscal_printing(self):
        with self.co.start() as s:
            s.key("f4")
            s.wait_for("Najpierw należy włączyć opcję")
            self.assertIn("wydruków fiskalnych!", s.screen_text())
            s.key("enter")
            s.wait_gone("Najpierw")


if __name__ == "__main__":
    unittest.main()
