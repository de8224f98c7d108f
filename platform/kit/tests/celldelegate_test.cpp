// The grids' cell painter draws every cell exactly as Qt's own delegate
// does: the same pixels for plain, aligned, coloured, selected, elided and
// empty cells, for texts of several lines (wrapped or not, as many lines as
// fit, the last one shown elided), for repeated texts drawn from the
// layouts it keeps (after a change of font, size, alignment or elide mode
// too), and for the cells it leaves to Qt (pictures, check boxes, the focus
// frame).
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>

#include "platform/kit/celldelegate.h"
#include "platform/kit/detail.h"

namespace {

using hr::kit::detail::TextCellDelegate;

struct Cell {
  Cell(const char* t, int a = Qt::AlignLeft | Qt::AlignVCenter, QColor f = {}, QColor b = {})
      : text(t), align(a), fore(f), back(b) {}
  const char* text;
  int align;
  QColor fore, back;
};

// Rows of cells covering what the grids show, and what the painter hands
// back to Qt.
std::unique_ptr<QStandardItemModel> cells() {
  const Cell rows[][4] = {
      {{"ANA LOPEZ"}, {"8500.00", Qt::AlignRight | Qt::AlignVCenter}, {"Centro", Qt::AlignHCenter | Qt::AlignVCenter}, {""}},
      {{"UN NOMBRE MUY LARGO QUE NO CABE EN LA COLUMNA"}, {"123456789012345678901234567890", Qt::AlignRight | Qt::AlignVCenter},
       {"Ñandú áéíóú"}, {"arriba", Qt::AlignLeft | Qt::AlignTop}},
      {{"rojo", Qt::AlignLeft | Qt::AlignVCenter, QColor(200, 0, 0)}, {"fondo", Qt::AlignLeft | Qt::AlignVCenter, {}, QColor(255, 255, 0)},
       {"abajo", Qt::AlignRight | Qt::AlignBottom}, {"dos\nlíneas"}},
      {{"\tTab"}, {"x"}, {"JUAN PEREZ", Qt::AlignLeft | Qt::AlignVCenter, QColor(0, 0, 128), QColor(200, 255, 200)}, {"fin"}},
      {{"UN TEXTO LARGO ABAJO EN VARIAS LINEAS", Qt::AlignLeft | Qt::AlignBottom},
       {"arriba y largo que no cabe", Qt::AlignLeft | Qt::AlignTop},
       {"centrado\nen\ntres líneas", Qt::AlignHCenter | Qt::AlignVCenter}, {"dos\nlíneas", Qt::AlignRight | Qt::AlignBottom}},
  };
  auto model = std::make_unique<QStandardItemModel>(5, 4);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) {
      const Cell& cell = rows[r][c];
      auto* item = new QStandardItem(QString::fromUtf8(cell.text));
      item->setTextAlignment(Qt::Alignment(cell.align));
      if (cell.fore.isValid()) item->setForeground(cell.fore);
      if (cell.back.isValid()) item->setBackground(cell.back);
      model->setItem(r, c, item);
    }
  return model;
}

// The grid painted with the given delegate (the view owns it unless it has
// an owner already).
QImage painted(QAbstractItemModel* model, QAbstractItemDelegate* delegate,
               const std::function<void(QTableView&)>& setUp) {
  QTableView view;
  view.setModel(model);
  if (!delegate->parent()) delegate->setParent(&view);
  view.setItemDelegate(delegate);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.verticalHeader()->setDefaultSectionSize(20);
  view.setColumnWidth(0, 120);
  view.setColumnWidth(1, 90);
  view.setColumnWidth(2, 100);
  view.setColumnWidth(3, 4);
  view.resize(400, 220);
  setUp(view);
  return view.grab().toImage();
}

