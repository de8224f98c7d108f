/*
 * Builds a tree of data bands for each template page, each band with its header, group headers and
 * footers. It then binds every expression to data-set fields, variables, system values or
 * aggregate slots before the pages are laid out. run fixes the order: trees, then sub-report page
 * names, binding, the variable check, a first row for each data set, the pages themselves, and
 * last the deferred texts that need the final page count. The Layout object is also the evaluation
 * context, so field, name and aggregate read the current rows, counters and accumulators that the
 * layout keeps moving. The free functions wrap variable creation, the whole layout call, and text
 * dumps of a prepared report.
 */
#include "platform/report/layout.h"

#include "platform/report/layout_engine.h"

namespace hr::report::layout_detail {

// Bands are read in template order. A Header and any GroupHeaders wait for the next data band to
// take them, so they must come before it. open[l] holds the last data band seen at level l.
// Example: Master 1, Detail 2, Detail 3, Master 1: the level-3 band hangs under the level-2 one,
// and the second master becomes a new root and clears open[2..7].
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
        // Levels outside 1..6 are clamped, so level 0 acts as level 1 and becomes a root.
        int level = std::clamp(b.level, 1, 6);
        auto n = std::make_unique<DataNode>();
        n->band = &b;
        n->header = pendingHeader;
        n->groupHeaders = pendingGroups;
        n->groupFooters.assign(pendingGroups.size(), nullptr);
        pendingHeader = nullptr;
        pendingGroups.clear();
        // Empty levels are skipped: a level-3 band with no level-2 band open hangs under the open
        // level-1 band.
        for (int l = level - 1; l >= 1 && !n->parent; --l) n->parent = open[l];
        DataNode* raw = n.get();
        (n->parent ? n->parent->children : t.roots).push_back(std::move(n));
        open[level] = raw;
        // A new band at this level closes every deeper branch, so later bands cannot attach under
        // the previous one.
        for (int l = level + 1; l < 8; ++l) open[l] = nullptr;
        t.nodeOf[&b] = raw;
        // Headers and group headers also map to their data band's node, so bindPage counts their
        // aggregates on that band.
        if (raw->header) t.nodeOf[raw->header] = raw;
        for (auto* g : raw->groupHeaders) t.nodeOf[g] = raw;
        break;
      }
      case BandKind::GroupFooter:
        // A group footer goes to the innermost group that still lacks one. It tries the deepest
        // open node first, and within it the last empty slot first, then moves up through the
        // parents. With groups G1 and G2 on one band, the first footer closes G2 and the next
        // closes G1. A footer that finds no free slot gets no owner.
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
        // A Footer follows the same rule: the deepest open band without a footer, then its
        // ancestors.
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

// Tells whether an aggregate in the owner band prints before the rows it counts have been read.
// Such a value has to be filled in later.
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

PreparedReport Layout::run() {
  // The trees must exist before binding, because bindPage looks up each band's node in them.
  for (auto& page : tpl_->pages) trees_[&page] = treeOf(page);
  for (auto& page : tpl_->pages)
    for (auto& b : page.bands)
      for (auto& s : b.subreports) subreportPages_.insert(hr::Upper(s.page));
  for (auto& page : tpl_->pages) bindPage(page);
  // Variables bind with no owner band. An aggregate in a variable that names no band has no data
  // band and warns. One that does name a band is looked up on curPage_, the last page bound.
  for (auto* v : vars_) bindExpr(*v->expr, nullptr, nullptr);
  // This runs after binding because it follows the variable indexes that bindName has just set.
  checkVariables();
  // A data set that no band walks shows its first row, as in the designer.
  for (size_t ds = 0; ds < data_.size(); ++ds) {
    auto& rows = rowsOf(static_cast<int>(ds));
    // A data set with no rows gets a row of empty values, one per field, so field() still finds a
    // slot for every field index.
    current_[ds] = rows.empty() ? Row(data_[ds].fields.size()) : rows.front();
  }
  for (const auto& page : tpl_->pages)
    if (!subreportPages_.count(hr::Upper(page.name))) runPage(page);
  if (out_.pages.empty()) {  // every page is a sub-report of another
    warnOnce("todas las páginas son subreportes: no hay nada que imprimir");
  }
  // Texts still waiting when the report ends join the deferred list so that resolveDeferred fills
  // them too.
  for (auto& d : pending_) deferred_.push_back(std::move(d));  // a header never closed
  pending_.clear();
  // Deferred texts are filled last, when totalPages_ can hold the final page count.
  resolveDeferred();
  return std::move(out_);
}

