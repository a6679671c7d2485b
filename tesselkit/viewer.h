#pragma once
// TFileView2: a text file shown read-only over the whole desktop, 21 lines
// of 78 characters at a time, with the position in the bottom border. The
// report preview shows every printout in it. Reading and moving are in
// tesselkit/fileview.h; this is the window.

#include "tesselkit/fileview.h"
#include "tesselkit/scrollbar.h"
#include "tesselkit/window.h"

class TFileView2 : public TDialog {
 public:
  // Reads the file at once; a file that cannot be read shows ReadError's
  // box and leaves the viewer without lines. The title, when given,
  // replaces the file name as the window title.
  TFileView2(TRectangle bounds, const char* fileName, const char* title);

  void ReleaseParts() override;
  void DrawView() override;
  void Redraw() override;
  // Enter ends with 53 like Esc; the moving keys stop at their limits.
  void HandleEvent(TEventRecord* event) override;
  // Slot 22: "Błąd modułu FileView2 / Nie można odczytać pliku."
  virtual void ReadError();
  // Ins: after a question, asks for a file name (the window title under
  // HOME by default) and writes the spreadsheet copy of the lines there.
  void SaveAs();

  bool HasLines() const { return loaded_; }
  const TViewerPosition& Position() const { return position_; }

 private:
  void PutRow(int row, int column, const std::string& text, unsigned char attr, int width);

  TFileLines file_;
  TViewerPosition position_;
  TScrollBar* scrollBar_ = nullptr;  // drawn by the viewer, not a subview
  bool loaded_ = false;
};

// Shows the file in a viewer over the desktop (columns 0-79, rows 0-22)
// when it can be read, then disposes of the viewer.
void ShowFile(const char* fileName, const char* title);
