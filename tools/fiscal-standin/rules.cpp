/*
 * Reads fault rules from a text file and picks the action for a request. A rule is one line,
 * conditions to the left of "->" and actions to the right. Load parses the file through ParseRule,
 * which hands the two halves to ParseMatch and ParseAction. Match then walks the rules in file
 * order and counts matches inside them, so its answer depends on the requests before.
 */
#include "rules.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace standin {

// False for Fixed, Silent and Reset, so for "reply", "offline", "paper-out", "busy-refuse",
// "silent" and "reset". A new mode gives false until it is added here.
bool Action::Acts() const {
  return mode == Mode::Normal || mode == Mode::LoseReply || mode == Mode::StatusThenClose ||
         mode == Mode::StatusThenStall || mode == Mode::Partial;
}

namespace {

// Negative numbers are refused, which keeps a kind= from the file apart from the negative kind
// that Match takes as any.
bool ParseLong(const std::string& text, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && value >= 0;
}

bool ParseSeconds(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0' && value >= 0;
}

// "\r", "\xNN" and "\\" in a prefix or reply text.
bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    // A backslash at the end has nothing to escape and fails the text.
    if (i + 1 >= text.size()) return false;
    char next = text[++i];
    if (next == 'r') {
      out += '\r';
    } else if (next == '\\') {
      out += '\\';
    } else if (next == 'x' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      // "\x24h" becomes "$h": two hex digits are used and skipped, and the h is read as an
      // ordinary character.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

bool ParseMatch(std::istringstream& words, Rule& rule, std::string& error) {
  std::string word;
  // Words end at white space, so a space in a prefix has to be written \x20. No conditions at all
  // leave the rule as it was constructed.
  while (words >> word) {
    long number = 0;
    if (word.rfind("kind=", 0) == 0 && ParseLong(word.substr(5), number)) {
      rule.kind = static_cast<int>(number);
    } else if (word.rfind("text^=", 0) == 0) {
      if (!Unescape(word.substr(6), rule.prefix)) {
        error = "bad escape in " + word;
        return false;
      }
    } else if (word.rfind("nth=", 0) == 0 && ParseLong(word.substr(4), number) && number > 0) {
      rule.nth = number;
    } else if (word.rfind("times=", 0) == 0 && ParseLong(word.substr(6), number) && number > 0) {
      rule.times = number;
    } else {
      error = "unknown match " + word;
      return false;
    }
  }
  return true;
}

bool ParseAction(std::istringstream& words, Action& action, std::string& error) {
  using Mode = Action::Mode;
  std::string word;
  bool primary = false;
  // A rule may name one mode only: "silent reset" fails at the second word. The words slow,
  // chunked and extra do not use this and combine with any mode.
  auto setPrimary = [&](Mode mode) {
    if (primary) return false;
    primary = true;
    action.mode = mode;
    return true;
  };
  while (words >> word) {
    bool ok = true;
    if (word == "reply") {
      long status = 0, code = 0;
      std::string s, c;
      ok = setPrimary(Mode::Fixed) && (words >> s >> c) && ParseLong(s, status) &&
           ParseLong(c, code) && status < 256 && code < 256;
      action.status = static_cast<int>(status);
      action.code = static_cast<int>(code);
      // The reply text is the rest of the line, so other actions must stand before it, as in "slow
      // 2 reply 1 4 text". Leading spaces are dropped; a text that starts with one needs \x20.
      std::string rest;
      std::getline(words, rest);
      std::size_t start = rest.find_first_not_of(' ');
      ok = ok && Unescape(start == std::string::npos ? "" : rest.substr(start), action.text);
    } else if (word == "silent") {
      ok = setPrimary(Mode::Silent);
    } else if (word == "reset") {
      ok = setPrimary(Mode::Reset);
    } else if (word == "lose-reply") {
      ok = setPrimary(Mode::LoseReply);
    } else if (word == "status-then-close") {
      ok = setPrimary(Mode::StatusThenClose);
    } else if (word == "status-then-stall") {
      ok = setPrimary(Mode::StatusThenStall);
    } else if (word == "offline") {
      ok = setPrimary(Mode::Fixed);
      action.status = 2;
    } else if (word == "paper-out") {
      ok = setPrimary(Mode::Fixed);
      action.status = 1;
      action.code = 254;
      action.text = "brak papieru";
    } else if (word == "busy-refuse") {
      ok = setPrimary(Mode::Fixed);
      action.status = 1;
      action.code = 21;
    } else if (word == "partial") {
      long bytes = 0;
      std::string n, how;
      ok = setPrimary(Mode::Partial) && (words >> n >> how) && ParseLong(n, bytes) &&
           (how == "close" || how == "stall");
      action.partialBytes = static_cast<std::size_t>(bytes);
      action.partialClose = how == "close";
    } else if (word == "slow") {
      std::string s;
      ok = (words >> s) && ParseSeconds(s, action.slow);
    } else if (word == "chunked") {
      long chunks = 0;
      std::string k, s;
      ok = (words >> k >> s) && ParseLong(k, chunks) && chunks > 0 && ParseSeconds(s, action.chunkGap);
      action.chunks = static_cast<int>(chunks);
    } else if (word == "extra") {
      long bytes = 0;
      std::string n;
      ok = (words >> n) && ParseLong(n, bytes);
      action.extra = static_cast<std::size_t>(bytes);
    } else {
      ok = false;
    }
    if (!ok) {
      error = "bad action at " + word;
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseRule(const std::string& line, Rule& rule, std::string& error) {
  // The first arrow divides the line, so a prefix cannot contain "->" unless one of its characters
  // is written as an escape.
  std::size_t arrow = line.find("->");
  if (arrow == std::string::npos) {
    error = "no \"->\"";
    return false;
  }
  std::istringstream match(line.substr(0, arrow));
  std::istringstream action(line.substr(arrow + 2));
  rule.action.source = line;
  return ParseMatch(match, rule, error) && ParseAction(action, rule.action, error);
}

bool RuleSet::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  // Rules are gathered here and moved into place only when the whole file has parsed, so a failed
  // Load keeps the previous set.
  std::vector<Rule> rules;
  std::string line;
  // Blank and comment lines are counted too, so the number in an error is the line in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    Rule rule;
    std::string reason;
    if (!ParseRule(line.substr(first), rule, reason)) {
      error = std::to_string(number) + ": " + reason;
      return false;
    }
    rules.push_back(std::move(rule));
  }
  rules_ = std::move(rules);
  return true;
}

// The first rule that fits and is due wins, and rules behind it do not count that request. The
// pointer leads into rules_, so it must not be used after another successful Load.
const Action* RuleSet::Match(int kind, const std::string& text) {
  for (Rule& rule : rules_) {
    if (rule.kind >= 0 && rule.kind != kind) continue;
    // An empty prefix fits any text; a text shorter than the prefix never fits.
    if (text.compare(0, rule.prefix.size(), rule.prefix) != 0) continue;
    // Counted before nth and times are looked at. With nth=2 the first match falls through to
    // later rules and the second one fires; with times=2 the first two fire and the third falls
    // through.
    long match = ++rule.matches;
    if (rule.nth && match != rule.nth) continue;
    if (rule.times && match > rule.times) continue;
    return &rule.action;
  }
  return nullptr;
}

}  // namespace standin
