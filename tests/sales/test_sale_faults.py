"""Faults around the sale in krx-mg: a station whose terminal is closed
while it holds goods, statements failing when the quantity entry opens,
when it is confirmed and in a release, and the server ending the
station's connection while the issue waits inside its lock."""

import re
import unittest

import krxmg
import krxtest
from sale_screens import (add_goods, broken_invariants, enter_quantity, fill_header, open_entry, open_invoice,
                          open_picker)

# Wiertarka: batches A (3 free at 10.00) and B (5 free at 12.00); Mlotek:
# one batch of 5. Both number series started.
FIXTURE = r"""
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23);
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia');
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Cena,Stan,Filia_ID) VALUES
 (1,'A001','Wiertarka',1,1,25,15,8,1),(2,'B002','Mlotek',1,1,0,20,5,1);
INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,WzIlosc,Filia_ID) VALUES (1,1,10,3,0,1),(2,1,12,5,0,1),(3,2,7,5,0,1);
INSERT INTO Odb (ID,Nazwa,NIP,Widoczny) VALUES (1,'Klient','111','T');
INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',14);
INSERT INTO Fakt (Nr,Filia_ID) VALUES (10,1);
INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (20,1,0);
"""

HOLDINGS = "SELECT ID,Stan,RezerwaTMP,LockPID<>0 FROM Magazyn ORDER BY ID"
BATCHES = "SELECT ID,WzIlosc,RezerwaTMP FROM PZ ORDER BY ID"


def acknowledge_error(s, pattern):
    """The SQL error window of the sale's unit, its text matching
    `pattern`, closed."""
    s.wait_for(re.compile(r"\(moduł: u_faktura linia: \d+\)"), timeout=20)
    if not re.search(pattern, s.screen_text()):
        raise AssertionError("error window without %r\n%s" % (pattern, s.dump()))
    s.key("enter")
    s.wait_gone("Błąd bazy danych")


def quit_program(s):
    """Koniec from the menu; the program's exit status, the terminal's modes."""
    s.key("f10")
    s.text("n")
    s.wait_for("Zakończ program")
    s.key("enter")
    status = s.wait_exit(timeout=20)
    return status, s.stty().split()


