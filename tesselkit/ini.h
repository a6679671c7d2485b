#pragma once
// TINIfile: single values of small settings files made of "[SECTION]" lines
// and "key=value" lines: the settings file under HOME, the per-user files
// and the printer configuration "./cfg". Each call opens the file, does its
// work and closes it again, so a value written by one program is what the
// next read of any program sees.
//
// Section names are compared upper-cased, keys lower-cased, both in plain
// ASCII. A write rewrites the whole file into a fresh temporary file in the
// same directory and renames it over the old one, so readers see the old or
// the new file, never a half-written one. Two programs writing the same file
// at the same moment may still lose one of the two updates (each rewrites
// the file it read); the file itself always stays whole. The rename also
// replaces a symbolic link at the file's name with a plain file.

#include <string>

#include "tesselkit/object.h"

class TINIfile : public TObject {
 public:
  // Without the flag ".ini" is appended to every file name given; with it
  // the name is used as it is (what every program does).
  TINIfile();
  explicit TINIfile(bool nameIsComplete);

  // The value of key in section: 1 when found, -1 when the file, the section
  // or the key is missing. `value` is emptied first, so a failed read leaves
  // it empty.
  int Read(const char* file, const char* section, const char* key, std::string& value);
  int ReadNumKey(const char* file, const char* section, long number, std::string& value);

  // Sets key to value, creating the file and the section as needed; the
  // file gets the permission bits 0660. A value is cut at its first line
  // break, so it can never add lines of its own. 1 when the file was
  // rewritten, -1 when the file cannot be read or the new file cannot be
  // written, and then the old file is left as it was.
  int Write(const char* file, const char* section, const char* key, const char* value);
  int WriteNumKey(const char* file, const char* section, long number, const char* value);

  // Removes the key's line; as Write otherwise (the file is rewritten even
  // when the key was not there).
  int DeleteKey(const char* file, const char* section, const char* key);
  int DeleteNumKey(const char* file, const char* section, long number);

  void ReleaseParts() override;

 private:
  void Remember(const char* section, const char* key);
  std::string FileName(const char* file) const;

  std::string section_;  // upper-cased section of the last call
  std::string key_;      // lower-cased key of the last call
  int deleteMode_ = 0;
  bool nameIsComplete_ = false;
};
