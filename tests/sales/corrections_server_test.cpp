// Price and return corrections and warranty rows on the fixture server:
// what a save stores, the shared numbering, corrections that build on one
// another, the checks made again inside the lock, saves that fail half-way
// (test-only triggers) storing nothing, and the statements each save costs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/db/stmt_counter.h"
#include "sales/correction_printout.h"
#include "sales/invoice_money.h"
#include "sales/invoice_printout.h"
#include "sales/price_correction.h"
#include "sales/return_correction.h"
#include "sales/warranties.h"
#include "tesselkit/money.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/warehouse_fixture.h"

namespace krx {
namespace {

constexpr long kW = 1;

// Invoice 7 (id 1, payment 2, services) of warehouse 1 with goods-issue
// note 3: Wiertarka from two batches (WZ 1: 5 at 15.00 bought at 10.00,
// WZ 2: 2 at 15.00 bought at 12.00, 22 %), Klej (WZ 3: 4 at 4.00 bought
// at 3.00, 7 %), and a service (US 1: 50.00). Receipts PZ 12 and MM+ 15.
class CorrectionServerTest : public WarehouseServerTest {
 protected:
  void SetUp() override {
    WarehouseServerTest::SetUp();
    Sql("INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'22%','A',22),(2,'7%','B',7)");
    Sql("INSERT INTO Magazyn (ID,Nazwa,StVAT_ID,Stan,Filia_ID) VALUES (1,'Wiertarka',1,10,1),(2,'Klej',2,6,1)");
    Sql("INSERT INTO Uslugi (ID,Nazwa,StVAT_ID) VALUES (1,'Montaz',1)");
    Sql("INSERT INTO PZH (Nr,SP,Filia_ID) VALUES (12,0,1),(15,2,1),(40,0,2)");
    Sql("INSERT INTO Fakt (ID,Nr,WZH_ID,Odb_ID,Zaplata_ID,Uslugi,Filia_ID) VALUES (1,7,1,1,2,'T',1)");
    Sql("INSERT INTO WZH (ID,Nr,Odb_ID,SP,Filia_ID) VALUES (1,3,1,0,1)");
    Sql("INSERT INTO WZ (ID,Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,SP,Filia_ID) VALUES "
        "(1,3,1,15,10,5,1,0,1),(2,3,1,15,12,2,1,0,1),(3,3,2,4,3,4,2,0,1)");
    Sql("INSERT INTO US (ID,Uslugi_ID,Cena,Ilosc,StVAT_ID,Fakt_Nr,Filia_ID) VALUES (1,1,50,1,1,7,1)");
  }

  static std::vector<CorrectionItem> Prices() { return LoadPriceCorrectionLines(1, kW); }
  static std::vector<CorrectionItem> Returns() { return LoadReturnLines(1, kW); }

  static std::vector<double> Current(const std::vector<CorrectionItem>& items) {
    std::vector<double> out;
    for (const CorrectionItem& item : items) out.push_back(item.current);
    return out;
  }

  // The tables a save writes, as they stand.
  std::vector<std::string> Stored() {
    std::vector<std::string> all;
    for (const char* q : {"SELECT * FROM FaktKH ORDER BY FaktK_Nr", "SELECT * FROM FaktK ORDER BY FaktK_Nr,WZ_ID",
                          "SELECT * FROM PZH ORDER BY ID", "SELECT * FROM PZ ORDER BY ID",
                          "SELECT ID,Ilosc,ZWR_PZ_ID FROM WZ ORDER BY ID", "SELECT ID,Stan FROM Magazyn ORDER BY ID"}) {
      for (const std::string& row : Rows(q)) all.push_back(row);
    }
    return all;
  }

  // Statements a save sent.
  template <typename Save>
  std::uint64_t Counted(Save save) {
    ResetStatementCount();
    save();
    return StatementCount();
  }
};

TEST_F(CorrectionServerTest, PriceCorrectionStoresOnlyTheRepricedLinesAndTheNextStartsFromThem) {
  std::vector<CorrectionItem> items = Prices();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].name, "Wiertarka");
  EXPECT_EQ(items[1].id, 2);  // the second batch of the same goods: a line of its own
  EXPECT_FALSE(items[3].goods);
  EXPECT_EQ(Current(items), (std::vector<double>{15, 15, 4, 50}));

