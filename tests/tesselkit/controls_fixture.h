#pragma once
// A headless dialog for the input controls: a group on the shadow screen,
// a fixed today, message boxes that record their text and answer from a
// script, and key events handed straight to the group.

#include <deque>
#include <string>
#include <vector>

#include "fakes.h"
#include "tesselkit/control_seams.h"
#include "tesselkit/group.h"
#include "tesselkit/keys.h"

struct ControlsHarness {
  static inline std::vector<std::string> messages;
  static inline std::deque<std::uint16_t> answers;
  static inline const char* today = "2024.05.17";

  HeadlessTerminal term;
  const char* (*savedToday)() = gControlToday;
  std::uint16_t (*savedMessage)(const char*, std::uint16_t) = gControlMessage;
  TGroup* group = new TGroup(TRectangle(0, 0, 79, 24));

  ControlsHarness() {
    messages.clear();
    answers.clear();
    today = "2024.05.17";
    gControlToday = [] { return today; };
    gControlMessage = [](const char* text, std::uint16_t) -> std::uint16_t {
      messages.emplace_back(text);
      if (answers.empty()) return 52;
      const std::uint16_t answer = answers.front();
      answers.pop_front();
      return answer;
    };
    gCtrlFlag = 0;
  }
  ~ControlsHarness() {
    group->DisposeObject(group);
    gControlToday = savedToday;
    gControlMessage = savedMessage;
    gCtrlFlag = 0;
  }

  template <class T>
  T* Add(T* view) {
    group->Insert(view);
    return view;
  }
  // The focus move a dialog makes: broadcast 258 naming the view.
  void Focus(TView* view) { SendEvent(group, evkind::kBroadcast, cm::kReceivedFocus, view); }

  // One key through the group; true when a view took it.
  bool Key(unsigned code, unsigned char ch = 0, bool ctrl = false) {
    gEvent = {};
    gEvent.kind = evkind::kKey;
    gEvent.info = code;
    gEvent.charCode = ch;
    gCtrlFlag = ctrl ? 1 : 0;
    group->HandleEvent(&gEvent);
    gCtrlFlag = 0;
    return gEvent.kind == evkind::kNothing;
  }
  void Type(const char* text) {
    for (; *text; ++text) Key(static_cast<unsigned char>(*text), static_cast<unsigned char>(*text));
  }

  static std::string ScreenText(int x, int y, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(gScreen->GetChar(x + i, y));
    return out;
  }
};
