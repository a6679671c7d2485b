"""The invoices, receipts and goods-issue notes the sales registers' screen
tests print, inserted as the sale writes them, in warehouse M1 ("Centrala")
beside documents of warehouse M2 and a transfer that share their numbers
and must never show.

Invoice 1: goods (a single-line entry over four goods lines, kody) and a
service, a 61-character buyer with quotes and a backslash, a 14-day term,
its tax reckoned per rate: Brutto 138.40. Invoice 2: 3 x 14.40 at 22 %,
stored before the tax was reckoned per rate: Brutto 52.71 (per rate it
would be 52.70), reprinted as stored. Invoice 3: eleven services at
eleven rates, no goods. Invoices 4 and 5: the two customers of the same
name. Receipts: KRX000007 (goods and a service), KRX000008 (a service only),
KRX000009 (already invoiced as 5). The seller's street is stored with its
kind, "ul. Prosta 1", as a company types it: printed once, never "ul. ul.".
"""

import os
import re

import capture
import screen

GOLDEN = screen.source_path("tests/sales/golden")
MODES = (("cp852", ()), ("iso8859_2", ("--iso8859-2",)))
LONG_BUYER = 'Hurtownia "Pod Lipa" \'Zdroj\' \\ Spolka jawna Kowalski i Nowakx'  # 61 characters

FIXTURE = r"""
UPDATE Opcje SET Wart='Firma Testowa' WHERE Nazwa='F_Nazwa_k';
UPDATE Opcje SET Wart='00-950' WHERE Nazwa='F_A_Kod';
UPDATE Opcje SET Wart='Warszawa' WHERE Nazwa='F_A_Miasto';
UPDATE Opcje SET Wart='ul. Prosta 1' WHERE Nazwa='F_A_Ulica';
UPDATE Opcje SET Wart='012345678' WHERE Nazwa='F_REGON';
UPDATE Opcje SET Wart='Bank Testowy' WHERE Nazwa='F_Bank';
UPDATE Opcje SET Wart='11 2222 3333' WHERE Nazwa='F_Bank_k';
UPDATE Opcje SET Wart='Dziekujemy za zakupy' WHERE Nazwa='Fa_Info';
DELETE FROM Opcje WHERE Nazwa='F_NIP';
INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Spozywcze');
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'22%','A',22),(2,'7%','B',7);
INSERT INTO StVAT (ID,Nazwa,Kod,Procent) SELECT 10+n,CONCAT('S',n),'C',n FROM
 (SELECT 0 n UNION SELECT 1 UNION SELECT 2 UNION SELECT 3 UNION SELECT 4 UNION SELECT 5 UNION SELECT 6
  UNION SELECT 7 UNION SELECT 8 UNION SELECT 9 UNION SELECT 10) t;
INSERT INTO Magazyn (ID,Kod,Nazwa,Kategoria_ID,StVAT_ID,Il_Jedn,SWW,Filia_ID) VALUES
 (11,'K-1','Kawa',1,1,'kg','10.01',{w}),(12,'C-2','Cukier',1,2,'kg','',{w}),(13,'X-3','Obcy',1,1,'szt','',{o});
INSERT INTO PZ (ID,Nr,Magazyn_ID,Cena,Ilosc,SP,Filia_ID) VALUES
 (1,5,11,10.00,100,0,{w}),(2,0,11,9.00,10,1,{w}),(3,7,12,2.00,10,2,{w}),(4,9,12,2.50,5,4,{w});
INSERT INTO Odb (ID,Nazwa,Adres,NIP,REGON,Widoczny) VALUES
 (1,'{long}','ul. Dluga 1, 00-001 Warszawa','111-11-11-111','0123','T'),(2,'Beta','ul. Boczna 2','222','','T'),
 (3,'Duplikat','adres 3','','','T'),(4,'Duplikat','adres 4','','','T'),(5,'Ukryty','adres 5','','','N');
INSERT INTO Zaplata (ID,Nazwa,Kasa,Czas) VALUES (1,'przelew','N',14),(2,'karta','N',0);
INSERT INTO Uslugi (ID,Kod,Nazwa,Il_Jedn,StVAT_ID,SWW) VALUES (1,'U1','Montaz','usl',1,'45.00');
INSERT INTO Uslugi (ID,Kod,Nazwa,Il_Jedn,StVAT_ID,SWW) SELECT 20+ID,'',CONCAT('Usluga ',Nazwa),'usl',ID,''
 FROM StVAT WHERE ID>=10;
INSERT INTO WZH (ID,Nr,Data,Odb_ID,Filia_ID,SP) VALUES
 (1,1,'2004-05-12',1,{w},0),(2,1,'2004-05-12',2,{o},0),(3,1,'2004-05-12',0,{w},2),(4,2,'2004-05-13',2,{w},0),
 (5,3,'2004-07-01',0,{w},0);
INSERT INTO WZ (Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,PZ_ID,SP,Filia_ID) VALUES
 (1,11,14.40,10.00,3,1,1,0,{w}),(1,11,12.00,9.00,1,1,2,0,{w}),(1,12,3.00,2.00,2,2,3,0,{w}),(1,12,3.40,2.50,1,2,4,0,{w}),
 (1,13,99.99,1.00,1,1,0,0,{o}),(1,11,77.77,1.00,1,1,1,2,{w}),(2,11,14.40,10.00,3,1,1,0,{w}),
 (3,11,10.00,10.00,3,1,1,0,{w});
INSERT INTO US (Uslugi_ID,Cena,Ilosc,StVAT_ID,Fakt_Nr,Paragon_Nr,Filia_ID) VALUES
 (1,50.00,1,1,1,0,{w}),(1,88.88,1,1,1,0,{o}),(1,66.66,1,1,0,1,{w}),(1,20.00,2,1,0,7,{w}),(1,30.00,1,1,0,8,{w});
INSERT INTO US (Uslugi_ID,Cena,Ilosc,StVAT_ID,Fakt_Nr,Paragon_Nr,Filia_ID) SELECT ID,10.00,1,StVAT_ID,3,0,{w}
 FROM Uslugi WHERE ID>=20;
INSERT INTO Fakt (ID,Nr,WZH_ID,Odb_ID,Data_sp,Data_wyst,Zaplata_ID,Info,Filia_ID,WZInfo,WZSWW,WZIlosc,WZJM,Uslugi,
 Brutto,BruttoZ,Odebral,VATStawki) VALUES
 (1,1,1,1,'2004-05-12','2004-05-12',1,'Zamowienie "7"',{w},'Artykuly spozywcze','10.8',2,'kpl','T',138.40,0,
  'Jan O\'Brien','T'),
 (2,2,4,2,'2004-05-13','2004-05-13',2,'',{w},'','',0,'','N',52.71,52.71,'','N'),
 (3,3,0,3,'2004-05-14','2004-05-14',1,'',{w},'','',0,'','T',115.50,0,'','T'),
 (4,3,2,2,'2004-05-14','2004-05-14',1,'',{o},'','',0,'','N',121.99,0,'','N'),
 (5,4,0,4,'2004-06-01','2004-06-01',1,'',{w},'','',0,'','N',0,0,'','N'),
 (6,5,0,3,'2004-06-02','2004-06-02',1,'Paragon KRX000009',{w},'','',0,'','N',0,0,'','N');
INSERT INTO Paragon (ID,Nr,WZH_ID,Data,Filia_ID,Brutto,Uslugi,Fakt_Nr) VALUES
 (1,7,5,'2004-07-01',{w},85.40,'T',0),(2,8,0,'2004-07-02',{w},36.60,'T',0),(3,9,0,'2004-07-03',{w},12.20,'N',5),
 (4,7,2,'2004-07-01',{o},99.99,'N',0);
"""


