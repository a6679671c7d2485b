// Saving goods received on a real company database, without a screen: the
// questions then get their cancel answers (the first number is 1, a
// back-dated document is not stored). What is stored, what a failure
// leaves behind, and when the cash payment is called.
#include <memory>
#include <string>
#include <vector>

#include "app/db/stmt_counter.h"
#include "mgbase/tconf.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/warehouse_fixture.h"
#include "warehouse/goods_received.h"
#include "warehouse/receipt_price_change.h"

namespace krx {
namespace {

// Saves receipts through SaveReceipt on a live test database and compares the rows of Magazyn, PZH
// and PZ with what the document should have left. SetUp puts in two payment methods, a supplier
// and cards 11 (stock 5) and 12 (stock 0); the tests build a document from Line and Doc, save it
// and read the result back with Rows or Tables. Tests of a refusal dump the tables beforehand and
// expect the same dump afterwards. A second connection that takes the same table locks proves that
// the save has let go of them.
class GoodsReceivedSaveTest : public WarehouseServerTest {
 protected:
  void SetUp() override {
    WarehouseServerTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the inserts below would run on a fixture that was never finished.
    if (HasFatalFailure()) return;
    AddTwoWarehousesAndRates();
    // Method 1 carries Kasa='T' and method 2 'N'. Doc defaults to 2, so a test has to ask for 1 to
    // reach the cash payment callback.
    Sql("INSERT INTO Zaplata (ID,Nazwa,Kasa) VALUES (1,'gotowka','T'),(2,'przelew','N')");
    Sql("INSERT INTO Dost (ID,Nazwa) VALUES (7,'Hurtownia')");
    Sql("INSERT INTO Magazyn (ID,Nazwa,StVAT_ID,Stan,Filia_ID) VALUES (11,'Woda',1,5,1),(12,'Sok',2,0,1)");
    UseRunState(1);
  }

