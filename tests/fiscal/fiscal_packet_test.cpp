#include "fiscal/fiscal_packet.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

TEST(FiscalPacketTest, CheckByteIs255XorTheText) {
  struct Case {
    const char* text;
    int check;
  } cases[] = {{"", 255}, {"/ISONLINE", 197}, {"/DISCON", 204}, {"0$h", 131}};
  for (const Case& c : cases) EXPECT_EQ(FiscalCheckByte(c.text), c.check) << c.text;
}

namespace {

// A scripted socket: each Read takes the next step; Wait only records.
class ScriptedChannel : public TFiscalChannel {
 public:
  explicit ScriptedChannel(std::vector<long> reads) : reads_(reads.begin(), reads.end()) {}

  long Read(std::uint8_t* buffer, std::size_t size) override {
    ++readCount;
    long result = kNothingYet;
    if (!reads_.empty()) {
      result = reads_.front();
      reads_.pop_front();
    }
    if (result > 0) {
      result = std::min<long>(result, static_cast<long>(size));
      for (long i = 0; i < result; ++i) buffer[i] = static_cast<std::uint8_t>(fill++);
    }
    return result;
  }
  void Wait(std::chrono::milliseconds slice, bool afterEnd) override {
    waits.push_back(slice.count());
    waitsAfterEnd.push_back(afterEnd);
  }

  int readCount = 0;
  int fill = 7;
  std::vector<long> waits;
  std::vector<bool> waitsAfterEnd;

 private:
  std::deque<long> reads_;
};

constexpr long kNone = TFiscalChannel::kNothingYet;
constexpr long kEnd = TFiscalChannel::kEndOfStream;

}  // namespace

TEST(FiscalPacketTest, StatusByteGetsTwentyOneReadsAndTwentyHalfSecondWaits) {
  ScriptedChannel silent({});
  TPakietFiskalny packet;
  EXPECT_FALSE(ReadFiscalReply(silent, packet));
  EXPECT_EQ(silent.readCount, 21);
  EXPECT_EQ(silent.waits, std::vector<long>(20, 500));

  // The status arriving at the 21st read still counts.
  std::vector<long> late(20, kNone);
  late.push_back(1);
  late.push_back(1026);
  ScriptedChannel lastChance(late);
  EXPECT_TRUE(ReadFiscalReply(lastChance, packet));
  EXPECT_EQ(packet.bytes[0], 7);
  EXPECT_EQ(packet.bytes[1026], static_cast<std::uint8_t>(7 + 1026));
}

TEST(FiscalPacketTest, RestOfReplyGetsTwentyTenthSecondWaitsInAll) {
  // Bytes trickling in between failed reads do not give the waits back:
  // 10 failures, 100 bytes, 10 failures, 100 bytes, then one failure too many.
  std::vector<long> reads = {1};
  for (int round = 0; round < 2; ++round) {
    reads.insert(reads.end(), 10, kNone);
    reads.push_back(100);
  }
  reads.push_back(kNone);
  ScriptedChannel trickle(reads);
  TPakietFiskalny packet;
  EXPECT_FALSE(ReadFiscalReply(trickle, packet));
  EXPECT_EQ(trickle.waits.size(), 20u);
  for (long wait : trickle.waits) EXPECT_EQ(wait, 100);

  // The same bytes with one failure fewer make the whole reply.
  reads = {1, 500};
  reads.insert(reads.end(), 20, kNone);
  reads.push_back(526);
  ScriptedChannel justInTime(reads);
  EXPECT_TRUE(ReadFiscalReply(justInTime, packet));
}

TEST(FiscalPacketTest, EndOfStreamIsAFailedTryFollowedByItsWait) {
  // A closed peer: every read says end of stream; each is followed by a
  // whole slice, so the loop never spins.
  std::vector<long> closed(40, kEnd);
  ScriptedChannel beforeStatus(closed);
  TPakietFiskalny packet;
  EXPECT_FALSE(ReadFiscalReply(beforeStatus, packet));
  ASSERT_EQ(beforeStatus.waits.size(), 20u);
  for (bool afterEnd : beforeStatus.waitsAfterEnd) EXPECT_TRUE(afterEnd);

  std::vector<long> statusThenClose = {1};
  statusThenClose.insert(statusThenClose.end(), 30, kEnd);
  ScriptedChannel afterStatus(statusThenClose);
  EXPECT_FALSE(ReadFiscalReply(afterStatus, packet));
  EXPECT_EQ(afterStatus.readCount, 22);
  EXPECT_EQ(afterStatus.waits, std::vector<long>(20, 100));
  for (bool afterEnd : afterStatus.waitsAfterEnd) EXPECT_TRUE(afterEnd);
}

TEST(FiscalPacketTest, ReadsAskOnlyForWhatIsMissing) {
  // A channel offering more than asked must never be asked past the packet.
  class Greedy : public TFiscalChannel {
   public:
    long Read(std::uint8_t* buffer, std::size_t size) override {
      asked += size;
      std::fill(buffer, buffer + size, 0xAB);
      return static_cast<long>(size);
    }
    void Wait(std::chrono::milliseconds, bool) override {}
    std::size_t asked = 0;
  } greedy;
  TPakietFiskalny packet;
  EXPECT_TRUE(ReadFiscalReply(greedy, packet));
  EXPECT_EQ(greedy.asked, TPakietFiskalny::kSize);
}
