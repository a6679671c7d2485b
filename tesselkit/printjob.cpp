// The printing dialog's bookkeeping and the print job: a printer's section
// and profile are loaded, the report is written into one page file per
// page, and each page goes to the profile's print command.
//
// The command runs as /bin/sh -c '<program> "$@"' sh -P<queue> [-#<n>] <file>:
// only the profile's program, installation data, is shell text; the queue
// name from the group-writable "./cfg", the copy count and the file name
// are separate arguments that the shell never parses.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "tesselkit/control_seams.h"
#include "tesselkit/encoding.h"
#include "tesselkit/numtext.h"
#include "tesselkit/printui.h"
#include "tesselkit/prnmgr.h"

extern char** environ;

namespace {

constexpr int kNoPrinter = 5;
constexpr int kDialogPrinter = 6;
constexpr int kMaxCopies = 99;

// sh's exit status when it cannot find the command, or finds it but
// cannot run it.
constexpr int kCommandNotFound = 127;
constexpr int kCommandNotRunnable = 126;

// What a message box line holds.
constexpr std::size_t kBoxLine = 38;

// The first line of the command's error output for the error box, in
// characters a box shows as they are ("^" would start a box format code),
// wrapped at a blank into at most two box lines. The page file is named by
// its base name, so that a command's complaint about it ("Permission
// denied") still fits.
std::string FirstLine(std::string output, const std::string& file) {
  const std::string base = file.substr(file.rfind('/') + 1);
  for (std::size_t at = output.find(file); !file.empty() && at != std::string::npos; at = output.find(file, at)) {
    output.replace(at, file.size(), base);
    at += base.size();
  }
  std::string line;
  for (char c : output) {
    if (c == '\n') break;
    const unsigned char byte = static_cast<unsigned char>(c);
    line += (byte < 32 || byte == 127 || c == '^') ? ' ' : c;
  }
  if (line.size() <= kBoxLine) return line;
  std::size_t cut = line.rfind(' ', kBoxLine);
  if (cut == std::string::npos || cut == 0) cut = kBoxLine;
  const std::size_t rest = line.find_first_not_of(' ', cut);
  return line.substr(0, cut) + "^n" + (rest == std::string::npos ? "" : line.substr(rest, kBoxLine));
}

enum class RunResult { Accepted, NotStarted, NotFound, NotRunnable, Failed };

// The profile's program as the user knows it: its first word, cut to fit
// the box.
std::string ProgramName(const std::string& program) {
  const std::size_t start = program.find_first_not_of(" \t");
  if (start == std::string::npos) return program;
  const std::size_t end = program.find_first_of(" \t", start);
  return FirstLine(program.substr(start, std::min<std::size_t>(end - start, 30)), "");
}

// Runs the print command for one page file with stdin and stdout on
// /dev/null and stderr captured into `errors`.
RunResult RunPrintCommand(const TPrinterSettings& settings, int copies, const std::string& file,
                          std::string& errors) {
  const std::string script = settings.program + " \"$@\"";
  const std::string queue = "-P" + settings.queue;
  const std::string count = "-#" + std::to_string(copies);
  std::vector<char*> argv = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                             const_cast<char*>(script.c_str()), const_cast<char*>("sh"),
                             const_cast<char*>(queue.c_str())};
  if (copies > 1) argv.push_back(const_cast<char*>(count.c_str()));
  argv.push_back(const_cast<char*>(file.c_str()));
  argv.push_back(nullptr);

  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return RunResult::NotStarted;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return RunResult::NotStarted;
  }

  char buffer[4096];
  for (;;) {
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got > 0) {
      if (errors.size() < 65536) errors.append(buffer, got);
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;
  }
  close(pipeFds[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return RunResult::Failed;
  }
  if (!WIFEXITED(status)) return RunResult::Failed;
  switch (WEXITSTATUS(status)) {
    case 0: return RunResult::Accepted;
    case kCommandNotFound: return RunResult::NotFound;
    case kCommandNotRunnable: return RunResult::NotRunnable;
    default: return RunResult::Failed;
  }
}

}  // namespace

