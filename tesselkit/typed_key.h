#pragma once
// Whether a key event carries a typed character. Named keys (arrows,
// function keys, Del...) also fill the event's character, with the low
// byte of their terminal code, so letter matching must look at the key
// code first.

#include "tesselkit/event.h"
#include "tesselkit/keys.h"

// A plain or Polish character (key code below 256) or Ctrl with a letter.
inline bool IsTypedCharacter(const TEventRecord* event) {
  if (event->kind != evkind::kKey) return false;
  const unsigned code = event->KeyCode();
  return code <= 0xFF || (gCtrlFlag && code >= key::Ctrl('a') && code <= key::Ctrl('z'));
}
