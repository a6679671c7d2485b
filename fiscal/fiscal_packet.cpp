/*
 * Computes a packet's check byte and collects a reply that may arrive in pieces, polling the
 * channel within a fixed number of waits.
 */
#include "fiscal/fiscal_packet.h"

std::uint8_t FiscalCheckByte(const char* text) {
  // For "AB" the value goes 255, 190 (XOR 65), 252 (XOR 66).
  std::uint8_t check = 255;
  for (const char* p = text; *p; ++p) check ^= static_cast<std::uint8_t>(*p);
  return check;
}

bool ReadFiscalReply(TFiscalChannel& channel, TPakietFiskalny& packet) {
  packet.bytes.fill(0);
  for (int waits = 0;; ++waits) {
    long got = channel.Read(packet.bytes.data(), 1);
    if (got == 1) break;
    if (waits == kFiscalStatusWaits) return false;
    channel.Wait(kFiscalStatusSlice, got == TFiscalChannel::kEndOfStream);
  }
  std::size_t have = 1;
  int waits = 0;
  while (have < TPakietFiskalny::kSize) {
    long got = channel.Read(packet.bytes.data() + have, TPakietFiskalny::kSize - have);
    if (got > 0) {
      // Progress leaves the wait count alone, so a trickling server still runs out of time.
      have += static_cast<std::size_t>(got);
      continue;
    }
    if (waits == kFiscalRestWaits) return false;
    channel.Wait(kFiscalRestSlice, got == TFiscalChannel::kEndOfStream);
    ++waits;
  }
  return true;
}
