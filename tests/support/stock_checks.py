"""Checks of the stock and cash tables that every end-to-end scenario of
the warehouse, cash and sales subjects runs afterwards, the fault tools
those scenarios use, and the documents the stock and sales reports are
checked on.

    import stock_checks
    stock_checks.check_all(self, co)            # S1-S6 on krxmg.Company co
    stock_checks.add_fault(co, "PZ", "Ilosc")   # refuses a row with 13.13
    stock_checks.add_stock_fixture(co)          # BO, PZ, sale and MM- of G1, G2
    stock_checks.check_sale(self, co)           # the sale's own invariants
    stock_checks.check_journal(self, co, events) # fiscal receipts against Paragon
    stock_checks.check_integrity(self, co)      # krx-admin's integrity check

Run as a program (`stock_checks.py DATABASE [JOURNAL]`) it checks S1-S6,
the sale's invariants and, given the stand-in's journal, the receipts, and
exits 1 naming what failed: the benchmarks check their databases so.

Each check takes the unittest.TestCase (for its asserts) and the company
(krxmg.Company or anything with query()/name). Subjects add their own
checks here as their tables come.
"""

import os
import subprocess

import krxtest

MARKER = "13.13"

# The documents of add_stock_fixture(). The C++ report tests read the same
# file (tests/warehouse/stock_reports_fixture.h), one statement at a time.
STOCK_FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stock_fixture.sql")

LOCK_ALL = ("LOCK TABLES Magazyn WRITE, PZH WRITE, PZ WRITE, WZH WRITE, WZ WRITE, PZK WRITE, "
            "KP WRITE, KW WRITE, Fakt WRITE")


def _num(text):
    return float(text) if text not in ("", "NULL") else 0.0


def check_stock(t, co):
    """S1: every card's Stan is what its batches brought in less what its
    issue lines took out, to 0.005."""
    cards = co.query(
        "SELECT m.ID,m.Stan,"
        "(SELECT IFNULL(SUM(Ilosc),0) FROM PZ WHERE PZ.Magazyn_ID=m.ID AND PZ.Filia_ID=m.Filia_ID),"
        "(SELECT IFNULL(SUM(Ilosc),0) FROM WZ WHERE WZ.Magazyn_ID=m.ID AND WZ.Filia_ID=m.Filia_ID) "
        "FROM Magazyn m;")
    for card, stock, received, issued in cards:
        t.assertAlmostEqual(_num(stock), _num(received) - _num(issued), delta=0.005,
                            msg="S1: stock of card %s" % card)


def check_lines_have_headers(t, co):
    """S2: every batch has its PZH and every issue line its WZH (same Nr,
    SP and Filia_ID)."""
    for lines, headers in (("PZ", "PZH"), ("WZ", "WZH")):
        orphans = co.query(
            "SELECT l.ID FROM %s l LEFT JOIN %s h ON h.Nr=l.Nr AND h.SP=l.SP AND h.Filia_ID=l.Filia_ID "
            "WHERE h.ID IS NULL;" % (lines, headers))
        t.assertEqual(orphans, [], "S2: %s rows without their %s" % (lines, headers))


def check_unique_numbers(t, co):
    """S3: no two headers of one kind and warehouse share a number; no two
    vouchers of one register share a number (openings, Nr 0, included)."""
    for table, key in (("PZH", "Filia_ID,SP,Nr"), ("WZH", "Filia_ID,SP,Nr"), ("KP", "Bank,Nr"), ("KW", "Bank,Nr")):
        twice = co.query("SELECT %s,COUNT(*) FROM %s GROUP BY %s HAVING COUNT(*)>1;" % (key, table, key))
        t.assertEqual(twice, [], "S3: numbers used twice in " + table)


def check_no_reservations(t, co):
    """S4: with no document window open, nothing is reserved or held."""
    t.assertEqual(co.query("SELECT ID FROM PZ WHERE RezerwaTMP<>0;"), [], "S4: batches reserved")
    t.assertEqual(co.query("SELECT ID FROM Magazyn WHERE RezerwaTMP<>0 OR LockPID<>0;"), [],
                  "S4: cards reserved or held")


def check_paid_amounts(t, co):
    """S5: every receipt's BruttoZ is the sum of the KW vouchers naming it."""
    wrong = co.query(
        "SELECT h.ID,h.BruttoZ,(SELECT IFNULL(SUM(Kwota),0) FROM KW WHERE KW.PZH_ID=h.ID) s FROM PZH h "
        "HAVING ABS(h.BruttoZ-s)>=0.005;")
    t.assertEqual(wrong, [], "S5: receipts whose paid amount is not their vouchers' sum")


