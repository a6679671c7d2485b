/*
 * Carries the life cycle of TObject, the allocator behind it, and helpers for strings, bells and
 * temporary files. Objects and DupString copies take their memory from AllocMemory and give it
 * back through std::free. When gRawAlloc fails, AllocMemory rings, pauses, shows a page directly
 * on the terminal and tries again until memory arrives or the user ends the program. The two
 * temporary-name functions build a prefix and leave creating the file to ReserveTempFile.
 */
#include "tesselkit/object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tesselkit/keys.h"
#include "tesselkit/polish.h"
#include "tesselkit/screen.h"
#include "tesselkit/terminal.h"

namespace {

void SleepRealSeconds(unsigned seconds) { sleep(seconds); }

struct PageText {
  unsigned char index;
  int x;
  int y;
  const char* text;
};

// The out-of-memory page, in the order it is written; plain ASCII so that
// it reads on any terminal whatever the code page.
constexpr PageText kOutOfMemoryPage[] = {
    {12, 1, 16, "KRYTYCZNY BLAD PRZYDZIALU PAMIECI !"},
    {1, 1, 17, "-----------------------------------"},
    {1, 1, 19, "NACISNIJ PRZYCISK "},
    {2, 19, 19, " [ E ] "},
    {1, 26, 19, " ABY ZAKONCZYC DZIALANIE PROGRAMU,"},
    {1, 1, 20, "LUB "},
    {2, 5, 20, " [ P ] "},
    {1, 12, 20, " ABY PONOWIC PROBE PRZYDZIALU PAMIECI DLA PROCESU !!!"},
    {4, 1, 22, "UWAGA : Prosze zanotowac okolicznosci towarzyszace wystapieniu bledu"},
    {4, 9, 23, "i powiadomic administratora systemu !"},
};

void ShowOutOfMemoryPage() {
  int lastIndex = -1;
  for (const PageText& line : kOutOfMemoryPage) {
    // The attribute is set only when it differs from the previous line's; -1 matches no index, so
    // the first line sets it.
    if (line.index != lastIndex) SetTerminalAttr(line.index);
    lastIndex = line.index;
    PutTerminalString(line.x, line.y, line.text);
  }
  SetTerminalAttr(1);
  RefreshTerminal();
  BeepTwice();
}

// Waits for E or P; every other key is ignored. E ends the program with
// the terminal given back to the shell first.
void WaitForExitOrRetry() {
  for (;;) {
    const unsigned key = ReadKey(nullptr);
    const unsigned char ch = static_cast<unsigned char>(key & 0xFF);
    if (key != 0 && (ch == 'E' || ch == 'e')) {
      // std::exit does not return, so the terminal has to be restored before it.
      RestoreTerminal();
      std::exit(1);
    }
    if (key != 0 && (ch == 'P' || ch == 'p')) return;
    // Only an empty read waits; after an unrelated key the next one is read at once.
    if (key == 0) WaitForTerminalInput(100);
  }
}

}  // namespace

// A replacement must hand out memory that std::free accepts, since operator delete and DeleteStr
// release it that way.
void* (*gRawAlloc)(std::size_t) = std::malloc;
void (*gSleepSeconds)(unsigned) = SleepRealSeconds;

// Works on its argument, not on this. ReleaseParts is called before delete because a virtual call
// made from the base destructor would no longer reach the derived class's version.
void TObject::DisposeObject(TObject* object) {
  if (object == nullptr) return;
  object->ReleaseParts();
  delete object;
}

void TObject::ReleaseParts() {}

void* TObject::operator new(std::size_t size) { return AllocMemory(size); }

void TObject::operator delete(void* memory) { std::free(memory); }

void* AllocMemory(std::size_t size) {
  // malloc(0) may return null, which the loop below would take for lack of memory.
  if (size == 0) size = 1;
  for (;;) {
    if (void* memory = gRawAlloc(size)) return memory;
    BeepTwice();
    for (int round = 0; round < 30; ++round) {
      gSleepSeconds(1);
      PutTerminalString(78, 24, "   ");
      RefreshTerminal();
    }
    ShowOutOfMemoryPage();
    WaitForExitOrRetry();
    // The page was drawn over the program's own picture, so that is repainted before the next
    // attempt; without a screen a bell marks the retry.
    if (gScreen != nullptr) {
      gScreen->Repaint();
    } else {
      BeepTerminal();
    }
  }
}

std::size_t SafeStrLen(const char* text) { return text ? std::strlen(text) : 0; }

