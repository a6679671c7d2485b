"""Two krx-mg stations selling the same goods in a seeded random sequence
of picks, cancelled entries, removals, line deletes, abandoned documents
and issues. A third station's transfer holds the busiest goods for the
middle third of the run, as a transfer does: it takes the card when no
sale holds it, reserves a batch on the card and the batch together, and
gives both back at the end; the stations' picks of those goods meanwhile
are refused. After every step the reservations on each card equal those
on its batches, the transfer's card stays its own and nothing is below
zero; at the end, with every station closed, the stock checks and the
sale's invariants hold.

KRX_SOAK_SEED picks another sequence (the seed is printed on failure)."""

import os
import random
import re
import subprocess
import sys
import unittest

import krxmg
import krxtest
import stock_checks
from sale_screens import open_entry, open_invoice, open_picker

# Three goods of two batches each, all received on one PZ; both number
# series started.
FIXTURE = r"""
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23);
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia');
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Cena,Stan,Filia_ID) VALUES
 (1,'A001','Wiertarka',1,1,25,15,30,1),(2,'B002','Mlotek',1,1,10,20,30,1),(3,'C003','Klucz',1,1,20,9,30,1);
INSERT INTO PZH (ID,Nr,SP,Data,Filia_ID) VALUES (1,1,0,'2026-12-01',1);
INSERT INTO PZ (ID,Nr,SP,Magazyn_ID,Cena,Ilosc,WzIlosc,RezerwaTMP,Filia_ID) VALUES
 (1,1,0,1,10,10,0,0,1),(2,1,0,1,12,20,0,0,1),(3,1,0,2,7,15,0,0,1),(4,1,0,2,8,15,0,0,1),
 (5,1,0,3,5,10,0,0,1),(6,1,0,3,6,20,0,0,1);
INSERT INTO Odb (ID,Nazwa,NIP,Widoczny) VALUES (1,'Klient','111','T');
INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',14);
INSERT INTO Fakt (Nr,Filia_ID) VALUES (10,1);
INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (20,1,0);
"""

CODES = ("A", "B", "C")
STEPS = 120
TRANSFER_GOODS = 1  # Wiertarka
TRANSFER_BATCH = 2  # its second batch


def live_check(holder):
    """While stations work: a card's reservation is its batches', nothing
    is below zero, no batch gives more than it has, and the transfer's
    card is held by station `holder` (0: no transfer holds it)."""
    return ("SELECT m.ID FROM Magazyn m WHERE m.RezerwaTMP<0 OR m.RezerwaTMP>m.Stan OR "
            "FORMAT(m.RezerwaTMP,2)<>FORMAT((SELECT SUM(RezerwaTMP) FROM PZ WHERE Magazyn_ID=m.ID),2) "
            "OR (%d<>0 AND m.ID=%d AND m.LockPID<>%d) "
            "UNION ALL SELECT ID FROM PZ WHERE RezerwaTMP<0 OR WzIlosc+RezerwaTMP>Ilosc"
            % (holder, TRANSFER_GOODS, holder))


