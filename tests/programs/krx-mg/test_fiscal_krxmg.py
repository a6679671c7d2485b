"""krx-mg with fiscal printing on, against fiscal-standin on the fixed
socket path: the start-up probe and its refusals, the goodbye at the end,
the fiscal menu commands and the printer's error windows; with fiscal
printing off nothing ever reaches the server."""

import socket
import time
import unittest

import krxmg

# Other screen tests import these from here too.
from fiscalstandin import SOCKET, StandIn, fiscal_setting  # noqa: F401


def fiscal_menu(s, *keys):
    """Opens Raporty / Raporty fiskalne and presses `keys` there."""
    s.key("f10")
    s.text("r")
    s.text("f")
    s.wait_for("Stan kasy")
    for k in keys:
        s.key(k) if len(k) > 1 else s.text(k)


def printer_menu(s, item):
    """System / Konfiguracja / Drukarka fiskalna, item 0-3 (the clock, set the
    clock, the VAT rates, the reset). The menu keeps the item chosen last."""
    s.key("f10")
    s.text("y")
    s.text("f")
    s.text("f")
    s.wait_for("Reset transakcji")
    current = getattr(s, "printer_item", 0)
    for _ in range(abs(item - current)):
        s.key("down" if item > current else "up")
    s.printer_item = item
    s.key("enter")


def end_program(s):
    s.key("f10")
    s.text("n")
    s.wait_for("Zakończ program")
    s.key("enter")
    return s.wait_exit(timeout=30)


