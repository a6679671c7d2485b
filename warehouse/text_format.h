// printf-style formatting into a std::string for the warehouse units, whose
// row, total and printout formats are fixed C format texts.
#pragma once

#include <string>
#include <string_view>

namespace krx {

// The text printf would print; the format is checked by the compiler.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace krx
