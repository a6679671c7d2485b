// Fault rules: "MATCH -> ACTION", one per line, the first match wins. A rule
// whose kind and prefix fit but whose nth/times condition does not still
// counts the match and lets the later rules try.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace standin {

struct Action {
  enum class Mode {
    Normal,           // carry the request out and answer it
    Fixed,            // answer with `status`/`code`/`text`, do nothing else
    Silent,           // never answer, keep the socket
    Reset,            // close the connection unanswered
    LoseReply,        // carry it out, never answer
    StatusThenClose,  // carry it out, send the status byte, close
    StatusThenStall,  // carry it out, send the status byte, then nothing
    Partial,          // carry it out, send `partialBytes`, close or stall
  };
  Mode mode = Mode::Normal;
  int status = 0;
  int code = 0;
  std::string text;
  std::size_t partialBytes = 0;
  bool partialClose = false;
  double slow = 0;       // seconds before the status byte
  int chunks = 0;        // the remaining bytes in this many pieces...
  double chunkGap = 0;   // ...this many seconds apart
  std::size_t extra = 0; // bytes sent after the reply
  std::string source;    // the rule's text, for the journal

  // Whether the printer carries the request out under this action.
  bool Acts() const;
};

struct Rule {
  int kind = -1;  // -1: any kind
  std::string prefix;
  long nth = 0;    // only the nth match (1-based)
  long times = 0;  // only the first `times` matches
  long matches = 0;
  Action action;
};

class RuleSet {
 public:
  // Replaces the rules by those of `path`; on a syntax error keeps the old
  // rules and sets `error` to "LINE: reason".
  bool Load(const std::string& path, std::string& error);

  // The action of the first rule that fits, or null for a normal answer.
  const Action* Match(int kind, const std::string& text);

 private:
  std::vector<Rule> rules_;
};

// Parses one rule line (without comment or blank handling).
bool ParseRule(const std::string& line, Rule& rule, std::string& error);

}  // namespace standin
