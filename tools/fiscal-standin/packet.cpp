/*
 * Turns received packets into requests and replies into packets. Both directions compute the check
 * byte over the text without its NUL.
 */
#include "packet.h"

#include <cstring>

namespace standin {

std::uint8_t CheckByte(const std::string& text) {
  std::uint8_t check = 255;
  for (unsigned char c : text) check ^= c;
  return check;
}

Request DecodeRequest(const Packet& packet) {
  Request request;
  request.kind = packet[0];
  const auto* text = reinterpret_cast<const char*>(packet.data() + 3);
  // The search stops at the end of the packet, so a text without a NUL is still read within
  // bounds.
  const void* nul = std::memchr(text, 0, kTextSize);
  request.terminated = nul != nullptr;
  std::size_t length = nul ? static_cast<const char*>(nul) - text : kTextSize;
  request.text.assign(text, length);
  request.checkOk = packet[1] == CheckByte(request.text);
  return request;
}

Packet EncodeReply(const Reply& reply) {
  // Starting from zeros supplies the NUL and the padding.
  Packet packet{};
  std::string text = reply.text.substr(0, kTextSize - 1);
  packet[0] = static_cast<std::uint8_t>(reply.status);
  packet[1] = CheckByte(text);
  packet[2] = static_cast<std::uint8_t>(reply.code);
  std::memcpy(packet.data() + 3, text.data(), text.size());
  return packet;
}

}  // namespace standin
