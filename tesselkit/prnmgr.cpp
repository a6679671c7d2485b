/*
 * Lays a report out line by line and writes it either as one continuous file, as the preview uses,
 * or as one file per page. Texts and tables are kept as ordered parts; tables write back through
 * the sink methods, so both share one line counter. WriteLine replaces control words, and EndPage
 * moves on to the next page. The counting pass must come before the printing pass, because
 * pageTotal_ decides whether another page file is opened. A failed write, close or page file sets
 * writeFailed_, which the writing method reports with one error box.
 */
#include "tesselkit/prnmgr.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tesselkit/control_seams.h"
#include "tesselkit/encoding.h"
#include "tesselkit/literal.h"
#include "tesselkit/printui.h"
#include "tesselkit/slownie.h"

namespace {

// Tried in this order at every "%": the first word that stands there in
// full wins, so "%%" comes first and "%BOLD_OFF" is never "%BOLD_ON".
constexpr std::string_view kControlWords[] = {
    "%%",          "%BOLD_ON",      "%BOLD_OFF",  "%ITALIC_ON", "%ITALIC_OFF",
    "%CONDENSED_ON", "%CONDENSED_OFF", "%ELITE_ON", "%ELITE_OFF", "%DRAFT_ON",
    "%DRAFT_OFF",  "%NLQ_ON",       "%NLQ_OFF",   "%FONT1_ON",  "%FONT1_OFF",
    "%FONT2_ON",   "%FONT2_OFF",    "%USERPAGE",  "%CURRPAGE",  "%TOTALPAGE",
    "%NEXTMODULE",
};
// Positions in kControlWords, counted from 0. Words 1 to 16 match settings_.codes[0] to [15], so a
// word put in between shifts both these constants and the codes.
constexpr int kUserPage = 17, kCurrPage = 18, kTotalPage = 19, kNextModule = 20;

constexpr std::size_t kMenuTitleLength = 45;

int DefaultFrameMode() { return gEncoding == encoding::kIso88592 ? 2 : 0; }

}  // namespace

TPrnMgr::TPrnMgr(const char* configPath, const char* workDirectory)
    : configPath_(configPath ? configPath : ""),
      workDirectory_(workDirectory ? workDirectory : ""),
      frameMode_(DefaultFrameMode()) {
  for (int i = 0; i < 256; ++i) map_[i] = static_cast<unsigned char>(i);
}

// The output file is closed before the parts go. The manager owns its tables and disposes of them
// here; the base class comes last.
void TPrnMgr::ReleaseParts() {
  CloseOutput();
  for (Part& part : parts_) {
    if (part.table) part.table->DisposeObject(part.table);
  }
  parts_.clear();
  TObject::ReleaseParts();
}

void TPrnMgr::AddTable(TTable* table) {
  if (table) parts_.push_back({table, {}});
}

void TPrnMgr::AddText(const char* text) { parts_.push_back({nullptr, text ? text : ""}); }

// The heading and each wrapped line become parts of their own, so each is counted as a report
// line. The heading's encoding is the one in force at this call, not at printing.
void TPrnMgr::AddAmountInWords(int indent, int width, double amount) {
  AddText(gEncoding == encoding::kIso88592 ? "   Słownie złotych : "_iso88592
                                           : "   Słownie złotych : "_cp852);
  TSlownie words;
  for (const std::string& line : WrapWords(words.Convert(amount), indent, width)) {
    AddText(line.c_str());
  }
}

// Empty pieces are dropped so that lines.size() is the number of lines really written, which the
// page arithmetic relies on: "A\n\nB" gives the two lines "A" and "B". Both min calls cover a last
// piece without "\n", where find returns npos.
TPrnMgr::HeaderText TPrnMgr::SplitHeader(const char* text) {
  HeaderText header;
  std::string_view rest = text ? text : "";
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    if (end > 0) header.lines.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return header;
}

void TPrnMgr::SetReportHeader(const char* text) { reportHeader_ = SplitHeader(text); }
void TPrnMgr::SetReportFooter(const char* text) { reportFooter_ = SplitHeader(text); }
void TPrnMgr::SetPageHeader(const char* text) { pageHeader_ = SplitHeader(text); }
void TPrnMgr::SetPageFooter(const char* text) { pageFooter_ = SplitHeader(text); }

