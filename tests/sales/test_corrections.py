"""The correction registers, the correction printouts and the warranty
cards in krx-mg at 80x25: rows by kind and warehouse (a correction whose
customer is gone is not listed), the preview, the printed pages against
golden files in both display modes, and the warranty details edited,
stored, reopened and printed, also by two stations at once."""

import os
import unittest

import capture
import krxmg
import krxtest

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")
CONTROL = "bold_on=27,69\nbold_off=27 70\ninitcode=27;64\nendcode=12\nlinefeed=13,10\n"
MODES = (("cp852", ()), ("iso8859_2", ("--iso8859-2",)))
PRICES = " Ewidencja faktur korygujących (wartościowe) sprzedaży "
RETURNS = " Ewidencja faktur korygujących (ilościowe) sprzedaży "
RANGE = " Przeglądanie WZ/Gwarancji "
WARRANTIES = " Ewidencja gwarancji "
DETAILS = "Szegóły gwarancji wydanej do WZ"
# 61 characters: the last one goes onto the second bold line.
CUSTOMER = "Hurtownia Narzedzi i Materialow Budowlanych KOWALSKI i Synowie"[:61]

# Invoice 7 of the first warehouse (goods-issue note 3): Wiertarka from two
# batches (5 and 2 at 15.00, bought at 10.00 and 12.00, 22 %), Klej (4 at
# 4.00, bought at 3.00, 7 %) and a service (50.00, 22 %). Price
# correction 3 lowers Wiertarka and the service and raises Klej; price
# correction 5 raises Wiertarka again. Return 4 (receipt 16) takes back 1
# of the second batch, all the Klej and 1 of the first batch, whose line a
# second return 6 (receipt 17, 2 more) took over. Correction 7 is of an
# invoice whose customer is gone; correction 1 is the other warehouse's.
FIXTURE = r"""
UPDATE Opcje SET Wart='Firma Testowa' WHERE Nazwa='F_Nazwa_k';
UPDATE Opcje SET Wart='00-950' WHERE Nazwa='F_A_Kod';
UPDATE Opcje SET Wart='Warszawa' WHERE Nazwa='F_A_Miasto';
UPDATE Opcje SET Wart='ul. Prosta 1' WHERE Nazwa='F_A_Ulica';
UPDATE Opcje SET Wart='525-000-00-00' WHERE Nazwa='F_NIP';
UPDATE Opcje SET Wart='012345678' WHERE Nazwa='F_REGON';
UPDATE Opcje SET Wart='Bank Testowy' WHERE Nazwa='F_Bank';
UPDATE Opcje SET Wart='11 2222 3333' WHERE Nazwa='F_Bank_k';
UPDATE Opcje SET Wart='Dziekujemy' WHERE Nazwa='Fa_Info';
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'22%','A',22),(2,'7%','B',7);
INSERT INTO Odb (ID,Nazwa,Adres,NIP,REGON) VALUES (1,'{customer}','ul. Dluga 1','111-11-11-111','0123'),
 (2,'Nowak','ul. Krotka 2','222','');
INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (2,'przelew','N',14);
INSERT INTO Magazyn (ID,Kod,Nazwa,StVAT_ID,Il_Jedn,SWW,Stan,Filia_ID) VALUES
 (1,'W1','Wiertarka udarowa z walizka i zestawem wiertel',1,'szt','28.24.11',10,{w}),
 (2,'K1','Klej',2,'kg','20.52',6,{w});
INSERT INTO Uslugi (ID,Kod,Nazwa,Il_Jedn,StVAT_ID,SWW) VALUES (1,'U1','Montaz','usl',1,'45.21');
INSERT INTO Fakt (ID,Nr,WZH_ID,Odb_ID,Data_sp,Data_wyst,Zaplata_ID,Info,Uslugi,Filia_ID) VALUES
 (1,7,1,1,'2026-12-01','2026-12-01',2,'Zamowienie 12/2026','T',{w}),
 (2,8,2,99,'2026-12-02','2026-12-02',2,'','N',{w}),
 (3,7,3,2,'2026-12-01','2026-12-01',2,'','N',{o});
INSERT INTO WZH (ID,Nr,Data,NrFakt,Odb_ID,Filia_ID,SP) VALUES
 (1,3,'2026-12-01',7,1,{w},0),(2,4,'2026-12-02',8,99,{w},0),(3,3,'2026-12-01',7,2,{o},0),
 (4,5,'2026-12-03',0,0,{w},0),(5,6,'2026-12-04',0,2,{w},0),(6,7,'2026-12-04',0,2,{w},2);
INSERT INTO WZ (ID,Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,SP,Filia_ID,ZWR_PZ_ID) VALUES
 (1,3,1,15,10,5,1,0,{w},32),(2,3,1,15,12,2,1,0,{w},30),(3,3,2,4,3,4,2,0,{w},31),
 (4,6,2,4,3,1,2,0,{w},0),(5,7,2,4,3,1,2,2,{w},0);
INSERT INTO US (ID,Uslugi_ID,Cena,Ilosc,StVAT_ID,Fakt_Nr,Filia_ID) VALUES (1,1,50,1,1,7,{w});
INSERT INTO PZH (ID,Nr,Data,NrFakt,Zaplata_ID,SP,Filia_ID) VALUES
 (20,16,'2026-12-06','zwrot 4/ZW',2,4,{w}),(21,17,'2026-12-08','zwrot 6/ZW',2,4,{w});
INSERT INTO PZ (ID,Nr,Magazyn_ID,NrFakt,Cena,Ilosc,StVAT_ID,SP,Filia_ID) VALUES
 (30,16,1,'zwrot 4/ZW',12,1,1,4,{w}),(31,16,2,'zwrot 4/ZW',3,4,2,4,{w}),(33,16,1,'zwrot 4/ZW',10,1,1,4,{w}),
 (32,17,1,'zwrot 6/ZW',10,2,1,4,{w});
INSERT INTO FaktKH (FaktK_Nr,Fakt_Nr,Data,Przyczyna,Filia_ID,PZH_ID) VALUES
 (3,7,'2026-12-05','Obnizka "promocyjna" \\ cen',{w},0),(4,7,'2026-12-06','Zwrot',{w},20),
 (5,7,'2026-12-07','Podwyzka',{w},0),(6,7,'2026-12-08','Drugi zwrot',{w},21),
 (7,8,'2026-12-09','Klient usuniety',{w},0),(1,7,'2026-12-02','Obcy',{o},0);
INSERT INTO FaktK (FaktK_Nr,WZ_ID,US_ID,Cena,Filia_ID) VALUES
 (3,1,0,14,{w}),(3,3,0,4.5,{w}),(3,0,1,45,{w}),(5,1,0,16,{w}),(1,1,0,1,{o});
"""


