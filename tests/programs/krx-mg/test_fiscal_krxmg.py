"""krx-mg with fiscal printing on, against fiscal-standin on the fixed
socket path: the start-up probe and its refusals, the goodbye at the end,
the fiscal menu commands and the printer's error windows; with fiscal
printing off nothing ever reaches the server."""

import socket
import unittest

import krxmg
import krxtest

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
            # The stand-in journals the close once it has read "/DISCON",
            # which is not answered: that may come after the menu.
            krxtest.wait_until(server.requests, ["open", "/KASA_NR", "/GET_PTU", "/DISCON", "close"],
                               what="the start-up probe")
            printer_menu(s, 2)  # Informacja o stawkach PTU: not asked again
            s.wait_for("Wprowadzone stawki VAT:")
            text = s.screen_text()
            for line in (" A = 22%   B = 7%   C = 3%", " D = 0%   E = ZW   F = brak", " G = brak"):
                self.assertIn(line, text)
            s.key("enter")
            self.assertEqual(len(server.requests()), 5)

            fiscal_menu(s, "1")  # Stan kasy, with the user's cashier
            krxtest.wait_until(server.requests, lambda requests: "0#t0001\rAnna\r" in requests,
                               what="the register state request")

            printer_menu(s, 0)  # the clock
            s.wait_for("Aktualny czas ustawiony w drukarce:")
            s.key("enter")
            self.assertIn("/GET_RTC", server.requests())

            before = len(krxtest.wait_until(server.requests,
                                            lambda requests: requests.count("open") == requests.count("close"),
                                            what="the clock's connection closed"))
            printer_menu(s, 1)  # set the clock? no: nothing is sent
            s.wait_for("zgodny z zegarem w komputerze?")
            s.text("n")  # "Nie" takes the focus, Enter presses it
            s.key("enter")
            s.wait_gone("zgodny z zegarem w komputerze?")

            fiscal_menu(s, "5")  # periodic report
            s.wait_for("Raport okresowy")
            s.text("2004.12.01")
            s.key("tab")
            s.text("2005.01.31")
            s.key("enter")
            requests = krxtest.wait_until(server.requests, lambda requests: len(requests) > before + 1,
                                          what="the periodic report")
            # Nothing went out for the clock: the report's connection comes next.
            self.assertEqual(requests[before], "open", requests[before:])
            self.assertTrue(requests[before + 1].startswith("04;12;1;05;1;31;0#o0001\rAnna\r"), requests[before:])
            self.assertEqual(end_program(s).code, 0)
        krxtest.wait_until(lambda: server.requests()[-3:], ["open", "/DISCON", "close"], what="the goodbye")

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
                        krxtest.wait_until(lambda: server.requests()[-3:], ["open", "/DISCON", "close"],
                                           what="the goodbye")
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
            # CAN goes out unanswered: the journal, not the screen, tells it came.
            def reset_done(events):
                return (any(e["ev"] == "cancel" for e in events) and
                        any(e["ev"] == "request" and e["kind"] == 2 and e["text"] == "\u0018" for e in events))
            events = krxtest.wait_until(server.events, reset_done, what="the reset's CAN and cancel")
            self.assertTrue(any(e["ev"] == "request" and e["text"].startswith("0$e") for e in events))
            self.assertEqual(end_program(s).code, 0)
        server.stop()

    def test_fiscal_printing_off_never_connects(self):
        server = self.standin()
        fiscal_setting(self.co, False)
        try:
            with self.co.start() as s:
                # Each menu opens only once the command before it is done.
                fiscal_menu(s, "1")
                printer_menu(s, 2)
                self.assertEqual(end_program(s).code, 0)
        finally:
            fiscal_setting(self.co, True)
        self.assertEqual(server.requests(), [])
        server.stop()


if __name__ == "__main__":
    unittest.main()