// EvalContext
RValue Layout::field(const Expr& e) {
  // A field whose data set or field name did not bind prints empty.
  if (e.dataSetIndex < 0 || e.fieldIndex < 0) return {};
  const Row& row = current_[e.dataSetIndex];
  // Guards against a row shorter than the field list, such as an empty placeholder row.
  return static_cast<size_t>(e.fieldIndex) < row.size() ? row[e.fieldIndex] : RValue();
}

RValue Layout::name(const Expr& e) {
  switch (e.system) {
    case SystemValue::Page:
      // pageNo_ is the page being printed during layout, and the deferred text's own page while
      // resolveDeferred runs.
      return RValue(Decimal::fromInt(pageNo_));
    case SystemValue::TotalPages:
      return RValue(Decimal::fromInt(totalPages_));
    case SystemValue::Date:
      return RValue(hr::Date::today());
    case SystemValue::Time: {
      hr::DateTime now = hr::DateTime::now();
      char b[16];
      // The time prints as HH:MM:SS text, read at the moment the expression is evaluated.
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
  // A variable is evaluated from its expression on every read, with this layout as the context.
  // checkVariables has already refused cycles and oversize expansions.
  return evaluate(*vars_[e.variable]->expr, *this);
}

// The slot comes from bindExpr; a negative slot means the aggregate was never bound and gives an
// empty value.
RValue Layout::aggregate(const Expr& e) { return e.slot >= 0 ? acc_[e.slot].result() : RValue(); }

// Variables refer to each other by name. One that refers to itself,
// through others or not, has no value; one that unfolds into a huge
// expression (A = B+B+B, B = C+C+C...) or a long chain would take the
// evaluation past any time or stack: both stop the report by name.
void Layout::checkVariables() {
  // The size is the node count of a variable once every variable it refers to is expanded in
  // place. Going over a million stops the report.
  static constexpr double kMaxUnfolded = 1e6;
  static constexpr int kMaxChain = 100;
  enum class Mark { None, Open, Done };
  // Open marks the variables on the current path, so reaching an Open one means a cycle. Done
  // variables reuse their stored size and chain.
  std::vector<Mark> mark(vars_.size(), Mark::None);
  std::vector<double> size(vars_.size(), 0);
  std::vector<int> chain(vars_.size(), 0);  // longest run of variables below each
  std::vector<size_t> path;
  std::function<void(size_t)> walk = [&](size_t i) {
    // The depth is checked before descending, which also bounds the recursion of walk itself.
    if (path.size() >= static_cast<size_t>(kMaxChain))
      throw LayoutError("La variable " + vars_[path.front()]->name +
                        " depende de una cadena de más de " + std::to_string(kMaxChain) +
                        " variables");
    mark[i] = Mark::Open;
    path.push_back(i);
    double total = 0;
    int longest = 0;
    // Each expression node other than a bound variable counts 1. A variable reference adds the
    // referenced variable's whole size. Example: if B refers to C three times and C has size 4,
    // those references add 12 to B.
    visit(*vars_[i]->expr, [&](Expr& e) {
      if (e.kind != Expr::Kind::Name || e.variable < 0) {
        total += 1;
        return;
      }
      size_t j = static_cast<size_t>(e.variable);
      if (mark[j] == Mark::Open) {
        std::string cycle;
        // The cycle text runs from the first place j appears on the path to the end of the path,
        // then repeats j, for example A -> B -> C -> A.
        for (size_t k = std::find(path.begin(), path.end(), j) - path.begin(); k < path.size(); ++k)
          cycle += vars_[path[k]]->name + " -> ";
        throw LayoutError("La variable " + vars_[j]->name + " se refiere a sí misma (" + cycle +
                          vars_[j]->name + ")");
      }
      if (mark[j] == Mark::None) walk(j);
      total += size[j];
      // The chain counts variables below, so a variable that refers only to a plain variable gets
      // chain 1.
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

void Layout::warnOnce(const std::string& w) {
  // warned_ works as a set, so a message reaches the report's warnings only the first time it is
  // raised.
  if (warned_.insert({w, true}).second) out_.warnings.push_back(w);
}

int Layout::dataSetIndex(const std::string& name) const {
  // Data-set names match ignoring case and surrounding spaces. The first match wins; no match
  // gives -1.
  std::string u = hr::Upper(hr::AllTrim(name));
  for (size_t i = 0; i < data_.size(); ++i)
    if (hr::Upper(hr::AllTrim(data_[i].name)) == u) return static_cast<int>(i);
  return -1;
}

const Band* Layout::findDataBand(const ReportPage& page, const std::string& name) const {
  std::string u = hr::Upper(name);
  for (const Band& b : page.bands)
    if (b.isData() && hr::Upper(b.name) == u) return &b;
  return nullptr;
}

void Layout::bindPage(ReportPage& page) {
  curPage_ = &page;
  const PageTree& tree = trees_[&page];
  // A band outside every data node counts its aggregates on the page's first root data band, or on
  // none when the page has no data band.
  const Band* firstMaster = tree.roots.empty() ? nullptr : tree.roots.front()->band;
  for (Band& b : page.bands) {
    // The data band an aggregate counts when it names none: that of the
    // band's own data band, else the page's first master band.
    const Band* master = firstMaster;
    auto it = tree.nodeOf.find(&b);
    if (it != tree.nodeOf.end()) master = it->second->band;
    if (b.condition) bindExpr(*b.condition, &b, master);
    // A filter binds with no owner band, so its aggregates never print ahead and do not mark any
    // band as holding aggregates.
    if (b.filter) bindExpr(*b.filter, nullptr, master);
    for (auto& obj : b.objects) bindObject(obj, &b, master);
  }
  // Overlay objects belong to no band.
  for (auto& obj : page.overlay) bindObject(obj, nullptr, firstMaster);
}

void Layout::bindObject(ViewObject& obj, const Band* owner, const Band* master) {
  // Only memo text pieces and chart series have expressions bound here. Other view objects are
  // left as they are.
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

void Layout::bindExpr(Expr& root, const Band* owner, const Band* master) {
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
      // This is also reached when the data set itself is unknown, because the field index stays
      // -1.
      if (e.fieldIndex < 0)
        warnOnce("campo desconocido " + e.dataset + ".\"" + e.field + "\": se imprime vacío");
    } else if (e.kind == Expr::Kind::Name) {
      bindName(e);
    } else if (e.kind == Expr::Kind::Aggregate) {
      Accumulator a;
      a.function = e.name;
      // An aggregate with no argument only counts rows; accumulate then skips the sum, min and
      // max.
      a.arg = e.args.empty() ? nullptr : e.args[0].get();
      a.owner = owner;
      // A named band is looked up only on the page being bound.
      a.dataBand = e.band.empty() ? master : findDataBand(*curPage_, e.band);
      if (!a.dataBand) warnOnce(e.name + " sin banda de datos: da cero");
      a.ahead = printsAhead(owner, a.dataBand);
      // Each aggregate in the template gets its own accumulator slot, even when two are written
      // alike.
      e.slot = static_cast<int>(acc_.size());
      acc_.push_back(a);
      if (owner) aggregateBands_.insert(owner);
    }
  });
}

void Layout::bindName(Expr& e) {
  std::string u = hr::Upper(e.name);
  e.system = SystemValue::None;
  e.variable = -1;
  // Page, total pages and line numbers take precedence over a variable of the same name. DATE,
  // TIME and NOW are checked only after the variables, so a variable of that name shadows them.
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

}  // namespace hr::report::layout_detail

namespace hr::report {

// An empty or blank value becomes the empty text ''. A LimitError becomes a LayoutError that names
// the variable. A ParseError falls through to the literal text below.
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
  // A text value goes through parsing, so a text such as 1+2 becomes an expression, not the text
  // itself.
  if (value.isText()) return makeVariable(name, value.asText());
  Variable v{name, std::make_unique<Expr>()};
  v.expr->literal = RValue::fromValue(value);
  return v;
}

PreparedReport layoutReport(const std::shared_ptr<Template>& tpl,
                            const std::vector<DataSource>& data,
                            const std::vector<Variable>& variables) {
  // A fresh Layout is made for each call, so no state carries over from one report to the next.
  return layout_detail::Layout(tpl, data, variables).run();
}

std::vector<std::string> reportWarnings(const PreparedReport& report) {
  // The template source's warnings come first, then the layout's. Each text appears once, in the
  // order first seen.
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
    // Pages are numbered from 1, and their size is rounded to whole millimetres.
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
      // The item text is appended outside buf, so a long text is not cut to the buffer's 160
      // characters.
      out += buf + it.text + "\n";
    }
  }
  return out;
}

}  // namespace hr::report
