#include "platform/report/layout.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/core/text.h"
#include "platform/report/chartsource.h"
#include "platform/report/paint.h"

namespace hr::report {

namespace {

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

PageTree treeOf(const ReportPage& page) {
  PageTree t;
  DataNode* open[8] = {};
  const Band* pendingHeader = nullptr;
  std::vector<const Band*> pendingGroups;
  auto deepest = [&]() -> DataNode* {
    for (int l = 7; l >= 1; --l)
      if (open[l]) return open[l];
    return nullptr;
  };
  for (const Band& b : page.bands) {
    t.byName[hr::Upper(b.name)] = &b;
    switch (b.kind) {
      case BandKind::Header:
        pendingHeader = &b;
        break;
      case BandKind::GroupHeader:
        pendingGroups.push_back(&b);
        break;
      case BandKind::MasterData:
      case BandKind::DetailData: {
        int level = std::clamp(b.level, 1, 6);
        auto n = std::make_unique<DataNode>();
        n->band = &b;
        n->header = pendingHeader;
        n->groupHeaders = pendingGroups;
        n->groupFooters.assign(pendingGroups.size(), nullptr);
        pendingHeader = nullptr;
        pendingGroups.clear();
        for (int l = level - 1; l >= 1 && !n->parent; --l) n->parent = open[l];
        DataNode* raw = n.get();
        (n->parent ? n->parent->children : t.roots).push_back(std::move(n));
        open[level] = raw;
        for (int l = level + 1; l < 8; ++l) open[l] = nullptr;
        t.nodeOf[&b] = raw;
        if (raw->header) t.nodeOf[raw->header] = raw;
        for (auto* g : raw->groupHeaders) t.nodeOf[g] = raw;
        break;
      }
      case BandKind::GroupFooter:
        for (DataNode* n = deepest(); n; n = n->parent) {
          auto& f = n->groupFooters;
          auto slot = std::find(f.rbegin(), f.rend(), nullptr);
          if (slot != f.rend()) {
            *slot = &b;
            t.nodeOf[&b] = n;
            break;
          }
        }
        break;
      case BandKind::Footer:
        for (DataNode* n = deepest(); n; n = n->parent)
          if (!n->footer) {
            n->footer = &b;
            t.nodeOf[&b] = n;
            break;
          }
        break;
      default:
        break;
    }
  }
  return t;
}

// A header prints before the rows it sums: its totals are known only when
// they have printed, and are filled in then.
bool printsAhead(const Band* owner, const Band* dataBand) {
  if (!owner) return false;
  switch (owner->kind) {
    case BandKind::ReportTitle:
    case BandKind::PageHeader:
    case BandKind::ColumnHeader:
    case BandKind::Header:
    case BandKind::GroupHeader:
      return true;
    case BandKind::MasterData:
    case BandKind::DetailData:
      return dataBand && dataBand != owner;  // a master's total of its detail
    default:
      return false;
  }
}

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
  const Band* waitsFor = nullptr;                 // the header whose rows must end first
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

  PreparedReport run() {
    for (auto& page : tpl_->pages) trees_[&page] = treeOf(page);
    for (auto& page : tpl_->pages)
      for (auto& b : page.bands)
        for (auto& s : b.subreports) subreportPages_.insert(hr::Upper(s.page));
    for (auto& page : tpl_->pages) bindPage(page);
    for (auto* v : vars_) bindExpr(*v->expr, nullptr, nullptr);
    checkVariables();
    // A data set that no band walks shows its first row, as in the designer.
    for (size_t ds = 0; ds < data_.size(); ++ds) {
      auto& rows = rowsOf(static_cast<int>(ds));
      current_[ds] = rows.empty() ? Row(data_[ds].fields.size()) : rows.front();
    }
    for (const auto& page : tpl_->pages)
      if (!subreportPages_.count(hr::Upper(page.name))) runPage(page);
    if (out_.pages.empty()) {  // every page is a sub-report of another
      warnOnce("todas las páginas son subreportes: no hay nada que imprimir");
    }
    for (auto& d : pending_) deferred_.push_back(std::move(d));  // a header never closed
    pending_.clear();
    resolveDeferred();
    return std::move(out_);
  }

  // EvalContext
  RValue field(const Expr& e) override {
    if (e.dataSetIndex < 0 || e.fieldIndex < 0) return {};
    const Row& row = current_[e.dataSetIndex];
    return static_cast<size_t>(e.fieldIndex) < row.size() ? row[e.fieldIndex] : RValue();
  }
  RValue name(const Expr& e) override {
    switch (e.system) {
      case SystemValue::Page:
        return RValue(Decimal::fromInt(pageNo_));
      case SystemValue::TotalPages:
        return RValue(Decimal::fromInt(totalPages_));
      case SystemValue::Date:
        return RValue(hr::Date::today());
      case SystemValue::Time: {
        hr::DateTime now = hr::DateTime::now();
        char b[16];
        std::snprintf(b, sizeof b, "%02d:%02d:%02d", now.hour(), now.minute(), now.second());
        return RValue(std::string(b));
      }
      case SystemValue::Line:
        return RValue(Decimal::fromInt(line_));
      case SystemValue::Now:
        return RValue(hr::DateTime::now());
      case SystemValue::None:
        break;
    }
    if (e.variable < 0) return {};
    return evaluate(*vars_[e.variable]->expr, *this);
  }
  RValue aggregate(const Expr& e) override {
    return e.slot >= 0 ? acc_[e.slot].result() : RValue();
  }

