// The print job through the capture-print stand-in: the checks before
// anything is written, the arguments the command gets (never parsed by a
// shell), the page files and their removal, and how failures are told.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tesselkit/object.h"
#include "tesselkit/prnmgr.h"
#include "tests/tesselkit/print_fakes.h"

namespace {

// Reports are released through their own DisposeObject, not through delete.
struct Disposer {
  void operator()(TObject* object) const { object->DisposeObject(object); }
};
using Report = std::unique_ptr<TPrnMgr, Disposer>;

const std::string kCapturePrint = KRX_CAPTURE_PRINT;

// Counts the calls a job makes to gSleepSeconds, which also keeps the tests from really sleeping.
int gPauses = 0;
void CountPause(unsigned) { ++gPauses; }

// Keeps an environment variable and restores it.
class EnvScope {
 public:
  explicit EnvScope(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) {
      // A copy is needed, since a later setenv may invalidate the pointer from getenv.
      saved_ = value;
      had_ = true;
    }
  }
  ~EnvScope() {
    if (had_) {
      // had_ keeps a variable that was set but empty apart from one that was not set; only the
      // latter is removed.
      setenv(name_, saved_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the scope; string literals do.
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

// A working directory with "./cfg" and "cfg_def/Capture", a HOME with
// "tmp/" as the work directory, a capture directory, and a bin directory
// first in PATH whose "lpr" is the stand-in.
class PrintJobTest : public ::testing::Test {
 protected:
  // Builds the whole setting under a directory made from the pattern, so that a derived fixture
  // can choose a different path. A failed ASSERT only leaves this function, and TearDown still
  // runs.
  void Prepare(const char* pattern) {
    root_ = std::make_unique<TempDir>(pattern);
    ASSERT_FALSE(root_->path().empty());
    home_ = *root_ / "home dir";
    work_ = *root_ / "work";
    capture_ = *root_ / "capture";
    const std::string bin = *root_ / "bin";
    // Parents stand before their children, because mkdir makes one level at a time.
    for (const std::string& d : {home_, home_ + "/tmp", work_, work_ + "/cfg_def", capture_, bin}) {
      ASSERT_EQ(mkdir(d.c_str(), 0755), 0) << d;
    }
    ASSERT_EQ(symlink(kCapturePrint.c_str(), (bin + "/lpr").c_str()), 0);
    // Must come before chdir; an empty savedCwd_ tells TearDown that there is no directory to go
    // back to.
    ASSERT_NE(getcwd(savedCwd_, sizeof savedCwd_), nullptr);
    ASSERT_EQ(chdir(work_.c_str()), 0);
    setenv("HOME", home_.c_str(), 1);
    setenv("PATH", (bin + ":" + savedPath_).c_str(), 1);
    setenv("PRINT_CAPTURE_DIR", capture_.c_str(), 1);
    unsetenv("PRINT_CAPTURE_RC");
    WriteConfig("kolejka", "20", "Capture");
    WriteProfile("Capture", "program=" + kCapturePrint);
    gPauses = 0;
    gSleepSeconds = CountPause;
    uiScope_ = std::make_unique<UiScope>(&ui_);
  }

  void SetUp() override { Prepare("/tmp/krx-print-XXXXXX"); }

  void TearDown() override {
    // Takes ui_ out of the global hooks before the fixture's members are destroyed.
    uiScope_.reset();
    gSleepSeconds = savedSleep_;
    if (savedCwd_[0]) {
      // Leaves the temporary directory before root_ removes it.
      EXPECT_EQ(chdir(savedCwd_), 0);
    }
    // No job leaves a page file or a reserved name behind.
    if (root_) {
      EXPECT_TRUE(FilesStartingWith(home_ + "/tmp", "tslk").empty());
      EXPECT_TRUE(FilesStartingWith(work_, "tslk").empty());
    }
  }

  // Only section [1] varies; section [2] always holds the queue "druga" with a working profile, so
  // tests can tell which printer was used.
  void WriteConfig(const std::string& queue, const std::string& lpp, const std::string& profile) {
    WriteAll(work_ + "/cfg", "[1]\nsystemname=" + queue + "\nusername=Biuro\nlpp=" + lpp +
                                 "\nprofilename=" + profile + "\n[2]\nsystemname=druga\nlpp=20\n"
                                 "profilename=Capture\n");
  }

  void WriteProfile(const std::string& name, const std::string& system) {
    const std::string path = work_ + "/cfg_def/" + name;
    // The system lines go in as they are, and an empty string leaves the profile without a
    // program. The codes are decimal bytes, separated here by comma, blank or semicolon: 27,69 is
    // Esc and 'E'. The map line turns byte 165 (0xA5) into 134 (0x86).
    WriteAll(path, "[SYSTEM]\n" + system +
                       "\n[CONTROL]\nbold_on=27,69\nbold_off=27 70\ninitcode=27;64\n"
                       "endcode=12\nlinefeed=13,10\n[MAP]\n165=134\n");
    // Sets the mode regardless of the umask, since a profile that others may write to is refused.
    chmod(path.c_str(), 0644);
  }

  // A report of `pages` pages at 20 lines per page: a title line and a
  // table that breaks after 14 rows on page 1 and 15 on each later page.
  Report NewReport(int pages) {
    Report report(new TPrnMgr("./cfg", (home_ + "/tmp").c_str()));
    report->SetPageFooter("Strona %CURRPAGE z %TOTALPAGE");
    report->AddText("%BOLD_ONRaport%BOLD_OFF \xA5");
    auto* table = new TTable(NewTableColumn("Lp.", kCellLong, 3, kAlignRight, nullptr), nullptr,
                             nullptr);
    // For 3 pages the loop adds 43 rows: 14, 15 and 14, one short of a full last page. For 1 page
    // it adds 13.
    for (int i = 1; i < 14 + 15 * (pages - 1); ++i) table->AddRow({i});
    report->AddTable(table);
    return report;
  }

  // The arguments of each run of the command.
  std::vector<std::vector<std::string>> Runs() const {
    // Starts with one open run. Each "\036" line closes the current run and opens another, so the
    // last one is empty and is dropped below. With no args file that leaves an empty list, which
    // is how tests see that nothing was sent.
    std::vector<std::vector<std::string>> runs(1);
    for (const std::string& line : SplitLines(ReadAll(capture_ + "/args"))) {
      if (line == "\036") {
        runs.emplace_back();
      } else {
        runs.back().push_back(line);
      }
    }
    runs.pop_back();
    return runs;
  }

  std::string BaseName(const std::vector<std::string>& run) const {
    // The page file is the last argument, and the capture directory holds its content under the
    // same base name.
    return run.back().substr(run.back().rfind('/') + 1);
  }

  ScriptedPrintUi ui_;
  std::unique_ptr<UiScope> uiScope_;
  std::unique_ptr<TempDir> root_;
  std::string home_, work_, capture_;
  char savedCwd_[4096] = {};
  // These members take their values while the fixture is constructed, before SetUp changes the
  // environment, and restore them when it is destroyed, after TearDown.
  EnvScope savedHome_{"HOME"};
  EnvScope savedPathScope_{"PATH"};
  // Kept as a plain string too, because Prepare builds the new PATH from it.
  std::string savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  EnvScope savedCaptureDir_{"PRINT_CAPTURE_DIR"};
  EnvScope savedCaptureRc_{"PRINT_CAPTURE_RC"};
  void (*savedSleep_)(unsigned) = gSleepSeconds;
};

TEST_F(PrintJobTest, EachPageGoesToTheCommandOnceWithQueueCopiesAndFile) {
  struct Case {
    int copies;
    const char* expected;  // the copies argument, or null for none
  };
  // One copy leaves the argument out, and 150 is cut to 99.
  const Case cases[] = {{1, nullptr}, {2, "-#2"}, {150, "-#99"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copies);
    std::remove((capture_ + "/args").c_str());
    std::remove((capture_ + "/modes").c_str());
    Report report = NewReport(3);
    EXPECT_EQ(report->PrintJob(0, c.copies), 0);
    const auto runs = Runs();
    ASSERT_EQ(runs.size(), 3u);
    for (std::size_t page = 0; page < runs.size(); ++page) {
      const auto& run = runs[page];
      ASSERT_EQ(run.size(), c.expected ? 3u : 2u);
      EXPECT_EQ(run[0], "-Pkolejka");
      if (c.expected) {
        EXPECT_EQ(run[1], c.expected);
      }
      EXPECT_EQ(run.back().rfind(home_ + "/tmp/tslk", 0), 0u) << run.back();
      // The file name ends in the page number, ".1" to ".3", which also shows that the pages are
      // sent in order.
      EXPECT_EQ(run.back().substr(run.back().size() - 2), "." + std::to_string(page + 1));
    }
    // Private files, also while the command reads them.
    EXPECT_EQ(ReadAll(capture_ + "/modes"), "600\n600\n600\n");
    EXPECT_GT(gPauses, 0);
  }
}

TEST_F(PrintJobTest, PagesCarryTheProfileCodesLineFeedAndMap) {
  Report report = NewReport(3);
  ASSERT_EQ(report->PrintJob(0, 1), 0);
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 3u);
  const std::string first = ReadAll(capture_ + "/" + BaseName(runs[0]));
  const std::string last = ReadAll(capture_ + "/" + BaseName(runs[2]));
  // The 16 bytes are the init code Esc @, Esc E, the six letters, Esc F, a blank, the mapped 0x86
  // and CR LF. The literal is split because E and F would otherwise be read as further hex digits.
  EXPECT_EQ(first.substr(0, 16), "\x1b@\x1b" "ERaport\x1b" "F \x86\r\n");
  EXPECT_EQ(last.back(), '\x0c');
  for (const std::string& page : {first, last}) {
    // Removes a closing form feed, the profile's end code, so that the rest consists of whole
    // lines.
    const std::string body = page.back() == '\x0c' ? page.substr(0, page.size() - 1) : page;
    for (const std::string& line : SplitLines(body, "\r\n")) {
      // Splitting at CR LF must use up every line feed; one left over would be a bare one.
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    EXPECT_EQ(body.substr(body.size() - 2), "\r\n");
  }
  EXPECT_NE(last.find("Strona 3 z 3\r\n"), std::string::npos);
}

TEST_F(PrintJobTest, ZeroCopiesTypedInTheDialogCountAsOne) {
  ui_.editChoice = true;
  ui_.dialogChoice.copies = "00";
  Report report = NewReport(1);
  EXPECT_EQ(report->ChoosePrinter(0, 1), 0);
  // The typed "00" is kept as 0; it is the print job that treats it as one copy, seen below as a
  // run without a copies argument.
  EXPECT_EQ(report->Copies(), 0);
  EXPECT_EQ(report->PrintJob(6, 0), 0);
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].size(), 2u);
}

TEST_F(PrintJobTest, QueueNamesReachTheCommandAsOneArgumentAndAreNeverRun) {
  const char* queues[] = {"x;touch pwned", "x$(touch pwned)", "x`touch pwned`",
                          "x touch pwned", "x'\"pwned", "x|touch pwned"};
  for (const char* queue : queues) {
    SCOPED_TRACE(queue);
    std::remove((capture_ + "/args").c_str());
    WriteConfig(queue, "20", "Capture");
    Report report = NewReport(1);
    EXPECT_EQ(report->PrintJob(0, 1), 0);
    const auto runs = Runs();
    ASSERT_EQ(runs.size(), 1u);
    // The name arrives whole, blanks and quotes included, behind "-P".
    EXPECT_EQ(runs[0][0], std::string("-P") + queue);
    for (const std::string& dir : {work_, home_, capture_, home_ + "/tmp"}) {
      // If a shell had taken the name apart, touch would have left a file with this name in one of
      // the directories.
      EXPECT_TRUE(FilesStartingWith(dir, "pwned").empty()) << dir;
    }
  }
}

TEST_F(PrintJobTest, RefusalsComeInOrderAndLeaveNothingBehind) {
  struct Case {
    const char* queue;
    const char* lpp;
    const char* profile;
    const char* message;
  };
  // The row with "a/b", "0" and "../x" is wrong in all three fields and still gives the queue
  // message, so the queue is checked first. Each refusal must show exactly one box and return 5.
  const Case cases[] = {
      {"", "20", "Capture", "^cBrak nazwy drukarki.^n^cWydruk nie jest mozliwy !"},
      {"a/b", "20", "Capture", "^cBledna nazwa drukarki.^n^cWydruk nie jest mozliwy !"},
      {"a\x1b" "b", "20", "Capture", "^cBledna nazwa drukarki.^n^cWydruk nie jest mozliwy !"},
      {"a/b", "0", "../x", "^cBledna nazwa drukarki.^n^cWydruk nie jest mozliwy !"},
      {"q", "0", "Capture",
       "^cNie okreslona ilosc linii^n^cna strone wydruku.^n^cWydruk nie jest mozliwy !"},
      {"q", "", "Capture",
       "^cNie okreslona ilosc linii^n^cna strone wydruku.^n^cWydruk nie jest mozliwy !"},
      {"q", "20", "../work/cfg_def/Capture", "^cNieokreslony profil drukarki !"},
      {"q", "20", "Missing", "^cNieokreslony profil drukarki !"},
      {"q", "20", "Open", "^cNieokreslony profil drukarki !"},
  };
  WriteProfile("Open", "program=" + kCapturePrint);
  // The content is the same as that of a working profile; only the write permission for everyone
  // makes it unacceptable.
  chmod((work_ + "/cfg_def/Open").c_str(), 0666);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ui_.boxes.clear();
    WriteConfig(c.queue, c.lpp, c.profile);
    Report report = NewReport(1);
    EXPECT_EQ(report->PrintJob(0, 1), 5);
    ASSERT_EQ(ui_.boxes.size(), 1u);
    EXPECT_EQ(ui_.boxes[0].text, c.message);
  }
  ui_.boxes.clear();
  std::remove((work_ + "/cfg").c_str());
  Report report = NewReport(1);
  EXPECT_EQ(report->PrintJob(0, 1), 5);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "^cDrukarki nie zostaly^n^cskonfigurowane !");
  // Covers the cases above as well, since the args file is not removed between them.
  EXPECT_TRUE(Runs().empty());
}

