"""The two option dialogs of System / Konfiguracja against the settings file
"$HOME/bin/krx-mg.cfg": what they show, what OK writes (every other line of
the file kept as it was), that Porzuć writes nothing, a missing file and
one that cannot be written."""

import os
import shutil
import unittest

import krxmg
import krxtest

SETTINGS = """[FAVAT]
pmode=1
[WZ]
pmode=0
[KP]
pmode=2
[MM]
pmode=0
[PZ]
pmode=0
[KW]
pmode=0
[DEFPRN]
select=2 druga
[FISKALNA]
select=0
[SPRZEDAZ]
brutto=1
ceny=2
zaokr=1
rabat=1
kody=0
stmin=1
[APLIKACJA]
mono=0
[INNE]
klucz=wartosc
"""


def changed(text, section, key, value):
    """`text` with key's line in section set to value."""
    lines = text.split("\n")
    at = lines.index("[%s]" % section)
    for i in range(at + 1, len(lines)):
        if lines[i].startswith(key + "="):
            lines[i] = "%s=%s" % (key, value)
            return "\n".join(lines)
    raise AssertionError("no %s in [%s]" % (key, section))


class OptionDialogs(unittest.TestCase):
    def settings(self):
        with open(self.path) as f:
            return f.read()

    def assertSaved(self, expected):
        """Waits for the settings file to hold `expected`. The print options
        dialog leaves the screen before its values are saved, each in a
        rewrite of the file flushed to disk, so on a loaded machine a test
        that reads the file at once finds none or only some of them."""
        krxtest.wait_until(lambda: krxtest.file_contents(self.path, "utf-8"), expected, what="the settings file")

    def open_item(self, s, letter, title):
        s.key("f10")
        s.text("y")  # System
        s.text("f")  # Konfiguracja
        s.text(letter)
        s.wait_for(title)

    def test_both_dialogs_against_the_settings_file(self):
        with krxmg.Company() as co:
            self.path = os.path.join(co.home.path, "bin", "krx-mg.cfg")
            with open(self.path, "w") as f:
                f.write(SETTINGS)
            with co.start() as s:
                # The file's values are shown; Porzuć writes nothing and
                # still asks for a restart.
                self.open_item(s, "e", " Opcje programu ")
                screen = s.screen_text()
                for shown in ("(*) butto", "(*) wskazanej (procentowej)", "(*) równe brutto",
                              "[X] Domyślnie włączaj rabat przyznany odbiorcy",
                              "[ ] Drukuj na fakturze kod towaru",
                              "[X] Ostrzegaj o przekroczonym stanie minimalnym towaru",
                              "[ ] Paleta kolorów dla trybu monochromatycznego",
                              "Przy sprzedaży na faktury i pararagony"):
                    self.assertIn(shown, screen)
                s.keys("down", "btab", "enter")  # a change, then Porzuć
                s.wait_for("Uruchom program ponownie")
                self.assertIn("aby zmiany odniosły skutek.", s.screen_text())
                self.assertEqual(self.settings(), SETTINGS)
                s.key("enter")

                # OK writes all seven values; the box follows.
                self.open_item(s, "e", " Opcje programu ")
                s.keys("down", "tab", "tab", "tab", "space", "tab", "space", "enter")
                s.wait_for("Uruchom program ponownie")
                s.key("enter")
                expected = SETTINGS
                for key, value in (("brutto", 0), ("rabat", 0), ("kody", 1)):
                    expected = changed(expected, "SPRZEDAZ", key, value)
                self.assertEqual(self.settings(), expected)

                # "Pytaj" for KW, "3 trzecia" from the list, the fiscal box
                # ticked: those lines change, every other stays.
                self.open_item(s, "w", " Opcje wydruków ")
                self.assertIn("Drukarka domyślna:  2 druga", s.screen_text())
                s.keys("tab", "tab", "tab", "tab", "tab", "down", "down", "down", "tab", "down")
                s.wait_for("5 piąta")
                s.keys("down", "down", "enter")
                s.wait_for("Drukarka domyślna:  3 trzecia")
                s.keys("tab", "space", "enter")
                s.wait_gone("Opcje wydruków")
                expected = changed(expected, "KW", "pmode", 3)
                expected = changed(expected, "DEFPRN", "select", "3 trzecia")
                expected = changed(expected, "FISKALNA", "select", 1)
                self.assertSaved(expected)
                self.assertNotIn("Uruchom program ponownie", s.screen_text())

                # Unticking the fiscal printer writes select=0.
                self.open_item(s, "w", " Opcje wydruków ")
                self.assertIn("[X] Posnet Thermal", s.screen_text())
                s.keys(*(["tab"] * 7), "space", "enter")
                s.wait_gone(" Opcje wydruków ")
                self.assertSaved(changed(expected, "FISKALNA", "select", 0))

                # Without a file every value shows as 0 and OK creates it.
                os.remove(self.path)
                self.open_item(s, "w", " Opcje wydruków ")
                self.assertEqual(s.screen_text().count("(*) Nie drukuj"), 6)
                self.assertIn("[ ] Posnet Thermal", s.screen_text())
                s.key("enter")
                s.wait_gone(" Opcje wydruków ")
                self.assertSaved("".join("[%s]\npmode=0\n" % k for k in ("FAVAT", "WZ", "KP", "MM", "PZ", "KW"))
                                 + "[DEFPRN]\nselect=\n[FISKALNA]\nselect=0\n")

                # A file that cannot be written is told before the restart box.
                shutil.rmtree(os.path.dirname(self.path))
                self.open_item(s, "e", " Opcje programu ")
                s.key("enter")
                s.wait_for("Nie można zapisać")
                s.key("enter")
                s.wait_for("Uruchom program ponownie")
                s.key("enter")
                self.assertFalse(os.path.exists(self.path))


if __name__ == "__main__":
    unittest.main()