 private:
  // Variables refer to each other by name. One that refers to itself,
  // through others or not, has no value; one that unfolds into a huge
  // expression (A = B+B+B, B = C+C+C...) or a long chain would take the
  // evaluation past any time or stack: both stop the report by name.
  void checkVariables() {
    static constexpr double kMaxUnfolded = 1e6;
    static constexpr int kMaxChain = 100;
    enum class Mark { None, Open, Done };
    std::vector<Mark> mark(vars_.size(), Mark::None);
    std::vector<double> size(vars_.size(), 0);
    std::vector<int> chain(vars_.size(), 0);  // longest run of variables below each
    std::vector<size_t> path;
    std::function<void(size_t)> walk = [&](size_t i) {
      if (path.size() >= static_cast<size_t>(kMaxChain))
        throw LayoutError("La variable " + vars_[path.front()]->name +
                          " depende de una cadena de más de " + std::to_string(kMaxChain) +
                          " variables");
      mark[i] = Mark::Open;
      path.push_back(i);
      double total = 0;
      int longest = 0;
      visit(*vars_[i]->expr, [&](Expr& e) {
        if (e.kind != Expr::Kind::Name || e.variable < 0) {
          total += 1;
          return;
        }
        size_t j = static_cast<size_t>(e.variable);
        if (mark[j] == Mark::Open) {
          std::string cycle;
          for (size_t k = std::find(path.begin(), path.end(), j) - path.begin(); k < path.size();
               ++k)
            cycle += vars_[path[k]]->name + " -> ";
          throw LayoutError("La variable " + vars_[j]->name + " se refiere a sí misma (" + cycle +
                            vars_[j]->name + ")");
        }
        if (mark[j] == Mark::None) walk(j);
        total += size[j];
        longest = std::max(longest, chain[j] + 1);
      });
      if (longest >= kMaxChain)
        throw LayoutError("La variable " + vars_[i]->name + " depende de una cadena de más de " +
                          std::to_string(kMaxChain) + " variables");
      chain[i] = longest;
      if (total > kMaxUnfolded)
        throw LayoutError("La variable " + vars_[i]->name +
                          " es demasiado grande: sus variables se desarrollan en más de un "
                          "millón de operaciones");
      size[i] = total;
      path.pop_back();
      mark[i] = Mark::Done;
    };
    for (size_t i = 0; i < vars_.size(); ++i)
      if (mark[i] == Mark::None) walk(i);
  }

  void warnOnce(const std::string& w) {
    if (warned_.insert({w, true}).second) out_.warnings.push_back(w);
  }

  int dataSetIndex(const std::string& name) const {
    std::string u = hr::Upper(hr::AllTrim(name));
    for (size_t i = 0; i < data_.size(); ++i)
      if (hr::Upper(hr::AllTrim(data_[i].name)) == u) return static_cast<int>(i);
    return -1;
  }

  const Band* findDataBand(const ReportPage& page, const std::string& name) const {
    std::string u = hr::Upper(name);
    for (const Band& b : page.bands)
      if (b.isData() && hr::Upper(b.name) == u) return &b;
    return nullptr;
  }

  void bindPage(ReportPage& page) {
    curPage_ = &page;
    const PageTree& tree = trees_[&page];
    const Band* firstMaster = tree.roots.empty() ? nullptr : tree.roots.front()->band;
    for (Band& b : page.bands) {
      // The data band an aggregate counts when it names none: that of the
      // band's own data band, else the page's first master band.
      const Band* master = firstMaster;
      auto it = tree.nodeOf.find(&b);
      if (it != tree.nodeOf.end()) master = it->second->band;
      if (b.condition) bindExpr(*b.condition, &b, master);
      if (b.filter) bindExpr(*b.filter, nullptr, master);
      for (auto& obj : b.objects) bindObject(obj, &b, master);
    }
    for (auto& obj : page.overlay) bindObject(obj, nullptr, firstMaster);
  }

  void bindObject(ViewObject& obj, const Band* owner, const Band* master) {
    if (auto* m = std::get_if<MemoView>(&obj)) {
      for (auto& p : m->text.pieces)
        if (p.expr) bindExpr(*p.expr, owner, master);
    } else if (auto* c = std::get_if<ChartView>(&obj)) {
      for (auto& s : c->series) {
        bindExpr(*s.x, owner, master);
        bindExpr(*s.y, owner, master);
        if (s.typeSource) bindExpr(*s.typeSource, owner, master);
        if (s.valueColumn) bindExpr(*s.valueColumn, owner, master);
      }
    }
  }

  void bindExpr(Expr& root, const Band* owner, const Band* master) {
    visit(root, [&](Expr& e) {
      if (e.kind == Expr::Kind::Field) {
        e.dataSetIndex = dataSetIndex(e.dataset);
        e.fieldIndex = -1;
        if (e.dataSetIndex >= 0) {
          auto& fields = data_[e.dataSetIndex].fields;
          std::string u = hr::Upper(e.field);
          for (size_t i = 0; i < fields.size(); ++i)
            if (hr::Upper(fields[i]) == u) e.fieldIndex = static_cast<int>(i);
        }
        if (e.fieldIndex < 0)
          warnOnce("campo desconocido " + e.dataset + ".\"" + e.field + "\": se imprime vacío");
      } else if (e.kind == Expr::Kind::Name) {
        bindName(e);
      } else if (e.kind == Expr::Kind::Aggregate) {
        Accumulator a;
        a.function = e.name;
        a.arg = e.args.empty() ? nullptr : e.args[0].get();
        a.owner = owner;
        a.dataBand = e.band.empty() ? master : findDataBand(*curPage_, e.band);
        if (!a.dataBand) warnOnce(e.name + " sin banda de datos: da cero");
        a.ahead = printsAhead(owner, a.dataBand);
        e.slot = static_cast<int>(acc_.size());
        acc_.push_back(a);
        if (owner) aggregateBands_.insert(owner);
      }
    });
  }

