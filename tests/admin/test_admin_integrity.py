"""The integrity check of krx-admin on a server of its own: a database
seeded with a fault for every check, its report, repair file and repair,
and a clean database."""

import os
import subprocess
import unittest

import adminsession as adm
import krxtest
import screen

TITLE = "Kontrola poprawności bazy danych"
SECTIONS = ("Rezerwacje tymczasowe", "Biezace stany magazynowe", "Kwoty brutto na PZ",
            "Rezerwacje tymczasowe sprzedazy", "Rezerwacje tymczasowe", "Blokady tymczasowe KP",
            "Blokady tymczasowe KW")

# Cards 1 (0.90 from a batch of 1.10 less an issue of 0.20: sound), 2 (0.50
# without documents), 3 (reserved by no station), 4 (reserved and locked by
# station 17, which is not working), 5 to 7 sound with their batches. PZ 2
# has a wrong gross; the MM+ 1 (24.60 in its batch) carries none.
FAULTS = """
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23);
INSERT INTO Magazyn (ID,Nazwa,Stan,RezerwaTMP,LockPID,Filia_ID) VALUES
 (1,'Kawa',0.90,0,0,1),(2,'Herbata',0.50,0,0,1),(3,'Cukier',0,2.00,0,1),(4,'Mleko',0,1.00,17,1),
 (5,'Sok',1.00,0,0,1),(6,'Woda',3.00,0,0,1),(7,'Miód',1.00,0,0,1);
INSERT INTO PZ (ID,Nr,Magazyn_ID,Cena,Ilosc,WzIlosc,RezerwaTMP,StVAT_ID,SP,Filia_ID) VALUES
 (1,1,1,10.00,1.10,0.20,0,1,0,1),
 (2,2,5,1.00,1.00,2.00,0,1,0,1),
 (3,3,6,1.00,3.00,0,0,1,7,1),
 (4,1,7,20.00,1.00,0,3.00,1,2,1);
INSERT INTO PZH (ID,Nr,Brutto,SP,Filia_ID) VALUES (10,1,13.53,0,1),(11,1,0,2,1),(12,2,5.00,0,1),(13,9,0,7,1);
INSERT INTO WZ (ID,Nr,Magazyn_ID,Ilosc,SP,Filia_ID) VALUES (1,1,1,0.20,0,1),(2,2,6,0,5,1);
INSERT INTO WZH (ID,Nr,SP,Filia_ID) VALUES (1,1,6,1);
INSERT INTO KP (ID,KS_Status) VALUES (1,8),(2,0);
INSERT INTO KW (ID,KS_Status) VALUES (1,8);
"""


STATION = screen.build_path("tests/admin/admin_station")

# Card 1 and its batch 2 reserved and locked by station 21, card 2 by
# station 22, batch 1 of the free card 3 reserved by nobody (an older
# transfer left it).
STATIONS = """
DELETE FROM Magazyn; DELETE FROM PZ;
INSERT INTO Magazyn (ID,Nazwa,Stan,RezerwaTMP,LockPID,Filia_ID) VALUES
 (1,'Kawa',0,1.00,21,1),(2,'Herbata',0,1.00,22,1),(3,'Cukier',1.00,0,0,1);
INSERT INTO PZ (ID,Nr,Magazyn_ID,Ilosc,RezerwaTMP,SP,Filia_ID) VALUES
 (1,1,3,1.00,1.00,0,1),(2,2,1,1.00,1.00,0,1);
"""


class Station:
    """A working station: its lock held on a connection to `database`."""

    def __init__(self, database, number, works_in=None):
        self.proc = subprocess.Popen([STATION, krxtest.option_file("admin"), database, str(number)] +
                                     ([works_in] if works_in else []), stdout=subprocess.PIPE)
        if self.proc.stdout.readline().strip() != b"ready":
            self.end()
            raise RuntimeError("the station did not start")

    def end(self):
        self.proc.terminate()
        self.proc.wait(timeout=20)


def clean_file(name):
    return "USE %s;\n" % name + "".join("\n# %s\n" % s for s in SECTIONS)


