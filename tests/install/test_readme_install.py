"""README.md's "Installing" section as its reader follows it: every command
of its code blocks, read from the README, run in order by one root shell
(in the clone, HOME a scratch root home), then krx-admin adds the first
company database and user and krx-mg admits that user, both as the
station's account at 80x25 in the locale of the station's ~/.profile; an
error or message window of theirs fails the test at once, its text first.
At krx-mg's menu the company gets its document index, and a KP prints
through the README's printer configuration, profile and queue to a CUPS
daemon of the test's own (spooler.py), whose printer keeps the page. Run
inside tests/support/private-server --no-server: the server started here
stands for the machine's, at Debian's socket with root through the socket
only, and the spooler for the machine's CUPS.

The commands that cannot run here as written are rewritten or skipped by
REWRITES, the one place that says so; every other command runs as it
stands, so a broken one fails the test, naming it first. ReadmePackages
checks the packages of the skipped apt-get install lines, and that they
bring every program the section and its printer profile run and the
spooler's daemon; ReadmeVariants feeds README texts changed as a reader
might change them to what reads the section.
"""

import concurrent.futures
import configparser
import functools
import os
import pwd
import re
import secrets
import shlex
import shutil
import stat
import subprocess
import tempfile
import unittest

import adminsession
import krxmg
import krxtest
import screen
import spooler

SOURCE = os.environ["KRX_SOURCE_DIR"]
BUILD = os.environ["KRX_BUILD_DIR"]
SERVER_LIB = os.path.join(SOURCE, "tests", "support", "lib", "server.sh")
DEBIAN_SOCKET = "/run/mysqld/mysqld.sock"
SKIP = None
NOBODY = pwd.getpwnam("nobody").pw_uid
PROFILE_PROGRAM = "lpr"  # a profile's program when its [SYSTEM] names none
DAEMON = "cupsd, the spooler's daemon"
# The shell's words that end a simple command, and those whose next word is
# a file to redirect to or from.
SEPARATORS = ("&&", "||", ";", "&", "|", "(", ")")
REDIRECTIONS = ("<", ">", ">>", ">|", "&>", "&>>", "<>")

# (pattern, replacement or SKIP, why). Applied in this order to each command;
# {build}, {root}, {home} and {printer} are this test's tree, scratch root, the
# station's scratch home and the spooler's printer. Every row must still match
# a command of the README.
REWRITES = (
    (r"^apt-get update$", SKIP,
     "fetches the machine's package lists; the package check reads them as they are"),
    (r"^apt-get install ", SKIP,
     "installs packages on the machine (the tests' machine has them: .ci/run installs them): stood "
     "for by ReadmePackages, which finds each package named in the machine's package index and each "
     "program the section runs in those packages"),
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
     "with a scratch home made as useradd -m makes one (/etc/skel copied)"),
    (r"~kasa\b", "{home}", "the station's scratch home"),
    (r"\bkasa:", "nobody:", "the account standing for the station's"),
    (r"<device uri>", "{printer}",
     "the printer: the spooler's listener on 127.0.0.1 at a port the system gave, which keeps each job; "
     "the queue is made in the spooler's own daemon, reached through CUPS_SERVER"),
)

ADMIN = "krxadmin"
DATABASE = ("firma", "Sklep na rogu")
USER = ("anna", "Anna", "Kowalska", "haslo1", "Kasa 1")
WAREHOUSE = ("MAG1", "Sklep")
INDEX = "2026"  # the company's document index, as the README suggests
CUSTOMER = "Gospoda Żuraw"
KP = ("12.50", "Zaliczka za catering wesołych gości")


def readme():
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
        return f.read()


def section_commands(text):
    """The commands of the Installing section's code blocks in a README's
    text, in order, a continued line joined to the next."""
    section = text.split("\n## Installing\n", 1)[1].split("\n## ", 1)[0]
    commands = []
    for block in re.findall(r"(?m)(?:^    .*\n)+", section):
        lines = "".join(line[4:] + "\n" for line in block.splitlines()).replace("\\\n", " ")
        commands += [line for line in lines.splitlines() if line.strip()]
    return commands


