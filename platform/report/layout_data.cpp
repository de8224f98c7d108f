// The rows a data band walks: data sets read once, filters, key look-ups,
// groups, keep-together blocks and totals.

#include "platform/report/layout_engine.h"

namespace hr::report::layout_detail {

// Every row of a data set, read once through its callbacks.
const std::vector<Row>& Layout::rowsOf(int ds) {
  // Each data set is walked through first, next and eof only once. Later calls return the stored
  // rows, so changes in the source after the first read are not seen.
  auto& cached = cache_[ds];
  if (cached) return *cached;
  cached.emplace();
  auto& src = data_[ds];
  src.first();
  while (!src.eof()) {
    Row r;
    r.reserve(src.fields.size());
    // Fields are read by name in the order of fields, so a value's position in the row is the
    // field index that field() uses.
    for (auto& f : src.fields) r.push_back(RValue::fromValue(src.value(f)));
    cached->push_back(std::move(r));
    src.next();
  }
  return *cached;
}

// Adds the current row to every accumulator counting this band. count goes up even when there is
// no argument. The first value sets both min and max, and later values are compared against them.
void Layout::accumulate(const Band* dataBand) {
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

Layout::Rows Layout::rowsFor(const Band& b) {
  Rows r;
  // A band with no data-set name, or an unknown one, gets numbered rows: rowCount of them, or zero
  // when rowCount is not positive.
  r.ds = b.dataSetName.empty() ? -1 : dataSetIndex(b.dataSetName);
  if (r.ds < 0) {
    if (!b.dataSetName.empty())
      warnOnce("banda " + b.name + ": no hay datos \"" + b.dataSetName + "\"");
    r.count = b.rowCount > 0 ? static_cast<size_t>(b.rowCount) : 0;
    if (b.filter) {  // a filter on numbered rows keeps those it lets through
      size_t kept = 0;
      // line_ gives the filter the row numbers 1, 2, and so on. Counting stops once more than
      // kMaxBands rows are kept.
      for (size_t i = 0; i < r.count && kept <= kMaxBands; ++i) {
        line_ = static_cast<int>(i + 1);
        if (evaluate(*b.filter, *this).asBool()) ++kept;
      }
      r.count = kept;
    }
    return r;
  }
  // The filter below moves the data set's current row, so the row is saved here and put back
  // before returning.
  Row saved = current_[r.ds];
  if (KeyIndex* index = keyIndexOf(b, r.ds)) {
    // This is the fast path for an equality filter: the other side is evaluated once with the
    // current rows, and the matching rows come back in data-set order.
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

std::string Layout::keyText(const RValue& v) {
  return v.isDate() ? RValue(v.asDate()).toText() : v.toText();
}

void Layout::reads(const Expr& e, int ds, Reads& r) {
  // Records what the expression depends on: fields of ds, fields of other data sets, or values
  // that can change between rows. Those are aggregates, and names other than DATE.
  if (e.kind == Expr::Kind::Field) (e.dataSetIndex == ds ? r.own : r.others) = true;
  if (e.kind == Expr::Kind::Aggregate ||
      (e.kind == Expr::Kind::Name && e.system != SystemValue::Date))
    r.more = true;
  for (auto& a : e.args) reads(*a, ds, r);
}

Layout::KeyIndex* Layout::keyIndexOf(const Band& b, int ds) {
  // The result is cached per band, including a failure stored as an empty optional, so each filter
  // is analysed only once.
  if (!b.filter) return nullptr;
  auto found = keyIndex_.find(&b);
  if (found != keyIndex_.end()) return found->second ? &*found->second : nullptr;
  std::optional<KeyIndex>& slot = keyIndex_[&b];
  const Expr& f = *b.filter;
  // Only an equality at the top of the filter qualifies. Example: ORDERS.CUST = CUSTOMERS.ID on an
  // ORDERS band. One side reads only the band's own fields; the other reads no own field,
  // aggregate or variable. Either side may be the own one.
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
      // Each row's own-side key maps to the indexes of the rows that have that key, in row order.
      index.rows[keyText(evaluate(*index.own, *this))].push_back(i);
    }
    current_[ds] = std::move(saved);
    slot = std::move(index);
    return &*slot;
  }
  return nullptr;
}

void Layout::setRow(const Rows& r, size_t i) {
  line_ = static_cast<int>(i + 1);
  if (r.ds >= 0) current_[r.ds] = *r.rows[i];
}

// One data band with its header, groups and footer, for all its rows.
void Layout::runNode(const DataNode& n, const PageTree& tree) {
  Rows rows = rowsFor(*n.band);
  // A band with no rows prints nothing, not even its header or footer.
  if (rows.count == 0) return;
  // line_ is restored afterwards, so a master's line number comes back after its details have
  // printed.
  int savedLine = line_;
  setRow(rows, 0);
  if (n.header) {
    place(*n.header);
    if (n.header->reprintOnNewPage) reprint_.push_back(n.header);
  }
  runRange(n, tree, rows, 0, rows.count, 0);
  // reprint_ works as a stack: pushed on entry and popped on leaving, so nested headers unwind in
  // order.
  if (n.header && n.header->reprintOnNewPage) reprint_.pop_back();
  if (n.header) closeAhead(n.header);
  if (n.footer) place(*n.footer);
  line_ = savedLine;
}

// Rows [a, b) inside the groups above level g.
void Layout::runRange(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a, size_t b,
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

void Layout::runGroup(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a, size_t b,
                      size_t g) {
  const Band& gh = *n.groupHeaders[g];
  // The retry below happens at most once. The second print stays wherever it ends.
  bool keep = gh.keepTogether && !fresh_;
  std::optional<Snapshot> snap;
  // The snapshot also holds the accumulators, so totals counted during the failed attempt are
  // undone.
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

void Layout::printGroup(const DataNode& n, const PageTree& tree, const Rows& rows, size_t a,
                        size_t b, size_t g) {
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

void Layout::runRow(const DataNode& n, const PageTree& tree, const Rows& rows, size_t i) {
  // A row is kept together only when its band has detail bands.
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
bool Layout::detailsEmpty(const DataNode& n) {
  if (n.band->printIfDetailEmpty) return false;
  bool any = false;  // detail bands without bound data do not count
  for (auto& child : n.children) {
    // A detail band with no bound data set neither prints rows nor counts as empty.
    if (dataSetIndex(child->band->dataSetName) < 0) continue;
    any = true;
    // rowsFor runs with the master row current, so the detail filters see it.
    if (rowsFor(*child->band).count > 0) return false;
  }
  return any;
}

void Layout::printRow(const DataNode& n, const PageTree& tree, const Rows& rows, size_t i) {
  setRow(rows, i);
  if (detailsEmpty(n)) return;
  // The row is set again because rowsFor on numbered details can change line_.
  setRow(rows, i);
  place(*n.band, true);
  for (auto& child : n.children) runNode(*child, tree);
  // The details have moved the current rows and line_, so the master row is set back before
  // closing it.
  setRow(rows, i);
  closeAhead(n.band);
}

Layout::Snapshot Layout::snapshot() const {
  // Output is recorded as sizes, so restore can only cut back what was appended since. pending_,
  // acc_ and reprint_ are copied whole.
  return {out_.pages.size(),
          out_.pages.back().items.size(),
          out_.pages.back().bands.size(),
          out_.charts.size(),
          deferred_.size(),
          placedBands_,
          out_.warnings.size(),
          pending_,
          acc_,
          reprint_,
          y_,
          limit_,
          colTop_,
          col_,
          pageNo_,
          line_,
          fresh_,
          firstOfTemplatePage_};
}

void Layout::restore(const Snapshot& s) {
  // Pages are cut first, then the last remaining page's items and bands are cut back to what it
  // had.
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

void Layout::resolveDeferred() {
  // The total is fixed before any deferred text is filled.
  totalPages_ = static_cast<int>(out_.pages.size());
  for (auto& d : deferred_) {
    // Each deferred text sees its own page number.
    pageNo_ = static_cast<int>(d.page) + 1;
    for (size_t k = 0; k < d.memo->text.pieces.size(); ++k)
      if (!d.done[k]) d.done[k] = pieceText(*d.memo, d.memo->text.pieces[k]);
    fill(d);
  }
}

}  // namespace hr::report::layout_detail
