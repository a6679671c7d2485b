"""The small catalogues in krx-mg: categories, VAT rates, payment methods
and services refuse to delete a row while one row of a referring table
names it, in the order of their checks and each with its own text, and
delete it once the row is gone; the company options change only their
value."""

import re
import unittest

import krxmg
import krxtest

BUTTON_ROW = 20


class SmallCatalogues(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)

    def start(self):
        """krx-mg with its full menu bar active, ready for hot letters."""
        s = self.co.start()
        s.wait_for("Sprzedaż")
        s.settle()
        return s

    def open(self, s, *letters, title):
        for letter in letters:
            s.text(letter)
        s.wait_for(title)

    def press(self, s, label):
        """Tabs to the button (shown "» label «" while focused) and presses it."""
        for _ in range(8):
            if re.search("» *" + label, s.row(BUTTON_ROW)):
                s.key("enter")
                return
            s.key("tab")
        self.fail("no button %r in %r" % (label, s.row(BUTTON_ROW)))

    def refusals(self, s, first_line, table, delete_form=True):
        """Usuń once per (message, SQL that removes the reference) in `table`:
        each message in turn, the list left as it was; then the delete form."""
        for place, unrefer in table:
            with self.subTest(place=place):
                self.press(s, "Usuń")
                s.wait_for("Jest w dokumencie: %s" % place)
                self.assertIn(first_line, s.screen_text())
                s.key("enter")
                s.wait_gone("Jest w dokumencie:")
                self.co.sql(unrefer)
        if delete_form:
            self.press(s, "Usuń")
            s.wait_for("Usuń dane")

    def test_each_catalogue_refuses_a_referred_row_in_the_order_of_its_checks(self):
        co = self.co
        co.sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (3,'Napoje'),(4,'Owoce');"
               "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (7,'22%','A',22);"
               "INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (5,'Przelew','N',14);"
               "INSERT INTO Uslugi (ID,Kod,Nazwa,Il_Jedn,Cena_Jedn,StVAT_ID) "
               "VALUES (9,'U1','Montaż','szt',150,7);"
               "INSERT INTO Magazyn (ID,Nazwa,Kategoria_ID,StVAT_ID) VALUES (1,'Woda',3,0),(2,'Sok',0,7);"
               "INSERT INTO PZ (ID,StVAT_ID) VALUES (1,7);"
               "INSERT INTO US (ID,Uslugi_ID,StVAT_ID) VALUES (1,0,7),(2,9,0);"
               "INSERT INTO WZ (ID,StVAT_ID) VALUES (1,7);"
               "INSERT INTO Fakt (ID,Zaplata_ID) VALUES (1,5);"
               "INSERT INTO PZH (ID,Zaplata_ID) VALUES (1,5);")
        with self.start() as s:
            # Categories: a filter, then the refusal that keeps the list as
            # it was and the cancelled delete form that reloads it.
            self.open(s, "t", "t", title="Kategorie towarów")
            self.assertIn("Napoje", s.screen_text())
            self.press(s, "Filtr")
            s.wait_for("Ustaw filtr wyszukiwania")
            s.text("woc")
            s.key("enter")
            s.wait_gone("Napoje")
            self.assertIn("Owoce", s.screen_text())
            self.press(s, "Filtr")
            s.wait_for("Ustaw filtr wyszukiwania")
            s.key("enter")
            s.wait_for("Napoje")
            co.sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (8,'Zupy');")
            self.refusals(s, "Nie można usunąć tej grupy.",
                          [("Magazyn.", "DELETE FROM Magazyn WHERE ID=1;")])
            self.assertNotIn("Zupy", s.screen_text())
            self.assertIn("Nazwa:Napoje", s.screen_text())
            s.key("esc")
            s.wait_for("Zupy")
            self.assertEqual(co.query("SELECT Nazwa FROM Kategoria ORDER BY Nazwa"),
                             [["Napoje"], ["Owoce"], ["Zupy"]])
            self.press(s, "Usuń")
            s.wait_for("Usuń dane")
            s.key("enter")
            s.wait_gone("Napoje")
            self.assertEqual(co.query("SELECT Nazwa FROM Kategoria ORDER BY Nazwa"), [["Owoce"], ["Zupy"]])
            s.key("esc")

            self.open(s, "t", "v", title="Stawki VAT")
            self.assertIn(" Opis       │Kod│ Stawka procentowa", s.row(3))
            self.assertIn("22%        │ A │ 22.00", s.row(4))
            self.refusals(s, "Nie można usunąć tej stawki.", [
                ("Magazyn.", "UPDATE Magazyn SET StVAT_ID=0 WHERE ID=2;"),
                ("PZ.", "DELETE FROM PZ;"),
                ("Usługi.", "DELETE FROM US WHERE ID=1;"),
                ("Uslugi.", "UPDATE Uslugi SET StVAT_ID=0;"),
                ("WZ.", "DROP TABLE WZ;"),
            ], delete_form=False)
            # A check that fails stops the delete in the error window.
            self.press(s, "Usuń")
            s.wait_for("(moduł: u_stvat linia: ")
            s.settle(first=1.5)  # the window rings twice, a second apart, before it reads keys
            s.key("enter")
            s.wait_gone("Błąd bazy danych")
            self.assertEqual(co.query("SELECT ID FROM StVAT"), [["7"]])
            co.sql("CREATE TABLE WZ (ID int, StVAT_ID int);")
            self.press(s, "Usuń")
            s.wait_for("Usuń dane")
            s.key("enter")
            s.wait_gone("22%")
            self.assertEqual(co.query("SELECT ID FROM StVAT"), [])
            s.key("esc")

            self.open(s, "t", "p", title="Sposoby zapłaty")
            self.refusals(s, "Nie można usunąć tego sposobu zapłaty.", [
                ("Faktura.", "DELETE FROM Fakt;"),
                ("PZ.", "DELETE FROM PZH;"),
            ])
            s.key("enter")
            s.wait_gone("Przelew")
            self.assertEqual(co.query("SELECT ID FROM Zaplata"), [])
            self.press(s, "Dodaj")
            s.wait_for("Ilość dni na zapłatę")
            s.text("Gotowka")
            s.key("tab")
            s.text("T")
            s.key("tab")
            # A fraction of a day is refused, not rounded: the form stays
            # open with the focus on the field, which keeps what was typed.
            s.text("3,5")
            s.key("enter")
            s.wait_for("To pole musi zawierać liczbę z zakresu")
            self.assertIn("od: 0", s.screen_text())
            s.key("enter")
            s.wait_gone("To pole musi zawierać")
            self.assertIn("Ilość dni na zapłatę 3,5", s.screen_text(), s.dump())
            self.assertEqual(co.query("SELECT ID FROM Zaplata"), [])
            s.keys("end", "backspace", "backspace")
            s.key("enter")
            krxtest.wait_until(lambda: co.query("SELECT Nazwa,Kasa,Czas FROM Zaplata"), [["Gotowka", "T", "3"]],
                               what="the added payment method")
            s.wait_for("Gotowka")
            s.key("esc")

            self.open(s, "t", "u", title="Usługi")
            self.assertIn("KOD          │Nazwa", s.row(3))
            self.assertIn("U1           │Montaż" + " " * 31 + "│ 150.00 zł za szt", s.row(4))
            s.key("f11")
            s.wait_for("Wybierz rodzaj listy")
            s.keys("down", "enter")
            s.wait_for("Nazwa" + " " * 32 + "│KOD          │ Cena")
            self.assertIn("Montaż" + " " * 31 + "│U1           │ 150.00 zł za szt", s.row(4))
            # A filter holds for the kind in use; an empty one shows every row.
            self.press(s, "Filtr")
            s.wait_for("PKWiU:")
            s.text("X")
            s.key("enter")
            s.wait_gone("Montaż")
            self.press(s, "Filtr")
            s.wait_for("PKWiU:")
            s.key("enter")
            s.wait_for("Montaż")
            self.refusals(s, "Nie można usunąć tej usługi.", [("Faktura.", "DELETE FROM US;")])
            s.key("enter")
            s.wait_gone("Montaż")
            self.assertEqual(co.query("SELECT ID FROM Uslugi"), [])

    def test_the_options_register_changes_only_the_value(self):
        co = self.co
        before = co.query("SELECT ID,Nazwa,Tytul,Wart FROM Opcje ORDER BY ID")
        with self.start() as s:
            self.open(s, "y", "f", "o", title="Główne parametry programu")
            self.assertIn("Indeks dokumentów    │ IDX2026", s.screen_text())
            buttons = s.row(BUTTON_ROW)
            self.assertIn("Zmień", buttons)
            self.assertIn("Zamknij", buttons)
            for absent in ("Dodaj", "Usuń", "Filtr"):
                self.assertNotIn(absent, buttons)
            # The first row by key is eLine1, the first extra line of a receipt.
            self.press(s, "Zmień")
            s.wait_for("Zmień dane")
            # One field: its row under the title, then the buttons.
            top = next(r for r in range(25) if "Zmień dane" in s.row(r))
            self.assertIn("Wart:", s.row(top + 1))
            self.assertNotIn(":", s.row(top + 2))
            self.assertIn("OK", s.row(top + 3))
            s.text("Dziekujemy")
            s.key("enter")
            s.wait_for("Paragon - wiersz 1   │ Dziekujemy")
        after = co.query("SELECT ID,Nazwa,Tytul,Wart FROM Opcje ORDER BY ID")
        expected = [row[:3] + (["Dziekujemy"] if row[1] == "eLine1" else row[3:]) for row in before]
        self.assertEqual(after, expected)


