"""The throwaway server fixture: start, stop, refusals, accounts, namespaces.

Runs under `private-server --no-server`: the socket path is ours alone and
every test starts its own servers in state directories of its own.
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

import krxtest

HERE = os.path.dirname(os.path.abspath(__file__))
TESTDB = os.path.join(HERE, "testdb")
PRIVATE = os.path.join(HERE, "private-server")
SOCKET = krxtest.SOCKET
SOCKETS = [SOCKET, "/var/run/mysql/mysql.sock", "/var/run/mysqld/mysqld.sock"]


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def servers_of(state):
    """Live processes whose command line names the state directory."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if ("--defaults-file=%s/my.cnf" % state).encode() in f.read() and alive(int(pid)):
                    found.append(int(pid))
        except OSError:
            pass
    return found


class ServerCase(unittest.TestCase):
    def setUp(self):
        self.states = []
        self.state = self.new_state()

    def new_state(self):
        d = tempfile.mkdtemp(prefix="krx-fixture-")
        self.states.append(d)
        return d

    def tearDown(self):
        for d in self.states:
            self.run_testdb("stop", state=d)
            shutil.rmtree(d, ignore_errors=True)

    def run_testdb(self, *args, state=None):
        env = dict(os.environ, KRX_TESTDB_DIR=state or self.state)
        return subprocess.run([TESTDB, *args], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)

    def start(self, state=None):
        res = self.run_testdb("start", state=state)
        self.assertEqual(res.returncode, 0, res.stderr)
        return self.pid(state)

    def pid(self, state=None):
        with open(os.path.join(state or self.state, "mariadbd.pid")) as f:
            return int(f.read())

    def client(self, option_file, sql, *extra):
        return subprocess.run(["mariadb", "--defaults-file=" + option_file, *extra,
                               "--default-character-set=latin1", "--batch", "-e", sql],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def answers(self, state=None):
        cnf = os.path.join(state or self.state, "root.cnf")
        return self.client(cnf, "SELECT 1").returncode == 0


class StartStop(ServerCase):
    def test_start_twice_then_stop_then_start(self):
        first = self.start()
        self.assertTrue(self.answers())
        self.assertEqual(self.start(), first, "a second start must keep the running server")
        res = self.run_testdb("stop")
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertFalse(alive(first))
        self.assertFalse(os.path.exists(SOCKET))
        self.assertNotEqual(self.run_testdb("status").returncode, 0)
        second = self.start()
        self.assertNotEqual(second, first)
        self.assertTrue(self.answers())

    def test_restart_keeps_the_data(self):
        self.start()
        db = self.run_testdb("newdb").stdout.strip()
        res = self.run_testdb("restart")
        self.assertEqual(res.returncode, 0, res.stderr)
        res = self.client(os.path.join(self.state, "root.cnf"), "SHOW TABLES FROM " + db)
        self.assertIn("Filia", res.stdout.split())

    def test_start_after_kill_9_clears_the_stale_socket(self):
        pid = self.start()
        os.kill(pid, signal.SIGKILL)
        while alive(pid):
            time.sleep(0.01)
        self.assertTrue(os.path.exists(SOCKET))
        # A server that keeps a lock file beside its socket leaves it too.
        with open(SOCKET + ".lock", "w") as f:
            f.write("%d\n" % pid)
        self.assertNotEqual(self.start(), pid)
        self.assertFalse(os.path.exists(SOCKET + ".lock"))
        self.assertTrue(self.answers())

    def test_foreign_server_is_refused_and_left_alone(self):
        other = self.new_state()
        foreign = self.start(state=other)
        res = self.run_testdb("start")
        self.assertNotEqual(res.returncode, 0)
        self.assertIn("another server answers on " + SOCKET, res.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.state, "mariadbd.pid")))
        self.assertTrue(alive(foreign))
        self.assertTrue(self.answers(state=other))

    def test_server_dying_while_starting_shows_the_error_log(self):
        script = """
            . "$1/lib/server.sh"
            mkdir "$2/data"
            krx_srv_write_cnf "$2" "$2/data" "$2/mysql.sock"
            echo "no-such-setting=1" >>"$2/my.cnf"
            krx_srv_launch "$2"
        """
        res = subprocess.run(["bash", "-c", script, "sh", HERE, self.state],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
        self.assertEqual(res.returncode, 1)
        self.assertIn("mariadbd died while starting", res.stderr)
        self.assertIn("unknown variable 'no-such-setting=1'", res.stderr)


class Accounts(ServerCase):
    def option_file(self, user, password):
        path = os.path.join(self.state, "try.cnf")
        with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
            f.write("[client]\nuser=%s\npassword=%s\nsocket=%s\n" % (user, password, SOCKET))
        return path

    def test_only_the_right_passwords_get_in(self):
        self.start()
        cases = [("root", "wrong", False), ("root", "", False),
                 ("krxadmin", "wrong", False), ("krxadmin", "", False), ("krxapp", "wrong", False)]
        for user, password, ok in cases:
            with self.subTest(user=user, password=password):
                res = self.client(self.option_file(user, password), "SELECT 1")
                self.assertEqual(res.returncode == 0, ok, res.stderr)
                self.assertIn("Access denied", res.stderr)
        for account in ("root", "admin", "app"):
            with self.subTest(account=account):
                cnf = os.path.join(self.state, account + ".cnf")
                self.assertEqual(os.stat(cnf).st_mode & 0o777, 0o600)
                self.assertEqual(self.client(cnf, "SELECT 1").returncode, 0)

    def test_server_keeps_debians_defaults_and_no_tcp(self):
        self.start()
        res = self.client(os.path.join(self.state, "root.cnf"),
                          "SELECT @@character_set_server, @@skip_networking, @@sql_mode")
        charset, no_tcp, mode = res.stdout.splitlines()[1].split("\t")
        self.assertEqual(charset, "utf8mb4")
        self.assertEqual(no_tcp, "1")
        self.assertIn("STRICT_TRANS_TABLES", mode)

    def test_home_account_connects_through_the_socket(self):
        self.start()
        home = tempfile.mkdtemp(prefix="krx-home-")
        self.states.append(home)
        res = self.run_testdb("home", home)
        self.assertEqual(res.returncode, 0, res.stderr)
        mycnf = os.path.join(home, ".my.cnf")
        # As the programs do: that file's account, the socket they find.
        args = ("--socket=" + SOCKET,)
        res = self.client(mycnf, "SELECT CURRENT_USER(); SELECT COUNT(*) FROM krx.Uzyt", *args)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertIn("krxapp@localhost", res.stdout)
        res = self.client(mycnf, "INSERT INTO krx.Uzyt (Login) VALUES ('x')", *args)
        self.assertIn("denied", res.stderr)
        db = self.run_testdb("newdb").stdout.strip()
        res = self.client(mycnf, "INSERT INTO Filia (Symbol) VALUES ('A')", db, *args)
        self.assertEqual(res.returncode, 0, res.stderr)

    def test_home_for_nobody(self):
        self.start()
        home = tempfile.mkdtemp(prefix="krx-home-")
        self.states.append(home)
        res = self.run_testdb("home", home, "--owner", "nobody")
        self.assertEqual(res.returncode, 0, res.stderr)
        res = subprocess.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                              "cat", os.path.join(home, ".my.cnf")],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertIn("user=krxapp", res.stdout)

    def test_company_databases(self):
        self.start()
        names = {self.run_testdb("newdb").stdout.strip() for _ in range(2)}
        self.assertEqual(len(names), 2)
        root = os.path.join(self.state, "root.cnf")
        for name in names:
            self.assertRegex(name, r"^t_[0-9a-f]{8}$")
            res = self.client(root, "SELECT COUNT(*) FROM information_schema.tables "
                                    "WHERE table_schema='%s' AND engine='InnoDB'" % name)
            self.assertEqual(res.stdout.split()[1], "23")
        name = names.pop()
        self.assertEqual(self.run_testdb("dropdb", name).returncode, 0)
        res = self.client(root, "SHOW DATABASES")
        self.assertNotIn(name, res.stdout.split())
        for bad in ("krx", "t_1234567g", "t_12345678`; DROP DATABASE krx; `"):
            with self.subTest(name=bad):
                res = self.run_testdb("dropdb", bad)
                self.assertEqual(res.returncode, 2)
        self.assertIn("krx", self.client(root, "SHOW DATABASES").stdout.split())


