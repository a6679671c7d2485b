"""The retail receipt in krx-mg with fiscal printing on, against
fiscal-standin on the fixed socket path: the receipt dialog, the stored
receipt and its goods-issue note, the printer's journal, and a printer
that fails in the middle of a receipt."""

import os
import signal
import unittest

import krxmg
import krxtest
import register_fixture
import stock_checks
from sale_screens import add_goods, add_service, broken_invariants, enter_quantity, open_picker

# The stand-in and the fiscal setting of the test HOME, shared with the
# fiscal menu's tests.
from fiscalstandin import StandIn, fiscal_setting

# Wiertarka: batch A (3 free at 10.00), margin 25 %: 12.50 net, 15.38 gross.
FIXTURE = r"""
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23),(2,'8%','B',8);
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia');
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Cena,Stan,Filia_ID) VALUES
 (1,'A001','Wiertarka',1,1,25,15,3,1);
INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,WzIlosc,Filia_ID) VALUES (1,1,10,3,0,1);
INSERT INTO Uslugi (ID,Kod,Nazwa,Il_Jedn,Cena_Jedn,StVAT_ID) VALUES (1,'U1','Montaz','szt',30,2);
"""


def open_receipt(s):
    s.key("f4")
    s.wait_for("Paragon detaliczny")
    s.wait_for("[F4] OK")


def issue_receipt(s, first=True, press=True):
    if press:
        s.key("f4")
    if first:
        for kind in ("paragon fiskalny", "WZ"):
            s.wait_for(kind)
            s.key("enter")
            s.wait_gone(kind)


