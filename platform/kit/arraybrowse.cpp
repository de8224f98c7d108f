#include "platform/kit/arraybrowse.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>
#include <stdexcept>

#include "platform/kit/application.h"
#include "platform/kit/celldelegate.h"
#include "platform/kit/detail.h"
#include "platform/kit/testdriver.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

struct TArrayBrowse::State {
  struct Col {
    std::string header, picture;
    Align align = Align::Left;
    bool alignSet = false;
    int width = -1;
    bool visible = true;
    std::function<std::string(const hr::Value&)> images;
  };
  TArrayBrowse* self = nullptr;
  hr::Value rows = hr::Array{};
  std::vector<Col> cols;
  std::vector<std::string> filters;
  std::vector<int> order;  // shown rows, 1-based array numbers
  int current = 0;         // selected array row
  int sortCol = 0;
  bool sortDesc = false;
  bool clickToSort = false;
  bool filterBar = false;
  QTableView* view = nullptr;
  QWidget* filterRow = nullptr;
  std::vector<QLineEdit*> filterEdits;
  class BrowseModel* model = nullptr;
  std::vector<std::unique_ptr<TBrowseColumn>> handles;

  // A source shown in place of rows: pageStart[k] counts the rows before
  // page k, one entry past the pages read; complete once the last is read.
  // The pages last used are kept, the most recent last.
  std::shared_ptr<TBrowseSource> source;
  std::vector<int> pageStart{0};
  bool complete = true;
  mutable std::vector<std::pair<int, hr::Array>> kept;
  static constexpr size_t kPagesKept = 4;
  static constexpr int kPagesReadThrough = 16;  // asked at once when reading the whole source

  int rowCount() const { return source ? pageStart.back() : int(rows.asArray().size()); }
  const hr::Value& rowAt(int row) const;
  const hr::Value& cell(int row, int col) const { return rowAt(row).at(size_t(col)); }
  std::string textOf(const hr::Value& row, int col) const {
    return detail::displayText(row.at(size_t(col)), cols[size_t(col - 1)].picture);
  }
  std::string cellText(int row, int col) const {
    if (row < 1 || row > rowCount() || col < 1 || col > int(cols.size())) return {};
    return textOf(rowAt(row), col);
  }
  bool ordered() const {
    return sortCol > 0 || std::any_of(filters.begin(), filters.end(), [](auto& f) { return !f.empty(); });
  }
  // Whether a row shows under the filter texts.
  bool passes(const hr::Value& row) const {
    for (size_t c = 0; c < filters.size(); ++c)
      if (!filters[c].empty() && !detail::containsNoCase(textOf(row, int(c) + 1), filters[c])) return false;
    return true;
  }
  const hr::Array& page(int k) const;
  void notePage(int k, int n, bool last);
  void sameCount(int k, int n) const;
  int readNextPage();
  void eachPage(const std::function<void(int k, const hr::Array& rows)>& fn);
  void orderSource();
  void rebuildOrder();
  void showCurrent();
  void applyColumns();
  void layoutFilters();
  void userMovedTo(int viewRow, int viewCol);
};

