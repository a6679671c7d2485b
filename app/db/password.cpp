#include "app/db/password.h"

#include <crypt.h>

#include <cstring>
#include <memory>

namespace krx {

namespace {

bool HasNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// Compares every byte whatever the first difference, so the time taken does
// not tell how much of a guess was right.
bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// crypt_data is large (about 32 KB): keep it off the stack and wipe it,
// since it holds the password while hashing.
struct CryptScratch {
  crypt_data data{};
  ~CryptScratch() { explicit_bzero(&data, sizeof data); }
};

}  // namespace

std::optional<std::string> MakePasswordHash(std::string_view password) {
  if (HasNul(password)) return std::nullopt;
  auto scratch = std::make_unique<CryptScratch>();
  // Null prefix: the library's default (strongest configured) method, salted
  // from the system's random source.
  char setting[CRYPT_GENSALT_OUTPUT_SIZE];
  if (crypt_gensalt_rn(nullptr, 0, nullptr, 0, setting, sizeof setting) == nullptr) return std::nullopt;
  const std::string pw(password);
  const char* hash = crypt_r(pw.c_str(), setting, &scratch->data);
  if (hash == nullptr || hash[0] != '$') return std::nullopt;
  return std::string(hash);
}

bool VerifyPassword(std::string_view password, std::string_view stored) {
  // Locked accounts and the library's failure tokens start with "*" or "!".
  if (stored.empty() || stored[0] == '*' || stored[0] == '!') return false;
  if (HasNul(password) || HasNul(stored)) return false;
  auto scratch = std::make_unique<CryptScratch>();
  const std::string pw(password);
  const std::string setting(stored);
  const char* hash = crypt_r(pw.c_str(), setting.c_str(), &scratch->data);
  if (hash == nullptr || hash[0] == '*') return false;
  return ConstantTimeEqual(hash, stored);
}

}  // namespace krx
