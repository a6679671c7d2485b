/*
 * Edits one line of text in a dialog, with variants for grouped numbers and for dates. Keys arrive
 * in HandleEvent, change text, curPos (the cursor), firstPos (the first character shown) and
 * marked (how many leading characters are highlighted), and a change ends in DrawAndFlush. Values
 * go in and out through SetData and GetData as fixed blocks of DataLength bytes. The number line
 * regroups its digits at each draw; the date lines take some keys as commands before the base
 * class sees them.
 */
#include "tesselkit/inputline.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tesselkit/control_seams.h"
#include "tesselkit/encoding.h"
#include "tesselkit/group.h"
#include "tesselkit/keys.h"
#include "tesselkit/numtext.h"
#include "tesselkit/packed_date.h"
#include "tesselkit/terminal.h"

namespace {

constexpr unsigned char kAttrText = 53;
constexpr unsigned char kAttrMarked = 54;
constexpr unsigned char kLeftMark = 174;
constexpr unsigned char kRightMark = 175;

void ShowMemoryError(const char* where, const char* file, long line) {
  char message[256];
  std::snprintf(message, sizeof message, "^cMemory Protected Error^n^c%s^n ^n^cFILE:%s(%ld)", where,
                file != nullptr ? file : "unknow", line);
  ControlMessage(message, kControlInfoBox);
}

// A key that puts its character into the text: a plain character (the
// Polish letters of every keyboard included) or the space bar, never a
// named key whose code merely ends in a printable byte.
bool IsTypedCharacter(const TEventRecord* event) {
  const unsigned code = event->KeyCode();
  if (gCtrlFlag != 0 || event->charCode < 32) return false;
  return code < 256 || code == key::kSpace;
}

bool IsPlainKey(const TEventRecord* event, char lower) {
  if (gCtrlFlag != 0 || event->KeyCode() >= 256) return false;
  return event->charCode == static_cast<unsigned char>(lower) ||
         event->charCode == static_cast<unsigned char>(lower - 'a' + 'A');
}

}  // namespace

// --- TInputLine --------------------------------------------------------

TInputLine::TInputLine(TRectangle rect, int maxLength) : TInputLine(rect, maxLength, maxLength + 1) {}

// bufferSize may exceed maxLength + 1 so that a subclass can keep separators in text beside the
// characters of the value. The limit is held to 0..255 because maxLen is stored in one byte.
TInputLine::TInputLine(TRectangle rect, int maxLength, int bufferSize) : TView(rect) {
  maxLen = static_cast<unsigned char>(maxLength < 0 ? 0 : (maxLength > 255 ? 255 : maxLength));
  text = new char[static_cast<std::size_t>(bufferSize)]();
  options |= of::kSelectable;
  ShowCursor();
}

void TInputLine::ReleaseParts() {
  delete[] text;
  text = nullptr;
  if (validator != nullptr) validator->DisposeObject(validator);
  validator = nullptr;
  TView::ReleaseParts();
}

void TInputLine::SetValidator(TValidator* newValidator) {
  validator = newValidator;
  if (validator != nullptr) validator->owner = this;
}

// The two outer columns are kept for the marks and the text goes between them. With x1 = 10 and x2
// = 20 it fills columns 11 to 19, and for curPos 7 and firstPos 3 the cursor stands in column 15.
void TInputLine::DrawLine(unsigned char leftMark, unsigned char rightMark) {
  const int x1 = bounds.a.x;
  const int x2 = bounds.b.x;
  const int y = bounds.a.y;
  PutChars(x1, y, firstPos > 0 ? leftMark : ' ', kAttrText, 1);
  int x = x1 + 1;
  for (int i = firstPos; text[i] != '\0' && x < x2; ++i, ++x) {
    PutChars(x, y, static_cast<unsigned char>(text[i]), i < marked ? kAttrMarked : kAttrText, 1);
  }
  if (x < x2) PutChars(x, y, ' ', kAttrText, x2 - x);
  const bool more = std::strlen(text + firstPos) > static_cast<std::size_t>(Width());
  PutChars(x2, y, more ? rightMark : ' ', kAttrText, 1);
  if (state & sf::kFocused) SetCursor(x1 + 1 + curPos - firstPos, y);
}

void TInputLine::DrawView() {
  if (gEncoding == encoding::kIso88592) {
    DrawLine('<', '>');
  } else {
    DrawLine(kLeftMark, kRightMark);
  }
}

void TInputLine::DrawAndFlush() {
  DrawView();
  if (gScreen != nullptr) gScreen->FlushView(this);
}

