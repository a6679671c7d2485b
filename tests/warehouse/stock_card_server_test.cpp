// The stock card on the fixture: sections, labels, corrections outside the
// totals, the period, and what a failed read leaves out.
#include <string>

#include "app/db/stmt_counter.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/stock_reports_fixture.h"
#include "warehouse/stock_card.h"

namespace krx {
namespace {

// Prints the card of goods G1 and checks its sections, totals, period limits and behaviour when a
// read fails. SetUp() seeds the documents and keeps the card's ID, Card() builds and returns the
// printed lines, and Row() and Totals() format what is expected in them. LastTotals() picks the
// closing balance, which is the opening plus receipts less issues for the chosen period. Tests
// that change tables do so before calling Card(), since each call reads the database anew.
class StockCardTest : public StockReportTest {
 protected:
  void SetUp() override {
    // The base creates the warehouse and fills ctx_ first; the ID can be looked up only once the
    // goods are seeded.
    StockReportTest::SetUp();
    Seed();
    g1_ = Id("Magazyn", "Kod='G1'");
  }

  // The lines come back even when the build fails, so a test that cares about success passes
  // built.
  std::vector<std::string> Card(const StockCardPeriod& period, bool* built = nullptr) {
    TPrnMgr* report = NewReport();
    const bool ok = BuildStockCard(report, g1_, period, ctx_);
    if (built != nullptr) *built = ok;
    auto lines = Lines(report);
    report->DisposeObject(report);
    return lines;
  }

  // The value column is worked out as quantity times price. The number has 18 cells, which matters
  // for the long index tested below.
  std::string Row(const char* date, const char* number, double q, double p, const char* vat = "23%") {
    const char c = static_cast<char>(FrameChars[frame::kVLine]);
    return Sprintf("%-10s%c%-18s%c%12.2lf%c%12.2lf%c%12.2lf%c  %s", date, c, number, c, q, c, p, c, q * p, c, vat);
  }
  // The label ends at cell 29, where Row() has its second separator; the price column stays blank
  // because a sum of prices means nothing.
  std::string Totals(double q, double v) {
    const char c = static_cast<char>(FrameChars[frame::kVLine]);
    return Sprintf("%-10s %18s%c%12.2lf%c%12s%c%12.2lf%c", "", "RAZEM", c, q, c, "", c, v, c);
  }
  static std::string LastTotals(const std::vector<std::string>& lines) {
    // Receipts and issues have RAZEM rows of their own, so the search runs from the end to reach
    // the closing one. A card without totals gives an empty text.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
      if (it->find("RAZEM") != std::string::npos) return *it;
    return {};
  }

