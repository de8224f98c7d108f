#include "platform/report/layout.h"

#include <cstdio>
#include <map>
#include <set>

#include "platform/core/text.h"
#include "platform/report/paint.h"

namespace hr::report {

namespace {

using Row = std::vector<RValue>;

// A master band with the bands that belong to it, in designer order.
struct Block {
  const Band* header = nullptr;
  std::vector<const Band*> groupHeaders;  // outermost first
  const Band* master = nullptr;
  std::vector<const Band*> details;
  std::vector<const Band*> groupFooters;  // innermost first
  const Band* footer = nullptr;
};

struct Accumulator {
  std::string function;
  const Expr* arg = nullptr;  // null for COUNT
  const Band* dataBand = nullptr;
  const Band* owner = nullptr;  // reset after this band prints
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

struct Deferred {
  size_t page, item;
  const MemoView* memo;
  std::vector<std::string> done;  // texts of the pieces already evaluated
};

std::vector<Block> blocksOf(const ReportPage& page) {
  std::vector<Block> blocks;
  std::vector<const Band*> pendingGroups;
  const Band* pendingHeader = nullptr;
  Block* open = nullptr;
  for (const Band& b : page.bands) {
    switch (b.kind) {
      case BandKind::Header:
        pendingHeader = &b;
        open = nullptr;
        break;
      case BandKind::GroupHeader:
        pendingGroups.push_back(&b);
        open = nullptr;
        break;
      case BandKind::MasterData:
        blocks.push_back({pendingHeader, pendingGroups, &b, {}, {}, nullptr});
        open = &blocks.back();
        pendingHeader = nullptr;
        pendingGroups.clear();
        break;
      case BandKind::DetailData:
        if (open) open->details.push_back(&b);
        break;
      case BandKind::GroupFooter:
        if (open) open->groupFooters.push_back(&b);
        break;
      case BandKind::Footer:
        if (open) open->footer = &b;
        break;
      default:
        break;
    }
  }
  return blocks;
}

class Layout : public EvalContext {
 public:
  Layout(const std::shared_ptr<Template>& tpl, const std::vector<DataSource>& data,
         const std::vector<Variable>& variables)
      : tpl_(tpl), data_(data), rows_(data.size(), nullptr) {
    out_.source = tpl;
    // The template's own variables come first so that the caller's win.
    for (auto& v : tpl->variables) templateVars_.push_back(makeVariable(v.name, v.value));
    for (auto& v : templateVars_) vars_.push_back(&v);
    for (auto& v : variables) vars_.push_back(&v);
  }

  PreparedReport run() {
    for (auto& page : tpl_->pages) bindPage(page);
    for (auto* v : vars_) bindExpr(*v->expr, nullptr, nullptr);
    for (const auto& page : tpl_->pages) runPage(page);
    resolveDeferred();
    return std::move(out_);
  }

  // EvalContext
  RValue field(const Expr& e) override {
    if (e.dataSetIndex < 0 || e.fieldIndex < 0) return {};
    const Row* row = rows_[e.dataSetIndex];
    return row ? (*row)[e.fieldIndex] : RValue();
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
      case SystemValue::None:
        break;
    }
    if (e.variable < 0 || depth_ > 16) return {};  // a variable that refers to itself
    ++depth_;
    RValue v = evaluate(*vars_[e.variable]->expr, *this);
    --depth_;
    return v;
  }
  RValue aggregate(const Expr& e) override {
    return e.slot >= 0 ? acc_[e.slot].result() : RValue();
  }

 private:
  void warnOnce(const std::string& w) {
    if (warned_.insert({w, true}).second) out_.warnings.push_back(w);
  }

