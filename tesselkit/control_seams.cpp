#include "tesselkit/control_seams.h"

#include <cstdio>
#include <ctime>

const char* (*gControlToday)() = nullptr;
std::uint16_t (*gControlMessage)(const char* text, std::uint16_t flags) = nullptr;

namespace {

const char* LocalToday() {
  static char buffer[64];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::snprintf(buffer, sizeof buffer, "%04d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  return buffer;
}

}  // namespace

const char* ControlToday() { return gControlToday != nullptr ? gControlToday() : LocalToday(); }

std::uint16_t ControlMessage(const char* text, std::uint16_t flags) {
  return gControlMessage != nullptr ? gControlMessage(text, flags) : 53;
}
