#pragma once
// TPrnMgr: a printed report. An opener adds text lines and report tables
// in order, then offers the report menu, previews or prints, and destroys
// the manager. The manager lays the report out on pages of a fixed number
// of lines, replaces the control words of its lines ("%BOLD_ON",
// "%CURRPAGE", ...) by the chosen printer's codes or page numbers, and
// prints through the local print command, one page file per page.
//
//   auto* report = new TPrnMgr("./cfg", workDirectory);
//   report->SetPageFooter("Strona %CURRPAGE z %TOTALPAGE");
//   report->AddText("%BOLD_ON Stan magazynu %BOLD_OFF");
//   report->AddTable(table);
//   report->ReportMenu("Stan magazynu");
//   report->DisposeObject(report);
//
// Messages and dialogs go through the installed TPrintUi (tesselkit/printui.h).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tesselkit/object.h"
#include "tesselkit/prnconfig.h"
#include "tesselkit/table.h"

class TPrnMgr : public TObject, private TTableSink {
 public:
  // Both texts are copied. 63 lines per page, first page 1, one copy,
  // printer 1, frame mode 2 in the ISO-8859-2 display encoding else 0.
  TPrnMgr(const char* configPath, const char* workDirectory);

  // The manager owns the table from now on.
  void AddTable(TTable* table);
  // A copy of the text is the report's next line; an empty or null text
  // writes nothing, so callers add " " for an empty line.
  void AddText(const char* text);
  // "   Słownie złotych : " and the amount in Polish words, broken at the
  // first blank after `width` characters, each line starting with `indent`
  // blanks.
  void AddAmountInWords(int indent, int width, double amount);

  // Texts of several lines separated by "\n"; only the non-empty pieces are
  // written and counted.
  void SetReportHeader(const char* text);
  void SetReportFooter(const char* text);
  void SetPageHeader(const char* text);
  void SetPageFooter(const char* text);

  void SetConfirmPaper(int on) { confirmPaper_ = on; }
  int ConfirmPaper() const { return confirmPaper_; }
  // Nonzero: plain ASCII frames (mode 1); zero: the display's line
  // characters (mode 2 in ISO-8859-2, else mode 0).
  void SetFrameMode(int plain);
  int FrameModeValue() const { return frameMode_; }
  void SetLinesPerPage(int lines) { linesPerPage_ = lines; }
  int LinesPerPage() const { return linesPerPage_; }
  void SetFirstPage(long number) { firstPage_ = number; }
  // With n > 0, "%NEXTMODULE" starts a new page when fewer than n lines
  // remain on the current one.
  void SetNextModuleLines(int lines) { nextModuleLines_ = lines; }
  long PageNumber() const { return pageNumber_; }
  long PageTotal() const { return pageTotal_; }
  int Copies() const { return copies_; }
  // Control words 1 to 16 give printer codes, and lines end with the
  // profile's line feed, only while printer codes are on (the preview
  // turns them off).
  void SetPrinterCodes(bool on) { printerCodes_ = on; }
  // The chosen printer's section and profile, as the last print job loaded
  // them.
  TPrinterSettings& Settings() { return settings_; }

  // The whole report in one file, without page files or filling. False
  // (after ErrorBox 100) when the file cannot be opened.
  bool WriteFile(const char* name);
  // Page n into "<base>.<n>", each created exclusively with mode 0600;
  // with the counting pass, "<base>.0" is written first to find the page
  // total and removed. False (after ErrorBox 100) when a file cannot be
  // created; the files made so far stay listed in PageFiles().
  bool WritePages(const char* base, bool countingPass);
  const std::vector<std::string>& PageFiles() const { return pageFiles_; }

  // "^cBLAD modulu TPrnMgr^n^cnumer %d !"; `detail`, when given, follows
  // on a line of its own.
  void ErrorBox(int number, const std::string& detail = "");

  // The " Raport " menu until Zamknij or Esc: preview and print as often
  // as the user asks.
  void ReportMenu(const char* title);
  void Preview(const char* title);
  void Print();
  void PrintOn(int printer);

  // The printing dialog: returns the chosen printer 0 to 4, or 5 when
  // nothing is to be printed. The typed copy count is kept even when the
  // dialog is cancelled.
  int ChoosePrinter(int preselected, int copies);
  // Prints on printer 0 to 4 (6: the one chosen in the dialog; 5: nothing)
  // with `copies` (0: the dialog's count). Returns the printer, or 5 when
  // the report was not printed: a refusal, a file that cannot be made, or
  // a page the print command failed on.
  int PrintJob(int printer, int copies);
  void ConfigurePrinters();

  void ReleaseParts() override;

 private:
  struct Part {
    TTable* table = nullptr;  // owned
    std::string text;         // a text part when table is null
  };
  struct HeaderText {
    std::vector<std::string> lines;
  };

  static HeaderText SplitHeader(const char* text);

  // TTableSink
  void WriteTableLine(const std::string& line, bool counted) override;
  int LinesLeft() const override { return linesPerPage_ - currentLine_; }
  bool PageFilled(int reserve) const override;
  void BreakPage() override;
  void EndPage() override;
  void WritePageHeader() override;
  int FrameMode() const override { return frameMode_; }

  void WriteLine(std::string_view line, bool counted = true);
  void Emit(std::string& bytes);
  void EndLine(std::string& bytes) const;
  std::string Mapped(std::string_view line) const;
  void FinishPage();
  void FillLastPage();
  void LayOutPages();
  void WriteHeader(const HeaderText& header);
  void WriteBody(bool paging);
  void ResetCounters();
  bool OpenPageFile(long index);
  void CloseOutput();
  void ShowInfo(const char* text) const;
  void ShowResult(int printer);
  void RemovePageFiles();

  std::string configPath_;
  std::string workDirectory_;
  std::vector<Part> parts_;
  HeaderText reportHeader_, reportFooter_, pageHeader_, pageFooter_;
  long pageNumber_ = 1;
  long firstPage_ = 1;
  long pageIndex_ = 1;
  long pageTotal_ = 1;
  int linesPerPage_ = 63;
  int currentLine_ = 0;
  int nextModuleLines_ = 0;
  int frameMode_ = 0;
  int copies_ = 1;
  int confirmPaper_ = 0;
  int chosenPrinter_ = 0;
  bool printerCodes_ = true;
  bool mapOn_ = false;
  unsigned char map_[256];
  TPrinterSettings settings_;

  std::string base_;
  FILE* out_ = nullptr;
  bool writeFailed_ = false;
  std::vector<std::string> pageFiles_;
};