  // Nothing changed: nothing stored.
  EXPECT_EQ(StorePriceCorrection(1, kW, items, "2026.12.17", "bez zmian"), CorrectionSave::kUnchanged);
  EXPECT_TRUE(Rows("SELECT * FROM FaktKH").empty());

  // Return correction 4 exists: this one is 5. A short date is stored
  // empty, quotes and backslashes in the reason as typed.
  Sql("INSERT INTO FaktKH (FaktK_Nr,Fakt_Nr,Filia_ID,PZH_ID) VALUES (4,7,1,99),(9,7,2,0)");
  items[0].fresh = 14.5;
  items[3].fresh = 55;
  items[2].fresh = 4.001;  // the same price as stored: still counts as changed, as typed
  const std::uint64_t sent = Counted([&] {
    EXPECT_EQ(StorePriceCorrection(1, kW, items, "2026.12", "cena \"hurt\" \\ 'x'"), CorrectionSave::kSaved);
  });
  EXPECT_LE(sent, 9u + 3u);
  EXPECT_EQ(Rows("SELECT FaktK_Nr,Fakt_Nr,Data,Przyczyna,Filia_ID,PZH_ID FROM FaktKH WHERE FaktK_Nr=5"),
            (std::vector<std::string>{"5|7|0000-00-00|cena \"hurt\" \\ 'x'|1|0"}));
  EXPECT_EQ(Rows("SELECT FaktK_Nr,WZ_ID,US_ID,Cena,Filia_ID FROM FaktK ORDER BY WZ_ID,US_ID"),
            (std::vector<std::string>{"5|0|1|55.00|1", "5|1|0|14.50|1", "5|3|0|4.00|1"}));

  // The next correction starts from those prices.
  items = Prices();
  EXPECT_EQ(Current(items), (std::vector<double>{14.5, 15, 4, 55}));
  items[0].fresh = 16;
  EXPECT_EQ(StorePriceCorrection(1, kW, items, "2026.12.18", "druga"), CorrectionSave::kSaved);
  EXPECT_EQ(Current(Prices()), (std::vector<double>{16, 15, 4, 55}));
  EXPECT_EQ(Rows("SELECT FaktK_Nr FROM FaktKH WHERE Filia_ID=1 ORDER BY FaktK_Nr"),
            (std::vector<std::string>{"4", "5", "6"}));
}

TEST_F(CorrectionServerTest, PriceCorrectionStopsWhenALinePriceChangedMeanwhile) {
  std::vector<CorrectionItem> items = Prices();
  items[1].fresh = 13;
  // Another station's correction of line 1 after this dialog opened.
  Sql("INSERT INTO FaktKH (FaktK_Nr,Fakt_Nr,Filia_ID) VALUES (1,7,1)");
  Sql("INSERT INTO FaktK (FaktK_Nr,WZ_ID,Cena,Filia_ID) VALUES (1,1,14,1)");
  const std::vector<std::string> before = Stored();
  EXPECT_EQ(StorePriceCorrection(1, kW, items, "2026.12.17", "x"), CorrectionSave::kNotSaved);
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Rows("SELECT 1 FROM FaktKH WHERE FaktK_Nr=2"), std::vector<std::string>{});
}

TEST_F(CorrectionServerTest, ServicesOfAnInvoiceMadeFromAReceiptAreOffered) {
  Sql("UPDATE US SET Fakt_Nr=0,Paragon_Nr=21 WHERE ID=1");
  Sql("INSERT INTO Paragon (Nr,Fakt_Nr,Filia_ID) VALUES (21,7,1),(22,7,2)");
  Sql("INSERT INTO US (ID,Uslugi_ID,Cena,Fakt_Nr,Paragon_Nr,Filia_ID) VALUES (2,1,9,0,22,1),(3,1,8,7,0,2)");
  const std::vector<CorrectionItem> items = Prices();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3].id, 1);
  // Without Uslugi "T" no service is offered.
  Sql("UPDATE Fakt SET Uslugi='N'");
  EXPECT_EQ(Prices().size(), 3u);
}

