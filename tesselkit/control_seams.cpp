/*
 * Reaches the clock and the message box through two replaceable function pointers, and falls back
 * to a fixed behaviour when one is null.
 */
#include "tesselkit/control_seams.h"

#include "tesselkit/clock.h"
#include "tesselkit/msgbox.h"

const char* (*gControlToday)() = TodayText;
std::uint16_t (*gControlMessage)(const char* text, std::uint16_t flags) = MessageBox;

const char* ControlToday() { return gControlToday != nullptr ? gControlToday() : TodayText(); }

std::uint16_t ControlMessage(const char* text, std::uint16_t flags) {
  return gControlMessage != nullptr ? gControlMessage(text, flags) : 53;
}