char* SafeStrCpy(char* target, const char* source) {
  if (target == nullptr) return nullptr;
  return std::strcpy(target, source ? source : "");
}

char* SafeStrCat(char* target, const char* source) {
  if (target == nullptr) return nullptr;
  if (source != nullptr) std::strcat(target, source);
  return target;
}

int SafeStrCmp(const char* a, const char* b) {
  if (a == nullptr) return b == nullptr ? 0 : 1;
  if (b == nullptr) return -1;
  return std::strcmp(a, b);
}

int SafeStrNCmp(const char* a, const char* b, std::size_t n) {
  if (a == nullptr) return b == nullptr ? 0 : 1;
  if (b == nullptr) return -1;
  return std::strncmp(a, b, n);
}

char* DupString(const char* text) {
  if (text == nullptr || *text == '\0') return nullptr;
  const std::size_t size = std::strlen(text) + 1;
  char* copy = static_cast<char*>(AllocMemory(size));
  std::memcpy(copy, text, size);
  return copy;
}

// free ignores null, so the null that DupString gives for an empty text can be passed here
// untested.
void DeleteStr(char* text) { std::free(text); }

std::size_t VisibleLength(const char* text) {
  std::size_t length = 0;
  for (; text && *text; ++text) {
    if (*text != '~') ++length;
  }
  return length;
}

// With width 5 and mark '|', "abc" becomes "abc", two blanks and "|".
char* PadString(char* buffer, std::size_t width, char mark) {
  if (buffer == nullptr) return nullptr;
  std::size_t length = std::strlen(buffer);
  while (length < width) buffer[length++] = ' ';
  buffer[width] = mark;
  buffer[width + 1] = '\0';
  return buffer;
}

unsigned char HotLetter(const char* text) {
  if (text == nullptr) return 0;
  const char* mark = std::strchr(text, '~');
  if (mark == nullptr) return 0;
  // When "~" is the last character, mark[1] is the terminating zero and the result is 0.
  return PolishUpper(static_cast<unsigned char>(mark[1]));
}

void BeepTwice() {
  BeepTerminal();
  gSleepSeconds(1);
  BeepTerminal();
}

namespace {

// Creates "<prefix>XXXXXX.tmp" exclusively (mode 0600) and keeps the empty
// file as the reservation; buffer gets "" when that fails.
void ReserveTempFile(char* buffer, std::size_t size, const char* prefix) {
  const int written = std::snprintf(buffer, size, "%sXXXXXX.tmp", prefix);
  // A return of size or more means the name was cut and has lost part of the ending that mkstemps
  // needs.
  if (written < 0 || static_cast<std::size_t>(written) >= size) {
    buffer[0] = '\0';
    return;
  }
  // umask belongs to the whole process, so the old one is put back as soon as the file is made,
  // whether or not that worked.
  const mode_t oldMask = umask(077);
  // The 4 is the length of ".tmp", which mkstemps leaves alone while it replaces the six X's
  // before it.
  const int fd = mkstemps(buffer, 4);
  umask(oldMask);
  if (fd < 0) {
    buffer[0] = '\0';
    return;
  }
  close(fd);
}

}  // namespace

const char* MakeTempName(const char* directory) {
  static char name[4096];
  char prefix[4096];
  if (directory == nullptr || *directory == '\0') {
    std::snprintf(prefix, sizeof prefix, "tslk");
  } else {
    const std::size_t length = std::strlen(directory);
    const char* slash = directory[length - 1] == '/' ? "" : "/";
    std::snprintf(prefix, sizeof prefix, "%s%stslk", directory, slash);
  }
  ReserveTempFile(name, sizeof name, prefix);
  return name;
}

const char* MakeTtyTempName(const char* flag) {
  static char name[512];
  char tty[256] = "notty";
  if (const char* path = ttyname(STDIN_FILENO)) {
    if (std::strncmp(path, "/dev/", 5) == 0) path += 5;
    std::snprintf(tty, sizeof tty, "%s", path);
    // Terminal "/dev/pts/3" becomes "pts_3"; a "/" left in would make the name point into a
    // subdirectory.
    for (char* p = tty; *p; ++p) {
      if (*p == '/') *p = '_';
    }
  }
  char prefix[300];
  std::snprintf(prefix, sizeof prefix, "%s%s", flag ? "/tmp/" : "", tty);
  ReserveTempFile(name, sizeof name, prefix);
  return name;
}
