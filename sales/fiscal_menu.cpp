/*
 * Queries the options table once per key and passes each value found to the printer in a call of
 * its own, in the argument matching the key's place in the list.
 */
#include "sales/fiscal_menu.h"

#include <string>

void SendReceiptHeader(TFiskalnaDrukarka& printer, krx::SqlConnection& db) {
  static constexpr const char* kKeys[] = {"eLine1", "eLine2", "eLine3"};
  for (int i = 0; i < 3; ++i) {
    krx::SqlStatement sql(db);
    sql.Raw("SELECT Wart FROM Opcje WHERE Nazwa=").Quoted(kKeys[i]);
    auto result = db.Query(sql, {"u_fiskal", __LINE__});
    if (!result || !result->Next()) continue;
    std::string value(result->Text(0));
    const char* lines[3] = {"", "", ""};
    lines[i] = value.c_str();
    printer.SetHeaderLines(lines[0], lines[1], lines[2]);
  }
}
