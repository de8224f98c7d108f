// The layout of one report, run by layoutReport(): the data bands nested as
// the designer nests them and the Layout that walks them, split by stage
// over layout.cpp (binding), layout_pages.cpp (bands on pages) and
// layout_data.cpp (rows, groups, totals).
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/core/text.h"
#include "platform/report/chartsource.h"
#include "platform/report/layout.h"
#include "platform/report/paint.h"

namespace hr::report::layout_detail {

using Row = std::vector<RValue>;

// A data band with the bands that print around it and the data bands of
// the next level that run once for each of its rows.
struct DataNode {
  const Band* band = nullptr;
  const Band* header = nullptr;
  const Band* footer = nullptr;
  std::vector<const Band*> groupHeaders;  // outermost first
  std::vector<const Band*> groupFooters;  // one per group header, null where none
  std::vector<std::unique_ptr<DataNode>> children;
  DataNode* parent = nullptr;
};

// The data bands of one template page as the designer nests them: a header
// belongs to the data band under it, a footer to the nearest one above it
// that has none yet, group headers to the data band under them and group
// footers to the innermost open group.
struct PageTree {
  std::vector<std::unique_ptr<DataNode>> roots;
  std::map<const Band*, const DataNode*> nodeOf;
  std::map<std::string, const Band*> byName;  // upper-cased band names
};

PageTree treeOf(const ReportPage& page);

// A header prints before the rows it sums: its totals are known only when
// they have printed, and are filled in then.
bool printsAhead(const Band* owner, const Band* dataBand);

struct Accumulator {
  std::string function;
  const Expr* arg = nullptr;  // null for COUNT
  const Band* dataBand = nullptr;
  const Band* owner = nullptr;  // footers: reset after this band prints
  bool ahead = false;           // headers: reset when it prints, read when its rows end
  long long count = 0;
  Decimal sum;
  RValue min, max;

  void reset() {
    count = 0;
    sum = {};
    min = max = {};
  }
  RValue result() const {
    if (function == "COUNT") return RValue(Decimal::fromInt(count));
    if (function == "SUM") return RValue(sum);
    if (function == "AVG") return RValue(count ? sum / Decimal::fromInt(count) : Decimal());
    return function == "MIN" ? min : max;
  }
};

// A text whose value is known later: the page count, or a header's totals.
struct Deferred {
  size_t page, item;
  const MemoView* memo;
  std::vector<std::optional<std::string>> done;  // pieces already evaluated
  const Band* waitsFor = nullptr;                // the header whose rows must end first
};

class Layout : public EvalContext {
 public:
  Layout(const std::shared_ptr<Template>& tpl, const std::vector<DataSource>& data,
         const std::vector<Variable>& variables)
      : tpl_(tpl), data_(data), current_(data.size()), cache_(data.size()) {
    out_.source = tpl;
    // The template's own variables come first so that the caller's win.
    for (auto& v : tpl->variables) templateVars_.push_back(makeVariable(v.name, v.value));
    for (auto& v : templateVars_) vars_.push_back(&v);
    for (auto& v : variables) vars_.push_back(&v);
  }

  PreparedReport run();
  RValue field(const Expr& e) override;
  RValue name(const Expr& e) override;
  RValue aggregate(const Expr& e) override;

 private:
  void checkVariables();
  void warnOnce(const std::string& w);
  int dataSetIndex(const std::string& name) const;
  const Band* findDataBand(const ReportPage& page, const std::string& name) const;
  void bindPage(ReportPage& page);
  void bindObject(ViewObject& obj, const Band* owner, const Band* master);
  void bindExpr(Expr& root, const Band* owner, const Band* master);
  void bindName(Expr& e);

  // ---- pages

  const Band* bandOf(const ReportPage& page, BandKind kind) const;
  void runPage(const ReportPage& page);
  void runBody(const ReportPage& page);

  double pixels(double mm) const { return mm * kPixelsPerMm; }

  double bodyX() const;
  void newPage();
  void finishPage(bool last);
  void breakColumnOrPage();

  // A band's items laid out from its top left corner, before it is put on
  // a page.
  struct Built {
    std::vector<Item> items;
    std::vector<Deferred> deferred;  // item: index into items
    double height = 0;
  };

  void placeFixed(const Band& b);
  void place(const Band& b, bool counts = false, int childDepth = 0);
  void placeChildren(const Band& b, int depth);

  const PageTree& curTree() { return trees_[bandPage_ ? bandPage_ : curPageC_]; }

