"""Opening balances of the cash book and the bank account in krx-mg: the
field as loaded, Porzuć, the insert and the update of the one opening row,
the minus sign refused for cash and taken for the bank, and two stations
saving the first balance at once."""

import unittest

import krxmg
from cash_screens import check_invariants, end_program, open_opening_balance

FIELD_ROW_TEXT = "Kwota:"


def field(s):
    """The amount field's text as shown."""
    for row in s.rows():
        if FIELD_ROW_TEXT in row:
            return row.split(FIELD_ROW_TEXT, 1)[1].split("║")[0].strip(" \u25ba\u25c4")
    raise AssertionError("no amount field:\n" + "\n".join(s.rows()))


class OpeningBalance(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.addCleanup(check_invariants, self, self.co)

    def opening(self):
        return self.co.query("SELECT Nr,Data,Kwota,Bank FROM KP ORDER BY Bank;")

    def test_cash_then_bank(self):
        with self.co.start() as s:
            open_opening_balance(s, cash=True)
            self.assertEqual(field(s), "")
            s.text("12")
            s.key("esc")  # Porzuć writes nothing
            s.wait_gone(" Kasa - bilans otwarcia ")

            open_opening_balance(s, cash=True)
            self.assertEqual(field(s), "")  # Porzuć wrote nothing
            s.text("-500")  # no minus in the cash book
            s.key("enter")
            s.wait_gone(" Kasa - bilans otwarcia ")

            open_opening_balance(s, cash=True)
            self.assertEqual(field(s), "500.00")  # loaded from the row just inserted
            s.text("650.5")
            s.key("enter")
            s.wait_gone(" Kasa - bilans otwarcia ")

            open_opening_balance(s, cash=False)
            s.text("-120")
            s.key("enter")
            s.wait_gone(" Bank - bilans otwarcia ")

            open_opening_balance(s, cash=False)
            self.assertEqual(field(s), "-120.00")
            s.key("esc")
            end_program(s)
        self.assertEqual(self.opening(), [["0", "0000-00-00", "650.50", "N"],
                                          ["0", "0000-00-00", "-120.00", "T"]])

    def test_a_zero_balance_starts_empty_and_the_field_is_required(self):
        self.co.sql("INSERT INTO KP (Nr,Data,Kwota,Bank) VALUES (0,'0000-00-00',0,'N');")
        with self.co.start() as s:
            open_opening_balance(s, cash=True)
            self.assertEqual(field(s), "")
            s.key("enter")
            s.wait_for("To pole nie może być puste !")
            s.key("enter")
            s.text("0")
            s.key("enter")
            s.wait_gone(" Kasa - bilans otwarcia ")
            end_program(s)
        self.assertEqual(self.opening(), [["0", "0000-00-00", "0.00", "N"]])

    def test_two_stations_saving_the_first_balance_leave_one_row(self):
        with self.co.start() as a, self.co.start() as b:
            open_opening_balance(a, cash=True)
            open_opening_balance(b, cash=True)
            a.text("100")
            b.text("200")
            a.key("enter")
            end_program(a)
            b.key("enter")
            end_program(b)
        self.assertEqual(self.opening(), [["0", "0000-00-00", "200.00", "N"]])


if __name__ == "__main__":
    unittest.main()
