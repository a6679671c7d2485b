// Reservation and issue on the fixture server: a station's sale lock and
// reservations, releases that give back only its own quantities and only
// while the card is its own, the checks before an issue writes, and the
// cash receipt called after the unlock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/db/stmt_counter.h"
#include "sales/issue.h"
#include "sales/reservation.h"
#include "sales/station.h"
#include "tests/support/recording_reporter.h"
#include "tests/warehouse/warehouse_fixture.h"

namespace krx {
namespace {

// Wiertarka (card 1): batches A (3 at 10.00) and B (5 at 12.00), card
// price 15.00, in warehouse 0 (no run state: the active warehouse is 0).
class SaleServerTest : public WarehouseServerTest {
 protected:
  void SetUp() override {
    WarehouseServerTest::SetUp();
    Sql("INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'23%','A',23)");
    Sql("INSERT INTO Magazyn (ID,Kod,Nazwa,StVAT_ID,Cena,Stan,Filia_ID) VALUES (1,'A001','Wiertarka',1,15,8,0)");
    Sql("INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,Filia_ID) VALUES (1,1,10,3,0),(2,1,12,5,0)");
    Sql("INSERT INTO Zaplata (ID,Nazwa,Kasa) VALUES (1,'gotowka','T'),(2,'przelew','N')");
    Sql("INSERT INTO Fakt (Nr,Filia_ID) VALUES (9,0)");
    Sql("INSERT INTO WZH (Nr,Filia_ID,SP) VALUES (19,0,0)");
    station_ = TakeStationId();
    ASSERT_NE(station_, 0);
    ASSERT_TRUE(EnterStationDatabase(station_));
  }

  // Takes the sale lock and reserves `quantity` at the card price.
  std::vector<SaleLine> Reserve(double quantity, ReserveResult expected = ReserveResult::kReserved) {
    GoodsCard card;
    EXPECT_EQ(TakeSaleLock(1, 0, station_, card), SaleLockResult::kTaken);
    SaleLine proto;
    proto.id = 1;
    proto.vat_id = 1;
    Pricing pricing;
    pricing.method = static_cast<int>(PriceMethod::kCardPrice);
    pricing.card_price = card.price;
    pricing.vat_percent = 23;
    std::vector<SaleLine> parts;
    EXPECT_EQ(ReserveQuantity(1, 0, quantity, proto, pricing, parts), expected);
    return MergeByPrice(parts);
  }

  std::vector<std::string> Card() { return Rows("SELECT Stan,RezerwaTMP,LockPID<>0 FROM Magazyn WHERE ID=1"); }
  std::vector<std::string> Batches() { return Rows("SELECT WzIlosc,RezerwaTMP FROM PZ ORDER BY ID"); }

