// What one cash voucher costs: a KP paying an invoice, saved with its
// fiscal cash-in and the drawer through the driver against fiscal-standin
// answering every request 5 ms late. The exchanges run inside the table
// lock, so they must end as soon as the reply is in:
//   voucher_save_statements          statements of the slowest save, from the
//                                    SQL layer's counter (target 11)
//   voucher_cash_in_ms_per_exchange  the cash-in and the drawer over the
//                                    printer requests they made (target 50)
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/db/sql.h"
#include "app/db/stmt_counter.h"
#include "bench/bench_program.h"
#include "bench/bench_support.h"
#include "cash/voucher_save.h"
#include "fiscal/fiscal_printer.h"
#include "tests/support/fiscal_standin_fixture.h"

namespace {

using namespace krx;

constexpr int kVouchers = 20;

int Run() {
  const bench::ProgramCompany company;
  SqlConnection& db = ProgramConnection();
  if (!db.Execute("INSERT INTO Fakt (ID,Nr,Odb_ID,Brutto) VALUES (1,1,1,1000)", {"bench", __LINE__}) ||
      !db.Execute("INSERT INTO KP (Nr,Data,Kwota,Bank) VALUES (1,'2026-01-02',1,'N')", {"bench", __LINE__})) {
    throw std::runtime_error("cannot prepare the company");
  }
  StandIn server;
  if (!server.Start("kind=1 -> slow 0.005\nkind=3 -> slow 0.005\n")) throw std::runtime_error("no stand-in");
  TFiskalnaDrukarka printer(server.SocketPath());
  // As at krx-mg's start: the cash sequences name the register.
  const bool probed = printer.Connect() && printer.ReadRegisterNumber();
  printer.Disconnect();
  if (!probed) throw std::runtime_error("no register number");

  std::uint64_t most_statements = 0;
  double printer_seconds = 0;
  for (int i = 0; i < kVouchers; ++i) {
    VoucherRecord record;
    record.date = "2026.01.02";
    record.amount = "12.50";
    record.description = "Wplata za Fa VAT 1";
    record.party_id = 1;
    record.document_id = 1;
    ResetStatementCount();
    const long id = SaveVoucher(db, VoucherTable::kKP, true, record, [&] {
      const double start = bench::Now();
      const bool ok = printer.CashIn(12.50);
      if (ok) printer.OpenDrawer();
      printer_seconds += bench::Now() - start;
      return ok;
    });
    if (id == 0) throw std::runtime_error("a voucher was not stored");
    most_statements = std::max(most_statements, StatementCount());
  }
  std::size_t exchanges = 0;
  for (const std::string& request : server.Requests()) exchanges += request.empty() || request[0] != '/';
  if (exchanges == 0) throw std::runtime_error("the printer got nothing");

  std::printf("voucher_save %d vouchers, %zu printer requests\n", kVouchers, exchanges);
  bool ok = bench::Figure("voucher_save_statements", static_cast<double>(most_statements), 11);
  ok &= bench::Figure("voucher_cash_in_ms_per_exchange", printer_seconds * 1e3 / exchanges, 50);
  return ok ? 0 : 1;
}

}  // namespace

int main() { return krx::bench::RunBenchmark("voucher_save", Run); }
