#pragma once
// One-line text fields: the plain line, the number line that shows
// thousands separators, and the two date lines that complete a date from
// today. A line owns its text and its validator and moves its text through
// the dialog's data record (maximum length + 1 bytes).

#include <cstdint>

#include "tesselkit/validator.h"
#include "tesselkit/view.h"

class TInputLine : public TView {
 public:
  char* text = nullptr;  // owned, maximum length + 1 bytes (digit line: + 3)
  unsigned char maxLen = 0;
  unsigned char curPos = 0;
  // The index of the first character shown.
  unsigned char firstPos = 0;
  // Leading characters shown marked: the whole text right after the line
  // gained the focus, so that typing replaces it.
  unsigned char marked = 0;
  TValidator* validator = nullptr;  // owned

  // The text sits between the scroll marks at bounds.a.x and bounds.b.x.
  TInputLine(TRectangle rect, int maxLength);

  void ReleaseParts() override;
  void DrawView() override;
  void HandleEvent(TEventRecord* event) override;
  void ChangeStateBits(std::uint16_t mask, int on) override;
  unsigned DataLength() override;
  void GetData(void* buffer) override;
  // A source that holds no text of at most the maximum length is a
  // caller's fault that would corrupt memory: the error is shown, the
  // terminal restored, and the program ends with status 1.
  void SetData(void* buffer, const char* file, int line) override;
  // 50 and 53 always pass; otherwise the validator decides and shows its
  // message when it refuses.
  int CanClose(std::uint16_t command) override;
  // Slot 20: the line takes the validator over; one set before is left
  // to its creator.
  virtual void SetValidator(TValidator* newValidator);

 protected:
  TInputLine(TRectangle rect, int maxLength, int bufferSize);
  // W: the columns between the two scroll marks.
  int Width() const { return bounds.b.x - bounds.a.x - 1; }
  void DrawAndFlush();
  void DrawLine(unsigned char leftMark, unsigned char rightMark);
  // Cursor and scroll index 0; the mark covers the whole text or nothing.
  void ResetPositions(bool markAll);
  // Replaces the text (cut to the maximum length) with the cursor at its
  // start, and shows it.
  void ReplaceText(const char* newText);
};

// A number with a separator before each group of three digits of its
// whole part; the separators count towards the maximum length and are
// left out of the data.
class TDigitInputLine : public TInputLine {
 public:
  char* plain = nullptr;  // owned, the text without separators

  TDigitInputLine(TRectangle rect, int maxLength);
  void ReleaseParts() override;
  void DrawView() override;
  void GetData(void* buffer) override;
  // A number whose separated form overflows the line goes through the
  // crash report (SIGQUIT) after the error is shown.
  void SetData(void* buffer, const char* file, int line) override;

 private:
  // Writes the separated form of plain into text, cut to what the buffer
  // holds; false when it had to be cut.
  bool Separate();
};

// A date "YYYY.MM.DD": "d" gives today, and Tab completes one or two typed
// digits to a day of the current month.
class TDataInputLine : public TInputLine {
 public:
  using TInputLine::TInputLine;
  void HandleEvent(TEventRecord* event) override;
  // Slot 21.
  virtual void CompleteDate();
};

// A date line that also takes the year-closing ("z") and special ("s")
// entries and steps months with "[" and "]".
class TDataInputLine2 : public TInputLine {
 public:
  using TInputLine::TInputLine;
  void HandleEvent(TEventRecord* event) override;
  // Turns "YYYY.Zamkn" and "YYYY.Specj" into the pseudo-dates
  // "YYYY.13.01" and "YYYY.14.01", in the line too.
  void GetData(void* buffer) override;
  // Slots 21-25.
  virtual void CompleteDate();
  virtual void YearClosingEntry();
  virtual void SpecialEntry();
  virtual void PreviousMonth();
  virtual void NextMonth();
};

// The completion both date lines share: the new text for a line of the
// given text, today being "YYYY.MM.DD"; null when the text stays.
const char* CompletedDate(const char* text, const char* today, char* buffer);