TEST_F(PrintJobTest, ConfirmPaperAnsweredYesNoYesSendsPagesOneAndThree) {
  // The 50 for page 2 skips that page only: the job goes on and still returns 0, and the files
  // keep their page numbers, 1 and 3.
  ui_.answers = {box::kYes, 50, box::kYes};
  Report report = NewReport(3);
  report->SetConfirmPaper(1);
  EXPECT_EQ(report->PrintJob(0, 1), 0);
  ASSERT_EQ(ui_.boxes.size(), 3u);
  EXPECT_EQ(ui_.boxes[1].text,
            " ^n^cWloz papier do drukarki^n^cstrona 2 z 3^n^cDrukowac ta strone ?");
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].back().back(), '1');
  EXPECT_EQ(runs[1].back().back(), '3');
}

TEST_F(PrintJobTest, FailingCommandIsReportedOnceAndStopsTheJob) {
  setenv("PRINT_CAPTURE_RC", "3", 1);
  Report report = NewReport(3);
  EXPECT_EQ(report->PrintJob(0, 1), 5);
  EXPECT_EQ(Runs().size(), 1u);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // Only the beginning is compared; what follows the module's error is left open here.
  EXPECT_EQ(ui_.boxes[0].text.rfind("^cBLAD modulu TPrnMgr^n^cnumer 8 !", 0), 0u);
  EXPECT_EQ(ui_.boxes[0].flags, box::kError);
}

