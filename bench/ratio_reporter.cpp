/*
 * Notes each benchmark's time by name as its runs are reported, then pairs kernels with baselines
 * once all have run.
 */
#include "bench/ratio_reporter.h"

#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // Aggregates such as means are passed over; a repeated name keeps its last run.
    if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
      nanoseconds_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  ConsoleReporter::ReportRuns(runs);
}

std::string RatioReporter::Table() const {
  std::string out = "| kernel | ns | baseline | ns | ratio |\n|---|---:|---|---:|---:|\n";
  for (const auto& [kernel, baseline] : pairs_) {
    auto k = nanoseconds_.find(kernel);
    auto b = nanoseconds_.find(baseline);
    // A pair with either side unmeasured, as under a benchmark filter, gets no row.
    if (k == nanoseconds_.end() || b == nanoseconds_.end()) continue;
    char row[256];
    std::snprintf(row, sizeof row, "| %s | %.0f | %s | %.0f | %.2f |\n", kernel.c_str(), k->second,
                  baseline.c_str(), b->second, k->second / b->second);
    out += row;
  }
  return out;
}
