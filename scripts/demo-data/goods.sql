-- 30 goods of the main warehouse and their delivery batches under four
-- goods-received documents; 8 goods of the second warehouse under one. The stock of every card and the gross total
-- of every document are computed from the batches at the end, so the
-- integrity check finds nothing. Every batch's value (price times
-- quantity) is a whole number of złoty: gross totals then have two
-- decimals exactly and round the same everywhere.

INSERT INTO Magazyn (ID, Kod, Nazwa, Kategoria_ID, Il_Jedn, StVAT_ID, SWW, MarzaProc, Cena, Stan_Min, Filia_ID) VALUES
  (1, 'MLT-500', 'Młotek ślusarski 500 g', 1, 'szt.', 1, '25.73.30', 30, 32.50, 5, 1),
  (2, 'MLT-1000', 'Młotek ślusarski 1000 g', 1, 'szt.', 1, '25.73.30', 30, 45.50, 3, 1),
  (3, 'SRB-PH2', 'Śrubokręt krzyżowy PH2', 1, 'szt.', 1, '25.73.30', 35, 13.50, 10, 1),
  (4, 'SRB-PL6', 'Śrubokręt płaski 6 mm', 1, 'szt.', 1, '25.73.30', 35, 12.15, 10, 1),
  (5, 'KLC-1719', 'Klucz płasko-oczkowy 17/19', 1, 'szt.', 1, '25.73.30', 30, 26.00, 5, 1),
  (6, 'KLC-ZES', 'Zestaw kluczy nasadowych 24 el.', 1, 'kpl.', 1, '25.73.30', 25, 150.00, 2, 1),
  (7, 'PIL-RAM', 'Piła ramowa do metalu', 1, 'szt.', 1, '25.73.30', 30, 39.00, 3, 1),
  (8, 'POZ-60', 'Poziomica aluminiowa 60 cm', 1, 'szt.', 1, '26.51.33', 30, 46.80, 3, 1),
  (9, 'MIA-5M', 'Miara zwijana 5 m', 1, 'szt.', 1, '26.51.33', 40, 21.00, 10, 1),
  (10, 'WKR-AKU', 'Wkrętarka akumulatorowa 18 V', 2, 'szt.', 1, '28.24.11', 20, 384.00, 2, 1),
  (11, 'WIER-800', 'Wiertarka udarowa 800 W', 2, 'szt.', 1, '28.24.11', 20, 300.00, 2, 1),
  (12, 'SZL-125', 'Szlifierka kątowa 125 mm', 2, 'szt.', 1, '28.24.11', 20, 216.00, 2, 1),
  (13, 'TARC-125', 'Tarcza do cięcia stali 125 mm', 2, 'szt.', 1, '23.91.11', 50, 4.50, 50, 1),
  (14, 'WIERT-ZES', 'Zestaw wierteł do betonu 5 el.', 2, 'kpl.', 1, '25.73.40', 40, 35.00, 5, 1),
  (15, 'FRB-BIA10', 'Farba emulsyjna biała 10 l', 3, 'szt.', 1, '20.30.11', 25, 100.00, 5, 1),
  (16, 'FRB-BIA5', 'Farba emulsyjna biała 5 l', 3, 'szt.', 1, '20.30.11', 25, 55.00, 5, 1),
  (17, 'LAK-BEZ', 'Lakier bezbarwny do drewna 0,75 l', 3, 'szt.', 1, '20.30.12', 30, 39.00, 5, 1),
  (18, 'ROZ-NIT', 'Rozpuszczalnik nitro 0,5 l', 3, 'szt.', 1, '20.30.22', 40, 9.80, 10, 1),
  (19, 'PED-50', 'Pędzel płaski 50 mm', 3, 'szt.', 1, '32.91.11', 50, 9.00, 20, 1),
  (20, 'WAL-18', 'Wałek malarski 18 cm', 3, 'szt.', 1, '32.91.11', 50, 15.00, 10, 1),
  (21, 'CEM-25', 'Cement portlandzki 25 kg', 4, 'worek', 1, '23.51.12', 15, 23.00, 20, 1),
  (22, 'KLEJ-25', 'Klej do płytek 25 kg', 4, 'worek', 1, '20.52.10', 20, 36.00, 10, 1),
  (23, 'GIPS-5', 'Gips szpachlowy 5 kg', 4, 'worek', 1, '23.52.20', 25, 25.00, 10, 1),
  (24, 'WKR-4X40', 'Wkręty do drewna 4x40, 200 szt.', 4, 'opak.', 1, '25.94.11', 40, 14.00, 10, 1),
  (25, 'KOL-6X40', 'Kołki rozporowe 6x40, 100 szt.', 4, 'opak.', 1, '22.29.26', 40, 10.50, 10, 1),
  (26, 'WAZ-20', 'Wąż ogrodowy 1/2" 20 m', 5, 'szt.', 1, '22.19.30', 30, 65.00, 3, 1),
  (27, 'GRB-MET', 'Grabie metalowe 14 zębów', 5, 'szt.', 1, '25.73.10', 30, 32.50, 3, 1),
  (28, 'LOP-SZP', 'Łopata szpiczasta', 5, 'szt.', 1, '25.73.10', 30, 45.50, 3, 1),
  (29, 'NAS-TRAW', 'Nasiona trawy uniwersalnej 1 kg', 5, 'opak.', 3, '01.19.10', 30, 31.20, 10, 1),
  (30, 'ZIEM-50', 'Ziemia uniwersalna 50 l', 5, 'worek', 2, '08.92.10', 30, 20.80, 10, 1),
  (31, 'CEM-25', 'Cement portlandzki 25 kg', 4, 'worek', 1, '23.51.12', 15, 23.00, 20, 2),
  (32, 'KLEJ-25', 'Klej do płytek 25 kg', 4, 'worek', 1, '20.52.10', 20, 36.00, 10, 2),
  (33, 'WAZ-20', 'Wąż ogrodowy 1/2" 20 m', 5, 'szt.', 1, '22.19.30', 30, 65.00, 3, 2),
  (34, 'GRB-MET', 'Grabie metalowe 14 zębów', 5, 'szt.', 1, '25.73.10', 30, 32.50, 3, 2),
  (35, 'LOP-SZP', 'Łopata szpiczasta', 5, 'szt.', 1, '25.73.10', 30, 45.50, 3, 2),
  (36, 'NAS-TRAW', 'Nasiona trawy uniwersalnej 1 kg', 5, 'opak.', 3, '01.19.10', 30, 31.20, 10, 2),
  (37, 'ZIEM-50', 'Ziemia uniwersalna 50 l', 5, 'worek', 2, '08.92.10', 30, 20.80, 10, 2),
  (38, 'KOS-OGR', 'Kosz ogrodowy 60 l', 5, 'szt.', 1, '22.29.29', 35, 26.00, 2, 2);

