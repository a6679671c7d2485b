"""A print spooler of the test's own, the way a station prints: a CUPS
daemon private to the test's mount namespace and, as the printer behind
its queues, a listener on 127.0.0.1 at a port the system gives, which
keeps the bytes of every job.

    with spooler.Spooler() as sp:       # inside tests/support/private-server
        sp.device_uri                   # for lpadmin -v
        sp.env                          # for lpadmin, lpr and lpstat
        sp.jobs()                       # the bytes of each job, once none is left queued

The daemon's configuration, state, spool, cache and logs are on empty
tmpfs mounted over /etc/cups and /run/cups, so the machine's own CUPS (its
queues, its socket, its printers) is neither seen nor touched; the daemon
listens on its socket only, no port, and CUPS_SERVER sends lpr, lpadmin
and lpstat to that socket alone, so they never fall back to a daemon on
localhost's port.
"""

import grp
import os
import socket
import subprocess
import threading
import time

# The machine's own daemon, the one a station's init starts: the install
# test checks that the README's packages bring it.
DAEMON = "/usr/sbin/cupsd"
CONFIG = "/etc/cups"
STATE = "/run/cups"
SOCKET = STATE + "/cups.sock"
LOG = STATE + "/log/error_log"

CUPS_FILES = """SystemGroup root
RequestRoot {state}/spool
CacheDir {state}/cache
StateDir {state}
ErrorLog {state}/log/error_log
AccessLog {state}/log/access_log
PageLog {state}/log/page_log
""".format(state=STATE)

# The location is what lets the daemon take root's credentials on its
# socket as lpadmin's authentication.
CUPSD = """Listen {socket}
Browsing No
LogLevel warn
<Location />
</Location>
""".format(socket=SOCKET)


def in_private_namespace():
    """Whether this process runs under tests/support/private-server, whose
    namespace alone may have tmpfs mounted over the machine's folders."""
    with open("/proc/self/mountinfo") as f:
        return any(line.split()[4] == "/tmp/posnet" and " krx-private " in line for line in f)


class Spooler:
    def __init__(self):
        if not in_private_namespace():
            raise RuntimeError("spooler: run under tests/support/private-server (it mounts over /etc/cups)")
        self.env = {"CUPS_SERVER": SOCKET}
        self._jobs = []
        self._listener = socket.create_server(("127.0.0.1", 0))
        self.device_uri = "socket://127.0.0.1:%d" % self._listener.getsockname()[1]
        self._thread = threading.Thread(target=self._keep_jobs, daemon=True)
        self._thread.start()
        self._mounted = []
        self._daemon = None
        try:
            self._start_daemon()
        except BaseException:
            self.close()
            raise

    def _keep_jobs(self):
        """Each connection of the daemon's socket backend is one job, read
        to its end and kept before the connection closes: the backend waits
        for the printer to close (its waiteof), so a job leaves the queue,
        which jobs() waits for, only once it is kept here."""
        while True:
            try:
                connection, _ = self._listener.accept()
            except OSError:
                return
            with connection:
                chunks = []
                while chunk := connection.recv(65536):
                    chunks.append(chunk)
                self._jobs.append(b"".join(chunks))

    def _start_daemon(self):
        for path in (CONFIG, STATE):
            os.makedirs(path, exist_ok=True)
            subprocess.run(["mount", "-t", "tmpfs", "-o", "mode=0755,size=16m", "krx-cups", path], check=True)
            self._mounted.append(path)
        os.mkdir(CONFIG + "/ppd")
        os.mkdir(STATE + "/log")
        # The daemon's own modes: backends and filters run as lp.
        for name, mode in (("spool", 0o710), ("cache", 0o770)):
            os.mkdir(os.path.join(STATE, name), mode)
            os.chown(os.path.join(STATE, name), 0, grp.getgrnam("lp").gr_gid)
        for name, text in (("cups-files.conf", CUPS_FILES), ("cupsd.conf", CUPSD)):
            with open(os.path.join(CONFIG, name), "w") as f:
                f.write(text)
        self._daemon = subprocess.Popen([DAEMON, "-f"], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while not os.path.exists(SOCKET):
            if self._daemon.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("spooler: cupsd did not start\n" + self.log())
            time.sleep(0.02)

    def log(self):
        """The daemon's error log (warnings and errors)."""
        try:
            with open(LOG, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return "(no error log)"

    def jobs(self, timeout=20):
        """The bytes of every job the printer received, in order, once the
        daemon holds no job any more."""
        deadline = time.monotonic() + timeout
        while True:
            queued = subprocess.run(["lpstat", "-o"], env=dict(os.environ, **self.env), stdout=subprocess.PIPE,
                                    stderr=subprocess.STDOUT, timeout=10).stdout.decode(errors="replace")
            if not queued.strip():
                return list(self._jobs)
            if time.monotonic() > deadline:
                raise AssertionError("spooler: jobs still queued after %d s:\n%s%s" % (timeout, queued, self.log()))
            time.sleep(0.05)

    def close(self):
        if self._daemon is not None:
            self._daemon.terminate()
            self._daemon.wait(timeout=20)
        for path in reversed(self._mounted):
            subprocess.run(["umount", path], check=True)
        self._listener.shutdown(socket.SHUT_RDWR)  # wakes the accept
        self._listener.close()
        self._thread.join(timeout=5)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
