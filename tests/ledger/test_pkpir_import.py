"""The invoice import of krx-pkpir on a real server and pty: sales and
goods-received documents of a period and of the chosen warehouse booked
once, however often the import runs, with long numbers and names; what a
renamed customer and an edited entry do; a failure that leaves none of its
kind; two programs importing at once."""

import subprocess
import unittest

import krxmg
import krxtest
import pkpir
import stock_checks

LONG_SUPPLIER = "Dostawca Materialow Budowlanych i Wykonczeniowych Nowak S.A."[:60]
SALES = "Sprzedaż towarów i usług"
CUSTOMER = "Klient \"Jeden\" O'Ne\\il"  # stored and compared as it is
PURCHASES = "Zakup towarów"


class InvoiceImport(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("HURT", "Hurtownia"), ("M2", "Sklep")), index="IDX/2025/A")
        self.addCleanup(self.co.close)
        hurt = self.co.query("SELECT ID FROM Filia WHERE Symbol='HURT'")[0][0]
        other = self.co.query("SELECT ID FROM Filia WHERE Symbol='M2'")[0][0]
        self.co.sql(
            "INSERT INTO Odb (ID,Nazwa,Adres) VALUES (1,'Klient \"Jeden\" O''Ne\\\\il','ul. A 1'),"
            "(2,'Klient Bez Adresu','');"
            "INSERT INTO Dost (ID,Nazwa,Adres) VALUES (1,'%(sup)s','ul. D 4');"
            "INSERT INTO Fakt (Nr,Odb_ID,Data_sp,Data_wyst,Brutto,Filia_ID) VALUES "
            "(987654321,1,'2025-03-10','2025-03-11',123.45,%(hurt)s),"
            "(5,2,'2025-03-11','2025-03-01',10,%(hurt)s),"
            "(7,1,'2025-03-12','2025-03-12',70,%(other)s),"   # another warehouse
            "(8,999,'2025-03-12','2025-03-12',80,%(hurt)s),"  # its customer is gone
            "(9,1,'2025-04-01','2025-04-01',90,%(hurt)s);"    # after the period
            "INSERT INTO PZH (Nr,Data,NrFakt,Dost_ID,Brutto,SP,Korekta,Filia_ID) VALUES "
            "(1,'2025-03-05','FZ/1',1,50,0,'N',%(hurt)s),"
            "(2,'2025-03-06','FZ/2/KOR',1,-60,2,'T',%(hurt)s),"
            "(3,'2025-03-07','FZ/3',1,30,0,'N',%(other)s);"
            % {"sup": LONG_SUPPLIER, "hurt": hurt, "other": other})

    def book(self):
        """Kpir as (date, number, firm, address, description, Przychod1, Koszt1), by number."""
        rows = self.co.query("SELECT Data,Nr_dowodu,HEX(Firma),Adres,HEX(Opis),Przychod1,Koszt1 FROM Kpir "
                             "ORDER BY Nr_dowodu,ID")
        text = lambda h: bytes.fromhex(h).decode("cp852")
        return [(r[0], r[1], text(r[2]), r[3], text(r[4]), r[5], r[6]) for r in rows]

    def import_period(self, s, start="2025.03.01", end="2025.03.31", answers=True):
        """Runs the import over the period; the two summaries' added counts."""
        s.key("f10")
        s.text("t")
        s.wait_for("Import faktur z modułu MG...")
        s.key("enter")
        s.wait_for("Opcje importu danych")
        s.text(start)
        s.key("tab")
        s.text(end)
        s.key("enter")
        if not answers:
            return None
        return [self.summary(s, "(sprzedaż twarów i usług)."), self.summary(s, "(zakup towarów).")]

    def summary(self, s, kind):
        s.wait_for(kind, timeout=20)
        text = s.screen_text()
        self.assertNotIn("Analiza danych", text)
        added = int(text.split("Dodano ")[1].split()[0])
        s.key("enter")
        s.wait_gone(kind)
        return added

    def test_runs_again_without_booking_twice(self):
        with pkpir.start(self.co) as s:
            self.assertEqual(self.import_period(s), [2, 2])
            self.assertEqual(self.book(), [
                ("2025-03-11", "5/HURT/IDX/2025/A", "Klient Bez Adresu", "", SALES, "10.00", "0.00"),
                ("2025-03-10", "987654321/HURT/IDX/2025/A", CUSTOMER, "ul. A 1", SALES, "123.45", "0.00"),
                ("2025-03-05", "FZ/1", LONG_SUPPLIER, "ul. D 4", PURCHASES, "0.00", "50.00"),
                ("2025-03-06", "FZ/2/KOR", LONG_SUPPLIER, "ul. D 4", PURCHASES, "0.00", "-60.00"),
            ])
            self.assertEqual(self.import_period(s), [0, 0])
            self.assertEqual(len(self.book()), 4)

            # An imported entry changed in the editor (only its remarks)
            # still counts as imported.
            s.key("f5")
            s.wait_for("Zakres wpisów w książce")
            s.text("2025.03.01")
            s.key("enter")
            s.wait_for("987654321/HURT/IDX/2")  # the number cut to its column
            s.key("down")  # 2025-03-06, the correction
            s.key("down")  # 2025-03-10
            s.key("enter")
            s.wait_for("Dane wpisu 1/2")
            s.key("ctrl-d")
            s.wait_for("Dane wpisu 2/2")
            for _ in range(9):
                s.key("tab")
            s.text("sprawdzone")
            s.key("ctrl-o")
            s.wait_gone("Dane wpisu 2/2")
            s.key("esc")
            s.wait_gone("Podatkowa")
            self.assertEqual(self.co.query("SELECT Uwagi FROM Kpir WHERE Nr_dowodu LIKE '9876%'"), [["sprawdzone"]])
            self.assertEqual(self.import_period(s), [0, 0])

            # A customer renamed after the import no longer matches its
            # entry: that invoice comes again.
            self.co.sql("UPDATE Odb SET Nazwa='Klient Nowy' WHERE ID=1;")
            self.assertEqual(self.import_period(s), [1, 0])
            self.assertEqual(len(self.book()), 5)
            # A reversed period finds nothing.
            self.assertEqual(self.import_period(s, "2025.03.31", "2025.03.01"), [0, 0])

    def test_descriptions_are_stored_in_the_display_code_page(self):
        with pkpir.start(self.co, args=("--iso8859-2",)) as s:
            self.assertEqual(self.import_period(s), [2, 2])
        descriptions = self.co.query("SELECT DISTINCT HEX(Opis) FROM Kpir ORDER BY Opis")
        self.assertEqual([bytes.fromhex(h).decode("iso8859_2") for (h,) in descriptions], [SALES, PURCHASES])

    def test_only_the_marked_kinds_run(self):
        with pkpir.start(self.co) as s:
            self.import_period(s, answers=False)
            self.summary(s, "(sprzedaż twarów i usług).")
            self.summary(s, "(zakup towarów).")
            self.co.sql("DELETE FROM Kpir;")
            s.key("f10")
            s.text("t")
            s.key("enter")
            s.wait_for("Opcje importu danych")
            s.text("2025.03.01")
            s.key("tab")
            s.text("2025.03.31")
            s.keys("tab", "space", "down", "space")  # neither kind marked
            s.key("ctrl-o")
            s.wait_gone("Opcje importu danych")
            s.settle(first=1.0)
            self.assertNotIn("Dodano", s.screen_text())
            self.assertEqual(self.book(), [])

    def test_a_failed_insert_leaves_none_of_its_kind(self):
        self.co.sql("DELIMITER //\n"
                    "CREATE TRIGGER kpir_fault BEFORE INSERT ON Kpir FOR EACH ROW "
                    "IF NEW.Firma='Klient Bez Adresu' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='kpir fault'; "
                    "END IF//\nDELIMITER ;\n")
        with pkpir.start(self.co) as s:
            self.import_period(s, answers=False)
            s.wait_for("(moduł: u_import linia: ", timeout=20)
            self.assertIn("kpir fault", s.screen_text())
            s.key("enter")
            s.wait_for("Dane NIE zostały zapisane!")
            self.assertNotIn("Analiza danych", s.screen_text())
            self.assertNotIn("sprzedaż twarów", s.screen_text())
            s.key("enter")
            self.assertEqual(self.summary(s, "(zakup towarów)."), 2)
        self.assertEqual([r[1] for r in self.book()], ["FZ/1", "FZ/2/KOR"])

    def test_two_programs_importing_at_once_book_each_invoice_once(self):
        # A client holds the book's lock while both imports start: both
        # wait, then run one after the other.
        holder = subprocess.Popen(
            ["mariadb", "--defaults-file=" + krxtest.option_file("admin"), "--default-character-set=latin1",
             self.co.name],
            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(holder.kill)
        with pkpir.start(self.co) as first, pkpir.start(self.co) as second:
            holder.stdin.write(b"LOCK TABLES Kpir WRITE; SELECT SLEEP(4); UNLOCK TABLES;\n")
            holder.stdin.flush()
            stock_checks.wait_lock_held(self.co)
            for s in (first, second):
                self.import_period(s, answers=False)
                s.wait_for("Analiza danych....")
            added = [self.summary(first, "(sprzedaż twarów i usług).") + self.summary(first, "(zakup towarów)."),
                     self.summary(second, "(sprzedaż twarów i usług).") + self.summary(second, "(zakup towarów).")]
            holder.stdin.close()
            holder.wait(timeout=20)
        self.assertEqual(sorted(added), [0, 4])
        self.assertEqual([r[1] for r in self.book()],
                         ["5/HURT/IDX/2025/A", "987654321/HURT/IDX/2025/A", "FZ/1", "FZ/2/KOR"])


if __name__ == "__main__":
    unittest.main()
