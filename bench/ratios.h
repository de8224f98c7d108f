// A work and its floor timed side by side: each round runs both once, in
// an order that turns each round, and keeps the round's ratio. On a shared
// machine the speed drifts from one round to the next, and a pair taken
// together shares the drift, so the ratios are steadier than either time.
#pragma once

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace hr::bench {

struct RatioRow {
  std::string name;   // what is timed
  std::string floor;  // against what
  std::vector<double> work, base, ratio;  // seconds, seconds, work/base per round
  std::vector<double> cpuRatio;           // the same in processor time
};

// Processor time of the whole process, user and system, in seconds.
inline double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Wall and processor seconds of one run.
inline std::pair<double, double> seconds(const std::function<void()>& run) {
  const double c0 = cpuSeconds();
  auto t0 = std::chrono::steady_clock::now();
  run();
  return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(),
          cpuSeconds() - c0};
}

// rounds pairs after one pair not counted (caches, first loads); reset
// runs untimed after each side (to undo what a side wrote).
inline RatioRow timeRatio(std::string name, std::string floor, int rounds,
                          const std::function<void()>& work, const std::function<void()>& base,
                          const std::function<void()>& reset = {}) {
  RatioRow row{std::move(name), std::move(floor), {}, {}, {}, {}};
  for (int r = 0; r <= rounds; ++r) {
    std::pair<double, double> w, b;
    auto one = [&](bool isWork) {
      (isWork ? w : b) = seconds(isWork ? work : base);
      if (reset) reset();
    };
    one(r % 2 == 0);
    one(r % 2 != 0);
    if (r == 0) continue;
    row.work.push_back(w.first);
    row.base.push_back(b.first);
    row.ratio.push_back(b.first > 0 ? w.first / b.first : 0);
    row.cpuRatio.push_back(b.second > 0 ? w.second / b.second : 0);
  }
  return row;
}

inline double medianOf(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline void printRatioHeader() {
  std::printf("%-40s %-24s %6s %7s %7s %7s %10s %10s %8s\n", "work", "floor", "rounds", "min", "median",
              "max", "work ms", "floor ms", "cpu med");
}

// One line: the wall-time ratios' min, median and max, the median times,
// and the median ratio of processor time (steadier on a busy machine).
inline void printRatio(const RatioRow& row) {
  if (row.ratio.empty()) return;
  std::printf("%-40.40s %-24.24s %6zu %6.2fx %6.2fx %6.2fx %10.1f %10.1f %7.2fx\n", row.name.c_str(),
              row.floor.c_str(), row.ratio.size(),
              *std::min_element(row.ratio.begin(), row.ratio.end()), medianOf(row.ratio),
              *std::max_element(row.ratio.begin(), row.ratio.end()), medianOf(row.work) * 1e3,
              medianOf(row.base) * 1e3, medianOf(row.cpuRatio));
  std::fflush(stdout);
}

}  // namespace hr::bench
