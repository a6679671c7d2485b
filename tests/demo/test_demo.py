"""scripts/demo --setup-only: the demo company as krx-mg and krx-admin expect it."""

import crypt
import fcntl
import os
import pty
import select
import shutil
import struct
import subprocess
import tempfile
import termios
import time
import unittest

SOURCE = os.environ["KRX_SOURCE_DIR"]
DEMO = os.path.join(SOURCE, "scripts", "demo")
LIB = os.path.join(SOURCE, "tests", "support", "lib", "server.sh")


def run_demo(demo_dir, *args, user=None):
    env = dict(os.environ, KRX_DEMO_DIR=demo_dir)
    argv = [DEMO, "--setup-only", *args]
    if user:
        argv = ["setpriv", "--reuid=" + user, "--regid=nogroup", "--clear-groups"] + argv
    return subprocess.run(argv, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True, timeout=240)


def run_demo_on_terminal(demo_dir, limit=120):
    """scripts/demo at an 80x25 terminal: (status, terminal output, standard error).
    A demo still running after `limit` seconds (a program opened) is killed."""
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, KRX_DEMO_DIR=demo_dir, TERM="xterm")
    with tempfile.TemporaryFile() as err:
        proc = subprocess.Popen([DEMO], env=env, stdin=slave, stdout=slave, stderr=err,
                                start_new_session=True)
        os.close(slave)
        output = b""
        deadline = time.monotonic() + limit
        try:
            # The terminal's reads end when the last process holding it ends.
            while time.monotonic() < deadline:
                if not select.select([master], [], [], 1)[0]:
                    continue
                try:
                    chunk = os.read(master, 4096)
                except OSError:
                    break
                if not chunk:
                    break
                output += chunk
        finally:
            if proc.poll() is None and time.monotonic() >= deadline:
                os.killpg(proc.pid, 9)
            status = proc.wait()
            os.close(master)
        err.seek(0)
        return status, output.decode(errors="replace"), err.read().decode(errors="replace")


def demo_server(function, state):
    """Starts or stops the server on the demo's data with the demo's own code."""
    subprocess.run(["bash", "-c", '. "$1"; "$2" "$3"', "sh", LIB, function, state],
                   timeout=120, check=False)


