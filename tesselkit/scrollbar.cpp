/*
 * Draws a vertical scroll bar and keeps its value within its limits. The setters all go through
 * SetParams, which tells the owner by a broadcast when the value changes; DrawView places the
 * thumb from the same fields.
 */
#include "tesselkit/scrollbar.h"

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/group.h"

namespace {

constexpr unsigned char kTrack = 176;
constexpr unsigned char kThumb = 254;

}  // namespace

int TScrollBar::ThumbRow() const {
  const int span = maximum - minimum;
  // Floating point as the list expects; a range of 0 or 1 has no fraction
  // to divide by and keeps the thumb on the first row.
  const double ratio = span > 1 ? static_cast<double>(value - minimum) / (span - 1) : 0.0;
  // With rows 2 to 12, limits 0 to 11 and value 5, the ratio is 5 / 10 and the row 3 + 5 = 8.
  // Value 11 would give row 14, so the next line holds the thumb above the lower arrow.
  int row = bounds.a.y + 1 + static_cast<int>((bounds.b.y - bounds.a.y) * ratio);
  if (row > bounds.b.y - 1) row = bounds.b.y - 1;
  return row;
}

void TScrollBar::DrawView() {
  const bool plain = gEncoding == encoding::kIso88592;
  const int x = bounds.a.x;
  PutChars(x, bounds.a.y, '^', 1, 1);
  for (int y = bounds.a.y + 1; y < bounds.b.y; ++y) {
    PutChars(x, y, plain ? FrameChars[frame::kDVLine] : kTrack, 2, 1);
  }
  PutChars(x, bounds.b.y, 'v', 1, 1);
  // Drawn after the track it covers, and only when a row lies between the arrows.
  if (bounds.b.y - bounds.a.y >= 2) PutChars(x, ThumbRow(), plain ? '*' : kThumb, 1, 1);
  HideCursor();
}

void TScrollBar::ValueChanged() {
  if (owner != nullptr) SendEvent(owner, evkind::kBroadcast, cm::kScrollBarChanged, this);
}

// Bit 0 of part gives the direction and bit 1 the size: 3 is a page forward, 0 an arrow step back.
int TScrollBar::ScrollStep(int part) {
  const int step = (part & 2) ? pageStep : arrowStep;
  return (part & 1) ? step : -step;
}

void TScrollBar::SetParams(int newValue, int newMinimum, int newMaximum, int newPageStep, int newArrowStep) {
  if (newMaximum < newMinimum) newMaximum = newMinimum;
  if (newValue < newMinimum) newValue = newMinimum;
  if (newValue > newMaximum) newValue = newMaximum;
  const bool valueChanged = newValue != value;
  if (valueChanged || newMinimum != minimum || newMaximum != maximum) {
    value = static_cast<std::uint16_t>(newValue);
    minimum = static_cast<std::uint16_t>(newMinimum);
    maximum = static_cast<std::uint16_t>(newMaximum);
    // Sent after the value and both limits are stored, so the owner reads a matching set. New
    // limits alone send nothing.
    if (valueChanged) ValueChanged();
  }
  pageStep = static_cast<std::uint16_t>(newPageStep);
  arrowStep = static_cast<std::uint16_t>(newArrowStep);
}

void TScrollBar::SetRange(int newMinimum, int newMaximum) {
  SetParams(value, newMinimum, newMaximum, pageStep, arrowStep);
}

void TScrollBar::SetStep(int newPageStep, int newArrowStep) {
  SetParams(value, minimum, maximum, newPageStep, newArrowStep);
}

void TScrollBar::SetValue(int newValue) { SetParams(newValue, minimum, maximum, pageStep, arrowStep); }
