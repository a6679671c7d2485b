#pragma once
// Headless stand-ins for the terminal: a sink that records what would be
// sent, and a key source that plays a script of ncurses-style reads.

#include <deque>
#include <string>
#include <vector>

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/screen.h"
#include "tesselkit/terminal.h"

struct SinkOp {
  enum Kind { kMove, kAttr, kByte, kLine, kRefresh, kBeep } kind = kMove;
  int x = 0;
  int y = 0;
  TerminalAttr attr;
  unsigned char byte = 0;
  LineGlyph glyph = LineGlyph::kNone;
};

class RecordingSink : public TerminalSink {
 public:
  std::vector<SinkOp> ops;

  void Move(int x, int y) override {
    SinkOp& op = Add(SinkOp::kMove);
    op.x = x;
    op.y = y;
  }
  void SetAttr(TerminalAttr attr) override { Add(SinkOp::kAttr).attr = attr; }
  void PutByte(unsigned char ch) override { Add(SinkOp::kByte).byte = ch; }
  void PutLine(LineGlyph glyph) override { Add(SinkOp::kLine).glyph = glyph; }
  void Refresh() override { Add(SinkOp::kRefresh); }
  void Beep() override { Add(SinkOp::kBeep); }

  SinkOp& Add(SinkOp::Kind kind) {
    ops.emplace_back();
    ops.back().kind = kind;
    return ops.back();
  }

  int Count(SinkOp::Kind kind) const {
    int n = 0;
    for (const SinkOp& op : ops) n += op.kind == kind;
    return n;
  }
  // The bytes written after the first move to (x, y), up to the next move.
  std::string TextAt(int x, int y) const {
    std::string text;
    bool on = false;
    for (const SinkOp& op : ops) {
      if (op.kind == SinkOp::kMove) {
        if (on) break;
        on = op.x == x && op.y == y;
      }
      if (on && op.kind == SinkOp::kByte) text += static_cast<char>(op.byte);
    }
    return text;
  }
};

class ScriptedKeys : public KeySource {
 public:
  std::deque<int> reads;

  void Add(std::initializer_list<int> codes) { reads.insert(reads.end(), codes); }
  void AddText(const char* text) {
    for (; *text; ++text) reads.push_back(static_cast<unsigned char>(*text));
  }
  int Read() override {
    if (reads.empty()) return kNoRead;
    const int code = reads.front();
    reads.pop_front();
    return code;
  }
  bool Wait(int) override { return !reads.empty(); }
};

// Installs a recording sink, a key script and a fresh shadow screen, and
// puts the library's globals back to their start values afterwards.
class HeadlessTerminal {
 public:
  RecordingSink sink;
  ScriptedKeys keys;

  HeadlessTerminal() {
    SetTerminalSink(&sink);
    SetKeySource(&keys);
    DiscardPushedBackReads();
    gEncoding = encoding::kLatin2;
    gKeyMode = kKeyModeConsole;
    gColourFlag = 1;
    FillFrameChars(gEncoding, false);
    CreateScreen();
  }
  ~HeadlessTerminal() {
    gScreen->DisposeObject(gScreen);
    DiscardPushedBackReads();
    SetTerminalSink(nullptr);
    SetKeySource(nullptr);
    gEncoding = 0;
    gKeyMode = kKeyModeConsole;
    gColourFlag = 0;
    FillFrameChars(0, false);
  }
};
