// Google Benchmark's console output, and then each measured kernel beside
// the baseline that moves the same bytes with plain memset/memcpy.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Pairs of (kernel, baseline) benchmark names.
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : pairs_(std::move(pairs)) {}
  void ReportRuns(const std::vector<Run>& runs) override;
  // The table of ratios, as Markdown rows.
  std::string Table() const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> nanoseconds_;
};
