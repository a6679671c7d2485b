"""fiscal-standin on the fixed socket path for screen tests of krx-mg with
fiscal printing on, and the switch of fiscal printing in a test HOME."""

import json
import os
import subprocess
import tempfile

import screen

STANDIN = screen.build_path("tools/fiscal-standin/fiscal-standin")
SOCKET = "/tmp/posnet/thermal.socket"


class StandIn:
    """fiscal-standin on the fixed path, with a journal and rules of its own."""

    def __init__(self, rules="", rates=None, stale=False):
        self.dir = tempfile.mkdtemp(prefix="krx-fiscal-")
        self.journal = os.path.join(self.dir, "journal")
        self.paper_path = os.path.join(self.dir, "paper")
        argv = [STANDIN, "--journal", self.journal, "--paper", self.paper_path]
        if rules:
            path = os.path.join(self.dir, "rules")
            with open(path, "w") as f:
                f.write(rules + "\n")
            argv += ["--rules", path]
        if rates:
            argv += ["--rates", rates]
        if stale:
            subprocess.run(argv + ["--stale"], check=True, stdout=subprocess.DEVNULL)
            self.proc = None
            return
        self.proc = subprocess.Popen(argv, stdout=subprocess.PIPE)
        assert self.proc.stdout.readline().strip() == b"ready"

    def events(self):
        if not os.path.exists(self.journal):
            return []
        with open(self.journal, "rb") as f:
            # A line without its newline is still being written: the
            # server may be halfway through it while a test reads.
            return [json.loads(line) for line in f if line.endswith(b"\n") and line.strip()]

    def requests(self):
        """The request texts in order, "open" and "close" for connections."""
        out = []
        for e in self.events():
            if e["ev"] in ("open", "close"):
                out.append(e["ev"])
            elif e["ev"] == "request":
                out.append(e["text"])
        return out

    def paper(self):
        """What the stand-in printed, as UTF-8 text."""
        if not os.path.exists(self.paper_path):
            return ""
        with open(self.paper_path, encoding="utf-8") as f:
            return f.read()

    def stop(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait(10)
            self.proc = None
        if os.path.exists(SOCKET):
            os.unlink(SOCKET)


def fiscal_setting(company, on):
    fiscal_setting_in(company.home.path, on)


def fiscal_setting_in(home, on):
    """Fiscal printing on or off in the settings file of the test HOME `home`."""
    path = os.path.join(home, "bin", "krx-mg.cfg")
    with open(path) as f:
        text = f.read()
    text = text.replace("[FISKALNA]\nselect=%d" % (not on), "[FISKALNA]\nselect=%d" % on)
    with open(path, "w") as f:
        f.write(text)
