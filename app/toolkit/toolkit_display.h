// Texts of the program shown on the display.
//
// Every literal of the program is kept in code page 852; a display running
// in ISO-8859-2 gets the Polish letters recoded on the way out.
#pragma once
#include <string>
#include <string_view>

namespace krx {

// `text` in the display's code page (gEncoding): unchanged for code page
// 852, the 18 Polish letters recoded for ISO-8859-2. Any length.
std::string ToDisplayCharset(std::string_view text);

// The same for one byte.
unsigned char ToDisplayByte(unsigned char byte);

}  // namespace krx