class MissingTable(unittest.TestCase):
    def test_error_window_leaves_no_busy_box_behind(self):
        """A register whose table is missing: around the error window (and
        its shadow, one row below it) the desktop is as it was before the
        register was asked for; the empty register that opens after it
        shows nothing of the busy box either."""
        with krxmg.Company() as co:
            co.sql("RENAME TABLE Kategoria TO Kategoria_x;")
            with co.start() as s:
                s.wait_for("Sprzedaż")
                s.settle()
                before = s.rows()
                s.text("t")
                s.text("t")
                s.wait_for("Błąd bazy danych")
                s.settle()
                top = next(r for r, line in enumerate(s.rows()) if "Błąd bazy danych" in line)
                bottom = next(r for r in range(top, 23) if "╚" in s.row(r))
                left, right = s.row(top).index("╔"), s.row(top).index("╗")
                # The shadow changes colours only: its characters stay.
                for r in range(1, 23):
                    outside = (slice(0, left), slice(right + 1, 80)) if top <= r <= bottom else (slice(0, 80),)
                    for part in outside:
                        self.assertEqual(s.row(r)[part], before[r][part], "row %d\n%s" % (r, s.dump()))
                s.settle(first=1.5)  # the window rings twice, a second apart, before it reads keys
                s.key("enter")
                s.wait_gone("Błąd bazy danych")
                s.wait_for("Kategorie towarów")
                s.settle()
                inside = [s.row(r)[2:75] for r in range(3, 20)]
                self.assertFalse([r for r in inside if r.strip(" ║^■░v")], s.dump())


if __name__ == "__main__":
    unittest.main()
