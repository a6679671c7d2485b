#pragma once
// Validators: what an input line lets the user type, and whether its text
// may leave the dialog. A line owns its validator; the validator reads the
// line's text (and, for the leading minus, its cursor) and shows its own
// message, in the display encoding, when the text is refused.

#include <cstdint>

#include "tesselkit/object.h"

class TInputLine;

class TValidator : public TObject {
 public:
  // Set by the line's SetValidator.
  TInputLine* owner = nullptr;
  // 1: the field must not stay empty; for the date validators also: the
  // date is checked at all.
  std::int32_t required = 0;

  explicit TValidator(int isRequired) : required(isRequired) {}

  // Slot 2: 1 when the typed character may go in; it may be changed.
  virtual int CheckTyped(unsigned char* ch);
  // Slot 3: 1 when the line may handle the key at all.
  virtual int CheckKey(unsigned keyCode);
  // Slot 4: 1 when the text may leave the dialog.
  virtual int CheckValue();
  // Slot 5: tells the user why CheckValue refused.
  virtual void Error();

 protected:
  // The owner's text; "" without owner.
  const char* Text() const;
  bool RequiredAndEmpty() const;
};

// Upper-cases every typed letter.
class TDuzeValidator : public TValidator {
 public:
  using TValidator::TValidator;
  int CheckTyped(unsigned char* ch) override;
};

// Lower-cases every typed letter.
class TMaleValidator : public TValidator {
 public:
  using TValidator::TValidator;
  int CheckTyped(unsigned char* ch) override;
};

// Digits only.
class TCyfryValidator : public TValidator {
 public:
  using TValidator::TValidator;
  int CheckTyped(unsigned char* ch) override;
};

// Digits, plain letters and one point.
class TLiteryValidator : public TValidator {
 public:
  using TValidator::TValidator;
  int CheckTyped(unsigned char* ch) override;
};

// A decimal number: digits and one point, neither first nor last; a typed
// comma is taken as the point.
class TCyfryZKValidator : public TValidator {
 public:
  using TValidator::TValidator;
  int CheckTyped(unsigned char* ch) override;
  int CheckValue() override;
  void Error() override;

 protected:
  // A "-" typed at position 0 of a text that holds none.
  bool LeadingMinus(unsigned char ch) const;
};

// The same with one leading minus.
class TCyfryZKMValidator : public TCyfryZKValidator {
 public:
  using TCyfryZKValidator::TCyfryZKValidator;
  int CheckTyped(unsigned char* ch) override;
};

// A decimal number between two bounds, both included; separators of a
// digit line are ignored.
class TMinMaxValidator : public TCyfryZKValidator {
 public:
  double min = 0;
  double max = 0;

  TMinMaxValidator(int isRequired, double a, double b);
  int CheckValue() override;
  void Error() override;
  // Slot 6: the smaller bound becomes the minimum.
  virtual void SetRange(double a, double b);
};

// A whole number between two bounds, both included.
class TLongMinMaxValidator : public TCyfryValidator {
 public:
  std::int32_t min = 0;
  std::int32_t max = 0;

  TLongMinMaxValidator(int isRequired, long a, long b);
  int CheckValue() override;
  void Error() override;
  // Slot 6.
  virtual void SetRange(long a, long b);
};

// A date "RRRR.MM.DD" from 1900 on, checked against the month's length; a
// date after today passes only when the user confirms it. Not required,
// every text passes.
class TDataValidator : public TValidator {
 public:
  using TValidator::TValidator;
  int CheckTyped(unsigned char* ch) override;
  int CheckValue() override;
  void Error() override;

 protected:
  // Steps shared with the subclasses: the exact form "9999.99.99".
  static bool HasDateForm(const char* text);
  static bool IsCalendarDate(int year, int month, int day);
  // The future-date question; true on yes.
  virtual bool ConfirmFuture();
};

// As TDataValidator, and "RRRR.Zamkn" and "RRRR.Specj" (year closing and
// special entries) pass.
class TDataValidator2 : public TDataValidator {
 public:
  using TDataValidator::TDataValidator;
  int CheckValue() override;

 protected:
  bool ConfirmFuture() override;
};

// A date of any day 1-31 that the user confirms unless it is today.
class TDataYearValidator : public TDataValidator {
 public:
  using TDataValidator::TDataValidator;
  int CheckValue() override;
  void Error() override;
};

// Nothing can be typed: the value comes from the line's history list.
class THistoryValidator : public TValidator {
 public:
  using TValidator::TValidator;
  int CheckTyped(unsigned char* ch) override;
  int CheckKey(unsigned keyCode) override;
};

// The validator messages in the current display encoding; "" for an
// encoding without texts.
enum class ValidatorText {
  kEmptyField,
  kDecimalPoint,
  kDateForm,
  kFutureDate,      // TDataValidator's question
  kFutureDate2,     // TDataValidator2's question
  kRangeDecimal,    // a format with two "%.2lf"
  kRangeWhole,      // a format with two "%ld"
  kOtherDate,       // a format with one "%s"
};
const char* ValidatorMessage(ValidatorText which);