  int station_ = 0;
};

std::vector<const SaleLine*> Pointers(const std::vector<SaleLine>& lines) {
  std::vector<const SaleLine*> out;
  for (const SaleLine& line : lines) out.push_back(&line);
  return out;
}

TEST_F(SaleServerTest, TheStationHoldsItsIdAndReclaimsOnlyItsOwnLeftovers) {
  // Its id lock, and its work lock in this database.
  const std::string id = std::to_string(station_);
  EXPECT_EQ(Rows("SELECT IS_USED_LOCK('krx:station:" + id + "')=CONNECTION_ID(),"
                 "IS_USED_LOCK(CONCAT('krx:station:" + id + ":',DATABASE()))=CONNECTION_ID()"),
            (std::vector<std::string>{"1|1"}));
  ResetStatementCount();
  ReclaimStationLeftovers(station_);
  EXPECT_EQ(StatementCount(), 1u);  // nothing carries the id: the one look

  // Left by a dead station of this id: card 1 (its reservation on card and
  // batches), card 2 (card and batch disagree: a holder is the only one
  // reserving a goods, so all of it was the dead one's). Card 3 carries
  // another id.
  Sql("UPDATE Magazyn SET LockPID=" + std::to_string(station_) + ",RezerwaTMP=3 WHERE ID=1");
  Sql("UPDATE PZ SET RezerwaTMP=ID WHERE Magazyn_ID=1");
  const std::string other = std::to_string(station_ == 65535 ? 1 : station_ + 1);
  Sql("INSERT INTO Magazyn (ID,Kod,Nazwa,StVAT_ID,Stan,RezerwaTMP,LockPID,Filia_ID) VALUES "
      "(2,'B','Mlotek',1,5,1," + std::to_string(station_) + ",0),(3,'C','Pila',1,5,1," + other + ",0)");
  Sql("INSERT INTO PZ (ID,Magazyn_ID,Cena,Ilosc,RezerwaTMP,Filia_ID) VALUES (3,2,7,5,2,0),(4,3,7,5,1,0)");
  ReclaimStationLeftovers(station_);
  EXPECT_EQ(Rows("SELECT ID,RezerwaTMP,LockPID<>0 FROM Magazyn ORDER BY ID"),
            (std::vector<std::string>{"1|0.00|0", "2|0.00|0", "3|1.00|1"}));
  EXPECT_EQ(Rows("SELECT RezerwaTMP FROM PZ ORDER BY ID"), (std::vector<std::string>{"0.00", "0.00", "0.00", "1.00"}));
}

TEST_F(SaleServerTest, AStationHoldsCardsOnlyInTheDatabaseItWorksIn) {
  // Station 65535's card here; the station of that id now lives and works
  // in another company database (ids are the server's).
  Sql("UPDATE Magazyn SET LockPID=65535 WHERE ID=1");
  auto other = testsupport::ConnectAs("admin", db_.name());
  ASSERT_EQ(mysql_query(other.get(), "SELECT GET_LOCK('krx:station:65535',0),"
                                     "GET_LOCK('krx:station:65535:another_company',0)"),
            0);
  mysql_free_result(mysql_store_result(other.get()));
  GoodsCard card;
  EXPECT_EQ(TakeSaleLock(1, 0, station_, card), SaleLockResult::kTaken);
  EXPECT_EQ(Card(), (std::vector<std::string>{"8.00|0.00|1"}));

  // Working here, it holds its card.
  Sql("UPDATE Magazyn SET LockPID=65535 WHERE ID=1");
  ASSERT_EQ(mysql_query(other.get(), "SELECT GET_LOCK(CONCAT('krx:station:65535:',DATABASE()),0)"), 0);
  mysql_free_result(mysql_store_result(other.get()));
  EXPECT_EQ(TakeSaleLock(1, 0, station_, card), SaleLockResult::kHeldElsewhere);
}

TEST_F(SaleServerTest, NoStationIdWhenItsStatementFails) {
  SqlStatement kill(ProgramConnection());
  kill.Raw("KILL CONNECTION_ID()");
  RecordingReporter reporter;
  ProgramConnection().Execute(kill, {});
  reporter.reports.clear();
  EXPECT_EQ(TakeStationId(), 0);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].unit, kSalesUnit);
}

TEST_F(SaleServerTest, ReserveSplitsOverBatchesAndReleaseGivesBackOnlyItsOwn) {
  const std::vector<SaleLine> lines = Reserve(4);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].allocations.size(), 2u);
  EXPECT_EQ(Card(), (std::vector<std::string>{"8.00|4.00|1"}));
  EXPECT_EQ(Batches(), (std::vector<std::string>{"0.00|3.00", "0.00|1.00"}));

  // A transfer reserves one more on batch B meanwhile (batches only).
  Sql("UPDATE PZ SET RezerwaTMP=RezerwaTMP+1 WHERE ID=2");
  ASSERT_TRUE(ApplyRelease(PlanRelease(Pointers(lines), {}), station_));
  EXPECT_EQ(Card(), (std::vector<std::string>{"8.00|0.00|0"}));
  EXPECT_EQ(Batches(), (std::vector<std::string>{"0.00|0.00", "0.00|1.00"}));
}

TEST_F(SaleServerTest, ReleaseLeavesACardAnotherStationHolds) {
  const std::vector<SaleLine> lines = Reserve(2);
  // Another station's id and reservation on the card (as after our issue
  // and its own pick).
  Sql("UPDATE Magazyn SET LockPID=65535,RezerwaTMP=5 WHERE ID=1");
  ASSERT_TRUE(ApplyRelease(PlanRelease(Pointers(lines), {}), station_));
  EXPECT_EQ(Rows("SELECT RezerwaTMP,LockPID FROM Magazyn"), (std::vector<std::string>{"5.00|65535"}));
  EXPECT_EQ(Batches(), (std::vector<std::string>{"0.00|2.00", "0.00|0.00"}));
}

TEST_F(SaleServerTest, AQuantityTheFreshBatchesLackReservesNothing) {
  // A transfer took 2 of batch B after the entry opened.
  GoodsCard card;
  ASSERT_EQ(TakeSaleLock(1, 0, station_, card), SaleLockResult::kTaken);
  Sql("UPDATE PZ SET RezerwaTMP=2 WHERE ID=2");
  SaleLine proto;
  proto.id = 1;
  std::vector<SaleLine> parts;
  EXPECT_EQ(ReserveQuantity(1, 0, 7, proto, Pricing{}, parts), ReserveResult::kShortage);
  EXPECT_TRUE(parts.empty());
  EXPECT_EQ(Card(), (std::vector<std::string>{"8.00|0.00|1"}));
  EXPECT_EQ(Batches(), (std::vector<std::string>{"0.00|0.00", "0.00|2.00"}));
}

