/*
 * Decides which characters an input line accepts and whether its finished text is valid, and tells
 * the user why a value was refused. Each validator reads the text live from its owner instead of
 * keeping a copy. The typing check gets the byte by pointer and may replace it before accepting
 * it, while the value check answers only 1 or 0. That answer carries no reason, so the error step
 * works it out again from the text, which must still be the refused one. Message texts are picked
 * by the current encoding on each call, so a change of encoding takes effect at once.
 */
#include "tesselkit/validator.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "tesselkit/control_seams.h"
#include "tesselkit/encoding.h"
#include "tesselkit/inputline.h"
#include "tesselkit/literal.h"
#include "tesselkit/numtext.h"
#include "tesselkit/packed_date.h"
#include "tesselkit/polish.h"

namespace {

// The initialisers below are positional: the first three members must stay in the order in which
// KRX_POLISH expands, or Polish texts would come out in the wrong code page.
struct Texts {
  const char* mazovia;
  const char* cp852;
  const char* iso;
  const char* english;
  const char* german;
};

const char* ByEncoding(const Texts& texts) {
  switch (gEncoding) {
    case encoding::kMazovia:
      return texts.mazovia;
    case encoding::kLatin2:
      return texts.cp852;
    case encoding::kIso88592:
      return texts.iso;
    case encoding::kEnglish:
    case encoding::kEnglish2:
      return texts.english;
    case encoding::kGerman:
      return texts.german;
    default:
      return "";
  }
}

#define KRX_POLISH(text) text##_mazovia, text##_cp852, text##_iso88592

const Texts kEmptyField = {KRX_POLISH("^cTo pole nie może być puste !"), "^cThis field can't be empty !",
                           "^cDas Feld muB...."};
const Texts kDecimalPoint = {KRX_POLISH("^cŹle postawiona kropka dziesiętna !"), "^cBad point position !",
                             "^cSchlecht hinstellen Punkt !"};
const Texts kDateForm = {KRX_POLISH("^cTo pole musi zawierać datę^n^cpostaci RRRR.MM.DD"),
                         "^cThis field is date field^n^cYYYY.MM.DD !", "^cDiese Feld ist Datum Feld^n^cJJJJ.MM.TT !"};
// The Mazovia form of the question and the ISO-8859-2 form of the first
// date validator have always read like this; screens and tests rely on it.
const Texts kFutureDate = {"^cData większa od dzisiejszej !^n^cPrzyjać za poprawna ?"_mazovia,
                           "^cData większa od dzisiejszej !^n^cPrzyjąć za poprawną ?"_cp852,
                           "^cData większa od dzisiajszej !^n^cPrzyjąć za poprawną ?"_iso88592,
                           "^cDate grate than today !^n^cIs this correct ?", "^cDate grate than today !^n^cIs this correct ?"};
const Texts kFutureDate2 = {"^cData większa od dzisiejszej !^n^cPrzyjać za poprawna ?"_mazovia,
                            "^cData większa od dzisiejszej !^n^cPrzyjąć za poprawną ?"_cp852,
                            "^cData większa od dzisiejszej !^n^cPrzyjąć za poprawną ?"_iso88592,
                            "^cDate grate than today !^n^cIs this correct ?",
                            "^cDate grate than today !^n^cIs this correct ?"};
// These two range texts are printf formats. Each language must keep exactly two conversions of the
// same type, lower bound first, because the arguments are passed without looking at the language.
const Texts kRangeDecimal = {KRX_POLISH("^cTo pole musi zawierać liczbę z zakresu^n^n od: %.2lf^n do: %.2lf"),
                             "^cThis field must contain number ^n^n from: %.2lf^n to..: %.2lf",
                             "^cThis field must contain number ^n^n from: %.2lf^n to..: %.2lf"};
const Texts kRangeWhole = {KRX_POLISH("^cTo pole musi zawierać liczbę z zakresu^n^n od: %ld^n do: %ld"),
                           "^cThis field must contain number ^n^n from: %ld^n to..: %ld",
                           "^cThis field must contain number ^n^n from: %ld^n to..: %ld"};

#undef KRX_POLISH

bool IsDigit(unsigned char ch) { return ch >= '0' && ch <= '9'; }

bool IsAsciiLetter(unsigned char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

void ShowInfo(const char* text) { ControlMessage(text, kControlInfoBox); }

// Any answer other than yes, such as closing the box, counts as a refusal.
bool AskYes(const char* text) { return ControlMessage(text, kControlQuestionBox) == kControlAnswerYes; }

// "YYYY.MM.DD" compared as text orders like the dates it holds.
bool AfterToday(const char* text) { return std::strncmp(text, ControlToday(), 10) > 0; }

}  // namespace

const char* ValidatorMessage(ValidatorText which) {
  switch (which) {
    case ValidatorText::kEmptyField:
      return ByEncoding(kEmptyField);
    case ValidatorText::kDecimalPoint:
      return ByEncoding(kDecimalPoint);
    case ValidatorText::kDateForm:
      return ByEncoding(kDateForm);
    case ValidatorText::kFutureDate:
      return ByEncoding(kFutureDate);
    case ValidatorText::kFutureDate2:
      return ByEncoding(kFutureDate2);
    case ValidatorText::kRangeDecimal:
      return ByEncoding(kRangeDecimal);
    case ValidatorText::kRangeWhole:
      return ByEncoding(kRangeWhole);
    case ValidatorText::kOtherDate:
      return gEncoding == encoding::kIso88592 ? "^cCzy chcesz wprowadzić datę %s"_iso88592
                                              : "^cCzy chcesz wprowadzić datę %s"_cp852;
  }
  return "";
}

// --- TValidator --------------------------------------------------------

const char* TValidator::Text() const {
  // A validator without an owner, or an owner without text, reads as an empty field, so callers
  // can use the result without a null test.
  return owner != nullptr && owner->text != nullptr ? owner->text : "";
}

// Only a zero-length text is empty: a field holding a single blank passes as filled.
bool TValidator::RequiredAndEmpty() const { return required != 0 && Text()[0] == '\0'; }

int TValidator::CheckTyped(unsigned char*) { return 1; }

int TValidator::CheckKey(unsigned) { return 1; }

int TValidator::CheckValue() { return RequiredAndEmpty() ? 0 : 1; }

void TValidator::Error() {
  if (RequiredAndEmpty()) ShowInfo(ValidatorMessage(ValidatorText::kEmptyField));
}

// Folds the case in the caller's byte and refuses nothing; the caller must insert the byte as it
// stands after the call.
int TDuzeValidator::CheckTyped(unsigned char* ch) {
  *ch = PolishUpper(*ch);
  return 1;
}

int TMaleValidator::CheckTyped(unsigned char* ch) {
  *ch = PolishLower(*ch);
  return 1;
}

int TCyfryValidator::CheckTyped(unsigned char* ch) { return IsDigit(*ch) ? 1 : 0; }

// Takes ASCII letters and digits and a single point: with "a.b" in the field a second point is
// refused. Polish letters lie outside both ranges and are refused too.
int TLiteryValidator::CheckTyped(unsigned char* ch) {
  if (IsDigit(*ch) || IsAsciiLetter(*ch)) return 1;
  return *ch == '.' && std::strchr(Text(), '.') == nullptr ? 1 : 0;
}

// --- decimal numbers ---------------------------------------------------

// Polish users type the decimal comma; the text keeps the point that every
// reader of the value (TextToDouble, the SQL statements) takes.
int TCyfryZKValidator::CheckTyped(unsigned char* ch) {
  if (IsDigit(*ch)) return 1;
  // The comma is turned into a point before the duplicate test, so "1" then "," gives "1.", and
  // another comma is refused because the text already has its point.
  if (*ch == ',') *ch = '.';
  return *ch == '.' && std::strchr(Text(), '.') == nullptr ? 1 : 0;
}

// Typing checks see one character at a time, so the finished text is tested again here: ".5" and
// "5." fail, "1-5" fails for its minus inside the number, "-5" passes, and an empty optional field
// passes.
int TCyfryZKValidator::CheckValue() {
  if (!TValidator::CheckValue()) return 0;
  const char* text = Text();
  const std::size_t length = std::strlen(text);
  if (length == 0) return 1;
  if (text[0] == '.' || text[length - 1] == '.') return 0;
  const char* minus = std::strchr(text, '-');
  return minus == nullptr || minus == text ? 1 : 0;
}

void TCyfryZKValidator::Error() {
  ShowInfo(ValidatorMessage(RequiredAndEmpty() ? ValidatorText::kEmptyField : ValidatorText::kDecimalPoint));
}

// A minus is taken only with the cursor at position 0 and none in the text yet: "12" can become
// "-12", but "-12" takes no second one.
bool TCyfryZKValidator::LeadingMinus(unsigned char ch) const {
  const bool atStart = owner == nullptr || owner->curPos == 0;
  return ch == '-' && atStart && std::strchr(Text(), '-') == nullptr;
}

int TCyfryZKMValidator::CheckTyped(unsigned char* ch) {
  if (*ch != '-') return TCyfryZKValidator::CheckTyped(ch);
  return LeadingMinus(*ch) ? 1 : 0;
}

TMinMaxValidator::TMinMaxValidator(int isRequired, double a, double b) : TCyfryZKValidator(isRequired) {
  SetRange(a, b);
}

// The bounds may come in either order: SetRange(10, 2) stores min 2 and max 10. Both ends belong
// to the range.
void TMinMaxValidator::SetRange(double a, double b) {
  min = a < b ? a : b;
  max = a < b ? b : a;
}

int TMinMaxValidator::CheckValue() {
  if (!TCyfryZKValidator::CheckValue()) return 0;
  // An empty optional field passes before any conversion, even when the range leaves out 0.
  if (Text()[0] == '\0') return 1;
  const double value = TextToDouble(StripSeparators(Text()).c_str());
  return value >= min && value <= max ? 1 : 0;
}

// A value refused for its form, such as "5.", also gets the range message, not the one about the
// point.
void TMinMaxValidator::Error() {
  if (RequiredAndEmpty()) {
    ShowInfo(ValidatorMessage(ValidatorText::kEmptyField));
    return;
  }
  char message[256];
  // A bound near 1e300 prints some 300 digits; snprintf then cuts the message to fit the buffer.
  std::snprintf(message, sizeof message, ValidatorMessage(ValidatorText::kRangeDecimal), min, max);
  ShowInfo(message);
}

TLongMinMaxValidator::TLongMinMaxValidator(int isRequired, long a, long b) : TCyfryValidator(isRequired) {
  SetRange(a, b);
}

// The bounds are ordered as long and then stored in 32 bits, so callers must pass values that fit
// an int32_t.
void TLongMinMaxValidator::SetRange(long a, long b) {
  min = static_cast<std::int32_t>(a < b ? a : b);
  max = static_cast<std::int32_t>(a < b ? b : a);
}

int TLongMinMaxValidator::CheckValue() {
  if (!TValidator::CheckValue()) return 0;
  if (Text()[0] == '\0') return 1;
  const long value = TextToLong(Text());
  return value >= min && value <= max ? 1 : 0;
}

void TLongMinMaxValidator::Error() {
  if (RequiredAndEmpty()) {
    ShowInfo(ValidatorMessage(ValidatorText::kEmptyField));
    return;
  }
  char message[256];
  // The casts match the %ld of the format; a 32-bit argument would be undefined behaviour where
  // long has 64 bits.
  std::snprintf(message, sizeof message, ValidatorMessage(ValidatorText::kRangeWhole), static_cast<long>(min),
                static_cast<long>(max));
  ShowInfo(message);
}

// --- dates -------------------------------------------------------------

int TDataValidator::CheckTyped(unsigned char* ch) { return IsDigit(*ch) || *ch == '.' ? 1 : 0; }

// Tests the shape only: "2024.02.30" passes here and is left to IsCalendarDate. The length test
// comes first so that the loop stays within the text.
bool TDataValidator::HasDateForm(const char* text) {
  if (std::strlen(text) != 10) return false;
  for (int i = 0; i < 10; ++i) {
    const bool point = i == 4 || i == 7;
    if (point ? text[i] != '.' : !IsDigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// A 29th of February outside a leap year would reach the database, whose
// lenient session mode stores it as the zero date: leap years are checked.
bool TDataValidator::IsCalendarDate(int year, int month, int day) {
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31) return false;
  if (month == 2) {
    // Century years are leap only when divisible by 400: 2000 and 2024 allow the 29th, 1900 and
    // 2023 do not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= (leap ? 29 : 28);
  }
  if (month == 4 || month == 6 || month == 9 || month == 11) return day <= 30;
  return true;
}

bool TDataValidator::ConfirmFuture() { return AskYes(ValidatorMessage(ValidatorText::kFutureDate)); }

bool TDataValidator2::ConfirmFuture() { return AskYes(ValidatorMessage(ValidatorText::kFutureDate2)); }

// This check can open a question box, so calling it twice may ask twice. The question comes last,
// once form and calendar have passed, and a no returns the same 0 as a malformed date.
int TDataValidator::CheckValue() {
  if (!TValidator::CheckValue()) return 0;
  // An optional date is not examined at all: even an unfinished "2024.0" passes.
  if (required == 0) return 1;
  const char* text = Text();
  if (!HasDateForm(text)) return 0;
  TPackedDate date;
  ParsePackedDate(text, &date);
  if (!IsCalendarDate(date.year, date.month, date.day)) return 0;
  if (!AfterToday(text)) return 1;
  return ConfirmFuture() ? 1 : 0;
}

void TDataValidator::Error() {
  ShowInfo(ValidatorMessage(RequiredAndEmpty() ? ValidatorText::kEmptyField : ValidatorText::kDateForm));
}

int TDataValidator2::CheckValue() {
  if (!TValidator::CheckValue()) return 0;
  if (required == 0) return 1;
  const char* text = Text();
  // Accepts closing entries such as "2024.Zamkn" and "2024.Specj", which the digit test of the
  // base class would refuse. They skip the calendar test and the question about future dates. The
  // length test must stay first, since it keeps text + 5 inside the string.
  const bool entry = std::strlen(text) == 10 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) &&
                     IsDigit(text[3]) && text[4] == '.' &&
                     (std::strcmp(text + 5, "Zamkn") == 0 || std::strcmp(text + 5, "Specj") == 0);
  if (entry) return 1;
  return TDataValidator::CheckValue();
}

int TDataYearValidator::CheckValue() {
  if (!TValidator::CheckValue()) return 0;
  if (required == 0) return 1;
  const char* text = Text();
  if (!HasDateForm(text)) return 0;
  TPackedDate date;
  ParsePackedDate(text, &date);
  if (date.year < 1900 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return 0;
  // Today's date passes silently; any other, earlier or later, needs the user's yes.
  if (std::strncmp(text, ControlToday(), 10) == 0) return 1;
  char question[128];
  // HasDateForm has already limited the text to ten characters, so the inserted date has a known
  // length.
  std::snprintf(question, sizeof question, ValidatorMessage(ValidatorText::kOtherDate), text);
  return AskYes(question) ? 1 : 0;
}

// Speaks only for an empty required field, so a no to the question just asked brings up no second
// box.
void TDataYearValidator::Error() {
  if (RequiredAndEmpty()) ShowInfo(ValidatorMessage(ValidatorText::kEmptyField));
}

// Refuses every character, and CheckKey below every key, where the base class accepts both.
int THistoryValidator::CheckTyped(unsigned char*) { return 0; }

int THistoryValidator::CheckKey(unsigned) { return 0; }