  void bindName(Expr& e) {
    std::string u = hr::Upper(e.name);
    e.system = SystemValue::None;
    e.variable = -1;
    if (u == "PAGE#" || u == "PAGE")
      e.system = SystemValue::Page;
    else if (u == "TOTALPAGES#" || u == "TOTALPAGES")
      e.system = SystemValue::TotalPages;
    else if (u == "LINE#" || u == "LINE")
      e.system = SystemValue::Line;
    if (e.system != SystemValue::None) return;
    for (size_t i = vars_.size(); i-- > 0;)  // the last one added wins
      if (hr::Upper(vars_[i]->name) == u) {
        e.variable = static_cast<int>(i);
        return;
      }
    if (u == "DATE")
      e.system = SystemValue::Date;
    else if (u == "TIME")
      e.system = SystemValue::Time;
    else if (u == "NOW")
      e.system = SystemValue::Now;
    else
      warnOnce("variable desconocida " + e.name + ": se imprime vacía");
  }

  // ---- pages

  const Band* bandOf(const ReportPage& page, BandKind kind) const {
    for (const Band& b : page.bands)
      if (b.kind == kind) return &b;
    return nullptr;
  }

  void runPage(const ReportPage& page) {
    curPageC_ = &page;
    pageHeader_ = bandOf(page, BandKind::PageHeader);
    pageFooter_ = bandOf(page, BandKind::PageFooter);
    columnHeader_ = bandOf(page, BandKind::ColumnHeader);
    columnFooter_ = bandOf(page, BandKind::ColumnFooter);
    firstOfTemplatePage_ = true;
    reprint_.clear();
    newPage();
    runBody(page);
    finishPage(true);
  }

  // Title, data and summary of a page: the report's own or a sub-report's.
  void runBody(const ReportPage& page) {
    const PageTree& tree = trees_[&page];
    const Band* title = bandOf(page, BandKind::ReportTitle);
    if (&page != curPageC_ && title) place(*title);  // a sub-report's title
    for (auto& n : tree.roots) runNode(*n, tree);
    if (title) closeAhead(title);
    if (auto* s = bandOf(page, BandKind::ReportSummary)) place(*s);
  }

  double pixels(double mm) const { return mm * kPixelsPerMm; }

  // Left edge of the body: the margin, the column and the sub-report.
  double bodyX() const {
    const ReportPage& p = *curPageC_;
    double x = pixels(p.leftMargin) + subX_;
    if (col_ > 0) {
      if (static_cast<size_t>(col_) < p.columnPositions.size())
        x += pixels(p.columnPositions[col_]);
      else
        x += pixels(p.columnWidth) * col_;
    }
    return x;
  }

  void newPage() {
    if (out_.pages.size() >= kMaxPages)
      throw LayoutError("El reporte pasa de " + std::to_string(kMaxPages) +
                        " páginas: revise la plantilla (RowCount, bandas que no caben) o "
                        "imprima menos datos");
    const ReportPage& p = *curPageC_;
    PreparedPage pg;
    pg.widthMm = p.paperWidth;
    pg.heightMm = p.paperHeight;
    pg.width = pixels(p.paperWidth);
    pg.height = pixels(p.paperHeight);
    out_.pages.push_back(std::move(pg));
    pageNo_ = static_cast<int>(out_.pages.size());
    y_ = pixels(p.topMargin);
    limit_ = pixels(p.paperHeight - p.bottomMargin) - (pageFooter_ ? pageFooter_->height : 0) -
             (columnFooter_ ? columnFooter_->height : 0);
    col_ = 0;
    bool first = firstOfTemplatePage_;
    firstOfTemplatePage_ = false;
    double savedSubX = subX_;
    subX_ = 0;
    if (first)
      if (auto* t = bandOf(p, BandKind::ReportTitle)) placeFixed(*t);
    if (pageHeader_ && (!first || pageHeader_->printOnFirstPage)) placeFixed(*pageHeader_);
    if (columnHeader_) placeFixed(*columnHeader_);
    if (!p.overlay.empty()) {
      Built bt;
      for (auto& obj : p.overlay) bt.items.push_back(makeItem(obj, bt, nullptr));
      commitItems(std::move(bt), pixels(p.leftMargin), pixels(p.topMargin));
    }
    subX_ = savedSubX;
    colTop_ = y_;
    fresh_ = true;
    // Headers marked to reprint head the rest of their rows on this page.
    for (auto* h : reprint_) commit(*h, build(*h), bodyX(), true);
    fresh_ = true;
  }

