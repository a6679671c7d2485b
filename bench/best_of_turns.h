// Timing the two sides of a ratio figure so that it gives the same verdict
// run after run on the shared machine: each side timed, where it can be, by
// processor time (this thread's, or bench_support.h's ConnectionCpu), the
// best of several samples of each or the median of their ratios, their
// runs taken in turns so that a busy moment falls on both alike. A sample
// is one run of each where a run takes 2 ms or more: the processor clock
// counts nanoseconds, and a sample summing many runs kept every cache miss
// and page fault the other programs caused in any of them, which weighed
// more on the larger side.
#pragma once

#include <time.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace krx::bench {

// One run of a workload; returns the seconds its measured part took (its
// own set-up left out).
using TimedRun = std::function<double()>;

// Seconds of one run of each side, and how many runs made one sample.
struct BestTimes {
  double first = 0;
  double second = 0;
  int runsPerSample = 1;
};

inline constexpr double kMinSampleSeconds = 0.002;

// Seconds of processor time this thread has used. Work that runs on the
// thread alone is timed by it: on a loaded machine the wall clock also
// counts the slices other programs got meanwhile, more of them in a longer
// run.
inline double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// How many runs of each side fill a sample of 2 ms, from one run of each.
inline int RunsPerSample(const TimedRun& first, const TimedRun& second) {
  const double once = std::min(first(), second());
  return once > 0 ? std::max(1, static_cast<int>(kMinSampleSeconds / once) + 1) : 1;
}

// One sample of each side: `runs` runs of the two in turns; the seconds of
// the first side's runs together and of the second's.
inline std::pair<double, double> SampleInTurns(const TimedRun& first, const TimedRun& second, int runs) {
  std::pair<double, double> sample{0, 0};
  for (int run = 0; run < runs; ++run) {
    sample.first += first();
    sample.second += second();
  }
  return sample;
}

// The best of `samples` samples of each side. A sample runs the two
// workloads in turns, as often as the faster one needs to fill 2 ms, so
// that both see the machine as it was in the same moments; when the best
// sample of a side still comes out shorter (the runs were slowed while the
// count was chosen), the count doubles and the samples are taken again.
inline BestTimes BestOfTurns(const TimedRun& first, const TimedRun& second, int samples) {
  int runs = RunsPerSample(first, second);
  for (;;) {
    double bestFirst = 1e9;
    double bestSecond = 1e9;
    for (int i = 0; i < samples; ++i) {
      const auto [sampleFirst, sampleSecond] = SampleInTurns(first, second, runs);
      bestFirst = std::min(bestFirst, sampleFirst);
      bestSecond = std::min(bestSecond, sampleSecond);
    }
    if (std::min(bestFirst, bestSecond) >= kMinSampleSeconds) return {bestFirst / runs, bestSecond / runs, runs};
    runs *= 2;
  }
}

// The second side's time over the first's as most turns see it: the median
// of that ratio over `turns` turns, each a sample of each side (as
// BestOfTurns takes them). A busy stretch of the machine that outlasts a
// turn weighs on both of its samples alike, and a turn in which other work
// fell on one side only is an outlier the median passes over; the best
// sample of each side may instead come from moments far apart, one of them
// quieter than any the other side saw. `first` and `second` in the result
// are each side's median seconds of one run.
struct MedianRatio {
  double ratio = 0;
  double first = 0;
  double second = 0;
  int runsPerSample = 1;
};

inline MedianRatio MedianRatioOfTurns(const TimedRun& first, const TimedRun& second, int turns) {
  const int runs = RunsPerSample(first, second);
  std::vector<double> ratios, firsts, seconds;
  for (int i = 0; i < turns; ++i) {
    const auto [sampleFirst, sampleSecond] = SampleInTurns(first, second, runs);
    ratios.push_back(sampleSecond / sampleFirst);
    firsts.push_back(sampleFirst / runs);
    seconds.push_back(sampleSecond / runs);
  }
  const auto median = [](std::vector<double>& values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
  };
  return {median(ratios), median(firsts), median(seconds), runs};
}

}  // namespace krx::bench
