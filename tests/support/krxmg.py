"""krx-mg on a pty, logged in and at the menu, for screen tests.

    import krxmg
    with krxmg.Company() as co:                    # own company database,
        co.sql("INSERT INTO Odb ...")              # user and test HOME
        with co.start() as s:                      # at the menu
            s.key("f10"); ...

Each Company registers its database and user in `krx` under names no other
test uses (the database description "Firma t_xxxxxxxx", the login
"u" + the same 8 hex digits), so screen tests run side by side without
taking the `krx` lock. The database is chosen by typing its description
into the list; the warehouse by typing its name.
"""

import re
import subprocess
import time

import krxtest
import screen

KRX_MG = screen.build_path("programs/krx-mg/krx-mg")
PASSWORD = "tajne"


def password_hash(password):
    res = subprocess.run([screen.build_path("tests/support/pwhash")], input=password.encode(),
                         stdout=subprocess.PIPE, check=True)
    return res.stdout.decode().strip()


def wait_menu(s):
    """Waits until the full menu bar is drawn and the program has gone quiet:
    the warehouse line comes before the menu is built, and a key that arrives
    before the menu bar takes the keyboard is lost."""
    s.wait_for(re.compile(r"^ Sprzeda.*Koniec"), timeout=20)
    s.settle()
    time.sleep(0.3)


def rows(output):
    """The rows of krxtest.sql output (header dropped), as lists of str
    decoded from code page 852."""
    lines = output.decode("cp852").split("\n")[1:]
    return [line.split("\t") for line in lines if line]


class Company:
    """A company database with warehouses, a user holding every right (or
    `rights`, a list of Access_ID) and a test HOME."""

    def __init__(self, warehouses=(("M1", "Centrala"),), rights=None, index="IDX2026"):
        self.db = krxtest.Database()
        self.name = self.db.name
        self.description = "Firma " + self.name
        self.home = krxtest.Home()
        self.logins = []
        try:
            for symbol, name in warehouses:
                self.sql("INSERT INTO Filia (Symbol,Nazwa) VALUES ('%s','%s');" % (symbol, name))
            self.sql("UPDATE Opcje SET Wart='%s' WHERE Nazwa='Indeks';" % index)
            krxtest.sql("INSERT INTO KRX_DB (Typ,Akt,DB_Name,Opis) VALUES (0,1,'%s','%s');"
                        % (self.name, self.description), database="krx")
            self.login = self.add_user("u" + self.name[2:], rights)
        except BaseException:
            self.close()
            raise

    def add_user(self, login, rights=None, first="Jan", last="Testowy", cashier="", access=3):
        """Adds a user (password PASSWORD, admitted to the programs of the
        `access` bits); every right when `rights` is None."""
        krxtest.sql("INSERT INTO Uzyt (Login,Imie,Nazwisko,Access,Pass,Kasjer) "
                    "VALUES ('%s','%s','%s',%d,'%s','%s');"
                    % (login, first, last, access, password_hash(PASSWORD), cashier), database="krx")
        self.logins.append(login)
        if rights is None:
            krxtest.sql("INSERT INTO UzytAcc (Uzyt_ID,Access_ID) SELECT u.ID,m.Access_ID "
                        "FROM Uzyt u, Menu m WHERE u.Login='%s' AND m.Access_ID>0;" % login,
                        database="krx")
        else:
            for right in rights:
                krxtest.sql("INSERT INTO UzytAcc (Uzyt_ID,Access_ID) SELECT ID,%d FROM Uzyt "
                            "WHERE Login='%s';" % (right, login), database="krx")
        return login

    def sql(self, statements):
        """SQL on the company database; returns the client's output (bytes)."""
        return krxtest.sql(statements, database=self.name)

    def query(self, statement):
        """The rows of one SELECT on the company database (lists of str)."""
        return rows(self.sql(statement))

    def start(self, login=None, warehouse=None, term="linux", size=(80, 25), args=(), menu=True,
              **kwargs):
        """krx-mg at the menu (or, with warehouse=False, at the warehouse
        choice; with menu=False, just after it); `warehouse` is the name
        typed into the choice (the first warehouse when None)."""
        s = screen.start([KRX_MG, *args], term=term, home=self.home.path, size=size, **kwargs)
        try:
            s.wait_for("Nazwa:", timeout=20)
            s.text(login or self.login)
            s.key("tab")
            s.text(PASSWORD)
            s.key("enter")
            s.wait_for("Wybór bazy danych")
            s.text(self.description.upper())
            s.key("enter")
            if warehouse is False:
                return s
            s.wait_for("Wybierz magazyn")
            if warehouse:
                s.text(warehouse.upper())
            s.key("enter")
            s.wait_for("MAGAZYN: ")
            if menu:
                wait_menu(s)
            return s
        except BaseException:
            s.close()
            raise

    def close(self):
        for login in self.logins:
            krxtest.sql("DELETE a FROM UzytAcc a, Uzyt u WHERE a.Uzyt_ID=u.ID AND u.Login='%s';"
                        "DELETE FROM Uzyt WHERE Login='%s';" % (login, login), database="krx")
        self.logins = []
        if self.db.name:
            krxtest.sql("DELETE FROM KRX_DB WHERE DB_Name='%s';" % self.db.name, database="krx")
        self.db.drop()
        self.home.remove()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