void TInputLine::ResetPositions(bool markAll) {
  curPos = 0;
  firstPos = 0;
  marked = markAll ? static_cast<unsigned char>(std::strlen(text)) : 0;
}

// newText must not point into text, because strncpy does not allow overlapping buffers. A longer
// text is cut at maxLen; strncpy adds no terminator in that case, so it is set by hand.
void TInputLine::ReplaceText(const char* newText) {
  std::strncpy(text, newText, maxLen);
  text[maxLen] = '\0';
  ResetPositions(false);
  DrawAndFlush();
}

void TInputLine::ChangeStateBits(std::uint16_t mask, int on) {
  const bool was = (state & sf::kFocused) != 0;
  TView::ChangeStateBits(mask, on);
  const bool is = (state & sf::kFocused) != 0;
  // Acts on a real change of the focus bit alone: setting it again on a focused line must not move
  // the cursor or renew the mark.
  if (was != is) ResetPositions(is);
}

void TInputLine::HandleEvent(TEventRecord* event) {
  // The dialog moves the focus with broadcast 258: the line that gains it
  // shows its whole text marked, the one that loses it drops the mark.
  if (event->kind == evkind::kBroadcast && event->command == cm::kReceivedFocus) {
    if (event->InfoView() == this) {
      ResetPositions(true);
    } else if (state & sf::kFocused) {
      ResetPositions(false);
    }
  }
  TView::HandleEvent(event);
  if (event->kind != evkind::kKey) return;
  if (owner == nullptr || owner->current != this) return;
  const unsigned code = event->KeyCode();
  if (validator != nullptr && !validator->CheckKey(code)) return;

  const int length = static_cast<int>(std::strlen(text));
  const int width = Width();
  bool changed = false;
  switch (code) {
    case key::kRight:
      if (curPos < length) {
        // Scrolls when the cursor is in the last column: with width 10, firstPos 0 and curPos 9
        // both go up by one, and the cursor stays at offset 9.
        if (curPos - firstPos >= width - 1) ++firstPos;
        ++curPos;
        changed = true;
      }
      break;
    case key::kLeft:
      if (curPos > 0) {
        if (curPos == firstPos) --firstPos;
        --curPos;
        changed = true;
      }
      break;
    case key::kHome:
      if (curPos != 0) {
        curPos = 0;
        firstPos = 0;
        changed = true;
      }
      break;
    case key::kEnd:
      if (curPos < length) {
        curPos = static_cast<unsigned char>(length);
        // For 25 characters and width 10 firstPos becomes 16, which puts the cursor behind the
        // last character at offset 9.
        if (width - 1 < length) firstPos = static_cast<unsigned char>(length - width + 1);
        changed = true;
      }
      break;
    case key::kIns:
      MarkEventHandled(event);
      return;
    case key::kDel:
      if (length > 0 && curPos < length) {
        // The count takes in the terminator: in "abcd" with curPos 1 three bytes, "cd" and the
        // zero, move down and leave "acd".
        std::memmove(text + curPos, text + curPos + 1, static_cast<std::size_t>(length - curPos));
        if (firstPos > 0 && std::strlen(text + firstPos) <= static_cast<std::size_t>(width - 1)) --firstPos;
        changed = true;
      }
      break;
    case key::kBackspace:
      if (curPos > 0) {
        std::memmove(text + curPos - 1, text + curPos, static_cast<std::size_t>(length - curPos + 1));
        --curPos;
        if (firstPos > 0) --firstPos;
        changed = true;
      }
      break;
    default: {
      if (!IsTypedCharacter(event)) return;
      unsigned char ch = event->charCode;
      MarkEventHandled(event);
      if (marked > 0) {
        // The first character typed into a freshly focused line replaces
        // its text; the emptied line shows at once even when the character
        // itself is refused.
        text[0] = '\0';
        ResetPositions(false);
        DrawAndFlush();
      }
      if (curPos >= maxLen) return;
      // The character goes by address, so the one inserted below is whatever the validator leaves
      // in ch.
      if (validator != nullptr && !validator->CheckTyped(&ch)) return;
      const std::size_t now = std::strlen(text);
      if (now >= maxLen) return;
      std::memmove(text + curPos + 1, text + curPos, now - curPos + 1);
      text[curPos] = static_cast<char>(ch);
      ++curPos;
      if (curPos - firstPos > width) ++firstPos;
      DrawAndFlush();
      return;
    }
  }
  MarkEventHandled(event);
  // A key that moved or deleted nothing keeps the mark, so the next
  // character typed still replaces the freshly focused text.
  if (!changed) return;
  marked = 0;
  DrawAndFlush();
}

unsigned TInputLine::DataLength() { return maxLen + 1u; }

