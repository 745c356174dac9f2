#pragma once
// Prints each figure beside the bound it is judged against, both measured in
// the same run, so a figure reads as a ratio on a loaded or noisy machine.
//
//   TBoundReporter reporter;
//   reporter.Compare("BM_Exchange", "BM_RawLoop", 1.5);   // figure, bound, goal
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   reporter.PrintComparisons();
//
// Each benchmark's real time per iteration (or a counter, when named) is kept;
// a comparison whose benchmarks did not run (filtered out) is not printed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class TBoundReporter : public benchmark::ConsoleReporter {
public:
  // figure / bound, reported with the goal (0: no goal, just the ratio).
  // counter: compare that counter of both runs instead of the real time.
  void Compare(std::string figure, std::string bound, double goal, std::string counter = {}) {
    Comparisons_.push_back({std::move(figure), std::move(bound), goal, std::move(counter)});
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      TValues& v = Values_[run.run_name.function_name];
      v.RealTime = run.GetAdjustedRealTime();
      v.Unit = benchmark::GetTimeUnitString(run.time_unit);
      for (const auto& [name, counter] : run.counters) v.Counters[name] = counter.value;
    }
  }

  // Prints one line per comparison; returns false when a goal was missed.
  bool PrintComparisons() const {
    bool met = true;
    std::printf("\n%-32s %-32s %12s %12s %-12s %7s %6s\n", "figure", "bound", "figure", "bound", "unit", "ratio",
                "goal");
    for (const TComparison& c : Comparisons_) {
      const auto f = Values_.find(c.Figure), b = Values_.find(c.Bound);
      if (f == Values_.end() || b == Values_.end()) continue;
      const double fv = Value(f->second, c.Counter), bv = Value(b->second, c.Counter);
      const double ratio = bv > 0 ? fv / bv : 0;
      const bool ok = c.Goal <= 0 || ratio <= c.Goal;
      met = met && ok;
      char goal[16] = "-";
      if (c.Goal > 0) std::snprintf(goal, sizeof goal, "%.2fx", c.Goal);
      std::printf("%-32s %-32s %12.3f %12.3f %-12s %6.2fx %6s%s\n", c.Figure.c_str(), c.Bound.c_str(), fv, bv,
                  (c.Counter.empty() ? f->second.Unit : c.Counter).c_str(), ratio, goal, ok ? "" : "  MISSED");
    }
    return met;
  }

private:
  struct TValues {
    double RealTime = 0;
    std::string Unit;
    std::map<std::string, double> Counters;
  };
  struct TComparison {
    std::string Figure, Bound;
    double Goal;
    std::string Counter;
  };
  static double Value(const TValues& v, const std::string& counter) {
    if (counter.empty()) return v.RealTime;
    const auto it = v.Counters.find(counter);
    return it == v.Counters.end() ? 0 : it->second;
  }
  std::map<std::string, TValues> Values_;
  std::vector<TComparison> Comparisons_;
};
