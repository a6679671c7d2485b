#pragma once
// A vertical scroll bar beside a list: arrows at both ends, a shaded
// track and a thumb at the list's focused position.

#include <cstdint>

#include "tesselkit/view.h"

class TListViewer;

class TScrollBar : public TView {
 public:
  std::uint16_t value = 0;
  std::uint16_t minimum = 0;
  std::uint16_t maximum = 0;
  std::uint16_t arrowStep = 1;
  std::uint16_t pageStep = 1;
  // Set by the list viewer's constructor.
  TListViewer* listViewer = nullptr;

  explicit TScrollBar(TRectangle rect) : TView(rect) {}

  void DrawView() override;
  // Slot 20: broadcast 260 to the owner group.
  virtual void ValueChanged();
  // Slot 21: the page step for bit value 2 of part, else the arrow step;
  // positive for bit value 1, else negative.
  virtual int ScrollStep(int part);

  // A maximum below the minimum is raised to it and the value clamped
  // into the range; ValueChanged runs when the value changed. The steps
  // are always stored.
  void SetParams(int newValue, int newMinimum, int newMaximum, int newPageStep, int newArrowStep);
  void SetRange(int newMinimum, int newMaximum);
  void SetStep(int newPageStep, int newArrowStep);
  void SetValue(int newValue);
  // The row of the thumb in the owner's coordinates.
  int ThumbRow() const;
};
