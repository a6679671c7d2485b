"""README.md's "Installing" section as its reader follows it: every command
of its code blocks, read from the README, run in order by one root shell
(in the clone, HOME a scratch root home), then krx-admin adds the first
company database and user and krx-mg admits that user to the menu, both as
the station's account at 80x25. Run inside tests/support/private-server
--no-server: the server started here stands for the machine's, at
Debian's socket with root through the socket only.

The commands that cannot run here as written are rewritten or skipped by
REWRITES, the one place that says so; every other command runs as it
stands, so a broken one fails the test.
"""

import os
import pwd
import re
import secrets
import shutil
import stat
import subprocess
import tempfile
import unittest

import adminsession
import krxmg
import krxtest
import screen

SOURCE = os.environ["KRX_SOURCE_DIR"]
BUILD = os.environ["KRX_BUILD_DIR"]
SERVER_LIB = os.path.join(SOURCE, "tests", "support", "lib", "server.sh")
DEBIAN_SOCKET = "/run/mysqld/mysqld.sock"
SKIP = None
NOBODY = pwd.getpwnam("nobody").pw_uid

# (pattern, replacement or SKIP, why). Applied in this order to each command;
# {build}, {root} and {home} are this test's tree, scratch root and the
# station's scratch home. Every row must still match a command of the README.
REWRITES = (
    (r"^apt-get install ", SKIP,
     "installs packages on the machine; the tests' machine has those this test runs "
     "(it runs neither CUPS nor lpr)"),
    (r"^cmake -S \. -B build ", SKIP,
     "configures a tree: the test runs on the tree it belongs to, configured and built already "
     "(configuring it anew, perhaps with other options, would rebuild all of it)"),
    (r"^cmake --build build (.*)$", r"cmake --build {build} \1 -- -t query",
     "asks this test's tree about the targets instead of building them: each must exist "
     "(a dry run would not say: the tree's globs make ninja stop before it looks)"),
    (r"^build/", "{build}/", "this test's tree"),
    (r"^cmake --install build ", "DESTDIR={root} cmake --install {build} ",
     "into the scratch root, whose usr/local/bin comes first on PATH; the machine's /usr/local stays"),
    (r"/usr/local/", "{root}/usr/local/", "what the install put under the scratch root"),
    (r"^useradd ", SKIP,
     "the namespace shares the machine's /etc/passwd: nobody stands for the station's account, "
     "with a scratch home made as useradd -m makes one"),
    (r"~kasa\b", "{home}", "the station's scratch home"),
    (r"\bkasa:", "nobody:", "the account standing for the station's"),
    (r"^lpadmin ", SKIP,
     "needs the CUPS daemon and a printer; the test reads the queue's name from the printer configuration"),
)

ADMIN = "krxadmin"
DATABASE = ("firma", "Sklep na rogu")
USER = ("anna", "Anna", "Kowalska", "haslo1", "Kasa 1")
WAREHOUSE = ("M1", "Sklep")