void TPrnMgr::SetFrameMode(int plain) { frameMode_ = plain ? 1 : DefaultFrameMode(); }

// Writing lines --------------------------------------------------------------

std::string TPrnMgr::Mapped(std::string_view line) const {
  std::string out(line);
  // Through unsigned char, since a byte above 127 could otherwise be a negative index.
  for (char& c : out) c = static_cast<char>(map_[static_cast<unsigned char>(c)]);
  return out;
}

// The printer's line feed comes from its profile and may be several bytes, so output without
// printer codes gets a plain newline instead.
void TPrnMgr::EndLine(std::string& bytes) const {
  if (!printerCodes_) {
    bytes += '\n';
    return;
  }
  bytes.append(settings_.lineFeed.begin(), settings_.lineFeed.end());
}

// Without an open file the bytes are dropped, so a layout whose next page file failed to open
// still runs to its end. A short write is only remembered, not reported here.
void TPrnMgr::Emit(std::string& bytes) {
  if (out_ && std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) {
    writeFailed_ = true;
  }
}

// The character map runs before the control words are looked for, and on
// a copy: the caller's text stays as it was.
void TPrnMgr::WriteLine(std::string_view text, bool counted) {
  const std::string line = mapOn_ ? Mapped(text) : std::string(text);
  std::string out;
  out.reserve(line.size() + 16);
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] != '%') {
      out += line[i++];
      continue;
    }
    int word = -1;
    // The comparison stops at the line's end, so a word cut short there does not match.
    // Replacements go straight to out and are not searched again.
    for (int w = 0; w <= kNextModule; ++w) {
      if (line.compare(i, kControlWords[w].size(), kControlWords[w]) == 0) {
        word = w;
        break;
      }
    }
    // A "%" that begins no control word is ordinary text: "5% VAT" stays as it is, and "5%% VAT"
    // gives the same line.
    if (word < 0) {
      out += line[i++];
      continue;
    }
    i += kControlWords[word].size();
    if (word == 0) {
      out += '%';
    } else if (word < kUserPage) {
      // With printer codes off the word still disappears from the line; just its code is left out.
      if (printerCodes_) {
        const auto& code = settings_.codes[word - 1];
        out.append(code.begin(), code.end());
      }
    } else if (word == kUserPage) {
      out += std::to_string(pageNumber_);
    } else if (word == kCurrPage) {
      out += std::to_string(pageIndex_);
    } else if (word == kTotalPage) {
      out += std::to_string(pageTotal_);
    } else if (nextModuleLines_ > 0 && linesPerPage_ - currentLine_ < nextModuleLines_) {
      // The line being built has not been written yet, so all of it, even the text before the
      // word, lands on the new page. With 63 lines per page, 60 used and nextModuleLines_ 5, 3 is
      // less than 5 and the page breaks.
      BreakPage();
    }
  }
  EndLine(out);
  Emit(out);
  if (counted) ++currentLine_;
}

// Counted lines skip the search for control words, so a "%" in them is printed as it stands.
// Uncounted ones go through WriteLine for their control words and leave the line counter alone.
void TPrnMgr::WriteTableLine(const std::string& line, bool counted) {
  if (!counted) {
    WriteLine(line, false);
    return;
  }
  std::string out = mapOn_ ? Mapped(line) : line;
  EndLine(out);
  Emit(out);
  ++currentLine_;
}

// Page model -----------------------------------------------------------------

bool TPrnMgr::PageFilled(int reserve) const {
  // With 63 lines per page, a footer of 2 and a reserve of 1, the page is filled once 60 lines are
  // written.
  return currentLine_ >= linesPerPage_ - static_cast<int>(pageFooter_.lines.size()) - reserve;
}

void TPrnMgr::WriteHeader(const HeaderText& header) {
  for (const std::string& line : header.lines) WriteLine(line);
}

void TPrnMgr::WritePageHeader() { WriteHeader(pageHeader_); }

