#include "tesselkit/event.h"

#include "tesselkit/view.h"

TEventRecord gEvent;
TCommandMask gCommands;

TView* MarkEventHandled(TView* view, TEventRecord* event) {
  if (event != nullptr) {
    event->kind = evkind::kNothing;
    event->charCode = 0;
    event->SetInfoView(view);
  }
  return view;
}

std::uintptr_t SendEvent(TView* receiver, std::uint16_t kind, std::uint16_t command,
                         std::uintptr_t info) {
  if (receiver == nullptr || (kind != evkind::kBroadcast && kind != evkind::kCommand)) return 0;
  gEvent.kind = kind;
  gEvent.command = command;
  gEvent.info = info;
  receiver->HandleEvent(&gEvent);
  return gEvent.info;
}

void BlockCommand(TCommandMask* set, unsigned command) {
  if (set != nullptr && command < 256) set->flags[command] = 0;
}

void AllowCommand(TCommandMask* set, unsigned command) {
  if (set != nullptr && command < 256) set->flags[command] = 1;
}

void EnableAllCommands(TCommandMask* set) {
  for (int i = 0; i < 255; ++i) set->flags[i] = 1;
}

void DisableAllCommands(TCommandMask* set) {
  for (int i = 0; i < 255; ++i) set->flags[i] = 0;
}

bool IsCommandDisabled(const TCommandMask* set, unsigned command) {
  return command < 256 && set->flags[command] == 0;
}

bool IsCommandAllowed(const TCommandMask* set, unsigned command) {
  return command >= 256 || set->flags[command] == 1;
}
