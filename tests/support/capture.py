"""Printing through the capture profile in screen tests.

    printer = capture.CapturePrinter(self)      # in setUp
    with self.co.start(cwd=printer.work, env=printer.env) as s:
        ...                                     # print page(s)
    pages = printer.pages()                     # bytes of each page, in order

The working directory holds the printer configuration "cfg" (printer 1,
profile "Capture") and the profile, whose program is
tests/tesselkit/capture-print: every run appends its arguments to
"<capture>/args" and copies its page file there instead of printing it.
A test that prints the way a station prints, through lpr and a queue,
takes spooler.py instead."""

import os
import tempfile

import screen

CAPTURE_PRINT = screen.source_path("tests/tesselkit/capture-print")
# The bytes the captured pages are compared with: bold on and off, CR LF.
CONTROL = "bold_on=27,69\nbold_off=27,70\nlinefeed=13,10\n"


class Capture:
    """What the capture-print stand-in was given, kept in the directory
    `capture`; `env` is what a program needs in its environment to print
    through it."""

    def __init__(self, capture):
        self.capture = capture
        self.env = {"PRINT_CAPTURE_DIR": capture}

    def runs(self):
        """The arguments of every print command run so far, in order."""
        path = os.path.join(self.capture, "args")
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return [r.splitlines() for r in f.read().split("\036\n") if r]

    def pages(self, clear=False):
        """The bytes of every page printed so far, in order; with `clear`
        the capture is emptied for the next printout."""
        out = []
        for run in self.runs():
            page = os.path.join(self.capture, os.path.basename(run[-1]))
            with open(page, "rb") as f:
                out.append(f.read())
            if clear:
                os.remove(page)
        if clear and os.path.exists(os.path.join(self.capture, "args")):
            os.remove(os.path.join(self.capture, "args"))
        return out


class CapturePrinter(Capture):
    """A working directory with printer 1 on the capture profile, removed
    with the test. `control` is the profile's [CONTROL] section, `lpp` the
    printer's lines per page."""

    def __init__(self, test, control=CONTROL, lpp=66):
        tmp = tempfile.TemporaryDirectory()
        test.addCleanup(tmp.cleanup)
        super().__init__(os.path.join(tmp.name, "capture"))
        self.work = os.path.join(tmp.name, "work")
        os.makedirs(os.path.join(self.work, "cfg_def"))
        os.makedirs(self.capture)
        with open(os.path.join(self.work, "cfg_def", "Capture"), "w") as f:
            f.write("[SYSTEM]\nprogram=%s\n[CONTROL]\n%s" % (CAPTURE_PRINT, control))
        with open(os.path.join(self.work, "cfg"), "w") as f:
            f.write("[1]\nsystemname=kolejka\nusername=Biuro\nlpp=%d\nprofilename=Capture\n" % lpp)
