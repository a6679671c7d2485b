#pragma once
// The one event record every loop, view and handler shares, the library's
// command numbers, and the command set that enables and disables them.

#include <cstdint>

class TView;

namespace evkind {
inline constexpr std::uint16_t kNothing = 0;
inline constexpr std::uint16_t kMouse = 1;  // never produced
inline constexpr std::uint16_t kKey = 2;
inline constexpr std::uint16_t kBroadcast = 3;
inline constexpr std::uint16_t kCommand = 4;
}  // namespace evkind

namespace cm {
inline constexpr std::uint16_t kDefault = 49;  // Enter that no button took
inline constexpr std::uint16_t kNo = 50;
inline constexpr std::uint16_t kYes = 51;
inline constexpr std::uint16_t kOK = 52;
inline constexpr std::uint16_t kCancel = 53;
inline constexpr std::uint16_t kQuit = 55;
inline constexpr std::uint16_t kMenu = 56;
inline constexpr std::uint16_t kClose = 57;
inline constexpr std::uint16_t kListItemSelected = 256;  // broadcast
inline constexpr std::uint16_t kRefresh = 257;
inline constexpr std::uint16_t kReceivedFocus = 258;   // broadcast, copied to the terminal
inline constexpr std::uint16_t kReleasedFocus = 259;   // broadcast, not copied
inline constexpr std::uint16_t kScrollBarChanged = 260;  // broadcast
inline constexpr std::uint16_t kMenuLeft = 261;
inline constexpr std::uint16_t kMenuRight = 262;
}  // namespace cm

struct TEventRecord {
  // The number of a command or broadcast; a key event leaves it as it was.
  std::uint16_t command = 0;
  std::uint16_t kind = evkind::kNothing;
  // A key event's code, or the sender's (after MarkEventHandled the
  // handler's) view; wide enough for a pointer.
  std::uintptr_t info = 0;
  unsigned char charCode = 0;

  unsigned KeyCode() const { return static_cast<unsigned>(info); }
  TView* InfoView() const { return reinterpret_cast<TView*>(info); }
  void SetInfoView(const TView* view) { info = reinterpret_cast<std::uintptr_t>(view); }
};

// The program's one event record.
extern TEventRecord gEvent;

// Marks the event handled by view (kind 0, charCode 0, info the view);
// the command stays. Returns view.
TView* MarkEventHandled(TView* view, TEventRecord* event);
// Sends a broadcast (3) or command (4) with the sender's view in info
// straight to receiver's HandleEvent through the global record. Returns
// info as it stands afterwards: the handling view when one marked it
// handled, else the view sent. Any other kind, or no receiver, sends
// nothing and gives null.
TView* SendEvent(TView* receiver, std::uint16_t kind, std::uint16_t command, const TView* info);

// One flag per command number 0-255; numbers of 256 and over are always
// enabled and cannot be blocked.
struct TCommandMask {
  std::int32_t flags[256] = {};
};

extern TCommandMask gCommands;

void BlockCommand(TCommandMask* set, unsigned command);
void AllowCommand(TCommandMask* set, unsigned command);
// Flags 0-254; flag 255 is left as it was.
void EnableAllCommands(TCommandMask* set);
void DisableAllCommands(TCommandMask* set);
bool IsCommandDisabled(const TCommandMask* set, unsigned command);
bool IsCommandAllowed(const TCommandMask* set, unsigned command);