class BrowseModel : public QAbstractTableModel {
 public:
  explicit BrowseModel(TArrayBrowse::State& s) : s_(s) {}
  int rowCount(const QModelIndex& = {}) const override { return int(s_.order.size()); }
  int columnCount(const QModelIndex& = {}) const override { return int(s_.cols.size()); }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || i.row() >= int(s_.order.size())) return {};
    int row = s_.order[size_t(i.row())];
    const auto& col = s_.cols[size_t(i.column())];
    if (role == Qt::DisplayRole)
      return col.images ? QVariant() : QVariant(qs(s_.cellText(row, i.column() + 1)));
    if (role == Qt::DecorationRole && col.images) {
      std::string path = App().ResourcePath(col.images(s_.cell(row, i.column() + 1)));
      return path.empty() ? QVariant() : QVariant(detail::pictureFile(path));
    }
    if ((role == Qt::BackgroundRole || role == Qt::ForegroundRole) && s_.self->OnDrawRow) {
      Color back = clNone, fore = clNone;
      detail::fire(s_.self->OnDrawRow, row, back, fore);
      const Color& c = role == Qt::BackgroundRole ? back : fore;
      return c.none ? QVariant() : QVariant(QBrush(QColor(c.r, c.g, c.b)));
    }
    if (role == Qt::TextAlignmentRole) {
      const auto& c = s_.cols[size_t(i.column())];
      Align a = c.alignSet ? c.align
                           : (s_.cell(row, i.column() + 1).isNumber() ? Align::Right : Align::Left);
      int h = a == Align::Right    ? Qt::AlignRight
              : a == Align::Center ? Qt::AlignHCenter
                                   : Qt::AlignLeft;
      return h | Qt::AlignVCenter;
    }
    return {};
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal)
      return section < int(s_.cols.size()) ? qs(s_.cols[size_t(section)].header) : QVariant();
    return QString();  // the record selector draws its marker (RecordSelector)
  }
  void reset() {
    beginResetModel();
    endResetModel();
  }
  // A source's next page, when the grid reaches the last row read (the
  // sorted or filtered view holds the whole source already).
  bool canFetchMore(const QModelIndex& parent) const override {
    return !parent.isValid() && s_.source && !s_.complete && !s_.ordered();
  }
  void fetchMore(const QModelIndex& parent) override {
    if (!canFetchMore(parent)) return;
    const int before = s_.rowCount();
    const int added = s_.readNextPage();
    if (added == 0) return;
    beginInsertRows({}, before, before + added - 1);
    for (int r = before + 1; r <= before + added; ++r) s_.order.push_back(r);
    endInsertRows();
  }

 private:
  TArrayBrowse::State& s_;
};

namespace {

// A header of the browse. Qt measures a section's text in the bold face of
// its font, in case the section is painted highlighted (bold); a section
// that can never be painted bold, because the header does not highlight or
// the section has no text, is measured here in the face it is painted with,
// so the bold face is not looked up and loaded for a measure alone. The
// measure is Qt's own otherwise.
class BrowseHeader : public QHeaderView {
 public:
  BrowseHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
    // As QTableView makes its own headers.
    setSectionsClickable(true);
    setHighlightSections(true);
  }
  // The width a section needs to show its whole title.
  int titleWidth(int section) const { return sectionSizeFromContents(section).width(); }

 protected:
  QSize sectionSizeFromContents(int section) const override {
    QAbstractItemModel* m = model();
    if (!m) return QHeaderView::sectionSizeFromContents(section);
    const Qt::Orientation o = orientation();
    const QString text = m->headerData(section, o, Qt::DisplayRole).toString();
    if (highlightSections() && !text.isEmpty()) return QHeaderView::sectionSizeFromContents(section);
    ensurePolished();
    if (QVariant hint = m->headerData(section, o, Qt::SizeHintRole); hint.isValid())
      return qvariant_cast<QSize>(hint);
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    opt.section = section;
    const QVariant font = m->headerData(section, o, Qt::FontRole);
    opt.fontMetrics = QFontMetrics(font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : this->font());
    opt.text = text;
    const QVariant decoration = m->headerData(section, o, Qt::DecorationRole);
    opt.icon = qvariant_cast<QIcon>(decoration);
    if (opt.icon.isNull()) opt.icon = qvariant_cast<QPixmap>(decoration);
    if (isSortIndicatorShown()) opt.sortIndicator = QStyleOptionHeader::SortDown;
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this);
  }
};

// The record selector: the vertical header, with a triangle pointing at the
// current row. Drawn rather than written: no font the windows use has the
// character "\u25B6", and a fallback font (and its bold face, for the
// selected row) would be looked up and loaded for it alone.
class RecordSelector : public BrowseHeader {
 public:
  // current(section): whether the section shows the current row.
  RecordSelector(std::function<bool(int)> current, QWidget* parent)
      : BrowseHeader(Qt::Vertical, parent), current_(std::move(current)) {}

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override {
    // The style's header drawing leaves the painter clipped to nothing
    // when it had no clip before.
    painter->save();
    QHeaderView::paintSection(painter, rect, section);
    painter->restore();
    if (!current_(section)) return;
    const QPointF c = QRectF(rect).center();
    const qreal h = std::max<qreal>(3, std::min(rect.width(), rect.height()) * 0.25);
    const QPointF marker[] = {{c.x() - h * 0.8, c.y() - h}, {c.x() - h * 0.8, c.y() + h},
                              {c.x() + h * 0.9, c.y()}};
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(palette().color(QPalette::ButtonText));
    painter->drawPolygon(marker, 3);
    painter->restore();
  }

 private:
  std::function<bool(int)> current_;
};

