/*
 * Brings the fiscal printer into use at program start and takes leave of it at the end. The probe
 * tells the user which step failed, and its answer decides whether FirmaApp::Run goes on. The
 * extra receipt lines come from the database once the probe has passed.
 */
#include "mgbase/fiscal_menu.h"

#include <string>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"

// FirmaApp::Run creates the driver; FirmaApp::ReleaseParts deletes it and sets this back to null.
TFiskalnaDrukarka* gFiscalPrinter = nullptr;

void SendReceiptHeader(TFiskalnaDrukarka& printer, krx::SqlConnection& db) {
  static constexpr const char* kKeys[] = {"eLine1", "eLine2", "eLine3"};
  for (int i = 0; i < 3; ++i) {
    krx::SqlStatement sql(db, "SELECT Wart FROM Opcje WHERE Nazwa=?", kKeys[i]);
    auto result = db.Query(sql, {"u_fiskal", __LINE__});
    // A failed query or a missing row skips just this key; the remaining ones are still read.
    if (!result || !result->Next()) continue;
    std::string value(result->Text(0));
    const char* lines[3] = {"", "", ""};
    lines[i] = value.c_str();
    printer.SetHeaderLines(lines[0], lines[1], lines[2]);
  }
}

namespace {

void Inform(std::string_view cp852) {
  MessageBox(krx::ToDisplayCharset(cp852).c_str(), mf::kInformation | mf::kOKButton);
}

}  // namespace

bool ProbeFiscalPrinter(TFiskalnaDrukarka& printer, krx::SqlConnection& db) {
  // The else-if conditions below reassign `ok`, so a later step runs only while the earlier ones
  // succeeded.
  bool ok = printer.Connect();
  if (!ok) {
    Inform("^cDrukarka fiskalna^n^cniepodłączona !"_cp852);
  } else if (!(ok = printer.ReadRegisterNumber())) {
    Inform("^cNie można pobrać^n^cnumeru kasy !!"_cp852);
  } else if (!(ok = printer.ReadVatRates())) {
    Inform("^cNie można odczytać^n^cstawek VAT^n^cz drukarki !"_cp852);
  }
  printer.Disconnect();
  if (ok) {
    SendReceiptHeader(printer, db);
    return true;
  }
  MessageBox(krx::ToDisplayCharset("^cPROBLEM Z DRUKARKĄ FISKALNĄ !^n^cWŁĄCZ DRUKARĘ, URUCHOM STEROWNIK !!"_cp852).c_str(),
             mf::kError | mf::kOKButton);
  return false;
}

void CloseFiscalServer(TFiskalnaDrukarka& printer) {
  if (printer.Connect()) printer.Disconnect();
}
