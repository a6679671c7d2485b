"""The customers and suppliers registers in krx-mg: list kinds (F11) and
their orders kept per user, adding, filtering, the delete refusals of the
documents that name a counterparty, and a delete."""

import unittest

import krxmg
import krxtest

CUSTOMERS = "INSERT INTO Odb (ID,Kod,Nazwa,NIP,UpustProc,Widoczny) VALUES " \
            "(1,'K3','Adam Sklep','111-111-11-11',7.5,'T')," \
            "(2,'K1','Cezary Hurt','PL 222-222-22-22 X',0,'N')," \
            "(3,'K2','Zenon Kiosk','333',10,'T');"
SUPPLIERS = "INSERT INTO Dost (ID,Kod,Nazwa,NIP,Tel) VALUES " \
            "(1,'D1','Browar Alfa','PL 444-444-44-44 X','22 100 20 30')," \
            "(2,'D2','Piekarnia Beta','555','22 400 50 60')," \
            "(3,'D3','Mleczarnia Gamma','666','');"


def order(s, names):
    """The names in the order the screen shows them (each must be shown)."""
    rows = s.rows()
    found = []
    for name in names:
        at = [i for i, row in enumerate(rows) if name in row]
        if not at:
            raise AssertionError("%s not on the screen:\n%s" % (name, "\n".join(rows)))
        found.append((at[0], name))
    return [name for _, name in sorted(found)]