int compareValues(const hr::Value& a, const hr::Value& b) {
  using T = hr::Value::Type;
  if (a.type() == b.type()) {
    switch (a.type()) {
      case T::Number:
        return a.asNumber() < b.asNumber() ? -1 : a.asNumber() > b.asNumber();
      case T::Date:
        return a.asDate() < b.asDate() ? -1 : a.asDate() > b.asDate();
      case T::DateTime:
        return a.asDateTime() < b.asDateTime() ? -1 : a.asDateTime() > b.asDateTime();
      case T::Logical:
        return int(a.asBool()) - int(b.asBool());
      default:
        break;
    }
  }
  return qs(detail::displayText(a, ""))
      .compare(qs(detail::displayText(b, "")), Qt::CaseInsensitive);
}

}  // namespace

const hr::Value& TArrayBrowse::State::rowAt(int row) const {
  if (!source) return rows.at(size_t(row));
  static const hr::Value nil;
  if (row < 1 || row > rowCount()) return nil;
  const int k = int(std::upper_bound(pageStart.begin(), pageStart.end(), row - 1) - pageStart.begin()) - 1;
  return page(k)[size_t(row - 1 - pageStart[size_t(k)])];
}

// Page k, read before: kept, or read again and kept in place of the one
// used longest ago.
const hr::Array& TArrayBrowse::State::page(int k) const {
  auto it = std::find_if(kept.begin(), kept.end(), [k](auto& p) { return p.first == k; });
  if (it != kept.end()) {
    std::rotate(it, it + 1, kept.end());
    return kept.back().second;
  }
  TBrowsePage again = source->Page(k);
  sameCount(k, int(again.rows.size()));
  if (kept.size() >= kPagesKept) kept.erase(kept.begin());
  kept.emplace_back(k, std::move(again.rows));
  return kept.back().second;
}

// Page k has n rows: learnt when it is the first past those read, and
// otherwise the count it had when it was first read.
void TArrayBrowse::State::notePage(int k, int n, bool last) {
  if (k + 1 < int(pageStart.size())) return sameCount(k, n);
  pageStart.push_back(pageStart.back() + n);
  complete = last || n == 0;
}

void TArrayBrowse::State::sameCount(int k, int n) const {
  if (n != pageStart[size_t(k) + 1] - pageStart[size_t(k)])
    throw std::runtime_error("The rows of the list changed while it was shown; load it again.");
}

// Reads the page after the last one read; the rows it added.
int TArrayBrowse::State::readNextPage() {
  if (complete) return 0;
  const int k = int(pageStart.size()) - 1;
  TBrowsePage next = source->Page(k);
  const int n = int(next.rows.size());
  notePage(k, n, next.last);
  if (kept.size() >= kPagesKept) kept.erase(kept.begin());
  kept.emplace_back(k, std::move(next.rows));
  return n;
}

// Every page of the source in order, those kept as they are, the others
// read several at a time (and learnt, past the last one read), not kept.
void TArrayBrowse::State::eachPage(const std::function<void(int k, const hr::Array& rows)>& fn) {
  int k = 0;
  while (!(complete && k + 1 >= int(pageStart.size()))) {
    auto it = std::find_if(kept.begin(), kept.end(), [k](auto& p) { return p.first == k; });
    if (it != kept.end()) {
      fn(k, it->second);
      ++k;
      continue;
    }
    std::vector<TBrowsePage> read = source->Pages(k, kPagesReadThrough);
    if (read.empty()) complete = true;
    for (const TBrowsePage& p : read) {
      notePage(k, int(p.rows.size()), p.last);
      fn(k, p.rows);
      ++k;
      if (complete && k + 1 >= int(pageStart.size())) break;
    }
  }
}

// The whole source read through: the rows that pass the filter, sorted by
// the values of the sort column (held until sorted).
void TArrayBrowse::State::orderSource() {
  std::vector<hr::Value> keys;
  eachPage([&](int k, const hr::Array& rowsOfPage) {
    for (size_t i = 0; i < rowsOfPage.size(); ++i) {
      if (!passes(rowsOfPage[i])) continue;
      order.push_back(pageStart[size_t(k)] + int(i) + 1);
      if (sortCol > 0) keys.push_back(rowsOfPage[i].at(size_t(sortCol)));
    }
  });
  if (sortCol == 0) return;
  std::vector<int> at(order.size());
  for (size_t i = 0; i < at.size(); ++i) at[i] = int(i);
  std::stable_sort(at.begin(), at.end(), [&](int a, int b) {
    int c = compareValues(keys[size_t(a)], keys[size_t(b)]);
    return sortDesc ? c > 0 : c < 0;
  });
  std::vector<int> sorted(order.size());
  for (size_t i = 0; i < at.size(); ++i) sorted[i] = order[size_t(at[i])];
  order = std::move(sorted);
}