// Pixels that differ between two pictures of the same size.
int differences(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

struct Case {
  const char* name;
  std::function<void(QTableView&)> setUp;
};

TEST(TextCellDelegate, PaintsEveryCellAsQtsOwnDelegate) {
  hr::kit::detail::ensureApp();
  auto model = cells();
  const Case cases[] = {
      {"plain", [](QTableView&) {}},
      {"second row selected", [](QTableView& v) { v.selectRow(1); }},
      {"row with colours selected", [](QTableView& v) { v.selectRow(2); }},
      {"no word wrap", [](QTableView& v) { v.setWordWrap(false); }},
      {"elided in the middle", [](QTableView& v) { v.setTextElideMode(Qt::ElideMiddle); }},
      {"narrow columns", [](QTableView& v) {
         v.setColumnWidth(0, 40);
         v.setColumnWidth(1, 7);
       }},
      {"short rows", [](QTableView& v) { v.verticalHeader()->setDefaultSectionSize(8); }},
      {"wide last column, rows of two lines", [](QTableView& v) {
         v.setColumnWidth(3, 70);
         v.verticalHeader()->setDefaultSectionSize(30);
       }},
      {"rows of a line and a half", [](QTableView& v) {
         v.setColumnWidth(3, 70);
         v.verticalHeader()->setDefaultSectionSize(22);
       }},
      {"rows of a line and a half, no word wrap", [](QTableView& v) {
         v.setColumnWidth(3, 70);
         v.verticalHeader()->setDefaultSectionSize(22);
         v.setWordWrap(false);
       }},
      {"disabled", [](QTableView& v) { v.setEnabled(false); }},
      {"bold font", [](QTableView& v) {
         QFont f("Arial");
         f.setBold(true);
         f.setPixelSize(15);
         v.setFont(f);
       }},
  };
  for (const Case& c : cases) {
    QImage ours = painted(model.get(), new TextCellDelegate, c.setUp);
    QImage qts = painted(model.get(), new QStyledItemDelegate, c.setUp);
    ASSERT_FALSE(ours.isNull()) << c.name;
    EXPECT_EQ(differences(ours, qts), 0) << c.name;
  }
}

// A grid's texts repeat down its columns, and the same name sits in a wide
// and in a narrow column.
std::unique_ptr<QStandardItemModel> repeatedCells() {
  const char* names[] = {"MEDINA PEREZ RAUL", "GUTIERREZ HERRERA ALEJANDRA", "MEDINA PEREZ RAUL",
                         "MEDINA PEREZ RAUL", "GUTIERREZ HERRERA ALEJANDRA", "MEDINA PEREZ RAUL"};
  auto model = std::make_unique<QStandardItemModel>(6, 4);
  for (int r = 0; r < 6; ++r) {
    const QString row[] = {names[r], r % 2 ? "109" : "108", r < 3 ? "17/01/2026" : "29/01/2026", names[r]};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QStandardItem(row[c]);
      item->setTextAlignment(c == 1 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
      model->setItem(r, c, item);
    }
  }
  return model;
}

// One painter kept through paints that change what its kept layouts
// depend on: each paint matches Qt's own delegate under the same change.
TEST(TextCellDelegate, RepeatedTextsDrawnFromKeptLayoutsAsQtsOwnDelegate) {
  hr::kit::detail::ensureApp();
  auto model = repeatedCells();
  QObject owner;
  auto* kept = new TextCellDelegate(&owner);
  const Case steps[] = {
      {"first paint", [](QTableView&) {}},
      {"the same cells again", [](QTableView&) {}},
      {"a row selected", [](QTableView& v) { v.selectRow(1); }},
      {"another font", [](QTableView& v) {
         QFont f("Arial");
         f.setPixelSize(14);
         v.setFont(f);
       }},
      {"the first font again", [](QTableView&) {}},
      {"other column widths", [](QTableView& v) {
         v.setColumnWidth(0, 200);
         v.setColumnWidth(2, 45);
         v.setColumnWidth(3, 120);
       }},
      {"rows of two lines", [](QTableView& v) { v.verticalHeader()->setDefaultSectionSize(30); }},
      {"no word wrap", [](QTableView& v) { v.setWordWrap(false); }},
      {"no word wrap, elided in the middle", [](QTableView& v) {
         v.setWordWrap(false);
         v.setTextElideMode(Qt::ElideMiddle);
       }},
      {"dates centred", [](QTableView& v) {
         auto* m = static_cast<QStandardItemModel*>(v.model());
         for (int r = 0; r < m->rowCount(); ++r) m->item(r, 2)->setTextAlignment(Qt::AlignCenter);
       }},
  };
  for (const Case& step : steps) {
    // The last column as wide as a short name, which is elided there.
    auto setUp = [&](QTableView& v) {
      v.setColumnWidth(3, 60);
      step.setUp(v);
    };
    QImage ours = painted(model.get(), kept, setUp);
    QImage qts = painted(model.get(), new QStyledItemDelegate, setUp);
    ASSERT_FALSE(ours.isNull()) << step.name;
    EXPECT_EQ(differences(ours, qts), 0) << step.name;
  }
}

TEST(TextCellDelegate, CellsWithPicturesOrCheckBoxesAreQtsOwn) {
  hr::kit::detail::ensureApp();
  auto model = cells();
  QPixmap picture(10, 10);
  picture.fill(QColor(0, 128, 0));
  model->item(0, 0)->setData(picture, Qt::DecorationRole);
  model->item(1, 2)->setCheckable(true);
  model->item(1, 2)->setCheckState(Qt::Checked);
  bool hadFocus = true;
  auto focused = [&](QTableView& v) {
    v.setCurrentIndex(v.model()->index(3, 0));
    v.show();
    QApplication::setActiveWindow(&v);
    v.setFocus();
    hadFocus = hadFocus && v.hasFocus();
  };
  QImage ours = painted(model.get(), new TextCellDelegate, focused);
  QImage qts = painted(model.get(), new QStyledItemDelegate, focused);
  ASSERT_FALSE(ours.isNull());
  EXPECT_TRUE(hadFocus);
  EXPECT_EQ(differences(ours, qts), 0);
}

}  // namespace
