/*
 * Carries out printer sequences against one shared state: the open receipt, the receipt numbers
 * seen, the cash, the clock offset and the daily reports. Sequence splits a text into parameters,
 * marker and rest and hands them to the method for that marker, which accepts or refuses with a
 * code. A receipt runs from $h through $l lines to $y, which closes it, or $e, which cancels it.
 * Checks come before changes, so a refused sequence leaves the state as it was. Receipt lines
 * reach the journal and the paper when the receipt closes.
 */
#include "printer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace standin {

namespace {

// Both cashier limits count bytes; the shorter one applies when a receipt is closed, the longer
// one to cash movements and reports.
constexpr int kLimitClosingCashier = 32;
constexpr int kLimitCashier = 40;

Reply Done(std::string text = "") { return Reply{0, 0, std::move(text)}; }
Reply Refuse(int code) { return Reply{1, code, ""}; }

// The whole text must be a number: "1.5" passes, "1.5x" and an empty text fail.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

// Reads numbers separated by semicolons. "1;2" gives two values, while "1;2;" fails on the empty
// item behind the last semicolon, so a caller whose format ends in one must take it off first.
bool ParseInts(const std::string& text, std::vector<long>& values) {
  values.clear();
  std::size_t start = 0;
  while (true) {
    std::size_t semi = text.find(';', start);
    std::string item = text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
    if (item.empty()) return false;
    char* end = nullptr;
    values.push_back(std::strtol(item.c_str(), &end, 10));
    if (*end != '\0') return false;
    if (semi == std::string::npos) return true;
    start = semi + 1;
  }
}

// `count` fields, each ended by CR, and nothing behind the last CR.
bool SplitFields(const std::string& text, std::size_t count, std::vector<std::string>& fields) {
  fields.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t cr = text.find('\r', start);
    // A field without its closing CR fails the whole text: "A\rB\r" is two fields, "A\rB" is
    // refused.
    if (cr == std::string::npos) return false;
    fields.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  return fields.size() == count;
}

// Splits on CR keeping the text behind the last CR as the final part.
std::vector<std::string> SplitAll(const std::string& text) {
  // The result has one part more than the text has CRs, so "A\rB\r" gives three parts with an
  // empty last one, and an empty text gives one empty part.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t cr = text.find('\r', start);
    if (cr == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
}

// "A/B/C/" with exactly `count` numbers.
bool ParseSlashed(const std::string& text, std::size_t count, std::vector<double>& values) {
  values.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t slash = text.find('/', start);
    // The last number needs its slash too: "2.00/4.00/" passes for a count of 2, "2.00/4.00" does
    // not.
    if (slash == std::string::npos) return false;
    double value = 0;
    if (!ParseNumber(text.substr(start, slash - start), value)) return false;
    values.push_back(value);
    start = slash + 1;
  }
  return values.size() == count;
}

// "KRX" and six digits, nine bytes in all, as in KRX000123.
bool SystemNumberValid(const std::string& number) {
  if (number.size() != 9 || number.compare(0, 3, "KRX") != 0) return false;
  for (std::size_t i = 3; i < number.size(); ++i) {
    if (number[i] < '0' || number[i] > '9') return false;
  }
  return true;
}

std::string Money(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Equal to within half a hundredth, which allows for an amount rounded to two places: 2.5 times
// 1.25 is 3.125 and fits both 3.12 and 3.13. The extra 1e-6 keeps binary rounding from failing
// such a borderline case.
bool Near(double a, double b) { return std::fabs(a - b) <= 0.005 + 1e-6; }

}  // namespace

Printer::Printer(Journal& journal, Paper& paper, std::string registerNumber,
                 std::array<double, 7> rates)
    : journal_(journal), paper_(paper), register_(std::move(registerNumber)), rates_(rates) {}

// The owner never waits, and nobody does while no receipt is open. For others the first "$" or "#"
// decides, the same place where Sequence finds its marker, so both read a text as the same
// command.
bool Printer::MustWait(int conn, const std::string& text) const {
  if (!transaction_.open || transaction_.owner == conn) return false;
  std::size_t marker = text.find_first_of("$#");
  bool cancel = marker != std::string::npos && text.compare(marker, 2, "$e") == 0;
  return !(cancel && transaction_.ownerGone);
}

Reply Printer::Sequence(int conn, const std::string& text) {
  std::size_t pos = text.find_first_of("$#");
  // A marker is two characters, so a "$" or "#" that ends the text is refused like a missing one.
  if (pos == std::string::npos || pos + 1 >= text.size()) return Refuse(4);
  // "1$lBread\r2\rA/2.00/4.00/" splits into the parameters "1", the marker "$l" and the rest
  // "Bread\r2\rA/2.00/4.00/".
  std::string params = text.substr(0, pos);
  std::string marker = text.substr(pos, 2);
  std::string rest = text.substr(pos + 2);
  bool receiptSequence = marker == "$l" || marker == "$y" || marker == "$e";
  // During its own receipt a connection may only add lines, close or cancel; a second $h is
  // refused here as well. Other connections are not held back at this point, so the caller has to
  // ask MustWait first, or their $h would replace the open receipt.
  if (transaction_.open && transaction_.owner == conn && !receiptSequence) return Refuse(21);

  if (marker == "$h") return Begin(conn);
  if (marker == "$l") return AddLine(params, rest);
  if (marker == "$y") return Close(conn, params, rest);
  if (marker == "$e") return Cancel(conn, rest, "sequence");
  if (marker == "$d") {
    journal_.Write(standin::Line("drawer").Int("conn", conn));
    return Done();
  }
  if (marker == "$c") return SetClock(conn, params);
  if (marker == "#i") return Cash(conn, true, rest);
  if (marker == "#d") return Cash(conn, false, rest);
  if (marker == "#l") return Feed(conn, params);
  if (marker == "#t" || marker == "#k" || marker == "#r" || marker == "#o" || marker == "#p" ||
      marker == "#q") {
    return Report(conn, params, marker, rest);
  }
  return Refuse(4);
}

Reply Printer::Begin(int conn) {
  // Starts from a fresh transaction, so no lines and no ownerGone mark carry over.
  transaction_ = Transaction{};
  transaction_.open = true;
  transaction_.owner = conn;
  journal_.Write(standin::Line("begin").Int("conn", conn));
  return Done();
}

Reply Printer::AddLine(const std::string& params, const std::string& rest) {
  if (!transaction_.open) return Refuse(29);
  std::vector<long> number;
  if (!ParseInts(params, number) || number.size() != 1) return Refuse(3);
  int previous = transaction_.lines.empty() ? 0 : transaction_.lines.back().number;
  if (number[0] != previous + 1) return Refuse(23);
  std::vector<std::string> parts = SplitAll(rest);
  // The parts are the name, the quantity, and the rate letter with price and amount. Too few give
  // code 3; too many, or an empty name, give code 16.
  if (parts.size() < 3) return Refuse(3);
  if (parts.size() > 3 || parts[0].empty()) return Refuse(16);
  // Inside the class, Line means the receipt line, which is why journal lines are written
  // standin::Line in these methods.
  Line line{static_cast<int>(number[0]), parts[0], 0, "", 0, 0};
  if (!ParseNumber(parts[1], line.quantity)) return Refuse(4);
  if (line.quantity <= 0) return Refuse(17);
  std::size_t slash = parts[2].find('/');
  if (slash == std::string::npos) return Refuse(3);
  line.letter = parts[2].substr(0, slash);
  // The length and range tests must come before the lookup, because the letter becomes the index:
  // A is 0, G is 6. A rate of 101 bars its letter, so with the rates "22 7 3 0 100 101 101" F and
  // G are refused.
  if (line.letter.size() != 1 || line.letter[0] < 'A' || line.letter[0] > 'G' ||
      rates_[line.letter[0] - 'A'] == 101) {
    return Refuse(39);
  }
  std::vector<double> money;
  if (!ParseSlashed(parts[2].substr(slash + 1), 2, money)) return Refuse(3);
  line.price = money[0];
  line.amount = money[1];
  // The client sends both price and amount, and they must agree: 2 at 2.00 needs 4.00.
  if (!Near(line.price * line.quantity, line.amount)) return Refuse(19);
  // Stored only after the last check, so a refused line can be sent again under the same number.
  transaction_.lines.push_back(line);
  return Done();
}

Reply Printer::Close(int conn, const std::string& params, const std::string& rest) {
  if (!transaction_.open) return Refuse(29);
  std::vector<long> values;
  // Nine numbers, each followed by a semicolon, as in "2;0;1;0;0;0;0;1;0;". The last semicolon is
  // cut off for ParseInts. The first number tells how many extra lines follow, 0 to 3; the other
  // eight must match the fixed values below.
  if (params.empty() || params.back() != ';' ||
      !ParseInts(params.substr(0, params.size() - 1), values) || values.size() != 9 || values[0] < 0 || values[0] > 3) {
    return Refuse(3);
  }
  const long fixed[8] = {0, 1, 0, 0, 0, 0, 1, 0};
  for (int i = 0; i < 8; ++i) {
    if (values[i + 1] != fixed[i]) return Refuse(3);
  }
  std::size_t extraCount = static_cast<std::size_t>(values[0]);
  std::vector<std::string> parts = SplitAll(rest);
  // Register number, cashier and receipt number, then the extra lines, then the amounts: two extra
  // lines make six parts.
  if (parts.size() != 3 + extraCount + 1) return Refuse(3);
  const std::string& registerNumber = parts[0];
  const std::string& cashier = parts[1];
  const std::string& number = parts[2];
  if (registerNumber != register_ || !SystemNumberValid(number)) return Refuse(25);
  if (cashier.size() > kLimitClosingCashier) return Refuse(33);
  double total = 0;
  // Adds the amounts as they were sent, not price times quantity, so rounding in single lines does
  // not build up a difference.
  for (const Line& line : transaction_.lines) total += line.amount;
  std::vector<double> amounts;
  // For a total of 12.50 the amounts are "12.50/12.50/0/12.50/0/": the first, second and fourth
  // repeat the total, the other two are zero.
  if (!ParseSlashed(parts.back(), 5, amounts) || !Near(amounts[0], total) ||
      !Near(amounts[1], total) || amounts[2] != 0 || !Near(amounts[3], total) || amounts[4] != 0) {
    return Refuse(27);
  }

  // Nothing is refused from here on. A number seen before is still accepted and adds to the cash
  // again; the dup flag in the journal lets a test notice it.
  bool dup = !receipts_.insert(number).second;
  cash_ += total;
  std::string lines = "[", extras = "[";
  std::vector<std::string> roll = {"PARAGON FISKALNY  kasa " + register_};
  for (const Line& line : transaction_.lines) {
    // A size above 1 means an object already follows the opening bracket, so a comma is due.
    if (lines.size() > 1) lines += ",";
    // Without an event the journal line is a bare object, ready to go into the array.
    lines += standin::Line().Int("no", line.number).Text("name", line.name)
                 .Real("qty", line.quantity).Text("letter", line.letter).Real("price", line.price)
                 .Real("amount", line.amount).Finish();
    roll.push_back(line.name + "  " + Money(line.quantity) + " x " + Money(line.price) + " = " +
                   Money(line.amount) + " " + line.letter);
  }
  roll.push_back("SUMA PLN " + Money(total));
  roll.push_back(number + "  " + cashier);
  for (std::size_t i = 0; i < extraCount; ++i) {
    if (i) extras += ",";
    extras += JsonBytes(parts[3 + i]);
    roll.push_back(parts[3 + i]);
  }
  journal_.Write(standin::Line("receipt")
                     .Int("conn", conn)
                     .Text("number", number)
                     .Raw("lines", lines + "]")
                     .Real("total", total)
                     .Text("cashier", cashier)
                     .Raw("extra", extras + "]")
                     .Bool("dup", dup));
  paper_.Print(roll);
  // Clears the lines and the owner, so the next connection can begin a receipt.
  transaction_ = Transaction{};
  return Done();
}

Reply Printer::Cancel(int conn, const std::string& rest, const char* how) {
  // The rest may be empty; otherwise it must hold exactly one CR with the register number before
  // it. What stands behind the CR is not looked at.
  if (!rest.empty()) {
    std::vector<std::string> parts = SplitAll(rest);
    if (parts.size() != 2) return Refuse(3);
    if (parts[0] != register_) return Refuse(25);
  }
  // With no receipt open a cancel succeeds and writes nothing, so a client may send it without
  // knowing the state.
  if (!transaction_.open) return Done();
  bool mine = transaction_.owner == conn;
  // Someone else's receipt can be cancelled only after its owner has gone. MustWait lets the same
  // case through, so the two conditions have to change together.
  if (!mine && !transaction_.ownerGone) return Refuse(21);
  journal_.Write(standin::Line("cancel")
                     .Int("conn", conn)
                     .Int("owner", transaction_.owner)
                     .Bool("stuck", transaction_.ownerGone)
                     .Int("lines", static_cast<long>(transaction_.lines.size()))
                     .Text("by", how));
  paper_.Print({"PARAGON ANULOWANY"});
  transaction_ = Transaction{};
  return Done();
}

void Printer::Raw(int conn, const std::string& bytes) {
  // Unlike Cancel this does not ask who owns the receipt: byte 24 anywhere in the data ends it,
  // whether or not the owner is still connected. There is no answer to give.
  if (bytes.find('\x18') == std::string::npos || !transaction_.open) return;
  journal_.Write(standin::Line("cancel")
                     .Int("conn", conn)
                     .Int("owner", transaction_.owner)
                     .Bool("stuck", transaction_.ownerGone)
                     .Int("lines", static_cast<long>(transaction_.lines.size()))
                     .Text("by", "raw"));
  paper_.Print({"PARAGON ANULOWANY"});
  transaction_ = Transaction{};
}

void Printer::ConnectionGone(int conn) {
  // The receipt is kept, so others go on waiting until it is cancelled; the mark is what allows
  // another connection's $e to do that.
  if (transaction_.open && transaction_.owner == conn) transaction_.ownerGone = true;
}

// The rest looks like "50.00/", the register number, CR, the cashier, CR. In the printed words the
// literal is split behind \x9c, because the hex escape would otherwise take in the A that follows.
Reply Printer::Cash(int conn, bool in, const std::string& rest) {
  std::size_t slash = rest.find('/');
  double amount = 0;
  std::vector<std::string> fields;
  if (slash == std::string::npos || !SplitFields(rest.substr(slash + 1), 2, fields)) return Refuse(3);
  if (!ParseNumber(rest.substr(0, slash), amount) || amount <= 0) return Refuse(4);
  if (fields[0] != register_) return Refuse(25);
  if (fields[1].size() > kLimitCashier) return Refuse(33);
  // A payout may not exceed the cash from receipts and pay-ins; the small slack lets the drawer be
  // emptied although sums of doubles are not exact.
  if (!in && amount > cash_ + 1e-6) return Refuse(32);
  cash_ += in ? amount : -amount;
  journal_.Write(standin::Line("cash")
                     .Int("conn", conn)
                     .Text("dir", in ? "in" : "out")
                     .Real("amount", amount)
                     .Text("cashier", fields[1])
                     .Real("held", cash_));
  // The roll takes printer text: "Ł" is 0x9C in Mazovia.
  paper_.Print({std::string(in ? "WP\x9c" "ATA " : "WYP\x9c" "ATA ") + Money(amount),
                "Kasjer: " + fields[1]});
  return Done();
}

Reply Printer::SetClock(int conn, const std::string& params) {
  std::vector<long> v;
  if (!ParseInts(params, v) || v.size() != 6) return Refuse(3);
  // Checked before the values are narrowed to int and given to mktime, which would turn an hour
  // such as 25 into the next day instead of failing.
  if (v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 59 ||
      v[0] < 0 || v[3] < 0 || v[4] < 0 || v[5] < 0) {
    return Refuse(4);
  }
  std::tm when{};
  // The year has two digits in the 2000s and tm_year counts from 1900, so 25 becomes 125, the year
  // 2025. Months count from 0, hence the minus 1 below.
  when.tm_year = static_cast<int>(v[0]) + 100;
  when.tm_mon = static_cast<int>(v[1]) - 1;
  when.tm_mday = static_cast<int>(v[2]);
  when.tm_hour = static_cast<int>(v[3]);
  when.tm_min = static_cast<int>(v[4]);
  when.tm_sec = static_cast<int>(v[5]);
  // Lets mktime work out whether daylight saving time applies.
  when.tm_isdst = -1;
  std::time_t given = std::mktime(&when);
  // Compared with the printer's own clock, not the system's. One step is limited to an hour either
  // way, but steps add up: an offset of 600 and a difference of 300 give 900.
  long difference = static_cast<long>(given - Now());
  if (difference > 3600 || difference < -3600) return Refuse(10);
  clockOffset_ += difference;
  // Written after the offset has changed, so ClockText gives the new time.
  journal_.Write(standin::Line("clock").Int("conn", conn).Text("set", ClockText()));
  return Done();
}

Reply Printer::Feed(int conn, const std::string& params) {
  std::vector<long> v;
  if (!ParseInts(params, v) || v.size() != 1) return Refuse(3);
  // Zero is accepted and feeds nothing; 20 lines is the most.
  if (v[0] < 0 || v[0] > 20) return Refuse(4);
  journal_.Write(standin::Line("feed").Int("conn", conn).Int("lines", v[0]));
  paper_.Feed(static_cast<int>(v[0]));
  return Done();
}

Reply Printer::Report(int conn, const std::string& params, const std::string& marker,
                      const std::string& rest) {
  // The markers order their fields differently, so every branch checks the register number at its
  // own position, then fills kind, cashier and detail for the shared ending.
  std::vector<long> v;
  std::vector<std::string> fields;
  std::string kind, cashier, detail;
  if (marker == "#t") {
    if (params != "0" || !SplitFields(rest, 2, fields)) return Refuse(3);
    if (fields[0] != register_) return Refuse(25);
    kind = "register-state";
    cashier = fields[1];
  } else if (marker == "#k") {
    // Three fields here, with the register number last. Parameter 0 is journaled as a zeroing and
    // 23 as a reading; neither changes the cash held.
    if ((params != "0" && params != "23") || !SplitFields(rest, 3, fields)) return Refuse(3);
    if (fields[2] != register_) return Refuse(25);
    kind = params == "0" ? "shift-zeroing" : "shift-reading";
    cashier = fields[1];
    detail = fields[0];
  } else if (marker == "#p" || marker == "#q") {
    if (params != "0" || !SplitFields(rest, 2, fields)) return Refuse(3);
    if (fields[1] != register_) return Refuse(25);
    kind = marker == "#p" ? "p" : "q";
    cashier = fields[0];
  } else if (marker == "#r") {
    if (!ParseInts(params, v) || v.size() != 4 || v[0] != 1 || !rest.empty()) return Refuse(3);
    // Drops the leading "1;", so "1;24;5;3" leaves "24;5;3" as the key. The same key a second time
    // is refused with 36 for as long as this printer object lives.
    detail = params.substr(2);
    // Recording the key already here is fine because the cashier stays empty in this branch, so
    // the length check below cannot refuse the report afterwards.
    if (!dailyReports_.insert(detail).second) return Refuse(36);
    kind = "daily";
  } else {
    // The remaining marker is #o: seven numbers, the last of them 0, 1, 6 or 7.
    if (!ParseInts(params, v) || v.size() != 7 || !SplitFields(rest, 2, fields)) return Refuse(3);
    if (v[6] != 0 && v[6] != 1 && v[6] != 6 && v[6] != 7) return Refuse(4);
    if (fields[0] != register_) return Refuse(25);
    kind = "periodic";
    cashier = fields[1];
    detail = params;
  }
  if (cashier.size() > kLimitCashier) return Refuse(33);
  journal_.Write(standin::Line("report")
                     .Int("conn", conn)
                     .Text("kind", kind)
                     .Text("cashier", cashier)
                     .Text("detail", detail));
  paper_.Print({"RAPORT " + kind + (detail.empty() ? "" : " " + detail), "Kasjer: " + cashier,
                "Kasa: " + register_});
  return Done();
}

std::string Printer::RatesText() const {
  std::string text;
  for (double rate : rates_) text += Money(rate) + " ";
  return text;
}

std::string Printer::ClockText() const {
  std::time_t now = Now();
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace standin