// The page footer, then the next page file while pages remain.
void TPrnMgr::FinishPage() {
  WriteHeader(pageFooter_);
  if (pageIndex_ < pageTotal_) {
    CloseOutput();
    OpenPageFile(pageIndex_ + 1);
  }
}

// The footer must be written before the numbers move on, since it shows the page it closes;
// FinishPage also takes the next file's number from the old pageIndex_.
void TPrnMgr::EndPage() {
  FinishPage();
  currentLine_ = 0;
  ++pageIndex_;
  ++pageNumber_;
}

void TPrnMgr::BreakPage() {
  const int footer = static_cast<int>(pageFooter_.lines.size());
  while (linesPerPage_ - currentLine_ - footer > 0) {
    std::string empty;
    EndLine(empty);
    Emit(empty);
    ++currentLine_;
  }
  EndPage();
  WritePageHeader();
}

// The counting pass and the printing pass go through this one sequence, so
// the page total the first counts is the number of pages the second writes.
void TPrnMgr::LayOutPages() {
  ResetCounters();
  WriteHeader(reportHeader_);
  WritePageHeader();
  WriteBody(true);
  FillLastPage();
  FinishPage();
  WriteHeader(reportFooter_);
}

// Leaves room for both footers, as the report footer follows the page footer on the last page.
// With 63 lines, footers of 1 and 2 and 50 used, ten blanks are added.
void TPrnMgr::FillLastPage() {
  const int footers =
      static_cast<int>(pageFooter_.lines.size() + reportFooter_.lines.size());
  while (linesPerPage_ - currentLine_ - footers > 0) {
    std::string empty;
    EndLine(empty);
    Emit(empty);
    ++currentLine_;
  }
}

void TPrnMgr::WriteBody(bool paging) {
  for (const Part& part : parts_) {
    if (part.table) {
      part.table->Write(*this, paging, paging);
    } else if (!part.text.empty()) {
      WriteLine(part.text);
    }
  }
}

// pageTotal_ is left alone, because the printing pass needs the total from the counting pass. With
// firstPage_ 10 the first page has "%USERPAGE" 10 but "%CURRPAGE" 1.
void TPrnMgr::ResetCounters() {
  currentLine_ = 0;
  pageIndex_ = 1;
  pageNumber_ = firstPage_;
}

void TPrnMgr::CloseOutput() {
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed write.
  if (out_ && std::fclose(out_) != 0) writeFailed_ = true;
  out_ = nullptr;
}

// Page files are created exclusively and private; the print job opens
// them to the print program only while it runs.
bool TPrnMgr::OpenPageFile(long index) {
  const std::string name = base_ + "." + std::to_string(index);
  // O_EXCL makes the call fail when the name already exists, so no existing file is overwritten.
  // Callers close the previous output first: the test of out_ below needs it to be null.
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) out_ = fdopen(fd, "w");
  if (out_ == nullptr) {
    if (fd >= 0) {
      close(fd);
      unlink(name.c_str());
    }
    writeFailed_ = true;
    return false;
  }
  // File 0 belongs to the counting pass, which removes it itself.
  if (index > 0) pageFiles_.push_back(name);
  return true;
}

bool TPrnMgr::WriteFile(const char* name) {
  CloseOutput();
  writeFailed_ = false;
  out_ = name ? std::fopen(name, "w") : nullptr;
  if (out_ == nullptr) {
    ErrorBox(100);
    return false;
  }
  mapOn_ = false;
  ResetCounters();
  // A total of 1 keeps FinishPage from opening page files, so the whole report stays in this one.
  pageTotal_ = 1;
  WriteHeader(reportHeader_);
  WritePageHeader();
  WriteBody(false);
  FinishPage();
  WriteHeader(reportFooter_);
  CloseOutput();
  if (writeFailed_) ErrorBox(100);
  return !writeFailed_;
}

