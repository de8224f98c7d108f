#include "platform/report/chartsource.h"

#include <cctype>
#include <cmath>

namespace hr::report {

std::optional<ChartType> chartTypeFrom(const RValue& v) {
  if (v.isNumber()) {
    switch (static_cast<int>(std::lround(v.asNumber().toDouble()))) {
      case 1: return ChartType::Pie;
      case 2: return ChartType::Line;
      case 3: return ChartType::Bar;
      case 4: return ChartType::Points;
      default: return std::nullopt;
    }
  }
  std::string name;
  for (char c : v.toText())
    if (!std::isspace(static_cast<unsigned char>(c)))
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() > 1 && name[0] == 't') name.erase(0, 1);
  if (name.size() > 6 && name.compare(name.size() - 6, 6, "series") == 0) name.resize(name.size() - 6);
  if (name == "pie") return ChartType::Pie;
  if (name == "line" || name == "fastline") return ChartType::Line;
  if (name == "bar") return ChartType::Bar;
  if (name == "horizbar") return ChartType::HorizBar;
  if (name == "point" || name == "points") return ChartType::Points;
  if (name == "area") return ChartType::Area;
  return std::nullopt;
}

int chartColumnFrom(const RValue& v) {
  double n = v.isNumber() ? v.asNumber().toDouble() : std::nan("");
  if (!v.isNumber()) {
    try {
      size_t used = 0;
      std::string t = v.toText();
      n = std::stod(t, &used);
      if (used != t.size()) return 0;
    } catch (...) {
      return 0;
    }
  }
  if (!(n >= 1) || n > 100000 || n != std::floor(n)) return 0;
  return static_cast<int>(n);
}

}  // namespace hr::report
