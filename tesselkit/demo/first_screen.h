#pragma once
// The demo's first screen: a glyph sample (frames, tees, cross, markers,
// background fill, the Polish letters, one cell of every palette index),
// three test fields that take the focus in turn, and a key monitor that
// shows every decoded key. Ctrl-X closes it. It covers rows 0-22 of its
// owner, so it opens the same over the application's desktop (rows 1-23
// of the screen).

#include "tesselkit/group.h"

class TKeyMonitor;

class TFirstScreen : public TGroup {
 public:
  TFirstScreen();

  void DrawAll() override;
  void DrawView() override;
  void HandleEvent(TEventRecord* event) override;
};

// A test field: its label, shown as a focused list row while it has the
// focus.
class TTestField : public TView {
 public:
  TTestField(TRectangle rect, const char* label);
  void ReleaseParts() override;
  void DrawView() override;

 private:
  char* label_;
};

// The last keys, newest at the bottom, with their code, character and the
// Ctrl and Polish-letter flags.
class TKeyMonitor : public TView {
 public:
  static constexpr int kLines = 4;
  explicit TKeyMonitor(TRectangle rect);
  void DrawView() override;
  void HandleEvent(TEventRecord* event) override;

 private:
  char lines_[kLines][64] = {};
  int count_ = 0;
};
