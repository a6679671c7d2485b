"""krx-pkpir from its command line to the menu on a real server and pty:
the banner and the connection report, the connection errors, the login
and its refusals, the database and warehouse choices and where they end
the program, the status texts, the fixed menu, the About box, the SQL error
window's code page 852 frame and the terminal size."""

import os
import re
import subprocess
import time
import unittest

import krxmg
import krxtest
import pkpir
import screen

KRX_PKPIR = pkpir.KRX_PKPIR
REFUSAL = "Błędna nazwa użytkownika,"


class PkpirStart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.first = krxtest.Database()
        cls.second = krxtest.Database()
        cls.no_filia = krxtest.Database()
        cls.broken = krxtest.Database()
        cls.home = krxtest.Home()
        krxtest.sql("INSERT INTO Filia (Nazwa,Symbol) VALUES ('Centrala','M1'),('Hurtownia','M2');"
                    "UPDATE Opcje SET Wart='IDX2026ABCDEF' WHERE Nazwa='Indeks';", database=cls.first.name)
        krxtest.sql("INSERT INTO Filia (Nazwa,Symbol) VALUES ('Druga','D1');"
                    "DELETE FROM Opcje WHERE Nazwa='Indeks';", database=cls.second.name)
        krxtest.sql("DROP TABLE Filia;", database=cls.broken.name)
        h = krxmg.password_hash(pkpir.PASSWORD)
        krxtest.sql(
            "DELETE FROM UzytAcc; DELETE FROM Uzyt; DELETE FROM KRX_DB;"
            "INSERT INTO KRX_DB (ID,Typ,Akt,DB_Name,Opis) VALUES (1,0,1,'%s','Firma Pierwsza'),"
            "(2,1,1,'%s','Ukryta typu 1'),(3,0,0,'%s','Firma Druga'),(4,0,1,'%s','Bez Filii'),"
            "(5,0,1,'%s','Zepsuta');"
            "INSERT INTO Uzyt (Login,Imie,Nazwisko,Access,Pass) VALUES ('jan','Jan','Kowalski',1,'%s'),"
            "('ola','Ola','Nowak',2,'%s'),('ewa','Ewa','Lis',3,'%s');"
            % (cls.first.name, cls.second.name, cls.second.name, cls.no_filia.name, cls.broken.name, h, h, h),
            database="krx")

    @classmethod
    def tearDownClass(cls):
        krxtest.sql("DELETE FROM UzytAcc; DELETE FROM Uzyt; DELETE FROM KRX_DB;", database="krx")
        for db in (cls.first, cls.second, cls.no_filia, cls.broken):
            db.drop()
        cls.home.remove()

    def start(self, args=(), size=(80, 25), **kwargs):
        return screen.start([KRX_PKPIR, *args], term="linux", home=self.home.path, size=size, **kwargs)

    def choose_database(self, s, name):
        s.wait_for("Wybór bazy danych")
        s.text(name.upper())
        s.key("enter")

    def test_version_and_arguments(self):
        env = {"HOME": "/nonexistent", "PATH": "/usr/bin:/bin"}
        for argv, term, out in (([KRX_PKPIR, "-v"], "linux", b"2.0.1\n"),
                                ([KRX_PKPIR, "-v"], "xterm", b"[xterm mode]2.0.1\n")):
            res = subprocess.run(argv, env=dict(env, TERM=term), stdout=subprocess.PIPE, check=False)
            self.assertEqual((res.returncode, res.stdout), (0, out))
        # Two arguments are both ignored: the program starts and looks for
        # its option file.
        res = subprocess.run([KRX_PKPIR, "--xterm", "-v"], env=dict(env, TERM="linux"),
                             stdout=subprocess.PIPE, check=False)
        self.assertEqual(res.returncode, 0)
        self.assertEqual(res.stdout, b"\n\nKramix - PKPiR\nwersja 2.0.1 - 13/07/2004\n"
                                     b"\nERROR 11: Blad odczytu pliku : /nonexistent/.my.cnf\n")

    def test_access_2_reaches_the_menu(self):
        old = krxtest.sql("SELECT @@global.general_log, @@global.log_output, NOW(6);",
                          account="root").decode().splitlines()[1].split("\t")
        krxtest.sql("SET GLOBAL log_output='TABLE'; SET GLOBAL general_log=1;", account="root")
        with self.start() as s:
            try:
                pkpir.log_in(s, "ola")
                s.wait_for("Wybór bazy danych")
                listed = s.screen_text()
                self.assertIn("Firma Druga", listed)  # Akt 0 is offered
                self.assertNotIn("Ukryta typu 1", listed)
                s.key("enter")
                s.wait_for("Wybierz magazyn")
                s.key("enter")
                pkpir.wait_menu(s)
            finally:
                krxtest.sql("SET GLOBAL general_log=%s; SET GLOBAL log_output='%s';" % (old[0], old[1]),
                            account="root")
            # What the program sent from its connection to the menu, as the
            # server logged it.
            log = krxtest.sql("SELECT argument FROM mysql.general_log WHERE event_time>='%s' "
                              "AND user_host LIKE 'krxapp%%' AND command_type IN ('Query','Init DB');"
                              % old[2], account="root").decode("latin1").splitlines()[1:]
            self.assertLessEqual(len(log), 12, log)
            self.assertFalse([q for q in log if pkpir.PASSWORD in q])
            report = s.output.decode("cp852", "replace")
            for line in ("Kramix - PKPiR\r\n", "wersja 2.0.1 - 13/07/2004\r\n",
                         "Connecting to mySQL server.... OK\r\n", "HOST..........: ", "SERVER VERSION: ",
                         "CLIENT VERSION: "):
                self.assertIn(line, report)
            self.assertNotIn("DEFAULT CHARSET", report)
            rows = s.rows()
            self.assertTrue(rows[1].startswith(" KRX - Kramix v.1.2 │ użytkownik: ola       "), rows[1])
            self.assertEqual(rows[22].rstrip(), " BAZA DANYCH: Firma Pierwsza")
            self.assertEqual(rows[23].rstrip(), "     MAGAZYN: Centrala /IDX2026ABC")
            self.assertRegex(rows[0][69:79], r"\d{4}\.\d\d\.\d\d")
            self.assertIn("F10 Menu", rows[24])
            self.assertNotIn("Edycja", s.screen_text())  # the menu does not open by itself
            s.key("f10")
            s.key("enter")
            s.wait_for("Edycja...")
            menu = s.screen_text()
            for text in ("F5", "Wydruk...", "Sumy za okres..."):
                self.assertIn(text, menu)
            s.key("right")
            s.wait_for("Import faktur z modułu MG...")
            s.key("right")
            s.wait_for("O programie")
            s.key("enter")
            s.wait_for(" O programie ")
            about = s.screen_text()
            for text in ("Kramix", "moduł PKPiR", "wersja 2.0.1", "Zamknij"):
                self.assertIn(text, about)
            s.key("esc")
            s.wait_gone(" O programie ")
            self.assertEqual(pkpir.quit(s).code, 0)
            self.assertIn("Disconnecting from mySQL server.... OK", s.output.decode("cp852", "replace"))

    def test_refusals_show_one_message_and_access_3_is_admitted(self):
        with self.start() as s:
            for name, password in (("jan", pkpir.PASSWORD), ("ola", "zle"), ("nikt", pkpir.PASSWORD)):
                with self.subTest(name=name):
                    pkpir.log_in(s, name, password)
                    s.wait_for(REFUSAL)
                    self.assertIn("złe hasło lub brak dostępu.", s.screen_text())
                    s.key("enter")
                    s.wait_gone(REFUSAL)
                    self.assertNotIn(name, s.screen_text())  # both lines emptied
            # The password alone: the empty-field message, the password kept
            # and the focus on the name.
            s.key("tab")
            s.text(pkpir.PASSWORD)
            s.key("enter")
            s.wait_for("To pole nie może być puste !")
            s.key("enter")
            s.wait_gone("To pole nie może być puste !")
            self.assertRegex(s.screen_text(), r"Hasło:\s+#{%d} " % len(pkpir.PASSWORD))
            s.text("ewa")
            s.key("enter")
            s.wait_for("Wybór bazy danych")
            s.key("esc")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)
        with self.start() as s:
            s.wait_for("Nazwa:", timeout=20)
            s.key("esc")
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_choices_that_end_the_program(self):
        cases = (("Bez Filii", "Brak zdefiniowanych magazynów."),  # empty Filia
                 ("Firma Druga", None))                             # no "Indeks"
        for database, message in cases:
            with self.subTest(database=database):
                with self.start() as s:
                    pkpir.log_in(s, "ola")
                    self.choose_database(s, database)
                    if message:
                        s.wait_for(message)
                        s.key("enter")
                    else:
                        s.wait_for("Wybierz magazyn")
                        s.key("enter")
                    self.assertEqual(s.wait_exit(timeout=20).code, 0)
                    self.assertNotIn("MAGAZYN: Druga", s.screen_text())

    def test_without_a_company_database_to_choose_the_program_ends(self):
        krxtest.sql("UPDATE KRX_DB SET Typ=10 WHERE Typ=0;", database="krx")
        try:
            with self.start() as s:
                pkpir.log_in(s, "ola")
                s.wait_for("Brak dostępnych baz danych")
                self.assertIn("do wyboru.", s.screen_text())
                s.key("enter")
                self.assertEqual(s.wait_exit(timeout=20).code, 0)
        finally:
            krxtest.sql("UPDATE KRX_DB SET Typ=0 WHERE Typ=10;", database="krx")

    def test_error_window_frame_is_code_page_852_in_both_displays(self):
        for args, top_left, bottom_right in pkpir.ERROR_FRAMES:
            with self.subTest(args=args):
                with self.start(args) as s:
                    pkpir.log_in(s, "ola")
                    self.choose_database(s, "Zepsuta")
                    pkpir.check_error_window(self, s, "u_magazyny", "Filia", top_left, bottom_right)
                    s.key("enter")
                    self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_wrong_terminal_size(self):
        with self.start(size=(81, 25)) as s:
            s.wait_for("Teraz jest 81 kolum i 25 linii", timeout=20)
            text = s.screen_text()
            self.assertIn("Disconnecting from mySQL server.... OK", text)
            self.assertIn("Wymagane ustawienie terminala 80 kolumn i 25 linii.", text)
            self.assertEqual(s.wait_exit(timeout=20).code, 0)

    def test_connection_errors_end_the_program(self):
        no_file = krxtest.Home()
        wrong = krxtest.Home()
        unreadable = krxtest.Home(owner="nobody")
        try:
            os.remove(no_file.path + "/.my.cnf")
            with open(wrong.path + "/.my.cnf") as f:
                cnf = re.sub(r"(?m)^password\s*=.*$", "password=zle-haslo", f.read())
            with open(wrong.path + "/.my.cnf", "w") as f:
                f.write(cnf)
            os.chmod(unreadable.path + "/.my.cnf", 0)
            private = [screen.source_path("tests/support/private-server"), "--no-server", KRX_PKPIR]
            nobody = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", KRX_PKPIR]
            for argv, home, text in (
                    ([KRX_PKPIR], no_file.path, "ERROR 11: Blad odczytu pliku : %s/.my.cnf" % no_file.path),
                    (nobody, unreadable.path, "ERROR 11: Blad odczytu pliku : %s/.my.cnf" % unreadable.path),
                    ([KRX_PKPIR], wrong.path, "ERROR 1: Access denied for user"),
                    (private, self.home.path, "ERROR 2: nie mozna odnalezc pliku mysql.sock")):
                with self.subTest(text=text):
                    with screen.start(argv, term="linux", home=home) as s:
                        s.wait_for(text, timeout=20)
                        shown = time.monotonic()
                        self.assertEqual(s.wait_exit(timeout=20).code, 0)
                        if text.startswith("ERROR 1:"):
                            self.assertGreater(time.monotonic() - shown, 2.5)  # the 3 s pause
        finally:
            for home in (no_file, wrong, unreadable):
                home.remove()


if __name__ == "__main__":
    unittest.main()