TEST_F(PrintJobTest, ProgramThatCannotRunIsNamedWithoutTheShellsWords) {
  const std::string notExecutable = work_ + "/drukuj";
  WriteAll(notExecutable, "#!/bin/sh\n");
  chmod(notExecutable.c_str(), 0644);
  struct Case {
    std::string system;  // the profile's [SYSTEM] lines
    std::string detail;  // the box's line after the module's error
  };
  // With no program line the default lpr is named. In the second case leading blanks and the
  // argument -x are left out of the name, and in the third the path is cut to 30 characters.
  const Case cases[] = {
      {"", "^cNie znaleziono programu: lpr"},
      {"program=  brak-takiego-programu -x", "^cNie znaleziono programu: brak-takiego-programu"},
      {"program=" + notExecutable, "^cNie mozna uruchomic programu: " + notExecutable.substr(0, 30)},
  };
  setenv("PATH", "/nonexistent", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    ui_.boxes.clear();
    WriteProfile("Capture", c.system);
    Report report = NewReport(2);
    EXPECT_EQ(report->PrintJob(0, 1), 5);
    ASSERT_EQ(ui_.boxes.size(), 1u) << "one box, and the job stops";
    EXPECT_EQ(ui_.boxes[0].text, "^cBLAD modulu TPrnMgr^n^cnumer 8 !^n" + c.detail);
    EXPECT_EQ(ui_.boxes[0].flags, box::kError);
  }
}

