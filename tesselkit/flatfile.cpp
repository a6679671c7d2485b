/*
 * Keeps tables of fixed-length records: a .db file holds the records end to end, and the size of
 * the .dbs template beside it gives the record length. Open locks the table first and then works
 * out length and count, so neither is read while a cooperating writer is at work. Reads, writes
 * and seeks share one descriptor and its file position until a close ends the lock. Records count
 * from 1, and current_ follows the last one touched. FatalError does not return, so the code after
 * a failed check can rely on the step having worked.
 */
#include "tesselkit/flatfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "tesselkit/application.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/screen.h"
#include "tesselkit/statictext.h"
#include "tesselkit/terminal.h"
#include "tesselkit/window.h"

namespace {

// Error numbers shown to the user; the administrator looks them up.
enum BazaError {
  kCreateDb = 1, kCloseNewDb = 2, kCreateDbs = 3, kWriteDbs = 4, kCloseDbs = 5,
  kOpenDb = 6, kCloseUnlock = 7, kCloseKeepLock = 8, kAppend = 9, kSeekWrite = 10,
  kWrite = 11, kReadNext = 12, kSeekRead = 13, kRead = 14, kOpenTemplate = 15,
  kReadTemplate = 16, kCloseTemplate = 17, kRewind = 20, kSeekEnd = 21,
  kReplaceTable = 23,
};

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // A longer message, for instance with a very long path, is cut at 511 characters.
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

std::string ErrorText(const std::string& path, int number) {
  switch (gEncoding) {
    case encoding::kMazovia:
      return Format("(%s)^n^cBłąd bazy nr :%d^n^cZanotuj numer ^n^c i powiadom administratora sieci."
                    "^n^cProgram zostaje przerwany."_mazovia, path.c_str(), number);
    case encoding::kLatin2:
      return Format("(%s)^n^cBłąd bazy nr :%d^n^cZanotuj numer ^n^c i powiadom administratora sieci."
                    "^n^cProgram zostaje przerwany."_cp852, path.c_str(), number);
    case encoding::kEnglish:
    case encoding::kEnglish2:
    case encoding::kGerman:
      return Format("^cData Base Error no :%d^n^cPlease send message to^n^croot (system administrator)."
                    "^n^cApplication will shut down.", number);
    default:
      return Format("^cData Base Error  %d^n^cLANG: %d", number, static_cast<int>(gEncoding));
  }
}

// The message as plain lines: "^n" breaks, "^c" (centring) dropped.
std::string PlainLines(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A caret before any other character is kept as text: "^n^cNo" gives a line break and "No",
    // while "^x" stays "^x".
    if (text[i] == '^' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'c')) {
      if (text[++i] == 'n') out += '\n';
      continue;
    }
    out += text[i];
  }
  return out + '\n';
}

const char* WaitTitle() {
  switch (gEncoding) {
    case encoding::kMazovia:
    case encoding::kLatin2: return " Informacja ";
    case encoding::kEnglish:
    case encoding::kEnglish2:
    case encoding::kGerman: return " Information ";
    default: return nullptr;
  }
}

const char* DeniedText() {
  switch (gEncoding) {
    case encoding::kMazovia: return "^cDostęp do danych zabroniony"_mazovia;
    case encoding::kLatin2: return "^cDostęp do danych zabroniony"_cp852;
    case encoding::kEnglish:
    case encoding::kEnglish2: return "^cPermission denied.";
    case encoding::kGerman: return "^cZuttrit verwehren.";
    default: return "";
  }
}

const char* PleaseWaitText() {
  switch (gEncoding) {
    case encoding::kMazovia: return "^cProszę czekać..."_mazovia;
    case encoding::kLatin2: return "^cProszę czekać..."_cp852;
    case encoding::kEnglish:
    case encoding::kEnglish2: return "^cPlease wait...";
    case encoding::kGerman: return "^cBitte warten...";
    default: return "";
  }
}

// The waiting box while it is on the desktop, else null; this keeps a second one from being
// opened.
TDialog* gAccessWait = nullptr;

