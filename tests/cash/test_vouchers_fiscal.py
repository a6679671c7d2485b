"""Cash vouchers in krx-mg with fiscal printing on, against fiscal-standin
on the fixed socket path: the cash-in or cash-out and the drawer come only
after the voucher is written and before it is committed, so every refusal,
silence or absence of the printer stores nothing, and every way of giving
up sends nothing."""

import unittest

import krxmg
import krxtest
import stock_checks
from cash_screens import (CUSTOMERS, SUPPLIERS, check_invariants, end_program, fill_voucher, open_voucher,
                          today)

from fiscalstandin import StandIn, fiscal_setting


class FiscalVouchers(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(CUSTOMERS + SUPPLIERS)
        # Numbered already, so no first-number question comes.
        self.co.sql("INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Bank) VALUES (1,'2025-01-02',1,3,'N');"
                    "INSERT INTO KW (Nr,Data,Kwota,Dost_ID,Bank) VALUES (1,'2025-01-02',1,5,'N');")
        fiscal_setting(self.co, True)
        self.addCleanup(check_invariants, self, self.co)

    def standin(self, **kwargs):
        server = StandIn(**kwargs)
        self.addCleanup(server.stop)
        return server

    def done(self, server, kind):
        return [e for e in server.events() if e["ev"] == kind]

    def count(self, table):
        return int(self.co.query("SELECT count(*) FROM %s;" % table)[0][0])

    def save_with_fiscal_yes(self, s, table="KP", amount="12.5"):
        open_voucher(s, table)
        fill_voucher(s, amount, "kasa")
        s.wait_for("Wydruk na drukarce fiskalnej ?")
        s.keys("tab", "enter")  # Tak

    def test_yes_registers_cash_in_and_drawer_no_registers_nothing(self):
        krxmg.krxtest.sql("UPDATE Uzyt SET Kasjer='Anna' WHERE Login='%s';" % self.co.login, database="krx")
        server = self.standin()
        with self.co.start() as s:
            self.save_with_fiscal_yes(s, "KP", "12.5")
            s.wait_gone(" KP ")
            open_voucher(s, "KW")
            fill_voucher(s, "2", "bez drukarki")
            s.wait_for("Wydruk na drukarce fiskalnej ?")
            s.key("enter")  # Nie, the focused button
            s.wait_gone(" KW ")
            # A bank voucher never asks.
            open_voucher(s, "KW", cash=False)
            fill_voucher(s, "3", "przelew")
            s.wait_gone(" Zlecenie wypłaty bankowej ")
            end_program(s)
        cash = self.done(server, "cash")
        self.assertEqual(len(cash), 1, cash)
        self.assertEqual(len(self.done(server, "drawer")), 1)
        cash_in = [r for r in server.requests() if r.startswith("0#i")]
        self.assertEqual(len(cash_in), 1)
        self.assertTrue(cash_in[0].startswith("0#i12.50/") and cash_in[0].endswith("\rAnna\r"), cash_in)
        self.assertEqual(self.co.query("SELECT Nr,Kwota,Bank FROM KP WHERE Nr=2;"), [["2", "12.50", "N"]])
        self.assertEqual(self.co.query("SELECT Nr,Kwota,Bank FROM KW ORDER BY ID;"),
                         [["1", "1.00", "N"], ["2", "2.00", "N"], ["1", "3.00", "T"]])

    def test_refused_absent_or_silent_printer_stores_nothing(self):
        # name, stand-in, the driver's error window first, cash operations the
        # printer carried out (a lost reply: done, but never confirmed)
        cases = [
            ("refused", {"rules": "kind=1 text^=0#i -> reply 1 32"}, True, 0),
            ("paper out", {"rules": "kind=1 text^=0#d -> paper-out"}, True, 0),
            ("silent", {"rules": "kind=1 text^=0#i -> silent"}, False, 0),
            ("reply lost", {"rules": "kind=1 text^=0#i -> lose-reply"}, False, 1),
            ("absent", {}, False, 0),
        ]
        for name, kwargs, window, done in cases:
            with self.subTest(name):
                server = StandIn(**kwargs)
                try:
                    self.refused(server, name, window)
                    self.assertEqual(len(self.done(server, "cash")), done)
                    self.assertEqual(len([r for r in server.requests() if r.startswith("0#i")]),
                                     0 if name == "absent" else (name != "paper out"))
                finally:
                    server.stop()

    def refused(self, server, name, window):
        table = "KW" if name == "paper out" else "KP"
        before = self.count(table)
        with self.co.start() as s:
            if name == "absent":
                server.stop()
            self.save_with_fiscal_yes(s, table)
            if window:
                s.wait_for(" Błąd drukarki fiskalnej ")
                s.key("enter")
            s.wait_for("Błąd drukarki fiskalnej.", timeout=30)
            self.assertIn("Dane NIE zostały zapisane!", s.screen_text())
            s.key("enter")
            s.wait_gone(" %s " % table)
            end_program(s)
        self.assertEqual(self.count(table), before)
        self.assertEqual(self.done(server, "drawer"), [])

    def test_error_boxes_wait_outside_the_voucher_lock(self):
        """While the fiscal error window of a failed cash-out, or the SQL
        error window of a failed insert, waits for the user, the voucher is
        rolled back and unlocked already: another connection locks its
        tables within a second."""
        stock_checks.add_fault(self.co, "KP", "Kwota")
        # name, table, amount, fiscal "Tak", the window that waits
        cases = [
            ("cash-out refused", "KW", "12.5", True, " Błąd drukarki fiskalnej "),
            ("insert refused", "KP", stock_checks.MARKER, False, " Błąd bazy danych "),
        ]
        self.standin(rules="kind=1 text^=0#d -> reply 1 32")
        with self.co.start() as s:
            for name, table, amount, fiscal, window in cases:
                with self.subTest(name):
                    before = self.count(table)
                    open_voucher(s, table)
                    fill_voucher(s, amount, "blad")
                    s.wait_for("Wydruk na drukarce fiskalnej ?")
                    s.keys(*(("tab", "enter") if fiscal else ("enter",)))
                    s.wait_for(window, timeout=30)
                    stock_checks.check_lock_free(self, self.co, timeout=1)
                    self.assertEqual(self.count(table), before)
                    s.key("enter")
                    s.wait_for("Dane NIE zostały zapisane!")
                    s.key("enter")
                    s.wait_gone(" %s " % table)
                    self.assertEqual(self.count(table), before)
            end_program(s)

    def test_cancel_at_back_dating_sends_nothing(self):
        server = self.standin()
        self.co.sql("INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Bank) VALUES (1,'%s',5,3,'T');" % today().isoformat())
        with self.co.start() as s:
            open_voucher(s, "KP")
            fill_voucher(s, "8", "wstecz", date="2025.06.01")
            s.wait_for("Wydruk na drukarce fiskalnej ?")
            s.keys("tab", "enter")  # Tak, kept until the voucher is written
            s.wait_for("Ostatnio zapisane KP")
            s.key("esc")
            s.wait_for("Dane NIE zostały zapisane!")
            s.key("enter")
            s.wait_gone(" KP ")
            end_program(s)
        self.assertEqual(self.count("KP"), 2)
        self.assertEqual([r for r in server.requests() if r.startswith("0#")], [])

    def test_drawer_command(self):
        server = self.standin()
        with self.co.start() as s:
            s.key("esc")
            s.key("f10")
            s.text("k")
            s.text("s")
            krxtest.wait_until(lambda: len(self.done(server, "drawer")), 1, what="the drawer command")
        self.assertEqual(len(self.done(server, "drawer")), 1)


if __name__ == "__main__":
    unittest.main()
