#pragma once
// The fiscal printer server's packet and the reading of one reply with its
// waits. One packet of 1027 bytes travels each way: byte 0 the kind of a
// request or the status of a reply, byte 1 the check byte, byte 2 the error
// code, bytes 3-1026 a NUL-terminated text of at most 1023 characters.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>

struct TPakietFiskalny {
  static constexpr std::size_t kSize = 1027;
  static constexpr std::size_t kTextOffset = 3;
  static constexpr std::size_t kMaxText = 1023;

  std::array<std::uint8_t, kSize> bytes{};

  std::uint8_t& KindOrStatus() { return bytes[0]; }
  std::uint8_t& Check() { return bytes[1]; }
  std::uint8_t& Code() { return bytes[2]; }
  char* Text() { return reinterpret_cast<char*>(bytes.data() + kTextOffset); }
  const char* Text() const { return reinterpret_cast<const char*>(bytes.data() + kTextOffset); }
};
static_assert(sizeof(TPakietFiskalny) == TPakietFiskalny::kSize);

// 255 XOR every byte of `text` up to its NUL; 255 for an empty text.
std::uint8_t FiscalCheckByte(const char* text);

// What reading a reply needs of the socket, so the waits can be tested with
// a scripted reader and clock.
class TFiscalChannel {
 public:
  static constexpr long kNothingYet = -1;
  static constexpr long kEndOfStream = 0;

  virtual ~TFiscalChannel() = default;
  // One read of at most `size` bytes: the count read, kNothingYet when none
  // is waiting, kEndOfStream when the peer has closed (or the socket failed).
  virtual long Read(std::uint8_t* buffer, std::size_t size) = 0;
  // Waits up to `slice` for bytes to arrive. After an end of stream the
  // socket is always "ready", so the slice is slept out whole.
  virtual void Wait(std::chrono::milliseconds slice, bool afterEndOfStream) = 0;
};

// The server has 21 reads (20 waits of 0.5 s) to start its reply, then 20
// waits of 0.1 s in all for the other 1026 bytes; bytes that arrive do not
// give the waits back.
inline constexpr int kFiscalStatusWaits = 20;
inline constexpr std::chrono::milliseconds kFiscalStatusSlice{500};
inline constexpr int kFiscalRestWaits = 20;
inline constexpr std::chrono::milliseconds kFiscalRestSlice{100};

// Reads one whole reply into `packet` (zeroed first). False when the server
// did not deliver all 1027 bytes in time; the packet then holds what came.
bool ReadFiscalReply(TFiscalChannel& channel, TPakietFiskalny& packet);
