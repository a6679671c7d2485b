// The 1027-byte packet as the stand-in sees it: kind or status, check byte,
// error code, then a NUL-terminated text of at most 1023 characters.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace standin {

inline constexpr std::size_t kPacketSize = 1027;
inline constexpr std::size_t kTextSize = kPacketSize - 3;

using Packet = std::array<std::uint8_t, kPacketSize>;

struct Request {
  int kind = 0;
  bool checkOk = false;
  bool terminated = false;  // a NUL was found within the text bytes
  std::string text;         // bytes up to the NUL (or all 1024 without one)
};

struct Reply {
  int status = 0;
  int code = 0;
  std::string text;
};

// 255 XOR every byte of `text`.
std::uint8_t CheckByte(const std::string& text);

Request DecodeRequest(const Packet& packet);

// Status, check byte, code, the text with its NUL, zeros; a text too long for
// the packet is cut so the NUL always fits.
Packet EncodeReply(const Reply& reply);

}  // namespace standin