  void finishPage(bool last) {
    double savedSubX = subX_;
    subX_ = 0;
    // The column footer closes the body of every page, right under it.
    if (columnFooter_) placeFixed(*columnFooter_);
    if (pageFooter_ && (!last || pageFooter_->printOnLastPage) &&
        (pageNo_ > 1 || pageFooter_->printOnFirstPage)) {
      y_ = pixels(curPageC_->paperHeight - curPageC_->bottomMargin) - pageFooter_->height;
      placeFixed(*pageFooter_);
    }
    if (pageFooter_) resetOwnedBy(pageFooter_);
    if (pageHeader_) closeAhead(pageHeader_);
    if (columnHeader_) closeAhead(columnHeader_);
    subX_ = savedSubX;
  }

  // The next column of the page, or the next page.
  void breakColumnOrPage() {
    if (col_ + 1 < curPageC_->columns) {
      ++col_;
      y_ = colTop_;
      fresh_ = true;
      return;
    }
    finishPage(false);
    newPage();
  }

  // A band's items laid out from its top left corner, before it is put on
  // a page.
  struct Built {
    std::vector<Item> items;
    std::vector<Deferred> deferred;  // item: index into items
    double height = 0;
  };

  // Page title, header and footer bands: full width, where y_ is.
  void placeFixed(const Band& b) {
    for (auto& s : b.subreports)
      warnOnce("subreporte " + s.name + " en la banda " + b.name +
               ": en el título y los encabezados o pies de página no se imprime");
    commit(b, build(b), pixels(curPageC_->leftMargin));
    placeChildren(b, 0);
  }

  // Places a body band, moving to the next column or page first when it
  // does not fit. A stretched band taller than the room left splits its
  // stretching memos over the pages.
  void place(const Band& b, bool counts = false, int childDepth = 0) {
    if (b.startNewPage && !fresh_) {
      finishPage(false);
      newPage();
    }
    Built bt = build(b);
    bool moved = false;
    if (!fresh_ && y_ + bt.height > limit_ + 0.01 && !(b.allowSplit && splittable(bt))) {
      breakColumnOrPage();
      moved = true;
    }
    // A data row counts on the page it lands on (page footer sums).
    if (counts) accumulate(&b);
    if (moved || (counts && aggregateBands_.count(&b))) bt = build(b);
    while (y_ + bt.height > limit_ + 0.01 && splittable(bt)) {
      Built rest = split(bt, limit_ - y_);
      if (rest.items.empty()) break;
      commit(b, std::move(bt), bodyX());
      breakColumnOrPage();
      bt = std::move(rest);
    }
    double top = y_;
    commit(b, std::move(bt), bodyX());
    fresh_ = false;
    runSubreports(b, top);
    placeChildren(b, childDepth);
  }

  void placeChildren(const Band& b, int depth) {
    if (b.child.empty()) return;
    auto it = curTree().byName.find(hr::Upper(b.child));
    if (it == curTree().byName.end() || it->second->kind != BandKind::Child) return;
    if (depth >= 32)
      throw LayoutError("La banda " + b.name + " tiene más de 32 bandas hijas encadenadas");
    place(*it->second, false, depth + 1);
  }

  const PageTree& curTree() { return trees_[bandPage_ ? bandPage_ : curPageC_]; }

  // Sub-reports of a band print their page inline, from where the object
  // sits, and the flow goes on under whichever ends lower.
  void runSubreports(const Band& b, double top) {
    if (b.subreports.empty()) return;
    double bottom = y_;
    for (auto& s : b.subreports) {
      const ReportPage* page = nullptr;
      for (auto& p : tpl_->pages)
        if (hr::Upper(p.name) == hr::Upper(s.page)) page = &p;
      if (!page) {
        warnOnce("subreporte " + s.name + ": no hay página \"" + s.page + "\"");
        continue;
      }
      if (subDepth_ >= 8)
        throw LayoutError("El subreporte " + s.name + " se anida a más de 8 niveles (¿se incluye a sí mismo?)");
      ++subDepth_;
      double savedX = subX_;
      const ReportPage* savedPage = bandPage_;
      subX_ += s.rect.x;
      bandPage_ = page;
      y_ = top + s.rect.y;
      fresh_ = false;
      size_t pageBefore = out_.pages.size();
      runBody(*page);
      if (out_.pages.size() == pageBefore) bottom = std::max(bottom, y_);
      else bottom = y_;
      subX_ = savedX;
      bandPage_ = savedPage;
      --subDepth_;
    }
    y_ = bottom;
  }

  Built build(const Band& b) {
    Built bt;
    bt.height = b.height;
    for (auto& obj : b.objects) bt.items.push_back(makeItem(obj, bt, &b));
    if (b.stretched) stretch(bt);
    return bt;
  }

  bool isStretching(const Item& it) const {
    return it.kind == Item::Kind::Text && it.memo().stretch == MemoView::Stretch::ActualHeight;
  }

  // Memos that stretch grow to their text; the band grows to hold them and
  // memos that take the band's height follow it.
  void stretch(Built& bt) {
    double h = bt.height;
    for (size_t i = 0; i < bt.items.size(); ++i) {
      Item& it = bt.items[i];
      if (!isStretching(it)) continue;
      bool deferred = false;
      for (auto& d : bt.deferred) deferred = deferred || d.item == i;
      if (deferred) continue;
      double needed = textHeight(it.memo(), it.text);
      if (needed < 0) {
        warnOnce("sin aplicación gráfica no se puede medir el texto: las bandas no se estiran");
        return;
      }
      it.rect.h = std::max(it.rect.h, needed);
      h = std::max(h, it.rect.y + it.rect.h);
    }
    for (auto& it : bt.items)
      if (it.kind == Item::Kind::Text && it.memo().stretch == MemoView::Stretch::MaxHeight)
        it.rect.h = std::max(it.rect.h, h - it.rect.y);
    bt.height = h;
  }