def rewritten(commands, values):
    """(README command, command as this test runs it) of every command not
    skipped; fails on a table row that no longer matches anything, and on
    a placeholder left unfilled."""
    used = set()
    result = []
    for original in commands:
        command = original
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
        result.append((original, command))
    stale = [REWRITES[i][0] for i in range(len(REWRITES)) if i not in used]
    assert not stale, "no README command matches %s" % stale
    return result


def simple_commands(command):
    """(words, redirection targets) of each simple command of a command
    line, as the shell reads them: quotes taken away, the assignments
    that start a command left out."""
    lexer = shlex.shlex(command, posix=True, punctuation_chars=True)
    lexer.whitespace_split = True
    result = [([], [])]
    redirected = False
    for token in lexer:
        words, targets = result[-1]
        if redirected:
            targets.append(token)
            redirected = False
        elif token in SEPARATORS:
            result.append(([], []))
        elif token in REDIRECTIONS:
            redirected = True
        elif words or not re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", token):
            words.append(token)
    return [(words, targets) for words, targets in result if words or targets]


def install_packages(commands):
    """The package names of the section's apt-get install lines."""
    names = []
    for command in commands:
        for words, _ in simple_commands(command):
            if words[:2] == ["apt-get", "install"]:
                names += [word for word in words[2:] if not word.startswith("-")]
    return names


def same_queue(a, b):
    """Whether two queue names name one queue: CUPS finds a queue by its
    name without the case of its ASCII letters."""
    return a.encode().lower() == b.encode().lower()


def lpadmin_queues(commands):
    """The queues the section's lpadmin commands make (-p NAME or -pNAME)."""
    queues = []
    for command in commands:
        for words, _ in simple_commands(command):
            if words and os.path.basename(words[0]) == "lpadmin":
                for i, word in enumerate(words):
                    if word == "-p" and i + 1 < len(words):
                        queues.append(words[i + 1])
                    elif word.startswith("-p") and len(word) > 2:
                        queues.append(word[2:])
    return queues


def menu(s, *letters):
    """krx-mg's menu item of the hot letters, from the menu bar (which
    opens by itself once a window closes) or from no menu at all."""
    s.keys("esc", "f10", *letters)


def server_shell(script, *args):
    subprocess.run(["bash", "-c", '. "$1"; shift; ' + script, "sh", SERVER_LIB, *args],
                   check=True, timeout=120)


def as_station(*argv):
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", *argv]


