#pragma once
// Windows and dialogs: framed groups with a title and a shadow. A dialog
// turns Esc into 53 and an Enter no button took into 49, and is run
// modally on the desktop by its opener.

#include "tesselkit/group.h"

class TWindow : public TGroup {
 public:
  char* title = nullptr;  // owned, may be null

  TWindow(TRectangle rect, const char* title);

  void ReleaseParts() override;
  // The double frame in palette index 2 and the centred title.
  void DrawView() override;
  // The shadow, the frame (always TWindow's), then the subviews.
  void Redraw() override;
  void HandleEvent(TEventRecord* event) override;
  // Slot 21: does nothing here.
  virtual void Close();

  // Replaces the title (the old copy is freed) and redraws the frame when
  // the window is on the screen.
  void SetTitle(const char* newTitle);

 protected:
  // The window's rectangle on the screen (its bounds are kept in screen
  // coordinates once it runs on the desktop).
  void PutScreenChars(int x, int y, unsigned char ch, unsigned char attr, int count);
  void DrawFrame();
  void DrawShadow();
  bool OnScreen() const;
};

class TDialog : public TWindow {
 public:
  TDialog(TRectangle rect, const char* title) : TWindow(rect, title) {}

  // The interior in palette index 2.
  void DrawView() override;
  void Redraw() override;
  // Esc and an Enter left pending become 53 and 49 (and stay pending for
  // the subclass); outside a modal loop 50-53 close the dialog.
  void HandleEvent(TEventRecord* event) override;
  int CanClose(std::uint16_t command) override;
};
