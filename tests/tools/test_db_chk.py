"""krx_db_chk against a server of its own (run under private-server).

Each test runs the tool as an administrator would: in a fresh directory
holding a copy of the built code page 852 bazy/, with the fixture's
administrator account. Run one test per private server:

    private-server /usr/bin/python3 test_db_chk.py DbChk.test_round_trip
"""

import configparser
import errno
import os
import pwd
import shutil
import stat
import subprocess
import sys
import tempfile
import time
import unittest

import krxtest

BUILD = os.environ["KRX_BUILD_DIR"]
SOURCE = os.environ["KRX_SOURCE_DIR"]
TOOL = os.path.join(BUILD, "tools", "krx_db_chk")
SCHEMA = os.path.join(BUILD, "schema")
SEP = "# -------------------------------------------------\n"
HEADER = ("# Plik uaktualnienia struktur baz danych pakietu KRX.\n"
          "# Plik tworzony automatycznie - NIE ZMIENIAC !\n\n")
END = ") ENGINE=InnoDB DEFAULT CHARSET=latin1;\n\n"


def admin():
    cnf = configparser.ConfigParser(interpolation=None)
    cnf.read(krxtest.option_file("admin"))
    return cnf["client"]["user"], cnf["client"]["password"]


def blocks(text):
    """The blocks of a script, each from its separator line; order kept."""
    parts = text.split(SEP)
    return [SEP + p for p in parts[1:]]


def company(name, listed=True):
    """A warehouse-and-sales database made from the generated script."""
    krxtest.sql("CREATE DATABASE %s;" % name)
    with open(os.path.join(SCHEMA, "mysql_krx_mg.txt"), "rb") as script:
        krxtest.sql(script.read(), database=name)
    if listed:
        krxtest.sql("INSERT INTO KRX_DB SET Typ='0',Akt='1',DB_Name='%s',Opis='%s';" % (name, name),
                    database="krx")


def incomplete(failures):
    """The last line of a run that could not check everything."""
    return "\nBLAD: sprawdzenie niepelne, bledow: %d\n" % failures