class ReadmeInstall(unittest.TestCase):
    longMessage = False  # a failure's first line names the README's step

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="krx-readme-")
        os.chmod(self.root, 0o755)  # the station's account reaches its home and the programs
        self.admin_home = os.path.join(self.root, "root")
        self.home = os.path.join(self.root, "kasa")
        os.mkdir(self.admin_home, 0o700)
        shutil.copytree("/etc/skel", self.home)
        os.chmod(self.home, 0o700)
        for path in [self.home] + [os.path.join(self.home, name) for name in os.listdir(self.home)]:
            shutil.chown(path, "nobody", "nogroup")
        self.spooler = spooler.Spooler()
        self.addCleanup(self.spooler.close)
        self.state = os.path.join(self.root, "server")
        server_shell('krx_srv_write_cnf "$1" "$1/data" "$2" throwaway && '
                     'krx_srv_install "$1" "$1/data" "$1/install.log" socket && '
                     'krx_srv_write_client_cnf "$1/root.cnf" root "" "$2" && krx_srv_launch "$1"',
                     self.state, DEBIAN_SOCKET)

    def tearDown(self):
        server_shell('krx_srv_stop "$1"', self.state)
        shutil.rmtree(self.root, ignore_errors=True)

    def mariadb(self, statement, database="krx"):
        """Rows of a statement run as the machine's root through the socket,
        code page 852 both ways."""
        res = subprocess.run(["mariadb", "--batch", "--skip-column-names", "--default-character-set=latin1",
                              database, "-e", statement.encode("cp852")],
                             env=dict(os.environ, HOME=self.admin_home), stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, check=True)
        return [line.split("\t") for line in res.stdout.decode("cp852").splitlines()]

    def run_section(self, values):
        commands = rewritten(section_commands(readme()), values)
        # Each command is preceded by its number, which the trace shows
        # before the command runs.
        script = "".join("KRX_STEP=%d\n%s\n" % (i, command) for i, (_, command) in enumerate(commands))
        res = subprocess.run(["bash", "-e", "-x", "-c", script], cwd=SOURCE,
                             env=dict(os.environ, HOME=self.admin_home, **self.spooler.env,
                                      PATH=self.root + "/usr/local/bin:" + os.environ["PATH"]),
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=120)
        if res.returncode != 0:
            output = res.stdout.decode(errors="replace")
            steps = re.findall(r"(?m)^\+ KRX_STEP=(\d+)$", output)
            original, command = commands[int(steps[-1])] if steps else ("?", "?")
            self.fail("README command failed: %s\n(run as: %s)\n%s" % (original, command, output))

    def station_locale(self):
        """The locale the station's ~/.profile sets, for a UTF-8 terminal."""
        res = subprocess.run(as_station("bash", "-c", '. "$HOME/.profile" >/dev/null 2>&1; '
                                        'printf %s "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}"'),
                             env={"HOME": self.home, "PATH": "/usr/bin:/bin"}, cwd=self.home,
                             stdout=subprocess.PIPE, check=True, timeout=10)
        locale = res.stdout.decode()
        self.assertRegex(locale.upper().replace("-", ""), "UTF8",
                         "~/.profile: the station's locale %r is no UTF-8 one, which its UTF-8 terminal needs"
                         % locale)
        return locale

    def start_station(self, program):
        """`program` installed under the scratch root, run as the station in
        its home and locale, at a UTF-8 linux console; an error or message
        window fails a wait at once."""
        return screen.start(as_station(self.root + "/usr/local/bin/" + program), term="linux",
                            locale=self.locale, encoding="utf-8", home=self.home, cwd=self.home,
                            env=dict(self.spooler.env, PATH=self.root + "/usr/local/bin:" + os.environ["PATH"]),
                            alarms=screen.MESSAGE_WINDOWS)

    def add_company_and_user(self, admin_password):
        with self.start_station("krx-admin") as s:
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
            s.keys("space", "down", "space", "tab")  # both modules, as the README says
            s.text(password)
            s.key("tab")
            s.text(cashier)
            s.key("enter")  # OK, as the README says: Enter presses it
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
            self.assertEqual(adminsession.quit(s).code, 0, "krx-admin's Koniec: not status 0")

    def give_document_index(self, s):
        """S~y~stem / Kon~f~iguracja / ~O~pcje: the row "Indeks dokumentów"
        changed, then the warehouse chosen again to take the index."""
        menu(s, "y", "f", "o")
        s.wait_for("Główne parametry programu")
        s.settle()
        at = next(i for i, row in enumerate(s.rows()) if "Indeks dokumentów    │" in row)
        for _ in range(at - s.cursor[0]):  # from the focused row, the first
            s.key("down")
        s.key("ctrl-e")  # Zmi~e~ń
        s.wait_for("Zmień dane")
        s.text(INDEX)
        s.key("enter")
        krxtest.wait_until(lambda: self.mariadb("SELECT Wart FROM Opcje WHERE Nazwa='Indeks'", DATABASE[0]),
                           [[INDEX]], what="the document index")
        s.key("esc")
        # M~a~gazyn / Zmień a~k~tywny magazyn, whose letter the menu's
        # ~K~artoteka takes first: the second item from the bottom.
        menu(s, "a", "up", "up", "enter")
        s.wait_for("Wybierz magazyn")
        s.key("enter")
        s.wait_for("MAGAZYN: %s /%s" % (WAREHOUSE[1], INDEX))

    def print_kp(self, s):
        """The KP's print mode "Drukuj (domyślna)" in S~y~stem /
        Kon~f~iguracja / Opcje ~w~ydruków, then a KP taken from CUSTOMER
        and printed on printer 1."""
        menu(s, "y", "f", "w")
        s.wait_for("Opcje wydruków")
        s.keys("tab", "tab", "down", "enter")  # KP: Drukuj (domyślna)
        krxtest.wait_until(lambda: krxtest.file_contents(os.path.join(self.home, "bin", "krx-mg.cfg"), "latin1"),
                           lambda text: "[KP]\npmode=1\n" in text, what="KP printed on the default printer")
        menu(s, "k", "w")  # ~K~asa / ~W~płata KP
        s.wait_for(" KP ")
        s.key("down")  # the list of customers
        s.wait_for(CUSTOMER)
        s.keys("enter", "tab", "tab")
        s.text(KP[0])
        s.key("tab")
        s.text(KP[1])
        s.key("enter")
        s.wait_for("Numeracja początkowa")  # the company's first KP: numbered from 1
        s.key("enter")
        try:
            s.wait_for(" Drukowanie ")
            name = self.printer_1.get("username")  # the programs do without
            if name:
                self.assertIn(name, s.screen_text(), "cfg's printer 1 not offered by its name\n" + s.dump())
            s.key("enter")
            s.wait_for("Raport wydrukowany.")
        except screen.ScreenError as e:
            raise AssertionError("printing the KP (page files in the station's tmp/, cfg, cfg_def/%s, lpr, "
                                 "the lpadmin queue): %s\nspooler's log:\n%s"
                                 % (self.printer_1["profilename"], e, self.spooler.log())) from None
        s.key("enter")

    def check_printout(self):
        """The KP as the printer received it through the README's queue:
        one page, the station's tmp/ left empty, code page 852, CR LF line
        ends, lpp lines a page."""
        lpp = int(self.printer_1["lpp"])
        profile = "cfg_def/" + self.printer_1["profilename"]
        jobs = self.spooler.jobs()
        self.assertEqual(len(jobs), 1, "the printer: one page of the KP expected, received %r\nspooler's log:\n%s"
                         % (jobs, self.spooler.log()))
        tmp = os.path.join(self.home, "tmp")
        left = os.listdir(tmp)
        self.assertEqual(left, [], "the station's tmp/: left after printing: %s" % left)
        page = jobs[0]
        lines = re.findall(rb"[^\r\n]*(?:\r\n|\n|\r|$)", page)[:-1]
        bare = [i + 1 for i, line in enumerate(lines) if not line.endswith(b"\r\n")]
        if bare:
            self.fail("%s's linefeed: %d of the %d lines of the KP's page not ended by CR LF, the first line %d"
                      % (profile, len(bare), len(lines), bare[0]))
        if len(lines) > lpp:
            self.fail("cfg's lpp=%d: the KP's page has %d lines" % (lpp, len(lines)))
        text = page.decode("cp852")
        for expected in ("KP - Dowód wpłaty numer 1/" + INDEX, "Od kogo:\r\n          " + CUSTOMER, KP[1], "   Słownie złotych : ",
                         " %s\r\n %s\r\n" % USER[1:3], "Wystawił"):
            self.assertIn(expected, text, "the KP's page lacks %r in code page 852:\n%s" % (expected, text))

    def test_from_a_clone_to_the_printed_kp(self):
        admin_password = secrets.token_hex(8)
        self.run_section({"build": BUILD, "root": self.root, "home": self.home, "printer": self.spooler.device_uri,
                          "admin password": admin_password, "app password": secrets.token_hex(12)})
        with open(os.path.join(self.admin_home, "krx-install", "sql_update.txt"), encoding="latin1") as f:
            left = [line for line in f if line.strip() and not line.startswith("#")]
        self.assertEqual(left, [], "krx_db_chk's second run left statements: %s" % left)
        # The install's /usr/tmp, and through it the crash report, are the
        # scratch root's: a station's crash after root's is appended.
        self.assertEqual(os.readlink(os.path.join(self.root, "usr", "tmp")), "/var/tmp", "the install's /usr/tmp link")
        info = os.lstat(os.path.join(self.root, "var", "tmp", "TSLK_ERROR"))
        self.assertEqual((stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode), info.st_uid), (stat.S_IFREG, 0o622, 0),
                         "the install's crash report /usr/tmp/TSLK_ERROR: mode %o, owner %d; a root's file of mode "
                         "0622 wanted" % (info.st_mode, info.st_uid))
        info = os.stat(os.path.join(self.home, ".my.cnf"))
        self.assertEqual((stat.S_IMODE(info.st_mode), info.st_uid), (0o600, NOBODY),
                         ".my.cnf: mode %o, owner %d; 0600 and the station's wanted" % (info.st_mode, info.st_uid))
        cfg = configparser.ConfigParser(interpolation=None)
        cfg.read(os.path.join(self.home, "cfg"))
        self.assertIn("1", cfg, "cfg: no printer 1")
        self.printer_1 = cfg["1"]
        missing = [key for key in ("systemname", "lpp", "profilename") if key not in self.printer_1]
        if missing:
            self.fail("cfg's printer 1: no %s" % ", ".join(key + "=" for key in missing))
        queues = lpadmin_queues(section_commands(readme()))
        self.assertTrue(any(same_queue(self.printer_1["systemname"], queue) for queue in queues),
                        "cfg's systemname: printer 1 on queue %r, lpadmin made %s"
                        % (self.printer_1["systemname"], ", ".join(map(repr, queues)) or "none"))
        profile = os.path.join(self.home, "cfg_def", self.printer_1["profilename"])
        self.assertTrue(os.path.exists(profile), "cfg's profilename: no profile %s" % profile)
        self.assertNotEqual(os.stat(profile).st_uid, NOBODY, "cfg_def/: the profile must stay the administrator's")
        self.locale = self.station_locale()

        self.add_company_and_user(admin_password)

        login, first, last, password, cashier = USER
        with self.start_station("krx-mg") as s:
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
            krxtest.wait_until(lambda: self.mariadb("SELECT Symbol,Nazwa FROM Filia", DATABASE[0]),
                               [list(WAREHOUSE)], what="the first warehouse")
            s.key("esc")
            s.wait_for("Wybierz magazyn")
            s.key("enter")
            krxmg.wait_menu(s)
            text = s.screen_text()
            # The notes come from the template of res/user_notes.
            for shown in ("użytkownik: %s" % login, "BAZA DANYCH: %s" % DATABASE[1], "Notatki"):
                self.assertIn(shown, text, "krx-mg's menu lacks %r\n%s" % (shown, s.dump()))

            self.give_document_index(s)
            self.mariadb("INSERT INTO Odb (Kod,Nazwa) VALUES ('K1','%s')" % CUSTOMER, DATABASE[0])
            self.print_kp(s)
        self.check_printout()