class AdminIntegrity(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.home = krxtest.Home()
        cls.faulty = krxtest.Database()
        cls.clean = krxtest.Database()
        cls.stations = krxtest.Database()
        krxtest.sql(FAULTS, database=cls.faulty.name)
        krxtest.sql(STATIONS, database=cls.stations.name)
        krxtest.sql("DELETE FROM KRX_DB; INSERT INTO KRX_DB (Typ,Akt,DB_Name,Opis) VALUES"
                    " (0,1,'%s','Firma z błędami'),(0,1,'%s','Firma czysta'),(5,1,'krx','Nie ta'),"
                    " (0,1,'%s','Firma ze stanowiskami'),(0,1,'zle nazwa','Zła nazwa');"
                    % (cls.faulty.name, cls.clean.name, cls.stations.name), database="krx")
        cls.repair_file = cls.home.path + "/tmp/repair.msg"

    @classmethod
    def tearDownClass(cls):
        cls.home.remove()

    def read_file(self):
        with open(self.repair_file, encoding="cp852") as f:
            return f.read()

    def open_check(self, s):
        s.key("f10")
        s.text("a")
        s.wait_for("Raport...")
        s.text("r")
        s.wait_for(TITLE)
        s.settle()

    def run_check(self, s, downs):
        """Picks the `downs`+1-th database of the history (ordered by text)
        and runs the report."""
        s.key("down")
        s.wait_for("Firma czysta")
        for _ in range(downs):
            s.key("down")
        s.key("enter")
        s.key("ctrl-r")

    def press_report(self, s):
        """"~R~aport": its hot key, or Enter when the button has the focus."""
        s.key("enter" if "» Raport «" in s.screen_text() else "ctrl-r")

    def report(self, s):
        """Every line of the report, read row by row from its top."""
        for _ in range(6):  # the list shows the cursor in its first column
            if s.cursor[1] == 1 and 2 <= s.cursor[0] <= 16:
                break
            s.key("tab")
        s.key("home")
        lines = []
        while True:
            row, _ = s.cursor
            lines.append(s.row(row)[2:78].rstrip())
            s.key("down")
            if s.cursor[0] == row and lines[-1] == s.row(row)[2:78].rstrip() and len(lines) > 15:
                break
        return lines

    def test_faults_are_reported_and_repaired(self):
        with adm.start(self.home.path) as s:
            adm.login(s)
            self.open_check(s)
            # Nothing picked: nothing is touched.
            with open(self.repair_file, "w") as f:
                f.write("stary")
            s.key("ctrl-r")
            s.wait_for("Nie wybrano żadnej bazy")
            s.key("enter")
            s.wait_gone("Nie wybrano żadnej bazy")
            self.assertEqual(self.read_file(), "stary")

            self.run_check(s, 1)
            s.wait_for("Spróbować naprawić bazę automatycznie ?", timeout=30)
            name = self.faulty.name
            self.assertEqual(self.read_file(), "\n".join([
                "USE %s;" % name, "",
                "# Rezerwacje tymczasowe",
                "UPDATE Magazyn SET RezerwaTMP=0.00 WHERE ID=3 AND LockPID=0 AND"
                " IS_FREE_LOCK(CONCAT('krx:station:0:',DATABASE()))=1;",
                "UPDATE Magazyn SET RezerwaTMP=0.00 WHERE ID=4 AND LockPID=17 AND"
                " IS_FREE_LOCK(CONCAT('krx:station:17:',DATABASE()))=1;", "",
                "# Biezace stany magazynowe",
                "UPDATE Magazyn SET Stan=0.00 WHERE ID=2 AND ROUND(Stan,2)=0.50;", "",
                "# Kwoty brutto na PZ",
                "UPDATE PZH SET Brutto=1.23 WHERE ID=12 AND ROUND(Brutto,2)=5.00;", "",
                "# Rezerwacje tymczasowe sprzedazy",
                "UPDATE Magazyn SET LockPID=0 WHERE ID=4 AND LockPID=17 AND"
                " IS_FREE_LOCK(CONCAT('krx:station:17:',DATABASE()))=1;", "",
                "# Rezerwacje tymczasowe",
                "UPDATE PZ SET RezerwaTMP=0.00 WHERE ID=4 AND IFNULL((SELECT LockPID FROM Magazyn WHERE"
                " Magazyn.ID=PZ.Magazyn_ID),0) IN (0,0) AND IS_FREE_LOCK(CONCAT('krx:station:0:',DATABASE()))=1;", "",
                "# Blokady tymczasowe KP",
                "UPDATE KP SET KS_Status=0 WHERE ID=1;", "",
                "# Blokady tymczasowe KW",
                "UPDATE KW SET KS_Status=0 WHERE ID=1;", ""]))
            self.assertEqual(os.stat(self.repair_file).st_mode & 0o777, 0o600)
            s.key("esc")  # No: the report first
            s.wait_gone("Spróbować naprawić")
            lines = self.report(s)
            faulty = "       Wystąpił błąd, baza wymaga korekty."
            expected_findings = [
                "Dostęp do bazy danych: %s (użytkownik: krxadmin) ..." % name,
                "... OK",
                "01 SPRAWDZANIE: Tymczasowe rezerwacje towarów na Magazynie",
                "      BAZA Magazyn) ID: 3      RezerwaTMP: 2.00",
                "      BAZA Magazyn) ID: 4      RezerwaTMP: 1.00", faulty,
                "02 SPRAWDZANIE: Przekroczona ilość sprzedaży z PZ",
                "      BAZA PZ) ID: 2      Ilość przekroczona! : -1.00", faulty,
                "03 SPRAWDZANIE: Błędny znacznik SP (1)",
                "      BAZA PZ) ID: 3      Błędny znacznik : 7", faulty,
                "04 SPRAWDZANIE: Błędny znacznik SP (2)",
                "      BAZA PZH) ID: 13     Błędny znacznik : 7", faulty,
                "05 SPRAWDZANIE: Błędny znacznik SP (3)",
                "      BAZA WZ) ID: 2      Błędny znacznik : 5", faulty,
                "06 SPRAWDZANIE: Błędny znacznik SP (4)",
                "      BAZA WZH) ID: 1      Błędny znacznik : 6", faulty,
                "07 SPRAWDZANIE: Bieżące stany magazynowe  =? PZ/WZ/MM++/MM-/PN+/PN-",
                "   07a : wczytanie wszystkich bieżących stanów...",
                "   07b : wczytanie ilości z dokumentów BO/PZ/MM+/PN+/ZWR ...",
                "   07c : wczytanie ilości z dokumentów /WZ/MM-/PN- ...",
                "   07d : porównanie wyników ...",
                "      BAZA Magazyn) ID: 2 nazwa: Herbata",
                "                            jest: Stan= 0.50 winno być: 0.00", faulty,
                "08 SPRAWDZANIE: Kwoty brutto na PZ",
                "   08a : wczytanie kwot z nagłówka PZ...",
                "   08b : wczytanie kwot z pozycji PZ ...",
                "   08c : porównanie wyników ...",
                "      BAZA PZH) ID: 12  jest: Brutto= 5.00 winno być 1.23", faulty,
                "09 SPRAWDZANIE: Znacznik blokady sprzedaży towaru",
                "      BAZA Magazyn) ID: 4      LockPID: 17", faulty,
                "10 SPRAWDZANIE: Tymczasowe rezerwacje towarów na PZ",
                "      BAZA PZ) ID: 4      RezerwaTMP: 3.00", faulty,
                "11 SPRAWDZANIE: Tymczasowe blokady na dokumentach KP",
                "      BAZA KP) ID: 1      KS_Status: 8", faulty,
                "12 SPRAWDZANIE: Tymczasowe blokady na dokumentach KW",
                "      BAZA KW) ID: 1      KS_Status: 8", faulty,
                "Odłączenie od bazy danych...",
                "... OK",
            ]
            self.assertEqual([l for l in lines if l and not l.startswith("───")], expected_findings)
            self.assertEqual(sum(1 for l in lines if l == "─" * 76), 10)

            # A repair file replaced by a link is not run.
            self.press_report(s)
            s.wait_for("Spróbować naprawić bazę automatycznie ?", timeout=30)
            planted = self.home.path + "/tmp/planted.sql"
            with open(planted, "w") as f:
                f.write("USE %s;\nUPDATE KP SET KS_Status=5 WHERE ID=2;\n" % name)
            os.remove(self.repair_file)
            os.symlink(planted, self.repair_file)
            s.key("ctrl-t")
            s.wait_for("Nie można otworzyć", timeout=30)
            self.assertIn("pliku naprawczego !", s.screen_text())
            s.key("enter")
            s.wait_gone("Nie można otworzyć")
            self.assertEqual(adm.query("SELECT KS_Status FROM KP WHERE ID=2;", name), [["0"]])

            # Again, and Yes: the repairs run whole.
            self.press_report(s)
            s.wait_for("Spróbować naprawić bazę automatycznie ?", timeout=30)
            s.key("ctrl-t")
            s.wait_for("UPDATE KW SET KS_Status=0 WHERE ID=1;", timeout=30)
            db = self.faulty.name
            # Each line shows before it runs; the repairs commit after the last.
            krxtest.wait_until(lambda: (
                adm.query("SELECT ID,Stan,RezerwaTMP,LockPID FROM Magazyn WHERE ID<=4;", db),
                adm.query("SELECT ID,Brutto FROM PZH WHERE ID IN (10,11,12);", db),
                adm.query("SELECT SUM(RezerwaTMP) FROM PZ;", db),
                adm.query("SELECT ID,KS_Status FROM KP;", db),
                adm.query("SELECT KS_Status FROM KW;", db)), (
                [["1", "0.90", "0.00", "0"], ["2", "0.00", "0.00", "0"],
                 ["3", "0.00", "0.00", "0"], ["4", "0.00", "0.00", "0"]],
                [["10", "13.53"], ["11", "0.00"], ["12", "1.23"]],
                [["0.00"]],
                [["1", "0"], ["2", "0"]],
                [["0"]]), what="the repaired rows")

            # What is left are the faults no repair line touches.
            s.key("ctrl-r")
            s.wait_for("Spróbować naprawić bazę automatycznie ?", timeout=30)
            self.assertEqual(self.read_file(), clean_file(db))
            s.key("esc")
            s.wait_gone("Spróbować naprawić")
            lines = self.report(s)
            for number in ("01", "07", "08", "09", "10", "11", "12"):
                title = next(i for i, l in enumerate(lines) if l.startswith(number + " SPRAWDZANIE"))
                after = [l for l in lines[title + 1:] if not l.startswith("   0")]
                self.assertEqual(after[0], "       ...OK", number)
            self.assertEqual(lines.count("       Wystąpił błąd, baza wymaga korekty."), 5)

            s.key("esc")
            s.wait_gone(TITLE)
            self.assertEqual(adm.quit(s).code, 0)

    def test_a_clean_database(self):
        with adm.start(self.home.path) as s:
            adm.login(s)
            self.open_check(s)
            self.run_check(s, 0)
            s.wait_for("Nie znaleziono", timeout=30)
            self.assertIn("żadnych błędów.", s.screen_text())
            self.assertEqual(self.read_file(), clean_file(self.clean.name))
            s.key("enter")
            s.wait_gone("Nie znaleziono")
            lines = [l for l in self.report(s) if l]
            checks = [i for i, l in enumerate(lines) if " SPRAWDZANIE: " in l]
            self.assertEqual(len(checks), 12)
            self.assertNotIn("       Wystąpił błąd, baza wymaga korekty.", lines)
            self.assertEqual(lines.count("       ...OK"), 12)

            # Where no repair file can be made, no check runs.
            tmp = self.home.path + "/tmp"
            os.rename(tmp, tmp + ".d")
            open(tmp, "w").close()
            try:
                self.press_report(s)
                s.wait_for("Nie można utworzyć pliku raportu.", timeout=30)
                s.key("enter")
                s.wait_gone("Nie można utworzyć pliku raportu.")
                self.assertNotIn("SPRAWDZANIE", s.screen_text())
            finally:
                os.remove(tmp)
                os.rename(tmp + ".d", tmp)

            # A name that may not reach the server stops the run before the report.
            for _ in range(6):  # to the database line
                if s.cursor[0] == 19:
                    break
                s.key("tab")
            s.key("down")
            s.wait_for("Zła nazwa")
            s.keys("end", "enter")
            self.press_report(s)
            s.wait_for("Niedozwolona nazwa bazy danych:")
            self.assertIn("zle nazwa", s.screen_text())
            s.key("enter")
            s.wait_gone("Niedozwolona nazwa bazy danych:")
            self.assertNotIn("Dostęp do bazy danych: zle nazwa", s.screen_text())
            self.assertFalse(os.path.exists(self.repair_file))
            s.key("esc")
            s.wait_gone(TITLE)
            self.assertEqual(adm.quit(s).code, 0)

    def test_a_wrong_password_gives_no_databases(self):
        with adm.start(self.home.path) as s:
            adm.login(s, password="zle-haslo")
            s.key("f10")
            s.text("a")
            s.wait_for("Raport...")
            s.text("r")
            s.wait_for("Brak uprawnień/błąd dostępu.")
            s.key("enter")
            s.wait_for(TITLE)
            s.key("ctrl-r")  # nothing to pick, nothing picked
            s.wait_for("Nie wybrano żadnej bazy")
            s.key("enter")
            s.wait_gone("Nie wybrano żadnej bazy")
            s.key("esc")
            s.wait_gone(TITLE)
            self.assertEqual(adm.quit(s).code, 0)

    def stock_state(self):
        db = self.stations.name
        return (adm.query("SELECT ID,RezerwaTMP,LockPID FROM Magazyn WHERE ID<=2;", db),
                adm.query("SELECT RezerwaTMP FROM PZ ORDER BY ID;", db))

    def check_and_answer(self, s, answer, before_answer=None):
        """Runs the report of the stations' database; its lines."""
        s.key("ctrl-r")
        s.wait_for("Spróbować naprawić bazę automatycznie ?", timeout=30)
        s.key("esc")
        s.wait_gone("Spróbować naprawić")
        lines = self.report(s)
        if before_answer:
            before_answer()
        self.press_report(s)
        s.wait_for("Spróbować naprawić bazę automatycznie ?", timeout=30)
        s.key(answer)
        s.wait_gone("Spróbować naprawić")
        if answer == "ctrl-t":
            s.wait_for("NAPRAWA AUTOMATYCZNA...", timeout=30)
            s.settle()
        return lines

    def test_working_stations_keep_their_goods(self):
        db = self.stations.name
        with adm.start(self.home.path) as s:
            adm.login(s)
            self.open_check(s)
            s.key("down")
            s.wait_for("Firma czysta")
            s.keys("down", "down", "enter")

            # Station 21 works in the database: its card and its card's
            # batch are left out; the dead station's card and the batch
            # nobody holds are findings, and Yes clears them although a
            # station is connected.
            station = Station(db, 21)
            try:
                lines = self.check_and_answer(s, "ctrl-t")
                self.assertEqual(lines.count("      Pominięto (aktywne stanowiska): 1"), 3)
                self.assertNotIn("      BAZA Magazyn) ID: 1      RezerwaTMP: 1.00", lines)
                self.assertNotIn("      BAZA PZ) ID: 2      RezerwaTMP: 1.00", lines)
                self.assertIn("      BAZA Magazyn) ID: 2      RezerwaTMP: 1.00", lines)
                self.assertIn("      BAZA Magazyn) ID: 2      LockPID: 22", lines)
                self.assertIn("      BAZA PZ) ID: 1      RezerwaTMP: 1.00", lines)
                self.assertEqual(self.stock_state(),
                                 ([["1", "1.00", "21"], ["2", "0.00", "0"]], [["0.00"], ["1.00"]]))
            finally:
                station.end()

            # Station 22 comes back between the check and Yes, working in
            # the database with its connection on krx: its card stays, the
            # rest (station 21's, gone now) is cleared.
            krxtest.sql(STATIONS, database=db)
            raced = []
            lines = self.check_and_answer(s, "ctrl-t", lambda: raced.append(Station("krx", 22, db)))
            try:
                self.assertNotIn("Pominięto (aktywne stanowiska): 1", " ".join(lines))
                self.assertIn("      BAZA Magazyn) ID: 1      RezerwaTMP: 1.00", lines)
                self.assertIn("      BAZA PZ) ID: 2      RezerwaTMP: 1.00", lines)
                krxtest.wait_until(self.stock_state, ([["1", "0.00", "0"], ["2", "1.00", "22"]], [["0.00"], ["0.00"]]),
                                   what="the repaired stock")
            finally:
                for station in raced:
                    station.end()

            # Once it is gone from the database (it lives on in another one
            # only), its card here is a leftover and everything is cleared.
            elsewhere = Station("krx", 22)
            try:
                self.check_and_answer(s, "ctrl-t")
                krxtest.wait_until(self.stock_state, ([["1", "0.00", "0"], ["2", "0.00", "0"]], [["0.00"], ["0.00"]]),
                                   what="the repaired stock")
            finally:
                elsewhere.end()

            s.key("esc")
            s.wait_gone(TITLE)
            self.assertEqual(adm.quit(s).code, 0)

if __name__ == "__main__":
    unittest.main()