TEST_F(CorrectionServerTest, ReturnTakesGoodsBackOnAFreeBatchAndTheNextReturnOffersOnlyTheRest) {
  std::vector<CorrectionItem> items = Returns();
  ASSERT_EQ(items.size(), 3u);  // goods only
  EXPECT_EQ(Current(items), (std::vector<double>{5, 2, 4}));
  EXPECT_EQ(StoreReturnCorrection(1, kW, items, "2026.12.17", "zwrot"), CorrectionSave::kUnchanged);

  Sql("INSERT INTO FaktKH (FaktK_Nr,Fakt_Nr,Filia_ID) VALUES (6,7,1)");  // a price correction before
  items[0].fresh = 3;                                                  // 2 back at 10.00, 22 %
  items[2].fresh = 0;                                                  // all 4 back at 3.00, 7 %
  const std::uint64_t sent = Counted([&] {
    EXPECT_EQ(StoreReturnCorrection(1, kW, items, "2026.12.17", "uszkodzone"), CorrectionSave::kSaved);
  });
  EXPECT_LE(sent, 12u + 5u * 2u);
  EXPECT_EQ(Rows("SELECT Nr,Data,NrFakt,Dost_ID,Zaplata_ID,Brutto,SP,Filia_ID FROM PZH WHERE SP=4"),
            (std::vector<std::string>{"16|2026-12-17|zwrot 7/ZW|0|2|37.24|4|1"}));  // 24.40 + 12.84
  const std::string head = Rows("SELECT ID FROM PZH WHERE SP=4")[0];
  EXPECT_EQ(Rows("SELECT FaktK_Nr,Fakt_Nr,Data,Przyczyna,Filia_ID,PZH_ID FROM FaktKH WHERE PZH_ID<>0"),
            (std::vector<std::string>{"7|7|2026-12-17|uszkodzone|1|" + head}));
  EXPECT_EQ(Rows("SELECT Nr,Magazyn_ID,NrFakt,Cena,Ilosc,WzIlosc,RezerwaTMP,StVAT_ID,SP,Filia_ID FROM PZ ORDER BY ID"),
            (std::vector<std::string>{"16|1|zwrot 7/ZW|10.00|2.00|0.00|0.00|1|4|1",
                                      "16|2|zwrot 7/ZW|3.00|4.00|0.00|0.00|2|4|1"}));
  const std::vector<std::string> batches = Rows("SELECT ID FROM PZ ORDER BY ID");
  EXPECT_EQ(Rows("SELECT ID,Ilosc,ZWR_PZ_ID FROM WZ ORDER BY ID"),
            (std::vector<std::string>{"1|5.00|" + batches[0], "2|2.00|0", "3|4.00|" + batches[1]}));
  EXPECT_EQ(Rows("SELECT Stan FROM Magazyn ORDER BY ID"), (std::vector<std::string>{"12.00", "10.00"}));

  // The second return offers the rest; a fully returned line offers 0.
  items = Returns();
  EXPECT_EQ(Current(items), (std::vector<double>{3, 2, 0}));
  items[0].fresh = 0;
  ASSERT_EQ(StoreReturnCorrection(1, kW, items, "2026.12.18", "reszta"), CorrectionSave::kSaved);
  EXPECT_EQ(Current(Returns()), (std::vector<double>{0, 2, 0}));
  EXPECT_EQ(Rows("SELECT Nr,NrFakt FROM PZH WHERE SP=4 ORDER BY ID"),
            (std::vector<std::string>{"16|zwrot 7/ZW", "17|zwrot 8/ZW"}));
  EXPECT_EQ(Rows("SELECT Stan FROM Magazyn WHERE ID=1"), (std::vector<std::string>{"15.00"}));
}

TEST_F(CorrectionServerTest, AReturnAboveWhatIsLeftStopsInsideTheLock) {
  // Two stations opened the dialog on the same figures.
  std::vector<CorrectionItem> first = Returns(), second = Returns();
  first[0].fresh = 1;   // 4 back
  second[0].fresh = 3;  // 2 back: 6 of the 5 sold together
  ASSERT_EQ(StoreReturnCorrection(1, kW, first, "2026.12.17", "a"), CorrectionSave::kSaved);
  const std::vector<std::string> before = Stored();
  EXPECT_EQ(StoreReturnCorrection(1, kW, second, "2026.12.17", "b"), CorrectionSave::kNotSaved);
  EXPECT_EQ(Stored(), before);
  // What is left (1) can still go back.
  second = Returns();
  EXPECT_EQ(second[0].current, 1);
  second[0].fresh = 0;
  EXPECT_EQ(StoreReturnCorrection(1, kW, second, "2026.12.17", "c"), CorrectionSave::kSaved);
  EXPECT_EQ(Rows("SELECT Stan FROM Magazyn WHERE ID=1"), (std::vector<std::string>{"15.00"}));
}

