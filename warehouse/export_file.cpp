/*
 * Asks for an export's path and writes the export through a temporary file. Open creates that file
 * beside the target, Line adds text to it, and Close renames it over the target. out_ is set only
 * between a successful Open and Close, and Line, Close and the destructor test it first. Line
 * returns no result, so a failed write comes to light in Close.
 */
#include "warehouse/export_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "app/registers/record_form_fields.h"
#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/desktop.h"
#include "tesselkit/frame.h"
#include "tesselkit/inputline.h"
#include "tesselkit/label.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"
#include "tesselkit/window.h"
#include "warehouse/report_common.h"

namespace krx {

std::string DefaultExportPath(std::string_view name, std::string_view extension) {
  std::string file = std::string(name) + "." + std::string(extension);
  const char* home = std::getenv("HOME");
  if (home == nullptr) return file;
  return std::string(home) + "/" + file;
}

bool AskExportFileName(const std::string& default_path, std::string& path) {
  if (gDeskTop == nullptr) return false;
  auto* dialog = new TDialog(TRectangle(0, 0, 42, 8), " Nazwa pliku ");
  dialog->options |= of::kCentreX | of::kCentreY;
  auto* line = new TInputLine(TRectangle(2, 3, 40, 4), 255);
  line->SetValidator(new TValidator(1));
  dialog->Insert(new TLabel(TRectangle(2, 2, 40, 3),
                            ToDisplayCharset("Nazwa pliku wraz z pełną loklizacją:"_cp852).c_str(), line));
  dialog->Insert(line);
  dialog->Insert(new TStaticChar(TRectangle(1, 4, 42, 5), FrameChars[frame::kHLine]));
  dialog->Insert(new TButton(TRectangle(2, 6, 13, 8), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(15, 6, 26, 8), ToDisplayCharset("Porzuć"_cp852).c_str(), cm::kCancel, 0));
  SetLineText(line, default_path);
  dialog->FocusSubview(line);
  const bool confirmed = gDeskTop->RunModal(dialog) == cm::kOK;
  if (confirmed) path = line->text;
  dialog->DisposeObject(dialog);
  return confirmed;
}

// A file still open here never reached Close: its unfinished text is dropped and the target keeps
// what it had.
ExportFile::~ExportFile() {
  if (out_ == nullptr) return;
  std::fclose(out_);
  unlink(temp_.c_str());
}

bool ExportFile::Open(const std::string& path) {
  target_ = path;
  const auto slash = path.rfind('/');
  // Staying in the target's directory keeps the rename within one file system.
  // "/home/u/cennik.txt" gives "/home/u/.krx-export.XXXXXX", and a path without a slash gives the
  // bare name in the working directory.
  temp_ = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + ".krx-export.XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable copy that ends in a null
  // byte.
  std::vector<char> name(temp_.begin(), temp_.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return false;
  temp_ = name.data();
  out_ = fdopen(fd, "wb");
  if (out_ != nullptr) return true;
  close(fd);
  unlink(temp_.c_str());
  return false;
}

void ExportFile::Line(std::string_view text) {
  if (out_ == nullptr) return;
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fputs("\r\n", out_);
}

bool ExportFile::Close() {
  if (out_ == nullptr) return false;
  // The mode fopen would have given the file: others may read an export.
  const mode_t mask = umask(0);
  // umask can be read only by setting it, so the old value goes back at once. mkstemp made the
  // file 0600; with a mask of 022 it becomes 0666 & ~022 = 0644.
  umask(mask);
  // ferror also catches a write that failed in an earlier Line. In the next two steps ok stands
  // last, so fchmod and fclose run even after a failure, and fchmod goes first because it needs
  // the open descriptor.
  bool ok = std::fflush(out_) == 0 && !std::ferror(out_);
  ok = fchmod(fileno(out_), 0666 & ~mask) == 0 && ok;
  ok = std::fclose(out_) == 0 && ok;
  out_ = nullptr;
  if (ok && std::rename(temp_.c_str(), target_.c_str()) == 0) return true;
  unlink(temp_.c_str());
  return false;
}

namespace {

void CannotCreate() {
  MessageBox(ToDisplayCharset("^cNie można utworzyć^n^ctakiego pliku !"_cp852).c_str(), 1025);
}

}  // namespace

bool OpenExportOrComplain(ExportFile& file, const std::string& path) {
  if (file.Open(path)) return true;
  CannotCreate();
  return false;
}

// Close also fails for a file that was never opened, so calling this after OpenExportOrComplain
// returned false would show the message a second time.
void CloseExportOrComplain(ExportFile& file) {
  if (!file.Close()) CannotCreate();
}

}  // namespace krx