void TInputLine::GetData(void* buffer) { std::memcpy(buffer, text, DataLength()); }

// buffer must hold DataLength bytes, since the whole block is copied whatever the length of the
// text. A block without a terminator ends the program: text is closed at maxLen, the message shows
// the given file and line, and an open terminal is restored before the exit.
void TInputLine::SetData(void* buffer, const char* file, int line) {
  const unsigned length = DataLength();
  if (buffer == nullptr) {
    std::memset(text, 0, length);
  } else {
    std::memcpy(text, buffer, length);
  }
  if (std::memchr(text, '\0', length) == nullptr) {
    text[maxLen] = '\0';
    ShowMemoryError("TInputLine::SetData", file, line);
    if (TerminalIsOpen()) RestoreTerminal();
    std::exit(1);
  }
}

int TInputLine::CanClose(std::uint16_t command) {
  // Cancel and No close the line even with a value the validator would refuse.
  if (command == cm::kCancel || command == cm::kNo || validator == nullptr) return 1;
  if (validator->CheckValue()) return 1;
  validator->Error();
  return 0;
}

// --- TDigitInputLine ---------------------------------------------------

TDigitInputLine::TDigitInputLine(TRectangle rect, int maxLength) : TInputLine(rect, maxLength, maxLength + 3) {
  plain = new char[static_cast<std::size_t>(maxLen) + 3]();
}

void TDigitInputLine::ReleaseParts() {
  delete[] plain;
  plain = nullptr;
  TInputLine::ReleaseParts();
}

// Builds text from plain. Returns false when the grouped form is longer than maxLen + 2; text then
// holds as much of it as fits.
bool TDigitInputLine::Separate() {
  const std::string separated = SeparateThousands(plain);
  const std::size_t room = maxLen + 2u;
  const std::size_t length = separated.size() < room ? separated.size() : room;
  std::memcpy(text, separated.data(), length);
  text[length] = '\0';
  return separated.size() <= room;
}

// The base class edits text with the separators in it, so each draw strips them into plain and
// groups the digits anew. If the length changes, the cursor or the view moves one step along: when
// the fourth digit of 1234 brings in a separator, curPos goes from 4 to 5.
void TDigitInputLine::DrawView() {
  const std::size_t before = std::strlen(text);
  const std::string stripped = StripSeparators(text);
  std::snprintf(plain, maxLen + 3u, "%s", stripped.c_str());
  if (!Separate()) ControlMessage("^cMemory Protected Error^n^cTDigitInputLine::DrawView^n ^nFILE:unknow(0)", kControlInfoBox);
  const std::size_t after = std::strlen(text);
  if (after > before) {
    if (curPos - firstPos > Width()) {
      ++firstPos;
    } else {
      ++curPos;
    }
  } else if (after < before && curPos > 0) {
    --curPos;
  }
  DrawLine(174, 175);
}

// Gives out the value without separators. The block is zeroed first and at most maxLen bytes are
// copied, so it ends in a zero.
void TDigitInputLine::GetData(void* buffer) {
  const std::string stripped = StripSeparators(text);
  char* out = static_cast<char*>(buffer);
  std::memset(out, 0, DataLength());
  std::memcpy(out, stripped.data(), stripped.size() < maxLen ? stripped.size() : maxLen);
}

void TDigitInputLine::SetData(void* buffer, const char* file, int line) {
  const unsigned length = DataLength();
  std::memset(plain, 0, maxLen + 3u);
  if (buffer != nullptr) std::memcpy(plain, buffer, length);
  plain[maxLen] = '\0';
  if (!Separate()) {
    ShowMemoryError("TDigitInputLine::SetData", file, line);
    std::raise(SIGQUIT);
  }
}

// --- date lines ----------------------------------------------------------

const char* CompletedDate(const char* text, const char* today, char* buffer) {
  const std::size_t length = std::strlen(text);
  if (length == 10) return nullptr;
  std::memcpy(buffer, today, 10);
  buffer[10] = '\0';
  if (length == 1) {
    buffer[8] = '0';
    buffer[9] = text[0];
  } else if (length == 2) {
    buffer[8] = text[0];
    buffer[9] = text[1];
  }
  return buffer;
}

void TDataInputLine::CompleteDate() {
  if (maxLen < 10) return;
  char buffer[11];
  const char* completed = CompletedDate(text, ControlToday(), buffer);
  if (completed != nullptr) ReplaceText(completed);
}