// Stan and Brutto are double(12,2) columns, which the server would clip:
// a return that would pass one is refused before its first write (the
// receipt header, which the trigger would report), two lines of one goods
// counting together; up to the largest stock it is stored as it is.
TEST_F(CorrectionServerTest, AReturnPastTheColumnsIsRefusedBeforeAnyWrite) {
  const struct {
    const char* what;
    const char* setup;
    std::vector<double> fresh;  // of WZ 1, 2 and 3, sold 5, 2 and 4
  } cases[] = {
      {"Wiertarka at 9999999999.00 takes 2 back", "UPDATE Magazyn SET Stan=9999999999 WHERE ID=1", {3, 2, 4}},
      {"two lines of Wiertarka together", "UPDATE Magazyn SET Stan=9999999995 WHERE ID=1", {1, 0, 4}},
      {"a gross of 12840000000.00 at the purchase price", "UPDATE WZ SET CenaPZ=3000000000 WHERE ID=3", {5, 2, 0}},
  };
  Sql("CREATE TRIGGER no_receipt BEFORE INSERT ON PZH FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='written'");
  for (const auto& c : cases) {
    Sql(c.setup);
    std::vector<CorrectionItem> items = Returns();
    ASSERT_EQ(items.size(), c.fresh.size());
    for (std::size_t i = 0; i < items.size(); ++i) items[i].fresh = c.fresh[i];
    const std::vector<std::string> before = Stored();
    RecordingReporter reporter;
    EXPECT_EQ(StoreReturnCorrection(1, kW, items, "2026.12.17", "x"), CorrectionSave::kNotSaved) << c.what;
    EXPECT_TRUE(reporter.reports.empty()) << c.what;
    EXPECT_EQ(Stored(), before) << c.what;
    EXPECT_FALSE(ProgramConnection().HoldsTableLock()) << c.what;
    Sql("UPDATE Magazyn SET Stan=10 WHERE ID=1");
    Sql("UPDATE WZ SET CenaPZ=3 WHERE ID=3");
  }
  Sql("DROP TRIGGER no_receipt");

  Sql("UPDATE Magazyn SET Stan=9999999995.99 WHERE ID=2");
  std::vector<CorrectionItem> items = Returns();
  items[2].fresh = 0;
  ASSERT_EQ(StoreReturnCorrection(1, kW, items, "2026.12.17", "x"), CorrectionSave::kSaved);
  EXPECT_EQ(Rows("SELECT Stan FROM Magazyn ORDER BY ID"), (std::vector<std::string>{"10.00", "9999999999.99"}));
}

TEST_F(CorrectionServerTest, AFailedStatementInsideASaveStoresNothing) {
  // The second batch's insert fails: the first batch, the headers and the
  // stock already raised are rolled back.
  Sql("CREATE TRIGGER pz_fails BEFORE INSERT ON PZ FOR EACH ROW "
      "IF NEW.Magazyn_ID=2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='test'; END IF");
  std::vector<CorrectionItem> items = Returns();
  items[0].fresh = 0;
  items[2].fresh = 0;
  const std::vector<std::string> before = Stored();
  EXPECT_EQ(StoreReturnCorrection(1, kW, items, "2026.12.17", "x"), CorrectionSave::kNotSaved);
  EXPECT_EQ(Stored(), before);
  EXPECT_FALSE(ProgramConnection().HoldsTableLock());

  Sql("CREATE TRIGGER faktk_fails BEFORE INSERT ON FaktK FOR EACH ROW "
      "IF NEW.US_ID<>0 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='test'; END IF");
  items = Prices();
  items[0].fresh = 1;
  items[3].fresh = 2;
  EXPECT_EQ(StorePriceCorrection(1, kW, items, "2026.12.17", "x"), CorrectionSave::kNotSaved);
  EXPECT_EQ(Stored(), before);
}

