// How report writing and the viewer's loading grow with the size of the
// report: a 3-column summed table of N and 2N rows through both passes of
// the page files and through the preview file, and 20,000 and 40,000 lines
// read into the viewer. Each pair must take at most 2.2 times as long for
// twice the work, so nothing walks the rows from the start for every row.

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/bench_support.h"
#include "bench/best_of_turns.h"
#include "tesselkit/fileview.h"
#include "tesselkit/prnmgr.h"
#include "tesselkit/table.h"

namespace {

constexpr int kRows = 20000;
constexpr double kTargetRatio = 2.2;

TPrnMgr* NewReport(const std::string& dir, int rows) {
  auto* report = new TPrnMgr((dir + "/cfg").c_str(), dir.c_str());
  report->SetPageFooter("Strona %CURRPAGE z %TOTALPAGE");
  TTableColumn* c = NewTableColumn("Kwota", kCellDouble, 12, kAlignRight, nullptr);
  c = NewTableColumn("Nazwa", kCellText, 30, kAlignLeft, c);
  c = NewTableColumn("Lp.", kCellLong, 6, kAlignRight, c);
  auto* table = new TTable(c, nullptr, nullptr);
  for (int i = 1; i <= rows; ++i) table->AddRow({i, "Pozycja " + std::to_string(i), i * 1.25});
  table->SetSumColumns({2});
  report->AddTable(table);
  return report;
}

double Seconds(const std::function<void()>& run) {
  const double start = krx::bench::ThreadSeconds();
  run();
  return krx::bench::ThreadSeconds() - start;
}

// Both sides of a turn are the same work, two runs of N back to back
// against one of 2N, so that they last alike and stand the same chances of
// being slowed by other programs meanwhile; the verdict is the ratio most
// turns give (best_of_turns.h's MedianRatioOfTurns). The best of each side,
// taken from moments far apart, put the ratio anywhere between 1.4 and 2.6
// on the shared machine although both sizes write every row once.
bool Compare(const char* name, const std::function<void()>& small,
             const std::function<void()>& large) {
  const krx::bench::MedianRatio median = krx::bench::MedianRatioOfTurns(
      [&] {
        return Seconds([&] {
          small();
          small();
        });
      },
      [&] { return Seconds(large); }, 41);
  const double ratio = 2 * median.ratio;
  const bool ok = ratio <= kTargetRatio;
  std::printf("%s_ratio %.2f %.1f %s (N: %.1f ms, 2N: %.1f ms, median of 41 turns of %d runs)\n", name, ratio,
              kTargetRatio, ok ? "ok" : "MISSED", median.first / 2 * 1e3, median.second * 1e3,
              median.runsPerSample);
  return ok;
}

}  // namespace

int main() {
  krx::bench::KeepFreedMemory();
  // Files go to memory where it can be had, so the disk's write-back of
  // the shared machine does not weigh on one size more than the other.
  char shm[] = "/dev/shm/bench-report-XXXXXX";
  char tmp[] = "/tmp/bench-report-XXXXXX";
  char* pattern = mkdtemp(shm) ? shm : mkdtemp(tmp);
  if (pattern == nullptr) return 1;
  const std::string dir = pattern;
  bool ok = true;

  TPrnMgr* small = NewReport(dir, kRows);
  TPrnMgr* large = NewReport(dir, 2 * kRows);
  auto pages = [&](TPrnMgr* report) {
    return [&dir, report] {
      report->WritePages((dir + "/p").c_str(), true);
      for (const std::string& file : report->PageFiles()) unlink(file.c_str());
    };
  };
  auto preview = [&](TPrnMgr* report) {
    return [&dir, report] {
      report->WriteFile((dir + "/f").c_str());
      unlink((dir + "/f").c_str());
    };
  };
  ok &= Compare("report_write_pages", pages(small), pages(large));
  ok &= Compare("report_write_file", preview(small), preview(large));

  auto writeLines = [](const std::string& file, int count) {
    FILE* out = std::fopen(file.c_str(), "w");
    if (out == nullptr) return;
    for (int i = 0; i < count; ++i) std::fprintf(out, "%6d\xB3%-70s\xB3\n", i, "Pozycja");
    std::fclose(out);
  };
  writeLines(dir + "/small", kRows);
  writeLines(dir + "/large", 2 * kRows);
  auto load = [&](const std::string& file) {
    return [file] {
      TFileLines lines;
      lines.Load(file.c_str());
    };
  };
  ok &= Compare("viewer_load", load(dir + "/small"), load(dir + "/large"));

  small->DisposeObject(small);
  large->DisposeObject(large);
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