def processes_on(path):
    """Processes whose command line names `path`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if path.encode() in f.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


class Demo(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix="krx-demo-")
        cls.state = os.path.join(cls.dir, "state")
        cls.first = run_demo(cls.dir)
        cls.left_after_first = processes_on(cls.state)
        if cls.first.returncode != 0:
            raise AssertionError("the first set-up failed:\n" + cls.first.stdout + cls.first.stderr)
        with open(os.path.join(cls.state, "admin.cnf")) as f:
            cls.admin_cnf = f.read()
        cls.notes = os.path.join(cls.dir, "home", "res", "demo.notes")
        cls.first_notes = None
        if os.path.exists(cls.notes):
            with open(cls.notes, "rb") as f:
                cls.first_notes = f.read()
            with open(cls.notes, "ab") as f:
                f.write(b"edited\n")
        cls.second = run_demo(cls.dir)
        with open(os.path.join(cls.dir, "lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            cls.while_locked = run_demo(cls.dir)
        cls.not_root = run_demo(cls.dir, user="nobody")
        # A socket directory others can write to: the stand-in refuses it.
        os.chmod("/tmp/posnet", 0o777)
        try:
            cls.standin_refused = run_demo_on_terminal(cls.dir)
        finally:
            os.chmod("/tmp/posnet", 0o755)
        cls.left_after_refusal = processes_on(cls.state)
        demo_server("krx_srv_launch", cls.state)

    @classmethod
    def tearDownClass(cls):
        demo_server("krx_srv_stop", cls.state)
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        self.assertEqual(self.first.returncode, 0, self.first.stdout + self.first.stderr)

    def sql(self, statement, db="demo"):
        """Rows of `statement` on the demo's data, tab-separated bytes."""
        res = subprocess.run(["mariadb", "--defaults-file=" + os.path.join(self.state, "root.cnf"),
                              "--default-character-set=latin1", "--batch", "--skip-column-names",
                              db, "-e", statement],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        self.assertEqual(res.returncode, 0, res.stderr)
        return [line.split(b"\t") for line in res.stdout.splitlines()]

    def test_set_up_ends_with_nothing_running(self):
        self.assertIn("login    demo / demo", self.first.stdout)
        # krx-admin's login line takes 20 characters.
        self.assertRegex(self.first.stdout, r"krxadmin / [A-Za-z0-9]{20}\n")
        self.assertEqual(self.left_after_first, [])

    def test_central_database(self):
        rows = self.sql("SELECT Typ, Akt, DB_Name FROM KRX_DB", db="krx")
        self.assertEqual(rows, [[b"0", b"1", b"demo"]])
        (access, stored), = self.sql("SELECT Access, Pass FROM Uzyt WHERE Login='demo'", db="krx")
        self.assertEqual(access, b"3")
        stored = stored.decode()
        self.assertEqual(crypt.crypt("demo", stored), stored)
        self.assertNotEqual(crypt.crypt("demo2", stored), stored)
        granted = self.sql("SELECT Access_ID FROM UzytAcc ORDER BY Access_ID", db="krx")
        items = self.sql("SELECT Access_ID FROM Menu WHERE Grupa_ID<>0 ORDER BY Access_ID", db="krx")
        self.assertEqual(granted, items)
        self.assertEqual(len(items), 66)

    def test_company_catalogues(self):
        counts = self.sql("SELECT (SELECT COUNT(*) FROM Filia), (SELECT COUNT(*) FROM StVAT), "
                          "(SELECT COUNT(*) FROM Zaplata WHERE Kasa='T'), (SELECT COUNT(*) FROM Kategoria), "
                          "(SELECT COUNT(*) FROM Magazyn), (SELECT COUNT(*) FROM Dost), "
                          "(SELECT COUNT(*) FROM Odb), (SELECT COUNT(*) FROM Opcje WHERE Wart<>''), "
                          "(SELECT COUNT(DISTINCT Magazyn_ID) FROM PZ)")[0]
        filia, vat, cash, cats, goods, suppliers, customers, options, delivered = map(int, counts)
        self.assertEqual((filia, goods, options, delivered), (2, 38, 13, 38))
        self.assertTrue(vat and cash and cats and suppliers and customers)
        names = self.sql("SELECT Nazwa FROM Filia ORDER BY ID")
        self.assertEqual(names, [["Magazyn główny".encode("cp852")], [b"Magazyn Zgierz"]])

    def test_second_warehouse_is_a_transfer_target(self):
        # Stock of its own, and goods a transfer finds by name and VAT rate.
        (stock,), = self.sql("SELECT SUM(Stan) FROM Magazyn WHERE Filia_ID=2")
        self.assertGreater(float(stock), 0)
        (shared,), = self.sql("SELECT COUNT(*) FROM Magazyn t JOIN Magazyn s ON s.Nazwa=t.Nazwa "
                              "AND s.StVAT_ID=t.StVAT_ID AND s.Filia_ID=1 WHERE t.Filia_ID=2")
        self.assertGreater(int(shared), 0)
        foreign = self.sql("SELECT p.ID FROM PZ p JOIN Magazyn m ON m.ID=p.Magazyn_ID "
                           "WHERE p.Filia_ID<>m.Filia_ID")
        self.assertEqual(foreign, [])

    def test_stock_and_totals_agree_with_the_batches(self):
        cards = self.sql("SELECT m.ID, m.Stan, (SELECT SUM(Ilosc) FROM PZ WHERE Magazyn_ID=m.ID "
                         "AND Filia_ID=m.Filia_ID) - (SELECT COALESCE(SUM(Ilosc), 0) FROM WZ "
                         "WHERE Magazyn_ID=m.ID AND Filia_ID=m.Filia_ID) FROM Magazyn m")
        for card, stock, expected in cards:
            self.assertEqual(float(stock), float(expected), card)
        headers = self.sql("SELECT ID, Nr, SP, Filia_ID, Brutto FROM PZH")
        batches = self.sql("SELECT p.Nr, p.SP, p.Filia_ID, p.Cena, p.Ilosc, v.Procent "
                           "FROM PZ p JOIN StVAT v ON v.ID=p.StVAT_ID ORDER BY p.ID")
        self.assertEqual(len(headers), 5)
        for hid, nr, sp, filia, gross in headers:
            total = 0.0
            for bnr, bsp, bfilia, price, qty, rate in batches:
                if (bnr, bsp, bfilia) == (nr, sp, filia):
                    total += float(price) * float(qty) * (float(rate) / 100 + 1)
            self.assertEqual("%.2f" % float(gross), "%.2f" % total, hid)

    def test_home(self):
        home = os.path.join(self.dir, "home")
        self.assertEqual(os.stat(os.path.join(home, ".my.cnf")).st_mode & 0o777, 0o600)
        for f in ("root.cnf", "admin.cnf", "app.cnf"):
            self.assertEqual(os.stat(os.path.join(self.state, f)).st_mode & 0o777, 0o600)
        with open(os.path.join(home, "cfg_def", "plik")) as f:
            self.assertIn("program=" + os.path.join(SOURCE, "scripts", "demo-data", "print-to-file"),
                          f.read())
        for f in ("bin/krx-mg.cfg", "res/mysql_krx_mg.txt", "res/user_notes", "cfg"):
            self.assertTrue(os.path.isfile(os.path.join(home, f)), f)
        self.assertTrue(os.path.isdir(os.path.join(home, "tmp")))

    def test_notes_of_the_demo_user(self):
        # krx-mg shows res/<login>.notes: made from the template as krx-admin
        # makes a new user's, and kept with the user's edits on a later run.
        with open(os.path.join(self.dir, "home", "res", "user_notes"), "rb") as f:
            template = f.read()
        self.assertIn("Tu można zapisać".encode("cp852"), template)
        self.assertEqual(self.first_notes, template)
        with open(self.notes, "rb") as f:
            self.assertEqual(f.read(), template + b"edited\n")

    def test_second_run_keeps_the_data_and_the_passwords(self):
        self.assertEqual(self.second.returncode, 0, self.second.stderr)
        self.assertNotIn("krxadmin /", self.second.stdout)
        with open(os.path.join(self.state, "admin.cnf")) as f:
            self.assertEqual(f.read(), self.admin_cnf)

    def test_stand_in_that_cannot_start_stops_the_demo(self):
        status, terminal, errors = self.standin_refused
        self.assertEqual(status, 1, terminal + errors)
        self.assertIn("fiscal-standin: the socket directory is writable by others: /tmp/posnet", errors)
        self.assertEqual(self.left_after_refusal, [])

    def test_refusals(self):
        self.assertEqual(self.while_locked.returncode, 1)
        self.assertIn("another demo is running", self.while_locked.stderr)
        self.assertEqual(self.not_root.returncode, 1)
        self.assertIn("run this as root", self.not_root.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