  void runSubreports(const Band& b, double top);
  Built build(const Band& b);
  bool isStretching(const Item& it) const;
  void stretch(Built& bt);
  bool splittable(const Built& bt) const;
  Built split(Built& bt, double room);
  void commit(const Band& b, Built bt, double x0, bool reprinted = false);
  void commitItems(Built bt, double x0, double y0);
  void resetOwnedBy(const Band* b);
  bool usesAhead(const Expr& e) const;
  Item makeItem(const ViewObject& obj, Built& bt, const Band* band);
  std::string pieceText(const MemoView& m, const TextPiece& p);
  void closeAhead(const Band* owner);
  void fill(const Deferred& d);
  ChartData chartData(const ChartView& c);

  // ---- data

  const std::vector<Row>& rowsOf(int ds);
  void accumulate(const Band* dataBand);

  // The rows a data band prints this time: those of its data set that pass
  // its filter, or RowCount empty rows.
  struct Rows {
    int ds = -1;
    std::vector<const Row*> rows;  // ds >= 0
    size_t count = 0;
  };

  Rows rowsFor(const Band& b);

  // Filter="<Detalle."emp.001"> = <Maestro."id.001">": a detail's rows are
  // looked up by their key instead of testing every row for every master
  // row. Equal keys are equal values for '=' (numbers by value, dates by
  // day, the rest by their text).
  struct KeyIndex {
    const Expr* own = nullptr;    // reads only the band's own row
    const Expr* other = nullptr;  // reads no field of it
    std::unordered_map<std::string, std::vector<size_t>> rows;
  };

  static std::string keyText(const RValue& v);

  // What an expression reads: fields of data set ds, fields of others, or
  // anything that can change from row to row otherwise.
  struct Reads {
    bool own = false, others = false, more = false;
  };
  static void reads(const Expr& e, int ds, Reads& r);
  KeyIndex* keyIndexOf(const Band& b, int ds);
  void setRow(const Rows& r, size_t i);
  void runNode(const DataNode& n, const PageTree& tree);
  void runRange(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a, size_t b,
                size_t g);
  void runGroup(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a, size_t b,
                size_t g);
  void printGroup(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a, size_t b,
                  size_t g);
  void runRow(const DataNode& n, const PageTree& tree, const Rows& rows, size_t i);
  bool detailsEmpty(const DataNode& n);
  void printRow(const DataNode& n, const PageTree& tree, const Rows& rows, size_t i);

  // What a keep-together block undoes when it has to start again on a new
  // page.
  struct Snapshot {
    size_t pages, items, bands, charts, deferred, placedBands, warnings;
    std::vector<Deferred> pending;
    std::vector<Accumulator> acc;
    std::vector<const Band*> reprint;
    double y, limit, colTop;
    int col, pageNo, line;
    bool fresh, firstOfTemplatePage;
  };

  Snapshot snapshot() const;
  void restore(const Snapshot& s);
  void resolveDeferred();
  std::shared_ptr<Template> tpl_;
  const std::vector<DataSource>& data_;
  std::vector<Variable> templateVars_;
  std::vector<const Variable*> vars_;
  std::vector<Row> current_;  // the row each data set is on
  std::vector<std::optional<std::vector<Row>>> cache_;
  std::vector<Accumulator> acc_;
  std::vector<Deferred> deferred_, pending_;
  std::map<std::string, bool> warned_;
  std::set<const Band*> aggregateBands_;  // bands that print an aggregate
  std::map<const ReportPage*, PageTree> trees_;
  std::map<const Band*, std::optional<KeyIndex>> keyIndex_;
  std::set<std::string> subreportPages_;  // upper-cased names of pages printed inline
  std::vector<const Band*> reprint_;
  PreparedReport out_;
  ReportPage* curPage_ = nullptr;
  const ReportPage* curPageC_ = nullptr;
  const ReportPage* bandPage_ = nullptr;  // the sub-report page being printed, if any
  const Band *pageHeader_ = nullptr, *pageFooter_ = nullptr, *columnHeader_ = nullptr,
             *columnFooter_ = nullptr;
  bool firstOfTemplatePage_ = true, fresh_ = true;
  double y_ = 0, limit_ = 0, colTop_ = 0, subX_ = 0;
  int pageNo_ = 0, totalPages_ = 0, line_ = 0, col_ = 0, subDepth_ = 0;
  size_t placedBands_ = 0;
};

}  // namespace hr::report::layout_detail