// Invoice 7 (id 1) of warehouse 1 "M1": Wiertarka (WZ 1: 3 at 12.00, 22 %)
// and Mlotek (WZ 2: 2 at 45.50, 23 %, 55.97 a unit gross).
class BilledServerTest : public WarehouseServerTest {
 protected:
  void SetUp() override {
    WarehouseServerTest::SetUp();
    UseRunState(kW);
    conf_->warehouse_symbol = "M1";
    conf_->document_index = "IDX";
    Sql("INSERT INTO Filia (ID,Symbol,Nazwa) VALUES (1,'M1','Centrala')");
    Sql("INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'22%','A',22),(2,'23%','B',23)");
    Sql("INSERT INTO Magazyn (ID,Nazwa,StVAT_ID,Il_Jedn,Stan,Filia_ID) VALUES "
        "(1,'Wiertarka',1,'szt',10,1),(2,'Mlotek',2,'szt',10,1)");
    Sql("INSERT INTO Odb (ID,Nazwa) VALUES (1,'Klient')");
    Sql("INSERT INTO Zaplata (ID,Nazwa,Czas) VALUES (1,'przelew',14)");
    Sql("INSERT INTO Fakt (ID,Nr,WZH_ID,Odb_ID,Zaplata_ID,Uslugi,Filia_ID) VALUES (1,7,1,1,1,'N',1)");
    Sql("INSERT INTO WZH (ID,Nr,Odb_ID,SP,Filia_ID) VALUES (1,3,1,0,1)");
    Sql("INSERT INTO WZ (ID,Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,SP,Filia_ID) VALUES "
        "(1,3,1,12,10,3,1,0,1),(2,3,2,45.50,40,2,2,0,1)");
  }

  struct Money {
    long long net = 0, vat = 0, gross = 0;
    bool operator==(const Money&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Money& m) {
      return out << m.net << "/" << m.vat << "/" << m.gross << " gr";
    }
  };

  // The net, VAT and gross totals of the table `table` of a printout, as
  // its "RAZEM:" row prints them.
  static Money PrintedTotals(const PrintoutText& text, std::size_t table) {
    std::vector<Money> rows;
    for (const std::string& line : text.lines) {
      const std::size_t at = line.find("RAZEM:");
      if (at == std::string::npos) continue;
      // Figures between frame characters, "  -  " in the rate's column.
      std::string rest = line.substr(at + 6);
      for (char& c : rest) {
        if ((c < '0' || c > '9') && c != '.' && c != '-') c = ' ';
      }
      std::istringstream words(rest);
      std::vector<long long> figures;
      for (std::string word; words >> word;) {
        if (word != "-") figures.push_back(Cents(std::strtod(word.c_str(), nullptr)));
      }
      if (figures.size() == 3) rows.push_back({figures[0], figures[1], figures[2]});
    }
    return table < rows.size() ? rows[table] : Money{-1, -1, -1};
  }

  // The invoice's printed totals plus those of every correction's
  // corrections table, and the printout of each correction.
  Money Billed(std::map<long, PrintoutText>& printed) {
    InvoicePrintout invoice;
    EXPECT_TRUE(ReadInvoicePrintout(1, invoice));
    Money sum = PrintedTotals(InvoicePrintoutText(invoice), 0);
    for (const std::string& row : Rows("SELECT FaktK_Nr,PZH_ID FROM FaktKH ORDER BY FaktK_Nr")) {
      const long number = std::stol(row);
      const CorrectionKind kind =
          row.substr(row.find('|') + 1) == "0" ? CorrectionKind::kPrice : CorrectionKind::kReturn;
      CorrectionPrintout p;
      EXPECT_TRUE(ReadCorrectionPrintout(kind, number, p)) << number;
      printed[number] = CorrectionPrintoutText(p);
      const Money m = PrintedTotals(printed[number], 1);
      sum = {sum.net + m.net, sum.vat + m.vat, sum.gross + m.gross};
    }
    return sum;
  }

