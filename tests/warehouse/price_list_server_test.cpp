// The price list on a company database: automatic prices, the printout
// and the HTML export of the goods in stock.
#include <string>

#include "tesselkit/clock.h"
#include "tesselkit/literal.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/stock_reports_fixture.h"
#include "warehouse/price_list.h"

namespace krx {
namespace {

// Covers the price list from filling in missing prices to its printout and HTML page. Card and
// Batch insert goods and purchase batches, from which FillMissingPrices works out a mean price
// plus margin; Price reads the result back. Export returns the bytes of the written page, which
// are compared with Head, the expected rows and Tail joined together. Checksums taken around the
// reports show that listing prices changes no table.
class PriceListTest : public StockReportTest {
 protected:
  // The new ID is looked up by its code, so a test has to give its cards different codes.
  long Card(const std::string& code, double price, double stock, double margin) {
    Sql(Sprintf("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Cena,Stan,MarzaProc,Filia_ID) "
               "VALUES ('%s','Karta %s',1,1,%.2f,%.2f,%.2f,%ld)",
               code.c_str(), code.c_str(), price, stock, margin, ctx_.id));
    return Id("Magazyn", "Kod='" + code + "'");
  }
  // What is left of a batch is quantity less issued. A warehouse of 0 means the current one.
  void Batch(long card, double price, double quantity, double issued, long warehouse = 0) {
    Sql(Sprintf("INSERT INTO PZ (Magazyn_ID,Cena,Ilosc,WzIlosc,Filia_ID) VALUES (%ld,%.2f,%.2f,%.2f,%ld)", card,
               price, quantity, issued, warehouse != 0 ? warehouse : ctx_.id));
  }
  std::string Price(long card) { return Rows("SELECT Cena FROM Magazyn WHERE ID=" + std::to_string(card))[0]; }

