// The input line of every typed text that may end up in a statement or a
// file name (record, filter and document forms, the login name): quotes,
// "%" and "\" never get in as typed.
#pragma once
#include "tesselkit/inputline.h"

namespace krx {

class TSInputLine : public TInputLine {
 public:
  TSInputLine(TRectangle rect, int maxLength) : TInputLine(rect, maxLength) {}
  // A typed '"' or '\'' becomes '`', '%' a blank and '\\' a '/'; the key
  // code stays, only the character changes.
  void HandleEvent(TEventRecord* event) override;
};

// The character a TSInputLine puts in place of `typed`.
unsigned char SafeTypedChar(unsigned char typed);

}  // namespace krx
