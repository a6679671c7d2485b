#pragma once
// A headless application for the frame's tests: the recording sink from
// the core's fakes, a key script that can run test steps whenever it runs
// dry (so a test looks at the screen while a modal loop waits for keys),
// and the library's globals put back afterwards.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

#include "fakes.h"
#include "tesselkit/application.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/profile.h"

class StepKeys : public KeySource {
 public:
  std::deque<int> reads;
  std::deque<std::function<void()>> steps;
  int dryWaits = 0;

  void Add(std::initializer_list<int> codes) { reads.insert(reads.end(), codes); }
  void AddText(const char* text) {
    for (; *text; ++text) reads.push_back(static_cast<unsigned char>(*text));
  }
  // Runs when every read before it has been taken.
  void Then(std::function<void()> step) { steps.push_back(std::move(step)); }

  int Read() override {
    if (reads.empty()) return kNoRead;
    const int code = reads.front();
    reads.pop_front();
    return code;
  }
  // Loops wait here only when they have nothing left to do: the place for
  // the next step.
  bool Wait(int) override {
    if (reads.empty() && !steps.empty()) {
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
    }
    if (!reads.empty()) {
      dryWaits = 0;
      return true;
    }
    // A loop waiting for keys the script never sends would hang the run.
    if (++dryWaits > 100000) {
      std::fprintf(stderr, "key script ran dry inside a loop\n");
      std::abort();
    }
    return false;
  }
};

// Every byte sent to one cell, in order.
inline std::string WrittenAt(const RecordingSink& sink, int x, int y) {
  std::string text;
  bool on = false;
  for (const SinkOp& op : sink.ops) {
    if (op.kind == SinkOp::kMove) on = op.x == x && op.y == y;
    if (on && op.kind == SinkOp::kByte) text += static_cast<char>(op.byte);
  }
  return text;
}

// ncurses reads for the keys the tests press.
namespace rd {
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kTab = 9;
inline constexpr int kSpace = 32;
inline constexpr int kUp = ncode::kUp;
inline constexpr int kDown = ncode::kDown;
inline constexpr int kLeft = ncode::kLeft;
inline constexpr int kRight = ncode::kRight;
inline constexpr int kHome = ncode::kHome;
inline constexpr int kEnd = ncode::kEnd;
inline constexpr int kPgUp = ncode::kPrevPage;
inline constexpr int kPgDn = ncode::kNextPage;
inline constexpr int kBackTab = ncode::kBackTab;
constexpr int F(int n) { return ncode::F(n); }
constexpr int Ctrl(char letter) { return letter - 'a' + 1; }
}  // namespace rd

// The application a test builds on: desktop, empty menu bar and the
// library's status line, with no terminal, no banner and no waits.
class FrameTest : public ::testing::Test {
 protected:
  RecordingSink sink;
  StepKeys keys;
  TApplication* app = nullptr;

  void SetUp() override {
    SetTerminalSink(&sink);
    SetKeySource(&keys);
    DiscardPushedBackReads();
    gEncoding = encoding::kLatin2;
    gKeyMode = kKeyModeConsole;
    FillFrameChars(gEncoding, false);
    gSleepSeconds = [](unsigned) {};
    gOpenTerminal = [] {};
    gBannerStream = std::fopen("/dev/null", "w");
    app = MakeApplication();
    gColourFlag = 1;
    app->CreateDeskTop();
    app->CreateMenuBar();
    app->CreateStatusLine();
    // The crash handler must not hide a real fault from the sanitizers.
    for (int sig : {SIGSEGV, SIGFPE, SIGTERM, SIGQUIT, SIGHUP}) std::signal(sig, SIG_DFL);
    sink.ops.clear();
  }

  void TearDown() override {
    app->DisposeObject(app);
    std::fclose(gBannerStream);
    gBannerStream = nullptr;
    DiscardPushedBackReads();
    SetTerminalSink(nullptr);
    SetKeySource(nullptr);
    SetLibraryProfile(LibraryProfile::kStandard);
    gEncoding = 0;
    gKeyMode = kKeyModeConsole;
    gColourFlag = 0;
    gCtrlFlag = 0;
    gEvent = TEventRecord{};
    EnableAllCommands(&gCommands);
    FillFrameChars(0, false);
  }

  virtual TApplication* MakeApplication() { return new TApplication; }

  // The characters of a screen row from column from, count cells.
  static std::string Row(int y, int from = 0, int count = 80) {
    std::string text;
    for (int x = from; x < from + count && x < 80; ++x) text += static_cast<char>(gScreen->GetChar(x, y));
    return text;
  }
  static unsigned char Attr(int x, int y) { return gScreen->GetAttr(x, y); }
};