void TArrayBrowse::State::rebuildOrder() {
  order.clear();
  if (source) {
    if (ordered())
      orderSource();
    else
      for (int r = 1; r <= rowCount(); ++r) order.push_back(r);
    model->reset();
    return;
  }
  int n = rowCount();
  for (int r = 1; r <= n; ++r)
    if (passes(rows.at(size_t(r)))) order.push_back(r);
  if (sortCol > 0) {
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
      int c = compareValues(cell(a, sortCol), cell(b, sortCol));
      return sortDesc ? c > 0 : c < 0;
    });
  }
  model->reset();
}

// Puts the view's selection on the current row (program side: no events).
void TArrayBrowse::State::showCurrent() {
  auto it = std::find(order.begin(), order.end(), current);
  if (it == order.end()) current = order.empty() ? 0 : order.front();
  it = std::find(order.begin(), order.end(), current);
  detail::WriteGuard g(self->impl().programWrite);
  if (it == order.end()) {
    view->selectionModel()->clearSelection();
    return;
  }
  int vr = int(it - order.begin());
  int vc = std::max(0, view->currentIndex().column());
  view->setCurrentIndex(model->index(vr, vc));
  view->selectRow(vr);
  view->verticalHeader()->viewport()->update();
}

void TArrayBrowse::State::applyColumns() {
  for (size_t c = 0; c < cols.size(); ++c) {
    view->setColumnHidden(int(c), !cols[c].visible);
    if (cols[c].width < 0) continue;
    // Never narrower than its title: a cut title names no column.
    int width = detail::scaled(cols[c].width);
    if (auto* header = dynamic_cast<BrowseHeader*>(view->horizontalHeader()))
      width = std::max(width, header->titleWidth(int(c)));
    view->setColumnWidth(int(c), width);
  }
  layoutFilters();
}

void TArrayBrowse::State::layoutFilters() {
  if (!filterRow) return;
  filterRow->setVisible(filterBar);
  // The edits are made and placed while the bar shows; they take the
  // filters' texts then.
  if (!filterBar) return;
  while (filterEdits.size() < cols.size()) {
    auto* e = new QLineEdit(filterRow);
    int col = int(filterEdits.size()) + 1;
    e->setObjectName(QStringLiteral("filter%1").arg(col));
    QObject::connect(e, &QLineEdit::textEdited, e, [this, col](const QString& t) {
      if (self->impl().dying) return;
      int before = current;
      filters[size_t(col - 1)] = ss(t);
      rebuildOrder();
      showCurrent();
      if (current != before) detail::fire(self->OnChange);
    });
    filterEdits.push_back(e);
  }
  int x0 = view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0;
  x0 += view->frameWidth();
  for (size_t c = 0; c < filterEdits.size(); ++c) {
    QLineEdit* e = filterEdits[c];
    bool shown = c < cols.size() && !view->isColumnHidden(int(c));
    e->setVisible(shown);
    if (!shown) continue;
    int x = x0 + view->horizontalHeader()->sectionViewportPosition(int(c));
    e->setGeometry(x, 0, view->columnWidth(int(c)), filterRow->height());
    detail::WriteGuard g(self->impl().programWrite);
    if (ss(e->text()) != filters[c]) e->setText(qs(filters[c]));
  }
}

void TArrayBrowse::State::userMovedTo(int viewRow, int viewCol) {
  (void)viewCol;
  int row = viewRow >= 0 && viewRow < int(order.size()) ? order[size_t(viewRow)] : 0;
  if (row == current) return;
  current = row;
  view->verticalHeader()->viewport()->update();
  detail::fire(self->OnChange);
}