  int dataSetIndex(const std::string& name) const {
    std::string u = hr::Upper(name);
    for (size_t i = 0; i < data_.size(); ++i)
      if (hr::Upper(data_[i].name) == u) return static_cast<int>(i);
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
    auto blocks = blocksOf(page);
    const Band* firstMaster = blocks.empty() ? nullptr : blocks.front().master;
    for (Band& b : page.bands) {
      // The data band a footer's aggregates count by default.
      const Band* master = firstMaster;
      for (auto& blk : blocks) {
        bool mine = &b == blk.master || &b == blk.header || &b == blk.footer;
        for (auto* g : blk.groupHeaders) mine = mine || g == &b;
        for (auto* g : blk.groupFooters) mine = mine || g == &b;
        for (auto* d : blk.details) mine = mine || d == &b;
        if (mine) master = blk.master;
      }
      if (b.condition) bindExpr(*b.condition, &b, master);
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
    newPage();
    for (auto& blk : blocksOf(page)) runBlock(blk);
    if (auto* s = bandOf(page, BandKind::ReportSummary)) place(*s);
    finishPage(true);
  }

  void newPage() {
    const ReportPage& p = *curPageC_;
    PreparedPage pg;
    pg.widthMm = p.paperWidth;
    pg.heightMm = p.paperHeight;
    pg.width = p.paperWidth * kPixelsPerMm;
    pg.height = p.paperHeight * kPixelsPerMm;
    out_.pages.push_back(std::move(pg));
    pageNo_ = static_cast<int>(out_.pages.size());
    y_ = p.topMargin * kPixelsPerMm;
    limit_ = (p.paperHeight - p.bottomMargin) * kPixelsPerMm -
             (pageFooter_ ? pageFooter_->height : 0) - (columnFooter_ ? columnFooter_->height : 0);
    bool first = firstOfTemplatePage_;
    firstOfTemplatePage_ = false;
    if (first)
      if (auto* t = bandOf(p, BandKind::ReportTitle)) placeHere(*t);
    if (pageHeader_ && (!first || pageHeader_->printOnFirstPage)) placeHere(*pageHeader_);
    if (columnHeader_) placeHere(*columnHeader_);
    if (!p.overlay.empty()) {
      Built bt;
      for (auto& obj : p.overlay)
        bt.items.push_back(
            makeItem(obj, p.leftMargin * kPixelsPerMm, p.topMargin * kPixelsPerMm, bt));
      for (auto& d : bt.deferred) {
        d.page = out_.pages.size() - 1;
        d.item += out_.pages.back().items.size();
        deferred_.push_back(std::move(d));
      }
      for (auto& it : bt.items) out_.pages.back().items.push_back(std::move(it));
    }
    fresh_ = true;
  }

  void finishPage(bool last) {
    // The column footer closes the body of every page, right under it.
    if (columnFooter_) placeHere(*columnFooter_);
    if (pageFooter_ && (!last || pageFooter_->printOnLastPage) &&
        (pageNo_ > 1 || pageFooter_->printOnFirstPage)) {
      y_ = (curPageC_->paperHeight - curPageC_->bottomMargin) * kPixelsPerMm - pageFooter_->height;
      placeHere(*pageFooter_);
    }
    if (pageFooter_) resetOwnedBy(pageFooter_);
  }

  // A band's items laid out from its top, before it is put on a page.
  struct Built {
    std::vector<Item> items;
    std::vector<Deferred> deferred;  // item: index into items
    double height = 0;
  };

  // Places a body band, breaking the page first when it does not fit. A
  // band taller than an empty page is placed anyway and clipped.
  void place(const Band& b, bool counts = false) {
    Built bt = build(b);
    bool broke = false;
    if (!fresh_ && (b.startNewPage || y_ + bt.height > limit_ + 0.01)) {
      finishPage(false);
      newPage();
      broke = true;
    }
    // A data row counts on the page it lands on (page footer sums).
    if (counts) accumulate(&b);
    if (broke || (counts && aggregateBands_.count(&b))) bt = build(b);
    commit(b, std::move(bt));
    fresh_ = false;
  }

  void placeHere(const Band& b) { commit(b, build(b)); }

  Built build(const Band& b) {
    Built bt;
    bt.height = b.height;
    double left = curPageC_->leftMargin * kPixelsPerMm;
    for (auto& obj : b.objects) bt.items.push_back(makeItem(obj, left, 0, bt));
    if (b.stretched) stretch(bt);
    return bt;
  }

  // Memos that stretch grow to their text; the band grows to hold them and
  // memos that take the band's height follow it.
  void stretch(Built& bt) {
    double h = bt.height;
    for (size_t i = 0; i < bt.items.size(); ++i) {
      Item& it = bt.items[i];
      if (it.kind != Item::Kind::Text || it.memo().stretch != MemoView::Stretch::ActualHeight)
        continue;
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

  void commit(const Band& b, Built bt) {
    PreparedPage& pg = out_.pages.back();
    size_t base = pg.items.size();
    for (auto& it : bt.items) {
      it.rect.y += y_;
      pg.items.push_back(std::move(it));
    }
    for (auto& d : bt.deferred) {
      d.page = out_.pages.size() - 1;
      d.item += base;
      deferred_.push_back(std::move(d));
    }
    pg.bands.push_back({b.name, b.kind, y_, bt.height});
    y_ += bt.height;
    if (b.kind != BandKind::PageFooter) resetOwnedBy(&b);
  }

  void resetOwnedBy(const Band* b) {
    for (auto& a : acc_)
      if (a.owner == b) a.reset();
  }

  Item makeItem(const ViewObject& obj, double x0, double y0, Built& bt) {
    Item it;
    auto at = [&](const Rect& r) { return Rect{x0 + r.x, y0 + r.y, r.w, r.h}; };
    if (auto* m = std::get_if<MemoView>(&obj)) {
      it.kind = Item::Kind::Text;
      it.rect = at(m->rect);
      it.source = m;
      if (m->text.needsTotalPages()) {
        Deferred d{0, bt.items.size(), m, {}};
        for (auto& p : m->text.pieces)
          d.done.push_back(p.expr && p.expr->needsTotalPages() ? std::string() : pieceText(*m, p));
        bt.deferred.push_back(std::move(d));
      } else {
        for (auto& p : m->text.pieces) it.text += pieceText(*m, p);
      }
    } else if (auto* l = std::get_if<LineView>(&obj)) {
      it.kind = Item::Kind::Line;
      it.rect = at(l->rect);
      it.source = l;
    } else if (auto* s = std::get_if<ShapeView>(&obj)) {
      it.kind = Item::Kind::Shape;
      it.rect = at(s->rect);
      it.source = s;
    } else if (auto* p = std::get_if<PictureView>(&obj)) {
      it.kind = Item::Kind::Picture;
      it.rect = at(p->rect);
      it.source = p;
    } else if (auto* c = std::get_if<ChartView>(&obj)) {
      it.kind = Item::Kind::Chart;
      it.rect = at(c->rect);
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

  ChartData chartData(const ChartView& c) {
    ChartData cd;
    for (auto& s : c.series) {
      ChartData::Series out;
      out.type = s.type;
      int ds = dataSetIndex(s.dataSetName);
      if (ds < 0) {
        warnOnce("gráfica " + c.name + ": no hay datos \"" + s.dataSetName + "\"");
      } else if (busy_.count(ds)) {
        warnOnce("gráfica " + c.name + ": sus datos se están imprimiendo en la misma banda");
      } else {
        const Row* saved = rows_[ds];
        auto& src = data_[ds];
        src.first();
        while (!src.eof()) {
          Row r = readRow(ds);
          rows_[ds] = &r;
          out.labels.push_back(evaluate(*s.x, *this).toText());
          out.values.push_back(evaluate(*s.y, *this).asNumber().toDouble());
          src.next();
        }
        rows_[ds] = saved;
      }
      cd.series.push_back(std::move(out));
    }
    return cd;
  }

  // ---- data

  Row readRow(int ds) {
    auto& src = data_[ds];
    Row r;
    r.reserve(src.fields.size());
    for (auto& f : src.fields) r.push_back(RValue::fromValue(src.value(f)));
    return r;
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

  // Prints one data band per row of its data set; a band without a data set
  // prints RowCount times.
  void runBlock(const Block& blk) {
    const Band& m = *blk.master;
    int ds = m.dataSetName.empty() ? -1 : dataSetIndex(m.dataSetName);
    if (ds < 0) {
      if (!m.dataSetName.empty())
        warnOnce("banda " + m.name + ": no hay datos \"" + m.dataSetName + "\"");
      if (m.rowCount <= 0) return;
      if (blk.header) place(*blk.header);
      for (line_ = 1; line_ <= m.rowCount; ++line_) place(m, true);
      if (blk.footer) place(*blk.footer);
      return;
    }
    auto& src = data_[ds];
    src.first();
    if (src.eof()) return;
    busy_.insert(ds);
    Row cur = readRow(ds), next;
    rows_[ds] = &cur;
    size_t groups = blk.groupHeaders.size();
    std::vector<RValue> keys(groups);
    auto conditionOf = [&](size_t g) {
      const Expr* c = blk.groupHeaders[g]->condition.get();
      return c ? evaluate(*c, *this) : RValue();
    };
    if (blk.header) place(*blk.header);
    for (size_t g = 0; g < groups; ++g) {
      keys[g] = conditionOf(g);
      place(*blk.groupHeaders[g]);
    }
    line_ = 0;
    for (;;) {
      ++line_;
      place(m, true);
      for (auto* d : blk.details) runDetail(*d);
      src.next();
      bool end = src.eof();
      size_t changed = groups;  // outermost group whose key changes
      std::vector<RValue> nextKeys(groups);
      if (!end) {
        next = readRow(ds);
        rows_[ds] = &next;
        for (size_t g = 0; g < groups; ++g) {
          nextKeys[g] = conditionOf(g);
          if (changed == groups && compare(nextKeys[g], keys[g]) != 0) changed = g;
        }
        rows_[ds] = &cur;  // footers print with the last row of their group
      } else {
        changed = 0;
      }
      for (size_t g = groups; g-- > changed;)
        if (groups - 1 - g < blk.groupFooters.size()) place(*blk.groupFooters[groups - 1 - g]);
      if (end) break;
      std::swap(cur, next);
      rows_[ds] = &cur;
      for (size_t g = changed; g < groups; ++g) {
        keys[g] = nextKeys[g];
        place(*blk.groupHeaders[g]);
      }
    }
    if (blk.footer) place(*blk.footer);
    busy_.erase(ds);
  }

  void runDetail(const Band& d) {
    int ds = dataSetIndex(d.dataSetName);
    if (ds < 0 || busy_.count(ds)) return;
    auto& src = data_[ds];
    busy_.insert(ds);
    src.first();
    while (!src.eof()) {
      Row r = readRow(ds);
      rows_[ds] = &r;
      place(d, true);
      src.next();
    }
    rows_[ds] = nullptr;
    busy_.erase(ds);
  }

  void resolveDeferred() {
    totalPages_ = static_cast<int>(out_.pages.size());
    for (auto& d : deferred_) {
      pageNo_ = static_cast<int>(d.page) + 1;
      std::string text;
      for (size_t i = 0; i < d.memo->text.pieces.size(); ++i) {
        auto& p = d.memo->text.pieces[i];
        text += p.expr && p.expr->needsTotalPages() ? pieceText(*d.memo, p) : d.done[i];
      }
      out_.pages[d.page].items[d.item].text = std::move(text);
    }
  }

  std::shared_ptr<Template> tpl_;
  const std::vector<DataSource>& data_;
  std::vector<Variable> templateVars_;
  std::vector<const Variable*> vars_;
  std::vector<const Row*> rows_;
  std::vector<Accumulator> acc_;
  std::vector<Deferred> deferred_;
  std::map<std::string, bool> warned_;
  std::set<int> busy_;
  std::set<const Band*> aggregateBands_;  // bands that print an aggregate
  PreparedReport out_;
  ReportPage* curPage_ = nullptr;
  const ReportPage* curPageC_ = nullptr;
  const Band *pageHeader_ = nullptr, *pageFooter_ = nullptr, *columnHeader_ = nullptr,
             *columnFooter_ = nullptr;
  bool firstOfTemplatePage_ = true, fresh_ = true;
  double y_ = 0, limit_ = 0;
  int pageNo_ = 0, totalPages_ = 0, line_ = 0, depth_ = 0;
};

}  // namespace

Variable makeVariable(const std::string& name, const std::string& valueText) {
  Variable v{name, nullptr};
  std::string t = hr::AllTrim(valueText);
  try {
    v.expr = parseExpression(t.empty() ? "''" : t);
    return v;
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
