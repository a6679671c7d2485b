/*
 * Swaps characters in a key event before the base input line handles it, so the inherited code
 * receives only the replacement.
 */
#include "app/toolkit/sinput_line.h"

#include "tesselkit/event.h"

namespace krx {

unsigned char SafeTypedChar(unsigned char typed) {
  switch (typed) {
    case '"':
    case '\'':
      return '`';
    case '%':
      return ' ';
    case '\\':
      return '/';
    default:
      return typed;
  }
}

void TSInputLine::HandleEvent(TEventRecord* event) {
  // Other kinds of event pass unchanged.
  if (event->kind == evkind::kKey) event->charCode = SafeTypedChar(event->charCode);
  TInputLine::HandleEvent(event);
}

}  // namespace krx