int TPrnMgr::ChoosePrinter(int preselected, int copies) {
  if (!IsReadableFile(configPath_.c_str())) {
    ShowInfo("^cDrukarki nie zostaly^n^cskonfigurowane !");
    chosenPrinter_ = kNoPrinter;
    return kNoPrinter;
  }
  TPrintChoice choice;
  choice.printer = preselected >= 0 && preselected <= 4 ? preselected : 0;
  choice.copies = std::to_string(std::clamp(copies, 0, kMaxCopies));
  choice.options = (confirmPaper_ ? 1u : 0u) | (frameMode_ == 1 ? 2u : 0u);

  TPrintUi* ui = PrintUi();
  const int command =
      ui ? ui->RunPrintDialog(PrinterUserNames(configPath_.c_str()), choice) : box::kCancel;
  copies_ = TextToByte(choice.copies.c_str());
  if (command == box::kCancel) {
    chosenPrinter_ = kNoPrinter;
    return kNoPrinter;
  }
  chosenPrinter_ = choice.printer >= 0 && choice.printer <= 4 ? choice.printer : 0;
  confirmPaper_ = (choice.options & 1u) ? 1 : 0;
  frameMode_ = (choice.options & 2u) ? 1 : (gEncoding == encoding::kIso88592 ? 2 : 0);
  return chosenPrinter_;
}

int TPrnMgr::PrintJob(int printer, int copies) {
  if (printer == kDialogPrinter) printer = chosenPrinter_;
  if (printer == kNoPrinter) return kNoPrinter;

  if (!IsReadableFile(configPath_.c_str())) {
    ShowInfo("^cDrukarki nie zostaly^n^cskonfigurowane !");
    return kNoPrinter;
  }
  settings_ = TPrinterSettings();
  ReadPrinterSection(configPath_.c_str(), printer >= 0 && printer <= 4 ? printer + 1 : 1,
                     settings_);
  if (copies == 0) copies = copies_;
  copies = std::clamp(copies, 1, kMaxCopies);

  if (settings_.queue.empty()) {
    ShowInfo("^cBrak nazwy drukarki.^n^cWydruk nie jest mozliwy !");
    return kNoPrinter;
  }
  if (!IsSafePrinterName(settings_.queue)) {
    ShowInfo("^cBledna nazwa drukarki.^n^cWydruk nie jest mozliwy !");
    return kNoPrinter;
  }
  if (settings_.linesPerPage == 0) {
    ShowInfo("^cNie okreslona ilosc linii^n^cna strone wydruku.^n^cWydruk nie jest mozliwy !");
    return kNoPrinter;
  }
  if (LoadPrinterProfile(configPath_.c_str(), settings_) != ProfileStatus::Loaded) {
    ShowInfo("^cNieokreslony profil drukarki !");
    return kNoPrinter;
  }

  // The reserved name stays in place until the job ends, so no other job
  // can take the same page names.
  const std::string base = MakeTempName(workDirectory_.c_str());
  if (base.empty()) {
    ErrorBox(100);
    return kNoPrinter;
  }
  linesPerPage_ = settings_.linesPerPage;
  bool printed = WritePages(base.c_str(), true);
  // Nothing is sent from a report that could not be written whole.
  bool stop = !printed;

  const long total = static_cast<long>(pageFiles_.size());
  for (long page = 1; !stop && page <= total; ++page) {
    if (confirmPaper_) {
      char question[160];
      std::snprintf(question, sizeof question,
                    " ^n^cWloz papier do drukarki^n^cstrona %ld z %ld^n^cDrukowac ta strone ?",
                    page, total);
      if (ControlMessage(question, box::kYesNo) != box::kYes) continue;
    }
    // The page stays private (0600): a print command that runs as
    // another user and cannot read it says so in its error output, which
    // the box below shows.
    const std::string& file = pageFiles_[page - 1];
    std::string errors;
    const RunResult result = RunPrintCommand(settings_, copies, file, errors);
    if (result == RunResult::NotStarted) {
      ErrorBox(7);
      printed = false;
      continue;
    }
    if (result == RunResult::Accepted) continue;
    // The remaining pages would fail alike: the job stops here. The
    // shell's own words for a missing program are not shown.
    if (result == RunResult::NotFound) {
      ErrorBox(8, "^cNie znaleziono programu: " + ProgramName(settings_.program));
    } else if (result == RunResult::NotRunnable) {
      ErrorBox(8, "^cNie mozna uruchomic programu: " + ProgramName(settings_.program));
    } else {
      ErrorBox(8, FirstLine(errors, file));
    }
    printed = false;
    stop = true;
  }

  gSleepSeconds(1);
  RemovePageFiles();
  unlink(base.c_str());
  return printed ? printer : kNoPrinter;
}

void TPrnMgr::RemovePageFiles() {
  for (const std::string& file : pageFiles_) {
    if (unlink(file.c_str()) != 0 && errno != ENOENT) {
      ShowInfo(" ^n^cNie mozna usnac^n^cpliku tymczasowego !?");
    }
  }
  pageFiles_.clear();
}
