# The stock and sales reports' fixture in the first warehouse: a BO of G1,
# 10 x 5.00; a PZ on 2026-01-10 with G1 5 x 6.00 and G2 100 x 0.10; a sale of
# 8 G1 from the BO batch on 01-15; an MM- of 2 G1 from the PZ batch on 01-20.
# The sale and the MM- share the number 1, as do the PZ and the issues.
# Loaded whole by stock_checks.add_stock_fixture() and statement by statement
# (one per ";" at a line's end, "#" lines skipped) by the C++ report tests.
SET @w=(SELECT MIN(ID) FROM Filia);
INSERT INTO Kategoria (Nazwa) VALUES ('Napoje');
SET @k=LAST_INSERT_ID();
INSERT INTO StVAT (Nazwa,Kod,Procent) VALUES ('23%','A',23);
SET @v=LAST_INSERT_ID();
INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Stan,Filia_ID) VALUES ('G1','Towar G1',@k,'szt',@v,5,@w);
SET @g1=LAST_INSERT_ID();
INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Stan,Filia_ID) VALUES ('G2','Towar G2',@k,'kg',@v,100,@w);
SET @g2=LAST_INSERT_ID();
INSERT INTO PZH (Nr,Data,NrFakt,Dost_ID,SP,Filia_ID) VALUES (0,'0000-00-00','BO',1,1,@w);
INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,WzIlosc,StVAT_ID,SP,Filia_ID) VALUES (0,@g1,5.00,10,8,@v,1,@w);
SET @bo=LAST_INSERT_ID();
INSERT INTO PZH (Nr,Data,NrFakt,Dost_ID,SP,Filia_ID) VALUES (1,'2026-01-10','F/1',1,0,@w);
INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,WzIlosc,StVAT_ID,SP,Filia_ID) VALUES (1,@g1,6.00,5,2,@v,0,@w);
SET @pz1=LAST_INSERT_ID();
INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,WzIlosc,StVAT_ID,SP,Filia_ID) VALUES (1,@g2,0.10,100,0,@v,0,@w);
INSERT INTO WZH (Nr,Data,NrFakt,Odb_ID,Filia_ID,SP) VALUES (1,'2026-01-15',1,0,@w,0);
INSERT INTO WZ (Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,PZ_ID,SP,Filia_ID) VALUES (1,@g1,9.00,5.00,8,@v,@bo,0,@w);
INSERT INTO WZH (Nr,Data,NrFakt,Odb_ID,Filia_ID,SP) VALUES (1,'2026-01-20',0,@w,@w,2);
INSERT INTO WZ (Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,PZ_ID,SP,Filia_ID) VALUES (1,@g1,6.00,6.00,2,@v,@pz1,2,@w);