class TransferStation:
    """A station moving goods, played on a connection of its own that keeps
    its station id's lock and its work lock in the company database for as
    long as it lives, as krx-mg's does: its mark on a card is a live
    station's, which no sale reclaims. Its statements are those of the
    transfer window's hold, reservation and release, in their table locks."""

    def __init__(self, co):
        self.proc = subprocess.Popen(
            ["mariadb", "--defaults-file=" + krxtest.option_file("admin"), "--default-character-set=latin1",
             "--batch", "--skip-column-names", "--unbuffered", co.name],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        # The lowest id no live station holds, taken as a station takes it.
        self.id = next(n for n in range(1, 65536)
                       if self.ask("SELECT GET_LOCK('krx:station:%d',0)" % n) == "1")
        if self.ask("SELECT GET_LOCK(CONCAT('krx:station:%d:',DATABASE()),0)" % self.id) != "1":
            raise RuntimeError("no work lock for transfer station %d" % self.id)
        self.holding = False

    def ask(self, statements):
        """Sends statements ending in one SELECT of one value; returns it."""
        self.proc.stdin.write(statements + ";\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("the transfer station's connection ended")
        return line.rstrip("\n")

    def locked(self, statements):
        return self.ask("SET autocommit=0; LOCK TABLES Magazyn WRITE,PZ WRITE; %s; COMMIT; UNLOCK TABLES; "
                        "SET autocommit=1; SELECT @done" % statements)

    def reserve(self):
        """The goods step and the quantity of 1 on the batch at once: takes
        the card and reserves on the batch and the card, unless a sale
        holds the card or the batch has not 1 free (then nothing); True
        when it did."""
        self.holding = self.locked(
            "SELECT LockPID IN (0,{id}) AND (SELECT Ilosc-WzIlosc-RezerwaTMP FROM PZ WHERE ID={batch})>=1 "
            "INTO @done FROM Magazyn WHERE ID={goods}; "
            "UPDATE Magazyn SET LockPID={id},RezerwaTMP=RezerwaTMP+1 WHERE ID={goods} AND @done; "
            "UPDATE PZ SET RezerwaTMP=RezerwaTMP+1 WHERE ID={batch} AND @done".format(
                id=self.id, goods=TRANSFER_GOODS, batch=TRANSFER_BATCH)) == "1"
        return self.holding

    def release(self):
        """Gives the reservation back from the batch and the card and lets
        go of the card, which holds nothing else of it."""
        if not self.holding:
            return
        if self.locked(
                "SELECT LockPID={id} INTO @done FROM Magazyn WHERE ID={goods}; "
                "UPDATE PZ SET RezerwaTMP=RezerwaTMP-1 WHERE ID={batch} AND @done; "
                "UPDATE Magazyn SET LockPID=IF(RezerwaTMP-1<0.005,0,LockPID),RezerwaTMP=RezerwaTMP-1 "
                "WHERE ID={goods} AND @done".format(id=self.id, goods=TRANSFER_GOODS, batch=TRANSFER_BATCH)) != "1":
            raise AssertionError("the transfer lost its hold on the goods card")
        self.holding = False

    def close(self):
        self.proc.stdin.close()
        self.proc.wait(timeout=10)
        self.proc.stdout.close()


class Station:
    """One krx-mg session and where it is: "menu", "document" or "picker",
    with the goods chosen in its open picker (in order) and the lines of
    its open document."""

    def __init__(self, s, name):
        self.s = s
        self.name = name
        self.where = "menu"
        self.chosen = []
        self.lines = 0

    def count_lines(self):
        self.s.settle()
        self.lines = int(re.search(r"Ilość pozycji: (\d+)", self.s.screen_text()).group(1))


class SaleSoak(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company()
        self.addCleanup(self.co.close)
        self.co.sql(FIXTURE)
        self.seed = int(os.environ.get("KRX_SOAK_SEED", "16"))
        self.log = []

    # -- the actions, each ending where the station then is -----------------
    def open_document(self, st):
        s = st.s
        open_invoice(s)
        s.keys("tab", "tab", "down", "enter")
        s.wait_for("przelew")
        s.keys("tab", "down", "enter")
        s.wait_for("Odbiorca:  K")
        s.settle()
        if "Niezapłacone faktury" in s.screen_text():  # the invoices sold before
            s.key("esc")
            s.wait_gone("Niezapłacone faktury")
        st.where = "document"

    def pick(self, st, rng, cancel):
        s = st.s
        code = rng.choice(CODES)
        open_entry(s, code)
        s.wait_for(re.compile(r"Stan: |Towar zablokowy|NIEZGODNA"))
        for refusal in ("Towar zablokowy", "NIEZGODNA"):
            if refusal in s.screen_text():
                s.key("enter")
                s.wait_gone(refusal)
                return "refused %s: %s" % (code, refusal)
        if cancel:
            s.key("esc")
            s.wait_gone("Stan:")
            return "entry cancelled " + code
        quantity = str(rng.randint(1, 2))
        s.text(quantity)
        s.keys("tab", "tab")
        s.text("1")
        s.key("enter")
        s.wait_gone("Stan:")
        if code not in st.chosen:
            st.chosen.append(code)
        return "picked %s x%s" % (code, quantity)

    def remove_only_chosen(self, st):
        """Del on the picker's only chosen goods (focus then goes back to
        the stock list by itself)."""
        s = st.s
        s.keys("tab", "tab", "tab", "tab", "tab")
        s.key("del")
        s.wait_for("Usunąć wybrany towar ?")
        s.keys("btab", "enter")
        s.wait_gone("Usunąć wybrany towar ?")
        st.chosen = []

    def close_picker(self, st, accept):
        s = st.s
        s.key("f1" if accept else "esc")
        s.wait_gone("Dodaj towary do faktury")
        st.chosen = []
        st.where = "document"
        st.count_lines()

    def issue(self, stations):
        """F5 on every station given, at once; an empty document is
        refused with its notice."""
        for st in stations:
            st.s.key("f5")
        for st in stations:
            st.s.wait_gone("[F5] OK", timeout=20)
            st.s.settle()
            if "Brak wpisów." in st.s.screen_text():
                st.s.key("enter")
                st.s.wait_gone("Brak wpisów.")
            self.assertNotIn("nie została wystawiona", st.s.screen_text(), st.s.dump())
            st.where = "menu"

    def step(self, st, other, rng):
        s = st.s
        if st.where == "menu":
            self.open_document(st)
            return "document opened"
        if st.where == "document":
            # An empty document is mostly filled; one with lines is issued
            # about as often as it is changed or given up.
            weights = (3, 1.5, 1.5, 4) if st.lines else (8, 0, 1, 1)
            action = rng.choices(("pick", "delete", "abandon", "issue"), weights)[0]
            if action == "pick":
                open_picker(s)
                st.where = "picker"
                return "picker opened"
            if action == "delete":
                s.key("f4")
                st.count_lines()
                return "line deleted, %d left" % st.lines
            if action == "abandon":
                s.key("esc")
                s.wait_gone("[F5] OK")
                st.where = "menu"
                return "document abandoned"
            together = [st, other] if other.where == "document" and rng.random() < 0.5 else [st]
            self.issue(together)
            return "issued by " + ",".join(x.name for x in together)
        roll = rng.random()
        if roll < 0.55:
            return self.pick(st, rng, cancel=False)
        if roll < 0.7:
            return self.pick(st, rng, cancel=True)
        if roll < 0.8 and len(st.chosen) == 1:
            self.remove_only_chosen(st)
            return "chosen removed"
        accept = roll < 0.95
        self.close_picker(st, accept)
        return "picker accepted, %d lines" % st.lines if accept else "picker cancelled"

    def leave(self, st):
        if st.where == "picker":
            self.close_picker(st, accept=False)
        if st.where == "document":
            st.s.key("esc")
            st.s.wait_gone("[F5] OK")
            st.where = "menu"

    def test_two_stations_with_random_cancels_keep_every_invariant(self):
        co = self.co
        rng = random.Random(self.seed)
        other = co.add_user("v" + co.name[2:])
        transfer = TransferStation(co)
        self.addCleanup(transfer.close)
        held_steps = 0
        with co.start() as a, co.start(login=other) as b:
            stations = [Station(a, "A"), Station(b, "B")]
            for n in range(STEPS):
                # Asked again at every step until no sale holds the goods.
                if STEPS // 3 <= n < 2 * STEPS // 3 and not transfer.holding and transfer.reserve():
                    self.log.append("%d transfer reserves" % n)
                if n == 2 * STEPS // 3 and transfer.holding:
                    transfer.release()
                    self.log.append("%d transfer ends" % n)
                held_steps += transfer.holding
                st = rng.choice(stations)
                try:
                    done = self.step(st, stations[1] if st is stations[0] else stations[0], rng)
                except Exception:
                    print(self.trail(), file=sys.stderr)
                    raise
                self.log.append("%d %s: %s" % (n, st.name, done))
                self.assertEqual(co.query(live_check(transfer.id if transfer.holding else 0)), [], self.trail())
            for st in stations:
                self.leave(st)
            stock_checks.wait_sale_invariants(co)
        stock_checks.check_all(self, co)
        stock_checks.check_sale(self, co)
        self.assertGreater(held_steps, STEPS // 12, "the transfer hardly held its goods\n" + self.trail())

    def trail(self):
        return "seed %d\n%s" % (self.seed, "\n".join(self.log))


if __name__ == "__main__":
    unittest.main()
