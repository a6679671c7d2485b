"""The steps the sales screen tests share: opening the invoice, the goods
picker and a confirmed quantity entry, adding goods and services, and
the invariants every sale keeps; what the server knows of a station (its
connection, its id, the statements it sent)."""

import krxtest


def open_invoice(s):
    s.key("f5")
    s.wait_for("[F5] OK")


def open_picker(s):
    s.key("f1")
    s.wait_for("Dodaj towary do faktury")


def open_entry(s, code):
    """Enter on the goods whose code starts with `code`."""
    s.text(code)
    s.key("enter")


def enter_quantity(s, code, quantity, price="1"):
    """A confirmed entry: the quantity typed over the preset and the net sale
    price the entry always asks for."""
    open_entry(s, code)
    s.wait_for("Stan:")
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


# The sale's invariants, each a query that gives no rows when it holds.
INVARIANTS = {
    "reservation or sale lock left": "SELECT ID FROM Magazyn WHERE RezerwaTMP<>0 OR LockPID<>0 "
                                     "UNION ALL SELECT ID FROM PZ WHERE RezerwaTMP<>0",
    "batch issued beyond its quantity": "SELECT ID FROM PZ WHERE WzIlosc>Ilosc",
    "stock differs from receipts less issues":
        "SELECT m.ID FROM Magazyn m WHERE FORMAT(m.Stan,2)<>FORMAT("
        "(SELECT COALESCE(SUM(Ilosc),0) FROM PZ WHERE Magazyn_ID=m.ID AND Filia_ID=m.Filia_ID)-"
        "(SELECT COALESCE(SUM(Ilosc),0) FROM WZ WHERE Magazyn_ID=m.ID AND Filia_ID=m.Filia_ID),2)",
    "number used twice": "SELECT Filia_ID,Nr FROM Fakt GROUP BY Filia_ID,Nr HAVING COUNT(*)>1 "
                         "UNION ALL SELECT Filia_ID,Nr FROM Paragon GROUP BY Filia_ID,Nr HAVING COUNT(*)>1 "
                         "UNION ALL SELECT Filia_ID,Nr FROM WZH WHERE SP=0 GROUP BY Filia_ID,Nr HAVING COUNT(*)>1",
    "goods-issue header missing or empty":
        "SELECT d.WZH_ID FROM (SELECT WZH_ID FROM Fakt UNION ALL SELECT WZH_ID FROM Paragon) d "
        "WHERE d.WZH_ID<>0 AND NOT EXISTS (SELECT 1 FROM WZH h, WZ w WHERE h.ID=d.WZH_ID "
        "AND w.Nr=h.Nr AND w.Filia_ID=h.Filia_ID AND w.SP=h.SP)",
}


def broken_invariants(co):
    """The names of the invariants that do not hold, with their rows."""
    return {name: rows for name, rows in ((n, co.query(q)) for n, q in INVARIANTS.items()) if rows}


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
