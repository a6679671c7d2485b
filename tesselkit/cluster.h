#pragma once
// Clusters: radio buttons (one item of several) and check boxes (a set of
// up to sixteen items), one item per row. Both move their value through
// the dialog's data record as one 16-bit word.

#include <cstdint>
#include <functional>

#include "tesselkit/collection.h"
#include "tesselkit/view.h"

// One node of a cluster's item list; lists are written as nested calls
// ending in a null next, and the cluster's constructor frees them.
struct TStrItem {
  char* text;  // owned copy, null for an empty text
  TStrItem* next;
};
TStrItem* MakeStrItem(const char* text, TStrItem* next);

// Left and Right act as Up and Down in every program.
class TCluster : public TView {
 public:
  // Radio buttons: the chosen item; check boxes: bit i for item i.
  std::uint16_t value = 0;
  // The item with the cursor.
  std::uint16_t current = 0;
  TNoSortStringCollection* items = nullptr;  // owned

  // Takes the list over and frees its nodes.
  TCluster(TRectangle rect, TStrItem* strings);

  void ReleaseParts() override;
  unsigned DataLength() override;
  void GetData(void* buffer) override;
  void SetData(void* buffer, const char* file, int line) override;

 protected:
  // Draws every row: marker (five characters, the middle one at column
  // 2), the item text without "~", blanks; the current row in attrFocus
  // while the cluster has the focus.
  void DrawRows(const char* on, const char* off, const std::function<bool(int)>& isOn, unsigned char attrNormal,
                unsigned char attrFocus);
  // Up or Down (or Left or Right), wrapping: the new current item, or -1
  // for any other key.
  int StepFor(unsigned keyCode) const;
  void DrawAndFlush();
};

class TRadioButtons : public TCluster {
 public:
  using TCluster::TCluster;
  // " (*) " marks the chosen item.
  void DrawView() override;
  // Up and Down move the choice with the cursor.
  void HandleEvent(TEventRecord* event) override;
  // The cursor follows the value.
  void SetData(void* buffer, const char* file, int line) override;
};

class TCheckBoxes : public TCluster {
 public:
  using TCluster::TCluster;
  // " [X] " marks a set item.
  void DrawView() override;
  // Space turns the current item's bit over and tells the owner with
  // broadcast 264; Up and Down move the cursor.
  void HandleEvent(TEventRecord* event) override;
};

// The broadcast a check box sends after every change, with itself as info.
inline constexpr std::uint16_t kCmClusterPress = 264;
