#pragma once
// The library's message box: errors, information and questions for every
// program, built, run modally on the desktop and disposed of in one call.

#include <cstdint>

#include "tesselkit/window.h"

// Message-box flags: the low two bits give the kind, the others add
// buttons.
namespace mf {
inline constexpr std::uint16_t kWarning = 0;
inline constexpr std::uint16_t kError = 1;
inline constexpr std::uint16_t kInformation = 2;
inline constexpr std::uint16_t kConfirmation = 3;
inline constexpr std::uint16_t kYesButton = 0x100;
inline constexpr std::uint16_t kNoButton = 0x200;
inline constexpr std::uint16_t kOKButton = 0x400;
inline constexpr std::uint16_t kCancelButton = 0x800;
}  // namespace mf

// Shows text in a 43x9 box titled by the kind and returns the command
// that closed it: 51 Yes, 50 No, 52 OK, 53 Cancel or Esc. "^n" breaks a
// line, "^c" centres the line it stands in, "^" before any other
// character stands for that character; at most 255 characters are used.
// Without a desktop nothing is shown and the answer is 53.
std::uint16_t MessageBox(const char* text, std::uint16_t flags);

// Builds the box MessageBox runs (the caller runs and disposes of it).
TDialog* MakeMessageBox(const char* text, std::uint16_t flags);

// The kind's title and the buttons' titles in the current encoding: " "
// padded Polish, English or German texts, empty for other encodings.
const char* MessageBoxTitle(unsigned kind);
const char* MessageBoxButton(std::uint16_t buttonFlag);