// Device and inode together identify a file. A name that no longer exists counts as a different
// file.
bool SameFile(int fd, const std::string& path) {
  struct stat open {}, named {};
  return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An interrupted
// call is repeated.
bool WriteAll(int fd, const void* data, std::size_t size) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

off_t RecordOffset(int n, unsigned short length) {
  // Record 1 starts at 0, and record 3 of 80 bytes at 160. The cast comes before the product so
  // that large tables are not limited to the range of int.
  return static_cast<off_t>(n - 1) * length;
}

}  // namespace

void TBaza::ReleaseParts() {
  Close();
  TObject::ReleaseParts();
}

void TBaza::Close() {
  // A negative fd_ means closed, so calling this again does nothing.
  if (fd_ >= 0) CloseUnlock();
}

// Without a desktop (a tool, or before the application stands) the box
// cannot be shown, and the message goes to the error stream instead, after
// the terminal is given back.
void TBaza::FatalError(int number) {
  const std::string text = ErrorText(path_, number);
  const bool shown = gDeskTop != nullptr;
  if (shown) MessageBox(text.c_str(), mf::kInformation | mf::kOKButton);
  if (gScreen != nullptr) {
    TScreenAdm* screen = gScreen;
    // Cleared before the disposal, so code that runs during it finds no screen instead of a
    // half-destroyed one.
    gScreen = nullptr;
    screen->DisposeObject(screen);
  }
  RestoreTerminal();
  if (!shown) std::fputs(PlainLines(text).c_str(), stderr);
  std::exit(1);
}

void TBaza::Create(const char* name, unsigned short length, const char* initial) {
  const std::string base = name ? name : "";
  path_ = base + ".db";
  int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The mode given to open is reduced by the umask, so the group's rights are set explicitly
  // afterwards.
  if (fd < 0 || fchmod(fd, 0660) != 0) FatalError(kCreateDb);
  if (close(fd) != 0) FatalError(kCloseNewDb);

  std::string templ(length, ' ');
  const std::string_view start = initial ? initial : "";
  // A short initial text is padded with blanks and a long one cut: length 5 with "ab" gives "ab"
  // and three blanks. The file is thus always exactly one record long.
  templ.replace(0, std::min<std::size_t>(start.size(), length), start.substr(0, length));
  path_ = base + ".dbs";
  fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || fchmod(fd, 0660) != 0) FatalError(kCreateDbs);
  if (!WriteAll(fd, templ.data(), templ.size())) FatalError(kWriteDbs);
  if (close(fd) != 0) FatalError(kCloseDbs);
}

int TBaza::Exists(const char* name) {
  const std::string base = name ? name : "";
  path_ = base + ".db";
  count_ = 0;
  struct stat db {}, dbs {};
  if (stat(path_.c_str(), &db) != 0) return 0;
  // A missing or empty template leaves the count at 0 and avoids a division by zero; the table
  // still counts as existing.
  if (stat((base + ".dbs").c_str(), &dbs) == 0 && dbs.st_size > 0) {
    count_ = static_cast<int>(db.st_size / dbs.st_size);
  }
  return 1;
}

// The template's size is the record length.
unsigned short TBaza::ReadRecordLength(const std::string& name) {
  path_ = name + ".dbs";
  const int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FatalError(kOpenTemplate);
  struct stat st {};
  if (fstat(fd, &st) != 0) FatalError(kReadTemplate);
  if (close(fd) != 0) FatalError(kCloseTemplate);
  // Held at 65535, since a larger size would wrap around in the unsigned short.
  return static_cast<unsigned short>(st.st_size > 65535 ? 65535 : st.st_size);
}