  static ReceiptLine Line(long goods, long vat_id, double vat, double net, double quantity) {
    ReceiptLine line;
    line.goods_id = goods;
    line.vat_id = vat_id;
    line.vat_percent = vat;
    line.net_price = net;
    line.quantity = quantity;
    return line;
  }
  static ReceiptDocument Doc(std::vector<ReceiptLine> lines, long payment = 2) {
    ReceiptDocument doc;
    doc.date = "2026.12.10";
    // Quotes of both kinds and a backslash: the number comes back unchanged from PZH only if the
    // save escapes it in its statement.
    doc.invoice = "F/1\"'\\";
    doc.payment_id = payment;
    doc.supplier_id = 7;
    doc.lines = std::move(lines);
    return doc;
  }
  // What the four tables hold, for "nothing changed" checks.
  std::vector<std::string> Tables() {
    return Dump({"SELECT ID,Stan FROM Magazyn ORDER BY ID", "SELECT * FROM PZH ORDER BY ID",
                 "SELECT * FROM PZ ORDER BY ID"});
  }
  // Another station takes the whole lock set at once.
  bool SecondStationLocks() { return OtherStationLocks("Magazyn WRITE, PZH WRITE, PZ WRITE"); }
};

TEST_F(GoodsReceivedSaveTest, StoresHeaderBatchesAndStockWithTheFirstNumber) {
  // Two decoys for the numbering: 50 has SP=2 and 70 belongs to warehouse 2, so the new document
  // must become neither 51 nor 71.
  Sql("INSERT INTO PZH (Nr,SP,Data,Filia_ID) VALUES (50,2,'2026-12-01',1),(70,0,'2026-12-01',2)");
  RecordingReporter reporter;
  // Card 11 goes from 5 to 5+3+2=10. The gross is 10*3*1.23 + 1.99*1.08 + 0 = 39.0492, stored as
  // 39.05.
  ReceiptDocument doc = Doc({Line(11, 1, 23, 10, 3), Line(12, 2, 8, 1.99, 1), Line(11, 1, 23, 0, 2)});
  const long id = SaveReceipt(doc);
  ASSERT_NE(id, 0);
  EXPECT_TRUE(reporter.reports.empty());
  // Two lines of one card both raise its stock.
  EXPECT_EQ(Rows("SELECT ID,Stan FROM Magazyn ORDER BY ID"), (std::vector<std::string>{"11|10.00", "12|1.00"}));
  // MM+ numbers and other warehouses do not count: the first PZ asks and,
  // unanswered, is 1.
  EXPECT_EQ(Rows("SELECT Nr,Data,NrFakt,Dost_ID,Zaplata_ID,Brutto,BruttoZ,Korekta,SP,Filia_ID FROM PZH WHERE ID=" +
                 std::to_string(id)),
            (std::vector<std::string>{"1|2026-12-10|F/1\"'\\|7|2|39.05|0.00|N|0|1"}));
  // Batches keep the order of the document's lines and repeat its number. The invoice number stays
  // empty here, as it is held by the header.
  EXPECT_EQ(Rows("SELECT Nr,Magazyn_ID,NrFakt,Cena,Ilosc,WzIlosc,RezerwaTMP,StVAT_ID,SP,Filia_ID FROM PZ ORDER BY ID"),
            (std::vector<std::string>{"1|11||10.00|3.00|0.00|0.00|1|0|1", "1|12||1.99|1.00|0.00|0.00|2|0|1",
                                      "1|11||0.00|2.00|0.00|0.00|1|0|1"}));
  // The second save finds number 1 and takes 2 without needing an answer. A line of quantity 0 is
  // still a line, so the document is stored with a gross of 0.00.
  ReceiptDocument next = Doc({Line(12, 2, 8, 1, 0)});
  ASSERT_NE(SaveReceipt(next), 0);
  EXPECT_EQ(Rows("SELECT Nr,Brutto FROM PZH WHERE SP=0 AND Filia_ID=1 ORDER BY ID"),
            (std::vector<std::string>{"1|39.05", "2|0.00"}));
  // The save switches autocommit off for its work; left off, later statements on this connection
  // would stay in an open transaction.
  EXPECT_EQ(Rows("SELECT @@autocommit"), (std::vector<std::string>{"1"}));
  EXPECT_TRUE(SecondStationLocks());
}

TEST_F(GoodsReceivedSaveTest, NothingIsStoredWhenTheSaveStops) {
  // Dated one day after Doc's default of 2026.12.10, which makes the first case back-dated.
  Sql("INSERT INTO PZH (Nr,SP,Data,Filia_ID) VALUES (3,2,'2026-12-11',1)");
  // The trigger refuses the quantity 13.13 alone, so the first batch of a document goes in and a
  // chosen later one fails.
  Sql("CREATE TRIGGER pz_fault BEFORE INSERT ON PZ FOR EACH ROW "
      "IF NEW.Ilosc=13.13 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='injected'; END IF");
  const std::vector<std::string> before = Tables();
  struct Case {
    const char* what;
    ReceiptDocument doc;
    std::size_t reports;
  } cases[] = {
      // Dated before a later MM+: the question is not answered Yes.
      {"back-dated", Doc({Line(11, 1, 23, 10, 1)}), 0},
      // The second batch fails after the stock and the header were written.
      {"second batch refused", Doc({Line(11, 1, 23, 10, 1), Line(12, 2, 8, 1, 13.13)}), 1},
      // A card deleted meanwhile has no stock to raise.
      {"card gone", Doc({Line(11, 1, 23, 10, 1), Line(99, 1, 23, 1, 1)}), 1},
  };
  // Moved to the day of the stored MM+, so that these two get past the date question and fail
  // inside the save itself.
  cases[1].doc.date = cases[2].doc.date = "2026.12.11";
  for (Case& c : cases) {
    RecordingReporter reporter;
    int paid = 0;
    // The callback captures a counter local to this pass of the loop, so the previous one has to
    // be put back before the pass ends.
    const PurchaseCashPayment previous =
        SetPurchaseCashPayment([&](std::string_view, long, long, double) { ++paid; });
    // A cash method, since with a transfer the counter would stay 0 whatever the save did.
    c.doc.payment_id = 1;
    EXPECT_EQ(SaveReceipt(c.doc), 0) << c.what;
    SetPurchaseCashPayment(previous);
    EXPECT_EQ(reporter.reports.size(), c.reports) << c.what;
    for (const RecordedReport& r : reporter.reports) EXPECT_EQ(r.unit, "u_pz") << c.what;
    EXPECT_EQ(paid, 0) << c.what;
    EXPECT_EQ(Tables(), before) << c.what;
    EXPECT_EQ(Rows("SELECT @@autocommit"), (std::vector<std::string>{"1"})) << c.what;
    EXPECT_FALSE(ProgramConnection().HoldsTableLock()) << c.what;
    EXPECT_TRUE(SecondStationLocks()) << c.what;
  }
}

// Stan, Ilosc and Brutto are double(12,2) columns, which the server would
// clip: a document that would pass one stores nothing and leaves no lock;
// the largest stock the column holds is stored as it is.
TEST_F(GoodsReceivedSaveTest, ADocumentPastTheColumnsStoresNothing) {
  // The limit is 9999999999.99. In the second case 5+9999999990 still fits and the last line's 5
  // makes 10000000000, so the sum per card counts, not the single line. Zero prices keep the gross
  // out of the stock cases.
  const struct {
    const char* what;
    std::vector<ReceiptLine> lines;
    bool stored;
  } cases[] = {
      {"stock 5 raised by 9999999999", {Line(11, 1, 23, 0, 9999999999.0)}, false},
      {"two lines of one card together", {Line(11, 1, 23, 0, 9999999990.0), Line(12, 2, 8, 1, 1), Line(11, 1, 23, 0, 5)},
       false},
      {"gross total 10800000000.00", {Line(12, 2, 8, 1000, 10000000)}, false},
      {"the largest stock", {Line(12, 2, 8, 0, 9999999999.99)}, true},
  };
  // The case that stores comes last: it raises card 12, and its check of PZ expects a single row.
  for (const auto& c : cases) {
    const std::vector<std::string> before = Tables();
    RecordingReporter reporter;
    ReceiptDocument doc = Doc(c.lines);
    EXPECT_EQ(SaveReceipt(doc) != 0, c.stored) << c.what;
    // A refusal for size is not a database error, so nothing reaches the reporter, unlike a failed
    // statement.
    EXPECT_TRUE(reporter.reports.empty()) << c.what;
    if (c.stored) {
      EXPECT_EQ(Rows("SELECT Stan FROM Magazyn WHERE ID=12"), (std::vector<std::string>{"9999999999.99"})) << c.what;
      EXPECT_EQ(Rows("SELECT Ilosc FROM PZ"), (std::vector<std::string>{"9999999999.99"})) << c.what;
    } else {
      EXPECT_EQ(Tables(), before) << c.what;
    }
    EXPECT_FALSE(ProgramConnection().HoldsTableLock()) << c.what;
    EXPECT_TRUE(SecondStationLocks()) << c.what;
  }
}

TEST_F(GoodsReceivedSaveTest, APriceChangeWhoseGrossPassesTheColumnChangesNothing) {
  // Gross 1000*1000000*1.08 = 1080000000.00, which fits; the price change below multiplies it by
  // ten and passes the column.
  ReceiptDocument doc = Doc({Line(12, 2, 8, 1000, 1000000)});
  const long header = SaveReceipt(doc);
  ASSERT_NE(header, 0);
  const long batch = std::stol(Rows("SELECT ID FROM PZ")[0]);
  const std::vector<std::string> before = Tables();
  RecordingReporter reporter;
  EXPECT_FALSE(StoreReceiptLinePrice(header, batch, 10000)) << "gross 10800000000.00";
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_EQ(Tables(), before);
  EXPECT_FALSE(ProgramConnection().HoldsTableLock());
  // The same batch accepts a smaller price right after the refusal: 2000*1000000*1.08 =
  // 2160000000.00, and the header's gross follows.
  ASSERT_TRUE(StoreReceiptLinePrice(header, batch, 2000));
  EXPECT_EQ(Rows("SELECT Brutto FROM PZH"), (std::vector<std::string>{"2160000000.00"}));
}

TEST_F(GoodsReceivedSaveTest, AFailedLockSendsNothingButTheGuardsOwn) {
  Sql("DROP TABLE PZ");
  ReceiptDocument doc = Doc({Line(11, 1, 23, 10, 1)});
  RecordingReporter reporter;
  // Reset after the DROP and the document are done, so that the count covers SaveReceipt alone.
  ResetStatementCount();
  EXPECT_EQ(SaveReceipt(doc), 0);
  // SET autocommit=0, the refused LOCK TABLES, SET autocommit=1.
  EXPECT_EQ(StatementCount(), 3u);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, "u_pz");
  EXPECT_EQ(Rows("SELECT Stan FROM Magazyn WHERE ID=11"), (std::vector<std::string>{"5.00"}));
  EXPECT_EQ(Rows("SELECT @@autocommit"), (std::vector<std::string>{"1"}));
}

TEST_F(GoodsReceivedSaveTest, AnEmptyDocumentSendsNothing) {
  ReceiptDocument doc = Doc({});
  // A document without lines is turned away before the first statement, even before autocommit is
  // touched.
  ResetStatementCount();
  EXPECT_EQ(SaveReceipt(doc), 0);
  EXPECT_EQ(StatementCount(), 0u);
}

TEST_F(GoodsReceivedSaveTest, CashPaymentIsCalledAfterTheUnlockForACashMethodOnly) {
  // The lock state is recorded during the callback, because after SaveReceipt returns the lock is
  // gone in either case and the order could no longer be seen.
  struct Call {
    std::string invoice;
    long header, supplier;
    double gross;
    bool locked, other_station_locks;
  };
  std::vector<Call> calls;
  const PurchaseCashPayment previous = SetPurchaseCashPayment(
      [&](std::string_view invoice, long header, long supplier, double gross) {
        // The invoice arrives as a string_view, so it is copied into a string to outlive the call.
        calls.push_back({std::string(invoice), header, supplier, gross, ProgramConnection().HoldsTableLock(),
                         SecondStationLocks()});
      });
  ReceiptDocument cash = Doc({Line(11, 1, 23, 10, 1), Line(11, 1, 23, 10, 1)}, 1);
  const long id = SaveReceipt(cash);
  ReceiptDocument transfer = Doc({Line(11, 1, 23, 10, 1)}, 2);
  ASSERT_NE(SaveReceipt(transfer), 0);
  // Payment 0 has no row in Zaplata: the document is stored all the same, but no cash payment
  // follows.
  ReceiptDocument unknown = Doc({Line(11, 1, 23, 10, 1)}, 0);
  ASSERT_NE(SaveReceipt(unknown), 0);
  SetPurchaseCashPayment(previous);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].invoice, "F/1\"'\\");
  EXPECT_EQ(calls[0].header, id);
  EXPECT_EQ(calls[0].supplier, 7);
  EXPECT_DOUBLE_EQ(calls[0].gross, 24.6);
  EXPECT_FALSE(calls[0].locked);
  EXPECT_TRUE(calls[0].other_station_locks);
  // All three documents raised the stock: 5+2+1+1=9.
  EXPECT_EQ(Rows("SELECT Stan FROM Magazyn WHERE ID=11"), (std::vector<std::string>{"9.00"}));
  EXPECT_EQ(Rows("SELECT BruttoZ FROM PZH WHERE ID=" + std::to_string(id)), (std::vector<std::string>{"0.00"}));
}

}  // namespace
}  // namespace krx
