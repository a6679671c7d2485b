// Transfers on a real company database, without a screen: what a save
// stores on both sides and what it costs, what a failure leaves behind,
// how reservations move on a batch and its card, and whose card a
// transfer may take.
#include <mysql.h>

#include <memory>
#include <string>
#include <vector>

#include "app/db/stmt_counter.h"
#include "mgbase/tconf.h"
#include "tests/support/recording_reporter.h"
#include "tests/support/test_server.h"
#include "tests/warehouse/warehouse_fixture.h"
#include "warehouse/transfer.h"

namespace krx {
namespace {

using Rows_ = std::vector<std::string>;

class TransferServerTest : public WarehouseServerTest {
 protected:
  void SetUp() override {
    WarehouseServerTest::SetUp();
    if (HasFatalFailure()) return;
    AddTwoWarehousesAndRates();
    Sql("INSERT INTO Kategoria (ID,Nazwa) VALUES (3,'Napoje')");
    // Card 11's name holds a quote and a backslash; batch 102 has another
    // rate than its card.
    Sql("INSERT INTO Magazyn (ID,Nazwa,Kategoria_ID,Il_Jedn,SWW,StVAT_ID,Stan,Stan_Min,Filia_ID) VALUES "
        "(11,'Wo\"da \\\\ 1',3,'szt','S\"1',1,10,4,1),(12,'Sok',3,'l','',1,2,0,1)");
    Sql("INSERT INTO PZH (ID,Nr,SP,NrFakt,Data,Filia_ID) VALUES (1,1,0,'F','2026-12-01',1)");
    Sql("INSERT INTO PZ (ID,Nr,SP,Magazyn_ID,Cena,Ilosc,WzIlosc,RezerwaTMP,StVAT_ID,Filia_ID) VALUES "
        "(101,1,0,11,2.50,10,0,0,1,1),(102,1,0,12,1.20,2,0,0,2,1)");
    UseRunState(1);
    gConf->pid = kStation;
  }

  static constexpr int kStation = 7;

