// Bands on pages: columns, page breaks, stretching and split bands,
// sub-reports, and the items a band puts on a page.

#include "platform/report/layout_engine.h"

namespace hr::report::layout_detail {

const Band* Layout::bandOf(const ReportPage& page, BandKind kind) const {
  for (const Band& b : page.bands)
    if (b.kind == kind) return &b;
  return nullptr;
}

void Layout::runPage(const ReportPage& page) {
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
void Layout::runBody(const ReportPage& page) {
  const PageTree& tree = trees_[&page];
  const Band* title = bandOf(page, BandKind::ReportTitle);
  if (&page != curPageC_ && title) place(*title);  // a sub-report's title
  for (auto& n : tree.roots) runNode(*n, tree);
  if (title) closeAhead(title);
  if (auto* s = bandOf(page, BandKind::ReportSummary)) place(*s);
}

// Left edge of the body: the margin, the column and the sub-report.
double Layout::bodyX() const {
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

void Layout::newPage() {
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

void Layout::finishPage(bool last) {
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
void Layout::breakColumnOrPage() {
  if (col_ + 1 < curPageC_->columns) {
    ++col_;
    y_ = colTop_;
    fresh_ = true;
    return;
  }
  finishPage(false);
  newPage();
}

// Page title, header and footer bands: full width, where y_ is.
void Layout::placeFixed(const Band& b) {
  for (auto& s : b.subreports)
    warnOnce("subreporte " + s.name + " en la banda " + b.name +
             ": en el título y los encabezados o pies de página no se imprime");
  commit(b, build(b), pixels(curPageC_->leftMargin));
  placeChildren(b, 0);
}

// Places a body band, moving to the next column or page first when it
// does not fit. A stretched band taller than the room left splits its
// stretching memos over the pages.
void Layout::place(const Band& b, bool counts, int childDepth) {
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

void Layout::placeChildren(const Band& b, int depth) {
  if (b.child.empty()) return;
  auto it = curTree().byName.find(hr::Upper(b.child));
  if (it == curTree().byName.end() || it->second->kind != BandKind::Child) return;
  if (depth >= 32)
    throw LayoutError("La banda " + b.name + " tiene más de 32 bandas hijas encadenadas");
  place(*it->second, false, depth + 1);
}

// Sub-reports of a band print their page inline, from where the object
// sits, and the flow goes on under whichever ends lower.
void Layout::runSubreports(const Band& b, double top) {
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
      throw LayoutError("El subreporte " + s.name +
                        " se anida a más de 8 niveles (¿se incluye a sí mismo?)");
    ++subDepth_;
    double savedX = subX_;
    const ReportPage* savedPage = bandPage_;
    subX_ += s.rect.x;
    bandPage_ = page;
    y_ = top + s.rect.y;
    fresh_ = false;
    size_t pageBefore = out_.pages.size();
    runBody(*page);
    if (out_.pages.size() == pageBefore)
      bottom = std::max(bottom, y_);
    else
      bottom = y_;
    subX_ = savedX;
    bandPage_ = savedPage;
    --subDepth_;
  }
  y_ = bottom;
}

Layout::Built Layout::build(const Band& b) {
  Built bt;
  bt.height = b.height;
  for (auto& obj : b.objects) bt.items.push_back(makeItem(obj, bt, &b));
  if (b.stretched) stretch(bt);
  return bt;
}

bool Layout::isStretching(const Item& it) const {
  return it.kind == Item::Kind::Text && it.memo().stretch == MemoView::Stretch::ActualHeight;
}

// Memos that stretch grow to their text; the band grows to hold them and
// memos that take the band's height follow it.
void Layout::stretch(Built& bt) {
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

bool Layout::splittable(const Built& bt) const {
  if (!bt.deferred.empty()) return false;
  for (auto& it : bt.items)
    if (isStretching(it)) return true;
  return false;
}

// Cuts a stretched band at room: what fits stays in bt, the rest of its
// stretching memos and the objects under the cut go to the band returned.
Layout::Built Layout::split(Built& bt, double room) {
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
void Layout::commit(const Band& b, Built bt, double x0, bool reprinted) {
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

void Layout::commitItems(Built bt, double x0, double y0) {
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

void Layout::resetOwnedBy(const Band* b) {
  for (auto& a : acc_)
    if (a.owner == b && !a.ahead) a.reset();
}

bool Layout::usesAhead(const Expr& e) const {
  if (e.kind == Expr::Kind::Aggregate && e.slot >= 0 && acc_[e.slot].ahead) return true;
  for (auto& a : e.args)
    if (usesAhead(*a)) return true;
  return false;
}

Item Layout::makeItem(const ViewObject& obj, Built& bt, const Band* band) {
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

std::string Layout::pieceText(const MemoView& m, const TextPiece& p) {
  if (!p.expr) return p.literal;
  RValue v = evaluate(*p.expr, *this);
  if (m.hideZeros && v.isNumber() && v.asNumber().isZero()) return "";
  return m.displayFormat.apply(v);
}

// The header's rows have all printed: its totals are final now.
void Layout::closeAhead(const Band* owner) {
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

void Layout::fill(const Deferred& d) {
  std::string text;
  for (auto& t : d.done) text += t ? *t : std::string();
  out_.pages[d.page].items[d.item].text = std::move(text);
}

ChartData Layout::chartData(const ChartView& c) {
  ChartData cd;
  for (auto& s : c.series) {
    ChartData::Series out;
    out.type = s.type;
    if (s.typeSource) {
      RValue t = evaluate(*s.typeSource, *this);
      if (auto type = chartTypeFrom(t))
        out.type = *type;
      else
        warnOnce("gráfica " + c.name + ": tipo de serie \"" + t.toText() + "\" desconocido");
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

}  // namespace hr::report::layout_detail
