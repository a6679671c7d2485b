"""krx-admin on a real pty for the screen tests of tests/admin: the
program started under a test HOME, the administrator's login and the way to
the databases window. Every test here runs on a server of its own."""

import os
import secrets

import krxtest
import screen

KRX_ADMIN = screen.build_path("admin/krx-admin")


def admin_password():
    """krxadmin's password. The login takes 20 characters, the fixture's
    password is longer: on this test's own server it is replaced once by a
    shorter one, in the account and in admin.cnf alike."""
    path = krxtest.option_file("admin")
    with open(path) as f:
        lines = f.read().splitlines()
    password = next(line.split("=", 1)[1] for line in lines if line.startswith("password="))
    if len(password) <= 20:
        return password
    if not os.environ.get("KRX_TESTDB_DIR"):
        raise RuntimeError("the admin password is changed only on a server of the test's own")
    password = secrets.token_hex(10)
    krxtest.sql("ALTER USER 'krxadmin'@'localhost' IDENTIFIED BY '%s';" % password, account="root")
    with open(path, "w") as f:
        f.write("\n".join("password=" + password if line.startswith("password=") else line
                          for line in lines) + "\n")
    return password


def app_user():
    with open(krxtest.option_file("app")) as f:
        for line in f:
            if line.startswith("user="):
                return line.strip().split("=", 1)[1]
    raise RuntimeError("no user in app.cnf")


def start(home, args=(), size=(80, 25), term="linux"):
    return screen.start([KRX_ADMIN, *args], term=term, home=home, size=size)


def login(s, name="krxadmin", password=None):
    s.wait_for("Administrator:", timeout=20)
    s.text(name)
    s.key("tab")
    s.text(admin_password() if password is None else password)
    s.key("enter")
    s.wait_gone("Login administratora")


def choose_from_bazy(s, letter):
    """The item of the menu "Bazy" with hot letter `letter`."""
    s.key("f10")
    s.text("b")
    s.wait_for("Bazy podstawowe")
    s.text(letter)


def open_databases(s):
    choose_from_bazy(s, "b")
    s.wait_for("Bazy danych systemu KRX")
    s.settle()


def quit(s):
    s.key("f10")
    s.text("y")
    s.wait_for("Koniec")
    s.text("n")
    return s.wait_exit(timeout=20)


def query(text, database=None):
    """Rows of a query as lists of str (code page 852), header left out."""
    out = krxtest.sql(text, database=database).decode("cp852")
    return [line.split("\t") for line in out.splitlines()[1:]]


def databases():
    return {row[0] for row in query("SHOW DATABASES;")}


def connections():
    return int(query("SHOW GLOBAL STATUS LIKE 'Connections';")[0][1])
