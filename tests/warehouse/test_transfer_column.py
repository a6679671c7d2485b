"""A transfer item that would raise its target card's stock past what the
column holds (Stan double(12,2)) is refused while the transfer window is
open, with the items before it kept: when step 2 adds it, and at OK when
the target was chosen after the items. The rest of the transfer is stored."""

import unittest

import krxmg
import krxtest
import stock_checks
import test_transfer
from test_transfer import QUANTITY, STEP2, TITLE

TOO_LARGE = "przekracza 9999999999.99"


class TransferColumn(test_transfer.TransferScreens, unittest.TestCase):
    def test_an_item_past_the_target_card_is_refused_in_the_window(self):
        # Filia's card of the goods holds 9999999997.00 on a batch of its own.
        self.co.sql(
            "INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,Stan,Filia_ID) VALUES "
            "(21,'W1','Woda \"Zdroj\" \\\\ 1',1,1,'szt',9999999997,%(w)s);"
            "INSERT INTO PZH (Nr,NrFakt,Data,SP,Filia_ID) VALUES (1,'F1','2026-12-01',0,%(w)s);"
            "INSERT INTO PZ (Nr,SP,Magazyn_ID,Cena,Ilosc,StVAT_ID,Filia_ID) VALUES "
            "(1,0,21,2.50,9999999997,1,%(w)s);" % {"w": self.w2})
        with self.co.start() as s:
            # 2 raise it to 9999999999.00; 1 more of the same goods is
            # refused by step 2, which stays open to be mended.
            self.open(s)
            self.add(s, "2")
            s.wait_for("Ilość pozycji: 1")
            self.to_batch(s)
            self.set_quantity(s, "1")
            s.wait_gone(QUANTITY)
            s.key("ctrl-d")
            s.wait_for(TOO_LARGE)
            self.assertIn("Stan towaru", s.screen_text())
            self.assertIn(test_transfer.NAME, s.screen_text())
            s.key("enter")
            s.wait_gone(TOO_LARGE)
            self.assertIn(STEP2, s.screen_text())
            s.key("esc")
            s.wait_gone(STEP2)
            self.wait_reserved("2.00")
            self.assertIn("Ilość pozycji: 1", s.screen_text())
            s.key("btab")
            self.ok(s)
            krxmg.wait_menu(s)
            krxtest.wait_until(lambda: self.co.query("SELECT Stan FROM Magazyn WHERE ID=21;"), [["9999999999.00"]],
                               what="the target card")
            # The target chosen after the item: OK is refused, the window
            # keeps its item.
            self.open(s, target=None)
            self.add(s, "1")
            s.wait_for("Ilość pozycji: 1")
            self.pick_target(s, 1)
            self.ok(s)
            s.wait_for(TOO_LARGE)
            s.key("enter")
            s.wait_gone(TOO_LARGE)
            self.assertIn(TITLE, s.screen_text())
            self.assertIn("Ilość pozycji: 1", s.screen_text())
            s.key("esc")
            krxmg.wait_menu(s)
            self.wait_reserved("0.00")
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM WZH;"), [["1"]])
        self.assertEqual(self.co.query("SELECT ID,Stan FROM Magazyn ORDER BY ID;"),
                         [["11", "3.00"], ["12", "0.00"], ["21", "9999999999.00"]])
        self.assertEqual(self.co.query("SELECT WzIlosc,RezerwaTMP FROM PZ WHERE ID=101;"), [["2.00", "0.00"]])
        self.checks()


if __name__ == "__main__":
    unittest.main()