INSERT INTO PZH (ID, Nr, Data, NrFakt, Dost_ID, Zaplata_ID, Filia_ID) VALUES
  (1, 1, '2026-11-03', 'FV/1021/2026', 1, 3, 1),
  (2, 2, '2026-11-10', 'FS 2026/11/0456', 2, 2, 1),
  (3, 3, '2026-11-17', '312/11/2026', 3, 1, 1),
  (4, 4, '2026-12-01', 'FV/1198/2026', 1, 3, 1),
  (5, 1, '2026-12-08', 'FV/1230/2026', 1, 3, 2);

-- (document number in the goods' warehouse, goods, net purchase price, quantity)
CREATE TEMPORARY TABLE demo_batch (Nr int, Magazyn_ID int, Cena double(12,2), Ilosc double(12,2));
INSERT INTO demo_batch VALUES
  (1, 21, 20.00, 100), (1, 22, 30.00, 60), (1, 23, 20.00, 40), (1, 24, 10.00, 50),
  (1, 25, 7.50, 40), (1, 26, 50.00, 12), (1, 27, 25.00, 10), (1, 28, 35.00, 10),
  (2, 1, 25.00, 20), (2, 2, 35.00, 10), (2, 3, 10.00, 30), (2, 4, 9.00, 30),
  (2, 5, 20.00, 15), (2, 6, 120.00, 5), (2, 7, 30.00, 8), (2, 8, 36.00, 10),
  (2, 9, 15.00, 20), (2, 10, 320.00, 4), (2, 11, 250.00, 4), (2, 12, 180.00, 5),
  (2, 13, 3.00, 200), (2, 14, 25.00, 12),
  (3, 15, 80.00, 20), (3, 16, 44.00, 25), (3, 17, 30.00, 20), (3, 18, 7.00, 40),
  (3, 19, 6.00, 50), (3, 20, 10.00, 30),
  (4, 29, 24.00, 25), (4, 30, 16.00, 50), (4, 21, 20.50, 100), (4, 1, 25.50, 10),
  (4, 13, 3.20, 100), (4, 19, 6.00, 25),
  (1, 31, 20.50, 40), (1, 32, 30.00, 20), (1, 33, 50.00, 6), (1, 34, 25.00, 8),
  (1, 35, 35.00, 6), (1, 36, 24.00, 10), (1, 37, 16.00, 30), (1, 38, 20.00, 5);

INSERT INTO PZ (Nr, Magazyn_ID, Cena, Ilosc, StVAT_ID, SP, Filia_ID)
  SELECT b.Nr, b.Magazyn_ID, b.Cena, b.Ilosc, m.StVAT_ID, 0, m.Filia_ID
  FROM demo_batch b JOIN Magazyn m ON m.ID = b.Magazyn_ID;

DROP TEMPORARY TABLE demo_batch;

UPDATE Magazyn m SET Stan =
  (SELECT COALESCE(SUM(p.Ilosc), 0) FROM PZ p WHERE p.Magazyn_ID = m.ID AND p.Filia_ID = m.Filia_ID)
  - (SELECT COALESCE(SUM(w.Ilosc), 0) FROM WZ w WHERE w.Magazyn_ID = m.ID AND w.Filia_ID = m.Filia_ID);

UPDATE PZH h SET Brutto =
  (SELECT ROUND(SUM(p.Cena * p.Ilosc * (v.Procent / 100 + 1)), 2)
   FROM PZ p JOIN StVAT v ON v.ID = p.StVAT_ID
   WHERE p.Nr = h.Nr AND p.SP = h.SP AND p.Filia_ID = h.Filia_ID);
