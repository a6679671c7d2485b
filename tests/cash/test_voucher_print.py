"""Voucher printouts in krx-mg through the capture print profile: the page
composed from the stored row in the KP and KW print modes, the mode-3
question after an abandoned save, and the runs that print nothing."""

import os
import unittest

import krxmg
from cash_screens import (CUSTOMERS, SUPPLIERS, check_invariants, end_program, fill_voucher, open_voucher,
                          today)
from report_screens import Capture



class VoucherPrint(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(CUSTOMERS + SUPPLIERS)
        for key, value in (("F_Nazwa_k", "Hurtownia Kram"), ("F_A_Kod", "00-950"), ("F_A_Miasto", "Warszawa"),
                           ("F_A_Ulica", "Prosta 1"), ("F_NIP", "526-000-00-00")):
            self.co.sql("UPDATE Opcje SET Wart='%s' WHERE Nazwa='%s';" % (value, key))
        self.co.sql("INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Bank) VALUES (4,'2025-01-02',1,3,'N');"
                    "INSERT INTO KW (Nr,Data,Kwota,Dost_ID,Bank) VALUES (8,'2025-01-02',1,5,'N');")
        self.addCleanup(check_invariants, self, self.co)
        self.printer = Capture(self)

    def print_modes(self, kp, kw):
        path = os.path.join(self.co.home.path, "bin", "krx-mg.cfg")
        with open(path) as f:
            text = f.read()
        text = text.replace("[KP]\npmode=0", "[KP]\npmode=%d" % kp).replace("[KW]\npmode=0", "[KW]\npmode=%d" % kw)
        with open(path, "w") as f:
            f.write(text)

    def start(self):
        return self.co.start(cwd=self.printer.work, env=self.printer.env)

    def pages(self):
        """The captured page files, decoded from code page 852."""
        return self.printer.pages()

    def printed(self, s):
        s.wait_for(" Drukowanie ")
        s.key("enter")
        s.wait_for("Raport wydrukowany.")
        s.key("enter")

    def test_kp_and_kw_pages_from_the_stored_rows(self):
        self.print_modes(1, 2)
        with self.start() as s:
            open_voucher(s, "KP")
            fill_voucher(s, "1234.5", 'Za "towar" 50% \\ zaliczka', pick=1)
            self.printed(s)
            open_voucher(s, "KW")
            fill_voucher(s, "80", "Zakup kartonów")
            self.printed(s)
            end_program(s)
        kp, kw = self.pages()
        day = today().isoformat()
        self.assertIn("\x1bEHurtownia Kram\x1bF\r\nAdres: 00-950 Warszawa ul. Prosta 1\r\n", kp)
        self.assertIn("%63s, dnia %s" % ("Warszawa", day), kp)
        self.assertIn("KP - Dowód wpłaty \x1b2numer 5/IDX2026", kp)
        self.assertIn("\r\nOd kogo:\r\n          Zenon Kiosk\r\n", kp)
        self.assertIn("Za `towar` 50  / zaliczka\r\n", kp)
        self.assertIn("%54s \x1bE%12s\x1bF\r\n" % ("", "1234.50"), kp)
        self.assertIn("\r\n \r\n \r\n   Słownie złotych : \r\n", kp)
        self.assertIn(" Jan\r\n Testowy\r\n", kp)
        self.assertNotIn("Dotyczy", kp)
        self.assertIn("KW - Dowód wypłaty \x1b2numer 9/IDX2026", kw)
        self.assertIn("\r\nKomu:\r\n          Browar Alfa\r\n", kw)
        self.assertIn("%54s %12s \x1bE%12s\x1bF\r\n" % ("", "", "80.00"), kw)

    def test_runs_that_print_nothing(self):
        self.print_modes(3, 1)
        latest = today().isoformat()
        self.co.sql("INSERT INTO KP (Nr,Data,Kwota,Odb_ID,Bank) VALUES (1,'%s',9,3,'T');" % latest)
        with self.start() as s:
            # Mode 3 asks also after an abandoned save; Yes prints nothing.
            open_voucher(s, "KP")
            fill_voucher(s, "5", "wstecz", date="2025.06.01")
            s.wait_for("Ostatnio zapisane KP")
            s.key("enter")  # Porzuć, the focused button
            s.wait_for("Dane NIE zostały zapisane!")
            s.key("enter")
            s.wait_for("Drukować KP ?")
            s.keys("tab", "enter")  # Tak
            s.wait_gone("Drukować KP ?")
            # A bank voucher from the menu is never printed.
            open_voucher(s, "KW", cash=False)
            fill_voucher(s, "3", "przelew")
            s.wait_gone(" Zlecenie wypłaty bankowej ")
            s.settle()
            self.assertNotIn(" Drukowanie ", s.screen_text())
            end_program(s)
        self.assertEqual(self.pages(), [])
        self.assertEqual(self.co.query("SELECT count(*) FROM KW WHERE Bank='T';"), [["1"]])


if __name__ == "__main__":
    unittest.main()
