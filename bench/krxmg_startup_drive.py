"""The screen side of bench/krxmg_startup: lays out a company database and
the user jan (rights 1, 18, 25), then follows the benchmark's cues on
stdin, one line each:
  prints "ready"  -> waits; then runs krx-mg on a pty up to the menu
  prints "menu"   -> waits; then prints the share of one core, in percent,
                     that krx-mg takes idle at the menu (bench/idle_cpu).
With --fiscal, fiscal printing is on against fiscal-standin, and after
"menu" it just ends."""

import subprocess
import sys

import krxmg
import krxtest
import screen
from bench_idle import idle_cpu_percent
from fiscalstandin import StandIn, fiscal_setting_in


def cue(text):
    print(text, flush=True)
    sys.stdin.readline()


def main():
    fiscal = "--fiscal" in sys.argv[1:]
    db = krxtest.Database()
    home = krxtest.Home()
    standin = None
    try:
        if fiscal:
            fiscal_setting_in(home.path, True)
            standin = StandIn()
        h = subprocess.run([screen.build_path("tests/support/pwhash")], input=b"tajne",
                           stdout=subprocess.PIPE, check=True).stdout.decode().strip()
        krxtest.sql("INSERT INTO Filia (Nazwa,Symbol) VALUES ('Centrala','M1');"
                    "UPDATE Opcje SET Wart='IDX2026ABCDEF' WHERE Nazwa='Indeks';", database=db.name)
        krxtest.sql(
            "DELETE FROM UzytAcc; DELETE FROM Uzyt; DELETE FROM KRX_DB;"
            "INSERT INTO KRX_DB (ID,Typ,Akt,DB_Name,Opis) VALUES (1,0,1,'%s','Firma Pierwsza');"
            "INSERT INTO Uzyt (ID,Login,Imie,Nazwisko,Access,Pass) VALUES (1,'jan','Jan','Kowalski',1,'%s');"
            "INSERT INTO UzytAcc (Uzyt_ID,Access_ID) VALUES (1,1),(1,18),(1,25);" % (db.name, h),
            database="krx")
        cue("ready")
        with screen.start([screen.build_path("programs/krx-mg/krx-mg")], term="linux", home=home.path) as s:
            s.wait_for("Nazwa:", timeout=20)
            s.text("jan")
            s.key("tab")
            s.text("tajne")
            s.key("enter")
            s.wait_for("Wybór bazy danych")
            s.key("enter")
            s.wait_for("Wybierz magazyn")
            s.key("enter")
            s.wait_for("MAGAZYN: Centrala /IDX2026ABC")
            krxmg.wait_menu(s)
            cue("menu")
            if fiscal:
                return
            print("%.3f" % idle_cpu_percent(s.pid), flush=True)
    finally:
        if standin:
            standin.stop()
        krxtest.sql("DELETE FROM UzytAcc; DELETE FROM Uzyt; DELETE FROM KRX_DB;", database="krx")
        db.drop()
        home.remove()


if __name__ == "__main__":
    main()
