// The menu rights of one user of krx-mg: every grantable right of table
// Menu under its headings, each marked when the user has it (a UzytAcc row
// with its number).
#pragma once
#include <string>
#include <vector>

namespace krx {

// One row of Menu.
struct AccItem {
  long group = 0;  // Grupa_ID; 0 marks a heading
  long right = 0;  // Access_ID
  std::string name;
  bool marked = false;

  bool heading() const { return group == 0; }
};

// Marks, for each granted number, the first item that carries it (a
// heading too); a number no item carries marks nothing.
void MarkGranted(std::vector<AccItem>& items, const std::vector<long>& granted);

// Sets every item but the headings; `index` alone for ToggleRight (a
// heading, or an index past the end, stays as it is).
void SetAllRights(std::vector<AccItem>& items, bool marked);
void ToggleRight(std::vector<AccItem>& items, std::size_t index);

// The row of an item: "[name]" for a heading, else the corner, a line,
// "[x]" or "[ ]", a line, a blank and the name, in the frame set given.
std::string AccItemText(const AccItem& item, unsigned char bottom_left, unsigned char hline);

}  // namespace krx
