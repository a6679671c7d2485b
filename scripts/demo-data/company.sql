-- The demo company: two warehouses, VAT rates, payment methods, services,
-- categories, suppliers, customers and the company options. UTF-8 here; the demo
-- converts it to code page 852 on load.

-- The second warehouse is a transfer's target: some of its goods carry the
-- main warehouse's names (a transfer adds to their stock), others not (a
-- transfer makes their card).
INSERT INTO Filia (ID, Symbol, Nazwa) VALUES (1, 'MG', 'Magazyn główny'), (2, 'ZG', 'Magazyn Zgierz');

INSERT INTO StVAT (ID, Nazwa, Kod, Procent) VALUES
  (1, '23%', 'A', 23), (2, '8%', 'B', 8), (3, '5%', 'C', 5), (4, '0%', 'D', 0), (5, 'zw', 'E', 0);

INSERT INTO Zaplata (ID, Nazwa, Kasa, Czas) VALUES
  (1, 'Gotówka', 'T', 0), (2, 'Przelew 7 dni', 'N', 7), (3, 'Przelew 14 dni', 'N', 14),
  (4, 'Karta płatnicza', 'N', 0);

INSERT INTO Uslugi (ID, Kod, Nazwa, Il_Jedn, Cena_Jedn, StVAT_ID, SWW) VALUES
  (1, 'TRANSPORT', 'Transport towaru do klienta', 'km', 2.50, 1, '49.41.19'),
  (2, 'MIESZANIE', 'Mieszanie farby w kolorze', 'szt.', 8.00, 1, '20.30.12'),
  (3, 'CIECIE', 'Cięcie płyt na wymiar', 'szt.', 1.50, 1, '16.10.10');

INSERT INTO Kategoria (ID, Nazwa) VALUES
  (1, 'Narzędzia ręczne'), (2, 'Elektronarzędzia'), (3, 'Farby i chemia'),
  (4, 'Materiały budowlane'), (5, 'Artykuły ogrodowe');

INSERT INTO Dost (ID, Kod, Nazwa, Adres, Tel, NIP, REGON, Bank, Bank_konto, Osoba) VALUES
  (1, 'HURTEX', 'Hurtex Sp. z o.o.', 'ul. Składowa 4, 90-001 Łódź', '42 630 11 22',
   '725-000-11-22', '470000112', 'Bank Łódzki S.A.', '12 1020 3352 0000 1102 0011 2233', 'Jan Kowalski'),
  (2, 'NARZEDZIA', 'Narzędzia Polskie S.A.', 'ul. Fabryczna 12, 40-100 Katowice', '32 250 40 50',
   '634-000-40-50', '270004050', 'Śląski Bank Spółdzielczy', '34 1050 1214 1000 0090 4050 6070', 'Anna Nowak'),
  (3, 'FARBEX', 'Farbex s.c.', 'ul. Kolorowa 7, 31-222 Kraków', '12 410 20 30',
   '676-000-20-30', '350002030', 'Bank Krakowski', '56 1140 2004 0000 3102 2030 4050', 'Piotr Wiśniewski');

INSERT INTO Odb (ID, Kod, Nazwa, Adres, Tel, NIP, Osoba, UpustProc) VALUES
  (1, 'DETAL', 'Sprzedaż detaliczna', '', '', '', '', 0),
  (2, 'BUDMAX', 'Budmax Zakład Remontowo-Budowlany', 'ul. Murarska 3, 93-005 Łódź', '42 640 33 44',
   '727-000-33-44', 'Zbigniew Żółkiewski', 3),
  (3, 'OGRODY', 'Ogrody Pani Grażyny', 'ul. Różana 15, 95-100 Zgierz', '42 716 55 66',
   '732-000-55-66', 'Grażyna Ślęzak', 0),
  (4, 'STOLARZ', 'Stolarnia "Dąb"', 'ul. Leśna 1, 95-200 Pabianice', '42 215 77 88',
   '731-000-77-88', 'Łukasz Dąbrowski', 5);

UPDATE Opcje SET Wart='2026' WHERE Nazwa='Indeks';
UPDATE Opcje SET Wart='Sklep Żelazny Demo Sp. z o.o.' WHERE Nazwa='F_Nazwa_k';
UPDATE Opcje SET Wart='90-123' WHERE Nazwa='F_A_Kod';
UPDATE Opcje SET Wart='Łódź' WHERE Nazwa='F_A_Miasto';
-- Every address line puts "ul. " before the street itself.
UPDATE Opcje SET Wart='Piotrkowska 100' WHERE Nazwa='F_A_Ulica';
UPDATE Opcje SET Wart='725-100-20-30' WHERE Nazwa='F_NIP';
UPDATE Opcje SET Wart='471234567' WHERE Nazwa='F_REGON';
UPDATE Opcje SET Wart='Bank Łódzki S.A.' WHERE Nazwa='F_Bank';
UPDATE Opcje SET Wart='98 1020 3352 0000 1202 0030 4050' WHERE Nazwa='F_Bank_k';
UPDATE Opcje SET Wart='Dziękujemy za zakupy. Towar wydano zgodnie z fakturą.' WHERE Nazwa='Fa_Info';
UPDATE Opcje SET Wart='Sklep Żelazny Demo' WHERE Nazwa='eLine1';
UPDATE Opcje SET Wart='ul. Piotrkowska 100, Łódź' WHERE Nazwa='eLine2';
UPDATE Opcje SET Wart='Zapraszamy ponownie!' WHERE Nazwa='eLine3';