TEST_F(PrintJobTest, CommandThatCannotReadThePageSaysSoAndThePageStaysPrivate) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the command as another user";
  // The last argument is the page file.
  WriteProfile("Capture",
               "program=setpriv --reuid=65534 --regid=65534 --clear-groups "
               "sh -c 'for page; do :; done; cat -- \"$page\"' lpr");
  Report report = NewReport(1);
  EXPECT_EQ(report->PrintJob(0, 1), 5);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  const std::string& text = ui_.boxes[0].text;
  EXPECT_EQ(text.rfind("^cBLAD modulu TPrnMgr^n^cnumer 8 !^ncat: ", 0), 0u) << text;
  // The page by its base name, so that the reason fits the box's lines.
  EXPECT_EQ(text.find(home_), std::string::npos) << text;
  EXPECT_NE(text.find("tslk"), std::string::npos) << text;
  // The command's message is wrapped to the width of the box, which puts a ^n between its words.
  EXPECT_NE(text.find("Permission^ndenied"), std::string::npos) << text;
}

TEST_F(PrintJobTest, ProfileWithoutProgramPrintsWithLpr) {
  WriteProfile("Capture", "");
  Report report = NewReport(1);
  EXPECT_EQ(report->PrintJob(0, 2), 0);
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0][1], "-#2");
}

