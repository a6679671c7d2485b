"""The opening stock of a warehouse in krx-mg at 80x25: the lock and its
two notices, lines added and changed, a change below the issued quantity
refused, the one header written at every closing, the printout of the
active warehouse, a card made inside the lock, a statement outside the
lock set, and the holder killed. Every scenario ends with S1-S6."""

import os
import signal
import unittest

import capture
import krxmg
import stock_checks

TITLE = " Magazyn - Bilas otwarcia "
ADD = " Dodaj pozycję "
LOCKED = "Dostęp do Magazynu ZABLOKOWANY"
UNLOCKED = "Dostęp do Magazynu ODBLOKOWANY"


class OpeningStock(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia")))
        self.addCleanup(self.co.close)
        (self.w1,), (self.w2,) = self.co.query("SELECT ID FROM Filia ORDER BY ID;")
        # The other warehouse has an opening line of its own.
        self.co.sql(
            "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Napoje');"
            "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%%','A',23);"
            "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,Stan,Filia_ID) VALUES "
            "(11,'W1','Woda',1,1,'szt',0,%(w1)s),(12,'S1','Sok',1,1,'l',0,%(w1)s),"
            "(13,'I1','Inna',1,1,'szt',7,%(w2)s);"
            "INSERT INTO PZH (Nr,NrFakt,Dost_ID,Data,SP,Filia_ID) VALUES (0,'BO',1,'0000-00-00',1,%(w2)s);"
            "INSERT INTO PZ (Nr,SP,Magazyn_ID,Cena,Ilosc,StVAT_ID,Filia_ID) VALUES (0,1,13,9,7,1,%(w2)s);"
            % {"w1": self.w1, "w2": self.w2})

    def checks(self):
        stock_checks.check_all(self, self.co)

    def answer_ok(self, s, text):
        s.wait_for(text)
        s.key("enter")
        s.wait_gone(text)

    def open(self, s):
        s.key("esc")
        s.key("f10")
        s.text("e")  # Inne
        s.text("m")  # Bilans otwarcia magazynu
        self.answer_ok(s, LOCKED)
        s.wait_for(TITLE)

    def close(self, s):
        s.key("esc")
        self.answer_ok(s, UNLOCKED)
        krxmg.wait_menu(s)

    def add(self, s, quantity, price, downs=0):
        """The goods `downs` rows below the first of the add window."""
        s.key("ctrl-d")
        s.wait_for(ADD)
        for _ in range(downs):
            s.key("down")
        s.keys("tab", "tab", "tab")  # over "Dodaj" and "Grupa" to the quantity
        s.text(quantity)
        s.key("tab")
        s.text(price)
        s.key("enter")
        s.wait_gone(ADD)

    def change(self, s, quantity, price):
        s.key("ctrl-e")
        s.wait_for("Cena.:")
        for text in (quantity, price):
            s.key("end")
            s.keys(*["backspace"] * 8)
            s.text(text)
            s.key("tab")
        s.key("enter")
        s.wait_gone("Cena.:")

    def lines(self):
        return self.co.query("SELECT Magazyn_ID,Nr,SP,Ilosc,WzIlosc,Cena,StVAT_ID FROM PZ WHERE Filia_ID=%s "
                             "ORDER BY Magazyn_ID;" % self.w1)

    def header(self):
        return self.co.query("SELECT Nr,SP,NrFakt,Dost_ID,Data FROM PZH WHERE Filia_ID=%s;" % self.w1)

    def test_lines_added_changed_and_printed_under_one_header(self):
        printer = capture.CapturePrinter(self)
        with self.co.start(cwd=printer.work, env=printer.env) as s:
            self.open(s)
            self.add(s, "5", "2.50")  # Sok comes first by name
            s.wait_for("S1")
            # A goods with a line is not offered again.
            s.key("ctrl-d")
            s.wait_for(ADD)
            s.wait_for("Woda")
            self.assertNotIn("Sok", s.screen_text())
            self.assertNotIn("Inna", s.screen_text())
            s.key("esc")
            s.wait_gone(ADD)
            self.add(s, "3", "1")
            s.wait_for("W1")
            self.close(s)
            self.assertEqual(self.header(), [["0", "1", "BO", "1", "0000-00-00"]])
            # 2 of the Sok sold meanwhile.
            self.co.sql("INSERT INTO WZH (Nr,NrFakt,Data,SP,Filia_ID) VALUES (1,'1','2026-12-03',0,%(w)s);"
                        "INSERT INTO WZ (Nr,SP,Magazyn_ID,PZ_ID,Cena,CenaPZ,Ilosc,StVAT_ID,Filia_ID) "
                        "SELECT 1,0,12,ID,4,2.5,2,1,%(w)s FROM PZ WHERE Magazyn_ID=12;"
                        "UPDATE PZ SET WzIlosc=2 WHERE Magazyn_ID=12; UPDATE Magazyn SET Stan=3 WHERE ID=12;"
                        % {"w": self.w1})
            self.open(s)
            # Sok is the first row of kind 0 (by code); below the 2 sold: refused.
            self.change(s, "1", "2.50")
            self.answer_ok(s, "Z tego PZ sprzedano już: 2.00")
            self.change(s, "4", "3")
            s.wait_for("4.00")
            s.key("ctrl-r")
            s.wait_for(" Raport ")
            s.wait_for("Magazyn - Bilans otwarcia")
            s.key("ctrl-W")
            s.wait_for(" Drukowanie ")
            s.key("enter")
            self.answer_ok(s, "Raport wydrukowany.")
            s.key("esc")
            s.wait_gone(" Raport ")
            self.close(s)
        self.assertEqual(self.lines(), [["11", "0", "1", "3.00", "0.00", "1.00", "1"],
                                        ["12", "0", "1", "4.00", "2.00", "3.00", "1"]])
        self.assertEqual(self.co.query("SELECT ID,Stan FROM Magazyn ORDER BY ID;"),
                         [["11", "3.00"], ["12", "2.00"], ["13", "7.00"]])
        # The second closing updated the same header.
        self.assertEqual(self.header(), [["0", "1", "BO", "1", "0000-00-00"]])
        page = b"".join(printer.pages()).decode("cp852")
        self.assertIn("Magazyn: Centrala / IDX2026", page)
        self.assertIn("bilans otwarcia", page)
        self.assertRegex(page, r"S1 +│Sok +│ +4\.00│l +│ +3\.00│ +12\.00")
        self.assertRegex(page, r"RAZEM: +│ +15\.00")
        self.assertNotIn("Inna", page)
        self.checks()
        # The BO header carries no gross, and the check asks for none.
        stock_checks.check_integrity(self, self.co)

    def test_lock_refused_card_made_inside_the_lock_a_refused_statement_and_the_holder_killed(self):
        stock_checks.add_fault(self.co, "PZ", "Ilosc")
        with self.co.start() as s:
            # A lock that cannot be taken opens nothing.
            self.co.sql("RENAME TABLE Opcje TO Opcje_x;")
            s.key("esc")
            s.key("f10")
            s.text("e")
            s.text("m")
            self.answer_ok(s, "Opcje' doesn't exist")
            s.settle()
            self.assertNotIn(LOCKED, s.screen_text())
            self.assertNotIn(TITLE, s.screen_text())
            self.co.sql("RENAME TABLE Opcje_x TO Opcje;")
            self.open(s)
            # A failed line: neither the batch nor the stock.
            self.add(s, "13.13", "1")
            self.answer_ok(s, "injected fault")
            s.key("ctrl-d")
            s.wait_for(ADD)
            # A new card, offered at once.
            s.keys("tab", "enter")
            s.wait_for(" Dodaj dane ")
            s.text("N1")
            s.key("tab")
            s.text("Nowy")
            s.key("tab")
            s.key("down")
            s.wait_for("1/1")
            s.key("enter")
            s.key("tab")
            s.text("szt")
            s.key("tab")
            s.key("down")
            s.wait_for("1/1")
            s.key("enter")
            s.key("enter")
            s.wait_gone(" Dodaj dane ")
            s.wait_for("Nowy")
            # A category from the pick list: Kategoria is locked for reading.
            s.keys("tab", "enter")
            s.wait_for(" Dodaj dane ")
            s.keys("tab", "tab")
            s.key("down")
            s.wait_for("1/1")
            s.key("ins")
            s.settle()
            s.text("Nowa")
            s.key("enter")
            # Error 1099, shown; the windows stay.
            self.answer_ok(s, "Table 'Kategoria' was locked with a READ lock")
            for _ in range(4):
                s.key("esc")
                s.settle()
                if " Dodaj dane " not in s.screen_text():
                    break
            s.wait_gone(" Dodaj dane ")
            self.assertIn(ADD, s.screen_text())
            s.key("esc")
            s.wait_gone(ADD)
            self.assertIn(TITLE, s.screen_text())
            # Killed with the window open: the server frees the tables at once.
            os.kill(s.pid, signal.SIGKILL)
            s.wait_exit()
        self.assertEqual(self.co.query("SELECT Nazwa,Filia_ID FROM Magazyn WHERE Kod='N1';"), [["Nowy", self.w1]])
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM Kategoria;"), [["1"]])
        self.assertEqual(self.lines(), [])
        self.assertEqual(self.co.query("SELECT SUM(Stan) FROM Magazyn WHERE Filia_ID=%s;" % self.w1), [["0.00"]])
        self.checks()


if __name__ == "__main__":
    unittest.main()
