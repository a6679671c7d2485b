#pragma once
// The simplest controls: fixed texts and lines of one repeated character.
// They take no focus and add nothing to a dialog's data record.

#include "tesselkit/view.h"

class TStaticText : public TView {
 public:
  char* text = nullptr;  // owned, may be null

  // A text of more than two characters starting with "^c" is stored
  // without the mark and the view moves right to centre it in rect.
  TStaticText(TRectangle rect, const char* text);

  void ReleaseParts() override;
  // The text at the top-left corner in palette index 2.
  void DrawView() override;

  // Replaces the text (the old copy is freed, "^c" centres as above) and
  // redraws the view when its dialog is on the screen.
  void SetText(const char* newText);

 private:
  // The rectangle as given, before centring moved it.
  TRectangle given_;
  void Take(const char* newText);
};

// A horizontal line: the character from a.x for b.x - a.x cells on row a.y.
class TStaticChar : public TView {
 public:
  unsigned char ch;
  TStaticChar(TRectangle rect, unsigned char c) : TView(rect), ch(c) {}
  void DrawView() override;
};

// A vertical line: the character at a.x on every row from a.y to b.y.
class TStaticCharVertical : public TView {
 public:
  unsigned char ch;
  TStaticCharVertical(TRectangle rect, unsigned char c) : TView(rect), ch(c) {}
  void DrawView() override;
};

// Blanks its rectangle like TView.
class TScroller : public TView {
 public:
  explicit TScroller(TRectangle rect) : TView(rect) {}
  void DrawView() override { TView::DrawView(); }
};