TEST_F(SaleServerTest, InvoiceIssueConsumesTheReservationAndCallsTheCashReceiptAfterTheUnlock) {
  std::vector<SaleLine> lines = Reserve(4);
  SaleHeader header;
  header.customer_id = 3;
  header.payment_id = 1;
  header.sale_date = header.issue_date = "2026-12-17";
  const StoredSale stored = StoreSale(header, lines, station_);
  ASSERT_NE(stored.id, 0);
  EXPECT_EQ(stored.number, 10);
  EXPECT_EQ(Fixed2(stored.gross), "73.80");  // 18.45 * 4
  EXPECT_EQ(Card(), (std::vector<std::string>{"4.00|0.00|0"}));
  EXPECT_EQ(Batches(), (std::vector<std::string>{"3.00|0.00", "1.00|0.00"}));
  EXPECT_EQ(Rows("SELECT Nr,Cena,Ilosc,PZ_ID FROM WZ ORDER BY PZ_ID"),
            (std::vector<std::string>{"20|15.00|3.00|1", "20|15.00|1.00|2"}));

  const std::size_t before = RecordedCashReceipts().size();
  PayInCash(header.payment_id, stored.number, stored.id, header.customer_id, stored.gross);
  PayInCash(2, stored.number, stored.id, header.customer_id, stored.gross);  // not cash
  ASSERT_EQ(RecordedCashReceipts().size(), before + 1);
  const CashReceiptCall& call = RecordedCashReceipts().back();
  EXPECT_EQ(call.number, 10);
  EXPECT_EQ(call.invoice_id, stored.id);
  EXPECT_EQ(call.customer_id, 3);
  EXPECT_EQ(Fixed2(call.gross), "73.80");
  EXPECT_FALSE(call.under_table_lock);
}

// A receipt keeps with each line the unit gross the fiscal printer gets,
// which the net it stores may not give back: typed at 6.4959, the printer
// gets 7.99 and the net stored is 6.50 (6.50 * 1.23 = 8.00). An invoice's
// lines keep none.
TEST_F(SaleServerTest, AReceiptLineKeepsTheGrossThePrinterGets) {
  for (SaleKind kind : {SaleKind::kReceipt, SaleKind::kInvoice}) {
    std::vector<SaleLine> lines = Reserve(3);
    ASSERT_EQ(lines.size(), 1u);
    SaleLine service;
    service.id = 1;
    service.vat_id = 1;
    service.service = true;
    service.quantity = 2;
    lines.push_back(service);
    for (SaleLine& line : lines) {
      line.net = 6.4959;
      line.vat_percent = 23;
      line.gross = 1.23 * line.net;
    }
    SaleHeader header;
    header.kind = kind;
    header.customer_id = kind == SaleKind::kInvoice ? 3 : 0;
    header.payment_id = kind == SaleKind::kInvoice ? 2 : 0;
    header.sale_date = header.issue_date = "2026-12-17";
    ASSERT_NE(StoreSale(header, lines, station_).id, 0);
  }
  EXPECT_EQ(Rows("SELECT Paragon.Brutto FROM Paragon"), (std::vector<std::string>{"39.95"}));  // 7.99 * 5
  EXPECT_EQ(Rows("SELECT Cena,CenaBrutto,Ilosc FROM WZ ORDER BY ID"),
            (std::vector<std::string>{"6.50|7.99|3.00", "6.50|0.00|3.00"}));
  EXPECT_EQ(Rows("SELECT Cena,CenaBrutto,Paragon_Nr<>0 FROM US ORDER BY ID"),
            (std::vector<std::string>{"6.50|7.99|1", "6.50|0.00|0"}));
}

TEST_F(SaleServerTest, AnIssueWhoseReservationWentWritesNothing) {
  std::vector<SaleLine> lines = Reserve(4);
  Sql("UPDATE PZ SET RezerwaTMP=0 WHERE ID=2");
  SaleHeader header;
  header.sale_date = header.issue_date = "2026-12-17";
  EXPECT_EQ(StoreSale(header, lines, station_).id, 0);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Fakt"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM WZ"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Card(), (std::vector<std::string>{"8.00|4.00|1"}));
}

