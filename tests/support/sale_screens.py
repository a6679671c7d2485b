"""The steps the sales screen tests share: opening the invoice, the goods
picker and a confirmed quantity entry, adding goods and services, and
the invariants every sale keeps (kept with the shared stock checks); what
the server knows of a station (its connection, its id, the statements it
sent)."""

import krxtest
from stock_checks import broken_sale_invariants as broken_invariants  # noqa: F401


def open_invoice(s):
    s.key("f5")
    s.wait_for("[F5] OK")


def fill_header(s):
    """The payment method and the customer from their lists (the first of
    each)."""
    s.keys("tab", "tab", "down", "enter")
    s.wait_for("przelew")
    s.keys("tab", "down", "enter")
    s.wait_for("Odbiorca:  Klient")


def open_picker(s):
    s.key("f1")
    s.wait_for("Dodaj towary do faktury")


def open_entry(s, code):
    """Enter on the goods whose code starts with `code`."""
    s.text(code)
    s.key("enter")


def enter_quantity(s, code, quantity, price="1", first=()):
    """A confirmed entry: the quantity typed over the preset (after the keys
    `first`) and the net sale price the entry always asks for."""
    open_entry(s, code)
    s.wait_for("Stan:")
    s.keys(*first)
    s.text(quantity)
    s.keys("tab", "tab")
    s.text(price)
    s.key("enter")
    s.wait_gone("Stan:")


def add_service(s, quantity, price):
    """F2: the first service of the list at a typed quantity and price."""
    s.key("f2")
    s.wait_for("Cena jednostkowa:")
    s.key("tab")
    s.text(quantity)
    s.key("tab")
    s.text(price)
    s.key("enter")
    s.wait_gone("Cena jednostkowa:")


def add_goods(s, code, quantity):
    """F1: one confirmed entry of the goods, then the picker accepted."""
    open_picker(s)
    enter_quantity(s, code, quantity)
    s.key("f1")
    s.wait_gone("Dodaj towary do faktury")



def station_thread(co):
    """The server connection id of the one krx-mg station working in the
    company database of `co` (idle between statements)."""
    return co.query("SELECT ID FROM information_schema.PROCESSLIST WHERE DB='%s' AND COMMAND='Sleep' "
                    "AND ID<>CONNECTION_ID()" % co.name)[0][0]


def station_id(co, thread):
    """The station id whose named lock the connection `thread` holds."""
    rows = co.query("SELECT seq FROM seq_1_to_1000 WHERE IS_USED_LOCK(CONCAT('krx:station:',seq))=%s" % thread)
    return int(rows[0][0]) if rows else 0


def statements_sent(thread):
    """The statements the connection `thread` has sent while the server's
    general log was on."""
    out = krxtest.sql("SELECT COUNT(*) FROM mysql.general_log WHERE thread_id=%s AND command_type='Query';"
                      % thread)
    return int(out.split()[1])