class PrivateServer(ServerCase):
    def test_no_server_leaves_none_of_the_sockets(self):
        self.start()  # one answers in this namespace, and must not be seen
        res = subprocess.run([PRIVATE, "--no-server", "ls", "-A", "/var/lib/mysql",
                              "/var/run/mysqld", "/var/run/mysql", "/run/cups", "/tmp/posnet"],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(res.returncode, 0, res.stderr)
        self.assertEqual(re.sub(r"\S+:\n", "", res.stdout).strip(), "")
        self.assertTrue(self.answers())

    def test_private_server_serves_the_command_and_goes(self):
        script = 'mariadb --defaults-file="$KRX_TESTDB_DIR/app.cnf" -e "SELECT 1" >/dev/null || exit 9; ' \
                 'echo "$KRX_TESTDB_DIR $(cat "$KRX_TESTDB_DIR/mariadbd.pid")"; exit 7'
        env = {k: v for k, v in os.environ.items() if k != "KRX_TESTDB_DIR"}
        res = subprocess.run([PRIVATE, "sh", "-c", script], env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.assertEqual(res.returncode, 7, res.stderr)
        state, pid = res.stdout.split()
        self.assertFalse(alive(int(pid)))
        self.assertFalse(os.path.exists(state))

    def test_network_is_a_loopback_of_its_own(self):
        # This namespace's listener stands for the machine's (a spooler, a
        # server on 127.0.0.1): refused inside, at every nesting, where a
        # listener of the inside's own answers.
        inside = ("import socket\n"
                  "with socket.create_server(('127.0.0.1', 0)) as own:\n"
                  "    socket.create_connection(own.getsockname(), timeout=5).close()\n"
                  "try:\n"
                  "    socket.create_connection(('127.0.0.1', %d), timeout=5)\n"
                  "except ConnectionRefusedError:\n"
                  "    print('refused')\n")
        with socket.create_server(("127.0.0.1", 0)) as outside:
            port = outside.getsockname()[1]
            socket.create_connection(("127.0.0.1", port), timeout=5).close()
            for wrappers in ([PRIVATE, "--no-server"], [PRIVATE, "--no-server", PRIVATE, "--no-server"]):
                with self.subTest(nesting=len(wrappers) // 2):
                    res = subprocess.run(wrappers + ["/usr/bin/python3", "-c", inside % port],
                                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)
                    self.assertEqual((res.returncode, res.stdout), (0, "refused\n"), res.stderr)

    def test_killed_private_server_leaves_no_server(self):
        env = {k: v for k, v in os.environ.items() if k != "KRX_TESTDB_DIR"}
        proc = subprocess.Popen([PRIVATE, "sh", "-c", 'echo "$KRX_TESTDB_DIR"; exec sleep 60'],
                                env=env, stdout=subprocess.PIPE, text=True)
        state = proc.stdout.readline().strip()
        self.states.append(state)
        self.assertTrue(servers_of(state))
        proc.kill()  # what ctest does to a test that overran
        proc.wait()
        deadline = time.monotonic() + 10
        while servers_of(state) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual(servers_of(state), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
