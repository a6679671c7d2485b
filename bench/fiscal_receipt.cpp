// A 20-line receipt (begin, 20 lines, closing, drawer: 23 exchanges, then
// "/DISCON") through the driver against fiscal-standin answering every
// request 5 ms late. Waiting with poll() lets each exchange end as soon as
// its reply is in; sleeping blind 0.5 s before each read would cost at least
// 500 ms an exchange, the reference below.
#include <cstdio>
#include <string>

#include "fiscal/fiscal_printer.h"
#include "tests/support/fiscal_standin_fixture.h"

namespace {

constexpr int kReceipts = 10;
constexpr int kLines = 20;
constexpr int kExchangesPerReceipt = kLines + 3;
constexpr double kTargetMs = 50;
constexpr double kBlindSleepMs = 500;

bool OneReceipt(TFiskalnaDrukarka& driver, int number) {
  if (!driver.Connect()) return false;
  bool ok = driver.BeginReceipt();
  for (int line = 1; ok && line <= kLines; ++line) {
    ok = driver.ReceiptLine(static_cast<std::uint16_t>(line), "Mleko 2%", 2, "A", 3.15, 6.30);
  }
  char system[16];
  std::snprintf(system, sizeof system, "KRX%06d", number);
  ok = ok && driver.EndReceipt(true, system, 6.30 * kLines) && driver.OpenDrawerNow();
  if (!ok) driver.EndReceipt(false, "", 0);
  driver.Disconnect();
  return ok;
}

}  // namespace

int main() {
  StandIn server;
  if (!server.Start("kind=1 -> slow 0.005\nkind=3 -> slow 0.005\n")) {
    std::fprintf(stderr, "fiscal_receipt: the stand-in did not start\n");
    return 1;
  }
  TFiskalnaDrukarka driver(server.SocketPath());
  if (!driver.Connect() || !driver.ReadRegisterNumber()) {
    std::fprintf(stderr, "fiscal_receipt: no register number\n");
    return 1;
  }
  driver.Disconnect();

  double start = Seconds();
  for (int receipt = 1; receipt <= kReceipts; ++receipt) {
    if (!OneReceipt(driver, receipt)) {
      std::fprintf(stderr, "fiscal_receipt: receipt %d failed\n", receipt);
      return 1;
    }
  }
  double perExchangeMs = (Seconds() - start) * 1000.0 / (kReceipts * kExchangesPerReceipt);
  bool ok = perExchangeMs <= kTargetMs;
  std::printf("fiscal_receipt_ms_per_exchange %.2f %.0f %s\n", perExchangeMs, kTargetMs, ok ? "ok" : "MISSED");
  std::printf("fiscal_receipt_blind_sleep_ratio %.1f (reference %.0f ms an exchange)\n",
              kBlindSleepMs / perExchangeMs, kBlindSleepMs);
  return ok ? 0 : 1;
}
