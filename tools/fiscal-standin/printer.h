// The one printer every connection shares: its single receipt transaction,
// the receipts it registered, the cash it holds, its clock and its reports.
#pragma once

#include <array>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "journal.h"
#include "packet.h"
#include "paper.h"

namespace standin {

class Printer {
 public:
  Printer(Journal& journal, Paper& paper, std::string registerNumber, std::array<double, 7> rates);

  // Whether a printer sequence from `conn` must wait: another connection's
  // transaction is open (a "$e" may still cancel one whose owner has gone).
  bool MustWait(int conn, const std::string& text) const;

  // Carries out a printer sequence (kind 1) and gives its answer.
  Reply Sequence(int conn, const std::string& text);

  // Raw bytes for the printer (kind 2): byte 24 cancels any transaction.
  void Raw(int conn, const std::string& bytes);

  // A connection went away; its open transaction stays, stuck.
  void ConnectionGone(int conn);

  const std::string& RegisterNumber() const { return register_; }
  std::string RatesText() const;  // seven "%.2f " in the C locale
  std::string ClockText() const;  // "YYYY-MM-DD HH:MM:SS" of the printer's clock

 private:
  struct Line {
    int number;
    std::string name;
    double quantity;
    std::string letter;
    double price;
    double amount;
  };
  struct Transaction {
    bool open = false;
    int owner = 0;
    bool ownerGone = false;
    std::vector<Line> lines;
  };

  Reply Begin(int conn);
  Reply AddLine(const std::string& params, const std::string& rest);
  Reply Close(int conn, const std::string& params, const std::string& rest);
  Reply Cancel(int conn, const std::string& rest, const char* how);
  Reply Cash(int conn, bool in, const std::string& rest);
  Reply SetClock(int conn, const std::string& params);
  Reply Report(int conn, const std::string& params, const std::string& marker, const std::string& rest);
  Reply Feed(int conn, const std::string& params);
  std::time_t Now() const { return std::time(nullptr) + clockOffset_; }

  Journal& journal_;
  Paper& paper_;
  std::string register_;
  std::array<double, 7> rates_;
  Transaction transaction_;
  std::set<std::string> receipts_;
  std::set<std::string> dailyReports_;
  double cash_ = 0;
  long clockOffset_ = 0;
};

}  // namespace standin
