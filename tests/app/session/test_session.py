"""The start of a user's work from the shared frame alone, through the
session driver (tests/app/session/session_driver, which links tesselkit and
app only): the login with each program's admission bit, the company
databases, the warehouses (an empty Filia refused when no register is
installed) and the SQL error window in each program's form."""

import os
import unittest

import krxmg
import screen

DRIVER = screen.build_path("tests/app/session/session_driver")


class SessionTest(unittest.TestCase):
    def run_driver(self, co, access_bit, *options):
        result = os.path.join(co.home.path, "result")
        if os.path.exists(result):
            os.remove(result)
        s = screen.start([DRIVER, result, str(access_bit), *options], term="linux", home=co.home.path)
        return s, result

    def log_in(self, s, login):
        s.wait_for("Nazwa:", timeout=20)
        s.text(login)
        s.key("tab")
        s.text(krxmg.PASSWORD)
        s.key("enter")

    def choose(self, s, co):
        s.wait_for("Wybór bazy danych")
        s.text(co.description.upper())
        s.key("enter")

    def finish(self, s, result):
        self.assertEqual(s.wait_exit().code, 0)
        with open(result, encoding="cp852") as f:
            return f.read().rstrip("\n")

    def test_each_program_admits_by_its_own_bit(self):
        with krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia Dwa"))) as co:
            ledger_only = co.add_user("l" + co.name[2:], access=2)
            warehouse_only = co.add_user("w" + co.name[2:], access=1)
            for bit, refused, admitted in ((2, warehouse_only, ledger_only), (1, ledger_only, warehouse_only)):
                with self.subTest(bit=bit):
                    s, result = self.run_driver(co, bit)
                    with s:
                        self.log_in(s, refused)
                        s.wait_for("Błędna nazwa użytkownika")
                        s.key("enter")
                        self.log_in(s, admitted)
                        self.choose(s, co)
                        s.wait_for("Wybierz magazyn")
                        s.text("FILIA")
                        s.key("enter")
                        s.wait_for("Błąd bazy danych")
                        screen_text = s.screen_text()
                        self.assertIn("NoSuchTable", screen_text)
                        self.assertIn("(moduł: u_test linia: 7)", screen_text)
                        s.key("esc")
                        wid = co.query("SELECT ID FROM Filia WHERE Symbol='M2'")[0][0]
                        self.assertEqual(self.finish(s, result),
                                         "USER=%s DB=%s WH=%s|Filia Dwa|M2|IDX2026" % (admitted, co.name, wid))

    def test_no_warehouse_ends_the_start_with_its_message(self):
        with krxmg.Company(warehouses=()) as co:
            s, result = self.run_driver(co, 1)
            with s:
                self.log_in(s, co.login)
                self.choose(s, co)
                s.wait_for("Brak zdefiniowanych magazynów.")
                s.key("enter")
                self.assertEqual(self.finish(s, result), "NO WAREHOUSE")

    def test_error_window_forms(self):
        """Without the unit line the window is one row lower and shows the
        server's text alone; the code page 852 frame stays 852 bytes in an
        ISO-8859-2 display."""
        with krxmg.Company() as co:
            # (options, frame corners top-left, top-right, bottom-left, then the
            # horizontal and vertical lines, unit line shown)
            for options, frame, site in (((), "╔╗╚═║", True),
                                         (("--no-site",), "╔╗╚═║", False),
                                         (("--iso8859-2", "--cp852-frame"), "ÉťČÍş", True)):
                with self.subTest(options=options):
                    s, result = self.run_driver(co, 1, *options)
                    with s:
                        self.log_in(s, co.login)
                        self.choose(s, co)
                        s.wait_for("Wybierz magazyn")
                        s.key("enter")
                        s.wait_for("NoSuchTable")
                        rows = s.rows()
                        top = next(i for i, r in enumerate(rows) if "Błąd bazy danych" in r)
                        left, right = rows[top].find(frame[0]), rows[top].rfind(frame[1])
                        self.assertGreaterEqual(left, 0, rows[top])
                        bottom = next(i for i in range(top + 1, 25) if rows[i][left] == frame[2])
                        self.assertEqual(bottom - top, 5 if site else 4)
                        self.assertEqual("(moduł: u_test linia: 7)" in s.screen_text(), site)
                        # Whole: the sides and every inner row painted, text on
                        # the second and third rows only, the bottom line drawn,
                        # and below it only the desktop (the shadow changes
                        # colours, not characters).
                        texts = {top + 2, top + 3} if site else {top + 2}
                        for r in range(top + 1, bottom):
                            self.assertEqual(rows[r][left] + rows[r][right], frame[4] * 2, rows[r])
                            self.assertEqual(rows[r][left + 1:right].strip() != "", r in texts, rows[r])
                        self.assertEqual(set(rows[bottom][left + 1:right]), {frame[3]})
                        self.assertEqual(len(set(rows[bottom + 1])), 1, rows[bottom + 1])
                        self.assertEqual(rows[bottom + 1], rows[bottom + 2])
                        s.key("esc")
                        self.finish(s, result)


if __name__ == "__main__":
    unittest.main()