def package_candidates(names):
    """{name: the version apt-get install would take, or "(none)"} of the
    names apt knows; None when the machine has no package lists, which
    leave apt only the installed packages to know."""
    lists = subprocess.run(["apt-get", "indextargets", "--format", "$(FILENAME)", "Identifier: Packages"],
                           stdout=subprocess.PIPE, check=True).stdout.split()
    if not lists:
        return None
    res = subprocess.run(["apt-cache", "policy", *names], env=dict(os.environ, LC_ALL="C"),
                         stdout=subprocess.PIPE, check=True)
    return dict(re.findall(r"(?m)^(\S+):\n +Installed: .*\n +Candidate: (.*)$", res.stdout.decode()))


def profile_program(text):
    """The program a printer profile's text runs, read as the programs read
    it: the first line starting "program=" of the section whose line holds
    "[SYSTEM]" in any case, PROFILE_PROGRAM when there is none or it is
    empty."""
    lines = iter(text.split("\n"))
    for line in lines:
        if "[SYSTEM]" in line.upper():
            break
    for line in lines:
        if line.startswith("["):
            break
        if line.startswith("program="):
            return line[len("program="):] or PROFILE_PROGRAM
    return PROFILE_PROGRAM


def section_programs(commands):
    """The programs the section's commands run (bash's builtins and the
    programs this repository builds left out), and those its printer
    profiles run, as the commands writing to cfg_def/ write them."""
    builtins = set(subprocess.run(["bash", "-c", "compgen -b"], stdout=subprocess.PIPE,
                                  check=True).stdout.decode().split())
    built = next(shlex.split(c.split(" --target ", 1)[1]) for c in commands if c.startswith("cmake --build "))
    programs = []
    writers = []
    for command in commands:
        for words, targets in simple_commands(command):
            # A relative path is the clone's own.
            if words and words[0] not in builtins and words[0] not in built and not re.match(r"^[^/]+/", words[0]):
                programs.append(words[0])
            if any(os.path.normpath(target).startswith("cfg_def/") for target in targets):
                writers.append(command)
    assert writers, "no command of the section writes a printer profile to cfg_def/"
    with tempfile.TemporaryDirectory() as work:
        os.mkdir(os.path.join(work, "cfg_def"))
        for command in writers:
            subprocess.run(["bash", "-c", command], cwd=work, check=True)
        for name in sorted(os.listdir(os.path.join(work, "cfg_def"))):
            with open(os.path.join(work, "cfg_def", name), encoding="latin1") as f:
                program = profile_program(f.read())
            # The programs run it as sh -c '<program> "$@"'.
            run = [words[0] for words, _ in simple_commands(program) if words]
            assert run, "cfg_def/%s: program=%r names no program" % (name, program)
            programs += run
    return list(dict.fromkeys(programs))


