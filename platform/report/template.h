// A FastReport template loaded into typed objects. Positions and sizes are
// in the template's own unit, screen pixels at 96 dpi; paper sizes and
// margins in millimetres.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/report/expr.h"
#include "platform/report/format.h"

namespace hr::report {

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
};

struct Font {
  std::string name = "Arial";
  double pixelSize = 13;  // character height at 96 dpi
  bool bold = false, italic = false, underline = false, strikeOut = false;
  uint32_t color = 0x000000;  // RGB
};

struct Frame {
  enum : int { Left = 1, Right = 2, Top = 4, Bottom = 8 };
  int sides = 0;
  double width = 1;
  uint32_t color = 0x000000;
};

enum class HAlign { Left, Right, Center, Block };
enum class VAlign { Top, Center, Bottom };

struct MemoView {
  std::string name;
  Rect rect;
  TextTemplate text;
  Font font;
  HAlign hAlign = HAlign::Left;
  VAlign vAlign = VAlign::Top;
  bool wordWrap = true;
  bool hideZeros = false;
  // In a stretched band: ActualHeight grows to the text, MaxHeight to the band.
  enum class Stretch { None, ActualHeight, MaxHeight };
  Stretch stretch = Stretch::None;
  bool autoWidth = false;  // the memo widens to its longest line
  bool allowHtml = false;  // <b> <i> <u> <br> <font color=...> in the text
  std::optional<uint32_t> fill;
  Frame frame;
  DisplayFormat displayFormat;
};

struct LineView {
  Rect rect;  // a zero width or height makes it straight
  bool diagonal = false;
  double width = 1;
  uint32_t color = 0;
};

struct ShapeView {
  enum class Kind { Rectangle, RoundRectangle, Ellipse, Triangle, Diamond, Diagonal1, Diagonal2 };
  Rect rect;
  Kind kind = Kind::Rectangle;
  std::optional<uint32_t> fill;
  double width = 1;
  uint32_t color = 0;
};

struct PictureView {
  Rect rect;
  std::string imageBytes;  // PNG, JPEG, BMP... as stored in the template
  bool stretch = true, center = false, keepAspect = true;
};

enum class ChartType { Bar, HorizBar, Line, Pie, Points, Area };

struct ChartSeries {
  ChartType type = ChartType::Bar;
  std::string dataSetName;
  ExprPtr x, y;  // label and value of one point
  // Set by the report at print time (chartsource.h): the kind, and the
  // column whose field gives the values in place of y. Null when absent.
  ExprPtr typeSource, valueColumn;
};

struct ChartView {
  std::string name;
  Rect rect;
  std::vector<ChartSeries> series;
};

using ViewObject = std::variant<MemoView, LineView, ShapeView, PictureView, ChartView>;

enum class BandKind {
  ReportTitle,
  ReportSummary,
  PageHeader,
  PageFooter,
  ColumnHeader,
  ColumnFooter,
  Header,
  Footer,
  MasterData,
  DetailData,
  GroupHeader,
  GroupFooter,
  Child,  // prints right after the band that names it
};

const char* bandKindName(BandKind k);

// A sub-report object: the named page printed inline where the object is.
struct SubreportRef {
  std::string name;
  Rect rect;
  std::string page;
};

struct Band {
  BandKind kind = BandKind::MasterData;
  std::string name;
  double top = 0;  // position in the designer: gives the order of the bands
  double height = 0;
  std::string dataSetName;  // data bands
  int rowCount = 0;         // data bands without a data set print this many times
  int level = 1;            // data bands: 1 master, 2 detail, 3 sub-detail...
  ExprPtr filter;           // data bands: rows for which it is false are left out
  ExprPtr condition;        // group header
  std::string child;        // name of the child band printed after this one
  bool startNewPage = false;
  bool keepTogether = false;      // group header, data band: not split over pages
  bool reprintOnNewPage = false;  // header, group header: repeated on each page
  bool allowSplit = false;        // a stretched band may split at the page end
  bool printIfDetailEmpty = false;  // a master row whose detail bands have no rows prints
  std::vector<SubreportRef> subreports;
  bool stretched = false;        // grows to hold its stretching memos
  bool printOnFirstPage = true;  // page header and footer
  bool printOnLastPage = true;
  std::vector<ViewObject> objects;

  bool isData() const { return kind == BandKind::MasterData || kind == BandKind::DetailData; }
};

struct ReportPage {
  std::string name;
  double paperWidth = 210, paperHeight = 297;  // mm, orientation applied
  double leftMargin = 10, rightMargin = 10, topMargin = 10, bottomMargin = 10;
  bool landscape = false;
  int columns = 1;                      // data flows down column 1, then 2...
  double columnWidth = 0;               // mm
  std::vector<double> columnPositions;  // mm from the left margin, when given
  std::vector<Band> bands;          // in designer order (by top)
  std::vector<ViewObject> overlay;  // objects outside any band: on every page
};

struct TemplateVariable {
  std::string name;
  std::string value;  // an expression, as in the template
};

struct Template {
  std::vector<ReportPage> pages;
  std::vector<TemplateVariable> variables;
  // What the loader skipped or could not read, one line each.
  std::vector<std::string> warnings;
};

// Loads a .fr3 file. Throws std::runtime_error with a readable message when
// the file cannot be read or is not a FastReport XML template.
Template loadTemplate(const std::string& path);
Template loadTemplateFromBytes(const std::string& bytes, const std::string& nameForMessages);

}  // namespace hr::report