TArrayBrowse::TArrayBrowse(TControl* parent, std::string name)
    : TControl(parent, std::move(name),
               [&] {
                 auto d = std::make_unique<detail::ControlImpl>();
                 auto* w = new QWidget(detail::containerOf(parent));
                 d->widget = w;
                 return d;
               }()),
      s_(new State) {
  s_->self = this;
  QWidget* w = impl().widget;
  auto* layout = new QVBoxLayout(w);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  s_->filterRow = new QWidget(w);
  s_->filterRow->setFixedHeight(detail::scaled(22));
  s_->filterRow->setVisible(false);
  s_->view = new QTableView(w);
  layout->addWidget(s_->filterRow);
  layout->addWidget(s_->view);
  // The headers are in place and set up before the model: given to the view
  // afterwards, each would be handed the model, and set up for it, again.
  // They are made before the grid is shown, so they show with it.
  s_->view->setHorizontalHeader(new BrowseHeader(Qt::Horizontal, s_->view));
  s_->view->setVerticalHeader(new RecordSelector(
      [s = s_](int section) {
        return section < int(s->order.size()) && s->order[size_t(section)] == s->current;
      },
      s_->view));
  s_->view->verticalHeader()->setVisible(false);
  s_->view->verticalHeader()->setDefaultSectionSize(detail::scaled(20));
  s_->view->verticalHeader()->setFixedWidth(detail::scaled(16));
  s_->view->horizontalHeader()->setHighlightSections(false);
  // The container may already be showing (a browse made after its window
  // appeared): its grid is shown with it.
  s_->view->show();
  s_->model = new BrowseModel(*s_);
  s_->model->setParent(s_->view);
  s_->view->setModel(s_->model);
  s_->view->setItemDelegate(new detail::TextCellDelegate(s_->view));
  s_->view->setSelectionBehavior(QAbstractItemView::SelectRows);
  s_->view->setSelectionMode(QAbstractItemView::SingleSelection);
  s_->view->setEditTriggers(QAbstractItemView::NoEditTriggers);

  State* s = s_;
  QObject::connect(s->view->selectionModel(), &QItemSelectionModel::currentChanged, s->view,
                   [this, s](const QModelIndex& now) {
                     if (impl().dying || !impl().userAction()) return;
                     s->userMovedTo(now.row(), now.column());
                   });
  QObject::connect(s->view, &QTableView::doubleClicked, s->view, [this, s](const QModelIndex& i) {
    if (impl().dying) return;
    s->userMovedTo(i.row(), i.column());
    detail::fire(OnDblClick);
  });
  QObject::connect(s->view->horizontalHeader(), &QHeaderView::sectionClicked, s->view,
                   [this, s](int section) {
                     if (impl().dying || !s->clickToSort) return;
                     SortByColumn(section + 1);
                   });
  auto relayout = [s] { s->layoutFilters(); };
  QObject::connect(s->view->horizontalHeader(), &QHeaderView::sectionResized, s->view, relayout);
  QObject::connect(s->view->horizontalHeader(), &QHeaderView::geometriesChanged, s->view, relayout);
  detail::watchFocus(impl());
}

TArrayBrowse::~TArrayBrowse() {
  impl().dying = true;
  delete s_;
}

void TArrayBrowse::SetArray(const hr::Value& rows, const std::vector<std::string>& headers,
                            bool clickToSort) {
  s_->source.reset();
  s_->kept.clear();
  s_->pageStart = {0};
  s_->complete = true;
  s_->rows = rows.isArray() ? rows : hr::Value(hr::Array{});
  show(headers, clickToSort);
}

void TArrayBrowse::SetSource(std::shared_ptr<TBrowseSource> source, const std::vector<std::string>& headers,
                             bool clickToSort) {
  s_->rows = hr::Value(hr::Array{});
  s_->kept.clear();
  s_->pageStart = {0};
  s_->source = std::move(source);
  s_->complete = !s_->source;
  s_->readNextPage();
  show(headers, clickToSort);
}

void TArrayBrowse::show(const std::vector<std::string>& headers, bool clickToSort) {
  size_t n = headers.size();
  if (s_->rowCount() > 0) n = std::max(n, s_->rowAt(1).len());
  s_->cols.resize(n);
  for (size_t c = 0; c < n; ++c) s_->cols[c].header = c < headers.size() ? headers[c] : "";
  s_->filters.assign(n, "");
  s_->sortCol = 0;
  s_->sortDesc = false;
  s_->clickToSort = clickToSort;
  s_->current = s_->rowCount() > 0 ? 1 : 0;
  s_->rebuildOrder();
  s_->applyColumns();
  s_->showCurrent();
}

hr::Value TArrayBrowse::aArray() const { return s_->rows; }

