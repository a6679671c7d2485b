#pragma once
// Where the input controls read today's date and put their messages and
// questions: the library's clock and message box, unless a unit test
// points them at a fixed day and at scripted answers. No program option
// or environment variable reaches them.

#include <cstdint>

// Today as "YYYY.MM.DD".
extern const char* (*gControlToday)();
// Shows a message-box text with its flags and returns the closing command.
extern std::uint16_t (*gControlMessage)(const char* text, std::uint16_t flags);

// The hooks, or, when one was set to null, the clock and the answer
// 53 of a message box that could not be shown.
const char* ControlToday();
std::uint16_t ControlMessage(const char* text, std::uint16_t flags);

// The flags the controls use: an information box with OK, and a yes/no
// question; 51 is the yes answer.
inline constexpr std::uint16_t kControlInfoBox = 0x402;
inline constexpr std::uint16_t kControlQuestionBox = 0x303;
inline constexpr std::uint16_t kControlAnswerYes = 51;