class DbChk(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="krx-dbchk-")
        shutil.copytree(os.path.join(SCHEMA, "bazy"), os.path.join(self.dir, "bazy"))
        self.user, self.password = admin()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def reset(self):
        """A krx as the fixture makes it, no company database, the built bazy/
        and no result of an earlier run: the start of each case of a table."""
        names = krxtest.sql("SHOW DATABASES;").decode().split()[1:]
        for name in set(names) - {"information_schema", "mysql", "performance_schema", "sys"}:
            krxtest.sql("DROP DATABASE `%s`;" % name)
        krxtest.sql("CREATE DATABASE krx;")
        with open(os.path.join(SCHEMA, "mysql_krx_krx.txt"), "rb") as script:
            krxtest.sql(script.read(), database="krx")
        shutil.rmtree(self.dir)
        os.mkdir(self.dir)
        shutil.copytree(os.path.join(SCHEMA, "bazy"), os.path.join(self.dir, "bazy"))

    def exists(self, name):
        return os.path.exists(os.path.join(self.dir, name))

    def run_tool_losing_the_server(self):
        """Runs the tool with bazy/mg/Kpir.Fields as a named pipe: while the
        tool waits to read it, its connection is killed; then it reads on."""
        path = os.path.join(self.dir, "bazy/mg/Kpir.Fields")
        with open(path, "rb") as f:
            text = f.read()
        os.remove(path)
        os.mkfifo(path)
        argv = [TOOL, "-h", "localhost", "-u", self.user, "-p", self.password]
        proc = subprocess.Popen(argv, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 60
            while True:
                try:
                    fd = os.open(path, os.O_WRONLY | os.O_NONBLOCK)
                    break
                except OSError as e:
                    if e.errno != errno.ENXIO or time.monotonic() > deadline:
                        raise
                    time.sleep(0.05)
            ids = krxtest.sql("SELECT ID FROM information_schema.PROCESSLIST "
                              "WHERE DB='mysql' AND ID<>CONNECTION_ID();").split()[1:]
            self.assertEqual(len(ids), 1, ids)
            krxtest.sql("KILL CONNECTION %s;" % ids[0].decode())
            os.set_blocking(fd, True)
            os.write(fd, text)
            os.close(fd)
            out, err = proc.communicate(timeout=120)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        self.out = out.decode("latin1")
        self.err = err.decode("latin1")
        return proc.returncode

    def run_tool(self, *args, as_user=None):
        argv = [TOOL] + list(args) if args else [TOOL, "-h", "localhost", "-u", self.user, "-p", self.password]
        if as_user:
            argv = ["setpriv", "--reuid=" + as_user, "--regid=nogroup", "--clear-groups"] + argv
        res = subprocess.run(argv, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        self.out = res.stdout.decode("latin1")
        self.err = res.stderr.decode("latin1")
        for name in ("tempfile.tmp", "baselist.tmp"):
            self.assertFalse(os.path.exists(os.path.join(self.dir, name)), name)
        return res.returncode

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read().decode("latin1")

    def assert_scripts_as_built(self):
        for name in ("mysql_krx_krx.txt", "mysql_krx_mg.txt"):
            with open(os.path.join(SCHEMA, name), "rb") as f:
                built = f.read().decode("latin1")
            self.assertEqual(sorted(blocks(self.read(name))), sorted(blocks(built)), name)

    def test_install_writes_the_central_tables_only(self):
        krxtest.sql("DROP DATABASE krx;")
        status = self.run_tool("-c", "-h", "localhost", "-u", self.user, "-p", self.password)
        self.assertEqual(status, 0, self.err)
        self.assertIn("'c'", self.err)
        self.assertIn("\n\n                             wersja 1.0.0\n"
                      "Instalacja/Uaktualnienie baz danych pakietu KRX.\n"
                      + "-" * 48 + "\nHost: localhost\nUser: %s\nPass: ********\n" % self.user
                      + "-" * 48 + "\n\nSprawdzam baze krx...\tnie utworzona.\n", self.err)
        script = self.read("sql_update.txt")
        self.assertEqual(script, HEADER
                         + SEP + "# W BAZIE....: krx\n# NOWA TABELA: KRX_DB\nCREATE TABLE krx.KRX_DB (\n"
                         "ID int(11) NOT NULL auto_increment,\n"
                         "Typ int(11) NOT NULL default '0',\n"
                         "Akt int(11) NOT NULL default '1',\n"
                         "DB_Name varchar(10) NOT NULL default '',\n"
                         "Opis varchar(60) NOT NULL default '',\n"
                         "PRIMARY KEY (ID)\n" + END
                         + SEP + "# W BAZIE....: krx\n# NOWA TABELA: Uzyt\nCREATE TABLE krx.Uzyt (\n"
                         "ID int(11) NOT NULL auto_increment,\n"
                         "Login varchar(10) NOT NULL default '',\n"
                         "Imie varchar(10) NOT NULL default '',\n"
                         "Nazwisko varchar(20) NOT NULL default '',\n"
                         "Access int(11) NOT NULL default '0',\n"
                         "Pass varchar(128) NOT NULL default '',\n"
                         "Kasjer varchar(40) NOT NULL default '',\n"
                         "PRIMARY KEY (ID),\n"
                         "UNIQUE KEY Login (Login)\n" + END)
        self.assert_scripts_as_built()
        for text in [self.out, self.err] + [self.read(n) for n in os.listdir(self.dir) if n.endswith(".txt")]:
            self.assertNotIn(self.password, text)
        krxtest.sql("CREATE DATABASE krx;")
        krxtest.sql(script)
        tables = krxtest.sql("SHOW TABLES FROM krx;").decode().split()[1:]
        self.assertEqual(sorted(tables), ["KRX_DB", "Uzyt"])

    def test_round_trip_of_the_generated_schema_is_header_only(self):
        company("firma")
        company("f2")
        self.assertEqual(self.run_tool(), 0, self.err)
        self.assertEqual(self.read("sql_update.txt"), HEADER)
        self.assertNotIn("wykyto roznice", self.err)
        self.assertIn("Porownanie indeksow tabeli f2.Kpir ...\t[ OK ]\n", self.err)
        self.assert_scripts_as_built()

    def test_update_adds_changes_and_creates_then_is_header_only(self):
        company("firma")
        krxtest.sql("ALTER TABLE firma.Magazyn DROP Uwagi;"
                    "ALTER TABLE firma.Kpir MODIFY Firma varchar(50) NOT NULL default '';"
                    "DROP TABLE firma.Opcje;")
        self.assertEqual(self.run_tool(), 0, self.err)
        script = self.read("sql_update.txt")
        self.assertTrue(script.startswith(HEADER))
        with open(os.path.join(self.dir, "bazy/mg/Opcje.Extra"), "rb") as f:
            opcje_rows = f.read().decode("latin1")
        self.assertEqual(sorted(blocks(script)), sorted([
            SEP + "# NOWE...: Uwagi varchar(80) NOT NULL default ''\n"
            "ALTER TABLE firma.Magazyn ADD Uwagi varchar(80) NOT NULL default '';\n",
            SEP + "# BYLO...: Firma varchar(50) NOT NULL default ''\n"
            "# BEDZIE.: Firma varchar(100) NOT NULL default ''\n"
            "ALTER TABLE firma.Kpir CHANGE Firma Firma varchar(100) NOT NULL default '';\n",
            SEP + "# W BAZIE....: firma\n# NOWA TABELA: Opcje\nCREATE TABLE firma.Opcje (\n"
            "ID int(11) NOT NULL auto_increment,\n"
            "Nazwa varchar(20) NOT NULL default '',\n"
            "Tytul varchar(40) NOT NULL default '',\n"
            "Wart varchar(100) NOT NULL default '',\n"
            "PRIMARY KEY (ID),\n"
            "KEY Nazwa (Nazwa)\n" + END + "use firma;\n" + opcje_rows + "use krx;\n",
        ]))
        krxtest.sql(script.encode("latin1"))
        self.assertEqual(self.run_tool(), 0, self.err)
        self.assertEqual(self.read("sql_update.txt"), HEADER)
        self.assertEqual(krxtest.sql("SELECT COUNT(*) FROM firma.Opcje;").split()[1], b"13")

    def test_database_listed_twice_gets_one_creation_block(self):
        company("firma")
        krxtest.sql("INSERT INTO KRX_DB SET Typ='0',DB_Name='firma';DROP TABLE firma.Gwarancja;", database="krx")
        self.assertEqual(self.run_tool(), 0, self.err)
        script = self.read("sql_update.txt")
        self.assertEqual(script.count("CREATE TABLE firma.Gwarancja ("), 1)
        self.assertEqual(len(blocks(script)), 1)

    def test_unsafe_database_name_is_skipped_with_its_message(self):
        company("firma")
        krxtest.sql("INSERT INTO KRX_DB SET Typ='0',DB_Name='x`;drop';"
                    "INSERT INTO KRX_DB SET Typ='0',DB_Name='fir''ma';", database="krx")
        self.assertEqual(self.run_tool(), 0, self.err)
        self.assertIn("[ fir'ma ]", self.err)
        self.assertIn("[ x`;drop ]", self.err)
        self.assertEqual(self.err.count("[ fir'ma ]"), 1)
        self.assertIn("Sprawdzam tabele firma.Magazyn ...\tjuz zalozona.", self.err)
        self.assertEqual(self.read("sql_update.txt"), HEADER)

    def test_every_database_and_table_is_checked_whatever_failed_before(self):
        # Each case: what is set up before the drifted firma_2 (whose Gwarancja
        # column Serial is narrower), the failed checks and what tells of them.
        drift = "ALTER TABLE firma_2.Gwarancja CHANGE Serial Serial varchar(50) NOT NULL default '';\n"
        cases = [
            ("database listed but missing",
             "INSERT INTO KRX_DB SET Typ='0',DB_Name='ghost';", [],
             23, "\nSQL ERROR 1\nCOMMAND: SHOW tables FROM `ghost` LIKE \"Gwarancja\"\nUnknown database 'ghost'\n"),
            ("table without keys in the database before",
             "ALTER TABLE firma_1.Gwarancja DROP KEY WZ_ID;", ["firma_1"],
             1, "\n SQL ERROR 6 (firma_1.Gwarancja)\nNie mozna odczytac struktury indeksow.\n"),
            ("central table without keys",
             "ALTER TABLE krx.Uzyt DROP PRIMARY KEY, DROP KEY Login, MODIFY ID int(11) NOT NULL;", [],
             1, "\n SQL ERROR 6 (krx.Uzyt)\nNie mozna odczytac struktury indeksow.\n"),
        ]
        for name, setup, companies, failures, report in cases:
            with self.subTest(name):
                self.reset()
                for db in companies:
                    company(db)
                krxtest.sql(setup, database="krx")
                company("firma_2")
                krxtest.sql("ALTER TABLE firma_2.Gwarancja MODIFY Serial varchar(40) NOT NULL default '';")
                self.assertEqual(self.run_tool(), 1, self.err)
                self.assertIn(report, self.err)
                self.assertTrue(self.err.endswith(incomplete(failures)), self.err[-300:])
                self.assertEqual(self.err.count("Sprawdzam tabele firma_2."), 23)
                self.assertIn(drift, self.read("sql_update.txt"))
                self.assertFalse(self.exists("mysql_krx_krx.txt"))
                self.assertFalse(self.exists("mysql_krx_mg.txt"))

    def test_incomplete_update_script_says_so_or_is_not_left(self):
        # Each case leaves checks undone; the update script must then start
        # with its mark, or be gone when the run compared nothing or lost the
        # server, never look like the complete one of an earlier run.
        marked = "# NIEPELNE: bledow %d, plik nie obejmuje wszystkich tabel\n"

        def table_without_keys():
            company("firma")
            krxtest.sql("ALTER TABLE firma.Gwarancja DROP KEY WZ_ID;")
            return self.run_tool()

        def install_without_a_definition():
            krxtest.sql("DROP DATABASE krx;")
            os.remove(os.path.join(self.dir, "bazy/krx/KRX_DB.Fields"))
            return self.run_tool()

        def no_bazy():
            company("firma")
            shutil.rmtree(os.path.join(self.dir, "bazy"))
            return self.run_tool()

        def server_lost():
            company("firma")
            status = self.run_tool_losing_the_server()
            # Nothing more is tried once the server is gone.
            self.assertRegex(self.err, "\nSQL ERROR 1\nCOMMAND: SELECT DB_Name FROM krx.KRX_DB WHERE Typ=0\n"
                                       "(Server has gone away|Lost connection)[^\n]*\n" + incomplete(1) + "$")
            return status

        # The case, its failed checks, and the tables created by the script
        # that is kept (None: no script).
        cases = [
            (table_without_keys, 1, []),
            (install_without_a_definition, 1, ["Uzyt"]),
            (no_bazy, 2, None),
            (server_lost, 1, None),
        ]
        for run, failures, created in cases:
            with self.subTest(run.__name__):
                self.reset()
                with open(os.path.join(self.dir, "sql_update.txt"), "w") as f:
                    f.write(HEADER)
                self.assertEqual(run(), 1, self.err)
                self.assertTrue(self.err.endswith(incomplete(failures)), self.err[-300:])
                self.assertFalse(self.exists("mysql_krx_krx.txt"))
                self.assertFalse(self.exists("mysql_krx_mg.txt"))
                self.assertEqual(sorted(n for n in os.listdir(self.dir) if n != "bazy"),
                                 [] if created is None else ["sql_update.txt"])
                if created is not None:
                    script = self.read("sql_update.txt")
                    self.assertTrue(script.startswith(marked % failures + HEADER), script[:200])
                    self.assertEqual([b.split("# NOWA TABELA: ")[1].split("\n")[0] for b in blocks(script)], created)

    def test_only_files_named_as_definitions_count(self):
        # An editor's copies of Kpir.Fields beside it, in a company whose Kpir
        # lacks Uwagi: one block for it, one table in the creation script.
        add = ("# NOWE...: Uwagi varchar(40) NOT NULL default ''\n"
               "ALTER TABLE firma.Kpir ADD Uwagi varchar(40) NOT NULL default '';\n")
        cases = [("Kpir.Fields~", None), ("Kpir.Fields.orig", None),
                 ("Kpir.old.Fields", "\nBLAD: niedozwolona nazwa tabeli w pliku bazy/mg/Kpir.old.Fields - pominieta.\n")]
        for backup, message in cases:
            with self.subTest(backup):
                self.reset()
                company("firma")
                krxtest.sql("ALTER TABLE firma.Kpir DROP Uwagi;")
                shutil.copy(os.path.join(self.dir, "bazy/mg/Kpir.Fields"), os.path.join(self.dir, "bazy/mg", backup))
                self.assertEqual(self.run_tool(), 0, self.err)
                self.assertEqual(blocks(self.read("sql_update.txt")), [SEP + add])
                self.assertEqual(self.read("mysql_krx_mg.txt").count("CREATE TABLE Kpir ("), 1)
                if message:
                    self.assertIn(message, self.err)
                else:
                    self.assertNotIn("BLAD", self.err)

    def test_definition_contents(self):
        # Each case changes bazy/mg before a run over two matching companies.
        # A refused definition prints its message once (with the line number
        # the change gives) and is one failed check; an accepted one is
        # checked by the case's own function.
        mg = os.path.join(self.dir, "bazy/mg")

        def write(name, text):
            with open(os.path.join(mg, name), "wb") as f:
                f.write(text.encode("latin1"))

        def empty():
            write("Pusta.Fields", "\n")
            write("Pusta.Idx", "PRIMARY KEY (ID)\n")

        def crlf():
            for name in ("Kpir.Fields", "Kpir.Idx", "Opcje.Extra"):
                with open(os.path.join(mg, name), "rb") as f:
                    text = f.read()
                write(name, text.decode("latin1").replace("\n", "\r\n"))

        def long_line():
            with open(os.path.join(mg, "Kpir.Fields"), "rb") as f:
                text = f.read().decode("latin1")
            write("Kpir.Fields", text + "x" * 255 + "\n")
            return text.count("\n") + 1

        def table_2005():
            shutil.copy(os.path.join(mg, "Kategoria.Fields"), os.path.join(mg, "2005.Fields"))
            shutil.copy(os.path.join(mg, "Kategoria.Idx"), os.path.join(mg, "2005.Idx"))

        def as_built():
            self.assertEqual(self.read("sql_update.txt"), HEADER)
            self.assertNotIn("\r", self.read("mysql_krx_mg.txt"))
            self.assert_scripts_as_built()

        def quoted():
            script = self.read("sql_update.txt")
            self.assertEqual(script.count("CREATE TABLE firma.`2005` (\n"), 1)
            self.assertEqual(script.count("CREATE TABLE f2.`2005` (\n"), 1)
            self.assertIn("CREATE TABLE `2005` (\n", self.read("mysql_krx_mg.txt"))
            # Both scripts can be applied.
            krxtest.sql(script.encode("latin1"))
            krxtest.sql("CREATE DATABASE nowa;")
            krxtest.sql(self.read("mysql_krx_mg.txt").encode("latin1"), database="nowa")
            self.assertEqual(self.run_tool(), 0, self.err)
            self.assertEqual(self.read("sql_update.txt"), HEADER)

        cases = [
            ("empty", empty,
             "\nBLAD: pusta definicja tabeli w pliku ./bazy/mg/Pusta.Fields - pominieta.\n"),
            ("CR LF", crlf, as_built),
            ("table 2005", table_2005, quoted),
            ("Idx without Fields", lambda: os.remove(os.path.join(mg, "Kpir.Fields")),
             "\nBLAD: brak pliku bazy/mg/Kpir.Fields - tabela Kpir pominieta.\n"),
            ("line of 255 characters", long_line,
             "\nBLAD: linia %d pliku ./bazy/mg/Kpir.Fields dluzsza niz 254 znaki.\n"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                self.reset()
                company("firma")
                company("f2")
                number = change()
                status = self.run_tool()
                script = self.read("sql_update.txt")
                if callable(message):
                    self.assertEqual(status, 0, self.err)
                    message()
                    continue
                if number:
                    message %= number
                self.assertEqual(status, 1, self.err)
                self.assertEqual(self.err.count(message), 1, self.err)
                self.assertTrue(self.err.endswith(incomplete(1)), self.err[-300:])
                self.assertEqual(blocks(script), [])
                self.assertNotIn("nie mozna otworzyc", self.err)

    def test_utf8_sources_are_refused_naming_the_file(self):
        # The repository's UTF-8 bazy/ in place of the installed copy. Install:
        # the central tables are plain ASCII and scripted, then the creation
        # script meets Menu.Extra; update: Opcje's check refuses it. Neither
        # leaves a company creation script.
        message = ("\nBLAD: plik %s jest w UTF-8, nie w stronie kodowej 852 - "
                   "definicje sa w zainstalowanym share/krx/bazy.\n")
        cases = [
            ("install", lambda: krxtest.sql("DROP DATABASE krx;"), 255, "bazy/krx/Menu.Extra"),
            ("update", lambda: company("firma"), 1, "./bazy/mg/Opcje.Extra"),
        ]
        for name, setup, status, path in cases:
            with self.subTest(name):
                self.reset()
                shutil.rmtree(os.path.join(self.dir, "bazy"))
                shutil.copytree(os.path.join(SOURCE, "bazy"), os.path.join(self.dir, "bazy"))
                setup()
                self.assertEqual(self.run_tool(), status, self.err)
                self.assertEqual(self.err.count(message % path), 1, self.err)
                self.assertFalse(self.exists("mysql_krx_mg.txt"))
                if self.exists("mysql_krx_krx.txt"):
                    self.assertNotIn("CREATE TABLE Menu", self.read("mysql_krx_krx.txt"))

    def test_column_names_compare_without_regard_to_case(self):
        # The company's Kpir column Uwagi renamed in another case, with its
        # definition kept or changed, and the blocks the run must write.
        cases = [
            ("uwagi varchar(40) NOT NULL default ''", []),
            ("UWAGI varchar(40) NOT NULL default 'brak'",
             [SEP + "# BYLO...: UWAGI varchar(40) NOT NULL default 'brak'\n"
                    "# BEDZIE.: Uwagi varchar(40) NOT NULL default ''\n"
                    "ALTER TABLE firma.Kpir CHANGE Uwagi Uwagi varchar(40) NOT NULL default '';\n"]),
        ]
        for live, expected in cases:
            with self.subTest(live):
                self.reset()
                company("firma")
                krxtest.sql("ALTER TABLE firma.Kpir CHANGE Uwagi %s;" % live)
                self.assertEqual(self.run_tool(), 0, self.err)
                script = self.read("sql_update.txt")
                self.assertEqual(blocks(script), expected)
                krxtest.sql(script.encode("latin1"))
                self.assertEqual(self.run_tool(), 0, self.err)
                self.assertEqual(self.read("sql_update.txt"), HEADER)

    def test_missing_idx_fails_the_check_or_the_creation_script(self):
        company("firma")
        os.remove(os.path.join(self.dir, "bazy/mg/PZK.Idx"))
        self.assertEqual(self.run_tool(), 1, self.err)
        self.assertIn("\nERROR : nie mozna otworzyc pliku definicji indeksow ./bazy/mg/PZK.Idx.\n", self.err)
        self.assertTrue(self.err.endswith(incomplete(1)), self.err[-300:])

        # Menu is not compared by the update, so only its creation block fails.
        self.reset()
        os.remove(os.path.join(self.dir, "bazy/krx/Menu.Idx"))
        self.assertEqual(self.run_tool(), 255, self.err)
        self.assertIn("\nERROR : nie mozna otworzyc pliku definicji tabeli Menu.\n", self.err)
        # The unfinished block: every column line but the held-back last one.
        with open(os.path.join(self.dir, "bazy/krx/Menu.Fields"), encoding="latin1") as f:
            columns = f.read().splitlines()
        self.assertTrue(self.read("mysql_krx_krx.txt").endswith(
            "CREATE TABLE Menu (\n" + "".join(c + ",\n" for c in columns[:-1])))
        self.assertFalse(self.exists("mysql_krx_mg.txt"))

    def test_missing_bazy_mg_compares_the_central_tables_only(self):
        company("firma")
        shutil.rmtree(os.path.join(self.dir, "bazy/mg"))
        self.assertEqual(self.run_tool(), 0, self.err)
        self.assertNotIn("Sprawdzam utworzone bazy", self.err)
        self.assertIn("Sprawdzam tabele krx.Uzyt", self.err)
        self.assertEqual(self.read("mysql_krx_mg.txt"), "")

    def test_wrong_password_is_a_failed_connection(self):
        with open(os.path.join(self.dir, "sql_update.txt"), "w") as f:
            f.write("old\n")
        self.assertEqual(self.run_tool("-h", "localhost", "-u", self.user, "-p", "wrong"), 1)
        self.assertIn("BLAD polaczenia z serwerem mysql:\nAccess denied", self.err)
        self.assertTrue(self.err.endswith("Nie mozna polaczyc sie z serwerem mySQL\n"), self.err)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "sql_update.txt")))

    def test_unwritable_directory_cannot_hold_the_update_script(self):
        company("firma")
        os.chmod(self.dir, 0o755)
        self.assertEqual(self.run_tool(as_user="nobody"), 1, self.err)
        self.assertIn("\nERROR: nie mozna utworzyc pliku uaktualnienia koment sql.\n", self.err)

    def test_unreadable_definition_file(self):
        company("firma")
        shutil.chown(self.dir, "nobody")
        os.chmod(os.path.join(self.dir, "bazy/mg/Magazyn.Fields"), 0)
        self.assertEqual(self.run_tool(as_user="nobody"), 1, self.err)
        self.assertIn("\nERROR : nie mozna otworzyc pliku definicji tabeli ./bazy/mg/Magazyn.Fields.\n", self.err)
        self.assertTrue(self.err.endswith(incomplete(1)), self.err[-300:])


class InstChk(unittest.TestCase):
    """krx-instchk, plain and with a client library whose version call crashes."""

    def run_instchk(self, preload=None):
        env = dict(os.environ)
        if preload:
            env["LD_PRELOAD"] = os.environ[preload]
        res = subprocess.run([os.path.join(BUILD, "tools", "krx-instchk"), "any", "--args"], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.assertEqual(res.stdout, b"")
        return res.returncode, res.stderr.decode()

    def test_prints_the_client_version(self):
        version = subprocess.run([sys.executable, "-c", "import ctypes.util, ctypes; l = ctypes.CDLL("
                                  "ctypes.util.find_library('mariadb')); l.mysql_get_client_info.restype = "
                                  "ctypes.c_char_p; print(l.mysql_get_client_info().decode())"],
                                 stdout=subprocess.PIPE, check=True).stdout.decode().strip()
        self.assertEqual(self.run_instchk(), (0, "Sprawdzam wersje klienta mysql...\t%s\n" % version))

    def test_crash_in_the_version_call_is_reported(self):
        for preload in ("KRX_CRASH_SEGV", "KRX_CRASH_FPE"):
            with self.subTest(preload):
                self.assertEqual(self.run_instchk(preload), (
                    1, "Sprawdzam wersje klienta mysql...\n"
                       "Zainstalowanie pakietu KRX nie jest mozliwe.\n"
                       "Sprawdzenie wersji mysql spowodowalo naruszenie ochrony pamieci.\n"))


class Install(unittest.TestCase):
    """cmake --install of this build tree, as the README's installer runs it,
    into a scratch DESTDIR."""

    def test_installs_the_programs_and_the_code_page_852_definitions(self):
        root = tempfile.mkdtemp(prefix="krx-install-")
        try:
            subprocess.run([os.environ["KRX_CMAKE"], "--install", BUILD, "--prefix", "/usr/local"],
                           env=dict(os.environ, DESTDIR=root), stdout=subprocess.DEVNULL, check=True)
            prefix = os.path.join(root, "usr/local")
            for program in ("krx-mg", "krx-pkpir", "krx-admin", "krx_db_chk", "krx-instchk"):
                self.assertTrue(os.access(os.path.join(prefix, "bin", program), os.X_OK), program)
            installed = os.path.join(prefix, "share/krx/bazy")
            names = sorted(os.path.relpath(os.path.join(d, f), installed)
                           for d, _, files in os.walk(installed) for f in files)
            self.assertEqual(names, sorted(os.path.relpath(os.path.join(d, f), os.path.join(SOURCE, "bazy"))
                                           for d, _, files in os.walk(os.path.join(SOURCE, "bazy")) for f in files))
            for name in names:
                with open(os.path.join(installed, name), "rb") as f, \
                        open(os.path.join(SOURCE, "bazy", name), "rb") as source:
                    self.assertEqual(f.read().decode("cp852"), source.read().decode("utf-8"), name)
            for name in ("mysql_krx_krx.txt", "mysql_krx_mg.txt"):
                with open(os.path.join(prefix, "share/krx", name), "rb") as f, \
                        open(os.path.join(SCHEMA, name), "rb") as script:
                    self.assertEqual(f.read(), script.read(), name)
            # The installed tools run from the prefix.
            res = subprocess.run([os.path.join(prefix, "bin/krx_db_chk"), "-v"], cwd=root,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertEqual((res.returncode, res.stdout), (1, b"1.0.0\n"))
            res = subprocess.run([os.path.join(prefix, "bin/krx-instchk")], stderr=subprocess.PIPE)
            self.assertEqual(res.returncode, 0, res.stderr)
        finally:
            shutil.rmtree(root)


    def test_a_packagers_staged_install_leaves_the_crash_reports_owner_to_the_package(self):
        """The install's crash report step (scripts/lib/crash-report with
        DESTDIR) run by a packager's account: staged, it succeeds, leaves the
        report that account's with mode 0622 and says the package must make
        it root's; onto the machine itself it says it needs root."""
        nobody = pwd.getpwnam("nobody")
        packager = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid, "--clear-groups"]
        script = os.path.join(SOURCE, "scripts/lib/crash-report")
        root = tempfile.mkdtemp(prefix="krx-stage-")
        try:
            os.chown(root, nobody.pw_uid, nobody.pw_gid)
            res = subprocess.run(packager + [script, root], stderr=subprocess.PIPE)
            report = os.path.join(root, "var/tmp/TSLK_ERROR")
            self.assertEqual((res.returncode, res.stderr.decode()),
                             (0, "crash-report: not run as root, so %s stays this account's: the package must "
                                 "make it root's (root:root, mode 0622)\n" % report))
            self.assertEqual(os.readlink(os.path.join(root, "usr/tmp")), "/var/tmp")
            info = os.lstat(report)
            self.assertEqual((stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode), info.st_uid),
                             (stat.S_IFREG, 0o622, nobody.pw_uid))
            res = subprocess.run(packager + [script], stderr=subprocess.PIPE)
            self.assertEqual((res.returncode, res.stderr),
                             (1, b"crash-report: making /usr/tmp/TSLK_ERROR root's needs root; "
                                 b"run the install as root\n"))
        finally:
            shutil.rmtree(root)


class NoServer(unittest.TestCase):
    """Run under private-server --no-server: none of the sockets exists."""

    def test_version_and_usage_connect_to_nothing_and_clear_old_results(self):
        d = tempfile.mkdtemp(prefix="krx-dbchk-")
        try:
            usage = (b"krx_db_chk opcje\nopcje:\n-i | --info\t pokazuje dostepne opcje\n"
                     b"-v | --version\t pokazuje wersje\n-h | --host\t nazwa hosta z bazami KRX\n"
                     b"-u | --user\t nazwa uzytkownika\n-p | --password\t haslo uzytkownika\n"
                     b"-c | --create\t utworz skrypty\n")
            for args, out, err in ((["-h", "localhost", "-v", "-u", "a", "-p", "b"], b"1.0.0\n", b""),
                                   ([], b"", usage),
                                   (["-i", "-h", "x"], b"", usage)):
                for name in ("sql_update.txt", "mysql_krx_krx.txt", "mysql_krx_mg.txt", "tempfile.tmp"):
                    with open(os.path.join(d, name), "w") as f:
                        f.write("old\n")
                res = subprocess.run([TOOL] + args, cwd=d, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                self.assertEqual(res.returncode, 1, args)
                self.assertEqual(res.stdout, out, args)
                self.assertEqual(res.stderr, err, args)
                self.assertEqual(os.listdir(d), [], args)
        finally:
            shutil.rmtree(d)

    def test_no_socket(self):
        d = tempfile.mkdtemp(prefix="krx-dbchk-")
        try:
            with open(os.path.join(d, "sql_update.txt"), "w") as f:
                f.write("old\n")
            res = subprocess.run([TOOL, "-h", "localhost", "-u", "a", "-p", "b"], cwd=d,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            self.assertEqual(res.returncode, 1)
            self.assertEqual(res.stderr, b"BLAD: nie mozna odnalezc pliku mysql.sock\n"
                                         b"Nie mozna polaczyc sie z serwerem mySQL\n")
            self.assertEqual(os.listdir(d), [])
        finally:
            shutil.rmtree(d)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:], verbosity=2)
