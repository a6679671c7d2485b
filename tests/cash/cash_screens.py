"""Shared steps of the cash screen tests: opening the voucher and opening
balance windows of krx-mg, filling a voucher, and the invariants every
scenario ends with."""

import datetime

CUSTOMERS = "INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'K1','Adam Sklep'),(4,'K2','Zenon Kiosk');"
SUPPLIERS = "INSERT INTO Dost (ID,Kod,Nazwa) VALUES (5,'D1','Browar Alfa');"

TITLES = {("KP", True): " KP ", ("KP", False): " Przyjmij przelew bankowy ",
          ("KW", True): " KW ", ("KW", False): " Zlecenie wypłaty bankowej "}


def today():
    return datetime.date.today()


def open_voucher(s, table="KP", cash=True):
    """Kasa / Wpłata KP (W~y~płata KW), or Kasa / Bank / Wpłata (Wypłata)."""
    s.key("esc")
    s.key("f10")
    s.text("k")
    if cash:
        s.text("w" if table == "KP" else "y")
    else:
        s.text("b")
        s.wait_for("Wypłata...")
        if table == "KW":
            s.key("down")
        s.key("enter")
    s.wait_for(TITLES[(table, cash)])


def fill_voucher(s, amount, description, pick=0, date=None):
    """Picks the `pick`-th name of the list, types the date (today's stays
    when None), the amount and the description, and presses OK."""
    s.key("down")
    s.wait_for("1/")
    for _ in range(pick):
        s.key("down")
    s.key("enter")
    s.key("tab")
    if date:
        s.text(date)
    s.key("tab")
    s.text(amount)
    s.key("tab")
    s.text(description)
    s.key("enter")


def open_opening_balance(s, cash=True):
    """Inne / Bilans otwarcia kasy (salda bankowego)."""
    s.key("esc")
    s.key("f10")
    s.text("e")
    s.text("k" if cash else "b")
    s.wait_for(" Kasa - bilans otwarcia " if cash else " Bank - bilans otwarcia ")


def end_program(s):
    """Ends krx-mg through Koniec / Zakończ program. Keys are handled in
    order, so once it has ended, whatever the last window stored is in the
    database (a window is gone from the screen before its save runs)."""
    s.key("esc")
    s.key("f10")
    s.text("n")
    s.wait_for("Zakończ program")
    s.key("enter")
    assert s.wait_exit(timeout=30).code == 0


def check_invariants(test, co):
    """No two vouchers of a register share a number (opening rows included),
    and each document's paid amount is the sum of the vouchers naming it."""
    for table in ("KP", "KW"):
        test.assertEqual(co.query("SELECT Bank,Nr,count(*) FROM %s GROUP BY Bank,Nr HAVING count(*)>1;"
                                  % table), [])
    test.assertEqual(co.query("SELECT f.ID FROM Fakt f WHERE f.BruttoZ <> "
                              "(SELECT ifnull(sum(Kwota),0) FROM KP WHERE Fakt_ID=f.ID);"), [])
    test.assertEqual(co.query("SELECT p.ID FROM PZH p WHERE p.BruttoZ <> "
                              "(SELECT ifnull(sum(Kwota),0) FROM KW WHERE PZH_ID=p.ID);"), [])
