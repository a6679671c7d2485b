// The sales registers on the fixture server: an invoice issued for a
// receipt is stored whole or not at all, and once only; its printout reads
// the receipt's services and only its own goods-issue note; a failed read
// abandons the printout after reporting it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mgbase/tconf.h"
#include "sales/invoice_printout.h"
#include "sales/receipt_register.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/warehouse_fixture.h"

namespace krx {
namespace {

// Warehouse 1 "M1", the run state's. Receipt KRX000007 (ID 1): 3 Kawa at 10.00
// (its unit gross 12.20 kept) on note 3, 2 services at 20.00 (stored before
// grosses were kept), both at 22 %: Brutto 85.40. Note 3 of warehouse 5 and
// transfer 3 must not show.
class ReceiptInvoiceTest : public WarehouseServerTest {
 protected:
  void SetUp() override {
    WarehouseServerTest::SetUp();
    UseRunState(1);
    conf_->warehouse_symbol = "M1";
    conf_->document_index = "IDX";
    Sql("INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'M1','Centrala'),(5,'M5','Inny')");
    Sql("INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'22%','A',22)");
    Sql("INSERT INTO Magazyn (ID,Kod,Nazwa,StVAT_ID,Il_Jedn,Filia_ID) VALUES (1,'K','Kawa',1,'kg',1)");
    Sql("INSERT INTO Uslugi (ID,Nazwa,Il_Jedn,StVAT_ID) VALUES (1,'Montaz','usl',1)");
    Sql("INSERT INTO Odb (ID,Nazwa) VALUES (1,'Klient \"A\" \\\\ O\\'B')");
    Sql("INSERT INTO Zaplata (ID,Nazwa,Czas) VALUES (1,'przelew',14)");
    Sql("INSERT INTO Fakt (Nr,Filia_ID) VALUES (9,1),(30,5)");
    Sql("INSERT INTO WZH (ID,Nr,Filia_ID,SP) VALUES (1,3,1,0)");
    Sql("INSERT INTO WZ (Nr,Magazyn_ID,Cena,CenaBrutto,Ilosc,StVAT_ID,SP,Filia_ID) VALUES "
        "(3,1,10.00,12.20,3,1,0,1),(3,1,55.55,0,1,1,0,5),(3,1,66.66,0,1,1,2,1)");
    Sql("INSERT INTO US (Uslugi_ID,Cena,Ilosc,StVAT_ID,Fakt_Nr,Paragon_Nr,Filia_ID) VALUES "
        "(1,20.00,2,1,0,7,1),(1,77.77,1,1,0,7,5)");
    Sql("INSERT INTO Paragon (ID,Nr,WZH_ID,Data,Filia_ID,Brutto,Uslugi) VALUES (1,7,1,'2004-07-01',1,85.40,'T')");
  }

  ReceiptInvoiceForm Form() { return {"2004.07.05", 1, 1, "Jan \"X\" O'Y \\"}; }

  std::vector<std::string> Stored() {
    return Rows("SELECT Nr,WZH_ID,Odb_ID,Data_sp,Data_wyst,Zaplata_ID,Info,Uslugi,Brutto,BruttoZ,Odebral,VATStawki "
                "FROM Fakt WHERE Filia_ID=1 ORDER BY Nr");
  }
};

TEST_F(ReceiptInvoiceTest, StoredOnceAndPrintedWithTheReceiptsServices) {
  long number = 0;
  ASSERT_EQ(StoreReceiptInvoice(1, Form(), &number), ReceiptInvoice::kIssued);
  EXPECT_EQ(number, 10);
  const std::vector<std::string> stored = Stored();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1], "10|1|1|2004-07-01|2004-07-05|1|Paragon KRX000007|T|85.40|85.40|Jan \"X\" O'Y \\|T");
  EXPECT_EQ(Rows("SELECT Fakt_Nr FROM Paragon"), std::vector<std::string>{"10"});
  // A second time: refused, nothing written.
  EXPECT_EQ(StoreReceiptInvoice(1, Form(), &number), ReceiptInvoice::kAlreadyInvoiced);
  EXPECT_EQ(Stored().size(), 2u);
  EXPECT_EQ(StoreReceiptInvoice(99, Form(), &number), ReceiptInvoice::kNoReceipt);

  const std::vector<std::string> id = Rows("SELECT ID FROM Fakt WHERE Nr=10");
  InvoicePrintout p;
  ASSERT_TRUE(ReadInvoicePrintout(std::stol(id.at(0)), p));
  // Made for the receipt: its lines, with what they keep of their grosses.
  ASSERT_TRUE(p.receipt.has_value());
  EXPECT_DOUBLE_EQ(p.receipt->brutto, 85.40);
  ASSERT_EQ(p.receipt->goods.size(), 1u);
  EXPECT_EQ(p.receipt->goods[0].stored.rate, 1);
  EXPECT_DOUBLE_EQ(p.receipt->goods[0].stored.unit_net, 10.00);
  EXPECT_DOUBLE_EQ(p.receipt->goods[0].stored.unit_gross, 12.20);
  EXPECT_EQ(p.receipt->goods[0].code, "K");
  ASSERT_EQ(p.receipt->services.size(), 1u);
  EXPECT_DOUBLE_EQ(p.receipt->services[0].stored.unit_net, 20.00);
  EXPECT_DOUBLE_EQ(p.receipt->services[0].stored.unit_gross, 0);
  EXPECT_EQ(p.buyer.name, "Klient \"A\" \\ O'B");
  EXPECT_EQ(p.info, "Paragon KRX000007");
  EXPECT_EQ(p.reckoning, Reckoning::kPerRateGross);  // told apart by the receipt that names it
  const PrintoutText text = InvoicePrintoutText(p);
  EXPECT_DOUBLE_EQ(text.amount_in_words, 85.40);
  EXPECT_NE(text.lines.back().find("85.40"), std::string::npos);
}

TEST_F(ReceiptInvoiceTest, AFailedStatementLeavesNothingAndAbandonsThePrintout) {
  Sql("CREATE TRIGGER refuse BEFORE UPDATE ON Paragon FOR EACH ROW SIGNAL SQLSTATE '45000'");
  {
    RecordingReporter reporter;
    long number = 0;
    EXPECT_EQ(StoreReceiptInvoice(1, Form(), &number), ReceiptInvoice::kFailed);
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].unit, "u_par_view");
  }
  Sql("DROP TRIGGER refuse");
  EXPECT_EQ(Stored().size(), 1u);
  EXPECT_EQ(Rows("SELECT Fakt_Nr FROM Paragon"), std::vector<std::string>{"0"});

  Sql("INSERT INTO Fakt (ID,Nr,WZH_ID,Odb_ID,Zaplata_ID,Filia_ID) VALUES (50,11,1,1,1,1)");
  Sql("RENAME TABLE StVAT TO StVAT_gone");
  RecordingReporter reporter;
  InvoicePrintout p;
  EXPECT_FALSE(ReadInvoicePrintout(50, p));
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_faview");
  Sql("RENAME TABLE StVAT_gone TO StVAT");
}

}  // namespace
}  // namespace krx
