"""krx-mg from the connection to the menu on a real server and a real pty:
the login and its refusals, the two choices, the menu with the user's
rights, the end and the terminal size."""

import os
import re
import signal
import subprocess
import unittest

import krxmg
import krxtest
import screen

KRX_MG = screen.build_path("programs/krx-mg/krx-mg")
REFUSAL = "Błędna nazwa użytkownika,"


def password_hash(password):
    res = subprocess.run([screen.build_path("tests/support/pwhash")], input=password.encode(),
                         stdout=subprocess.PIPE, check=True)
    return res.stdout.decode().strip()


class KrxMgStart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.first = krxtest.Database()
        cls.second = krxtest.Database()
        cls.third = krxtest.Database()
        cls.home = krxtest.Home()
        krxtest.sql("DROP TABLE Filia;", database=cls.third.name)
        for db, name in ((cls.first, "Centrala"), (cls.second, "Filia B")):
            krxtest.sql("INSERT INTO Filia (Nazwa,Symbol) VALUES ('%s','M1');"
                        "UPDATE Opcje SET Wart='IDX2026ABCDEF' WHERE Nazwa='Indeks';" % name, database=db.name)
        krxtest.sql("DELETE FROM Opcje WHERE Nazwa='Indeks';", database=cls.second.name)
        h = password_hash("tajne")
        krxtest.sql(
            "DELETE FROM UzytAcc; DELETE FROM Uzyt; DELETE FROM KRX_DB;"
            "INSERT INTO KRX_DB (ID,Typ,Akt,DB_Name,Opis) VALUES (1,0,1,'%s','Firma Pierwsza'),"
            "(2,1,1,'%s','Ukryta typu 1'),(3,0,0,'%s','Firma Druga'),(4,0,1,'%s','Bez Filii');"
            "INSERT INTO Uzyt (ID,Login,Imie,Nazwisko,Access,Pass) VALUES (1,'jan','Jan','Kowalski',1,'%s'),"
            "(2,'ola','Ola','Nowak',2,'%s'),(3,'bez','Bez','Praw',1,'%s');"
            "INSERT INTO UzytAcc (Uzyt_ID,Access_ID) VALUES (1,1),(1,18),(1,25);"
            % (cls.first.name, cls.second.name, cls.second.name, cls.third.name, h, h, h), database="krx")

    @classmethod
    def tearDownClass(cls):
        krxtest.sql("DELETE FROM UzytAcc; DELETE FROM Uzyt; DELETE FROM KRX_DB;", database="krx")
        cls.first.drop()
        cls.second.drop()
        cls.third.drop()
        cls.home.remove()

    def start(self, size=(80, 25), term="linux"):
        return screen.start([KRX_MG], term=term, home=self.home.path, size=size)

    def login(self, s, name, password):
        s.wait_for("Nazwa:", timeout=20)
        s.text(name)
        s.key("tab")
        s.text(password)
        s.key("enter")

    def test_jan_reaches_the_menu_with_his_rights(self):
        with self.start() as s:
            self.login(s, "jan", "tajne")
            s.wait_for("Bez Filii")
            self.assertIn("Firma Pierwsza", s.screen_text())
            self.assertIn("Firma Druga", s.screen_text())
            self.assertNotIn("Ukryta typu 1", s.screen_text())
            s.key("enter")
            s.wait_for("Wybierz magazyn")
            s.key("enter")
            s.wait_for("MAGAZYN: Centrala /IDX2026ABC")
            krxmg.wait_menu(s)
            self.assertIn(" BAZA DANYCH: Firma Pierwsza", s.row(22))
            self.assertIn("użytkownik: jan", s.row(1))
            self.assertRegex(s.row(0)[69:79], r"\d{4}\.\d\d\.\d\d")
            s.key("enter")  # the bar is active by itself: Sprzedaż opens
            s.wait_for("Faktura VAT")  # right 1 held
            self.assertIn("* brak uprawnień *", s.screen_text())  # Gwarancje, right 72
            s.key("esc")
            s.key("f10")
            s.text("n")  # Koniec
            s.wait_for("Zakończ program")
            s.key("enter")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def reach_menu(self, s):
        self.login(s, "jan", "tajne")
        s.wait_for("Wybór bazy danych")
        s.key("enter")
        s.wait_for("Wybierz magazyn")
        s.key("enter")
        s.wait_for("MAGAZYN: Centrala /IDX2026ABC")
        krxmg.wait_menu(s)

    def change_database(self, s):
        s.text("n")
        s.wait_for("Zmień bazę danych")
        s.keys("down", "enter")
        s.wait_for("Wybór bazy danych")

    def test_a_cancelled_or_failed_change_keeps_database_and_warehouse(self):
        with self.start() as s:
            self.reach_menu(s)
            self.change_database(s)
            s.key("esc")
            s.wait_for("MAGAZYN: Centrala /IDX2026ABC")
            self.assertIn(" BAZA DANYCH: Firma Pierwsza", s.row(22))
            # Firma Druga has a warehouse but no "Indeks": the choice stores
            # that warehouse before failing, and the old one must come back.
            self.change_database(s)
            s.keys("down", "enter")
            s.wait_for("Wybierz magazyn")
            s.key("enter")
            s.wait_for("MAGAZYN: Centrala /IDX2026ABC")
            self.assertIn(" BAZA DANYCH: Firma Pierwsza", s.row(22))
            # The notes editor saves on Esc; the desktop shows the notes at once.
            s.key("esc")
            s.key("f10")
            s.text("e")
            s.text("n")
            s.wait_for("Notes użytkownika  [ESC]-aby zamknąć")
            s.text("kupic papier")
            s.key("esc")
            krxtest.wait_until(lambda: krxtest.file_contents(self.home.path + "/res/jan.notes", "cp852"),
                               "kupic papier\n" + "\n" * 19, what="the notes file")
            s.wait_gone("Notes użytkownika")
            s.wait_for("kupic papier")

    def test_start_ends_without_indeks_and_on_a_failed_statement(self):
        with self.start() as s:
            self.login(s, "jan", "tajne")
            s.wait_for("Wybór bazy danych")
            s.keys("down", "enter")
            s.wait_for("Wybierz magazyn")
            s.key("enter")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)
        with self.start() as s:
            self.login(s, "jan", "tajne")
            s.wait_for("Wybór bazy danych")
            s.keys("down", "down", "enter")
            s.wait_for("(moduł: u_magazyny linia: 40)")
            self.assertIn("Błąd bazy danych", s.screen_text())
            s.settle(first=2.5)  # the second bell comes a second after the first
            self.assertGreaterEqual(s.bells, 2)
            s.key("enter")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_without_a_company_database_to_choose_the_program_ends(self):
        krxtest.sql("UPDATE KRX_DB SET Typ=10 WHERE Typ=0;", database="krx")
        try:
            with self.start() as s:
                self.login(s, "jan", "tajne")
                s.wait_for("Brak dostępnych baz danych")
                self.assertIn("do wyboru.", s.screen_text())
                s.key("enter")
                s.wait_exit(timeout=20)
        finally:
            krxtest.sql("UPDATE KRX_DB SET Typ=0 WHERE Typ=10;", database="krx")

    def test_bez_has_no_items_and_f5_opens_nothing(self):
        with self.start() as s:
            self.login(s, "bez", "tajne")
            s.wait_for("Wybór bazy danych")
            s.key("enter")
            s.wait_for("Wybierz magazyn")
            s.key("enter")
            s.wait_for("MAGAZYN: Centrala /IDX2026ABC")
            s.key("esc")
            s.settle()
            before = s.rows()[:-1]  # the status line only marks the key
            s.key("f5")
            s.settle()
            self.assertEqual(s.rows()[:-1], before)
            s.key("f10")
            s.key("enter")
            s.wait_for("* brak uprawnień *")
            self.assertNotIn("Faktura VAT", s.screen_text())

    def test_about_box_and_a_login_leaves_no_password_in_the_query_log(self):
        old = krxtest.sql("SELECT @@global.general_log, @@global.log_output, NOW(6);",
                          account="root").decode().splitlines()[1].split("\t")
        krxtest.sql("SET GLOBAL log_output='TABLE'; SET GLOBAL general_log=1;", account="root")
        try:
            with self.start() as s:
                self.reach_menu(s)
        finally:
            krxtest.sql("SET GLOBAL general_log=%s; SET GLOBAL log_output='%s';" % (old[0], old[1]),
                        account="root")
        logged = krxtest.sql("SELECT COUNT(*), SUM(argument LIKE '%%tajne%%') FROM mysql.general_log"
                             " WHERE event_time>='%s';" % old[2], account="root").decode()
        count, with_password = logged.splitlines()[1].split("\t")
        self.assertGreater(int(count), 0)
        self.assertEqual(with_password, "0")
        with self.start() as s:
            self.reach_menu(s)
            s.key("esc")
            s.key("f10")
            s.text("y")
            s.text("o")
            s.wait_for(" O programie ")
            self.assertIn("wersja 2.0.4", s.screen_text())
            s.key("enter")
            s.wait_gone(" O programie ")

    def test_connection_errors_end_the_program(self):
        no_file = krxtest.Home()
        wrong = krxtest.Home()
        try:
            os.remove(no_file.path + "/.my.cnf")
            with open(wrong.path + "/.my.cnf") as f:
                cnf = re.sub(r"(?m)^password\s*=.*$", "password=zle-haslo", f.read())
            with open(wrong.path + "/.my.cnf", "w") as f:
                f.write(cnf)
            private = [screen.source_path("tests/support/private-server"), "--no-server", KRX_MG]
            for argv, home, text in (
                    ([KRX_MG], no_file.path, "ERROR 11: Blad odczytu pliku : %s/.my.cnf" % no_file.path),
                    ([KRX_MG], wrong.path, "ERROR 1: Access denied for user"),
                    (private, self.home.path, "ERROR 2: nie mozna odnalezc pliku mysql.sock")):
                with self.subTest(text=text):
                    with screen.start(argv, term="linux", home=home) as s:
                        s.wait_for(text, timeout=20)
                        s.wait_exit(timeout=20)
        finally:
            no_file.remove()
            wrong.remove()

    def test_version_needs_no_connection(self):
        res = subprocess.run([KRX_MG, "-v"], env={"TERM": "linux", "HOME": "/nonexistent"},
                             stdout=subprocess.PIPE, check=False)
        self.assertEqual((res.returncode, res.stdout), (0, b"2.0.4\n"))

    def test_refusals_show_the_same_message(self):
        with self.start() as s:
            for name, password in (("jan", "zle"), ("ola", "tajne"), ("nikt", "tajne")):
                self.login(s, name, password)
                s.wait_for(REFUSAL)
                s.key("enter")
            s.wait_for("Nazwa:")
            s.key("esc")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_an_empty_password_is_refused_inside_the_dialog(self):
        """The name and Enter: the empty-field message, the name kept and
        the focus on the password, so the password typed next goes there."""
        with self.start() as s:
            s.wait_for("Nazwa:", timeout=20)
            s.text("jan")
            s.key("enter")
            s.wait_for("To pole nie może być puste !")
            self.assertNotIn(REFUSAL, s.screen_text())
            s.key("enter")
            s.wait_gone("To pole nie może być puste !")
            self.assertRegex(s.screen_text(), r"Nazwa:\s+jan ")
            s.text("tajne")
            s.key("enter")
            s.wait_for("Wybór bazy danych")
            s.key("esc")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_wrong_terminal_size(self):
        for size in ((81, 25), (80, 24)):
            with self.start(size=size) as s:
                s.wait_for("Teraz jest %d kolum i %d linii" % size, timeout=20)
                self.assertIn("Disconnecting from mySQL server.... OK", s.screen_text())
                self.assertIn("Wymagane ustawienie terminala 80 kolumn i 25 linii.", s.screen_text())
                self.assertEqual(s.wait_exit(timeout=20).code, 0)
        with self.start(term="krx-no-such-terminal") as s:
            s.wait_for('Nieznany typ terminala: "krx-no-such-terminal"', timeout=20)
            self.assertNotIn("-1", s.screen_text())
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_hang_up_gives_the_terminal_back_at_once(self):
        """kill -HUP at the login: the terminal as it was, the report's
        line, status 1, and no framed message waiting for a reader."""
        report = "/usr/tmp/TSLK_ERROR"
        if not os.path.isdir(os.path.dirname(report)):
            self.skipTest("no /usr/tmp on this machine")
        before = os.path.getsize(report) if os.path.exists(report) else 0
        with self.start() as s:
            s.wait_for("Nazwa:", timeout=20)
            os.kill(s.pid, signal.SIGHUP)
            self.assertEqual(s.wait_exit(timeout=20), (1, None))
            self.assertNotIn("+------", s.screen_text())
            flags = s.stty().split()
            for flag in ("isig", "ixon", "echo", "icanon", "icrnl"):
                self.assertIn(flag, flags)
        with open(report, "rb") as f:
            f.seek(before)
            self.assertIn("Signal....: SIGHUP\n", f.read().decode("latin-1"))


if __name__ == "__main__":
    unittest.main()
