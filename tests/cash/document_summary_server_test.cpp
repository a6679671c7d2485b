// The document summaries on the fixture server: the printed figures and
// the statements each type sends.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cash/document_summary.h"
#include "tesselkit/literal.h"
#include "tests/cash/reports_fixture.h"

namespace krx {
namespace {

// The summaries of March 2026 in warehouse 1.
class SummaryTest : public ReportsTest {
 protected:
  // The symbol and index set here come back in the document numbers the tests look for: number 1
  // prints as "1/M1/IDX". The period uses dashes like the dates in the tables, while today's date
  // uses dots.
  SummaryContext Context() const {
    SummaryContext c;
    c.warehouse = 1;
    c.warehouse_name = "Centrala";
    c.warehouse_symbol = "M1";
    c.index = "IDX";
    c.from = "2026-03-01";
    c.to = "2026-03-31";
    c.today = "2026.03.31";
    c.first_name = "Jan";
    c.last_name = "Testowy";
    // Answers "X" whatever it is asked, so the summaries depend on no outside settings.
    c.read = [](const char*) -> std::optional<std::string> { return std::string("X"); };
    return c;
  }

  // Composes one summary on the fixture's connection and returns the printed page. A composer that
  // returns no title counts as a failure, so Page gives "<nothing>" instead of a page. When
  // `title` is given it receives the result either way, empty on failure.
  std::string Summary(int type, std::optional<std::string>* title = nullptr) {
    return Page([&](TPrnMgr* report) {
      auto t = ComposeDocumentSummary(conn_, report, type, Context());
      if (title) *title = t;
      return t.has_value();
    });
  }

};

// "RAZEM" and the amount as the goods summaries close a document.
std::string Total(double amount) {
  // The amount is right-aligned in 12 cells, so the padding is part of the match: Total(3) is not
  // found in a line that closes with 13.00.
  char text[32];
  std::snprintf(text, sizeof text, "RAZEM %12.2lf", amount);
  return text;
}

// SP separates the document kinds that share a table: 0 for types 1 and 2, 2 for the transfers of
// types 3 and 4. Numbers repeat across kinds, as with the two number 1 documents in PZH, so lines
// matched by number alone would mix them.
TEST_F(SummaryTest, GoodsDocumentSummariesLineByLine) {
  ASSERT_TRUE(Run("INSERT INTO PZH (ID,Nr,Data,Filia_ID,SP,Dost_ID) VALUES (2,1,'2026-03-02',1,0,0),"
                  "(3,2,'2026-03-05',1,0,0),(4,1,'2026-03-06',1,2,0)"));
  // Document 1 of kind 0 comes to 2.5 x 4 + 1 x 3 = 13, and the transfer to 7 x 1 = 7. Document 2
  // has no lines and must still print, with a total of 0.
  ASSERT_TRUE(Run("INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,SP,Filia_ID) VALUES (1,1,2.5,4,0,1),(1,2,1,3,0,1),"
                  "(1,1,7,1,2,1)"));
  ASSERT_TRUE(Run("INSERT INTO WZH (ID,Nr,Data,Filia_ID,SP) VALUES (1,1,'2026-03-02',1,0),(2,1,'2026-03-03',1,2)"));
  // Cena and CenaPZ differ on purpose: the issues are valued at CenaPZ, giving 2.5 x 2 = 5 and 1.5
  // x 2 = 3, where Cena would give 18 for both.
  ASSERT_TRUE(Run("INSERT INTO WZ (Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,PZ_ID,SP,Filia_ID) VALUES (1,1,9,2.5,2,1,0,1),"
                  "(1,2,9,1.5,2,1,2,1)"));
  struct Case {
    int type;
    std::vector<std::string> texts;
    const char* job;
  };
  const Case cases[] = {
      {1, {"  1 2026-03-02 1/M1/IDX     G1", Total(13), Total(0)}, "PZ"},
      {2, {"  1 2026-03-02 1/M1/IDX     G1", Total(5)}, "WZ"},
      {3, {"  1 2026-03-06 1/M1/IDX     G1", Total(7)}, "MM+"},
      {4, {"  1 2026-03-03 1/M1/IDX     G2", Total(3)}, "MM-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::optional<std::string> title;
    StartLog();
    const std::string page = Summary(c.type, &title);
    // One statement lists the documents and one more goes out for each of them, the document
    // without lines included. Only type 1 has two documents in the period.
    const std::size_t documents = c.type == 1 ? 2 : 1;
    EXPECT_EQ(Logged().size(), 1 + documents);
    EXPECT_TRUE(Contains(page, "Zestwienie dokument"));
    EXPECT_TRUE(Contains(page, "w cenach zakupu netto"));
    for (const std::string& text : c.texts) EXPECT_TRUE(Contains(page, text)) << text << "\n" << page;
    ASSERT_TRUE(title.has_value());
    EXPECT_EQ(*title, std::string(c.job) + " [od 2026-03-01 do 2026-03-31]");
  }
  // These type numbers have no summary here: no title is returned and no page is written.
  for (int type : {5, 6, 8, 9}) EXPECT_EQ(Summary(type), "<nothing>") << type;
}

TEST_F(SummaryTest, InvoiceAndReceiptSummaries) {
  ASSERT_TRUE(Run(("INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'A','Alfa'),(4,'B','" + std::string(51, 'N') + "')").c_str()));
  ASSERT_TRUE(Run("INSERT INTO Dost (ID,Kod,Nazwa) VALUES (5,'D','Dostawca')"));
  // Removes the invoice that Reset added, so the numbers and the statement count depend only on
  // the rows below.
  ASSERT_TRUE(Run("DELETE FROM Fakt"));
  // Invoice 1: goods (issue 7: 2 x 10.00 at 23%) and a service (1 x 5.00
  // at 8%); invoice 2: its goods issue is in another warehouse, no services.
  ASSERT_TRUE(Run("INSERT INTO WZH (ID,Nr,Data,Filia_ID,SP) VALUES (1,7,'2026-03-02',1,0),(2,8,'2026-03-02',2,0)"));
  ASSERT_TRUE(Run("INSERT INTO WZ (Nr,Magazyn_ID,Cena,Ilosc,StVAT_ID,SP,Filia_ID) VALUES (7,1,10,2,1,0,1)"));
  ASSERT_TRUE(Run("INSERT INTO US (Cena,Ilosc,StVAT_ID,Fakt_Nr,Filia_ID) VALUES (5,1,2,1,1)"));
  // Invoice 123456789: a number longer than its column takes the cells it
  // lacks from the name, whose rest goes onto the next line.
  ASSERT_TRUE(Run("INSERT INTO Fakt (Nr,WZH_ID,Odb_ID,Data_sp,Uslugi,Filia_ID) VALUES (1,1,3,'2026-03-02','T',1),"
                  "(2,2,4,'2026-03-03','N',1),(123456789,0,4,'2026-03-04','N',1)"));
  StartLog();
  const std::string sales = Summary(0);
  EXPECT_EQ(Logged().size(), 1u + 2 + 2);  // list, two issue numbers, goods and services of 1
  EXPECT_TRUE(Contains(sales, "w cenach sprzedaży"_cp852));
  EXPECT_TRUE(Contains(sales, "  1" + v_ + "2026-03-02" + v_ + "1/M1/IDX    " + v_ + "Alfa"));
  // Net 20.00 + 5.00 = 25.00, VAT 4.60 + 0.40 = 5.00, gross 30.00.
  EXPECT_TRUE(Contains(sales, "       25.00" + v_ + "        5.00" + v_ + "       30.00"));
  // The name column holds 50 characters, so the 51st N moves to a line of its own, padded to the
  // full width.
  EXPECT_TRUE(Contains(sales, v_ + std::string(50, 'N') + v_ + "        0.00"));
  EXPECT_TRUE(Contains(sales, v_ + "N" + std::string(49, ' ') + v_));
  // "123456789/M1/IDX" takes 16 cells where the column has 12, so the name gives up 4: 46 of its
  // 51 letters fit here and 5 go below.
  EXPECT_TRUE(Contains(sales, v_ + "123456789/M1/IDX" + v_ + std::string(46, 'N') + v_ + "        0.00"));
  EXPECT_TRUE(Contains(sales, v_ + "NNNNN" + std::string(45, ' ') + v_));
  EXPECT_TRUE(Contains(sales, "RAZEM:" + v_ + "       25.00" + v_ + "        5.00" + v_ + "       30.00"));

  ASSERT_TRUE(Run("INSERT INTO PZH (ID,Nr,NrFakt,Data,Filia_ID,SP,Dost_ID) VALUES (2,3,'FV 9','2026-03-02',1,0,5)"));
  ASSERT_TRUE(Run("INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,StVAT_ID,SP,Filia_ID) VALUES (3,1,10,3,1,0,1)"));
  StartLog();
  const std::string purchases = Summary(7);
  EXPECT_EQ(Logged().size(), 2u);
  EXPECT_TRUE(Contains(purchases, "FA VAT Zakup towarów"_cp852));
  EXPECT_TRUE(Contains(purchases, "FV 9                " + v_ + "Dostawca"));
  EXPECT_TRUE(Contains(purchases, "       30.00" + v_ + "        6.90" + v_ + "       36.90"));

  // Receipt 12 points at an issue and shows its number, 7; receipt 13 has none and shows dashes.
  // Receipt 14 belongs to warehouse 2, so the total is 12.50 + 7.50 = 20.00.
  ASSERT_TRUE(Run("INSERT INTO Paragon (Nr,WZH_ID,Data,Brutto,Filia_ID) VALUES (12,1,'2026-03-04',12.5,1),"
                  "(13,0,'2026-03-05',7.5,1),(14,0,'2026-03-05',99,2)"));
  StartLog();
  const std::string receipts = Summary(10);
  EXPECT_EQ(Logged().size(), 2u);
  EXPECT_TRUE(Contains(receipts, "KRX000012       7/M1/IDX"));
  EXPECT_TRUE(Contains(receipts, "KRX000013       -/-/-"));
  EXPECT_TRUE(Contains(receipts, "RAZEM:            20.00"));
}

// Each invoice as it was issued, so the summary agrees with the invoices:
// VAT per rate on the net sum; an invoice stored before by its old rule
// (the Brutto it stored); an invoice made for a receipt out of the grosses
// the fiscal printer registered, its services kept under the receipt.
TEST_F(SummaryTest, EachInvoiceIsReckonedAsItWasIssued) {
  ASSERT_TRUE(Run("INSERT INTO Odb (ID,Kod,Nazwa) VALUES (3,'A','Alfa')"));
  ASSERT_TRUE(Run("DELETE FROM Fakt"));
  ASSERT_TRUE(Run("INSERT INTO WZH (ID,Nr,Data,Filia_ID,SP) VALUES (1,7,'2026-03-02',1,0),(2,8,'2026-03-02',1,0),"
                  "(3,9,'2026-03-02',1,0),(4,10,'2026-03-02',1,0)"));
  // Issue 9 keeps a net price and a gross one that lead to different sums. From the net prices
  // invoice 3 would come to 19.50 + 10.00 = 29.50 net, not the expected 29.49 taken back from the
  // gross 36.27.
  ASSERT_TRUE(Run("INSERT INTO WZ (Nr,Magazyn_ID,Cena,CenaBrutto,Ilosc,StVAT_ID,SP,Filia_ID) VALUES "
                  "(7,1,32.50,0,2,1,0,1),(8,1,32.50,0,2,1,0,1),(9,1,6.50,7.99,3,1,0,1),"
                  "(10,1,10.01,0,3,1,0,1),(10,2,4.33,0,7,1,0,1)"));
  // The first service carries only the receipt number and the second only the invoice number, so
  // both ways of finding an invoice's services are exercised.
  ASSERT_TRUE(Run("INSERT INTO US (Cena,CenaBrutto,Ilosc,StVAT_ID,Fakt_Nr,Paragon_Nr,Filia_ID) VALUES "
                  "(10.00,12.30,1,1,0,12,1),(2.15,0,5,2,4,0,1)"));
  ASSERT_TRUE(Run("INSERT INTO Fakt (Nr,WZH_ID,Odb_ID,Data_sp,Uslugi,VATStawki,Filia_ID) VALUES "
                  "(1,1,3,'2026-03-02','N','T',1),(2,2,3,'2026-03-02','N','N',1),(3,3,3,'2026-03-02','T','T',1),"
                  "(4,4,3,'2026-03-02','T','T',1)"));
  ASSERT_TRUE(Run("INSERT INTO Paragon (Nr,WZH_ID,Data,Brutto,Uslugi,Fakt_Nr,Filia_ID) VALUES "
                  "(12,3,'2026-03-02',36.27,'T',3,1)"));
  const std::string sales = Summary(0);
  // Joins three amounts as neighbouring 12-cell columns, so a match needs net, VAT and gross
  // together in one row.
  auto figures = [this](const char* net, const char* vat, const char* gross) {
    char text[64];
    std::snprintf(text, sizeof text, "%12s%s%12s%s%12s", net, v_.c_str(), vat, v_.c_str(), gross);
    return std::string(text);
  };
  EXPECT_TRUE(Contains(sales, "1/M1/IDX    " + v_ + "Alfa")) << sales;
  EXPECT_TRUE(Contains(sales, figures("65.00", "14.95", "79.95"))) << sales;
  // The net is the same as on invoice 1, but 32.50 with 23% is 39.975, rounded to 39.98 for one
  // piece, and two of them make 79.96.
  EXPECT_TRUE(Contains(sales, figures("65.00", "14.96", "79.96"))) << sales;  // stored before
  EXPECT_TRUE(Contains(sales, figures("29.49", "6.78", "36.27"))) << sales;   // 23.97 + 12.30, the receipt's
  EXPECT_TRUE(Contains(sales, figures("71.09", "14.74", "85.83"))) << sales;  // 13.88 at 23 %, 0.86 at 8 %
  // The total adds up the rounded figures of the rows: VAT 14.95 + 14.96 + 6.78 + 14.74 = 51.43.
  EXPECT_TRUE(Contains(sales, "RAZEM:" + v_ + figures("230.58", "51.43", "282.01"))) << sales;
}

TEST_F(SummaryTest, AnEmptyPeriodPrintsTheHeaderAndAZeroTotal) {
  for (int type : {0, 1, 2, 3, 4, 7, 10}) {
    SCOPED_TRACE(type);
    const std::string page = Summary(type);
    EXPECT_TRUE(Contains(page, "Zestwienie dokument"));
    // The last "RAZEM" is the closing total. Trailing blanks and the carriage return are cut off
    // so that the amount ends the line, and the blank before 0.00 rules out amounts such as 10.00.
    const std::size_t total = page.rfind("RAZEM");
    ASSERT_NE(total, std::string::npos) << page;
    std::string line = page.substr(total, page.find('\n', total) - total);
    line.erase(line.find_last_not_of(" \r") + 1);
    EXPECT_EQ(line.substr(line.size() - 5), " 0.00") << line;
  }
}

TEST_F(SummaryTest, AFailedSummaryStatementAbandonsTheSummary) {
  // With one issue listed, the summary has a document whose lines it must read from the missing
  // table.
  ASSERT_TRUE(Run("INSERT INTO WZH (ID,Nr,Data,Filia_ID,SP) VALUES (1,1,'2026-03-02',1,0)"));
  Rename("WZ", "WZ_gone");
  EXPECT_EQ(Summary(2), "<nothing>");
  // The database is shared by the whole run, and the next SetUp empties WZ, so the table must get
  // its name back. The check above is an EXPECT so that this line is reached even when it fails.
  Rename("WZ_gone", "WZ");
}

}  // namespace
}  // namespace krx