def section_commands():
    """The commands of the Installing section's code blocks, in order, a
    continued line joined to the next."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## Installing\n", 1)[1].split("\n## ", 1)[0]
    commands = []
    for block in re.findall(r"(?m)(?:^    .*\n)+", section):
        lines = "".join(line[4:] + "\n" for line in block.splitlines()).replace("\\\n", " ")
        commands += [line for line in lines.splitlines() if line.strip()]
    return commands


def rewritten(commands, values):
    """The commands as this test runs them; fails on a table row that no
    longer matches anything, and on a placeholder left unfilled."""
    used = set()
    result = []
    for command in commands:
        for i, (pattern, replacement, _) in enumerate(REWRITES):
            if not re.search(pattern, command):
                continue
            used.add(i)
            if replacement is SKIP:
                command = None
                break
            command = re.sub(pattern, lambda m: m.expand(replacement.format(**values)), command)
        if command is None:
            continue
        for placeholder, value in values.items():
            command = command.replace("<%s>" % placeholder, value)
        left = re.findall(r"<[a-z][a-z ]*>", command)
        assert not left, "placeholder %s in: %s" % (left, command)
        result.append(command)
    stale = [REWRITES[i][0] for i in range(len(REWRITES)) if i not in used]
    assert not stale, "no README command matches %s" % stale
    return result


def server_shell(script, *args):
    subprocess.run(["bash", "-c", '. "$1"; shift; ' + script, "sh", SERVER_LIB, *args],
                   check=True, timeout=120)


def as_station(program):
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", program]


class ReadmeInstall(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="krx-readme-")
        os.chmod(self.root, 0o755)  # the station's account reaches its home and the programs
        self.admin_home = os.path.join(self.root, "root")
        self.home = os.path.join(self.root, "kasa")
        os.mkdir(self.admin_home, 0o700)
        os.mkdir(self.home, 0o700)
        shutil.chown(self.home, "nobody", "nogroup")
        self.state = os.path.join(self.root, "server")
        server_shell('krx_srv_write_cnf "$1" "$1/data" "$2" throwaway && '
                     'krx_srv_install "$1" "$1/data" "$1/install.log" socket && '
                     'krx_srv_write_client_cnf "$1/root.cnf" root "" "$2" && krx_srv_launch "$1"',
                     self.state, DEBIAN_SOCKET)

    def tearDown(self):
        server_shell('krx_srv_stop "$1"', self.state)
        shutil.rmtree(self.root, ignore_errors=True)

    def mariadb(self, statement, database="krx"):
        """Rows of a statement run as the machine's root through the socket."""
        res = subprocess.run(["mariadb", "--batch", "--skip-column-names", database, "-e", statement],
                             env=dict(os.environ, HOME=self.admin_home), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, check=True)
        return [line.split("\t") for line in res.stdout.decode("cp852").splitlines()]

    def run_section(self, values):
        commands = rewritten(section_commands(), values)
        res = subprocess.run(["bash", "-e", "-x", "-c", "\n".join(commands)], cwd=SOURCE,
                             env=dict(os.environ, HOME=self.admin_home,
                                      PATH=self.root + "/usr/local/bin:" + os.environ["PATH"]),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=120)
        self.assertEqual(res.returncode, 0, "a command of the section failed:\n" + res.stdout.decode(errors="replace"))

    def add_company_and_user(self, admin_password):
        with screen.start(as_station(self.root + "/usr/local/bin/krx-admin"), term="linux",
                          home=self.home, cwd=self.home) as s:
            adminsession.login(s, ADMIN, admin_password)
            adminsession.open_databases(s)
            s.key("ctrl-d")
            s.wait_for("Dodaj nową bazę danych")
            s.key("tab")
            s.text(DATABASE[0])
            s.key("tab")
            s.text(DATABASE[1])
            s.key("enter")
            s.wait_for("│%-10s│ -    │%s" % DATABASE, timeout=60)
            s.key("esc")
            s.wait_gone("Bazy danych systemu KRX")

            login, first, last, password, cashier = USER
            s.key("f10")
            s.text("u")
            s.wait_for("═Użytkownicy═")
            s.settle()
            s.key("ctrl-d")
            s.wait_for("Dodaj użytkownika")
            for value in (login, first, last):
                s.text(value)
                s.key("tab")
            s.keys("space", "down", "space", "tab")  # both modules
            s.text(password)
            s.key("tab")
            s.text(cashier)
            s.key("enter")
            s.wait_for("%-10s│%-10s│%s" % (login, first, last))
            s.key("ctrl-w")  # Upr~w~nienia do MG
            s.wait_for("Uprawniania dla użytkownika %s %s" % (first, last))
            s.settle()
            s.key("ctrl-w")  # ~W~szystko
            s.wait_for("└─[x]─ Faktura VAT...")
            s.key("esc")
            every = self.mariadb("SELECT COUNT(*) FROM Menu WHERE Grupa_ID<>0")
            krxtest.wait_until(lambda: self.mariadb("SELECT COUNT(*) FROM UzytAcc"), every,
                               what="every right saved for the first user")
            s.key("esc")
            s.wait_gone("═Użytkownicy═")
            self.assertEqual(adminsession.quit(s).code, 0)

    def test_from_a_clone_to_the_menu(self):
        admin_password = secrets.token_hex(8)
        self.run_section({"build": BUILD, "root": self.root, "home": self.home,
                          "admin password": admin_password, "app password": secrets.token_hex(12)})
        with open(os.path.join(self.admin_home, "krx-install", "sql_update.txt"), encoding="latin1") as f:
            self.assertEqual([line for line in f if line.strip() and not line.startswith("#")], [],
                             "krx_db_chk's second run left statements")
        info = os.stat(os.path.join(self.home, ".my.cnf"))
        self.assertEqual((stat.S_IMODE(info.st_mode), info.st_uid), (0o600, NOBODY))
        profile = os.stat(os.path.join(self.home, "cfg_def", "raw"))
        self.assertNotEqual(profile.st_uid, NOBODY, "the profile must stay the administrator's")

        self.add_company_and_user(admin_password)

        login, first, last, password, cashier = USER
        with screen.start(as_station(self.root + "/usr/local/bin/krx-mg"), term="linux",
                          home=self.home, cwd=self.home) as s:
            s.wait_for("Nazwa:", timeout=20)
            s.text(login)
            s.key("tab")
            s.text(password)
            s.key("enter")
            s.wait_for("Wybór bazy danych")
            s.key("enter")
            s.wait_for("Magazyny/Filie/Składy")
            s.key("ctrl-d")
            s.wait_for("Dodaj dane")
            s.text(WAREHOUSE[0])
            s.key("tab")
            s.text(WAREHOUSE[1])
            s.key("enter")
            s.wait_for("%-4s│ %s" % WAREHOUSE)
            s.key("esc")
            s.wait_for("Wybierz magazyn")
            s.key("enter")
            krxmg.wait_menu(s)
            text = s.screen_text()
            self.assertIn("użytkownik: %s" % login, text)
            self.assertIn("BAZA DANYCH: %s" % DATABASE[1], text)
            self.assertIn("Notatki", text)  # the notes krx-admin made from the template
            # The printer configuration of the working directory, behind a right
            # the first user holds.
            s.key("f10")
            s.text("y")
            s.text("f")
            s.text("d")
            s.wait_for("Konfiguracja drukarek")
            text = s.screen_text()
            for value in ("kasa1", "Drukarka", "65", "raw"):
                self.assertIn(value, text, s.dump())


if __name__ == "__main__":
    unittest.main(verbosity=2)
