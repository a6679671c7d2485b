"""Shared steps of the report screen tests: a working directory whose
printer profile hands every printout to the capture print program, and
the captured pages."""

import capture

# The printer controls of krx-mg's printouts, as the voucher pages use them.
CONTROL = ("bold_on=27,69\nbold_off=27 70\nfont1_on=27,49\nfont1_off=27,50\n"
           "initcode=27;64\nendcode=12\nlinefeed=13,10\n")


class Capture(capture.CapturePrinter):
    """`work` is the directory to start krx-mg in, `env` its environment;
    the pages come decoded from code page 852."""

    def __init__(self, test):
        super().__init__(test, control=CONTROL)

    def pages(self, clear=False):
        return [page.decode("cp852") for page in super().pages(clear)]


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
