// Password hashes for the Uzyt.Pass column.
//
// A stored password is a salted one-way hash made by the system's crypt
// library with its default method; it is never kept or sent in clear and no
// program can turn it back into the password. The column is 128 characters
// wide, more than any hash this makes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace krx {

// A new salted hash of `password` (begins with "$"). Empty when the crypt
// library fails or the password holds a NUL byte (crypt would see only the
// part before it).
std::optional<std::string> MakePasswordHash(std::string_view password);

// True when `password` hashes to `stored` under the salt and method kept in
// `stored`. An empty, damaged or locked ("*" or "!" first) stored value never
// verifies. The comparison takes the same time wherever the texts differ.
bool VerifyPassword(std::string_view password, std::string_view stored);

}  // namespace krx
