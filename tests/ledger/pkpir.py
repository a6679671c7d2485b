"""krx-pkpir on a pty, logged in and at the menu, for screen tests.

    import krxmg, pkpir
    with krxmg.Company() as co:          # database, user (Access 3), HOME
        with pkpir.start(co) as s:       # at the menu
            s.key("f5"); ...
"""

import re
import time

import krxmg
import screen

KRX_PKPIR = screen.build_path("ledger/krx-pkpir")
PASSWORD = krxmg.PASSWORD
MENU_BAR = re.compile(r"^ Książka.*Import.*System.*Koniec")


# The SQL error window's frame is code page 852's in both display modes:
# (arguments, its top-left corner and line, its bottom-right corner) as the
# terminal shows the bytes 201, 205 and 188.
ERROR_FRAMES = (((), "╔═", "╝"), (("--iso8859-2",), "ÉÍ", "ź"))


def check_error_window(test, s, unit, text, top_left, bottom_right):
    """Waits for the SQL error window of `unit` and checks its frame's
    corners and that the server's text names `text`."""
    s.wait_for(re.compile(r"\(moduł: %s linia: \d+\)" % unit), timeout=20)
    rows = s.rows()
    top = next(i for i, r in enumerate(rows) if "Błąd bazy danych" in r)
    test.assertIn(top_left, rows[top])
    test.assertIn(bottom_right, rows[top + 5])
    test.assertIn(text, rows[top + 2])


def wait_menu(s):
    """Waits until the warehouse is chosen, the menu bar drawn and the
    program quiet."""
    s.wait_for("MAGAZYN: ", timeout=20)
    s.wait_for(MENU_BAR)
    s.settle()
    time.sleep(0.2)


def log_in(s, login, password=PASSWORD):
    s.wait_for("Nazwa:", timeout=20)
    s.text(login)
    s.key("tab")
    s.text(password)
    s.key("enter")


def start(co, login=None, warehouse=None, args=(), term="linux", **kwargs):
    """krx-pkpir of company `co` at the menu; `warehouse` is the name typed
    into the choice (the first warehouse when None)."""
    s = screen.start([KRX_PKPIR, *args], term=term, home=co.home.path, **kwargs)
    try:
        log_in(s, login or co.login)
        s.wait_for("Wybór bazy danych")
        s.text(co.description.upper())
        s.key("enter")
        s.wait_for("Wybierz magazyn")
        if warehouse:
            s.text(warehouse.upper())
        s.key("enter")
        wait_menu(s)
        return s
    except BaseException:
        s.close()
        raise


def quit(s):
    """"Ko~n~iec" from the menu bar: the program ends at once."""
    s.key("f10")
    s.text("n")
    return s.wait_exit(timeout=20)