  // What is still billed at the latest prices. The invoice was stored
  // before the tax was reckoned per rate: Mlotek, which no correction
  // changes, stands by that rule (55.97 a unit gross); Wiertarka, once
  // corrected, by the rate of its net (the only line of its rate).
  static Money Expected(const std::vector<std::pair<double, double>>& quantity_and_price, bool corrected = true) {
    const double vat[] = {22, 23};
    Money sum;
    for (std::size_t i = 0; i < quantity_and_price.size(); ++i) {
      const auto [quantity, price] = quantity_and_price[i];
      const InvoiceMoney m = InvoiceMoneyOf(std::vector<StoredLine>{{static_cast<long>(i), vat[i], quantity, price, 0}},
                                            i == 0 && corrected ? Reckoning::kPerRateNet : Reckoning::kStoredBefore);
      sum = {sum.net + Cents(m.net), sum.vat + Cents(m.vat), sum.gross + Cents(m.gross)};
    }
    return sum;
  }

  static void Return(std::size_t line, double quantity) {
    std::vector<CorrectionItem> items = LoadReturnLines(1, kW);
    ASSERT_GT(items.size(), line);
    items[line].fresh = items[line].current - quantity;
    ASSERT_EQ(StoreReturnCorrection(1, kW, items, "2026.12.17", "zwrot"), CorrectionSave::kSaved);
  }

  static void Reprice(long wz_id, double price) {
    std::vector<CorrectionItem> items = LoadPriceCorrectionLines(1, kW);
    bool found = false;
    for (CorrectionItem& item : items) {
      if (item.id != wz_id) continue;
      item.fresh = price;
      found = true;
    }
    ASSERT_TRUE(found) << wz_id;
    ASSERT_EQ(StorePriceCorrection(1, kW, items, "2026.12.17", "cena"), CorrectionSave::kSaved);
  }
};

TEST_F(BilledServerTest, InvoiceAndCorrectionsAddUpToWhatIsStillBilledAtTheLatestPrice) {
  // Before anything: 3 x 12.00 and 2 x 55.97 gross.
  std::map<long, PrintoutText> printed;
  EXPECT_EQ(Billed(printed), Expected({{3, 12}, {2, 45.50}}, false));
  EXPECT_EQ(Billed(printed).gross, 4392 + 11194);

  struct Step {
    bool ret;  // a return, else a price correction of Wiertarka
    double value;
    std::vector<std::pair<double, double>> billed;
    const char* settled;  // what the step's printout refunds ("-") or asks for
  };
  const struct Sequence {
    const char* name;
    std::vector<Step> steps;
  } sequences[] = {
      {"return then price correction",
       {{true, 2, {{1, 12}, {2, 45.50}}, "-29.28"},
        {false, 11, {{1, 11}, {2, 45.50}}, "-1.22"}}},
      {"price correction then return",
       {{false, 11, {{3, 11}, {2, 45.50}}, "-3.66"},
        {true, 2, {{1, 11}, {2, 45.50}}, "-26.84"}}},
      {"two returns then a price correction",
       {{true, 1, {{2, 12}, {2, 45.50}}, "-14.64"},
        {true, 1, {{1, 12}, {2, 45.50}}, "-14.64"},
        {false, 13, {{1, 13}, {2, 45.50}}, "1.22"}}},
  };
  for (const Sequence& seq : sequences) {
    SCOPED_TRACE(seq.name);
    Sql("DELETE FROM FaktKH");
    Sql("DELETE FROM FaktK");
    Sql("DELETE FROM PZH");
    Sql("DELETE FROM PZ");
    Sql("UPDATE WZ SET ZWR_PZ_ID=0");
    long step = 0;
    for (const Step& s : seq.steps) {
      SCOPED_TRACE(++step);
      if (s.ret) {
        Return(0, s.value);
      } else {
        Reprice(1, s.value);
      }
      printed.clear();
      EXPECT_EQ(Billed(printed), Expected(s.billed));
      ASSERT_FALSE(printed.empty());
      const bool refund = s.settled[0] == '-';
      const std::string amount = std::string("%BOLD_ON") + (refund ? s.settled + 1 : s.settled) + " ";
      bool found = false;
      for (const std::string& line : printed.rbegin()->second.lines) {
        found = found || (line.rfind(refund ? "Do zwrotu: " : "Do zap", 0) == 0 && line.find(amount) != std::string::npos);
      }
      EXPECT_TRUE(found) << s.settled;
    }
  }
  // Returned whole, a line is not offered for re-pricing.
  Return(0, 1);
  const std::vector<CorrectionItem> offered = LoadPriceCorrectionLines(1, kW);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].id, 2);
  printed.clear();
  EXPECT_EQ(Billed(printed), Expected({{0, 13}, {2, 45.50}}));
  // The price correction stored the new price as typed.
  EXPECT_EQ(Rows("SELECT WZ_ID,Cena FROM FaktK"), (std::vector<std::string>{"1|13.00"}));
}