def add_fixture(co):
    """Loads the fixture into the company; the ids of M1 and M2."""
    ids = dict((name, wid) for wid, name in co.query("SELECT ID,Nazwa FROM Filia;"))
    w, o = ids["Centrala"], ids["Filia"]
    co.sql(FIXTURE.format(w=w, o=o, long=LONG_BUYER.replace("\\", "\\\\").replace("'", "\\'")))
    return w, o


def set_options(co, **sections):
    """Sets keys of krx-mg.cfg: set_options(co, FAVAT={"pmode": 1})."""
    path = os.path.join(co.home.path, "bin", "krx-mg.cfg")
    with open(path) as f:
        lines = f.read().split("\n")
    for section, keys in sections.items():
        head = "[%s]" % section
        if head not in lines:
            lines += [head]
        at = lines.index(head) + 1
        for key, value in keys.items():
            end = at
            while end < len(lines) and not lines[end].startswith("["):
                end += 1
            found = [i for i in range(at, end) if lines[i].split("=")[0] == key]
            if found:
                lines[found[0]] = "%s=%s" % (key, value)
            else:
                lines.insert(at, "%s=%s" % (key, value))
    with open(path, "w") as f:
        f.write("\n".join(lines))


def assert_golden(test, page, name):
    """Compares the bytes of a printout with its golden file;
    KRX_UPDATE_GOLDEN=1 writes the file instead."""
    path = os.path.join(GOLDEN, name)
    if os.environ.get("KRX_UPDATE_GOLDEN"):
        os.makedirs(GOLDEN, exist_ok=True)
        with open(path, "wb") as f:
            f.write(page)
    with open(path, "rb") as f:
        test.assertEqual(page, f.read(), name)


def amount_due(page):
    """The amount after "Do zapłaty:" on a printed page, as text."""
    return re.search(rb"Do zap.aty: \x1bE([0-9.]+) ", page).group(1).decode()


def printer(test):
    return capture.CapturePrinter(test, lpp=200)


def confirm_print(s):
    """OK in the printing dialog (the preselected capture printer), then
    the printed message."""
    s.wait_for(" Drukowanie ")
    s.key("enter")
    s.wait_for("Raport wydrukowany.")
    s.key("enter")
    s.wait_gone("Raport wydrukowany.")


def print_report_menu(s):
    """Prints the open " Raport " menu's report on the capture printer and
    closes the menu."""
    s.wait_for(" Raport ")
    s.key("ctrl-W")
    confirm_print(s)
    s.wait_for(" Raport ")
    s.key("esc")
    s.wait_gone(" Raport ")
