// The dialog both corrections of an invoice are made in: the lines with
// their current and new value (price or quantity), "Zmień" for the
// focused line, the correction date and the reason. The units of the two
// kinds load its lines and store what it ends with.
#pragma once

#include <string>
#include <vector>

#include "sales/correction_lines.h"
#include "tesselkit/inputline.h"
#include "tesselkit/listbox.h"
#include "tesselkit/statictext.h"
#include "tesselkit/window.h"

namespace krx {

class TCorrectionListBox : public TListBox {
 public:
  TCorrectionListBox(TRectangle rect, TScrollBar* bar, const std::vector<CorrectionItem>* items);
  const char* ItemText(int index, int width) override;

 private:
  const std::vector<CorrectionItem>* items_;
  std::string text_;
};

class TCorrectionDial : public TDialog {
 public:
  TCorrectionDial(TRectangle rect, const char* title, CorrectionKind kind, std::vector<CorrectionItem> items);

  const std::vector<CorrectionItem>& items() const { return items_; }
  // The date as typed (screen form) and the reason.
  std::string date() const;
  std::string reason() const;

  void HandleEvent(TEventRecord* event) override;
  // Enables OK and "Zmień" again: a dialog without lines blocked them.
  void ReleaseParts() override;

 private:
  void ChangeFocused();
  void UpdateTotals(bool redraw);

  CorrectionKind kind_;
  std::vector<CorrectionItem> items_;
  TCorrectionListBox* list_ = nullptr;
  TStaticText* totals_ = nullptr;
  TInputLine* date_ = nullptr;
  TInputLine* reason_ = nullptr;
};

// Tells the user what a save came to: the kind's "nothing changed" box,
// or "Dane NIE zostały zapisane!"; nothing after a save that stored.
void TellCorrectionSave(CorrectionKind kind, CorrectionSave result);

// Runs the dialog of `kind` over `items` modally on the desktop. When it
// ends with OK, `store` is called with it and the result is true (the
// invoice register then reloads), whatever the store came to.
template <typename Store>
bool RunCorrectionDialog(const char* title, CorrectionKind kind, std::vector<CorrectionItem> items, Store store);

// ---- implementation ----

// Builds the dialog, runs it and hands back the command it ended with; the
// caller disposes of it.
TCorrectionDial* NewCorrectionDialog(const char* title, CorrectionKind kind, std::vector<CorrectionItem> items);
std::uint16_t RunCorrection(TCorrectionDial* dialog);
void DisposeCorrection(TCorrectionDial* dialog);

template <typename Store>
bool RunCorrectionDialog(const char* title, CorrectionKind kind, std::vector<CorrectionItem> items, Store store) {
  TCorrectionDial* dialog = NewCorrectionDialog(title, kind, std::move(items));
  const bool ok = RunCorrection(dialog) == 52;
  if (ok) store(*dialog);
  DisposeCorrection(dialog);
  return ok;
}

}  // namespace krx
