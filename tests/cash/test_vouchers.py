"""Cash and bank vouchers in krx-mg with fiscal printing off: numbering
with its first-number question, the back-dating question over both
registers, the stored rows, a station killed inside the save, and the
drawer command."""

import unittest

import krxmg
from cash_screens import (CUSTOMERS, SUPPLIERS, check_invariants, end_program, fill_voucher, open_voucher,
                          today)


class Vouchers(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(CUSTOMERS + SUPPLIERS)
        self.addCleanup(check_invariants, self, self.co)

    def kp(self):
        return self.co.query("SELECT Nr,Data,Kwota,Odb_ID,Fakt_ID,Opis,Bank FROM KP WHERE Nr>0 ORDER BY ID;")

    def test_first_numbers_of_the_cash_and_bank_registers(self):
        co = self.co
        co.sql("INSERT INTO KP (Nr,Data,Kwota,Bank) VALUES (0,'0000-00-00',500,'N');")
        day = today().isoformat()
        with co.start() as s:
            open_voucher(s, "KP", cash=True)
            fill_voucher(s, "12.5", 'Za "towar"', pick=1)
            s.wait_for(" Numeracja początkowa ")
            s.key("esc")  # Porzuć: 1
            s.wait_gone(" KP ")
            open_voucher(s, "KP", cash=True)
            fill_voucher(s, "3", "druga")  # no question now
            s.wait_gone(" KP ")
            open_voucher(s, "KP", cash=False)
            fill_voucher(s, "7", "przelew")
            s.wait_gone(" Przyjmij przelew bankowy ")
            open_voucher(s, "KW", cash=True)
            fill_voucher(s, "12,50", "zakup")  # the decimal comma is the point
            s.wait_for(" Numeracja początkowa ")
            s.text("25")
            s.key("enter")
            s.wait_gone(" KW ")
            end_program(s)
        self.assertEqual(self.kp(), [["1", day, "12.50", "4", "0", "Za `towar`", "N"],
                                     ["2", day, "3.00", "3", "0", "druga", "N"],
                                     ["1", day, "7.00", "3", "0", "przelew", "T"]])
        self.assertEqual(co.query("SELECT Nr,Kwota,Dost_ID,Bank FROM KW;"), [["25", "12.50", "5", "N"]])

    def test_back_dating_spans_both_registers(self):
        co = self.co
        latest = today().isoformat()
        co.sql("INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Bank) VALUES (1,'%s',9,3,'T'),(1,'2025-01-02',1,3,'N');"
               % latest)
        with co.start() as s:
            # A bank voucher is never checked.
            open_voucher(s, "KP", cash=False)
            fill_voucher(s, "2", "stary przelew", date="2025.01.01")
            s.wait_gone(" Przyjmij przelew bankowy ")
            # A cash voucher dated before the bank one: Cancel stores nothing.
            open_voucher(s, "KP", cash=True)
            fill_voucher(s, "5", "gotówka", date="2025.06.01")
            s.wait_for("Ostatnio zapisane KP z datą:%s" % latest)
            self.assertIn("zmienić datę z 2025.06.01 na %s" % latest, s.screen_text())
            s.key("esc")
            s.wait_for("Dane NIE zostały zapisane!")
            s.key("enter")
            s.wait_gone(" KP ")
            # Yes stores the latest date.
            open_voucher(s, "KP", cash=True)
            fill_voucher(s, "6", "gotówka", date="2025.06.01")
            s.wait_for("Ostatnio zapisane KP")
            s.keys("tab", "enter")  # Tak
            s.wait_gone(" KP ")
            end_program(s)
        self.assertEqual([r[:3] + r[6:] for r in self.kp()],
                         [["1", latest, "9.00", "T"], ["1", "2025-01-02", "1.00", "N"],
                          ["2", "2025-01-01", "2.00", "T"], ["2", latest, "6.00", "N"]])

    def test_all_four_fields_are_required_and_porzuc_stores_nothing(self):
        with self.co.start() as s:
            open_voucher(s, "KW", cash=False)
            s.key("tab")
            s.key("tab")
            s.text("1x2")  # the amount takes digits and a point only
            self.assertIn("12", s.row(s.cursor[0]))
            s.key("enter")
            s.wait_for("To pole nie może być puste !")
            s.key("enter")
            s.key("esc")
            s.wait_gone(" Zlecenie wypłaty bankowej ")
            end_program(s)
        self.assertEqual(self.co.query("SELECT count(*) FROM KW;"), [["0"]])

    def test_an_amount_past_the_column_is_refused_in_the_field(self):
        # Kwota is a double(12,2): the server would store 9999999999.99.
        with self.co.start() as s:
            open_voucher(s, "KP", cash=True)
            fill_voucher(s, "999999999999", "za dużo")
            s.wait_for("To pole musi zawierać liczbę z zakresu")
            self.assertIn("do: 9999999999.99", s.screen_text())
            s.key("enter")
            s.wait_gone("To pole musi zawierać")
            self.assertIn("999999999999", s.screen_text())  # the voucher stays open as typed
            s.key("esc")
            s.wait_gone(" KP ")
            end_program(s)
        self.assertEqual(self.co.query("SELECT count(*) FROM KP;"), [["0"]])

    def test_a_station_killed_inside_the_save_leaves_nothing_and_no_lock(self):
        co = self.co
        s = co.start()
        open_voucher(s, "KP")
        fill_voucher(s, "5", "przerwane")
        s.wait_for(" Numeracja początkowa ")  # asked under the lock
        s.close()
        # The server rolled the voucher back and freed the tables with the
        # connection: another station writes at once.
        co.sql("INSERT INTO KP (Nr,Data,Kwota,Bank) VALUES (7,'2026-01-01',1,'N');")
        self.assertEqual(co.query("SELECT Nr,Opis FROM KP;"), [["7", ""]])

    def test_drawer_with_fiscal_printing_off(self):
        with self.co.start() as s:
            s.key("esc")
            s.key("f10")
            s.text("k")
            s.text("s")
            s.wait_for("Najpierw należy włączyć opcję")
            self.assertIn("wydruków fiskalnych!", s.screen_text())
            s.key("enter")


if __name__ == "__main__":
    unittest.main()
