/*
 * Checks password hashing and verification against each other: a freshly made hash goes back into
 * the verifier with the right password and with near misses. A fixed $6$ hash made elsewhere takes
 * the same path, and stored values that are empty, prefixed, cut or lengthened must refuse the
 * passwords tried.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/db/password.h"

namespace krx {
namespace {

// Made once with `openssl passwd -6` for the password "Kasa#2005".
constexpr const char* kSha512Hash =
    "$6$Qx7rKz1mVw2pLs9e$pSP4F/xatMASJYUEb7F/VZUEAk0Dy8ABskXaX8mBaLoCLiENX9rSPTWdlP27Jcat04Gc8K4Utzte4UxQdavaR/";

TEST(PasswordTest, MadeHashIsSaltedAndVerifies) {
  const auto a = MakePasswordHash("tajne");
  const auto b = MakePasswordHash("tajne");
  // Both results are dereferenced below, so an empty one has to end the test here.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->front(), '$');
  EXPECT_LE(a->size(), 128u) << "Uzyt.Pass holds 128 characters";
  EXPECT_NE(*a, *b) << "two hashes of one password share no salt";
  EXPECT_TRUE(VerifyPassword("tajne", *a));
  EXPECT_TRUE(VerifyPassword("tajne", *b));
  EXPECT_FALSE(VerifyPassword("Tajne", *a));
  EXPECT_FALSE(VerifyPassword("tajn", *a));
  EXPECT_FALSE(VerifyPassword("", *a));
}

TEST(PasswordTest, PolishAndEmptyPasswordsHashToo) {
  for (const std::string pw : {"\xa5\x86\xa9\x88\xe4", "", "a b\"'\\"}) {
    const auto h = MakePasswordHash(pw);
    ASSERT_TRUE(h);
    EXPECT_TRUE(VerifyPassword(pw, *h));
  }
  // The length 5 keeps the zero byte and "cd" in the string; such a password gets no hash.
  EXPECT_FALSE(MakePasswordHash(std::string("ab\0cd", 5)));
}

TEST(PasswordTest, OlderSha512HashVerifies) {
  EXPECT_TRUE(VerifyPassword("Kasa#2005", kSha512Hash));
  EXPECT_FALSE(VerifyPassword("Kasa#2004", kSha512Hash));
  // Nine characters, a zero byte and "x" make 11. A comparison that stopped at the zero byte would
  // accept this.
  EXPECT_FALSE(VerifyPassword(std::string("Kasa#2005\0x", 11), kSha512Hash));
}

TEST(PasswordTest, EmptyDamagedAndLockedStoredValuesNeverVerify) {
  const std::string good = kSha512Hash;
  const std::string cases[] = {
      "",
      "*",
      "*0",
      "*1",
      "!" + good,
      "*" + good,
      "$6$",
      "$y$",
      "$9$abc$def",
      good.substr(0, good.size() - 1),
      good + "x",
      "tajne",  // a clear-text value left from before hashing
  };
  for (const std::string& stored : cases) {
    // This password fits the undamaged hash, so a refusal comes from the stored value alone.
    EXPECT_FALSE(VerifyPassword("Kasa#2005", stored)) << stored;
    EXPECT_FALSE(VerifyPassword("", stored)) << stored;
  }
  EXPECT_FALSE(VerifyPassword("tajne", "tajne"));
}

}  // namespace
}  // namespace krx