void TArrayBrowse::Refresh() {
  if (s_->current > s_->rowCount()) s_->current = s_->rowCount();
  s_->rebuildOrder();
  s_->applyColumns();
  s_->showCurrent();
}

void TArrayBrowse::AddRow(const hr::Value& row) {
  if (s_->source) throw std::logic_error("AddRow: " + Name() + " shows a source, not an array");
  s_->rows.push(row);
  if (s_->cols.size() < row.len()) {
    s_->cols.resize(row.len());
    s_->filters.resize(row.len());
  }
  if (s_->current == 0) s_->current = s_->rowCount();
  Refresh();
}

int TArrayBrowse::RowCount() const { return s_->rowCount(); }
int TArrayBrowse::ColumnCount() const { return int(s_->cols.size()); }

TBrowseColumn* TArrayBrowse::Column(int index) {
  if (index < 1 || index > ColumnCount()) return nullptr;
  auto& h = s_->handles;
  while (int(h.size()) < index)
    h.push_back(std::make_unique<TBrowseColumn>(this, int(h.size()) + 1));
  return h[size_t(index - 1)].get();
}

void TArrayBrowse::SetRecordSelector(bool on) {
  s_->view->verticalHeader()->setVisible(on);
  s_->layoutFilters();
}
void TArrayBrowse::SetFilterBar(bool on) {
  s_->filterBar = on;
  s_->layoutFilters();
}
bool TArrayBrowse::FilterBar() const { return s_->filterBar; }
void TArrayBrowse::SetClickToSort(bool on) { s_->clickToSort = on; }
void TArrayBrowse::SetHeaderHeight(int pixels) {
  s_->view->horizontalHeader()->setFixedHeight(detail::scaled(pixels));
}
void TArrayBrowse::SetRowDividers(bool on) { s_->view->setShowGrid(on); }

int TArrayBrowse::nArrayAt() const { return s_->current; }

void TArrayBrowse::SetArrayAt(int row) {
  if (std::find(s_->order.begin(), s_->order.end(), row) == s_->order.end()) return;
  s_->current = row;
  s_->showCurrent();
}

hr::Value TArrayBrowse::GetValue(int column) const {
  if (s_->current < 1) return {};
  return s_->cell(s_->current, column);
}

int TArrayBrowse::nColumn() const {
  if (s_->cols.empty()) return 0;
  int c = s_->view->currentIndex().column();
  return c < 0 ? 1 : c + 1;
}

void TArrayBrowse::SetColumn(int column) {
  if (column < 1 || column > ColumnCount()) return;
  detail::WriteGuard g(impl().programWrite);
  QModelIndex i = s_->view->currentIndex();
  s_->view->setCurrentIndex(s_->model->index(std::max(0, i.row()), column - 1));
}

void TArrayBrowse::SetFilter(int column, const std::string& text) {
  if (column < 1 || column > ColumnCount()) return;
  s_->filters[size_t(column - 1)] = text;
  s_->rebuildOrder();
  s_->showCurrent();
  s_->layoutFilters();
}

std::string TArrayBrowse::Filter(int column) const {
  return column >= 1 && column <= ColumnCount() ? s_->filters[size_t(column - 1)] : "";
}

void TArrayBrowse::SortByColumn(int column) {
  if (column < 1 || column > ColumnCount()) return;
  if (s_->sortCol == column)
    s_->sortDesc = !s_->sortDesc;
  else {
    s_->sortCol = column;
    s_->sortDesc = false;
  }
  s_->rebuildOrder();
  s_->view->horizontalHeader()->setSortIndicatorShown(true);
  s_->view->horizontalHeader()->setSortIndicator(
      column - 1, s_->sortDesc ? Qt::DescendingOrder : Qt::AscendingOrder);
  s_->showCurrent();
}

std::vector<int> TArrayBrowse::VisibleRowNumbers() const {
  if (s_->source && !s_->complete) {
    s_->eachPage([](int, const hr::Array&) {});
    s_->rebuildOrder();
    s_->showCurrent();
  }
  return s_->order;
}

hr::Array TArrayBrowse::VisibleRows() const {
  hr::Array out;
  for (int r : VisibleRowNumbers()) out.push_back(s_->rowAt(r));
  return out;
}

std::string TArrayBrowse::CellText(int row, int column) const { return s_->cellText(row, column); }

