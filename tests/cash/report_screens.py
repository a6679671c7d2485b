"""Shared steps of the report screen tests: a working directory whose
printer profile hands every printout to the capture print program, and
the captured pages."""

import os
import tempfile

import screen

CAPTURE_PRINT = screen.source_path("tests/tesselkit/capture-print")
PROFILE = ("[SYSTEM]\nprogram={program}\n"
           "[CONTROL]\nbold_on=27,69\nbold_off=27 70\nfont1_on=27,49\nfont1_off=27,50\n"
           "initcode=27;64\nendcode=12\nlinefeed=13,10\n")


class Capture:
    """`work` is the directory to start krx-mg in, `env` its environment."""

    def __init__(self, test):
        tmp = tempfile.TemporaryDirectory()
        test.addCleanup(tmp.cleanup)
        self.work = os.path.join(tmp.name, "work")
        self.capture = os.path.join(tmp.name, "capture")
        os.makedirs(os.path.join(self.work, "cfg_def"))
        os.makedirs(self.capture)
        with open(os.path.join(self.work, "cfg_def", "Capture"), "w") as f:
            f.write(PROFILE.format(program=CAPTURE_PRINT))
        with open(os.path.join(self.work, "cfg"), "w") as f:
            f.write("[1]\nsystemname=kolejka\nusername=Biuro\nlpp=66\nprofilename=Capture\n")
        self.env = {"PRINT_CAPTURE_DIR": self.capture}

    def pages(self):
        """The captured pages, decoded from code page 852, oldest first."""
        args = os.path.join(self.capture, "args")
        if not os.path.exists(args):
            return []
        with open(args) as f:
            runs = [r.splitlines() for r in f.read().split("\036\n") if r]
        out = []
        for run in runs:
            with open(os.path.join(self.capture, os.path.basename(run[-1])), "rb") as f:
                out.append(f.read().decode("cp852"))
        return out


def print_from_report_menu(s, title):
    """In the report menu `title`: ~W~ydruk, the print dialog, and closing
    the menu after the printout."""
    s.wait_for(title)
    s.keys("tab", "enter")  # ~W~ydruk
    s.wait_for(" Drukowanie ")
    s.key("enter")
    s.wait_for("Raport wydrukowany.")
    s.key("enter")
    s.wait_for(title)
    s.key("esc")
    s.wait_gone(title)