  std::string Export(bool* written = nullptr) {
    const std::string path = (dir_.path() / "cennik.html").string();
    ExportFile file;
    EXPECT_TRUE(file.Open(path));
    const bool ok = WritePriceListHtml(file, ctx_);
    if (written != nullptr) *written = ok;
    EXPECT_TRUE(file.Close());
    return FileBytes(path);
  }
};

TEST_F(PriceListTest, AutomaticPricesFromTheMeanPurchasePriceAndTheMargin) {
  // Both cards get the same three batches and differ in stock alone, which decides the batches
  // that count.
  const long in_stock = Card("A", 0, 5, 25);
  const long none_left = Card("B", 0, 0, 25);
  for (long card : {in_stock, none_left}) {
    Batch(card, 10.00, 3, 3);  // wholly issued
    Batch(card, 12.00, 3, 1);
    Batch(card, 14.00, 3, 0);
  }
  // If this batch were counted, the mean for the card would drop from 13.00 to (12+14+1)/3=9.00.
  Batch(in_stock, 1.00, 3, 0, ctx_.id + 1);  // another warehouse's batch
  const long no_batch = Card("C", 0, 1, 25);
  const long priced = Card("D", 7.00, 1, 25);
  Batch(priced, 100.00, 1, 0);
  const long filtered_out = Card("E", 0, 1, 25);
  Batch(filtered_out, 10.00, 1, 0);

  // With stock, the batches not wholly issued count: (12+14)/2=13.00. It is a plain mean of
  // prices; weighted by the 2 and 3 pieces left it would be 13.20. Without stock all three count,
  // giving 12.00, and no batch at all gives 0.
  EXPECT_DOUBLE_EQ(AveragePurchasePrice(5, in_stock, ctx_.id), 13.00);
  EXPECT_DOUBLE_EQ(AveragePurchasePrice(0, in_stock, ctx_.id), 12.00);
  EXPECT_DOUBLE_EQ(AveragePurchasePrice(1, no_batch, ctx_.id), 0.0);

  RecordingReporter reporter;
  // The margin of 25 % makes 13.00*1.25=16.25 and 12.00*1.25=15.00. The card priced at 7.00 is
  // passed over although its batch would give 125.00, and it enters neither count.
  const AutoPriceCount count = FillMissingPrices({in_stock, none_left, no_batch, priced, 999999}, ctx_.id);
  EXPECT_EQ(count.filled, 2);
  EXPECT_EQ(count.missing, 1);  // the card without batches; a card gone is not counted
  EXPECT_EQ(Price(in_stock), "16.25");
  EXPECT_EQ(Price(none_left), "15.00");
  EXPECT_EQ(Price(no_batch), "0.00");
  EXPECT_EQ(Price(priced), "7.00");
  EXPECT_EQ(Price(filtered_out), "0.00");  // not in the list handed over
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(PriceListTest, AFailedReadIsSkippedSilently) {
  const long card = Card("A", 0, 5, 25);
  // Without PZ the mean cannot be read; the card then counts as missing, just like one without
  // batches.
  Sql("DROP TABLE PZ");
  RecordingReporter reporter;
  const AutoPriceCount count = FillMissingPrices({card}, ctx_.id);
  EXPECT_EQ(count.filled, 0);
  EXPECT_EQ(count.missing, 1);
  EXPECT_TRUE(reporter.reports.empty());
}

TEST_F(PriceListTest, ThePrintoutListsTheGoodsInStockWithGrossPrices) {
  Seed();
  Sql("UPDATE Magazyn SET Cena=10.00 WHERE Kod='G1'");
  // Copied from G1 with the same group and VAT rate, so the zero stock is the one reason it can be
  // absent from the printout.
  Sql(Sprintf("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,Stan,Filia_ID) "
             "SELECT 'G0','Bez zapasu',Kategoria_ID,StVAT_ID,0,Filia_ID FROM Magazyn WHERE Kod='G1'"));
  const auto before = Checksums();
  TPrnMgr* report = NewReport();
  ASSERT_TRUE(BuildPriceListReport(report, ctx_));
  const std::string all = Joined(Lines(report));
  // Disposed once its lines have been copied into a string; the checks below work on that copy.
  report->DisposeObject(report);
  EXPECT_NE(all.find(std::string("Cennik sprzeda\xbe" "y towar\xa2w z dn.") + TodayText()), std::string::npos);
  EXPECT_NE(all.find("Towar G1"), std::string::npos);
  EXPECT_NE(all.find("12.30"), std::string::npos);  // 10.00 with 23 %
  EXPECT_NE(all.find("Towar G2"), std::string::npos);
  EXPECT_EQ(all.find("Bez zapasu"), std::string::npos);
  EXPECT_EQ(Checksums(), before);
}

TEST_F(PriceListTest, AFailedPrintoutStatementOffersNothing) {
  // The printout's query needs the VAT rates, so it fails: the build returns false and a single
  // report is sent.
  Sql("DROP TABLE StVAT");
  RecordingReporter reporter;
  TPrnMgr* report = NewReport();
  EXPECT_FALSE(BuildPriceListReport(report, ctx_));
  report->DisposeObject(report);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_cennik");
  EXPECT_EQ(reporter.reports[0].line, 246);
}

// Ends inside the header's table row, which is still open. A goods row therefore begins with
// </TR><TR>, and Tail closes whichever row came last.
std::string Head() {
  return std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
                     "<META http-equiv=\"Content-Language\" content=\"pl\">\r\n"
                     "<META http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">\r\n"
                     "<TITLE>Cennik sprzeda\xc5\xbcy z dnia ") +
         TodayText() +
         "</TITLE>\r\n</HEAD>\r\n<BODY>\r\n<TABLE>\r\n<TR>\r\n"
         "\t<TD align='center'>Kod</TD>\r\n\t<TD align='center'>Grupa</TD>\r\n"
         "\t<TD align='center'>Nazwa</TD>\r\n\t<TD align='center'>Jednostka</TD>\r\n"
         "\t<TD align='center'>Netto</TD>\r\n\t<TD align='center'>VAT</TD>\r\n"
         "\t<TD align='center'>Brutto</TD>\r\n";
}

std::string Tail() {
  return std::string("</TR>\r\n</TABLE>\r\nCennik z dnia: ") + TodayText() + "\r\n</BODY>\r\n</HTML>\r\n";
}

// The page is UTF-8 in both display modes: the names are stored in the
// display's code page and each is read in its own.
TEST_F(PriceListTest, TheHtmlExportIsUtf8AndEscapesNamesInBothDisplayModes) {
  Sql("INSERT INTO Kategoria (Nazwa) VALUES ('A&B')");
  Sql("INSERT INTO StVAT (Nazwa,Procent) VALUES ('<8%>',8)");
  // The first card has characters special to HTML in its code, group, name and VAT name, so a
  // field written without escaping would show. The second has no stock and must not appear.
  Sql(Sprintf("INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Cena,Stan,Filia_ID) VALUES "
             "('K''1','<b>%s & co</b>',%ld,'szt',%ld,10.00,1,%ld),"
             "('K2','Nie w zapasie',%ld,'szt',%ld,10.00,0,%ld)",
             "Mała żółć"_cp852, Id("Kategoria", "Nazwa='A&B'"), Id("StVAT", "Procent=8"), ctx_.id,
             Id("Kategoria", "Nazwa='A&B'"), Id("StVAT", "Procent=8"), ctx_.id));
  // The letter after \x82 is written as \x61, since a plain a would be taken into the hex escape.
  // The gross is 10.00*1.08=10.80.
  const std::string row =
      "</TR><TR>\r\n\t<TD>K&#39;1</TD>\r\n\t<TD>A&amp;B</TD>\r\n"
      "\t<TD>&lt;b&gt;Ma\xc5\x82\x61 \xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 &amp; co&lt;/b&gt;</TD>\r\n"
      "\t<TD align='center'>szt</TD>\r\n"
      "\t<TD align='right'>10.00</TD>\r\n\t<TD>&lt;8%&gt;</td>\r\n\t<TD align='right'>10.80</TD>\r\n";
  const auto before = Checksums();
  EXPECT_EQ(Export(), Head() + row + Tail());
  // The display mode and the stored bytes change together, so the same name must give the same
  // UTF-8 page.
  UseEncoding(encoding::kIso88592);
  Sql(Sprintf("UPDATE Magazyn SET Nazwa='<b>%s & co</b>' WHERE Kod='K''1'", "Mała żółć"_iso88592));
  EXPECT_EQ(Export(), Head() + row + Tail());
  // Mode and name are set back, so that the checksums can match those taken before the first
  // export.
  UseEncoding(encoding::kLatin2);
  Sql(Sprintf("UPDATE Magazyn SET Nazwa='<b>%s & co</b>' WHERE Kod='K''1'", "Mała żółć"_cp852));
  EXPECT_EQ(Checksums(), before);
}

TEST_F(PriceListTest, AnEmptyExportAndAFailedOneKeepTheirHeader) {
  // Without goods the header row is closed directly by the tail.
  EXPECT_EQ(Export(), Head() + Tail());
  Sql("DROP TABLE StVAT");
  RecordingReporter reporter;
  bool written = true;
  // The head is written before the query runs, so a failed export keeps it and gets no tail; the
  // false result is what tells it from an empty list.
  EXPECT_EQ(Export(&written), Head());
  EXPECT_FALSE(written);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].line, 329);
}

}  // namespace
}  // namespace krx
