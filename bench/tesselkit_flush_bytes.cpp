// Bytes that reach the terminal when the shadow screen is copied, counted
// on a real pty under TERM=xterm in a UTF-8 locale:
//   - FlushAll of a screen that has not changed since the last copy;
//   - FlushView of a 40x10 view in which one row changed.
// ncurses' own diffing must keep both small: the library copies every cell
// of the rectangle, and only what differs may go out.

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <poll.h>

#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/group.h"
#include "tesselkit/screen.h"
#include "tesselkit/terminal.h"

namespace {

constexpr long kUnchangedTarget = 64;
constexpr long kOneRowTarget = 400;

// The drawing side, run on the pty's slave. After each phase it writes one
// byte to notify and waits for the counter's byte on ack, so the counter
// reads everything of one phase before the next begins.
int DrawPhases(int notify, int ack) {
  gEncoding = encoding::kLatin2;
  FillFrameChars(gEncoding, false);
  StartTerminal();
  if (!TerminalIsOpen()) return 1;
  CreateScreen();
  TGroup desktop(TRectangle(0, 1, 79, 23));
  auto* view = new TView(TRectangle(20, 5, 59, 14));  // 40 x 10
  desktop.Insert(view);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 80; ++x) gScreen->PutChars(x, y, static_cast<unsigned char>('a' + (x + y) % 26), 1 + (x % 3), 1);
  }
  gScreen->FlushAll();
  const char mark = '.';
  auto phase = [&] {
    char reply;
    (void)!write(notify, &mark, 1);
    (void)!read(ack, &reply, 1);
  };
  phase();                     // 0: first paint
  gScreen->FlushAll();
  phase();                     // 1: unchanged screen
  view->PutText(view->bounds.a.x, view->bounds.a.y + 3, "Zmieniony wiersz widoku 40x10, czterdzie", 45);
  gScreen->FlushView(view);
  phase();                     // 2: one row of the view
  desktop.ReleaseParts();
  gScreen->DisposeObject(gScreen);
  RestoreTerminal();
  return 0;
}

long Drain(int master) {
  long total = 0;
  char buffer[4096];
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) return total;
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return total;
    total += n;
  }
}

void Report(const char* name, long value, long target) {
  std::printf("%s %ld %ld %s (%.0f%% of target)\n", name, value, target, value < target ? "ok" : "MISSED",
              100.0 * static_cast<double>(value) / static_cast<double>(target));
}

}  // namespace

int main() {
  int pipes[2];
  int acks[2];
  if (pipe(pipes) != 0 || pipe(acks) != 0) return 1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    close(pipes[0]);
    close(acks[1]);
    setenv("TERM", "xterm", 1);
    setenv("LC_CTYPE", "C.UTF-8", 1);
    std::exit(DrawPhases(pipes[1], acks[0]));
  }
  close(pipes[1]);
  close(acks[0]);
  long counts[3] = {};
  for (long& count : counts) {
    // Everything before the notification is in the pty by then.
    char mark;
    long sent = 0;
    for (;;) {
      pollfd fds[2] = {{pipes[0], POLLIN, 0}, {master, POLLIN, 0}};
      poll(fds, 2, 2000);
      if (fds[1].revents & POLLIN) sent += Drain(master);
      if (fds[0].revents & POLLIN) break;
      if (fds[0].revents & (POLLHUP | POLLERR)) break;
    }
    if (read(pipes[0], &mark, 1) != 1) {
      std::fprintf(stderr, "drawing side ended early\n");
      return 1;
    }
    count = sent + Drain(master);
    (void)!write(acks[1], &mark, 1);
  }
  Drain(master);
  int status = 0;
  waitpid(child, &status, 0);
  std::printf("first paint: %ld bytes\n", counts[0]);
  Report("flush_all_unchanged_bytes", counts[1], kUnchangedTarget);
  Report("flush_view_40x10_one_row_bytes", counts[2], kOneRowTarget);
  return counts[1] < kUnchangedTarget && counts[2] < kOneRowTarget ? 0 : 1;
}