TEST_F(SaleServerTest, AReceiptLineWithoutAFiscalLetterIsRefusedBeforeAnyWrite) {
  Sql("INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (2,'zw','',0),(3,'np','H',0)");
  for (long rate : {2L, 3L, 9L}) {
    std::vector<SaleLine> lines = Reserve(1);
    lines[0].vat_id = rate;
    SaleHeader header;
    header.kind = SaleKind::kReceipt;
    header.sale_date = header.issue_date = "2026-12-17";
    EXPECT_EQ(StoreSale(header, lines, station_).id, 0) << rate;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM Paragon"), (std::vector<std::string>{"0"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM WZH WHERE Nr>19"), (std::vector<std::string>{"0"}));
    ASSERT_TRUE(ApplyRelease(PlanRelease(Pointers(lines), {}), station_));
  }
  EXPECT_EQ(Card(), (std::vector<std::string>{"8.00|0.00|0"}));
}

// Fakt.Brutto is a double(12,2): a document whose gross total would pass it
// is refused before a statement is sent (the server would clip it); the
// check counts the discount, as the stored total does.
TEST_F(SaleServerTest, AGrossTotalPastTheColumnIsRefusedBeforeAnyStatement) {
  std::vector<SaleLine> lines = Reserve(4);
  SaleLine service;
  service.id = 1;
  service.service = true;
  service.vat_percent = 23;
  service.net = 9500000000;  // 11685000000.00 gross
  service.quantity = 1;
  lines.push_back(service);
  SaleHeader header;
  header.customer_id = 3;
  header.payment_id = 2;
  header.sale_date = header.issue_date = "2026-12-17";
  ResetStatementCount();
  std::vector<SaleLine> refused = lines;
  EXPECT_EQ(StoreSale(header, refused, station_).id, 0);
  EXPECT_EQ(StatementCount(), 0u);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM Fakt"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM WZ"), (std::vector<std::string>{"0"}));
  EXPECT_EQ(Card(), (std::vector<std::string>{"8.00|4.00|1"}));

  header.discount_on = true;
  header.discount_percent = 50;
  const StoredSale stored = StoreSale(header, lines, station_);
  ASSERT_NE(stored.id, 0);
  EXPECT_EQ(Fixed2(stored.gross), "5842500036.90");  // 30.00 + 6.90 + 5842500000.00 (4 * 9.23 was 36.92)
  EXPECT_EQ(Rows("SELECT Brutto,VATStawki FROM Fakt WHERE ID=" + std::to_string(stored.id)),
            (std::vector<std::string>{"5842500036.90|T"}));
}

TEST_F(SaleServerTest, AnIssueSendsAtMostTwoPerLineThreePerBatchOnePerServiceAndTwelve) {
  // 50 goods of two batches each, every line taking from both.
  Sql("INSERT INTO Magazyn (ID,Kod,Nazwa,StVAT_ID,Cena,Stan,Filia_ID) "
      "SELECT 100+seq,CONCAT('K',seq),'Towar',1,15,4,0 FROM seq_1_to_50");
  Sql("INSERT INTO PZ (Magazyn_ID,Cena,Ilosc,Filia_ID) SELECT 100+seq,10,2,0 FROM seq_1_to_50");
  Sql("INSERT INTO PZ (Magazyn_ID,Cena,Ilosc,Filia_ID) SELECT 100+seq,12,2,0 FROM seq_1_to_50");
  std::vector<SaleLine> lines;
  for (long id = 101; id <= 150; ++id) {
    GoodsCard card;
    ASSERT_EQ(TakeSaleLock(id, 0, station_, card), SaleLockResult::kTaken);
    SaleLine proto;
    proto.id = id;
    proto.vat_id = 1;
    Pricing pricing;
    pricing.method = static_cast<int>(PriceMethod::kCardPrice);
    pricing.card_price = 15;
    std::vector<SaleLine> parts;
    ASSERT_EQ(ReserveQuantity(id, 0, 3, proto, pricing, parts), ReserveResult::kReserved);
    for (const SaleLine& line : MergeByPrice(parts)) lines.push_back(line);
  }
  SaleLine service;
  service.id = 1;
  service.service = true;
  service.net = 30;
  service.quantity = 1;
  lines.push_back(service);
  SaleHeader header;
  header.sale_date = header.issue_date = "2026-12-17";
  ResetStatementCount();
  ASSERT_NE(StoreSale(header, lines, station_).id, 0);
  EXPECT_LE(StatementCount(), 2u * 50 + 3u * 100 + 1 + 12);
  EXPECT_EQ(Rows("SELECT COUNT(*),SUM(Ilosc) FROM WZ"), (std::vector<std::string>{"100|150.00"}));
}

}  // namespace
}  // namespace krx