  bool splittable(const Built& bt) const {
    if (!bt.deferred.empty()) return false;
    for (auto& it : bt.items)
      if (isStretching(it)) return true;
    return false;
  }

  // Cuts a stretched band at room: what fits stays in bt, the rest of its
  // stretching memos and the objects under the cut go to the band returned.
  Built split(Built& bt, double room) {
    Built rest;
    if (textThatFits(MemoView{}, "", 1, false) < 0) return rest;  // no fonts to measure with
    std::vector<Item> head;
    for (auto& it : bt.items) {
      if (it.rect.y >= room) {
        Item moved = it;
        moved.rect.y -= room;
        rest.items.push_back(std::move(moved));
        continue;
      }
      if (isStretching(it) && it.rect.y + it.rect.h > room + 0.01) {
        long long n = textThatFits(it.memo(), it.text, room - it.rect.y, fresh_);
        if (n < 0) return {};
        Item tail = it;
        tail.text = it.text.substr(static_cast<size_t>(n));
        while (!tail.text.empty() && (tail.text[0] == ' ' || tail.text[0] == '\n'))
          tail.text.erase(0, 1);
        it.text.resize(static_cast<size_t>(n));
        it.rect.h = room - it.rect.y;
        if (!tail.text.empty()) {
          tail.rect.y = 0;
          tail.rect.h = std::max(0.0, textHeight(tail.memo(), tail.text));
          rest.items.push_back(std::move(tail));
        }
      } else {
        it.rect.h = std::min(it.rect.h, room - it.rect.y);
      }
      head.push_back(std::move(it));
    }
    bt.items = std::move(head);
    bt.height = room;
    for (auto& it : rest.items) rest.height = std::max(rest.height, it.rect.y + it.rect.h);
    // Frames that take the band's height follow each part.
    for (auto& it : rest.items)
      if (it.kind == Item::Kind::Text && it.memo().stretch == MemoView::Stretch::MaxHeight)
        it.rect.h = rest.height - it.rect.y;
    return rest;
  }

  // Puts a built band at (x0, y_) on the current page.
  void commit(const Band& b, Built bt, double x0, bool reprinted = false) {
    if (!reprinted)
      for (auto& a : acc_)
        if (a.ahead && a.owner == &b) a.reset();
    if (++placedBands_ > kMaxBands)
      throw LayoutError("El reporte pasa de " + std::to_string(kMaxBands) +
                        " bandas impresas: revise la plantilla (RowCount) o imprima menos datos");
    out_.pages.back().bands.push_back({b.name, b.kind, y_, bt.height});
    double height = bt.height;
    commitItems(std::move(bt), x0, y_);
    y_ += height;
    if (b.kind != BandKind::PageFooter && !reprinted) resetOwnedBy(&b);
  }

  void commitItems(Built bt, double x0, double y0) {
    PreparedPage& pg = out_.pages.back();
    size_t base = pg.items.size();
    for (auto& it : bt.items) {
      it.rect.x += x0;
      it.rect.y += y0;
      pg.items.push_back(std::move(it));
    }
    for (auto& d : bt.deferred) {
      d.page = out_.pages.size() - 1;
      d.item += base;
      (d.waitsFor ? pending_ : deferred_).push_back(std::move(d));
    }
  }

  void resetOwnedBy(const Band* b) {
    for (auto& a : acc_)
      if (a.owner == b && !a.ahead) a.reset();
  }

  bool usesAhead(const Expr& e) const {
    if (e.kind == Expr::Kind::Aggregate && e.slot >= 0 && acc_[e.slot].ahead) return true;
    for (auto& a : e.args)
      if (usesAhead(*a)) return true;
    return false;
  }

  Item makeItem(const ViewObject& obj, Built& bt, const Band* band) {
    Item it;
    if (auto* m = std::get_if<MemoView>(&obj)) {
      it.kind = Item::Kind::Text;
      it.rect = m->rect;
      it.source = m;
      bool later = false;
      Deferred d{0, bt.items.size(), m, {}, nullptr};
      for (auto& p : m->text.pieces) {
        bool ahead = p.expr && usesAhead(*p.expr);
        if (ahead) d.waitsFor = band;
        if (ahead || (p.expr && p.expr->needsTotalPages())) {
          later = true;
          d.done.emplace_back();
        } else {
          d.done.emplace_back(pieceText(*m, p));
        }
      }
      if (later) {
        bt.deferred.push_back(std::move(d));
      } else {
        for (auto& t : d.done) it.text += *t;
        if (m->autoWidth) {
          double w = textWidth(*m, it.text);
          if (w >= 0) it.rect.w = w;
        }
      }
    } else if (auto* l = std::get_if<LineView>(&obj)) {
      it.kind = Item::Kind::Line;
      it.rect = l->rect;
      it.source = l;
    } else if (auto* s = std::get_if<ShapeView>(&obj)) {
      it.kind = Item::Kind::Shape;
      it.rect = s->rect;
      it.source = s;
    } else if (auto* p = std::get_if<PictureView>(&obj)) {
      it.kind = Item::Kind::Picture;
      it.rect = p->rect;
      it.source = p;
    } else if (auto* c = std::get_if<ChartView>(&obj)) {
      it.kind = Item::Kind::Chart;
      it.rect = c->rect;
      it.source = c;
      it.chart = static_cast<int>(out_.charts.size());
      out_.charts.push_back(chartData(*c));
    }
    return it;
  }

