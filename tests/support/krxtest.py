"""The throwaway server and test HOMEs for Python tests.

    import krxtest
    with krxtest.Database() as db:            # t_xxxxxxxx from the creation script
        krxtest.sql("INSERT INTO Filia ...", database=db.name)
        rows = krxtest.sql("SELECT ...", database=db.name)   # bytes, tab-separated
        krxtest.wait_until(lambda: count(db), 3)  # stored data, not the screen
        krxtest.wait_until(lambda: krxtest.file_contents(path, "cp852"), "text")
    with krxtest.Home() as home:              # .my.cnf, bin/krx-mg.cfg, res/, tmp/
        screen.start([...], home=home.path)

The work is done by tests/support/testdb, which the shell and C++ helpers
use as well. SQL goes through the mariadb client with a latin1 connection,
so code page 852 bytes are stored and read back unchanged.
"""

import os
import shutil
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTDB = os.path.join(HERE, "testdb")
SOCKET = "/var/lib/mysql/mysql.sock"


def testdb(*args):
    """Runs `testdb ARGS`; returns its output, raises CalledProcessError."""
    res = subprocess.run([TESTDB, *args], stdout=subprocess.PIPE, check=True)
    return res.stdout.decode().strip()


def state_dir():
    build = os.environ.get("KRX_BUILD_DIR", os.path.join(HERE, "..", "..", "build"))
    return os.environ.get("KRX_TESTDB_DIR", os.path.join(build, "testdb"))


def option_file(account):
    """The option file of "root", "admin" or "app" (the .my.cnf account)."""
    return os.path.join(state_dir(), account + ".cnf")


def sql(statements, database=None, account="admin", check=True):
    """Runs SQL text (str in code page 852, or bytes) through the mariadb
    client; returns its output as bytes (tab-separated, with a header)."""
    if isinstance(statements, str):
        statements = statements.encode("cp852")
    argv = ["mariadb", "--defaults-file=" + option_file(account),
            "--default-character-set=latin1", "--batch"]
    if database:
        argv.append(database)
    res = subprocess.run(argv, input=statements, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, check=False)
    if check and res.returncode != 0:
        raise RuntimeError("SQL failed: " + res.stderr.decode("latin1"))
    return res.stdout


def wait_until(read, expect, timeout=10.0, what=None):
    """Polls read() until its value matches `expect` (a value compared with
    ==, or a predicate called with the value) and returns that value.

    Programs may write after the window that caused the write has closed,
    so a test reads stored rows, files or the fiscal journal through this,
    never right after a screen change. When the time runs out it fails
    showing the last value read (and `what`, naming it)."""
    match = expect if callable(expect) else (lambda value: value == expect)
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if match(value):
            return value
        if time.monotonic() >= deadline:
            wanted = "" if callable(expect) else " (expected %r)" % (expect,)
            raise AssertionError("%s did not come within %.0f s: last read %r%s"
                                 % (what or "the expected value", timeout, value, wanted))
        time.sleep(0.05)


def file_contents(path, encoding=None):
    """The file's contents (bytes, or text in `encoding`), or None while it
    does not exist: a read for wait_until()."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    return data.decode(encoding) if encoding else data


class Database:
    """A company database of the test's own; dropped on leaving the block."""

    def __init__(self):
        self.name = testdb("newdb")

    def drop(self):
        if self.name:
            testdb("dropdb", self.name)
            self.name = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.drop()
        return False


class Home:
    """A temporary test HOME; owner="nobody" for setpriv runs."""

    def __init__(self, owner=None):
        self.path = tempfile.mkdtemp(prefix="krx-home-")
        args = ["home", self.path] + (["--owner", owner] if owner else [])
        try:
            testdb(*args)
        except BaseException:
            shutil.rmtree(self.path, ignore_errors=True)
            raise

    def remove(self):
        shutil.rmtree(self.path, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.remove()
        return False
