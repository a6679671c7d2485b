// The JSON-lines journal: one object per line, flushed as it is written, so
// a test can read it while the stand-in runs. Texts keep their exact bytes:
// each byte becomes the character of the same code point, so decoding a
// string as Latin-1 gives the bytes that travelled.
#pragma once

#include <cstdio>
#include <string>

namespace standin {

// A quoted JSON string holding `bytes` one code point per byte; the result is
// plain ASCII ("\r", "\u00NN" below 0x20 and from 0x7F).
std::string JsonBytes(const std::string& bytes);

// One journal line under construction; fields keep their order.
class Line {
 public:
  // A journal line: time and event first. Without an event: a bare object
  // to nest in another line.
  explicit Line(const char* event = nullptr);
  Line& Text(const char* key, const std::string& bytes);
  Line& Int(const char* key, long value);
  Line& Real(const char* key, double value);
  Line& Bool(const char* key, bool value);
  Line& Raw(const char* key, const std::string& json);  // already JSON
  std::string Finish() const { return body_ + "}"; }

 private:
  Line& Key(const char* key);
  std::string body_;
  bool empty_ = true;
};

class Journal {
 public:
  Journal() = default;
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Opens for appending; false when the file cannot be opened.
  bool Open(const std::string& path);
  void Write(const Line& line);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace standin