class FiscalKrxMg(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.co = krxmg.Company()
        krxmg.krxtest.sql("UPDATE Uzyt SET Kasjer='Anna' WHERE Login='%s';" % cls.co.login,
                          database="krx")
        fiscal_setting(cls.co, True)

    @classmethod
    def tearDownClass(cls):
        cls.co.close()

    def setUp(self):
        self.standins = []

    def tearDown(self):
        for s in self.standins:
            s.stop()

    def standin(self, **kwargs):
        s = StandIn(**kwargs)
        self.standins.append(s)
        return s

    def test_probe_menu_commands_and_goodbye(self):
        server = self.standin()
        with self.co.start() as s:
            self.assertEqual(server.requests(),
                             ["open", "/KASA_NR", "/GET_PTU", "/DISCON", "close"])
            printer_menu(s, 2)  # Informacja o stawkach PTU: not asked again
            s.wait_for("Wprowadzone stawki VAT:")
            text = s.screen_text()
            for line in (" A = 22%   B = 7%   C = 3%", " D = 0%   E = ZW   F = brak", " G = brak"):
                self.assertIn(line, text)
            s.key("enter")
            self.assertEqual(len(server.requests()), 5)

            fiscal_menu(s, "1")  # Stan kasy, with the user's cashier
            time.sleep(1)
            self.assertIn("0#t0001\rAnna\r", server.requests())

            printer_menu(s, 0)  # the clock
            s.wait_for("Aktualny czas ustawiony w drukarce:")
            s.key("enter")
            self.assertIn("/GET_RTC", server.requests())

            before = len(server.requests())
            printer_menu(s, 1)  # set the clock? no: nothing is sent
            s.wait_for("zgodny z zegarem w komputerze?")
            s.text("n")  # "Nie" takes the focus, Enter presses it
            s.key("enter")
            time.sleep(0.5)
            self.assertEqual(len(server.requests()), before)

            fiscal_menu(s, "5")  # periodic report
            s.wait_for("Raport okresowy")
            s.text("2004.12.01")
            s.key("tab")
            s.text("2005.01.31")
            s.key("enter")
            time.sleep(1)
            self.assertTrue(any(r.startswith("04;12;1;05;1;31;0#o0001\rAnna\r") for r in server.requests()),
                            server.requests())
            self.assertEqual(end_program(s).code, 0)
        self.assertEqual(server.requests()[-3:], ["open", "/DISCON", "close"])

    def test_probe_failures_end_the_program(self):
        cases = [
            ("no server", {"stale": True}, "niepodłączona !"),
            ("register number refused", {"rules": "kind=3 text^=/KASA_NR -> reply 1 13"},
             "numeru kasy !!"),
            ("rates refused", {"rules": "kind=3 text^=/GET_PTU -> reply 1 13"}, "stawek VAT"),
        ]
        for name, options, message in cases:
            with self.subTest(name):
                server = self.standin(**options)
                with self.co.start(menu=False) as s:
                    if "rules" in options:  # the refusal's own window comes first
                        s.wait_for("013: Inny/nierozpoznany błąd.")
                        s.key("enter")
                    s.wait_for(message)
                    s.key("enter")
                    s.wait_for("PROBLEM Z DRUKARKĄ FISKALNĄ !")
                    self.assertIn("WŁĄCZ DRUKARĘ, URUCHOM STEROWNIK !!", s.screen_text())
                    s.key("enter")
                    self.assertEqual(s.wait_exit(timeout=30).code, 0)
                    if "rules" in options:  # the goodbye still goes out
                        self.assertEqual(server.requests()[-3:], ["open", "/DISCON", "close"])
                server.stop()

    def test_five_rates_leave_two_unread(self):
        server = self.standin(rules="kind=3 text^=/GET_PTU -> reply 0 0 22 7 3 0 100")
        with self.co.start() as s:
            printer_menu(s, 2)
            s.wait_for("Wprowadzone stawki VAT:")
            self.assertIn(" D = 0%   E = ZW   F = -1%", s.screen_text())
            self.assertIn(" G = -1%", s.screen_text())
            s.key("enter")
            self.assertEqual(end_program(s).code, 0)
        server.stop()

    def test_printer_errors_show_their_window_and_the_program_goes_on(self):
        long_text = "x" * 120
        # Each rule counts the requests that reach it: every one takes the first.
        server = self.standin(rules="\n".join([
            "kind=1 text^=0#t nth=1 -> reply 1 13",
            "kind=1 text^=0#t nth=1 -> reply 1 253",
            "kind=1 text^=0#t nth=1 -> reply 1 254 " + long_text,
            "kind=1 text^=0#t nth=1 -> reset",
        ]))
        with self.co.start() as s:
            for expected in ("013: Inny/nierozpoznany błąd.",
                             "KLI: błąd komunikacji z serwerem drukraki",
                             "254: SERV:" + "x" * 68 + "║"):
                fiscal_menu(s, "1")
                s.wait_for("Błąd drukarki fiskalnej ")
                s.wait_for(expected)  # a long text stops at the frame
                s.key("enter")
                s.wait_for("^cBłąd drukarki fiskalnej.".replace("^c", ""))
                s.key("enter")
            fiscal_menu(s, "1")  # the server drops the connection: no window, the notice
            s.wait_for("Błąd drukarki fiskalnej.", timeout=20)
            s.key("enter")
            self.assertEqual(end_program(s).code, 0)
        server.stop()

    def test_reset_cancels_a_stuck_transaction(self):
        server = self.standin()
        with self.co.start() as s:
            packet = bytearray(1027)
            packet[0] = 1
            check = 255
            for b in b"0$h":
                check ^= b
            packet[1] = check
            packet[3:6] = b"0$h"
            c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            c.connect(SOCKET)
            c.sendall(bytes(packet))
            c.recv(1027)
            c.close()
            printer_menu(s, 3)
            time.sleep(1.5)
            events = server.events()
            self.assertTrue(any(e["ev"] == "request" and e["text"].startswith("0$e") for e in events))
            self.assertTrue(any(e["ev"] == "request" and e["kind"] == 2 and e["text"] == "\u0018"
                                for e in events), events)
            self.assertTrue(any(e["ev"] == "cancel" for e in events), events)
            self.assertEqual(end_program(s).code, 0)
        server.stop()

    def test_fiscal_printing_off_never_connects(self):
        server = self.standin()
        fiscal_setting(self.co, False)
        try:
            with self.co.start() as s:
                fiscal_menu(s, "1")
                time.sleep(0.5)
                printer_menu(s, 2)
                time.sleep(0.5)
                self.assertEqual(end_program(s).code, 0)
        finally:
            fiscal_setting(self.co, True)
        self.assertEqual(server.requests(), [])
        server.stop()


if __name__ == "__main__":
    unittest.main()