  std::string pieceText(const MemoView& m, const TextPiece& p) {
    if (!p.expr) return p.literal;
    RValue v = evaluate(*p.expr, *this);
    if (m.hideZeros && v.isNumber() && v.asNumber().isZero()) return "";
    return m.displayFormat.apply(v);
  }

  // The header's rows have all printed: its totals are final now.
  void closeAhead(const Band* owner) {
    for (size_t i = 0; i < pending_.size();) {
      Deferred& d = pending_[i];
      if (d.waitsFor != owner) {
        ++i;
        continue;
      }
      bool complete = true;
      for (size_t k = 0; k < d.memo->text.pieces.size(); ++k) {
        auto& p = d.memo->text.pieces[k];
        if (d.done[k]) continue;
        if (p.expr->needsTotalPages())
          complete = false;
        else
          d.done[k] = pieceText(*d.memo, p);
      }
      d.waitsFor = nullptr;
      if (complete)
        fill(d);
      else
        deferred_.push_back(std::move(d));
      pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }

  void fill(const Deferred& d) {
    std::string text;
    for (auto& t : d.done) text += t ? *t : std::string();
    out_.pages[d.page].items[d.item].text = std::move(text);
  }

  ChartData chartData(const ChartView& c) {
    ChartData cd;
    for (auto& s : c.series) {
      ChartData::Series out;
      out.type = s.type;
      if (s.typeSource) {
        RValue t = evaluate(*s.typeSource, *this);
        if (auto type = chartTypeFrom(t)) out.type = *type;
        else warnOnce("gráfica " + c.name + ": tipo de serie \"" + t.toText() + "\" desconocido");
      }
      int ds = dataSetIndex(s.dataSetName);
      if (ds < 0) {
        warnOnce("gráfica " + c.name + ": no hay datos \"" + s.dataSetName + "\"");
      } else {
        int column = 0;
        if (s.valueColumn) {
          RValue v = evaluate(*s.valueColumn, *this);
          column = chartColumnFrom(v);
          if (column == 0 || column > static_cast<int>(data_[ds].fields.size())) {
            warnOnce("gráfica " + c.name + ": columna \"" + v.toText() + "\" fuera de los datos");
            column = -1;
          }
        }
        Row saved = current_[ds];
        for (const Row& r : rowsOf(ds)) {
          current_[ds] = r;
          out.labels.push_back(evaluate(*s.x, *this).toText());
          if (column > 0)
            out.values.push_back(r[static_cast<size_t>(column - 1)].asNumber().toDouble());
          else if (column == 0)
            out.values.push_back(evaluate(*s.y, *this).asNumber().toDouble());
          else
            out.values.push_back(0);
        }
        current_[ds] = std::move(saved);
      }
      cd.series.push_back(std::move(out));
    }
    return cd;
  }

  // ---- data

  // Every row of a data set, read once through its callbacks.
  const std::vector<Row>& rowsOf(int ds) {
    auto& cached = cache_[ds];
    if (cached) return *cached;
    cached.emplace();
    auto& src = data_[ds];
    src.first();
    while (!src.eof()) {
      Row r;
      r.reserve(src.fields.size());
      for (auto& f : src.fields) r.push_back(RValue::fromValue(src.value(f)));
      cached->push_back(std::move(r));
      src.next();
    }
    return *cached;
  }

  void accumulate(const Band* dataBand) {
    for (auto& a : acc_) {
      if (a.dataBand != dataBand) continue;
      ++a.count;
      if (!a.arg) continue;
      RValue v = evaluate(*a.arg, *this);
      a.sum = a.sum + v.asNumber();
      if (a.count == 1 || compare(v, a.min) < 0) a.min = v;
      if (a.count == 1 || compare(v, a.max) > 0) a.max = v;
    }
  }

  // The rows a data band prints this time: those of its data set that pass
  // its filter, or RowCount empty rows.
  struct Rows {
    int ds = -1;
    std::vector<const Row*> rows;  // ds >= 0
    size_t count = 0;
  };

  Rows rowsFor(const Band& b) {
    Rows r;
    r.ds = b.dataSetName.empty() ? -1 : dataSetIndex(b.dataSetName);
    if (r.ds < 0) {
      if (!b.dataSetName.empty())
        warnOnce("banda " + b.name + ": no hay datos \"" + b.dataSetName + "\"");
      r.count = b.rowCount > 0 ? static_cast<size_t>(b.rowCount) : 0;
      if (b.filter) {  // a filter on numbered rows keeps those it lets through
        size_t kept = 0;
        for (size_t i = 0; i < r.count && kept <= kMaxBands; ++i) {
          line_ = static_cast<int>(i + 1);
          if (evaluate(*b.filter, *this).asBool()) ++kept;
        }
        r.count = kept;
      }
      return r;
    }
    Row saved = current_[r.ds];
    if (KeyIndex* index = keyIndexOf(b, r.ds)) {
      auto it = index->rows.find(keyText(evaluate(*index->other, *this)));
      if (it != index->rows.end())
        for (size_t i : it->second) r.rows.push_back(&rowsOf(r.ds)[i]);
      r.count = r.rows.size();
      return r;
    }
    for (const Row& row : rowsOf(r.ds)) {
      if (b.filter) {
        current_[r.ds] = row;
        if (!evaluate(*b.filter, *this).asBool()) continue;
      }
      r.rows.push_back(&row);
    }
    current_[r.ds] = std::move(saved);
    r.count = r.rows.size();
    return r;
  }

  // Filter="<Detalle."emp.001"> = <Maestro."id.001">": a detail's rows are
  // looked up by their key instead of testing every row for every master
  // row. Equal keys are equal values for '=' (numbers by value, dates by
  // day, the rest by their text).
  struct KeyIndex {
    const Expr* own = nullptr;    // reads only the band's own row
    const Expr* other = nullptr;  // reads no field of it
    std::unordered_map<std::string, std::vector<size_t>> rows;
  };

  static std::string keyText(const RValue& v) {
    return v.isDate() ? RValue(v.asDate()).toText() : v.toText();
  }

  // What an expression reads: fields of data set ds, fields of others, or
  // anything that can change from row to row otherwise.
  struct Reads {
    bool own = false, others = false, more = false;
  };
  static void reads(const Expr& e, int ds, Reads& r) {
    if (e.kind == Expr::Kind::Field) (e.dataSetIndex == ds ? r.own : r.others) = true;
    if (e.kind == Expr::Kind::Aggregate || (e.kind == Expr::Kind::Name && e.system != SystemValue::Date))
      r.more = true;
    for (auto& a : e.args) reads(*a, ds, r);
  }

  KeyIndex* keyIndexOf(const Band& b, int ds) {
    if (!b.filter) return nullptr;
    auto found = keyIndex_.find(&b);
    if (found != keyIndex_.end()) return found->second ? &*found->second : nullptr;
    std::optional<KeyIndex>& slot = keyIndex_[&b];
    const Expr& f = *b.filter;
    if (f.kind != Expr::Kind::Binary || f.op != Expr::Op::Eq) return nullptr;
    for (int side = 0; side < 2; ++side) {
      Reads mine, theirs;
      reads(*f.args[side], ds, mine);
      reads(*f.args[1 - side], ds, theirs);
      if (!mine.own || mine.others || mine.more || theirs.own || theirs.more) continue;
      KeyIndex index;
      index.own = f.args[side].get();
      index.other = f.args[1 - side].get();
      auto& all = rowsOf(ds);
      Row saved = current_[ds];
      for (size_t i = 0; i < all.size(); ++i) {
        current_[ds] = all[i];
        index.rows[keyText(evaluate(*index.own, *this))].push_back(i);
      }
      current_[ds] = std::move(saved);
      slot = std::move(index);
      return &*slot;
    }
    return nullptr;
  }

  void setRow(const Rows& r, size_t i) {
    line_ = static_cast<int>(i + 1);
    if (r.ds >= 0) current_[r.ds] = *r.rows[i];
  }

  // One data band with its header, groups and footer, for all its rows.
  void runNode(const DataNode& n, const PageTree& tree) {
    Rows rows = rowsFor(*n.band);
    if (rows.count == 0) return;
    int savedLine = line_;
    setRow(rows, 0);
    if (n.header) {
      place(*n.header);
      if (n.header->reprintOnNewPage) reprint_.push_back(n.header);
    }
    runRange(n, tree, rows, 0, rows.count, 0);
    if (n.header && n.header->reprintOnNewPage) reprint_.pop_back();
    if (n.header) closeAhead(n.header);
    if (n.footer) place(*n.footer);
    line_ = savedLine;
  }

  // Rows [a, b) inside the groups above level g.
  void runRange(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a, size_t b,
                size_t g) {
    if (g == n.groupHeaders.size()) {
      for (size_t i = a; i < b; ++i) runRow(n, tree, rows, i);
      return;
    }
    const Expr* cond = n.groupHeaders[g]->condition.get();
    auto keyAt = [&](size_t i) {
      setRow(rows, i);
      return cond ? evaluate(*cond, *this) : RValue();
    };
    size_t i = a;
    RValue key = keyAt(i);
    while (i < b) {
      size_t j = i + 1;
      RValue next;
      while (j < b && compare(next = keyAt(j), key) == 0) ++j;
      runGroup(n, tree, rows, i, j, g);
      i = j;
      key = next;
    }
  }

  void runGroup(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a, size_t b,
                size_t g) {
    const Band& gh = *n.groupHeaders[g];
    bool keep = gh.keepTogether && !fresh_;
    std::optional<Snapshot> snap;
    if (keep) snap = snapshot();
    size_t pages = out_.pages.size();
    int col = col_;
    printGroup(n, tree, rows, a, b, g);
    if (keep && (out_.pages.size() != pages || col_ != col)) {
      // It did not fit where it started: it starts on the next page whole.
      restore(*snap);
      breakColumnOrPage();
      printGroup(n, tree, rows, a, b, g);
    }
  }

  void printGroup(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a, size_t b,
                  size_t g) {
    const Band& gh = *n.groupHeaders[g];
    setRow(rows, a);
    place(gh);
    if (gh.reprintOnNewPage) reprint_.push_back(&gh);
    runRange(n, tree, rows, a, b, g + 1);
    if (gh.reprintOnNewPage) reprint_.pop_back();
    setRow(rows, b - 1);  // footers print with the last row of their group
    closeAhead(&gh);
    if (n.groupFooters[g]) place(*n.groupFooters[g]);
  }

  void runRow(const DataNode& n, const PageTree& tree, const Rows& rows, size_t i) {
    bool keep = n.band->keepTogether && !fresh_ && !n.children.empty();
    std::optional<Snapshot> snap;
    if (keep) snap = snapshot();
    size_t pages = out_.pages.size();
    int col = col_;
    printRow(n, tree, rows, i);
    if (keep && (out_.pages.size() != pages || col_ != col)) {
      restore(*snap);
      breakColumnOrPage();
      printRow(n, tree, rows, i);
    }
  }

  // As in the designer, a master row whose detail bands all come out empty
  // is left out unless the band says PrintIfDetailEmpty.
  bool detailsEmpty(const DataNode& n) {
    if (n.band->printIfDetailEmpty) return false;
    bool any = false;  // detail bands without bound data do not count
    for (auto& child : n.children) {
      if (dataSetIndex(child->band->dataSetName) < 0) continue;
      any = true;
      if (rowsFor(*child->band).count > 0) return false;
    }
    return any;
  }

  void printRow(const DataNode& n, const PageTree& tree, const Rows& rows, size_t i) {
    setRow(rows, i);
    if (detailsEmpty(n)) return;
    setRow(rows, i);
    place(*n.band, true);
    for (auto& child : n.children) runNode(*child, tree);
    setRow(rows, i);
    closeAhead(n.band);
  }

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

  Snapshot snapshot() const {
    return {out_.pages.size(),  out_.pages.back().items.size(),
            out_.pages.back().bands.size(), out_.charts.size(), deferred_.size(), placedBands_,
            out_.warnings.size(), pending_, acc_, reprint_, y_, limit_, colTop_, col_, pageNo_,
            line_, fresh_, firstOfTemplatePage_};
  }

  void restore(const Snapshot& s) {
    out_.pages.resize(s.pages);
    out_.pages.back().items.resize(s.items);
    out_.pages.back().bands.resize(s.bands);
    out_.charts.resize(s.charts);
    deferred_.resize(s.deferred);
    placedBands_ = s.placedBands;
    pending_ = s.pending;
    acc_ = s.acc;
    reprint_ = s.reprint;
    y_ = s.y;
    limit_ = s.limit;
    colTop_ = s.colTop;
    col_ = s.col;
    pageNo_ = s.pageNo;
    line_ = s.line;
    fresh_ = s.fresh;
    firstOfTemplatePage_ = s.firstOfTemplatePage;
  }

  void resolveDeferred() {
    totalPages_ = static_cast<int>(out_.pages.size());
    for (auto& d : deferred_) {
      pageNo_ = static_cast<int>(d.page) + 1;
      for (size_t k = 0; k < d.memo->text.pieces.size(); ++k)
        if (!d.done[k]) d.done[k] = pieceText(*d.memo, d.memo->text.pieces[k]);
      fill(d);
    }
  }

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

}  // namespace

Variable makeVariable(const std::string& name, const std::string& valueText) {
  Variable v{name, nullptr};
  std::string t = hr::AllTrim(valueText);
  try {
    v.expr = parseExpression(t.empty() ? "''" : t);
    return v;
  } catch (const LimitError& e) {
    throw LayoutError("La variable " + name + ": " + e.what());
  } catch (const ParseError&) {
  }
  // A text in quotes that does not parse (a quote inside it that nobody
  // doubled) still prints as the text between the outer quotes.
  std::string text =
      t.size() >= 2 && t.front() == '\'' && t.back() == '\'' ? t.substr(1, t.size() - 2) : t;
  v.expr = std::make_unique<Expr>();
  v.expr->literal = RValue(text);
  return v;
}

Variable makeVariable(const std::string& name, const hr::Value& value) {
  if (value.isText()) return makeVariable(name, value.asText());
  Variable v{name, std::make_unique<Expr>()};
  v.expr->literal = RValue::fromValue(value);
  return v;
}

PreparedReport layoutReport(const std::shared_ptr<Template>& tpl,
                            const std::vector<DataSource>& data,
                            const std::vector<Variable>& variables) {
  return Layout(tpl, data, variables).run();
}

std::vector<std::string> reportWarnings(const PreparedReport& report) {
  std::vector<std::string> out;
  auto add = [&](const std::string& w) {
    if (std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
  };
  if (report.source)
    for (auto& w : report.source->warnings) add(w);
  for (auto& w : report.warnings) add(w);
  return out;
}

std::string pageText(const PreparedPage& page) {
  std::string out;
  for (auto& it : page.items)
    if (it.kind == Item::Kind::Text) out += it.text + "\n";
  return out;
}

std::string dump(const PreparedReport& report) {
  std::string out;
  char buf[160];
  for (size_t i = 0; i < report.pages.size(); ++i) {
    auto& pg = report.pages[i];
    std::snprintf(buf, sizeof buf, "page %zu %.0fx%.0f mm\n", i + 1, pg.widthMm, pg.heightMm);
    out += buf;
    for (auto& b : pg.bands) {
      std::snprintf(buf, sizeof buf, "  %s %s y=%.1f h=%.1f\n", bandKindName(b.kind),
                    b.name.c_str(), b.y, b.height);
      out += buf;
    }
    for (auto& it : pg.items) {
      if (it.kind != Item::Kind::Text) continue;
      std::snprintf(buf, sizeof buf, "    %.1f,%.1f ", it.rect.x, it.rect.y);
      out += buf + it.text + "\n";
    }
  }
  return out;
}

}  // namespace hr::report