  long g1_ = 0;
};

TEST_F(StockCardTest, WithoutDatesTheCardEndsInTheStockAndItsValue) {
  const auto before = Checksums();
  RecordingReporter reporter;
  ResetStatementCount();
  const auto lines = Card({});
  // Five Opcje reads, goods, opening, receipts, one batch's corrections, issues.
  EXPECT_EQ(StatementCount(), 10u);
  const std::string all = Joined(lines);
  EXPECT_NE(all.find("Kartoteka za okres: od ----.--.-- do ----.--.--  w cenach zakupu netto."), std::string::npos);
  EXPECT_NE(all.find("           Magazyn: Centrala / IDX"), std::string::npos);
  EXPECT_NE(all.find("     NAZWA : Towar G1 (Kod: G1)"), std::string::npos);
  EXPECT_NE(all.find("BILANS OTWARCIA:"), std::string::npos);
  EXPECT_NE(all.find(Row("----.--.--", "BO/M1/IDX", 10, 5.00)), std::string::npos);
  EXPECT_NE(all.find(Row("2026-01-10", "PZ 1/M1/IDX", 5, 6.00)), std::string::npos);
  EXPECT_NE(all.find("W tym korekty:"), std::string::npos);  // a receipt is listed, none corrected
  // Issues at their batches' prices; the sale and the MM- share number 1.
  EXPECT_NE(all.find(Row("2026-01-15", "WZ 1/M1/IDX", 8, 5.00)), std::string::npos);
  EXPECT_NE(all.find(Row("2026-01-20", "MM- 1/M1/IDX", 2, 6.00)), std::string::npos);
  EXPECT_NE(all.find(Totals(5, 30.00)), std::string::npos);   // receipts
  EXPECT_NE(all.find(Totals(10, 52.00)), std::string::npos);  // issues
  // 10 + 5 - 10 = 5 pieces, and 50.00 + 30.00 - 52.00 = 28.00.
  EXPECT_EQ(LastTotals(lines), Totals(5, 28.00));
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_EQ(Checksums(), before);

  // At the longest index a number fills its 18 cells or ends in the mark, never shows as another.
  ctx_.index = "IDX2026ABC";
  const std::string longest = Joined(Card({}));
  EXPECT_NE(longest.find(Row("2026-01-10", "PZ 1/M1/IDX2026ABC", 5, 6.00)), std::string::npos);
  // "PZ 1/M1/IDX2026ABC" has exactly 18 characters. With "MM- " it would have 19, so 17 are kept
  // and the mark takes the last cell.
  EXPECT_NE(longest.find(Row("2026-01-20", "MM- 1/M1/IDX2026A>", 2, 6.00)), std::string::npos) << longest;
}

TEST_F(StockCardTest, TheEarliestOfTwoCorrectionsAndDocumentsOfOneNumberCountOnce) {
  const std::string w = std::to_string(ctx_.id), other = std::to_string(ctx_.id + 1);
  const long pz1 = Id("PZ", "Nr=1 AND SP=0 AND Magazyn_ID=" + std::to_string(g1_));
  // The later correction is inserted first, so taking the first row by ID instead of by date would
  // pick K/2 and fail.
  Sql("INSERT INTO PZK (PZ_Nr,PZ_ID,Cena,Ilosc,NrFaktK,Data,Filia_ID) VALUES "
      "(1," + std::to_string(pz1) + ",5.50,4,'K/2','2026-01-18'," + w + "),"
      "(1," + std::to_string(pz1) + ",5.00,3,'K/1','2026-01-12'," + w + ")");
  // An MM+ with the PZ's number, and a PZ of number 1 in another warehouse.
  Sql("INSERT INTO PZH (Nr,Data,NrFakt,SP,Filia_ID) VALUES (1,'2026-01-25','MM',2," + w + "),"
      "(1,'2026-01-05','X',0," + other + ")");
  Sql("INSERT INTO PZ (Nr,Magazyn_ID,NrFakt,Cena,Ilosc,StVAT_ID,SP,Filia_ID) SELECT 1,ID,'MM',7.00,1,StVAT_ID,2," + w +
      " FROM Magazyn WHERE Kod='G1'");
  const auto lines = Card({});
  const std::string all = Joined(lines);
  auto count = [&](const std::string& text) {
    int n = 0;
    // Counts occurrences instead of only finding one, because a line joined to a wrong header of
    // the same number would show up as a second row.
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(Row("2026-01-10", "PZ 1/M1/IDX", 5, 6.00)), 1);
  EXPECT_EQ(count(Row("2026-01-25", "MM+ 1/M1/IDX", 1, 7.00)), 1);
  // The other warehouse's receipt has the same number and kind, so only the warehouse keeps its
  // date off this card.
  EXPECT_EQ(count("2026-01-05"), 0);
  // The correction stores the receipt's former figures, 3 at 5.00; the receipt itself holds the
  // present 5 at 6.00.
  EXPECT_EQ(count(Row("2026-01-10", "PZ 1/M1/IDX", 3, 5.00)), 1);  // before the earliest correction
  EXPECT_EQ(count(Row("2026-01-12", "K/1", 5, 6.00)), 1);          // now
  EXPECT_EQ(count("K/2"), 0);
  // The transfer in adds 1 at 7.00 to the fixture's balance: 5 + 1 = 6 and 28.00 + 7.00 = 35.00.
  EXPECT_EQ(LastTotals(lines), Totals(6, 35.00));  // the corrections are in no total
}

TEST_F(StockCardTest, AStartDateDropsTheOpeningBalanceAndGivesThePeriodsMovement) {
  const auto lines = Card({"2026-01-12", ""});
  const std::string all = Joined(lines);
  EXPECT_NE(all.find("od 2026-01-12 do ----.--.--"), std::string::npos);
  EXPECT_EQ(all.find("BILANS OTWARCIA:"), std::string::npos);
  EXPECT_EQ(all.find("W tym korekty:"), std::string::npos);  // no receipt in the period
  // The opening and the receipt of the 10th fall before the start, so only the issues remain: 10
  // pieces and 52.00, both negative.
  EXPECT_EQ(LastTotals(lines), Totals(-10, -52.00));
  const std::string upto = Joined(Card({"", "2026-01-15"}));
  EXPECT_NE(upto.find("WZ 1/M1/IDX"), std::string::npos);  // the end day included
  EXPECT_EQ(upto.find("MM- 1/M1/IDX"), std::string::npos);
}

TEST_F(StockCardTest, FailedReadsAbandonTheCardOrLeaveTheirSectionEmpty) {
  RecordingReporter reporter;
  Sql("DROP TABLE WZH");
  bool built = false;
  const auto lines = Card({}, &built);
  EXPECT_TRUE(built);
  // With no issues read, the balance is the opening and the receipts: 10 + 5 pieces, 50.00 +
  // 30.00.
  EXPECT_EQ(LastTotals(lines), Totals(15, 80.00));
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_kartoteka");
  EXPECT_EQ(reporter.reports[0].line, 522);

  Sql("DELETE FROM Magazyn WHERE Kod='G1'");  // a card that is gone: no message
  // g1_ still holds the deleted card's ID. The read succeeds but finds nothing, so the build
  // returns false and the count of messages stays at one.
  Card({}, &built);
  EXPECT_FALSE(built);
  EXPECT_EQ(reporter.reports.size(), 1u);
  // Now the goods read itself fails. The result is false as before, and only the new message tells
  // the two cases apart.
  Sql("DROP TABLE Kategoria");
  Card({}, &built);
  EXPECT_FALSE(built);
  ASSERT_EQ(reporter.reports.size(), 2u);
  EXPECT_EQ(reporter.reports[1].line, 335);
}

TEST(StockCardTexts, ListLinesByKind) {
  const std::string name(40, 'N'), cut(37, 'N');
  EXPECT_EQ(StockCardRow(1, "K1", "Napoje", name, 5, '|'),
            Sprintf("%-10s|%-37s|%-13s|%12.2lf", "Napoje", cut.c_str(), "K1", 5.0));
  EXPECT_EQ(StockCardRow(2, "K1", "Napoje", "Woda", -1, '|'),
            Sprintf("%-37s|%-13s|%-10s|%12.2lf", "Woda", "K1", "Napoje", -1.0));
  // An unknown kind gives a dash instead of a row.
  EXPECT_EQ(StockCardRow(7, "K1", "Napoje", "Woda", 0, '|'), "-");
  EXPECT_EQ(StockCardHeader(0, '|').size(), 77u);
}

}  // namespace
}  // namespace krx
