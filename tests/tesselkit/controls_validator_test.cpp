/*
 * Runs the field validators through two checks: one of the whole value when the line is closed
 * with OK, and one of a single character as it is typed. The main tables build a new harness, line
 * and validator for each row, so no line state passes between rows. Messages are compared as exact
 * bytes in the display encoding. The two checks can differ, so a value that passes on closing may
 * hold a character that is refused when typed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "controls_fixture.h"
#include "tesselkit/encoding.h"
#include "tesselkit/inputline.h"
#include "tesselkit/literal.h"
#include "tesselkit/validator.h"

namespace {

using Make = std::function<TValidator*(int required)>;

// The argument says whether the field must be filled in, and each call makes a new object.
const Make kZK = [](int r) { return new TCyfryZKValidator(r); };
const Make kZKM = [](int r) { return new TCyfryZKMValidator(r); };
const Make kMinMax = [](int r) { return new TMinMaxValidator(r, 100, 0); };
// The lower bound comes first here and second in kMinMax, and both give a range from the smaller
// number to the larger.
const Make kMinMaxSigned = [](int r) { return new TMinMaxValidator(r, -100, 100); };
const Make kLong = [](int r) { return new TLongMinMaxValidator(r, 10, 1); };
const Make kDate = [](int r) { return new TDataValidator(r); };
const Make kDate2 = [](int r) { return new TDataValidator2(r); };
const Make kPlain = [](int r) { return new TValidator(r); };

// Expected texts are converted to code page 852 because a message arrives in the display encoding,
// not in that of this source.
const std::string kEmpty = "^cTo pole nie może być puste !"_cp852;
const std::string kPoint = "^cŹle postawiona kropka dziesiętna !"_cp852;
const std::string kDateForm = "^cTo pole musi zawierać datę^n^cpostaci RRRR.MM.DD"_cp852;
const std::string kRange100 = "^cTo pole musi zawierać liczbę z zakresu^n^n od: 0.00^n do: 100.00"_cp852;
const std::string kRange10 = "^cTo pole musi zawierać liczbę z zakresu^n^n od: 1^n do: 10"_cp852;

struct ValueCase {
  const char* name;
  const Make* make;
  int required;
  const char* text;
  bool passes;
  std::string message;  // shown when refused
};

}  // namespace

// Closing with OK: whether the text passes and which message a refusal
// shows. Today is 2024.05.17 and the future-date question is answered No.
TEST(Validators, CheckValueAndMessageTable) {
  // A trailing point gets the point message from the zk pair but the range message from minmax.
  // Separators are dropped before the range check: 0`099.5 counts as 99.5. 1900 has no leap day,
  // being divisible by 100 but not by 400; 2000 has one. 1899.12.31 is a real day and still
  // refused. A date field that isn't required lets even 17 pass.
  const ValueCase cases[] = {
      {"zk empty not required", &kZK, 0, "", true, ""},
      {"zk empty required", &kZK, 1, "", false, kEmpty},
      {"zk leading point", &kZK, 0, ".5", false, kPoint},
      {"zk trailing point", &kZK, 0, "5.", false, kPoint},
      {"zk inner minus", &kZK, 0, "5-1", false, kPoint},
      {"zk leading minus", &kZK, 0, "-5", true, ""},
      {"zkm like zk", &kZKM, 0, "5.", false, kPoint},
      {"minmax upper bound", &kMinMax, 1, "100", true, ""},
      {"minmax above", &kMinMax, 1, "100.01", false, kRange100},
      {"minmax trailing point", &kMinMax, 1, "5.", false, kRange100},
      {"minmax separators", &kMinMax, 1, "0`099.5", true, ""},
      {"minmax empty not required", &kMinMax, 0, "", true, ""},
      {"minmax signed lower bound", &kMinMaxSigned, 1, "-100", true, ""},
      {"minmax signed below", &kMinMaxSigned, 1, "-100.01", false,
       "^cTo pole musi zawierać liczbę z zakresu^n^n od: -100.00^n do: 100.00"_cp852},
      {"long lower bound", &kLong, 1, "1", true, ""},
      {"long zero", &kLong, 1, "0", false, kRange10},
      {"long empty required", &kLong, 1, "", false, kEmpty},
      {"plain empty required", &kPlain, 1, "", false, kEmpty},
      {"date leap day", &kDate, 1, "2024.02.29", true, ""},
      {"date no leap day", &kDate, 1, "2023.02.29", false, kDateForm},
      {"date century no leap", &kDate, 1, "1900.02.29", false, kDateForm},
      {"date 400 leap", &kDate, 1, "2000.02.29", true, ""},
      {"date 30 Feb", &kDate, 1, "2024.02.30", false, kDateForm},
      {"date 31 Apr", &kDate, 1, "2024.04.31", false, kDateForm},
      {"date 1899", &kDate, 1, "1899.12.31", false, kDateForm},
      {"date month 13", &kDate, 1, "2024.13.01", false, kDateForm},
      {"date short", &kDate, 1, "2024.5.17", false, kDateForm},
      {"date today", &kDate, 1, "2024.05.17", true, ""},
      {"date empty required", &kDate, 1, "", false, kEmpty},
      {"date not required any text", &kDate, 0, "17", true, ""},
      {"date2 closing entry", &kDate2, 1, "2024.Zamkn", true, ""},
      {"date2 special entry", &kDate2, 1, "2024.Specj", true, ""},
      {"date2 bad entry", &kDate2, 1, "2024.Other", false, kDateForm},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    ControlsHarness h;
    auto* line = h.Add(new TInputLine(TRectangle(1, 1, 22, 1), 20));
    line->SetValidator((*c.make)(c.required));
    std::strcpy(line->text, c.text);
    EXPECT_EQ(line->CanClose(cm::kOK) != 0, c.passes);
    if (c.passes) {
      EXPECT_TRUE(h.messages.empty());
    } else {
      ASSERT_EQ(h.messages.size(), 1u);
      EXPECT_EQ(h.messages[0], c.message);
    }
    EXPECT_STREQ(line->text, c.text) << "a refused value stays in the line";
    // Cleared so that the last check sees just what cancel and no would add.
    h.messages.clear();
    EXPECT_EQ(line->CanClose(cm::kCancel), 1);
    EXPECT_EQ(line->Valid(cm::kNo), 1);
    EXPECT_TRUE(h.messages.empty()) << "cancel and no never consult the validator";
  }
}

TEST(Validators, FutureDateAsksAndNoAlsoShowsTheDateForm) {
  ControlsHarness h;
  auto* line = h.Add(new TInputLine(TRectangle(1, 1, 12, 1), 10));
  line->SetValidator(new TDataValidator(1));
  std::strcpy(line->text, "2024.05.18");

  // Scripted answer to the question: 51 accepts the date, 50 below refuses it.
  h.answers = {51};
  EXPECT_EQ(line->CanClose(cm::kOK), 1);
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], "^cData większa od dzisiejszej !^n^cPrzyjąć za poprawną ?"_cp852);

  h.messages.clear();
  h.answers = {50};
  EXPECT_EQ(line->CanClose(cm::kOK), 0);
  // The question comes first, then the same date form message that a malformed date gets.
  ASSERT_EQ(h.messages.size(), 2u);
  EXPECT_EQ(h.messages[1], kDateForm);

  // The year validator asks about any day but today and adds nothing on No.
  auto* year = h.Add(new TInputLine(TRectangle(1, 2, 12, 2), 10));
  year->SetValidator(new TDataYearValidator(1));
  // February has no 30th, yet the year validator asks its question instead of refusing the form.
  std::strcpy(year->text, "2023.02.30");
  h.messages.clear();
  h.answers = {50};
  EXPECT_EQ(year->CanClose(cm::kOK), 0);
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], "^cCzy chcesz wprowadzić datę 2023.02.30"_cp852);
  std::strcpy(year->text, "2024.05.17");
  EXPECT_EQ(year->CanClose(cm::kOK), 1);
}

TEST(Validators, MessagesFollowTheDisplayEncoding) {
  ControlsHarness h;
  const struct {
    unsigned char encoding;
    std::string empty;
  } cases[] = {
      {encoding::kMazovia, "^cTo pole nie może być puste !"_mazovia},
      {encoding::kIso88592, "^cTo pole nie może być puste !"_iso88592},
      {encoding::kEnglish, "^cThis field can't be empty !"},
      {encoding::kGerman, "^cDas Feld muB...."},
      {7, ""},
  };
  for (const auto& c : cases) {
    // The text is picked by the value of gEncoding at the time of the call; 7, which matches no
    // language here, gives an empty string.
    gEncoding = c.encoding;
    EXPECT_EQ(ValidatorMessage(ValidatorText::kEmptyField), c.empty) << int(c.encoding);
  }
}

namespace {

// The fields before and cursor describe the line as the key arrives; stored is the byte the
// validator leaves behind the pointer, and it goes unchecked in refused rows.
struct TypedCase {
  const Make* make;
  const char* before;
  int cursor;
  unsigned char typed;
  bool accepted;
  unsigned char stored;
};

}  // namespace

TEST(Validators, CheckTypedTable) {
  const Make duze = [](int r) { return new TDuzeValidator(r); };
  const Make male = [](int r) { return new TMaleValidator(r); };
  const Make cyfry = [](int r) { return new TCyfryValidator(r); };
  const Make litery = [](int r) { return new TLiteryValidator(r); };
  const Make history = [](int r) { return new THistoryValidator(r); };
  // Converted, the letter is a single byte; the cast keeps it from turning negative where char is
  // signed.
  const unsigned char smallA = static_cast<unsigned char>("ą"_cp852[0]);
  const unsigned char capitalA = static_cast<unsigned char>("Ą"_cp852[0]);
  // In letter and number fields a point is taken once: "15" takes one and "1.5" refuses a second.
  // The zk validator refuses a typed minus although -5 passes its value check; zkm takes it at
  // position 0 if the text has none. The signed range refuses a typed minus too. The first three
  // rows change the letter's case through the pointer instead of refusing it.
  const TypedCase cases[] = {
      {&duze, "", 0, 'a', true, 'A'},
      {&duze, "", 0, smallA, true, capitalA},
      {&male, "", 0, capitalA, true, smallA},
      {&cyfry, "", 0, '7', true, '7'},
      {&cyfry, "", 0, '.', false, 0},
      {&litery, "a1", 2, '.', true, '.'},
      {&litery, "a.1", 3, '.', false, 0},
      {&litery, "", 0, '-', false, 0},
      {&kZK, "1.5", 3, '.', false, 0},
      {&kZK, "15", 2, '.', true, '.'},
      {&kZK, "", 0, '-', false, 0},
      {&kZKM, "", 0, '-', true, '-'},
      {&kZKM, "5", 0, '-', true, '-'},
      {&kZKM, "5", 1, '-', false, 0},
      {&kZKM, "-5", 0, '-', false, 0},
      {&kMinMaxSigned, "", 0, '-', false, 0},
      {&kDate, "2024", 4, '.', true, '.'},
      {&kDate, "", 0, 'x', false, 0},
      {&history, "", 0, 'a', false, 0},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + std::to_string(c.typed));
    ControlsHarness h;
    auto* line = h.Add(new TInputLine(TRectangle(1, 1, 12, 1), 10));
    TValidator* v = (*c.make)(0);
    line->SetValidator(v);
    // CheckTyped gets just the byte and takes the rest from the line the validator is set on, so
    // the text and cursor must be in place before the call.
    std::strcpy(line->text, c.before);
    line->curPos = static_cast<unsigned char>(c.cursor);
    unsigned char ch = c.typed;
    EXPECT_EQ(v->CheckTyped(&ch) != 0, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(ch, c.stored);
    }
  }
}

// Typed through the line, as the keyboard gives them in either display
// encoding: a comma is the decimal point of every number field, and a
// second one is dropped like a second point; dates keep their own rule.
TEST(Validators, TypedCommaIsTheDecimalPoint) {
  // The row "1,2,3" shows the steps: the first comma is stored as a point, the second is dropped
  // because a point is there, and 3 follows, giving 1.23. The date row drops its comma outright,
  // so 2024,05 becomes 202405.
  const struct {
    const Make* make;
    bool digitLine;
    const char* typed;
    const char* text;
  } cases[] = {
      {&kZK, false, "12,50", "12.50"},
      {&kZK, false, "1,2,3", "1.23"},
      {&kZK, false, "1.5,0", "1.50"},
      {&kZK, false, ",5", ".5"},
      {&kZKM, false, "-3,25", "-3.25"},
      {&kMinMax, false, "99,9.9", "99.99"},
      {&kMinMax, true, "1234,5", "1`234.5"},
      {&kDate, false, "2024,05", "202405"},
  };
  // A failed EXPECT doesn't return, so the saved value is put back at the end in that case too.
  const unsigned char saved = gEncoding;
  for (const unsigned char mode : {encoding::kLatin2, encoding::kIso88592}) {
    gEncoding = mode;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.typed) + " in mode " + std::to_string(mode));
      ControlsHarness h;
      TInputLine* line = c.digitLine ? new TDigitInputLine(TRectangle(1, 1, 16, 1), 14)
                                     : new TInputLine(TRectangle(1, 1, 16, 1), 14);
      h.Add(line);
      line->SetValidator((*c.make)(0));
      h.Focus(line);
      h.Type(c.typed);
      EXPECT_STREQ(line->text, c.text);
    }
  }
  gEncoding = saved;
}

TEST(Validators, HistoryValidatorLineIgnoresEveryKey) {
  ControlsHarness h;
  auto* line = h.Add(new TInputLine(TRectangle(1, 1, 12, 1), 10));
  line->SetValidator(new THistoryValidator(0));
  std::strcpy(line->text, "Alfa");
  // The first element is cast because the list needs one type for its elements. Codes of 256 and
  // up are sent without a character. Backspace and Del come back as not taken, where a line with
  // no validator takes them.
  for (unsigned code : {unsigned('x'), key::kBackspace, key::kDel, key::kEnd, key::kSpace}) {
    EXPECT_FALSE(h.Key(code, code < 256 ? static_cast<unsigned char>(code) : 0));
  }
  EXPECT_STREQ(line->text, "Alfa");
}
