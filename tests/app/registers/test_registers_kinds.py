"""F11 list kinds in krx-mg kept per user and per list: two users, the
customers and suppliers registers (list ids 3 and 4), each choice back at
the next run for its own user only."""

import os
import unittest

import krxmg


def open_register(s, letter, title):
    s.key("esc")
    s.key("f10")
    s.text("t")  # Ka~t~alogi
    s.text(letter)
    s.wait_for(title)


def kind_shown(s):
    """The list kind by the register's column header."""
    header = s.row(3)
    if "Widoczny" in header:
        return 0
    if "KOD" in header:
        return 1
    if "Upust" in header or "Tel." in header:
        return 2
    raise AssertionError("no column header:\n" + s.dump())


def choose_kind(s, moves):
    s.key("f11")
    s.wait_for("Wybierz rodzaj listy")
    s.keys(*(["down"] * moves))
    s.key("enter")
    s.settle()


def user_file(co, login):
    path = os.path.join(co.home.path, "res", login + ".cfg")
    if not os.path.exists(path):
        return ""
    with open(path, encoding="latin-1") as f:
        return f.read()


class ListKindsPerUser(unittest.TestCase):
    def test_each_user_and_list_keeps_its_own_kind(self):
        with krxmg.Company() as co:
            co.sql("INSERT INTO Odb (Kod,Nazwa,NIP) VALUES ('K1','Adam','111');"
                   "INSERT INTO Dost (Kod,Nazwa,NIP) VALUES ('D1','Browar','222');")
            ola = co.add_user("o" + co.name[2:], first="Ola")
            with co.start() as s:
                open_register(s, "o", " Odbiorcy ")
                self.assertEqual(kind_shown(s), 0)
                choose_kind(s, 1)
                self.assertEqual(kind_shown(s), 1, s.dump())
                open_register(s, "d", " Dostawcy ")
                self.assertEqual(kind_shown(s), 0, "the suppliers list keeps its own kind")
                choose_kind(s, 2)
                self.assertEqual(kind_shown(s), 2, s.dump())

            with co.start(login=ola) as s:
                open_register(s, "o", " Odbiorcy ")
                self.assertEqual(kind_shown(s), 0, "another user's choice")
                choose_kind(s, 2)
                self.assertEqual(kind_shown(s), 2, s.dump())

            with co.start() as s:
                open_register(s, "o", " Odbiorcy ")
                self.assertEqual(kind_shown(s), 1, s.dump())
                open_register(s, "d", " Dostawcy ")
                self.assertEqual(kind_shown(s), 2, s.dump())

            first, second = user_file(co, co.login), user_file(co, ola)
            self.assertIn("[SQLLISTBOX]", first)
            self.assertIn("\n3=1", first)
            self.assertIn("\n4=2", first)
            self.assertIn("\n3=2", second)
            self.assertNotIn("\n4=", second)


if __name__ == "__main__":
    unittest.main()