class Corrections(unittest.TestCase):
    def setUp(self):
        self.co = krxmg.Company(warehouses=(("M1", "Centrala"), ("M2", "Filia")))
        self.addCleanup(self.co.close)
        ids = dict((name, wid) for wid, name in self.co.query("SELECT ID,Nazwa FROM Filia;"))
        self.co.sql(FIXTURE.format(w=ids["Centrala"], o=ids["Filia"], customer=CUSTOMER))
        self.printer = capture.CapturePrinter(self, control=CONTROL)

    def start(self, args=(), **kwargs):
        return self.co.start(args=args, cwd=self.printer.work, env=self.printer.env, **kwargs)

    def menu(self, s, letter, title):
        s.key("esc")
        s.key("f10")
        s.text("p")
        s.text(letter)
        s.wait_for(title)

    def assert_golden(self, page, name):
        path = os.path.join(GOLDEN, name)
        if os.environ.get("KRX_UPDATE_GOLDEN"):
            os.makedirs(GOLDEN, exist_ok=True)
            with open(path, "wb") as f:
                f.write(page)
        with open(path, "rb") as f:
            self.assertEqual(page, f.read(), name)

    def print_focused(self, s, title):
        s.key("ctrl-d")
        s.wait_for(" Drukowanie ")  # the default printer preselected
        s.key("enter")
        s.wait_for("Raport wydrukowany.")
        s.key("enter")
        s.wait_gone("Raport wydrukowany.")
        s.wait_for(title)

    def test_registers_list_by_kind_and_warehouse(self):
        with self.start() as s:
            self.menu(s, "w", PRICES)
            rows = [r for r in s.rows() if "/K/" in r]
            self.assertEqual(len(rows), 2, rows)  # not 7 (customer gone), not the other warehouse's 1
            self.assertIn("3/M1/K/IDX2026    │ 2026-12-05 │ " + CUSTOMER[:42], rows[0])
            self.assertIn("5/M1/K/IDX2026    │ 2026-12-07 │ ", rows[1])
            # Szczegóły previews the focused one.
            s.key("enter")
            s.wait_for(" Faktura korygująca ")
            s.wait_for("POZYCJE KORYGOWANE:")
            s.key("esc")
            s.wait_for(PRICES)
            s.key("esc")
            s.wait_gone(PRICES)
            self.menu(s, "l", RETURNS)
            rows = [r for r in s.rows() if "/ZW/" in r]
            self.assertEqual(len(rows), 2, rows)
            self.assertIn("4/M1/ZW/IDX2026   │ 2026-12-06 │ ", rows[0])
            self.assertIn("6/M1/ZW/IDX2026   │ 2026-12-08 │ Hurtownia", rows[1])
            s.key("enter")
            s.wait_for("Faktura korygująca (zwrot)")
            s.wait_for("POZYCJE KORYGOWANE:")
            s.key("esc")
            s.wait_for(RETURNS)
            # The return's receipt gone: the printout is abandoned.
            self.co.sql("DELETE FROM PZH WHERE ID=21;")
            s.key("down")
            s.key("enter")
            s.wait_for("Brak identyfikatora nr PZ !?")
            s.key("enter")
            s.wait_gone("Brak identyfikatora")
            s.key("esc")
            s.wait_gone(RETURNS)
        # The other warehouse has no return: an empty register, Zamknij
        # focused, and Szczegóły and Drukuj do nothing.
        with self.start(warehouse="Filia") as s:
            self.menu(s, "l", RETURNS)
            s.key("ctrl-d")
            s.key("ctrl-e")
            s.settle()
            self.assertIn(RETURNS, s.screen_text())
            s.key("enter")  # Zamknij
            s.wait_gone(RETURNS)
        self.assertEqual(self.printer.pages(), [])

    def test_printouts_in_both_display_modes(self):
        for encoding, args in MODES:
            with self.subTest(encoding), self.start(args) as s:
                self.menu(s, "w", PRICES)
                self.print_focused(s, PRICES)  # 3: lowered and raised, two rates, Lp 1-9
                s.key("down")
                self.print_focused(s, PRICES)  # 5: against correction 3's price
                s.key("esc")
                s.wait_gone(PRICES)
                self.menu(s, "l", RETURNS)
                self.print_focused(s, RETURNS)  # 4: two rates, line 1 kept though 6 returned more of it
                s.key("down")
                self.print_focused(s, RETURNS)  # 6: after what 4 took back
                pages = self.printer.pages(clear=True)
                self.assertEqual(len(pages), 4)
                for page, name in zip(pages, ("price_3", "price_5", "return_4", "return_6")):
                    self.assert_golden(page, "correction_%s_%s.txt" % (name, encoding))
                text = [page.decode(encoding) for page in pages]
                self.assertIn("Do zwrotu:", text[0])
                self.assertIn("w tym zmniejszenie podatku VAT:", text[0])
                self.assertIn("Do zapłaty:", text[1])
                self.assertIn("w tym zwiększenie podatku VAT:", text[1])
                self.assertIn("FAKTURA KORYGUJĄCA VAT nr 5/M1/K/IDX2026", text[1])
                self.assertIn("faktura korygowana nr 7/M1/IDX2026 (2026-12-01)", text[1])
                self.assertIn("Obnizka \"promocyjna\" \\ cen", text[0])
                for lp in range(1, 10):
                    self.assertRegex(text[0], r"\W%3d\W" % lp)
                self.assertIn("FAKTURA KORYGUJĄCA VAT nr 4/M1/ZW/IDX2026", text[2])
                self.assertIn("Do zwrotu:", text[3])
                # Each correction on what was still billed, at its latest
                # price: 5 raises the 4 of line 1 that return 4 left from
                # 14.00 to 16.00 (4 x 2.44 gross); return 4 refunds 1 of
                # line 1 at 3's 14.00, 1 of line 2 at 15.00 and the Klej at
                # 3's 4.50 (17.08 + 18.30 + 19.26); return 6 the 2 of line
                # 1 at 5's 16.00 (2 x 19.52). The invoice was stored before
                # the tax was reckoned per rate: a line stands by its rule
                # until a correction changes it (the Klej's 16.00 + 1.12),
                # and every correction states its after per rate (its
                # 18.00 + 1.26, not 4 x 4.82).
                self.assertIn("9.76 zł", text[1])
                self.assertIn("54.64 zł", text[2])
                self.assertIn("39.04 zł", text[3])

    def open_correction(self, s, kind):
        """The correction of the focused (newest) invoice from its register."""
        s.key("esc")
        s.key("f10")
        s.text("p")
        s.text("e")
        s.wait_for(" Przeglądanie faktur sprzedaży ")
        s.key("enter")
        s.wait_for(" Ewidencja faktur sprzedaży ")
        s.key("ctrl-k")
        s.wait_for(" Rodzaj korekty ")
        self.assertIn("Wybierz rodzaj korekty", s.screen_text())
        if kind == "price":
            s.key("enter")
            s.wait_for(" Korekta cen na fakturze ")
        else:
            s.key("tab")
            s.key("enter")
            s.wait_for(" Korekta ilości na fakturze (zwrot) ")

    def change_focused(self, s, value, marker):
        s.key("enter")  # Zmień
        s.wait_for(marker)
        s.text(value)
        s.key("enter")
        s.wait_gone(marker)

    def confirm(self, s, date, reason):
        s.key("tab")  # from the list to the date
        s.text(date)
        s.key("tab")
        s.text(reason)
        s.key("ctrl-o")

    def test_price_correction_made_in_its_dialog(self):
        with self.start() as s:
            self.open_correction(s, "price")
            rows = [r for r in s.rows() if "│" in r and ("Wiertarka" in r or "Klej" in r or "Montaz" in r)]
            # Each line at its latest price: correction 5's 16.00 and 3's
            # 45.00; the Klej, returned whole, has nothing left to re-price.
            self.assertEqual(len(rows), 3, rows)
            self.assertIn("│        16.00 │        16", rows[0])  # a long name pushes the rest out
            self.assertIn("│        15.00 │        15", rows[1])
            self.assertIn("│        45.00 │        45.00", rows[2])
            self.assertIn("RAZEM:        76.00 │        76.00", s.screen_text())
            # OK with nothing changed: the box, nothing stored.
            self.confirm(s, "2026.12.17", "bez zmian")
            s.wait_for("Żadna cena nieuległa zmianie.")
            s.key("enter")
            s.wait_for(" Ewidencja faktur sprzedaży ")
            self.assertEqual(self.co.query("SELECT COUNT(*) FROM FaktKH;"), [["6"]])
            # Korekta by Tab from the list this time (the focus after the
            # save is checked below).
            s.keys(*["tab"] * 6)
            s.wait_for("» Korekta «")
            s.key("enter")
            s.wait_for(" Rodzaj korekty ")
            s.key("enter")
            s.wait_for(" Korekta cen na fakturze ")
            # The price dialog's title: the name cut to 31 characters.
            s.key("enter")
            s.wait_for("═ Wiertarka udarowa z walizka i ═")
            self.assertIn("Aktualna cena: 16.00", s.screen_text())
            s.key("esc")
            self.change_focused(s, "15.50", "Aktualna cena:")
            s.wait_for("│        16.00 >        15")
            s.key("down")
            self.change_focused(s, "15.75", "Aktualna cena:")
            s.wait_for("│        15.00 <        15")
            self.assertIn("RAZEM:        76.00 <        76.25", s.screen_text())
            self.confirm(s, "2026.12.17", 'cena "nowa"')
            s.wait_gone(" Korekta cen na fakturze ")
            s.wait_for(" Ewidencja faktur sprzedaży ")
            krxtest.wait_until(
                lambda: self.co.query("SELECT FaktK_Nr,Fakt_Nr,Data,Przyczyna,PZH_ID FROM FaktKH WHERE FaktK_Nr=8;"),
                [["8", "7", "2026-12-17", "cena `nowa`", "0"]], what="the price correction")
            # The reload gave the focus to the list: Korekta is no longer
            # drawn focused and the cursor is on the focused row.
            s.settle()
            self.assertNotIn("» Korekta «", s.screen_text(), s.dump())
            self.assertIn("7/M1/IDX2026", s.row(s.cursor[0]), s.dump())
        self.assertEqual(self.co.query("SELECT WZ_ID,US_ID,Cena FROM FaktK WHERE FaktK_Nr=8 ORDER BY WZ_ID;"),
                         [["1", "0", "15.50"], ["2", "0", "15.75"]])

    def test_return_made_in_its_dialog_and_by_two_stations_at_once(self):
        second = self.co.add_user("d" + self.co.name[2:])
        with self.start() as a, self.start(login=second) as b:
            for s in (a, b):
                self.open_correction(s, "return")
            rows = [r for r in a.rows() if "│" in r and ("Wiertarka" in r or "Klej" in r)]
            # Goods only, each at what earlier returns left: 5 - 1 - 2,
            # 2 - 1, and the Klej returned whole.
            self.assertEqual(len(rows), 3, rows)
            self.assertIn("│         2.00 │         2", rows[0])
            self.assertIn("│         1.00 │         1", rows[1])
            self.assertIn("│         0.00 │         0.00", rows[2])
            # Above what is left is refused; 0 returns the rest.
            a.key("enter")
            a.wait_for("Aktualna ilość 2.00")
            a.text("3")
            a.key("enter")
            a.wait_for("To pole musi zawierać liczbę z zakresu")
            a.key("enter")
            a.wait_gone("To pole musi")
            self.assertIn("Aktualna ilość 2.00", a.screen_text())
            a.key("esc")
            a.wait_gone("Aktualna ilość")
            for s in (a, b):
                self.change_focused(s, "0", "Aktualna ilość")
                s.wait_for("│         2.00 >         0")
                self.confirm(s, "2026.12.17", "zwrot")
            # One station stores, the other is told nothing was stored.
            outcomes = []
            for s in (a, b):
                s.wait_gone(" Korekta ilości na fakturze (zwrot) ")
                s.settle()
                outcomes.append("Dane NIE zostały zapisane!" in s.screen_text())
            self.assertEqual(sorted(outcomes), [False, True])
            krxtest.wait_until(lambda: self.co.query("SELECT Data,Przyczyna,PZH_ID<>0 FROM FaktKH WHERE FaktK_Nr>7;"),
                               [["2026-12-17", "zwrot", "1"]], what="the return")
        self.assertEqual(self.co.query("SELECT Stan FROM Magazyn WHERE ID=1;"), [["12.00"]])
        self.assertEqual(self.co.query("SELECT Nr,NrFakt,SP FROM PZH WHERE SP=4 ORDER BY Nr;")[-1],
                         ["18", "zwrot 8/ZW", "4"])
        self.assertEqual(self.co.query("SELECT Cena,Ilosc,WzIlosc FROM PZ WHERE Nr=18 AND SP=4;"),
                         [["10.00", "2.00", "0.00"]])

    def test_a_return_without_goods_lines_can_only_be_left(self):
        self.co.sql("UPDATE Fakt SET WZH_ID=0 WHERE ID=1;")
        with self.start() as s:
            self.open_correction(s, "return")
            s.key("ctrl-o")
            s.settle()
            self.assertIn(" Korekta ilości na fakturze (zwrot) ", s.screen_text())
            s.key("esc")
            s.wait_gone(" Korekta ilości na fakturze (zwrot) ")
            # OK and Zmień work again elsewhere.
            self.open_correction(s, "price")
            s.key("enter")
            s.wait_for("Aktualna cena: 45.00")

    def open_warranties(self, s):
        s.key("esc")
        s.key("f7")
        s.wait_for(RANGE)
        s.key("enter")
        s.wait_for(WARRANTIES)

    def test_warranty_details_card_and_two_stations(self):
        with self.start() as s:
            self.open_warranties(s)
            rows = [r for r in s.rows() if "/M1/IDX2026" in r]
            # Newest first; customer notes only (not the receipt's note 5,
            # not the transfer 7, not note 4 whose customer is gone).
            self.assertEqual(len(rows), 2, rows)
            self.assertIn("6/M1/IDX2026    │ 2026-12-04 │ Nowak", rows[0])
            self.assertIn("3/M1/IDX2026    │ 2026-12-01 │ Hurtownia", rows[1])
            s.key("down")
            s.key("enter")
            s.wait_for(DETAILS)
            lines = [r for r in s.rows() if "│" in r and ("Wiertarka" in r or "Klej" in r)]
            self.assertEqual(len(lines), 3, lines)
            self.assertIn("Wiertarka udaro │            │ ", lines[0])
            # The first line: a serial number and a period from the list.
            s.key("enter")
            s.wait_for("Numer serii:")
            s.text("SN-0001/A")
            s.key("tab")
            s.key("down")
            s.wait_for("24 m-ce")
            s.keys("down", "enter")  # the list keeps its texts ordered: 12, 24, 36, 6
            s.key("enter")
            s.wait_for("SN-0001/A")
            # The second line edited, then the window left with Porzuć:
            # nothing of either edit is stored.
            s.key("esc")
            s.wait_gone(DETAILS)
            self.assertEqual(self.co.query("SELECT COUNT(*) FROM Gwarancja;"), [["0"]])
            s.key("enter")
            s.wait_for(DETAILS)
            s.key("enter")
            s.wait_for("Numer serii:")
            s.text("SN-0001/A")
            s.key("tab")
            s.text("12 miesiecy")  # as long as the column under "Okres gwar."
            s.key("enter")
            s.wait_for("SN-0001/A")
            s.key("ctrl-o")
            s.wait_gone(DETAILS)
            krxtest.wait_until(
                lambda: self.co.query("SELECT WZH_Nr,WZ_ID,Serial,Period FROM Gwarancja ORDER BY WZ_ID;"),
                [["3", "1", "SN-0001/A", "12 miesiecy"], ["3", "2", " ", " "], ["3", "3", " ", " "]],
                what="the warranty")
            s.key("enter")
            s.wait_for(DETAILS)
            s.wait_for("│ 12 miesiecy│ SN-0001/A")
            s.key("esc")
            s.wait_gone(DETAILS)
        # A serial number with quotes and a backslash (written directly)
        # prints unchanged.
        self.co.sql("UPDATE Gwarancja SET Serial='B\"2\\'\\\\' WHERE WZ_ID=2;")
        for encoding, args in MODES:
            with self.subTest(encoding), self.start(args) as s:
                self.open_warranties(s)
                s.key("down")
                s.key("ctrl-d")
                s.wait_for(" Gwarancja ")
                s.key("ctrl-W")
                s.wait_for(" Drukowanie ")
                s.key("enter")
                s.wait_for("Raport wydrukowany.")
                s.key("enter")
                pages = self.printer.pages(clear=True)
                self.assertEqual(len(pages), 1)
                self.assert_golden(pages[0], "warranty_card_%s.txt" % encoding)
                text = pages[0].decode(encoding)
                self.assertIn("wydano do WZ: 3/M1/IDX2026 - data wyst. 2026-12-01", text)
                # The name is cut to its column, so the serial number stays under its header.
                self.assertIn("Wiertarka udarowa z walizka i zestawem w ", text)
                self.assertIn("B\"2'\\", text)

    def test_two_stations_saving_one_note_keep_one_row_per_line(self):
        second = self.co.add_user("d" + self.co.name[2:])
        with self.start() as a, self.start(login=second) as b:
            for s in (a, b):
                self.open_warranties(s)
                s.key("down")
                s.key("enter")
                s.wait_for(DETAILS)
            a.key("ctrl-o")
            b.key("ctrl-o")
            # Each saves after its window has gone; keys are handled in
            # order, so once its register has closed too, its save is done.
            for s in (a, b):
                s.wait_gone(DETAILS)
                s.key("esc")
                s.wait_gone(WARRANTIES)
        self.assertEqual(self.co.query("SELECT WZ_ID,COUNT(*) FROM Gwarancja GROUP BY WZ_ID HAVING COUNT(*)>1;"), [])
        self.assertEqual(self.co.query("SELECT COUNT(*) FROM Gwarancja;"), [["3"]])


if __name__ == "__main__":
    unittest.main()