class SaleFaults(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(FIXTURE)

    def assertTerminalRestored(self, status, modes):
        self.assertEqual(status.code, 0, status)
        self.assertIn("icanon", modes)
        self.assertIn("echo", modes)

    def test_a_closed_terminal_leaves_its_goods_to_the_other_station(self):
        co = self.co
        other = co.add_user("v" + co.name[2:])
        with co.start() as a, co.start(login=other) as b:
            open_invoice(b)
            fill_header(b)
            open_invoice(a)
            open_picker(a)
            enter_quantity(a, "A", "4")
            a.wait_for("│      3.00│")
            self.assertEqual(co.query(HOLDINGS)[0], ["1", "8.00", "4.00", "1"])
            a.hang_up()
            a.wait_exit(timeout=20)

            # The closed station's goods show free with its reservation; the
            # entry reclaims them and B sells all 8.
            open_picker(b)
            b.wait_for("A001         *Narzedzia │Wiertarka")
            open_entry(b, "A")
            b.wait_for("Stan: 8.00  (Rezerwa: 0.00)  Dostępne: 8.00")
            b.text("8")
            b.keys("tab", "tab")
            b.text("1")
            b.key("enter")
            b.wait_gone("Stan:")
            b.key("f1")
            b.wait_for("Ilość pozycji: 2")
            b.key("f5")
            b.wait_gone("[F5] OK")
            krxtest.wait_until(lambda: co.query("SELECT Nr FROM Fakt WHERE Nr>10"), [["11"]], what="B's invoice")
        self.assertEqual(co.query(HOLDINGS), [["1", "0.00", "0.00", "0"], ["2", "5.00", "0.00", "0"]])
        self.assertEqual(co.query(BATCHES), [["1", "3.00", "0.00"], ["2", "5.00", "0.00"], ["3", "0.00", "0.00"]])
        self.assertEqual(broken_invariants(co), {})

    def test_failed_statements_in_the_entry_and_in_a_release_leave_nothing_half_done(self):
        co = self.co
        with co.start() as s:
            open_invoice(s)
            open_picker(s)
            # The batches cannot be read once the sale lock is taken: the
            # entry stays shut and the lock goes back.
            co.sql("ALTER TABLE PZ RENAME COLUMN Cena TO CenaX;")
            open_entry(s, "A")
            acknowledge_error(s, "CenaX|Cena")
            krxtest.wait_until(lambda: co.query(HOLDINGS), [["1", "8.00", "0.00", "0"], ["2", "5.00", "0.00", "0"]],
                               what="the sale lock given back")
            s.settle()
            self.assertNotIn("Stan:", s.screen_text(), s.dump())
            co.sql("ALTER TABLE PZ RENAME COLUMN CenaX TO Cena;")

            # The reservation's table lock fails when the entry is confirmed:
            # the sale lock goes back with it (the table is back by then).
            open_entry(s, "A")
            s.wait_for("Stan:")
            co.sql("RENAME TABLE PZ TO PZx;")
            s.text("2")
            s.keys("tab", "tab")
            s.text("1")
            s.key("enter")
            s.wait_for(re.compile(r"\(moduł: u_faktura linia: \d+\)"), timeout=20)
            co.sql("RENAME TABLE PZx TO PZ;")
            acknowledge_error(s, "PZ")
            krxtest.wait_until(lambda: co.query(HOLDINGS), [["1", "8.00", "0.00", "0"], ["2", "5.00", "0.00", "0"]],
                               what="the sale lock given back")

            # Both goods on the document; leaving it, the release's last
            # statement (Mlotek's batch) fails: Wiertarka's part, already
            # sent, is rolled back with it.
            enter_quantity(s, "A", "4")
            enter_quantity(s, "B", "2")
            s.key("f1")
            s.wait_for("Ilość pozycji: 3")
            held = co.query(HOLDINGS), co.query(BATCHES)
            self.assertEqual(held[0], [["1", "8.00", "4.00", "1"], ["2", "5.00", "2.00", "1"]])
            co.sql("DELIMITER //\nCREATE TRIGGER refuse BEFORE UPDATE ON PZ FOR EACH ROW "
                   "IF NEW.ID=3 AND NEW.RezerwaTMP<OLD.RezerwaTMP THEN "
                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused'; END IF//\nDELIMITER ;\n")
            s.key("esc")
            acknowledge_error(s, "refused")
            s.wait_gone("[F5] OK")
            self.assertEqual((co.query(HOLDINGS), co.query(BATCHES)), held)
            co.sql("DROP TRIGGER refuse;")
            self.assertTerminalRestored(*quit_program(s))

    def test_server_gone_inside_the_issue_stores_nothing(self):
        co = self.co
        co.sql("DELETE FROM Fakt;")
        with co.start() as s:
            open_invoice(s)
            fill_header(s)
            add_goods(s, "A", "2")
            s.wait_for("Ilość pozycji: 1")
            s.key("f5")
            s.wait_for(re.compile(r"║\s+Faktura VAT\s+║"))
            # The server ends the station's session while the issue holds
            # its lock (as a server restart or an operator's KILL does).
            ids = co.query("SELECT ID FROM information_schema.PROCESSLIST WHERE USER='krxapp' AND DB='%s'" % co.name)
            self.assertEqual(len(ids), 1, ids)
            co.sql("KILL %s;" % ids[0][0])
            s.key("enter")
            acknowledge_error(s, "gone away|Lost connection")
            s.wait_for("Faktura nie została wystawiona.")
            s.key("enter")
            # The release after it finds no server either.
            acknowledge_error(s, "gone away|Lost connection")
            s.wait_gone("[F5] OK")
            krxmg.wait_menu(s)
            status, modes = quit_program(s)
            self.assertIsNone(status.signal, status)
            self.assertIn("icanon", modes)
            self.assertIn("echo", modes)
        self.assertEqual(co.query("SELECT (SELECT COUNT(*) FROM Fakt)+(SELECT COUNT(*) FROM WZH WHERE Nr>20)+"
                                  "(SELECT COUNT(*) FROM WZ)"), [["0"]])
        self.assertEqual(co.query(HOLDINGS)[0], ["1", "8.00", "2.00", "1"])
        self.assertEqual(co.query("SELECT SUM(WzIlosc) FROM PZ"), [["0.00"]])
        # The reservation stays with the station's id, which the killed
        # connection no longer holds (another company's station may hold it
        # by now: ids are the server's): the next entry reclaims it.
        holder = co.query("SELECT IFNULL(IS_USED_LOCK(CONCAT('krx:station:',LockPID)),0) FROM Magazyn WHERE ID=1")
        self.assertNotEqual(holder, [[ids[0][0]]])

if __name__ == "__main__":
    unittest.main()
