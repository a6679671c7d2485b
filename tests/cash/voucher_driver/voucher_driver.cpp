// A test tool, not part of the programs: one voucher for a document, opened
// the way the sale and the goods receipt open it, at 80x25 on krx-mg's run
// state without krx-mg's menu:
//
//   voucher_driver DATABASE kp|kw CASH NUMBER DOCUMENT_ID PARTY_ID AMOUNT
//
// kp runs TKP(CASH).RunForInvoice(NUMBER, ...), kw runs
// TKW(CASH).RunForPurchase(NUMBER, ...). The run state reads the test HOME's
// settings (print modes, fiscal printing), the first warehouse and the
// document index; with fiscal printing on the driver talks to the printer
// server on its fixed path. The tool ends when the voucher run ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/db/connect.h"
#include "app/db/sql.h"
#include "app/session/sql_error_window.h"
#include "cash/vouchers.h"
#include "mgbase/fiscal_menu.h"
#include "mgbase/fiscal_window.h"
#include "mgbase/tconf.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/numtext.h"
#include "tests/support/driver_app.h"

namespace {

using namespace krx;

void NoSleep(unsigned) {}

void ReadFirstWarehouse() {
  SqlConnection& db = ProgramConnection();
  auto res = db.Query("SELECT ID,Symbol FROM Filia ORDER BY ID", {"voucher_driver", __LINE__});
  if (res && res->Next()) {
    gConf->warehouse_id = TextToLong(res->CStr(0));
    gConf->warehouse_symbol = res->Text(1);
  }
}

void RunVoucher(char** argv) {
  const unsigned char cash = static_cast<unsigned char>(std::atoi(argv[3]));
  const long document_id = std::atol(argv[5]);
  const long party_id = std::atol(argv[6]);
  const double amount = std::atof(argv[7]);
  if (std::strcmp(argv[2], "kp") == 0) {
    TKP voucher(cash);
    voucher.RunForInvoice(std::atol(argv[4]), document_id, party_id, amount);
  } else {
    TKW voucher(cash);
    voucher.RunForPurchase(argv[4], document_id, party_id, amount);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 8) {
    std::fputs("usage: voucher_driver DATABASE kp|kw CASH NUMBER DOCUMENT_ID PARTY_ID AMOUNT\n", stderr);
    return 2;
  }
  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  gSleepSeconds = NoSleep;

  SqlConnection& db = ProgramConnection();
  if (!ConnectDatabase(db, WarehouseConnectSettings())) return 1;
  if (!db.SelectDatabase(argv[1], {})) return 1;

  SqlErrorWindowReporter error_window;
  SetSqlErrorReporter(&error_window);
  TFiscalWindows fiscal_windows;
  auto* app = new TDriverApp;
  gConf = new TConf(TRectangle(0, 22, 79, 23));
  gConf->ReadConfigFile();
  gConf->ReadDocumentIndex();
  ReadFirstWarehouse();
  if (gConf->print.fiscal) gFiscalPrinter = new TFiskalnaDrukarka(kFiscalSocketPath, &fiscal_windows);
  const int status = app->columns == 80 && app->lines == 25 ? 0 : 3;
  if (status == 0) RunVoucher(argv);
  delete gFiscalPrinter;
  gFiscalPrinter = nullptr;
  gConf->DisposeObject(gConf);
  gConf = nullptr;
  app->DisposeObject(app);
  SetSqlErrorReporter(nullptr);
  DisconnectDatabase(db, nullptr);
  return status;
}