class CustomersAndSuppliers(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(CUSTOMERS + SUPPLIERS)

    def open(self, s, letter, title):
        s.key("esc")
        s.key("f10")
        s.text("t")  # Katalogi
        s.text(letter)
        s.wait_for(title)

    def choose_kind(self, s, moves):
        """F11, then `moves` items down (up when negative) from the kind in use."""
        s.key("f11")
        s.wait_for("Wybierz rodzaj listy")
        s.keys(*(["down"] * moves + ["up"] * -moves))
        s.key("enter")
        s.settle()

    def find(self, s, prefix):
        s.key("home")  # ends a search under way
        s.text(prefix)

    def delete(self, s):
        s.key("ctrl-u")
        s.wait_for(" Usuń dane ")
        s.key("enter")  # "Usuń" is the default button
        s.settle()

    def refused(self, s, who, document):
        s.key("ctrl-u")
        s.wait_for("Jest w dokumencie: " + document)
        self.assertIn("Nie można usunąć tego %s." % who, s.screen_text())
        s.key("enter")
        s.settle()

    def test_customers(self):
        co = self.co
        co.sql("INSERT INTO Fakt (Nr,Odb_ID) VALUES (1,1); INSERT INTO KP (Nr,Odb_ID) VALUES (1,2);")
        with co.start() as s:
            self.open(s, "o", " Odbiorcy ")
            screen = s.screen_text()
            for text in ("Nazwa", "Widoczny", "Dodaj", "Zmień", "Usuń", "Filtr", "Zamknij"):
                self.assertIn(text, screen)
            names = ["Adam Sklep", "Cezary Hurt", "Zenon Kiosk"]
            self.assertEqual(order(s, names), names)
            # A customer's NIP is cut to its column, so "Widoczny" stays under its header.
            self.assertIn("PL 222-222-22 │ N", screen)

            # Kind 2: by NIP, the discount a whole percent.
            self.choose_kind(s, 2)
            s.wait_for("Upust")
            self.assertEqual(order(s, names), ["Adam Sklep", "Zenon Kiosk", "Cezary Hurt"])
            adam = [row for row in s.rows() if "Adam Sklep" in row][0]
            self.assertRegex(adam, r"│ 7%")

            # Kind 1: by KOD, and still so at the next opening.
            self.choose_kind(s, -1)
            s.wait_for("KOD")
            self.assertEqual(order(s, names), ["Cezary Hurt", "Zenon Kiosk", "Adam Sklep"])
            s.key("esc")
            s.settle()
            self.open(s, "o", " Odbiorcy ")
            self.assertIn("KOD", s.screen_text())
            self.assertEqual(order(s, names), ["Cezary Hurt", "Zenon Kiosk", "Adam Sklep"])
            with open(co.home.path + "/res/%s.cfg" % co.login) as f:
                self.assertIn("3=1", f.read())

            # The refusals, each with its document; the list stays.
            self.find(s, "K3")
            self.refused(s, "odbiorcy", "Faktura.")
            self.find(s, "K1")
            self.refused(s, "odbiorcy", "KP.")
            self.assertEqual(len(co.query("SELECT ID FROM Odb;")), 3)

            # Once the invoice is gone the customer is deleted.
            co.sql("DELETE FROM Fakt;")
            self.find(s, "K3")
            self.delete(s)
            krxtest.wait_until(lambda: co.query("SELECT ID FROM Odb ORDER BY ID;"), [["2"], ["3"]],
                               what="the customers left")
            s.wait_gone("Adam Sklep")

            # Add: listed at once, Widoczny from the column's default. A
            # discount above 100 or below 0 is refused, the form kept open.
            s.key("ctrl-d")
            s.wait_for(" Dodaj dane ")
            s.text("K0")
            s.key("tab")
            s.text("Nowy Odbiorca")
            s.keys(*["tab"] * 10)  # Nazwa .. Osoba to UpustProc
            for refused in ("150", "-5"):
                s.keys("end", "backspace", "backspace", "backspace")
                s.text(refused)
                s.key("enter")
                s.wait_for("To pole musi zawierać liczbę z zakresu")
                self.assertIn("od: 0.00", s.screen_text())
                self.assertIn("do: 100.00", s.screen_text())
                s.key("enter")
                s.wait_gone("To pole musi zawierać liczbę")
                self.assertIn("Przyznany upust %: " + refused, s.screen_text())
            self.assertEqual(co.query("SELECT ID FROM Odb WHERE Nazwa='Nowy Odbiorca';"), [])
            s.keys("end", "backspace", "backspace")
            s.text("12,5")
            s.key("enter")
            krxtest.wait_until(lambda: co.query("SELECT Kod,Widoczny,UpustProc FROM Odb WHERE Nazwa='Nowy Odbiorca';"),
                               [["K0", "T", "12.50"]], what="the added customer")
            s.wait_gone(" Dodaj dane ")
            s.wait_for("Nowy Odbiorca")
            self.assertEqual(order(s, ["Nowy Odbiorca", "Cezary Hurt"]), ["Nowy Odbiorca", "Cezary Hurt"])

            # Filter on the name; an emptied filter shows every row again.
            s.key("ctrl-f")
            s.wait_for(" Ustaw filtr wyszukiwania ")
            s.key("tab")  # Kod to Nazwa
            s.text("Kiosk")
            s.key("enter")
            s.wait_gone("Cezary Hurt")
            self.assertIn("Zenon Kiosk", s.screen_text())
            s.key("ctrl-f")
            s.wait_for(" Ustaw filtr wyszukiwania ")
            s.key("tab")
            s.keys(*(["backspace"] * 5))
            s.key("enter")
            s.wait_for("Cezary Hurt")
            self.assertIn("Nowy Odbiorca", s.screen_text())

    def test_suppliers(self):
        co = self.co
        co.sql("INSERT INTO PZH (Nr,Dost_ID) VALUES (1,1); INSERT INTO KW (Nr,Dost_ID) VALUES (1,2);")
        with co.start() as s:
            self.open(s, "d", " Dostawcy ")
            names = ["Browar Alfa", "Mleczarnia Gamma", "Piekarnia Beta"]
            self.assertEqual(order(s, names), names)
            screen = s.screen_text()
            # A supplier's NIP is cut to 13 characters; no blanks by the lines.
            self.assertIn("│PL 444-444-44│", screen)
            self.assertNotIn("PL 444-444-44-", screen)
            self.choose_kind(s, 2)
            s.wait_for("Tel.")
            self.assertEqual(order(s, names), ["Piekarnia Beta", "Mleczarnia Gamma", "Browar Alfa"])
            browar = [row for row in s.rows() if "Browar Alfa" in row][0]
            self.assertRegex(browar, r"│22 100 20 30")

            self.find(s, "5")  # Piekarnia's NIP
            self.refused(s, "dostawcy", "KW.")
            self.find(s, "P")
            self.refused(s, "dostawcy", "PZ.")
            self.assertEqual(len(co.query("SELECT ID FROM Dost;")), 3)
            co.sql("DELETE FROM PZH;")
            self.find(s, "P")
            self.delete(s)
            krxtest.wait_until(lambda: co.query("SELECT ID FROM Dost ORDER BY ID;"), [["2"], ["3"]],
                               what="the suppliers left")
            s.wait_gone("Browar Alfa")


if __name__ == "__main__":
    unittest.main()