// Invoice 8 (id 2, goods-issue note 4) of one line at 23 % (WZ 3), as
// each case sets it: the invoice's kind, the line, and a receipt naming
// the invoice when it was made for one. Each step is a correction of the
// line, printed: the dialog offers the line in the kind its corrections
// are typed in, and the printout's tables start from the invoice's own
// figures (or what the correction before stated) and state the after per
// rate.
TEST_F(BilledServerTest, ACorrectionStartsFromTheInvoiceAsItWasReckoned) {
  Sql("INSERT INTO Fakt (ID,Nr,WZH_ID,Odb_ID,Zaplata_ID,Uslugi,Filia_ID) VALUES (2,8,2,1,1,'N',1)");
  Sql("INSERT INTO WZH (ID,Nr,Odb_ID,SP,Filia_ID) VALUES (2,4,1,0,1)");
  Sql("INSERT INTO WZ (ID,Nr,Magazyn_ID,CenaPZ,StVAT_ID,SP,Filia_ID) VALUES (3,4,2,1,2,0,1)");
  struct Step {
    bool ret;        // a return of `value` units, else a price correction to `value`
    double offered;  // the price or the quantity the dialog starts from
    double value;
    Money before, after;
  };
  const struct Case {
    const char* name;
    const char* invoice;  // the invoice and its line
    bool for_receipt;
    std::vector<Step> steps;
  } cases[] = {
      {"an invoice in net prices",
       "UPDATE Fakt,WZ SET Fakt.VATStawki='T',WZ.Cena=32.50,WZ.CenaBrutto=0,WZ.Ilosc=2 WHERE Fakt.ID=2 AND WZ.ID=3",
       false,
       {{false, 32.50, 30.00, {6500, 1495, 7995}, {6000, 1380, 7380}}}},
      // Stored by the rule before (VAT 230.00 on 990.00): the first
      // correction starts from that, the second from what the first stated.
      {"an invoice stored before",
       "UPDATE Fakt,WZ SET Fakt.VATStawki='N',WZ.Cena=0.99,WZ.CenaBrutto=0,WZ.Ilosc=1000 WHERE Fakt.ID=2 AND WZ.ID=3",
       false,
       {{false, 0.99, 0.98, {99000, 23000, 122000}, {98000, 22540, 120540}},
        {false, 0.98, 0.99, {98000, 22540, 120540}, {99000, 22770, 121770}}}},
      // Paid 3 x 7.99; corrected in unit grosses, then 1 unit back.
      {"an invoice made for a receipt",
       "UPDATE Fakt,WZ SET Fakt.VATStawki='T',WZ.Cena=6.50,WZ.CenaBrutto=7.99,WZ.Ilosc=3 WHERE Fakt.ID=2 AND WZ.ID=3",
       true,
       {{false, 7.99, 7.50, {1949, 448, 2397}, {1829, 421, 2250}}, {true, 3, 1, {1829, 421, 2250}, {1220, 280, 1500}}}},
      // Both stored before: the gross derived back from the net (8.00),
      // the price typed as a net.
      {"an invoice made for a receipt stored before",
       "UPDATE Fakt,WZ SET Fakt.VATStawki='N',WZ.Cena=6.50,WZ.CenaBrutto=0,WZ.Ilosc=3 WHERE Fakt.ID=2 AND WZ.ID=3",
       true,
       {{false, 6.50, 6.00, {1951, 449, 2400}, {1800, 414, 2214}}}},
  };
  PrintoutText first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* q : {"DELETE FROM FaktKH", "DELETE FROM FaktK", "DELETE FROM PZH", "DELETE FROM PZ",
                          "DELETE FROM Paragon", "UPDATE WZ SET ZWR_PZ_ID=0"}) {
      Sql(q);
    }
    Sql(c.invoice);
    if (c.for_receipt) Sql("INSERT INTO Paragon (Nr,WZH_ID,Filia_ID,Fakt_Nr) VALUES (21,2,1,8)");
    long number = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(++number);
      std::vector<CorrectionItem> items = step.ret ? LoadReturnLines(2, kW) : LoadPriceCorrectionLines(2, kW);
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(Cents(items[0].current), Cents(step.offered));
      items[0].fresh = step.ret ? items[0].current - step.value : step.value;
      const CorrectionSave saved = step.ret ? StoreReturnCorrection(2, kW, items, "2026.12.17", "zwrot")
                                            : StorePriceCorrection(2, kW, items, "2026.12.17", "cena");
      ASSERT_EQ(saved, CorrectionSave::kSaved);
      CorrectionPrintout p;
      ASSERT_TRUE(ReadCorrectionPrintout(step.ret ? CorrectionKind::kReturn : CorrectionKind::kPrice, number, p));
      const PrintoutText text = CorrectionPrintoutText(p);
      EXPECT_EQ(PrintedTotals(text, 0), step.before);
      EXPECT_EQ(PrintedTotals(text, 1), (Money{step.after.net - step.before.net, step.after.vat - step.before.vat,
                                               step.after.gross - step.before.gross}));
      EXPECT_EQ(PrintedTotals(text, 2), step.after);
      if (&c == &cases[0]) first = text;
    }
  }
  // In words as well: 32.50 to 30.00 refunds 6.15, of which 1.15 VAT.
  auto starts = [](const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; });
  };
  EXPECT_TRUE(starts(first.lines, "Do zwrotu: %BOLD_ON6.15 "));
  EXPECT_EQ(first.amount_in_words, 6.15);
  EXPECT_TRUE(starts(first.tail, "w tym zmniejszenie podatku VAT: 1.15 "));
}

