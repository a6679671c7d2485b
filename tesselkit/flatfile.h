#pragma once
// TBaza: a table of fixed-length records in plain files, shared between
// processes on one machine. For a table "name":
//   name.db    the records back to back, record n at (n - 1) * length;
//   name.dbs   the record template, whose size is the record length;
//   name.dbt   when present, the table may not be dropped;
//   name.DEL.* the copy made while a record is deleted.
//
// A process that opens a table for writing holds it until it closes it: an
// exclusive flock on name.db, shown to everyone by the execute bits (0770
// while held, 0660 when free). Readers hold a shared flock while open, so
// they wait for a writer and a writer waits for them; a waiting Open shows
// the " Informacja " box and tries again every second.
//
// Every failed file operation is fatal: the user is told the table and the
// error number, the terminal is given back and the program ends with
// status 1.

#include <string>

#include "tesselkit/object.h"

class TBaza : public TObject {
 public:
  // Open modes, as the C library numbers them.
  static constexpr int kRead = 0;
  static constexpr int kWrite = 1;
  static constexpr int kReadWrite = 2;

  TBaza() = default;
  void ReleaseParts() override;

  // Slot 1: CloseUnlock when a file is open.
  virtual void Close();
  // Slot 2: tells the user, restores the terminal, ends with status 1.
  [[noreturn]] virtual void FatalError(int number);

  // Creates an empty name.db and a name.dbs of `length` blanks that begins
  // with `initial` (cut to the length); both 0660. The object stays closed.
  void Create(const char* name, unsigned short length, const char* initial);
  // 1 when name.db exists, with the record count taken from its size; 0
  // and a count of 0 otherwise. Nothing is kept open.
  int Exists(const char* name);
  // Waits while another process holds the table, takes it (shared for
  // kRead, exclusive otherwise) and opens it at the first record. A missing
  // table is fatal (6). Returns 1.
  int Open(const char* name, int mode);
  // Closes and gives the table free (0660 if this object held it for
  // writing). A reader's close never touches the bits.
  void CloseUnlock();
  // Closes without touching the permission bits.
  void CloseKeepLock();

  // The next record into buffer (record length bytes): 1, or 0 at the end.
  // A partial last record still gives 1, with only its bytes filled in.
  int ReadNext(void* buffer);
  // Record n (from 1) into buffer: 1, or 0 when there is no such record.
  int ReadAt(int n, void* buffer);
  void Append(const void* record);
  void WriteAt(int n, const void* record);
  void Rewind();
  void SeekEnd();
  int Current() const { return current_; }

  // Removes record n of table name, holding the table meanwhile; a number
  // outside 1..count changes nothing.
  void DeleteRecord(const char* name, int n);
  // Removes name.db and name.dbs: 1, or 0 when name.dbt protects them.
  int Drop(const char* name);

  unsigned short RecordLength() const { return length_; }
  int RecordCount() const { return count_; }
  const std::string& Path() const { return path_; }

 private:
  unsigned short ReadRecordLength(const std::string& name);
  void Lock(const std::string& name, int mode);
  void Release(bool resetBits);

  std::string path_;  // file of the last operation, with its extension
  int fd_ = -1;
  unsigned short length_ = 0;
  int count_ = 0;
  int current_ = 0;
  bool writer_ = false;
};

// Creates name (0660, empty; an existing file is emptied); 1 or 0.
int CreateEmptyFile(const char* name);
int FileExists(const char* name);
int RemoveFile(const char* name);
// 0 when name cannot be created for lack of permission, else 1.
int CanCreate(const char* name);
// The waiting box: 30x6, centred on the desktop, not modal, one at a time,
// telling the user that the data is held by someone else. Nothing is shown
// without a desktop.
void ShowAccessWait();
void HideAccessWait();
bool AccessWaitIsShown();
