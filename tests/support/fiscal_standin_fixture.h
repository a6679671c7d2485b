#pragma once
// Runs the fiscal-standin program on a private socket path for one test and
// reads back its journal.

#include <sys/types.h>

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "fiscal/fiscal_printer.h"

// One journal line: string values decoded to their bytes, other values as
// their JSON text.
using JournalLine = std::map<std::string, std::string>;

class StandIn {
 public:
  StandIn();
  ~StandIn();
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  // Starts the server with `rules` (rule file text, may be empty) and extra
  // options; with `asNobody` under uid 65534. False when it did not report
  // ready within 5 s.
  bool Start(const std::string& rules = "", const std::vector<std::string>& options = {},
             bool asNobody = false);
  // Replaces the rule file and has the running server re-read it.
  bool Reload(const std::string& rules);
  // Runs the program with --stale and waits for it to end.
  bool LeaveStaleSocket();
  void Stop();
  // Waits for the server to end by itself; its exit status, -1 if it was
  // not running or was killed.
  int WaitExit();

  const std::string& SocketPath() const { return socket_; }
  const std::string& Directory() const { return dir_; }
  // The JSON-lines journal, for checks that read it whole.
  const std::string& JournalPath() const { return journal_; }
  std::vector<JournalLine> Journal() const;
  // The texts of the requests received, in order (all kinds). A request
  // sent without awaiting a reply ("/DISCON") may still be on its way, so
  // with `settle` this first waits (up to 10 s) until every connection the
  // journal shows opened is closed.
  std::vector<std::string> Requests(bool settle = true) const;
  // Events of one kind ("receipt", "cancel", "open", ...), settled as above.
  std::vector<JournalLine> Events(const std::string& event) const;
  void Settle() const;

 private:
  std::string dir_;
  std::string socket_;
  std::string journal_;
  pid_t pid_ = -1;
};

// Records what the driver would show.
class RecordingReporter : public TFiscalReporter {
 public:
  void ShowPrinterError(const char* text) override { errors.emplace_back(text); }
  void ShowInformation(const char* text) override { information.emplace_back(text); }
  std::vector<std::string> errors;
  std::vector<std::string> information;
};

// A client without the driver, for what the driver never sends.
int ConnectRaw(const std::string& path);  // -1 on failure
// One request packet with a correct check byte; false when not sent whole.
bool SendRaw(int fd, int kind, const std::string& text);
// Writes `bytes` as they are.
bool SendBytes(int fd, const std::string& bytes);
struct RawReply {
  int status = -1;
  int code = -1;
  std::string text;
  bool operator==(const RawReply&) const = default;
};
// Reads one whole reply (waiting up to 5 s); status -1 when none came.
RawReply ReadRawReply(int fd);

// Seconds on the monotonic clock.
double Seconds();

// 2005-01-31 12:00:00 local time: the date the report cases print for.
std::time_t January2005();