class SaleReceipt(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(FIXTURE)
        fiscal_setting(self.co, True)

    def start_standin(self, rules=""):
        standin = StandIn(rules=rules)
        self.addCleanup(standin.stop)
        return standin

    def receipt_requests(self, standin):
        return [r for r in standin.requests() if "$" in r]

    def receipt_numbers(self, standin):
        return [e["number"] for e in standin.events() if e["ev"] == "receipt"]

    def test_receipt_with_goods_and_a_service(self):
        co = self.co
        standin = self.start_standin()
        with co.start() as s:
            open_receipt(s)
            self.assertIn("Odbiorca: Klient indywidualny/sprzedaż detaliczna", s.screen_text())
            self.assertIn("GOTÓWKA", s.screen_text())
            add_goods(s, "A", "2")
            s.wait_for("Ilość pozycji: 1")
            add_service(s, "1", "30")
            s.wait_for("Brutto: 63.16")  # 15.38 * 2 + 32.40
            issue_receipt(s)
            s.wait_gone("[F4] OK")
            # The drawer opens last, after the receipt is stored and registered.
            krxtest.wait_until(lambda: self.receipt_requests(standin), lambda requests: "1$d" in requests,
                               what="the drawer command")

        self.assertEqual(co.query("SELECT Nr,Brutto,Uslugi,Fakt_Nr,WZH_ID<>0 FROM Paragon"),
                         [["1", "63.16", "T", "0", "1"]])
        self.assertEqual(co.query("SELECT h.Nr,h.NrFakt,h.Odb_ID,h.Paragon FROM WZH h, Paragon p WHERE h.ID=p.WZH_ID"),
                         [["1", "1", "0", "T"]])
        self.assertEqual(co.query("SELECT Cena,Ilosc,PZ_ID FROM WZ"), [["12.50", "2.00", "1"]])
        self.assertEqual(co.query("SELECT Cena,Paragon_Nr,Fakt_Nr FROM US"), [["30.00", "1", "0"]])
        self.assertEqual(co.query("SELECT Stan FROM Magazyn"), [["1.00"]])
        self.assertEqual(broken_invariants(co), {})
        requests = self.receipt_requests(standin)
        self.assertIn("0$h", requests, requests)
        lines = [r for r in requests if "$l" in r]
        self.assertEqual(len(lines), 2, requests)
        self.assertTrue(lines[0].startswith("1$lWiertarka\r2.00\rA/15.38/30.76/"), lines)
        self.assertTrue(lines[1].startswith("2$lMontaz\r1.00\rB/32.40/32.40/"), lines)
        closing = [r for r in requests if "$y" in r]
        self.assertEqual(len(closing), 1, requests)
        self.assertIn("KRX000001", closing[0])
        self.assertIn("63.16/", closing[0])
        self.assertIn("1$d", requests)

    def test_receipt_grosses_on_screen_paper_stored_and_on_its_invoice(self):
        """Half a grosz rounds up on screen, on paper and stored; a gross
        that the net stored does not give back (3 at a typed net of 6.4959:
        7.99 a unit registered, 6.50 stored, 6.50 * 1.23 = 8.00) is kept, and
        the invoice made for that receipt asks for the 23.97 paid."""
        co = self.co
        # 36.40 with the margin of 25 %: 45.50 net, 55.965 gross a unit.
        co.sql("INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Stan,Filia_ID) VALUES "
               "(2,'MLT-1000','Mlotek slusarski 1000 g',1,1,25,5,1);"
               "INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,WzIlosc,Filia_ID) VALUES (2,2,36.40,5,0,1);"
               "INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',14);"
               "INSERT INTO Odb (ID,Nazwa,Widoczny) VALUES (1,'Beta','T');")
        standin = self.start_standin()
        printer = register_fixture.printer(self)
        with co.start(cwd=printer.work, env=printer.env) as s:
            open_receipt(s)
            add_goods(s, "M", "2")
            s.wait_for("Brutto: 111.94")  # 55.97 * 2, not 55.96 * 2
            issue_receipt(s)
            s.wait_gone("[F4] OK")
            krxtest.wait_until(lambda: co.query("SELECT Brutto FROM Paragon"), [["111.94"]], 10, "the stored receipt")
            self.assertEqual(co.query("SELECT Cena,Ilosc FROM WZ"), [["45.50", "2.00"]])
            lines = [r for r in self.receipt_requests(standin) if "$l" in r]
            self.assertEqual(len(lines), 1, lines)
            self.assertTrue(lines[0].startswith("1$lMlotek slusarski 1000 g\r2.00\rA/55.97/111.94/"), lines)
            paper = standin.paper()
            self.assertIn("Mlotek slusarski 1000 g  2.00 x 55.97 = 111.94 A", paper)
            self.assertIn("SUMA PLN 111.94", paper)

            # The other 3 by the calculated price ("kalkulowane"), at a net
            # typed with four decimals.
            open_receipt(s)
            open_picker(s)
            s.keys("tab", "tab", "down")
            s.keys("btab", "btab")
            enter_quantity(s, "M", "3", price="6.4959")
            s.key("f1")
            s.wait_gone("Dodaj towary do faktury")
            s.wait_for("Brutto: 23.97")
            issue_receipt(s, first=False)
            s.wait_gone("[F4] OK")
            krxtest.wait_until(lambda: co.query("SELECT Cena,CenaBrutto,Ilosc FROM WZ WHERE Nr=2"),
                               [["6.50", "7.99", "3.00"]], 10, "the stored receipt")
            self.assertIn("Mlotek slusarski 1000 g  3.00 x 7.99 = 23.97 A", standin.paper())

            # Its copy and its invoice, from the receipt register, printed.
            s.key("esc")
            s.key("f10")
            s.text("p")  # Sprzedaż
            s.text("r")  # Ewidencja paragonów
            s.wait_for(" Przeglądanie paragonów sprzedaży ")
            s.key("enter")
            s.wait_for("KRX000002")
            s.key("ctrl-e")
            register_fixture.print_report_menu(s)
            copy = b"".join(printer.pages(clear=True))
            self.assertRegex(copy, rb"Paragon nr KRX000002")
            self.assertRegex(copy, rb" 7\.99.\s+23\.97.\s+23%")
            self.assertRegex(copy, rb"RAZEM:.\s+23\.97.  -  .\s+4\.48.")
            s.key("ctrl-f")
            s.wait_for(" Wystawienie faktury do paragonu ")
            s.keys("tab", "down")
            s.text("p")
            s.key("enter")
            s.wait_for("przelew")
            s.keys("tab", "down")
            s.text("B")
            s.keys("enter", "tab", "tab", "enter")
            s.wait_for("Faktura VAT")  # the warehouse's first invoice
            s.key("enter")
            s.wait_for("została wystawiona.")
            s.key("enter")
            s.key("esc")
            s.wait_gone(" Zastawienie paragonów")
            s.key("f10")
            s.text("p")
            s.text("e")  # Ewidencja faktur sprzedaży
            s.wait_for(" Przeglądanie faktur sprzedaży ")
            s.key("enter")
            s.wait_for(" Ewidencja faktur sprzedaży ")
            s.key("ctrl-d")
            register_fixture.confirm_print(s)
        page = b"".join(printer.pages())
        self.assertEqual(register_fixture.amount_due(page), "23.97")
        # In gross prices: 7.99 a unit; VAT 4.48 out of 23.97, net 19.49.
        self.assertRegex(page, rb"Cena brutto.*\r\n.*\r\n.* 7\.99.\s+19\.49.\s+23%.\s+4\.48.\s+23\.97.")

    def test_paper_out_keeps_the_stored_receipt(self):
        co = self.co
        self.start_standin(rules="kind=1 text^=2$l -> paper-out")
        with co.start() as s:
            open_receipt(s)
            add_goods(s, "A", "1")
            s.wait_for("Ilość pozycji: 1")
            add_service(s, "1", "30")
            s.wait_for("Ilość pozycji: 2")
            issue_receipt(s)
            s.wait_for("Błąd drukarki fiskalnej")
            s.key("enter")
            s.wait_for("Paragon nie został zarejestrowany !!")
            s.key("enter")
            s.wait_gone("[F4] OK")
            stock_checks.wait_sale_invariants(co)
        self.assertEqual(co.query("SELECT Nr FROM Paragon"), [["1"]])
        self.assertEqual(co.query("SELECT Stan FROM Magazyn"), [["2.00"]])

    def sell_one(self, s, first):
        open_receipt(s)
        add_goods(s, "A", "1")
        s.wait_for("Ilość pozycji: 1")
        issue_receipt(s, first)

    def test_a_lost_closing_reply_never_registers_a_number_twice(self):
        co = self.co
        standin = self.start_standin(rules="kind=1 text^=0;0;1;0;0;0;0;1;0;$y nth=1 -> lose-reply")
        with co.start() as s:
            self.sell_one(s, True)
            s.wait_for("Paragon nie został zarejestrowany !!", timeout=60)
            s.key("enter")
            s.wait_gone("[F4] OK")
            self.sell_one(s, False)
            s.wait_gone("[F4] OK")
            krxtest.wait_until(lambda: self.receipt_numbers(standin), ["KRX000001", "KRX000002"],
                               what="the registered receipts")
        receipts = [e for e in standin.events() if e["ev"] == "receipt"]
        self.assertEqual([r["number"] for r in receipts], ["KRX000001", "KRX000002"], receipts)
        self.assertFalse(any(r["dup"] for r in receipts))
        self.assertEqual(len([r for r in self.receipt_requests(standin) if "$y" in r]), 2)
        self.assertEqual(co.query("SELECT Nr,Brutto FROM Paragon ORDER BY Nr"), [["1", "15.38"], ["2", "15.38"]])

    def test_a_refused_receipt_row_stores_and_prints_nothing(self):
        """The issue's last insert fails: the whole receipt, its note and the
        stock go back, and the printer is never asked to start."""
        co = self.co
        standin = self.start_standin()
        co.sql("CREATE TRIGGER refuse BEFORE INSERT ON Paragon FOR EACH ROW "
               "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='refused';")
        with co.start() as s:
            self.sell_one(s, True)
            s.wait_for("refused")
            s.key("enter")
            s.wait_for("Paragon nie został wystawiony.")
            s.key("enter")
            s.wait_gone("[F4] OK")
            stock_checks.wait_sale_invariants(co)
        self.assertEqual(co.query("SELECT (SELECT COUNT(*) FROM Paragon)+(SELECT COUNT(*) FROM WZH)+"
                                  "(SELECT COUNT(*) FROM WZ)"), [["0"]])
        self.assertEqual(co.query("SELECT Stan FROM Magazyn"), [["3.00"]])
        self.assertEqual(co.query("SELECT WzIlosc FROM PZ"), [["0.00"]])
        self.assertEqual(broken_invariants(co), {})
        self.assertNotIn("0$h", self.receipt_requests(standin))

    def test_release_after_a_fiscal_failure_spares_another_stations_hold(self):
        """A's receipt is stored, then the printer is slow on its first line
        and out of paper on the second; B reserves the same goods meanwhile.
        A's release after the failure leaves B's reservation whole."""
        co = self.co
        co.sql("INSERT INTO Paragon (Nr,Filia_ID) VALUES (4,1); INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (6,1,0);")
        self.start_standin(rules="kind=1 text^=1$l -> slow 4\nkind=1 text^=2$l -> paper-out")
        other = co.add_user("v" + co.name[2:])
        with co.start() as a, co.start(login=other) as b:
            open_receipt(a)
            add_goods(a, "A", "1")
            a.wait_for("Ilość pozycji: 1")
            add_service(a, "1", "30")
            a.wait_for("Ilość pozycji: 2")
            open_receipt(b)
            open_picker(b)
            a.key("f4")
            krxtest.wait_until(lambda: co.query("SELECT COUNT(*) FROM Paragon WHERE Nr=5"), [["1"]],
                               what="A's stored receipt")
            b.key("ctrl-r")
            b.wait_for("A001")
            enter_quantity(b, "A", "1")
            a.wait_for("Błąd drukarki fiskalnej", timeout=20)
            a.key("enter")
            a.wait_for("Paragon nie został zarejestrowany !!")
            a.key("enter")
            a.wait_gone("[F4] OK")
            self.assertEqual(co.query("SELECT Stan,RezerwaTMP,LockPID<>0 FROM Magazyn"), [["2.00", "1.00", "1"]])
            self.assertEqual(co.query("SELECT WzIlosc,RezerwaTMP FROM PZ"), [["1.00", "1.00"]])
            b.key("esc")
            b.wait_gone("Dodaj towary do faktury")
            b.key("esc")
            b.wait_gone("[F4] OK")
            stock_checks.wait_sale_invariants(co)

    def test_two_stations_register_receipts_together(self):
        co = self.co
        co.sql("INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Stan,Filia_ID) VALUES "
               "(2,'B002','Mlotek',1,1,0,5,1);"
               "INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,Filia_ID) VALUES (2,2,8,5,1);"
               "INSERT INTO Paragon (Nr,Filia_ID) VALUES (4,1); INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (6,1,0);")
        standin = self.start_standin()
        other = co.add_user("v" + co.name[2:])
        with co.start() as a, co.start(login=other) as b:
            for _ in range(2):
                for s, code in ((a, "A"), (b, "B")):
                    open_receipt(s)
                    add_goods(s, code, "1")
                    s.wait_for("Ilość pozycji: 1")
                a.key("f4")
                b.key("f4")
                a.wait_gone("[F4] OK", timeout=30)
                b.wait_gone("[F4] OK", timeout=30)
            krxtest.wait_until(lambda: len(self.receipt_numbers(standin)), 4, timeout=30,
                               what="the registered receipts")
        receipts = [e for e in standin.events() if e["ev"] == "receipt"]
        self.assertFalse(any(r["dup"] for r in receipts), receipts)
        journal = sorted((r["number"], "%.2f" % float(r["total"])) for r in receipts)
        stored = [("KRX%06d" % int(nr), brutto) for nr, brutto in
                  co.query("SELECT Nr,Brutto FROM Paragon WHERE Nr>4 ORDER BY Nr")]
        self.assertEqual(journal, stored)
        self.assertEqual([nr for nr, _ in stored], ["KRX000005", "KRX000006", "KRX000007", "KRX000008"])
        self.assertEqual(broken_invariants(co), {})

    def test_printer_offline_twice_then_online(self):
        co = self.co
        standin = self.start_standin(rules="# none until the receipt")
        with co.start() as s:
            open_receipt(s)
            add_goods(s, "A", "1")
            s.wait_for("Ilość pozycji: 1")
            # Switched off only now: the start-up probe has passed.
            with open(os.path.join(standin.dir, "rules"), "w") as rules:
                rules.write("kind=3 text^=/ISONLINE times=2 -> offline\n")
            standin.proc.send_signal(signal.SIGHUP)
            krxtest.wait_until(lambda: len([e for e in standin.events() if e["ev"] == "rules"]), 2, timeout=5,
                               what="the rules re-read")
            s.key("f4")
            for _ in range(2):
                s.wait_for("Drukarka fiskalna niepodłączona.")
                s.keys("btab", "enter")  # "Tak"
                s.settle()
            issue_receipt(s, first=True, press=False)
            s.wait_gone("[F4] OK")
            krxtest.wait_until(lambda: self.receipt_numbers(standin), ["KRX000001"], what="the registered receipt")
        self.assertEqual(self.receipt_numbers(standin), ["KRX000001"])
        self.assertEqual(broken_invariants(co), {})

    def test_printer_offline_answered_no_stores_nothing(self):
        co = self.co
        standin = self.start_standin()
        with co.start() as s:
            open_receipt(s)
            add_goods(s, "A", "1")
            s.wait_for("Ilość pozycji: 1")
            standin.stop()
            s.key("f4")
            s.wait_for("Drukarka fiskalna niepodłączona.")
            s.key("enter")  # "Nie", the default
            s.wait_for("Wystawianie paragonu")
            s.key("enter")
            s.wait_gone("[F4] OK")
            stock_checks.wait_sale_invariants(co)
        self.assertEqual(co.query("SELECT COUNT(*) FROM Paragon"), [["0"]])
        self.assertEqual(broken_invariants(co), {})


if __name__ == "__main__":
    unittest.main()