// Takes the flock, waiting a second at a time. The lock is taken and
// tested in one step, so two writers can never both find the table free.
// A table replaced while we waited (DeleteRecord renames its copy over the
// old file) is opened again, so nobody writes into the discarded file.
void TBaza::Lock(const std::string& name, int mode) {
  path_ = name + ".db";
  const int flags = mode == kRead ? O_RDONLY : (mode == kWrite ? O_WRONLY : O_RDWR);
  const int lock = mode == kRead ? LOCK_SH : LOCK_EX;
  bool waited = false;
  for (;;) {
    // Opened anew on each pass, because the name may by then belong to another file. O_CLOEXEC
    // keeps programs started from here from inheriting the descriptor and with it the lock.
    fd_ = open(path_.c_str(), flags | O_CLOEXEC);
    if (fd_ < 0) FatalError(kOpenDb);
    // The non-blocking request returns at once when the table is taken, which leaves room to show
    // the waiting box before sleeping.
    while (flock(fd_, lock | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) FatalError(kOpenDb);
      if (!waited) ShowAccessWait();
      waited = true;
      gSleepSeconds(1);
    }
    if (SameFile(fd_, path_)) break;
    close(fd_);
  }
  if (waited) HideAccessWait();
  writer_ = mode != kRead;
  // The execute bits are a visible mark of a writer; the flock does the actual excluding.
  if (writer_) fchmod(fd_, 0770);
}

int TBaza::Open(const char* name, int mode) {
  const std::string base = name ? name : "";
  Lock(base, mode);
  // This call leaves path_ at the .dbs name, so it is set back below for later error messages.
  length_ = ReadRecordLength(base);
  path_ = base + ".db";
  struct stat st {};
  fstat(fd_, &st);
  // The division drops an incomplete tail: 250 bytes at length 80 count as 3 records.
  count_ = length_ > 0 ? static_cast<int>(st.st_size / length_) : 0;
  current_ = 0;
  return 1;
}

// The bits are reset while the lock is still held, so they can never
// clear the mark of a writer that takes the table next.
void TBaza::Release(bool resetBits) {
  if (fd_ < 0) return;
  if (resetBits && writer_) fchmod(fd_, 0660);
  const int result = close(fd_);
  // The state is cleared before the result is checked, so nothing reached from FatalError closes
  // the descriptor a second time.
  fd_ = -1;
  writer_ = false;
  current_ = 0;
  if (result != 0) FatalError(resetBits ? kCloseUnlock : kCloseKeepLock);
}

void TBaza::CloseUnlock() { Release(true); }

// What stays is the writer's mark in the mode bits. The flock belongs to the open file and ends
// with its last descriptor.
void TBaza::CloseKeepLock() { Release(false); }

