// A SqlErrorReporter that keeps what it is told, installed for its lifetime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/db/sql.h"

namespace krx {

struct RecordedReport {
  std::string message;
  std::string unit;  // "<none>" when the caller gave none
  long line;
};

class RecordingReporter : public SqlErrorReporter {
 public:
  RecordingReporter() { previous_ = SetSqlErrorReporter(this); }
  ~RecordingReporter() override { SetSqlErrorReporter(previous_); }
  void ReportSqlError(std::string_view message, const char* unit, long line) override {
    reports.push_back({std::string(message), unit != nullptr ? unit : "<none>", line});
  }
  std::vector<RecordedReport> reports;

 private:
  SqlErrorReporter* previous_;
};

}  // namespace krx