bool TPrnMgr::WritePages(const char* base, bool countingPass) {
  CloseOutput();
  base_ = base ? base : "";
  pageFiles_.clear();
  writeFailed_ = false;
  // Back to the identity first, so nothing of a previously used printer's map remains.
  for (int i = 0; i < 256; ++i) map_[i] = static_cast<unsigned char>(i);
  // The first item of a source wins; later ones for the same byte are
  // never reached, and a replaced byte is not looked up again.
  for (auto it = settings_.charMap.rbegin(); it != settings_.charMap.rend(); ++it) {
    map_[it->source] = it->target;
  }
  // Both passes run with the map, so they lay the report out alike even
  // when the map touches the bytes of a control word.
  mapOn_ = true;

  // While the total is 1 no further file is opened, so the counting pass puts all its pages into
  // file 0. Without that pass the printing pass likewise stays in file 1.
  pageTotal_ = 1;
  if (countingPass) {
    if (!OpenPageFile(0)) {
      mapOn_ = false;
      ErrorBox(100);
      return false;
    }
    LayOutPages();
    CloseOutput();
    unlink((base_ + ".0").c_str());
    pageTotal_ = pageIndex_;
  }

  if (!writeFailed_ && OpenPageFile(1)) {
    // The init code begins the first page file; the end code goes to the file open after the
    // layout, that of the last page. Neither counts as a line.
    std::string init(settings_.initCode.begin(), settings_.initCode.end());
    Emit(init);
    LayOutPages();
    std::string end(settings_.endCode.begin(), settings_.endCode.end());
    Emit(end);
    CloseOutput();
  }
  mapOn_ = false;
  if (writeFailed_) ErrorBox(100);
  return !writeFailed_;
}

// Messages and the report menu -----------------------------------------------

void TPrnMgr::ShowInfo(const char* text) const {
  ControlMessage(text, box::kInformation);
}

void TPrnMgr::ErrorBox(int number, const std::string& detail) {
  char text[64];
  std::snprintf(text, sizeof text, "^cBLAD modulu TPrnMgr^n^cnumer %d !", number);
  std::string message = text;
  if (!detail.empty()) message += "^n" + detail;
  ControlMessage(message.c_str(), box::kError);
}

// Command 52 previews and 51 prints, then the menu comes back; any other command leaves.
void TPrnMgr::ReportMenu(const char* title) {
  // The caller's title is often a literal: the cut is made in a copy.
  const std::string shown = std::string(title ? title : "").substr(0, kMenuTitleLength);
  for (;;) {
    TPrintUi* ui = PrintUi();
    const int command = ui ? ui->RunReportMenu(shown.c_str()) : box::kCancel;
    if (command == 52) {
      Preview(shown.c_str());
    } else if (command == 51) {
      Print();
    } else {
      return;
    }
  }
}

// Printer codes are off just for this file and go back on along every path. WriteFile reports its
// own failure, and the temporary file is removed whether or not it was shown.
void TPrnMgr::Preview(const char* title) {
  printerCodes_ = false;
  const std::string name = MakeTempName(workDirectory_.c_str());
  if (name.empty()) {
    ErrorBox(100);
  } else {
    if (WriteFile(name.c_str())) {
      if (TPrintUi* ui = PrintUi()) ui->ShowFile(name.c_str(), title);
    }
    unlink(name.c_str());
  }
  printerCodes_ = true;
}

void TPrnMgr::ShowResult(int printer) {
  ShowInfo(printer == 5 ? "^n^cRaport NIE wydrukowany." : "^n^cRaport wydrukowany.");
}

void TPrnMgr::Print() {
  printerCodes_ = true;
  // The result is not needed here: printer 6 and 0 copies tell PrintJob to take what the dialog
  // chose.
  ChoosePrinter(0, 1);
  ShowResult(PrintJob(6, 0));
}

void TPrnMgr::PrintOn(int printer) {
  printerCodes_ = true;
  if (printer < 1 || printer > 5) {
    ControlMessage("^cBledny numer drukarki!^n^cDozwolone 1-5", box::kError);
    return;
  }
  // Callers count printers from 1, the dialog from 0: printer 3 is preselected as 2.
  ChoosePrinter(printer - 1, 1);
  ShowResult(PrintJob(6, 0));
}

void TPrnMgr::ConfigurePrinters() {
  EnsurePrinterConfig(configPath_.c_str());
  if (TPrintUi* ui = PrintUi()) ui->ConfigurePrinters(configPath_.c_str());
}