@functools.cache
def installed_packages():
    """({package: its Pre-Depends and Depends}, {virtual package: packages
    providing it}, the packages every Debian system has (Essential, or of
    Priority required)) of the installed packages."""
    rows = subprocess.run(["dpkg-query", "-W", "-f",
                           "${Package}\t${Essential}\t${Priority}\t${Provides}\t${Pre-Depends}, ${Depends}\n"],
                          stdout=subprocess.PIPE, check=True).stdout.decode().splitlines()
    depends, providers, everywhere = {}, {}, set()
    for row in rows:
        package, essential, priority, provides, needs = row.split("\t")
        depends[package] = needs
        for virtual in re.findall(r"([^\s,(]+)(?:\s*\([^)]*\))?", provides):
            providers.setdefault(virtual, set()).add(package)
        if essential == "yes" or priority == "required":
            everywhere.add(package)
    return depends, providers, everywhere


def brought_packages(names):
    """The installed packages that installing `names` brings, through
    Depends and Pre-Depends at any depth (any installed alternative, any
    installed package providing a virtual one), with those every Debian
    system has."""
    depends, providers, everywhere = installed_packages()
    brought = set()
    todo = [name for name in names if name in depends]
    while todo:
        package = todo.pop()
        if package in brought:
            continue
        brought.add(package)
        for alternative in re.split(r"[,|]", depends[package]):
            name = re.sub(r"\(.*?\)|:\S+", "", alternative).strip()
            todo += [p for p in {name} | providers.get(name, set()) if p in depends]
    return brought | everywhere