void TDataInputLine::HandleEvent(TEventRecord* event) {
  if (event->kind == evkind::kKey && (state & sf::kFocused)) {
    const unsigned code = event->KeyCode();
    if (IsPlainKey(event, 'd')) {
      MarkEventHandled(event);
      CompleteDate();
      return;
    }
    // Tab still moves the focus after completing.
    if (code == key::kTab || code == key::kShiftTab) CompleteDate();
  }
  TInputLine::HandleEvent(event);
}

void TDataInputLine2::CompleteDate() {
  if (maxLen < 10) return;
  char buffer[11];
  const char* completed = CompletedDate(text, ControlToday(), buffer);
  if (completed != nullptr) ReplaceText(completed);
}

// The first 5 characters of today are the year and its dot. With the 5 letters added they make a
// text of 10, which Tab leaves alone and GetData turns into a pseudo date.
void TDataInputLine2::YearClosingEntry() {
  if (maxLen < 10) return;
  std::string entry(ControlToday(), 5);
  ReplaceText((entry + "Zamkn").c_str());
}

void TDataInputLine2::SpecialEntry() {
  if (maxLen < 10) return;
  std::string entry(ControlToday(), 5);
  ReplaceText((entry + "Specj").c_str());
}

namespace {

// A text of the form "YYYY.MM.DD" with a month of the calendar.
bool ReadDate(const char* text, TPackedDate* date) {
  return ParsePackedDate(text, date) == 1 && date->month >= 1 && date->month <= 12;
}

}  // namespace

// From a text not ending in day 01 it goes to day 01 of the current month. From there each press
// steps back a month, YYYY.05.01 to YYYY.04.01, and stops at January, so the year is not crossed.
void TDataInputLine2::PreviousMonth() {
  if (maxLen < 10) return;
  char buffer[11];
  const bool first = std::strlen(text) == 10 && text[8] == '0' && text[9] == '1';
  TPackedDate date;
  if (!first) {
    std::memcpy(buffer, ControlToday(), 10);
    buffer[8] = '0';
    buffer[9] = '1';
    buffer[10] = '\0';
  } else if (ReadDate(text, &date)) {
    if (date.month > 1) --date.month;
    FormatPackedDate(date, buffer);
  } else {
    std::snprintf(buffer, sizeof buffer, "%s", text);
  }
  ReplaceText(buffer);
}

void TDataInputLine2::NextMonth() {
  if (maxLen < 10) return;
  char buffer[11];
  TPackedDate date;
  TPackedDate today;
  ParsePackedDate(ControlToday(), &today);
  // In month 06 a text YYYY.04.01 goes to YYYY.05.01 and then to YYYY.06.01; from there, or from a
  // text that is no date, the line takes today's date.
  if (ReadDate(text, &date) && date.month < today.month) {
    ++date.month;
    FormatPackedDate(date, buffer);
  } else {
    std::snprintf(buffer, sizeof buffer, "%s", ControlToday());
  }
  ReplaceText(buffer);
}

void TDataInputLine2::HandleEvent(TEventRecord* event) {
  if (event->kind == evkind::kKey && (state & sf::kFocused)) {
    const unsigned code = event->KeyCode();
    // The chosen method runs in place of the base handler, so the command keys are not typed into
    // the line.
    void (TDataInputLine2::*action)() = nullptr;
    if (IsPlainKey(event, 'd')) {
      action = &TDataInputLine2::CompleteDate;
    } else if (IsPlainKey(event, 'z')) {
      action = &TDataInputLine2::YearClosingEntry;
    } else if (IsPlainKey(event, 's')) {
      action = &TDataInputLine2::SpecialEntry;
    } else if (gCtrlFlag == 0 && code == '[') {
      action = &TDataInputLine2::PreviousMonth;
    } else if (gCtrlFlag == 0 && code == ']') {
      action = &TDataInputLine2::NextMonth;
    }
    if (action != nullptr) {
      MarkEventHandled(event);
      (this->*action)();
      return;
    }
    if (code == key::kTab || code == key::kShiftTab) CompleteDate();
  }
  TInputLine::HandleEvent(event);
}

void TDataInputLine2::GetData(void* buffer) {
  if (std::strlen(text) == 10 && maxLen >= 10) {
    const char* pseudo = nullptr;
    if (std::strcmp(text + 5, "Zamkn") == 0) pseudo = "13.01";
    if (std::strcmp(text + 5, "Specj") == 0) pseudo = "14.01";
    // Changes text itself, so the line holds the pseudo date from then on. The six bytes are
    // "13.01" or "14.01" with the terminator. Months 13 and 14 sort after December as text, and
    // ReadDate turns them down.
    if (pseudo != nullptr) std::memcpy(text + 5, pseudo, 6);
  }
  TInputLine::GetData(buffer);
}
