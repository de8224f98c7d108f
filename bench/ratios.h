// A work and its floor timed side by side: each round runs both once, in
// an order that turns each round, and keeps the round's ratio. On a shared
// machine the speed drifts from one round to the next, and a pair taken
// together shares the drift, so the ratios are steadier than either time.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace hr::bench {

struct RatioRow {
  std::string name;   // what is timed
  std::string floor;  // against what
  std::vector<double> work, base, ratio;  // seconds, seconds, work/base per round
};

inline double seconds(const std::function<void()>& run) {
  auto t0 = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// rounds pairs after one pair not counted (caches, first loads); reset
// runs untimed after each side (to undo what a side wrote).
inline RatioRow timeRatio(std::string name, std::string floor, int rounds,
                          const std::function<void()>& work, const std::function<void()>& base,
                          const std::function<void()>& reset = {}) {
  RatioRow row{std::move(name), std::move(floor), {}, {}, {}};
  for (int r = 0; r <= rounds; ++r) {
    double w = 0, b = 0;
    auto one = [&](bool isWork) {
      (isWork ? w : b) = seconds(isWork ? work : base);
      if (reset) reset();
    };
    one(r % 2 == 0);
    one(r % 2 != 0);
    if (r == 0) continue;
    row.work.push_back(w);
    row.base.push_back(b);
    row.ratio.push_back(b > 0 ? w / b : 0);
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
  std::printf("%-40s %-34s %6s %7s %7s %7s %10s %10s\n", "work", "floor", "rounds", "min", "median",
              "max", "work ms", "floor ms");
}

// One line: the ratios' min, median and max, and the median times.
inline void printRatio(const RatioRow& row) {
  if (row.ratio.empty()) return;
  std::printf("%-40.40s %-34.34s %6zu %6.2fx %6.2fx %6.2fx %10.1f %10.1f\n", row.name.c_str(),
              row.floor.c_str(), row.ratio.size(),
              *std::min_element(row.ratio.begin(), row.ratio.end()), medianOf(row.ratio),
              *std::max_element(row.ratio.begin(), row.ratio.end()), medianOf(row.work) * 1e3,
              medianOf(row.base) * 1e3);
  std::fflush(stdout);
}

}  // namespace hr::bench