HOLDERS = {}  # {path: the packages dpkg says hold it}: dpkg -S reads every file list


def program_packages(paths):
    """{program: (its path on this machine or None, the packages that hold
    that path)} of {program: path}, also through its link and without the
    /usr of a merged /usr (dpkg knows the path it unpacked)."""
    asked = {}
    for program, path in paths.items():
        if path:
            for candidate in (path, os.path.realpath(path)):
                asked[candidate] = program
                if candidate.startswith("/usr/"):
                    asked[candidate[4:]] = program
    unknown = [path for path in asked if path not in HOLDERS]
    if unknown:
        res = subprocess.run(["dpkg", "-S", *unknown], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        found = {path: set() for path in unknown}
        for holders, path in re.findall(r"(?m)^(.+): (/\S*)$", res.stdout.decode()):
            found[path].update(p.split(":")[0] for p in holders.split(", "))
        HOLDERS.update(found)
    packages = {program: set() for program in paths}
    for path, program in asked.items():
        packages[program] |= HOLDERS[path]
    return {program: (paths[program], packages[program]) for program in paths}


def check_packages(commands):
    """Fails, naming each, on a program the section or its printer profiles
    run, or the spooler's daemon, that no package of its apt-get install
    lines brings. A package that is only recommended or suggested may be
    missing from a station: the program would be too."""
    paths = {program: shutil.which(program) for program in section_programs(commands)}
    paths[DAEMON] = shutil.which(spooler.DAEMON)
    programs = program_packages(paths)
    unknown = [program for program, (path, _) in programs.items() if path is None]
    assert not unknown, "the README runs programs this machine does not have: %s" % unknown
    brought = brought_packages(install_packages(commands))
    stray = ["%s (%s, package %s)" % (program, path, " or ".join(sorted(packages)) or "none")
             for program, (path, packages) in programs.items() if not packages & brought]
    assert not stray, "apt-get install: no package named there brings %s" % "; ".join(stray)


def setUpModule():
    # apt and dpkg read their lists for a few seconds: meanwhile the
    # install runs.
    global PACKAGE_INDEX, PROGRAMS
    commands = section_commands(readme())
    pool = concurrent.futures.ThreadPoolExecutor(2)
    PACKAGE_INDEX = pool.submit(package_candidates, install_packages(commands))
    PROGRAMS = pool.submit(check_packages, commands)


class ReadmePackages(unittest.TestCase):
    """What stands for the skipped apt-get install lines."""

    def test_each_package_is_in_the_package_index(self):
        candidates = PACKAGE_INDEX.result()
        if candidates is None:
            self.skipTest("no package lists on this machine (apt-get update has not run here): "
                          "the apt-get install lines are not checked")
        names = install_packages(section_commands(readme()))
        self.assertTrue(names)
        missing = [name for name in names if candidates.get(name, "(none)") == "(none)"]
        if missing:
            self.fail("apt-get install: no package %s in the machine's package index" % ", ".join(missing))

    def test_each_program_comes_from_the_packages_named(self):
        PROGRAMS.result()


class ReadmeVariants(unittest.TestCase):
    """The README changed as a reader might change it, read as the test
    reads the README: each change passes or fails as on a station."""

    def changed(self, old, new):
        """The README's commands with its one `old` made `new`."""
        text = readme()
        self.assertEqual(text.count(old), 1, "the README no longer has one %r" % old)
        return section_commands(text.replace(old, new))

    def test_packages_and_profiles(self):
        # (what, the README's text, the text put in its place, the failure
        # wanted or None)
        variants = (
            ("cups dropped from the apt line (cups-bsd brings the client only)",
             "apt-get install mariadb-server cups cups-bsd", "apt-get install mariadb-server cups-bsd",
             r"brings cupsd, the spooler's daemon \(/usr/sbin/cupsd, package cups-daemon\)"),
            ("lpr by its path", "program=lpr", "program=/usr/bin/lpr", None),
            ("the profile's path quoted", ">cfg_def/raw", ">'cfg_def/raw 1'", None),
            ("program= empty: the programs run lpr", "program=lpr", "program=", None),
            ("program= of blanks", "program=lpr", "program= ", r"^cfg_def/raw: program=' ' names no program$"),
        )
        for what, old, new, failure in variants:
            with self.subTest(what):
                commands = self.changed(old, new)
                if failure is None:
                    check_packages(commands)
                else:
                    with self.assertRaisesRegex(AssertionError, failure):
                        check_packages(commands)

    def test_queue_names(self):
        # (lpadmin's queue, cfg's systemname, whether the station prints)
        for queue, systemname, prints in (("-p kasa1", "kasa1", True), ("-p Kasa1", "kasa1", True),
                                          ("-pKASA1", "kasa1", True), ("-p kasa2", "kasa1", False)):
            with self.subTest(queue=queue, systemname=systemname):
                queues = lpadmin_queues(self.changed("lpadmin -p kasa1 ", "lpadmin %s " % queue))
                self.assertEqual(any(same_queue(systemname, made) for made in queues), prints, queues)


if __name__ == "__main__":
    unittest.main(verbosity=2)
