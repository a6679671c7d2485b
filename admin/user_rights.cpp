/*
 * Changes the marks of a list of rights in memory and makes the row texts, without touching
 * database or screen.
 */
#include "admin/user_rights.h"

namespace krx {

// Only sets marks and clears none, so the items should come in unmarked.
void MarkGranted(std::vector<AccItem>& items, const std::vector<long>& granted) {
  for (long right : granted) {
    for (AccItem& item : items) {
      if (item.right == right) {
        item.marked = true;
        break;
      }
    }
  }
}

void SetAllRights(std::vector<AccItem>& items, bool marked) {
  for (AccItem& item : items)
    if (!item.heading()) item.marked = marked;
}

void ToggleRight(std::vector<AccItem>& items, std::size_t index) {
  // A negative index converted to std::size_t becomes huge and fails the first test, which must
  // come before the access.
  if (index < items.size() && !items[index].heading()) items[index].marked = !items[index].marked;
}

std::string AccItemText(const AccItem& item, unsigned char bottom_left, unsigned char hline) {
  if (item.heading()) return "[" + item.name + "]";
  std::string text;
  text += static_cast<char>(bottom_left);
  text += static_cast<char>(hline);
  text += item.marked ? "[x]" : "[ ]";
  text += static_cast<char>(hline);
  text += ' ';
  text += item.name;
  return text;
}

}  // namespace krx