TEST_F(PrintJobTest, MissingWorkDirectoryStopsTheJobBeforeAnythingIsSent) {
  ASSERT_EQ(rmdir((home_ + "/tmp").c_str()), 0);
  Report report = NewReport(2);
  EXPECT_EQ(report->PrintJob(0, 1), 5);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  // The error number is 100 here, not the 8 shown when a command fails, as no page file could be
  // made.
  EXPECT_EQ(ui_.boxes[0].text, "^cBLAD modulu TPrnMgr^n^cnumer 100 !");
  EXPECT_TRUE(Runs().empty());
  // Puts back the directory that the fixture set up.
  ASSERT_EQ(mkdir((home_ + "/tmp").c_str(), 0755), 0);
}

TEST_F(PrintJobTest, PrintTellsTheOutcomeAndKeepsTheTypedCopies) {
  Report report = NewReport(1);
  ui_.editChoice = true;
  ui_.dialogChoice = {1, "7", 2};
  ui_.dialogCommand = box::kCancel;
  report->Print();
  // The typed copies are kept although the dialog was cancelled.
  EXPECT_EQ(report->Copies(), 7);
  ASSERT_FALSE(ui_.boxes.empty());
  EXPECT_EQ(ui_.boxes.back().text, "^n^cRaport NIE wydrukowany.");
  EXPECT_TRUE(Runs().empty());

  // Printer 2, plain frames.
  ui_.dialogCommand = 52;
  report->Print();
  // The printer of the cancelled dialog is not kept: it opens again at index 0. Index 1, chosen
  // once more, is the second section, "druga".
  EXPECT_EQ(ui_.shownChoice.printer, 0);
  EXPECT_EQ(ui_.boxes.back().text, "^n^cRaport wydrukowany.");
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0][0], "-Pdruga");
  EXPECT_EQ(runs[0][1], "-#7");
  EXPECT_NE(ReadAll(capture_ + "/" + BaseName(runs[0])).find("+---+"), std::string::npos);

  ui_.boxes.clear();
  // A number outside 1-5 ends in one message box.
  report->PrintOn(7);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, "^cBledny numer drukarki!^n^cDozwolone 1-5");
}

TEST_F(PrintJobTest, ReportMenuPreviewsAndPrintsUnderTheCutTitle) {
  Report report = NewReport(1);
  // 52 previews and 51 prints, so this makes two previews and one print. The fourth time the
  // script is used up and the menu gets a cancel, which ends it; hence four titles.
  ui_.menuCommands = {52, 51, 52};
  const std::string title(60, 'T');
  report->ReportMenu(title.c_str());
  ASSERT_EQ(ui_.menuTitles.size(), 4u);
  EXPECT_EQ(ui_.menuTitles[0], std::string(45, 'T'));
  ASSERT_EQ(ui_.shownFiles.size(), 2u);
  EXPECT_EQ(ui_.shownTitles[0], std::string(45, 'T'));
  // The preview has no printer codes and shows one page total.
  EXPECT_EQ(ui_.shownFiles[0].substr(0, 9), "Raport \xA5\n");
  EXPECT_NE(ui_.shownFiles[0].find("Strona 1 z 1\n"), std::string::npos);
  EXPECT_EQ(ui_.boxes.back().text, "^n^cRaport wydrukowany.");
  EXPECT_EQ(Runs().size(), 1u);
}

// Runs the same setup with blanks in the root directory's own name, so every path below it has
// them.
class PrintJobBlankHomeTest : public PrintJobTest {
 protected:
  void SetUp() override { Prepare("/tmp/krx print home XXXXXX"); }
};

TEST_F(PrintJobBlankHomeTest, PageFileUnderABlankPathIsOneArgument) {
  Report report = NewReport(1);
  EXPECT_EQ(report->PrintJob(0, 1), 0);
  const auto runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_NE(runs[0].back().find(' '), std::string::npos);
  // The whole path is in the last argument; split at its blanks, that argument would not begin
  // with the home directory.
  EXPECT_EQ(runs[0].back().rfind(home_ + "/tmp/tslk", 0), 0u);
}

}  // namespace
