#pragma once
// The root of every library and program class, the allocation behind every
// object, and the null-tolerant string helpers that views and items use for
// the texts they own.

#include <cstddef>

// Every object is created with new (which allocates through AllocMemory)
// and destroyed through DisposeObject, never with delete: an owner calls
// DisposeObject from its own table, so a class's ReleaseParts runs before
// the memory goes. Every ReleaseParts ends by calling its base class's.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  // Slot 0: releases the object's parts, then frees it; null is allowed.
  virtual void DisposeObject(TObject* object);
  // Slot 1: releases what the object owns.
  virtual void ReleaseParts();

  static void* operator new(std::size_t size);
  static void operator delete(void* memory);

 protected:
  // Only DisposeObject destroys; the destructor still runs so that C++
  // members of derived classes are released too.
  virtual ~TObject() = default;
};

// Never returns null. When the C library has no memory it rings twice,
// waits 30 seconds, then shows the "KRYTYCZNY BLAD PRZYDZIALU PAMIECI !"
// page straight on the terminal and waits for E (the terminal is restored
// and the program ends with status 1) or P (the screen is repainted and
// the allocation tried again).
void* AllocMemory(std::size_t size);

// Seams for the out-of-memory path: the C library allocation and the
// one-second waits (also used by BeepTwice).
extern void* (*gRawAlloc)(std::size_t size);
extern void (*gSleepSeconds)(unsigned seconds);

std::size_t SafeStrLen(const char* text);
// Copies source into target; null target does nothing and gives null, a
// null source copies an empty text. Returns target.
char* SafeStrCpy(char* target, const char* source);
// Appends source; null target gives null, a null source appends nothing.
char* SafeStrCat(char* target, const char* source);
// A null text sorts after every text: (null, "x") is 1, ("x", null) -1 and
// (null, null) 0; otherwise the byte comparison.
int SafeStrCmp(const char* a, const char* b);
int SafeStrNCmp(const char* a, const char* b, std::size_t n);

// A heap copy owned by the caller and freed with DeleteStr; a null or
// empty text gives null, so holders must test before use.
char* DupString(const char* text);
void DeleteStr(char* text);

// The shown length of a text with "~" hot-letter marks.
std::size_t VisibleLength(const char* text);
// Pads buffer with blanks to width characters, puts mark at position width
// and ends the text after it; a longer text is cut the same way. The buffer
// must hold width + 2 bytes.
char* PadString(char* buffer, std::size_t width, char mark);
// The character after the first "~", upper-cased in the current encoding;
// 0 for a null text or one without "~".
unsigned char HotLetter(const char* text);

// Terminal bell, one second pause, bell.
void BeepTwice();

// Reserves a fresh temporary file "tslkXXXXXX.tmp" in directory (null or
// empty: the current directory), created exclusively with mode 0600 and
// left empty in place: the caller writes its data there and removes it.
// Returns a static buffer overwritten by the next call; "" when no name
// could be made.
const char* MakeTempName(const char* directory);
// The same under "/tmp/" (flag not null) or the current directory, named
// after the terminal of standard input ("/" replaced by "_", "notty"
// without a terminal): a file "<tty>XXXXXX.tmp" is created and left.
const char* MakeTtyTempName(const char* flag);