  static TransferItem Item(long goods, long batch, const char* name, double price, double quantity, long vat) {
    TransferItem item;
    item.goods_id = goods;
    item.batch_id = batch;
    item.name = name;
    item.price = price;
    item.quantity = quantity;
    item.vat_id = vat;
    return item;
  }
  static TransferDocument Doc(long target, std::vector<TransferItem> items) {
    TransferDocument doc;
    doc.date = "2026.12.15";
    doc.target_id = target;
    doc.items = std::move(items);
    return doc;
  }
  // Reserves each item's quantity as the quantity step does.
  void Reserve(const std::vector<TransferItem>& items) {
    for (const TransferItem& item : items) {
      ASSERT_EQ(ChangeReservation(item.goods_id, item.batch_id, 0, item.quantity), ReserveResult::kDone);
    }
  }
  Rows_ Tables() {
    return Dump({"SELECT * FROM Magazyn ORDER BY ID", "SELECT * FROM PZH ORDER BY ID", "SELECT * FROM PZ ORDER BY ID",
                 "SELECT * FROM WZH ORDER BY ID", "SELECT * FROM WZ ORDER BY ID"});
  }
  bool SecondStationLocks() { return OtherStationLocks("Magazyn WRITE, WZH WRITE, WZ WRITE, PZH WRITE, PZ WRITE"); }
};

TEST_F(TransferServerTest, SavesBothSidesAndCopiesTheCardOnce) {
  const char* name = "Wo\"da \\ 1";
  TransferDocument doc = Doc(2, {Item(11, 101, name, 2.5, 4, 1), Item(11, 101, name, 2.5, 1, 1),
                                 Item(12, 102, "Sok", 1.2, 2, 2)});
  Reserve(doc.items);
  EXPECT_EQ(Rows("SELECT RezerwaTMP FROM PZ WHERE ID=101"), Rows_{"5.00"});
  EXPECT_EQ(Rows("SELECT ID,RezerwaTMP,LockPID FROM Magazyn ORDER BY ID"), (Rows_{"11|5.00|7", "12|2.00|7"}));
  RecordingReporter reporter;
  ResetStatementCount();
  ASSERT_TRUE(SaveTransfer(doc));
  // Two cards made (10 each), one found (8), and the 9 of the document.
  EXPECT_EQ(StatementCount(), 10u * 2 + 8 + 9);
  EXPECT_TRUE(reporter.reports.empty());
  EXPECT_EQ(Rows("SELECT Nr,Data,NrFakt,Odb_ID,Filia_ID,SP FROM WZH"), Rows_{"1|2026-12-15|0|2|1|2"});
  EXPECT_EQ(Rows("SELECT Nr,Magazyn_ID,Cena,CenaPZ,Ilosc,StVAT_ID,PZ_ID,SP,Filia_ID FROM WZ ORDER BY ID"),
            (Rows_{"1|11|2.50|2.50|4.00|1|101|2|1", "1|11|2.50|2.50|1.00|1|101|2|1",
                   "1|12|1.20|1.20|2.00|2|102|2|1"}));
  EXPECT_EQ(Rows("SELECT ID,WzIlosc,RezerwaTMP FROM PZ WHERE Filia_ID=1 ORDER BY ID"),
            (Rows_{"101|5.00|0.00", "102|2.00|0.00"}));
  EXPECT_EQ(Rows("SELECT Nr,NrFakt,Dost_ID,Zaplata_ID,Data,SP FROM PZH WHERE Filia_ID=2"),
            Rows_{"1|MM|0|0|2026-12-15|2"});
  // The name is copied unchanged; Sok's batch rate (8%) finds no card, the
  // copy takes the card's own rate.
  EXPECT_EQ(Rows("SELECT Nazwa,Kategoria_ID,Il_Jedn,SWW,StVAT_ID,Stan,Stan_Min FROM Magazyn WHERE Filia_ID=2 "
                 "ORDER BY ID"),
            (Rows_{std::string(name) + "|3|szt|S\"1|1|5.00|0.00", "Sok|3|l||1|2.00|0.00"}));
  // The cards' reservations went with their batches', and both are let go.
  EXPECT_EQ(Rows("SELECT ID,Stan,RezerwaTMP,LockPID FROM Magazyn WHERE Filia_ID=1 ORDER BY ID"),
            (Rows_{"11|5.00|0.00|0", "12|0.00|0.00|0"}));
  EXPECT_EQ(Rows("SELECT p.Nr,m.Nazwa,p.NrFakt,p.Cena,p.Ilosc,p.StVAT_ID,p.WzIlosc,p.RezerwaTMP,p.SP FROM PZ p,"
                 "Magazyn m WHERE p.Magazyn_ID=m.ID AND p.Filia_ID=2 ORDER BY p.ID"),
            (Rows_{"1|" + std::string(name) + "|MM|2.50|4.00|1|0.00|0.00|2",
                   "1|" + std::string(name) + "|MM|2.50|1.00|1|0.00|0.00|2", "1|Sok|MM|1.20|2.00|2|0.00|0.00|2"}));
  // Σ MM- = Σ MM+ per goods name.
  EXPECT_EQ(Rows("SELECT m.Nazwa,SUM(w.Ilosc) FROM WZ w,Magazyn m WHERE w.Magazyn_ID=m.ID GROUP BY m.Nazwa "
                 "ORDER BY m.Nazwa"),
            Rows("SELECT m.Nazwa,SUM(p.Ilosc) FROM PZ p,Magazyn m WHERE p.Magazyn_ID=m.ID AND p.SP=2 "
                 "GROUP BY m.Nazwa ORDER BY m.Nazwa"));
  EXPECT_TRUE(SecondStationLocks());
  // The series go on separately; the rate mismatch makes a new card again.
  TransferDocument next = Doc(2, {Item(12, 102, "Sok", 1.2, 0, 2)});
  ASSERT_EQ(HoldForTransfer(12), ReserveResult::kDone);
  ASSERT_TRUE(SaveTransfer(next));
  EXPECT_EQ(Rows("SELECT Nr FROM WZH ORDER BY ID"), (Rows_{"1", "2"}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Magazyn WHERE Filia_ID=2 AND Nazwa='Sok'"), Rows_{"2"});
}

TEST_F(TransferServerTest, TheActiveWarehouseAsTargetMovesStockOntoANewBatch) {
  TransferDocument doc = Doc(1, {Item(11, 101, "Wo\"da \\ 1", 2.5, 3, 1)});
  Reserve(doc.items);
  ResetStatementCount();
  ASSERT_TRUE(SaveTransfer(doc));
  EXPECT_EQ(StatementCount(), 8u + 9);
  EXPECT_EQ(Rows("SELECT ID,Stan FROM Magazyn ORDER BY ID"), (Rows_{"11|10.00", "12|2.00"}));
  EXPECT_EQ(Rows("SELECT Magazyn_ID,Ilosc,WzIlosc,SP FROM PZ WHERE Magazyn_ID=11 ORDER BY ID"),
            (Rows_{"11|10.00|3.00|0", "11|3.00|0.00|2"}));
}

TEST_F(TransferServerTest, AFailedWriteStoresNothing) {
  Sql("CREATE TRIGGER wz_fault BEFORE INSERT ON WZ FOR EACH ROW "
      "IF NEW.Ilosc=13.13 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='injected'; END IF");
  Sql("CREATE TRIGGER pz_fault BEFORE INSERT ON PZ FOR EACH ROW "
      "IF NEW.Ilosc=13.13 AND NEW.SP=2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='injected'; END IF");
  Sql("UPDATE PZ SET Ilosc=20 WHERE ID=101");
  Sql("UPDATE Magazyn SET Stan=20 WHERE ID=11");
  const std::vector<TransferItem> items = {Item(11, 101, "Wo\"da \\ 1", 2.5, 1, 1), Item(11, 101, "x", 2.5, 13.13, 1)};
  Reserve(items);
  const Rows_ before = Tables();
  struct Case {
    const char* what;
    std::size_t reports;
  } cases[] = {{"WZ", 1}, {"target PZ", 1}, {"a card another station took", 0}};
  for (const Case& c : cases) {
    const std::string what = c.what;
    TransferDocument doc = Doc(2, items);
    // The WZ trigger fires on any 13.13 line: turn it off for the second case.
    if (what == "target PZ") Sql("DROP TRIGGER wz_fault");
    if (what == "a card another station took") {
      Sql("DROP TRIGGER pz_fault");
      Sql("UPDATE Magazyn SET LockPID=8 WHERE ID=11");
    }
    RecordingReporter reporter;
    EXPECT_FALSE(SaveTransfer(doc)) << what;
    EXPECT_EQ(reporter.reports.size(), c.reports) << what;
    if (what == "a card another station took") Sql("UPDATE Magazyn SET LockPID=7 WHERE ID=11");
    EXPECT_EQ(Tables(), before) << what;
    EXPECT_EQ(Rows("SELECT @@autocommit"), Rows_{"1"}) << what;
    EXPECT_FALSE(ProgramConnection().HoldsTableLock()) << what;
    EXPECT_TRUE(SecondStationLocks()) << what;
  }
  // No items: told, nothing sent.
  TransferDocument empty = Doc(2, {});
  ResetStatementCount();
  EXPECT_FALSE(SaveTransfer(empty));
  EXPECT_EQ(StatementCount(), 0u);
}

// Stan is a double(12,2), which the server would clip: a transfer that
// would raise a target card past it is refused before its first write (a
// source card's stock, which the trigger would report) and leaves no
// lock; what the document takes out of a card of its own target
// warehouse counts.
TEST_F(TransferServerTest, ATargetStockPastTheColumnIsRefusedBeforeAnyWrite) {
  Sql("INSERT INTO Magazyn (ID,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Stan,Filia_ID) VALUES "
      "(13,'Cukier',3,'kg',1,6000000000,1),(14,'CUKIER ',3,'kg',1,6000000000,1),"
      "(21,'Wo\"da \\\\ 1',3,'szt',1,9999999999,2)");
  Sql("INSERT INTO PZ (ID,Nr,SP,Magazyn_ID,Cena,Ilosc,WzIlosc,RezerwaTMP,StVAT_ID,Filia_ID) VALUES "
      "(103,1,0,13,1,6000000000,0,0,1,1),(104,1,0,14,1,6000000000,0,0,1,1)");
  const struct {
    const char* what;
    std::vector<TransferItem> items;
  } cases[] = {
      {"a card found at 9999999999.00 raised by 1", {Item(11, 101, "Wo\"da \\ 1", 2.5, 1, 1)}},
      {"two goods of one name, as the server compares names, onto the card the first creates",
       {Item(13, 103, "Cukier", 1, 6000000000, 1), Item(14, 104, "CUKIER ", 1, 6000000000, 1)}},
  };
  for (const auto& c : cases) Reserve(c.items);
  Sql("CREATE TRIGGER no_stock_write BEFORE UPDATE ON Magazyn FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='written'");
  for (const auto& c : cases) {
    const Rows_ before = Tables();
    TransferDocument doc = Doc(2, c.items);
    RecordingReporter reporter;
    EXPECT_FALSE(SaveTransfer(doc)) << c.what;
    EXPECT_TRUE(reporter.reports.empty()) << c.what;
    EXPECT_EQ(Tables(), before) << c.what;
    EXPECT_FALSE(ProgramConnection().HoldsTableLock()) << c.what;
    EXPECT_TRUE(SecondStationLocks()) << c.what;
  }
  Sql("DROP TRIGGER no_stock_write");

  // Into the active warehouse, a card at the largest stock finds itself:
  // the item leaves it and comes back.
  Sql("UPDATE Magazyn SET Stan=9999999999.99 WHERE ID=11");
  Sql("UPDATE PZ SET Ilosc=9999999999.99 WHERE ID=101");
  TransferDocument own = Doc(1, cases[0].items);
  ASSERT_TRUE(SaveTransfer(own));
  EXPECT_EQ(Rows("SELECT Stan FROM Magazyn WHERE ID=11"), Rows_{"9999999999.99"});
  EXPECT_EQ(Rows("SELECT Ilosc,SP FROM PZ WHERE Magazyn_ID=11 ORDER BY ID"),
            (Rows_{"9999999999.99|0", "1.00|2"}));
}

// The window holds its items against the target cards as the save will,
// without writing or keeping anything: several items of one goods count
// together, a card the save would create is matched by name as the server
// matches it, and what leaves a card of the target warehouse comes back.
TEST_F(TransferServerTest, TheWindowHoldsItemsAgainstTheTargetCardsAsTheSaveWill) {
  Sql("INSERT INTO Magazyn (ID,Nazwa,Kategoria_ID,Il_Jedn,StVAT_ID,Stan,Filia_ID) VALUES "
      "(13,'Cukier',3,'kg',1,6000000000,1),(14,'CUKIER ',3,'kg',1,6000000000,1),"
      "(21,'Wo\"da \\\\ 1',3,'szt',1,9999999997,2)");
  const char* water = "Wo\"da \\ 1";
  const struct {
    const char* what;
    long target;
    std::vector<TransferItem> items;
    bool fits;
  } cases[] = {
      {"one item up to the largest stock", 2, {Item(11, 101, water, 2.5, 2.99, 1)}, true},
      {"two items of one goods past it together", 2,
       {Item(11, 101, water, 2.5, 2, 1), Item(11, 101, water, 2.5, 1, 1)}, false},
      {"two goods of one name onto the card the first creates", 2,
       {Item(13, 0, "Cukier", 1, 6000000000, 1), Item(14, 0, "CUKIER ", 1, 6000000000, 1)}, false},
      {"no target chosen yet", 0,
       {Item(13, 0, "Cukier", 1, 6000000000, 1), Item(14, 0, "CUKIER ", 1, 6000000000, 1)}, true},
      {"into the active warehouse: the item leaves its card and comes back", 1,
       {Item(11, 101, water, 2.5, 9999999990, 1)}, true},
  };
  const Rows_ before = Tables();
  for (const auto& c : cases) {
    RecordingReporter reporter;
    EXPECT_EQ(TransferFits(Doc(c.target, c.items)), c.fits) << c.what;
    EXPECT_TRUE(reporter.reports.empty()) << c.what;
    EXPECT_EQ(Tables(), before) << c.what;
    EXPECT_EQ(Rows("SELECT @@autocommit"), Rows_{"1"}) << c.what;
    EXPECT_FALSE(ProgramConnection().HoldsTableLock()) << c.what;
  }
}

TEST_F(TransferServerTest, ReservationsAreBoundedNowAndGiveBackOnlyTheirOwn) {
  // The document's other line holds 2 of batch 101's 10, 3 are issued.
  Sql("UPDATE PZ SET WzIlosc=3,RezerwaTMP=2 WHERE ID=101");
  Sql("UPDATE Magazyn SET RezerwaTMP=2,LockPID=7 WHERE ID=11");
  Sql("UPDATE PZ SET WzIlosc=3 WHERE ID=102");  // free -1
  struct Case {
    const char* what;
    long goods, batch;
    double old_quantity, new_quantity;
    ReserveResult result;
    const char* reserved_after;  // batch|card
  } cases[] = {
      {"above the free 5", 11, 101, 0, 5.01, ReserveResult::kRefused, "2.00|2.00"},
      {"the free 5 exactly", 11, 101, 0, 5, ReserveResult::kDone, "7.00|7.00"},
      {"own 5 counts back: down to 1", 11, 101, 5, 1, ReserveResult::kDone, "3.00|3.00"},
      {"own 1 and free 4: 5 again", 11, 101, 1, 5, ReserveResult::kDone, "7.00|7.00"},
      {"negative free refuses 0.01", 12, 102, 0, 0.01, ReserveResult::kRefused, "0.00|0.00"},
      {"a batch gone", 11, 999, 0, 1, ReserveResult::kGone, nullptr},
      {"a batch of another goods", 12, 101, 0, 1, ReserveResult::kGone, "7.00|0.00"},
  };
  for (const Case& c : cases) {
    ResetStatementCount();
    EXPECT_EQ(ChangeReservation(c.goods, c.batch, c.old_quantity, c.new_quantity), c.result) << c.what;
    // Independent of the document: the guard, two reads, at most three writes.
    EXPECT_LE(StatementCount(), 10u) << c.what;
    if (c.reserved_after != nullptr) {
      EXPECT_EQ(Rows("SELECT PZ.RezerwaTMP,Magazyn.RezerwaTMP FROM PZ,Magazyn WHERE PZ.ID=" + std::to_string(c.batch) +
                     " AND Magazyn.ID=" + std::to_string(c.goods)),
                Rows_{c.reserved_after})
          << c.what;
    }
  }
  // The lists: a negative free quantity is offered, a free 0 is not.
  auto listed = LoadTransferBatches(12);
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].free, -1);
  listed = LoadTransferBatches(11);  // 10 - 3 issued - 7 reserved
  ASSERT_TRUE(listed.has_value());
  EXPECT_TRUE(listed->empty());
  // Two items on one batch (5 of the 7): each gives back only its own; a
  // vanished batch is skipped. The card is let go once it holds nothing.
  ASSERT_TRUE(ReleaseReservations({Item(11, 101, "", 2.5, 3, 1), Item(11, 999, "", 1, 1, 1)}));
  EXPECT_EQ(Rows("SELECT RezerwaTMP FROM PZ WHERE ID=101"), Rows_{"4.00"});
  EXPECT_EQ(Rows("SELECT RezerwaTMP,LockPID FROM Magazyn WHERE ID=11"), Rows_{"3.00|7"});
  ASSERT_TRUE(ReleaseReservations({Item(11, 101, "", 2.5, 3, 1)}));
  EXPECT_EQ(Rows("SELECT RezerwaTMP FROM PZ WHERE ID=101"), Rows_{"1.00"});
  EXPECT_EQ(Rows("SELECT RezerwaTMP,LockPID FROM Magazyn WHERE ID=11"), Rows_{"0.00|0"});
  // Card 12 was taken by the refused step but holds nothing: let go.
  EXPECT_EQ(Rows("SELECT LockPID FROM Magazyn WHERE ID=12"), Rows_{"7"});
  ASSERT_TRUE(LetGoOfCard(12));
  EXPECT_EQ(Rows("SELECT LockPID FROM Magazyn WHERE ID=12"), Rows_{"0"});
  EXPECT_TRUE(SecondStationLocks());
}

TEST_F(TransferServerTest, TakesAFreeOrDeadHoldersCardButNeverALiveOnes) {
  // Station 65000 works in this database (its work lock held elsewhere).
  auto other = testsupport::ConnectAs("admin", db_.name());
  ASSERT_EQ(mysql_query(other.get(), "SELECT GET_LOCK(CONCAT('krx:station:65000:',DATABASE()),0)"), 0);
  mysql_free_result(mysql_store_result(other.get()));
  struct Case {
    const char* what;
    const char* card;     // LockPID,RezerwaTMP of card 11 before
    double batch;         // RezerwaTMP of batch 101 before
    ReserveResult result;
    const char* after;    // LockPID|card RezerwaTMP|batch RezerwaTMP
  } cases[] = {
      {"free", "0,0", 0, ReserveResult::kDone, "7|0.00|0.00"},
      {"this station's", "7,2", 2, ReserveResult::kDone, "7|2.00|2.00"},
      {"a live station's", "65000,2", 2, ReserveResult::kHeldElsewhere, "65000|2.00|2.00"},
      {"a dead station's sale or transfer", "65001,2", 3, ReserveResult::kDone, "7|0.00|0.00"},
  };
  for (const Case& c : cases) {
    const std::string card = c.card;
    const auto comma = card.find(',');
    Sql("UPDATE Magazyn SET LockPID=" + card.substr(0, comma) + ",RezerwaTMP=" + card.substr(comma + 1) +
        " WHERE ID=11");
    Sql("UPDATE PZ SET RezerwaTMP=" + std::to_string(c.batch) + " WHERE ID=101");
    EXPECT_EQ(HoldForTransfer(11), c.result) << c.what;
    EXPECT_EQ(Rows("SELECT LockPID,Magazyn.RezerwaTMP,PZ.RezerwaTMP FROM Magazyn,PZ WHERE Magazyn.ID=11 AND PZ.ID=101"),
              Rows_{c.after})
        << c.what;
    // A quantity step on the card is refused alike, or reserved.
    EXPECT_EQ(ChangeReservation(11, 101, 0, 1), c.result) << c.what;
  }
  EXPECT_TRUE(SecondStationLocks());
}

}  // namespace
}  // namespace krx
