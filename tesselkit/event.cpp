/*
 * Delivers commands and broadcasts through one shared event record and keeps the flags that enable
 * commands. SendEvent overwrites that record, so a handler working on gEvent must first take what
 * it still needs before it sends another event. The answer travels back in the same record's info
 * field.
 */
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

TView* SendEvent(TView* receiver, std::uint16_t kind, std::uint16_t command, const TView* info) {
  if (receiver == nullptr || (kind != evkind::kBroadcast && kind != evkind::kCommand)) return nullptr;
  gEvent.kind = kind;
  gEvent.command = command;
  gEvent.SetInfoView(info);
  receiver->HandleEvent(&gEvent);
  return gEvent.InfoView();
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
  // The range test comes first, so set is not read for numbers of 256 and over.
  return command < 256 && set->flags[command] == 0;
}

bool IsCommandAllowed(const TCommandMask* set, unsigned command) {
  return command >= 256 || set->flags[command] == 1;
}
