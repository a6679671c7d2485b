// What the goods information window costs on a warehouse of 20,000 goods
// with five delivery batches each (and as many in a second warehouse):
//   goods_info_open_statements  statements to open it: customers, goods and
//                               the purchase prices of the focused goods (3)
//   goods_info_move_statements  statements for 1,000 moves of the focus (1,000)
//   goods_info_move_ratio       the 1,000 moves against the same 1,000
//                               purchase-price queries sent straight through
//                               the client library (at most 2)
//   goods_info_price_by_Magazyn_ID_key  the server reads the batches of one
//                               goods through the PZ.Magazyn_ID key (1)
// The window runs headless: its list is moved as the keys would move it.
#include "catalogues/goods_info.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "app/registers/sql_listbox.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "mgbase/tconf.h"
#include "tests/support/test_server.h"

namespace {

using krx::bench::Now;

constexpr int kGoods = 20000;
constexpr int kMoves = 1000;
constexpr int kRounds = 3;

using krx::bench::Sql;

void Fill(MYSQL* conn) {
  Sql(conn, "INSERT INTO Filia (ID,Nazwa,Symbol) VALUES (1,'Centrala','M1'),(2,'Druga','M2')");
  Sql(conn, "INSERT INTO StVAT (ID,Nazwa,Kod,Procent) VALUES (1,'22%','A',22)");
  Sql(conn, "INSERT INTO Kategoria (ID,Nazwa) VALUES (1,'Narzedzia')");
  Sql(conn, "INSERT INTO Odb (Nazwa,NIP,UpustProc) SELECT CONCAT('Odbiorca ',seq),seq,seq%20 FROM seq_1_to_200");
  for (int warehouse : {1, 2}) {
    Sql(conn,
        "INSERT INTO Magazyn (Kod,Nazwa,Kategoria_ID,StVAT_ID,MarzaProc,Cena,Stan,Filia_ID) "
        "SELECT CONCAT('K',LPAD(seq,6,'0')),CONCAT('Towar ',seq),1,1,seq%50,seq%1000,seq%4," +
            std::to_string(warehouse) + " FROM seq_1_to_" + std::to_string(kGoods));
  }
  Sql(conn,
      "INSERT INTO PZ (Nr,Magazyn_ID,Cena,Ilosc,WzIlosc,StVAT_ID,Filia_ID) "
      "SELECT b.seq,m.ID,m.Cena*0.6+b.seq,10,IF(b.seq=1,10,2),1,m.Filia_ID FROM Magazyn m, seq_1_to_5 b");
  Sql(conn, "ANALYZE TABLE PZ,Magazyn");
}

// The key the server chooses for a statement (of one table), "" for none.
std::string KeyOf(MYSQL* conn, const std::string& statement) {
  if (mysql_query(conn, ("EXPLAIN " + statement).c_str()) != 0) throw std::runtime_error(mysql_error(conn));
  MYSQL_RES* res = mysql_store_result(conn);
  std::string key;
  const unsigned columns = res != nullptr ? mysql_num_fields(res) : 0;
  MYSQL_FIELD* fields = res != nullptr ? mysql_fetch_fields(res) : nullptr;
  MYSQL_ROW row = res != nullptr ? mysql_fetch_row(res) : nullptr;
  for (unsigned i = 0; row != nullptr && i < columns; ++i) {
    if (std::string(fields[i].name) == "key" && row[i] != nullptr) key = row[i];
  }
  if (res != nullptr) mysql_free_result(res);
  return key;
}

// The window's purchase-price statement for goods `id` with `stock`.
std::string PriceQuery(long id, double stock) {
  std::string q = "SELECT MIN(Cena),MAX(Cena) FROM PZ WHERE Magazyn_ID=" + std::to_string(id);
  if (stock != 0) q += " AND PZ.WZIlosc<>PZ.Ilosc";
  return q + " AND Filia_ID=1";
}

int Run() {
  const krx::bench::ProgramCompany db;
  krx::testsupport::Connection raw = krx::testsupport::ConnectAs("app", db.name());
  Fill(raw.get());

  krx::gConf = new krx::TConf(TRectangle(0, 22, 79, 23));
  krx::gConf->user_id = 1;
  krx::gConf->warehouse_id = 1;

  krx::ResetStatementCount();
  auto* window = new krx::TTowInfoDial(TRectangle(0, 0, 79, 22), " Informacje o towarach ");
  window->ShowInfo(false);
  const std::uint64_t open = krx::StatementCount();
  if (window->GoodsCount() != kGoods) throw std::runtime_error("the window lists the wrong goods");

  krx::TSQLListBox* list = window->GoodsList();
  double windowBest = 1e9, bareBest = 1e9;
  std::uint64_t moves = 0;
  for (int round = 0; round < kRounds; ++round) {
    krx::ResetStatementCount();
    double t0 = Now();
    for (int i = 1; i <= kMoves; ++i) list->SetFocusedItem(i);
    windowBest = std::min(windowBest, Now() - t0);
    moves = krx::StatementCount();

    // The same statements, each read to its row, and nothing else.
    t0 = Now();
    for (int i = 1; i <= kMoves; ++i) {
      list->focused = static_cast<std::uint16_t>(i);
      const std::string query = PriceQuery(window->FocusedId(), window->FocusedCard()->stock);
      if (mysql_query(raw.get(), query.c_str()) != 0) throw std::runtime_error(mysql_error(raw.get()));
      MYSQL_RES* res = mysql_store_result(raw.get());
      if (res == nullptr || mysql_fetch_row(res) == nullptr) throw std::runtime_error("no price row");
      mysql_free_result(res);
    }
    bareBest = std::min(bareBest, Now() - t0);
  }
  const bool keyed =
      KeyOf(raw.get(), PriceQuery(100, 1)) == "Magazyn_ID" && KeyOf(raw.get(), PriceQuery(100, 0)) == "Magazyn_ID";
  window->DisposeObject(window);

  std::printf("goods_info_move_s %.4f (bare client %.4f)\n", windowBest, bareBest);
  bool ok = krx::bench::ExactFigure("goods_info_open_statements", open, 3);
  ok &= krx::bench::ExactFigure("goods_info_move_statements", moves, kMoves);
  ok &= krx::bench::Figure("goods_info_move_ratio", windowBest / bareBest, 2.0);
  ok &= krx::bench::ExactFigure("goods_info_price_by_Magazyn_ID_key", keyed ? 1 : 0, 1);
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("goods_info bench", Run); }
