/*
 * Builds one JSON object per journal line and appends it to a file. A Line made with an event
 * starts with the time and the event name, the chained calls add one key each, and Journal::Write
 * puts out the finished text with a newline.
 */
#include "journal.h"

#include <ctime>

namespace standin {

std::string JsonBytes(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c >= 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

Line::Line(const char* event) {
  body_ = "{";
  // Without an event the object stays a bare "{" and empty_ is not cleared, so Key can leave out
  // the first comma.
  if (!event) return;
  empty_ = false;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  char head[96];
  std::snprintf(head, sizeof head, "{\"t\":%lld.%03ld,\"ev\":\"%s\"",
                static_cast<long long>(now.tv_sec), now.tv_nsec / 1000000, event);
  body_ = head;
}

Line& Line::Key(const char* key) {
  if (!empty_) body_ += ",";
  empty_ = false;
  body_ += "\"";
  body_ += key;
  body_ += "\":";
  return *this;
}

Line& Line::Text(const char* key, const std::string& bytes) {
  Key(key);
  body_ += JsonBytes(bytes);
  return *this;
}

Line& Line::Int(const char* key, long value) {
  Key(key);
  body_ += std::to_string(value);
  return *this;
}

Line& Line::Real(const char* key, double value) {
  char number[64];
  std::snprintf(number, sizeof number, "%.2f", value);
  Key(key);
  body_ += number;
  return *this;
}

Line& Line::Bool(const char* key, bool value) {
  Key(key);
  body_ += value ? "true" : "false";
  return *this;
}

Line& Line::Raw(const char* key, const std::string& json) {
  Key(key);
  body_ += json;
  return *this;
}

Journal::~Journal() {
  if (file_) std::fclose(file_);
}

bool Journal::Open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "ae");
  return file_ != nullptr;
}

void Journal::Write(const Line& line) {
  if (!file_) return;
  std::string text = line.Finish();
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), file_);
  // Flushing each line hands it to the system at once, so a later crash of the process does not
  // lose it.
  std::fflush(file_);
}

}  // namespace standin
