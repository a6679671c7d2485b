// What the stock reports of the warehouse menu share: the warehouse they
// run for, printf-style lines with the frame's characters, and reads whose
// failures the reports pass over without a message.
#pragma once

#include <string>

#include "app/db/sql.h"
#include "warehouse/text_format.h"

namespace krx {

// The active warehouse and the user, as the reports print them.
struct WarehouseContext {
  long id = 0;
  std::string name;       // Filia.Nazwa
  std::string symbol;     // Filia.Symbol
  std::string index;      // Opcje "Indeks", the numbering suffix
  std::string temp_dir;   // where the printer manager writes its files
  std::string first_name, last_name;
};

// The run state's warehouse and user; a default context when krx-mg's run
// state does not exist.
WarehouseContext ActiveWarehouse();

// `count` times the frame character at `index` of FrameChars (frame.h).
std::string FrameRule(int index, int count);

// The frame's vertical line, the column separator of lists and printouts.
char FrameBar();

// A column of the current row read as a number ("" and NULL read as 0).
double ColumnDouble(const SqlResult& row, unsigned column);

// While it lives, failed statements are not shown: for reads whose failure
// the report counts as nothing.
class SilentSql {
 public:
  SilentSql() : previous_(SetSqlErrorReporter(nullptr)) {}
  ~SilentSql() { SetSqlErrorReporter(previous_); }
  SilentSql(const SilentSql&) = delete;
  SilentSql& operator=(const SilentSql&) = delete;

 private:
  SqlErrorReporter* previous_;
};

}  // namespace krx