TEST_F(CorrectionServerTest, WarrantyRowsOnePerLineAllOrNone) {
  Sql("INSERT INTO WZ (ID,Nr,Magazyn_ID,Ilosc,SP,Filia_ID) VALUES (4,3,1,1,2,1),(5,3,1,1,0,2)");
  Sql("INSERT INTO Gwarancja (WZH_Nr,WZ_ID,Serial,Period) VALUES (3,2,'SN-2','24 m-ce')");
  std::optional<std::vector<WarrantyItem>> items = LoadWarrantyItems(3, kW);
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);  // not the transfer's line, not the other warehouse's
  EXPECT_EQ((*items)[0].name, "Wiertarka");
  EXPECT_EQ((*items)[1].serial, "SN-2");
  EXPECT_EQ((*items)[1].period, "24 m-ce");
  EXPECT_EQ((*items)[2].serial, "");

  (*items)[0].serial = "A\"1'\\";
  (*items)[0].period = "12 m-cy";
  (*items)[1].serial = "";
  const std::uint64_t sent = Counted([&] { EXPECT_TRUE(StoreWarranty(3, *items)); });
  EXPECT_EQ(sent, 5u + 2u * 3u);
  EXPECT_EQ(Rows("SELECT WZH_Nr,WZ_ID,Serial,Period FROM Gwarancja ORDER BY WZ_ID"),
            (std::vector<std::string>{"3|1|A\"1'\\|12 m-cy", "3|2| |24 m-ce", "3|3| | "}));
  items = LoadWarrantyItems(3, kW);
  EXPECT_EQ((*items)[0].serial, "A\"1'\\");
  EXPECT_EQ((*items)[1].serial, "");  // a stored blank reads back empty
  // A second save of the note keeps one row per line.
  EXPECT_TRUE(StoreWarranty(3, *items));
  EXPECT_EQ(Rows("SELECT WZ_ID,COUNT(*) FROM Gwarancja GROUP BY WZ_ID HAVING COUNT(*)>1"), std::vector<std::string>{});

  // A line's insert fails: the earlier lines' rows stay as they were.
  Sql("CREATE TRIGGER gw_fails BEFORE INSERT ON Gwarancja FOR EACH ROW "
      "IF NEW.WZ_ID=3 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='test'; END IF");
  const std::vector<std::string> before = Rows("SELECT * FROM Gwarancja ORDER BY WZ_ID");
  (*items)[0].serial = "NOWY";
  EXPECT_FALSE(StoreWarranty(3, *items));
  EXPECT_EQ(Rows("SELECT * FROM Gwarancja ORDER BY WZ_ID"), before);
}

}  // namespace
}  // namespace krx
