"""The warehouses register " Magazyny/Filie/Składy " in krx-mg on a real
server and pty: rows by name, add, filter, each delete refusal with one
referring row, the active warehouse, a delete that goes through, and the
register that comes back at start-up while Filia is empty."""

import unittest

import krxmg
import krxtest

REFUSED = "Nie można usunąć tego magazynu."
TITLE = "Magazyny/Filie/Składy"


def open_register(s):
    s.key("f10")
    s.text("t")      # Ka~t~alogi
    s.text("a")      # M~a~gazyny...
    s.wait_for(TITLE)


def list_rows(s):
    """The register's list lines (symbol and name), top to bottom."""
    lines = []
    for row in s.rows()[3:18]:
        text = row[4:74].rstrip()
        if "│" in text:
            symbol, name = text.split("│", 1)
            lines.append((symbol.strip(), name.strip()))
    return lines


class Warehouses(unittest.TestCase):
    def test_register_add_filter_and_delete_refusals(self):
        # Symbols of every length the column holds, two of them alike in
        # their first three characters.
        warehouses = (("M1", "Centrala"), ("FA", "Zeta"), ("MAG1", "Beta"), ("PZ", "Delta"),
                      ("PH", "Epsilon"), ("MAG2", "Gamma"), ("WZ", "Jota"), ("X", "Omega"))
        with krxmg.Company(warehouses=warehouses) as co:
            ids = {name: int(i) for i, name in co.query("SELECT ID,Nazwa FROM Filia")}
            # One referring row each, nothing else in the tables.
            co.sql("INSERT INTO Fakt (Filia_ID) VALUES (%d);" % ids["Zeta"])
            co.sql("INSERT INTO Magazyn (Filia_ID) VALUES (%d);" % ids["Beta"])
            co.sql("INSERT INTO PZ (Filia_ID) VALUES (%d);" % ids["Delta"])
            co.sql("INSERT INTO PZH (Filia_ID) VALUES (%d);" % ids["Epsilon"])
            co.sql("INSERT INTO WZH (Filia_ID) VALUES (%d);" % ids["Gamma"])
            co.sql("INSERT INTO WZ (Filia_ID) VALUES (%d);" % ids["Jota"])
            with co.start(warehouse="Centrala") as s:
                open_register(s)
                self.assertEqual([n for _, n in list_rows(s)],
                                 ["Beta", "Centrala", "Delta", "Epsilon", "Gamma", "Jota", "Omega", "Zeta"],
                                 s.dump())
                for row in ("M1   │ Centrala", "MAG1 │ Beta", "MAG2 │ Gamma", "X    │ Omega"):
                    self.assertIn(row, s.screen_text())

                # Each refusal, in the order of the list; the list's own
                # type-ahead finds the row.
                for name, document in (("Centrala", "TO JEST AKTYWNY MAGAZYN."),
                                       ("Zeta", "Jest w dokumencie: Faktura."),
                                       ("Beta", "Jest w dokumencie: Magazyn."),
                                       ("Delta", "Jest w dokumencie: PZ."),
                                       ("Epsilon", "Jest w dokumencie: PZ."),
                                       ("Gamma", "Jest w dokumencie: WZ."),
                                       ("Jota", "Jest w dokumencie: WZ.")):
                    s.key("home")
                    symbol = dict((n, sy) for sy, n in warehouses)[name]
                    s.text(symbol)
                    s.key("ctrl-u")
                    s.wait_for(REFUSED)
                    self.assertIn(document, s.screen_text(), name)
                    s.key("enter")
                    s.wait_for(TITLE)
                self.assertEqual(len(co.query("SELECT ID FROM Filia")), 8)

                # Add: the new row takes its place by name.
                s.key("ctrl-d")
                s.wait_for("Dodaj dane")
                s.text("NW")
                s.key("tab")
                s.text("Alfa")
                s.key("enter")
                s.wait_for("NW   │ Alfa")
                self.assertEqual(list_rows(s)[0], ("NW", "Alfa"), s.dump())
                self.assertEqual(co.query("SELECT Symbol FROM Filia WHERE Nazwa='Alfa'"), [["NW"]])

                # A change moves the row to its new place by name.
                s.key("home")
                s.text("NW")
                s.key("ctrl-e")
                s.wait_for("Zmień dane")
                s.key("tab")
                s.keys("end", "home")
                s.text("Z")
                s.key("enter")
                s.wait_for("NW   │ ZAlfa")
                self.assertEqual([n for _, n in list_rows(s)][-3:], ["Omega", "ZAlfa", "Zeta"], s.dump())
                self.assertEqual(co.query("SELECT Symbol FROM Filia WHERE Nazwa='ZAlfa'"), [["NW"]])

                # A filter keeps the order by name.
                s.key("ctrl-f")
                s.wait_for("Ustaw filtr wyszukiwania")
                s.key("tab")  # past Symbol to Nazwa
                s.text("et")
                s.key("enter")
                s.wait_for("Zeta")
                self.assertEqual([n for _, n in list_rows(s)], ["Beta", "Zeta"], s.dump())

                # A row nothing refers to goes: Usuń is the form's default.
                s.key("ctrl-f")
                s.wait_for("Ustaw filtr wyszukiwania")
                s.key("tab")
                s.text("Omega")
                s.key("enter")
                s.wait_for("Omega")
                s.key("ctrl-u")
                s.wait_for("Usuń dane")
                s.key("enter")
                krxtest.wait_until(lambda: co.query("SELECT ID FROM Filia WHERE Nazwa='Omega'"), [],
                                   what="Omega's row")
                s.wait_gone("Omega")
                self.assertEqual(list_rows(s), [], s.dump())
                s.key("esc")

    def test_empty_filia_opens_the_register_until_a_warehouse_exists(self):
        with krxmg.Company(warehouses=()) as co:
            with co.start(warehouse=False) as s:
                s.wait_for(TITLE)
                # Empty: Zmień and Usuń do nothing.
                s.key("ctrl-u")
                s.key("ctrl-e")
                for form in ("Usuń dane", "Zmień dane", "Virtual"):
                    self.assertNotIn(form, s.screen_text(), s.dump())
                s.key("esc")
                s.wait_for(TITLE)  # back again after closing: Dodaj works
                s.key("ctrl-d")
                s.wait_for("Dodaj dane")
                s.text("M1")
                s.key("tab")
                s.text("Pierwszy")
                s.key("enter")
                s.wait_for("M1   │ Pierwszy")
                s.key("esc")
                s.wait_for("Wybierz magazyn")
                s.key("enter")
                s.wait_for("MAGAZYN: Pierwszy")

    def test_empty_filia_after_a_change_of_database(self):
        # The first warehouse of each database gets ID 1: the new one is
        # not the active warehouse of the old database.
        with krxmg.Company() as first, krxmg.Company(warehouses=()) as second:
            with first.start() as s:
                s.key("esc")
                s.key("f10")
                s.text("n")  # Ko~n~iec
                s.wait_for("Zmień bazę danych")
                s.keys("down", "enter")
                s.wait_for("Wybór bazy danych")
                s.text(second.description.upper())
                s.key("enter")
                s.wait_for(TITLE)
                s.key("ctrl-d")
                s.wait_for("Dodaj dane")
                s.text("M2")
                s.key("tab")
                s.text("Drugi")
                s.key("enter")
                s.wait_for("M2   │ Drugi")
                s.key("ctrl-u")
                s.wait_for("Usuń dane")
                self.assertNotIn(REFUSED, s.screen_text())
                s.key("esc")  # Porzuć keeps it
                s.wait_for(TITLE)
                s.key("esc")
                s.wait_for("Wybierz magazyn")
                s.key("enter")
                s.wait_for("MAGAZYN: Drugi")


if __name__ == "__main__":
    unittest.main()