// Reads from the file position, so it continues after whatever record was last read or written. At
// the end of the file it returns 0 and leaves current_ alone.
int TBaza::ReadNext(void* buffer) {
  if (length_ == 0) return 0;
  ssize_t got;
  do {
    got = read(fd_, buffer, length_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) FatalError(kReadNext);
  if (got == 0) return 0;
  ++current_;
  return 1;
}

// Moves the file position too: after ReadAt(5), ReadNext gives record 6.
int TBaza::ReadAt(int n, void* buffer) {
  if (n < 1 || length_ == 0) return 0;
  if (lseek(fd_, RecordOffset(n, length_), SEEK_SET) < 0) FatalError(kSeekRead);
  ssize_t got;
  do {
    got = read(fd_, buffer, length_);
  } while (got < 0 && errno == EINTR);
  if (got < 0) FatalError(kRead);
  if (got == 0) return 0;
  current_ = n;
  return 1;
}

void TBaza::Append(const void* record) {
  // Seeks to the end each time, so earlier reads do not affect where the record lands.
  if (lseek(fd_, 0, SEEK_END) < 0 || !WriteAll(fd_, record, length_)) FatalError(kAppend);
  current_ = ++count_;
}

void TBaza::WriteAt(int n, const void* record) {
  // A number below 1 is fatal here, whereas ReadAt answers it with 0.
  if (n < 1 || lseek(fd_, RecordOffset(n, length_), SEEK_SET) < 0) FatalError(kSeekWrite);
  if (!WriteAll(fd_, record, length_)) FatalError(kWrite);
  current_ = n;
}

void TBaza::Rewind() {
  if (lseek(fd_, 0, SEEK_SET) < 0) FatalError(kRewind);
  current_ = 0;
}

void TBaza::SeekEnd() {
  if (lseek(fd_, 0, SEEK_END) < 0) FatalError(kSeekEnd);
  current_ = count_;
}

// The table stays locked until its copy has replaced it: the old file is
// closed only after the rename, and waiting processes then find the new
// file (see Lock).
void TBaza::DeleteRecord(const char* name, int n) {
  // Copies every record but n into a second table and renames that over the first. Later records
  // move up by one: deleting 2 of 4 leaves the old 1, 3 and 4 as 1, 2 and 3, so record numbers
  // kept elsewhere no longer fit.
  const std::string base = name ? name : "";
  Open(base.c_str(), kReadWrite);
  if (n < 1 || n > count_) {
    CloseUnlock();
    return;
  }
  const std::string copyName = base + ".DEL";
  TBaza copy;
  // Without an initial text the copy's template is blank. It serves just to give Open the record
  // length and is removed below, while the table's own .dbs stays in place.
  copy.Create(copyName.c_str(), length_, nullptr);
  copy.Open(copyName.c_str(), kWrite);
  std::vector<char> record(length_);
  for (int i = 1; i <= count_; ++i) {
    if (i == n) continue;
    if (ReadAt(i, record.data()) == 0) break;
    copy.Append(record.data());
  }
  copy.CloseUnlock();
  path_ = base + ".db";
  if (std::rename((copyName + ".db").c_str(), path_.c_str()) != 0) FatalError(kReplaceTable);
  unlink((copyName + ".dbs").c_str());
  // Set by name, because fd_ still refers to the old file that the rename displaced.
  chmod(path_.c_str(), 0660);
  writer_ = false;
  CloseKeepLock();
}

int TBaza::Drop(const char* name) {
  const std::string base = name ? name : "";
  // A .dbt file beside the table prevents the removal, and 0 tells the caller so.
  if (FileExists((base + ".dbt").c_str())) return 0;
  RemoveFile((base + ".db").c_str());
  RemoveFile((base + ".dbs").c_str());
  return 1;
}

int CreateEmptyFile(const char* name) {
  if (name == nullptr) return 0;
  const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  const bool ok = fchmod(fd, 0660) == 0;
  // close stands first, so the descriptor is given back even when fchmod failed.
  return close(fd) == 0 && ok ? 1 : 0;
}

int FileExists(const char* name) {
  struct stat st {};
  return name != nullptr && stat(name, &st) == 0 ? 1 : 0;
}

int RemoveFile(const char* name) { return name != nullptr && unlink(name) == 0 ? 1 : 0; }

int CanCreate(const char* name) {
  if (name == nullptr) return 1;
  // Only a refusal for lack of rights gives 0; other errors, such as a missing directory, still
  // answer 1.
  if (FileExists(name)) return access(name, W_OK) == 0 || errno != EACCES ? 1 : 0;
  std::string dir = name;
  const std::size_t slash = dir.rfind('/');
  // The directory decides for a new file: "a/b" tests "a", "b" tests "." and "/b" tests "/".
  dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : dir.substr(0, slash));
  return access(dir.c_str(), W_OK | X_OK) == 0 || errno != EACCES ? 1 : 0;
}

void ShowAccessWait() {
  if (gAccessWait != nullptr || gDeskTop == nullptr) return;
  TDialog* box = new TDialog(TRectangle(0, 0, 30, 6), WaitTitle());
  box->options |= of::kCentreX | of::kCentreY;
  box->Insert(new TStaticText(TRectangle(1, 2, 29, 3), DeniedText()));
  box->Insert(new TStaticText(TRectangle(1, 5, 29, 6), PleaseWaitText()));
  gDeskTop->MoveByOrigin(&box->bounds, 1);
  gDeskTop->Insert(box);
  gAccessWait = box;
  // Lock sleeps between its attempts and handles no events, so the box is drawn and flushed here
  // at once.
  gDeskTop->DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
}

void HideAccessWait() {
  if (gAccessWait == nullptr) return;
  TDialog* box = gAccessWait;
  gAccessWait = nullptr;
  // Taken out of the desktop before it is disposed of, so the group holds no pointer to a dead
  // view when it redraws.
  if (gDeskTop != nullptr) gDeskTop->Remove(box);
  box->DisposeObject(box);
  if (gDeskTop != nullptr) gDeskTop->DrawAll();
  if (gScreen != nullptr) gScreen->FlushAll();
}

bool AccessWaitIsShown() { return gAccessWait != nullptr; }
