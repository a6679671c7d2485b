"""The ledger window of krx-pkpir on a real server and pty: the period,
the list and its info line, adding through the counterparty picker,
changing and deleting, texts with quotes and backslashes stored as typed,
an imported entry saved back unchanged, an entry deleted meanwhile, and
the error window of a database without Kpir."""

import unittest

import krxmg
import krxtest
import pkpir

LONG_NUMBER = "12345678901/HURT/IDX/2025/"  # 26 characters, wider than its line
LONG_FIRM = "Hurtownia Artykulow Biurowych i Papierniczych Kowalski Sp.J."  # 61


def stored(co, columns, entry_id):
    """The columns of one Kpir row as the bytes stored (HEX), decoded as
    code page 852."""
    hexed = ",".join("HEX(%s)" % c for c in columns)
    row = co.query("SELECT %s FROM Kpir WHERE ID=%d" % (hexed, entry_id))[0]
    return [bytes.fromhex(h).decode("cp852") for h in row]


def entry_id(co, where):
    return int(co.query("SELECT ID FROM Kpir WHERE %s" % where)[0][0])


class LedgerEntries(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(
            "INSERT INTO Odb (Nazwa,Adres) VALUES ('Odbiorca \"Q\" Sp.','ul. Ta\\\\k 1'),('Zeta','z'),('Zeta','z2');"
            "INSERT INTO Dost (Nazwa,Adres) VALUES ('Dostawca X','adres D');"
            "INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Koszt1,Koszt2) "
            "VALUES ('2020-01-10','FV/10','Firma A','Adres A','Zakup A',5,0);"
            "INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Przychod1) "
            "VALUES ('2020-01-20','%s','%s','ul. Dluga 1','Sprzedaz B',100);" % (LONG_NUMBER, LONG_FIRM))

    def open_ledger(self, s, start="2020.01.01"):
        s.key("f5")
        s.wait_for("Zakres wpisów w książce")
        s.text(start)  # the preset text is marked: typing replaces it
        s.key("enter")
        s.wait_for("Podatkowa Książka Przychodów i Rozchodów")

    def info(self, s):
        """The info line under the list."""
        return s.rows()[19]

    def test_list_rows_and_info_line(self):
        # Amounts past their 10 columns show whole, the firm giving up the cells.
        self.co.sql("INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Przychod1,Przychod2,Koszt1) VALUES "
                    "('2020-01-21','FV/21','%s','a','o',999999999,0,0),"
                    "('2020-01-22','FV/22','%s','a','o',0,0,-9999999999.99),"
                    "('2020-01-23','FV/23','%s','a','o',9999999999.99,12.5,0);" % ((LONG_FIRM,) * 3))
        with pkpir.start(self.co) as s:
            self.open_ledger(s)
            rows = s.rows()
            self.assertIn("2020.01.10│FV/10" + " " * 15 + "│Firma A" + " " * 23 + "│      5.00", rows[3])
            # The long number cut to its 20 columns, the firm to 30: the
            # amounts stay under their header.
            self.assertIn("2020.01.20│" + LONG_NUMBER[:20] + "│" + LONG_FIRM[:30] + "│    100.00", rows[4])
            self.assertIn("│" + LONG_FIRM[:28] + "│999999999.00", rows[5])
            self.assertIn("│" + LONG_FIRM[:26] + "│-9999999999.99", rows[6])
            self.assertIn("│" + LONG_FIRM[:26] + "│10000000012.49", rows[7])
            self.assertIn("Zakup A" + " " * 53 + " (Koszt   )", self.info(s))
            s.key("down")
            self.assertIn("Sprzedaz B" + " " * 50 + " (Przychód)", self.info(s))

    def test_add_through_the_customer_picker_keeps_every_text_as_typed(self):
        with pkpir.start(self.co) as s:
            self.open_ledger(s)
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 1/2")
            s.text("2020.01.15")
            s.key("tab")
            s.text("N'1\"\\2")
            s.key("ctrl-w")
            s.wait_for("Dostawcy")
            s.key("esc")  # like "Odbiorcy": the customers
            s.wait_for("Wybór danych kontrahenta")
            picker = s.screen_text()
            self.assertNotIn("Dostawca X", picker)
            self.assertEqual(picker.count("Zeta"), 1)  # equal names once
            s.key("enter")
            s.wait_for("ul. Ta\\k 1")
            page = s.screen_text()
            self.assertIn("2020.01.15", page)
            self.assertIn("N'1\"\\2", page)
            self.assertIn("Odbiorca \"Q\" Sp.", page)
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 2/2")
            s.text("Opis 'a' \"b\" \\c")
            s.key("tab")
            s.text("12,50")  # the decimal comma is the point
            for _ in range(8):
                s.key("tab")
            s.text("U'\"\\")
            s.key("ctrl-o")
            s.wait_gone("Dane wpisu 2/2")
            new = int(krxtest.wait_until(lambda: self.co.query("SELECT ID FROM Kpir WHERE Data='2020-01-15'"),
                                         lambda rows: rows != [], what="the added entry")[0][0])
            self.assertEqual(stored(self.co, ("Nr_dowodu", "Firma", "Adres", "Opis", "Uwagi"), new),
                             ["N'1\"\\2", "Odbiorca \"Q\" Sp.", "ul. Ta\\k 1", "Opis 'a' \"b\" \\c", "U'\"\\"])
            self.assertEqual(self.co.query("SELECT Przychod1,Przychod2,Koszt1,Inne FROM Kpir WHERE ID=%d" % new),
                             [["12.50", "0.00", "0.00", "0.00"]])
            # Listed in date order, the focus on the first row.
            self.assertIn("2020.01.15│N'1\"\\2", s.row(4))
            self.assertIn("Zakup A", self.info(s))

    def test_change_saves_untouched_texts_and_amounts_whole_and_empty_amounts_as_zero(self):
        # The widest values the amount columns hold, and grosze a field of
        # 10 characters cut.
        self.co.sql("INSERT INTO Kpir (Data,Nr_dowodu,Firma,Adres,Opis,Przychod1,Przychod2,Koszt5,Inne) "
                    "VALUES ('2020-01-25','W','F','A','Szerokie',999999999,12345678.95,-9999999999.99,"
                    "9999999999.99);")
        wide = entry_id(self.co, "Data='2020-01-25'")
        wide_amounts = "SELECT Przychod1,Przychod2,Koszt5,Inne FROM Kpir WHERE ID=%d" % wide
        held = self.co.query(wide_amounts)
        self.assertEqual(held, [["999999999.00", "12345678.95", "-9999999999.99", "9999999999.99"]])
        with pkpir.start(self.co) as s:
            self.open_ledger(s)
            imported = entry_id(self.co, "Data='2020-01-20'")
            s.key("down")
            s.key("enter")  # "Zmień" is the default
            s.wait_for("Dane wpisu 1/2")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 2/2")
            for _ in range(9):
                s.key("tab")
            s.text("tylko uwagi")
            s.key("ctrl-o")
            s.wait_gone("Dane wpisu 2/2")
            krxtest.wait_until(lambda: stored(self.co, ("Nr_dowodu", "Firma", "Uwagi"), imported),
                               [LONG_NUMBER, LONG_FIRM, "tylko uwagi"], what="the changed entry")
            self.assertIn("Zakup A", self.info(s))  # focus back on the first row

            first = entry_id(self.co, "Data='2020-01-10'")
            s.key("enter")
            s.wait_for("Dane wpisu 1/2")
            s.keys("tab", "tab")
            s.text("F'\"\\")
            s.keys("tab", "tab")
            s.text("A'\"\\")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 2/2")
            amounts = s.screen_text()
            self.assertRegex(amounts, r"Zakup towarów handl.i mat. wg cen zakupu: +5\.00")
            self.assertRegex(amounts, r"Koszty uboczne zakupu\.+: +║")  # 0 opens empty
            s.key("ctrl-o")
            s.wait_gone("Dane wpisu 2/2")
            krxtest.wait_until(lambda: stored(self.co, ("Firma", "Adres"), first), ["F'\"\\", "A'\"\\"],
                               what="the changed entry")
            self.assertEqual(self.co.query("SELECT Koszt1,Koszt2 FROM Kpir WHERE ID=%d" % first),
                             [["5.00", "0.00"]])

            s.keys("down", "down", "enter")
            s.wait_for("Dane wpisu 1/2")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 2/2")
            page = s.screen_text()
            for shown in ("usług.....:  999999999.00 ", "przychody.....................:  12345678.95 ",
                          "wydatki.......................:  -9999999999.99 ", "Inne.:  9999999999.99 "):
                self.assertIn(shown, page)
            s.key("ctrl-o")
            s.wait_gone("Dane wpisu 2/2")
            self.assertNotIn("kropka", s.screen_text())
            s.key("esc")
            self.assertEqual(pkpir.quit(s).code, 0)
        self.assertEqual(self.co.query(wide_amounts), held)

    def test_cancelled_pages_change_nothing(self):
        with pkpir.start(self.co) as s:
            self.open_ledger(s)
            before = self.co.query("SELECT * FROM Kpir ORDER BY ID")
            s.key("enter")
            s.wait_for("Dane wpisu 1/2")
            s.text("X")
            s.key("esc")
            s.wait_gone("Dane wpisu 1/2")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 1/2")
            s.text("2020.01.16")
            s.keys("tab")
            s.text("N")
            s.keys("tab")
            s.text("F")
            s.keys("tab", "tab")
            s.text("A")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 2/2")
            s.key("esc")
            s.wait_gone("Dane wpisu 2/2")
            self.assertEqual(self.co.query("SELECT * FROM Kpir ORDER BY ID"), before)

    def test_entry_deleted_meanwhile_and_delete_no_then_yes(self):
        with pkpir.start(self.co) as s:
            self.open_ledger(s)
            self.co.sql("DELETE FROM Kpir WHERE Data='2020-01-10';")
            s.key("enter")
            s.wait_for("Nie można odczytać danych.")
            s.key("enter")
            s.wait_gone("Nie można odczytać danych.")
            s.key("ctrl-u")
            s.wait_for("Usunąć ?")
            self.assertIn("FV/10", s.screen_text())
            s.key("ctrl-t")  # deleting it again changes nothing and reloads
            s.wait_gone("FV/10")
            self.assertIn(LONG_NUMBER[:20], s.row(3))
            s.key("ctrl-u")
            s.wait_for("Usunąć ?")
            s.key("enter")  # on "Nie", which has the focus
            s.wait_gone("Usunąć ?")
            self.assertEqual(len(self.co.query("SELECT ID FROM Kpir")), 1)
            s.key("ctrl-u")
            s.wait_for("Usunąć ?")
            s.key("ctrl-t")
            s.wait_gone(LONG_NUMBER)
            self.assertEqual(self.co.query("SELECT ID FROM Kpir"), [])

    def test_period_cancelled_or_reversed(self):
        with pkpir.start(self.co) as s:
            s.key("f5")
            s.wait_for("Zakres wpisów w książce")
            s.key("esc")
            s.wait_gone("Zakres wpisów w książce")
            self.assertNotIn("Podatkowa", s.screen_text())
            s.key("f5")
            s.wait_for("Zakres wpisów w książce")
            s.text("2020.02.01")
            s.key("tab")
            s.text("2020.01.01")
            s.key("enter")
            s.wait_for("Podatkowa Książka Przychodów i Rozchodów")
            self.assertNotIn("FV/10", s.screen_text())
            s.key("ctrl-z")  # Change does nothing without rows
            s.key("ctrl-u")  # nor does Delete
            self.assertNotIn("Dane wpisu", s.screen_text())
            self.assertNotIn("Usunąć", s.screen_text())
            s.key("ctrl-d")  # Add still works
            s.wait_for("Dane wpisu 1/2")
            s.text("2020.03.01")
            s.key("tab")
            s.text("N3")
            s.key("tab")
            s.text("F3")
            s.keys("tab", "tab")
            s.text("A3")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 2/2")
            s.text("O3")
            s.key("ctrl-o")
            s.wait_gone("Dane wpisu 2/2")
            krxtest.wait_until(lambda: self.co.query("SELECT Nr_dowodu FROM Kpir WHERE Data='2020-03-01'"), [["N3"]],
                               what="the added entry")

    def test_error_window_of_a_database_without_kpir(self):
        self.co.sql("DROP TABLE Kpir;")
        for args, top_left, bottom_right in pkpir.ERROR_FRAMES:
            with self.subTest(args=args):
                with pkpir.start(self.co, args=args) as s:
                    s.key("f5")
                    s.wait_for("Zakres wpisów w książce")
                    s.key("enter")
                    pkpir.check_error_window(self, s, "u_edit", "Kpir", top_left, bottom_right)
                    s.key("enter")
                    s.wait_gone("Błąd bazy danych")
                    s.wait_for("Podatkowa Książka Przychodów i Rozchodów")
                    s.key("esc")
                    s.wait_gone("Podatkowa Książka Przychodów i Rozchodów")
                    self.assertEqual(pkpir.quit(s).code, 0)


if __name__ == "__main__":
    unittest.main()