// ---- test driver actions on the browse (the driver is a friend)

namespace {
void checkUsable(TArrayBrowse& b, const char* action) {
  if (!b.impl().widget->isEnabled())
    throw std::runtime_error(std::string(action) + ": " + b.Name() + " is disabled");
}
}  // namespace

void TestDriver::SelectRow(TArrayBrowse& browse, int arrayRow) {
  checkUsable(browse, "SelectRow");
  detail::driverFocus(browse);
  auto& order = browse.s_->order;
  auto it = std::find(order.begin(), order.end(), arrayRow);
  if (it == order.end())
    throw std::runtime_error("SelectRow: row " + std::to_string(arrayRow) + " is not shown");
  QTableView* view = browse.s_->view;
  int col = std::max(0, view->currentIndex().column());
  view->setCurrentIndex(view->model()->index(int(it - order.begin()), col));
}

void TestDriver::DblClickRow(TArrayBrowse& browse, int arrayRow) {
  SelectRow(browse, arrayRow);
  QTableView* view = browse.s_->view;
  emit view->doubleClicked(view->currentIndex());
}

void TestDriver::ClickHeader(TArrayBrowse& browse, int column) {
  checkUsable(browse, "ClickHeader");
  emit browse.s_->view->horizontalHeader()->sectionClicked(column - 1);
}

void TestDriver::TypeFilter(TArrayBrowse& browse, int column, const std::string& text) {
  checkUsable(browse, "TypeFilter");
  detail::driverFocus(browse);
  if (!browse.FilterBar())
    throw std::runtime_error("TypeFilter: " + browse.Name() + " has no filter bar");
  auto& edits = browse.s_->filterEdits;
  if (column < 1 || column > int(edits.size()))
    throw std::runtime_error("TypeFilter: no column " + std::to_string(column));
  if (!browse.s_->cols[size_t(column - 1)].visible)
    throw std::runtime_error("TypeFilter: column " + std::to_string(column) + " is hidden");
  QLineEdit* e = edits[size_t(column - 1)];
  e->setText(qs(text));
  emit e->textEdited(e->text());
}

// ---- columns

void TBrowseColumn::SetHeader(const std::string& text) {
  browse_->s_->cols[size_t(index_ - 1)].header = text;
  browse_->s_->model->reset();
  browse_->s_->showCurrent();
}
std::string TBrowseColumn::Header() const { return browse_->s_->cols[size_t(index_ - 1)].header; }
void TBrowseColumn::SetPicture(const std::string& picture) {
  browse_->s_->cols[size_t(index_ - 1)].picture = picture;
  browse_->s_->model->reset();
  browse_->s_->showCurrent();
}
std::string TBrowseColumn::Picture() const { return browse_->s_->cols[size_t(index_ - 1)].picture; }
void TBrowseColumn::SetAlign(Align align) {
  auto& c = browse_->s_->cols[size_t(index_ - 1)];
  c.align = align;
  c.alignSet = true;
  browse_->s_->model->reset();
  browse_->s_->showCurrent();
}
void TBrowseColumn::SetWidth(int pixels) {
  browse_->s_->cols[size_t(index_ - 1)].width = pixels;
  browse_->s_->applyColumns();
}
int TBrowseColumn::Width() const {
  return detail::unscaled(browse_->s_->view->columnWidth(index_ - 1));
}
void TBrowseColumn::FitToValues() {
  QTableView* view = browse_->s_->view;
  const QFontMetrics metrics(view->font());
  int widest = 0;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    widest = std::max(widest, metrics.horizontalAdvance(
                                  view->model()->index(r, index_ - 1).data().toString()));
  // The cell's text margins, as the grid draws them, and one pixel for
  // rounding between screen and design pixels.
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  SetWidth(std::max(Width(), detail::unscaled(widest + 2 * margin) + 1));
}
void TBrowseColumn::SetVisible(bool visible) {
  browse_->s_->cols[size_t(index_ - 1)].visible = visible;
  browse_->s_->applyColumns();
}
void TBrowseColumn::SetImages(std::function<std::string(const hr::Value&)> pictureOf) {
  browse_->s_->cols[size_t(index_ - 1)].images = std::move(pictureOf);
  browse_->s_->model->reset();
  browse_->s_->showCurrent();
}
bool TBrowseColumn::Visible() const { return browse_->s_->cols[size_t(index_ - 1)].visible; }

}  // namespace hr::kit
