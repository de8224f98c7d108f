// A laid-out report: pages of placed primitives in template pixels (96 dpi)
// from the top left corner of the sheet. The preview, the printer and the
// PDF writer all draw this one tree.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/template.h"

namespace hr::report {

struct ChartData {
  struct Series {
    ChartType type = ChartType::Bar;
    std::vector<std::string> labels;
    std::vector<double> values;
  };
  std::vector<Series> series;
};

struct Item {
  enum class Kind { Text, Line, Shape, Picture, Chart };
  Kind kind = Kind::Text;
  Rect rect;
  const void* source = nullptr;  // the MemoView, LineView... it came from
  std::string text;              // Text
  int chart = -1;                // Chart: index into PreparedReport::charts

  const MemoView& memo() const { return *static_cast<const MemoView*>(source); }
  const LineView& line() const { return *static_cast<const LineView*>(source); }
  const ShapeView& shape() const { return *static_cast<const ShapeView*>(source); }
  const PictureView& picture() const { return *static_cast<const PictureView*>(source); }
};

struct PlacedBand {
  std::string name;
  BandKind kind;
  double y, height;
};

struct PreparedPage {
  double widthMm = 210, heightMm = 297;
  double width = 0, height = 0;  // pixels
  std::vector<PlacedBand> bands;
  std::vector<Item> items;
};

struct PreparedReport {
  std::shared_ptr<const Template> source;  // keeps the items' sources alive
  std::vector<PreparedPage> pages;
  std::vector<ChartData> charts;
  std::vector<std::string> warnings;
};

// What the template's load and the layout left out or could not do, each
// line once: what a user is told beside the pages.
std::vector<std::string> reportWarnings(const PreparedReport& report);

// Every text of a page in placing order, one per line; for tests and for
// the text dump.
std::string pageText(const PreparedPage& page);
// Bands and texts with their positions, one per line: a layout that can be
// compared with a stored copy.
std::string dump(const PreparedReport& report);

constexpr double kPixelsPerMm = 96.0 / 25.4;

}  // namespace hr::report