def check_lock_free(t, co, timeout=2):
    """S6: a second connection gets the whole lock set at once (within
    `timeout` seconds)."""
    res = subprocess.run(
        ["mariadb", "--defaults-file=" + krxtest.option_file("admin"), "--default-character-set=latin1",
         "--batch", co.name],
        input=("SET SESSION lock_wait_timeout=%d; %s; UNLOCK TABLES;" % (timeout, LOCK_ALL)).encode(),
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    t.assertEqual(res.returncode, 0, "S6: the lock is held: " + res.stderr.decode("latin1"))


def check_all(t, co):
    """S1 to S6."""
    check_stock(t, co)
    check_lines_have_headers(t, co)
    check_unique_numbers(t, co)
    check_no_reservations(t, co)
    check_paid_amounts(t, co)
    check_lock_free(t, co)


def check_integrity(t, co):
    """krx-admin's integrity check (its twelve checks, the gross totals of
    goods received among them) finds nothing in the company's database."""
    res = subprocess.run([os.path.join(os.environ["KRX_BUILD_DIR"], "tests/admin/integrity_probe"),
                          krxtest.option_file("admin"), co.name],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    t.assertEqual(res.returncode, 0, "integrity check:\n" + res.stdout.decode("cp852") + res.stderr.decode("latin1"))


# The sale's invariants, each a query that gives no rows when it holds.
SALE_INVARIANTS = {
    "reservation or sale lock left": "SELECT ID FROM Magazyn WHERE RezerwaTMP<>0 OR LockPID<>0 "
                                     "UNION ALL SELECT ID FROM PZ WHERE RezerwaTMP<>0",
    "stock, reservation or batch below zero":
        "SELECT ID FROM Magazyn WHERE Stan<0 OR RezerwaTMP<0 "
        "UNION ALL SELECT ID FROM PZ WHERE RezerwaTMP<0 OR WzIlosc<0",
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


def broken_sale_invariants(co):
    """The names of the sale's invariants that do not hold, with their rows."""
    return {name: rows for name, rows in ((n, co.query(q)) for n, q in SALE_INVARIANTS.items()) if rows}


def wait_sale_invariants(co, timeout=10.0):
    """Waits until the sale's invariants hold: a sales window stores its
    document, and gives its reservations back, after it has left the
    screen; fails showing those that do not."""
    return krxtest.wait_until(lambda: broken_sale_invariants(co), {}, timeout, "the sale's invariants")


def check_sale(t, co):
    """The sale's own invariants, with every station closed."""
    t.assertEqual(broken_sale_invariants(co), {}, "sale invariants")


def check_journal(t, co, events):
    """Every receipt the fiscal stand-in journaled (`events`, its JSON
    lines) is one Paragon row by number and total, none registered twice,
    and every Paragon row with a total was registered once."""
    receipts = [e for e in events if e.get("ev") == "receipt"]
    t.assertEqual([r for r in receipts if r.get("dup")], [], "receipts registered twice")
    journal = sorted((r["number"], "%.2f" % float(r["total"])) for r in receipts)
    stored = sorted(("KRX%06d" % int(nr), brutto) for nr, brutto in
                    co.query("SELECT Nr,Brutto FROM Paragon WHERE WZH_ID<>0 OR Brutto<>0"))
    t.assertEqual(journal, stored, "journal receipts against Paragon rows")


def add_fault(co, table, column, event="INSERT"):
    """A test-only trigger in the company's database: a row of `table` whose
    `column` is 13.13 is refused (SQLSTATE 45000)."""
    co.sql("DELIMITER //\nCREATE TRIGGER fault_%s_%s BEFORE %s ON %s FOR EACH ROW IF NEW.%s=%s THEN "
           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='injected fault'; END IF//\nDELIMITER ;\n"
           % (table.lower(), event.lower(), event, table, column, MARKER))


def add_stock_fixture(co):
    """The reports' documents in the company's first warehouse (see
    stock_fixture.sql): G1 with a BO of 10 x 5.00, a PZ on 2026-01-10 of
    G1 5 x 6.00 and G2 100 x 0.10, a sale of 8 G1 from the BO batch on
    01-15 and an MM- of 2 G1 from the PZ batch on 01-20. The company needs
    a warehouse; Magazyn.Stan is set to what the documents leave."""
    with open(STOCK_FIXTURE) as f:
        co.sql(f.read())


def wait_lock_held(co, timeout=10):
    """Waits until some connection holds a table lock in the company's
    database (a save is inside its lock); fails when none comes."""
    return krxtest.wait_until(lambda: krxtest.sql("SHOW OPEN TABLES FROM %s WHERE In_use>0;" % co.name).strip(),
                              bool, timeout, "a table lock in " + co.name)


def wait_lock_waited(co, timeout=10):
    """Waits until a connection of the company's database waits for a
    table lock another one holds; fails when none comes."""
    return krxtest.wait_until(
        lambda: co.query("SELECT ID FROM information_schema.PROCESSLIST WHERE DB='%s' "
                         "AND STATE LIKE 'Waiting for table%%';" % co.name),
        bool, timeout, "a connection waiting for a table lock in " + co.name)


class _Database:
    """A company database by name, for the checks run as a program."""

    def __init__(self, name):
        self.name = name

    def query(self, statement):
        lines = krxtest.sql(statement, database=self.name).decode("cp852").split("\n")[1:]
        return [line.split("\t") for line in lines if line]


def main(argv):
    import json
    import unittest

    co = _Database(argv[1])
    t = unittest.TestCase()
    checks = [check_all, check_sale]
    if len(argv) > 2:
        with open(argv[2], encoding="utf-8") as f:
            events = [json.loads(line) for line in f if line.strip()]
        checks.append(lambda t, co: check_journal(t, co, events))
    failed = 0
    for check in checks:
        try:
            check(t, co)
        except AssertionError as e:
            print(e)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    import sys
    sys.exit(main(sys.argv))
