// The array browse: selection, hidden columns, pictures, filter and sort.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <map>

#include "platform/kit/detail.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

using namespace hr::kit;

namespace {

hr::Value Empresas() {
  return hr::Array{
      hr::Array{"      12", "Comercial Norte", 1500.5, hr::Date::fromYmd(2020, 1, 31)},
      hr::Array{"       3", "Servicios Sur", 99.999, hr::Date::fromYmd(2021, 6, 1)},
      hr::Array{"      40", "comercial centro", 0.0, hr::Date::fromYmd(2019, 12, 2)},
  };
}

class BrowseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new TForm;
    form->New();
    form->SetClientSize(500, 300);
    browse = new TArrayBrowse(form, "arrayEmpresas");
    browse->SetBounds(0, 0, 500, 300);
    browse->SetFilterBar(true);
    browse->SetRecordSelector(true);
    form->Show();
  }
  TestDriver drv;
  TForm* form = nullptr;
  TArrayBrowse* browse = nullptr;
};

TEST_F(BrowseTest, SetArraySelectsTheFirstRowAndReadsColumnsFromOne) {
  int changes = 0;
  browse->OnChange = [&] { ++changes; };
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"}, true);
  EXPECT_EQ(browse->nArrayAt(), 1);
  EXPECT_EQ(browse->GetValue(2).asText(), "Comercial Norte");
  EXPECT_EQ(browse->ColumnCount(), 4);
  EXPECT_EQ(changes, 0);
  TestDriver::SelectRow(*browse, 3);
  EXPECT_EQ(browse->nArrayAt(), 3);
  EXPECT_EQ(browse->GetValue(1).asText(), "      40");
  EXPECT_EQ(changes, 1);
}

TEST_F(BrowseTest, HiddenColumnsKeepTheirNumbersAndValues) {
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"});
  browse->Column(4)->SetVisible(false);
  browse->Column(1)->SetVisible(false);
  EXPECT_FALSE(browse->Column(1)->Visible());
  EXPECT_EQ(browse->ColumnCount(), 4);
  TestDriver::SelectRow(*browse, 2);
  EXPECT_EQ(browse->GetValue(1).asText(), "       3");
  EXPECT_EQ(browse->GetValue(4).asDate(), hr::Date::fromYmd(2021, 6, 1));
  // A filter on a hidden column cannot be typed by the user.
  EXPECT_THROW(TestDriver::TypeFilter(*browse, 1, "3"), std::runtime_error);
}

TEST_F(BrowseTest, ColumnPicturesShapeTheShownText) {
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"});
  browse->Column(3)->SetPicture("999,999.99");
  browse->Column(2)->SetPicture("@!");
  EXPECT_EQ(browse->CellText(1, 3), "  1,500.50");
  EXPECT_EQ(browse->CellText(2, 3), "    100.00");
  EXPECT_EQ(browse->CellText(3, 2), "COMERCIAL CENTRO");
  EXPECT_EQ(browse->CellText(1, 4), "31/01/2020");
  browse->Column(4)->SetPicture("mm-dd-yyyy");
  EXPECT_EQ(browse->CellText(1, 4), "01-31-2020");
}

TEST_F(BrowseTest, FilterBarShowsMatchingRowsAndMovesTheSelectionIntoThem) {
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"});
  TestDriver::SelectRow(*browse, 2);
  int changes = 0;
  browse->OnChange = [&] { ++changes; };
  TestDriver::TypeFilter(*browse, 2, "COMERCIAL");
  EXPECT_EQ(browse->VisibleRowNumbers(), (std::vector<int>{1, 3}));
  hr::Array shown = browse->VisibleRows();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].at(2).asText(), "comercial centro");
  // Row 2 went out of view: the first shown row is selected, as a user move.
  EXPECT_EQ(browse->nArrayAt(), 1);
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(TestDriver::SelectRow(*browse, 2), std::runtime_error);

  TestDriver::TypeFilter(*browse, 2, "nada");
  EXPECT_TRUE(browse->VisibleRowNumbers().empty());
  EXPECT_EQ(browse->nArrayAt(), 0);
  EXPECT_TRUE(browse->GetValue(1).isNil());

  TestDriver::TypeFilter(*browse, 2, "");
  EXPECT_EQ(browse->VisibleRowNumbers(), (std::vector<int>{1, 2, 3}));
}

TEST_F(BrowseTest, ClickToSortOrdersTheViewButNotTheRowNumbers) {
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"}, true);
  TestDriver::ClickHeader(*browse, 3);
  EXPECT_EQ(browse->VisibleRowNumbers(), (std::vector<int>{3, 2, 1}));
  TestDriver::ClickHeader(*browse, 3);
  EXPECT_EQ(browse->VisibleRowNumbers(), (std::vector<int>{1, 2, 3}));
  TestDriver::ClickHeader(*browse, 2);  // text without letter case
  EXPECT_EQ(browse->VisibleRowNumbers(), (std::vector<int>{3, 1, 2}));
  TestDriver::SelectRow(*browse, 2);
  EXPECT_EQ(browse->GetValue(2).asText(), "Servicios Sur");

  browse->SetClickToSort(false);
  TestDriver::ClickHeader(*browse, 4);
  EXPECT_EQ(browse->VisibleRowNumbers(), (std::vector<int>{3, 1, 2}));
}

TEST_F(BrowseTest, EmptyArraysAreSafeAndAddRowShowsTheRow) {
  browse->SetArray(hr::Array{}, {"Centro", "Nombre"});
  EXPECT_EQ(browse->nArrayAt(), 0);
  EXPECT_TRUE(browse->GetValue(1).isNil());
  EXPECT_EQ(browse->ColumnCount(), 2);
  EXPECT_TRUE(browse->VisibleRows().empty());
  TestDriver::ClickHeader(*browse, 1);
  TestDriver::TypeFilter(*browse, 1, "x");
  TestDriver::TypeFilter(*browse, 1, "");
  browse->SetArray(hr::Value(), {});  // not even an array
  EXPECT_EQ(browse->RowCount(), 0);

  browse->SetArray(hr::Array{}, {"Centro", "Nombre"});
  browse->AddRow(hr::Array{"100", "Ventas"});
  EXPECT_EQ(browse->RowCount(), 1);
  EXPECT_EQ(browse->nArrayAt(), 1);
  EXPECT_EQ(browse->GetValue(2).asText(), "Ventas");
}

TEST_F(BrowseTest, DoubleClickSelectsTheRowAndRaisesTheEvent) {
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"});
  int dbl = 0, at = 0;
  browse->OnDblClick = [&] {
    ++dbl;
    at = browse->nArrayAt();
  };
  TestDriver::DblClickRow(*browse, 3);
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(at, 3);
}

}  // namespace

namespace {

// The yellow pixels of the browse as a picture; -1 when it was not saved.
int yellowPixels(const TArrayBrowse& b, const std::string& file, int* width = nullptr) {
  QImage png;
  std::string path = ::testing::TempDir() + file;
  if (!TestDriver::SavePng(b, path) || !png.load(QString::fromStdString(path))) return -1;
  if (width) *width = png.width();
  int yellow = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x)
      if (png.pixelColor(x, y) == QColor(255, 255, 0)) ++yellow;
  return yellow;
}

TEST_F(BrowseTest, DrawRowHandlerColoursTheRowsItChooses) {
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"});
  browse->OnDrawRow = [](int row, Color& back, Color&) {
    if (row == 2) back = clYellow;
  };
  TestDriver::SelectRow(*browse, 1);
  browse->Refresh();
  // Only the second row is painted.
  int width = 0;
  int yellow = yellowPixels(*browse, "kit_browse_rows.png", &width);
  EXPECT_GT(yellow, 1000);
  EXPECT_LT(yellow, width * 30);
}

}  // namespace

namespace {

TEST(BrowseMadeLate, ABrowseMadeAfterItsWindowAppearedShowsItsRows) {
  TestDriver drv;
  auto* form = new TForm;
  form->New();
  form->SetClientSize(300, 200);
  form->Show();
  auto* box = new TGroupBox(form, "grpLate");
  box->SetBounds(0, 0, 300, 200);
  auto* late = new TArrayBrowse(box, "arrayLate");
  late->SetBounds(8, 20, 284, 170);
  late->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"});
  late->OnDrawRow = [](int, Color& back, Color&) { back = clYellow; };
  late->Refresh();
  EXPECT_GT(yellowPixels(*late, "kit_browse_late.png"), 1000);
  // Its column titles show too.
  auto* view = late->impl().widget->findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->horizontalHeader()->isVisible());
  EXPECT_GT(view->horizontalHeader()->height(), 10);
  form->Close();
}

}  // namespace

namespace {

// A browse shown without its filter bar: filters set meanwhile hold, and
// the bar turned on later shows them and takes typing.
TEST(BrowseFilterBarLater, FiltersSetWhileTheBarIsOffShowWhenItIsTurnedOn) {
  TestDriver drv;
  auto* form = new TForm;
  form->New();
  form->SetClientSize(500, 300);
  auto* browse = new TArrayBrowse(form, "arraySinBarra");
  browse->SetBounds(0, 0, 500, 300);
  form->Show();
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"});
  EXPECT_THROW(TestDriver::TypeFilter(*browse, 2, "x"), std::runtime_error);
  browse->SetFilter(2, "sur");
  EXPECT_EQ(browse->VisibleRowNumbers(), std::vector<int>{2});
  browse->SetFilterBar(true);
  auto* edit = browse->impl().widget->findChild<QLineEdit*>(QStringLiteral("filter2"));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("sur"));
  TestDriver::TypeFilter(*browse, 2, "comercial");
  EXPECT_EQ(browse->VisibleRowNumbers(), (std::vector<int>{1, 3}));
  form->Close();
}

}  // namespace

namespace {

// The dark pixels of the record selector (the strip left of the first
// column): how many, and the mean of their rows.
struct Marker {
  int pixels = 0;
  double y = 0;
};
Marker selectorMarker(const QImage& png, int selectorWidth) {
  Marker m;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 2; x < selectorWidth - 2; ++x)
      if (png.pixelColor(x, y).lightness() < 90) {
        ++m.pixels;
        m.y += y;
      }
  if (m.pixels) m.y /= m.pixels;
  return m;
}

// The record selector points at the current row, and follows it.
TEST_F(BrowseTest, TheRecordSelectorMarksTheCurrentRow) {
  browse->SetArray(Empresas(), {"Empresa", "Nombre", "Saldo", "Alta"});
  const std::string path = ::testing::TempDir() + "kit_browse_selector.png";
  auto markerAt = [&](int row) {
    TestDriver::SelectRow(*browse, row);
    QImage png;
    EXPECT_TRUE(TestDriver::SavePng(*browse, path) && png.load(QString::fromStdString(path)));
    return selectorMarker(png, 16);
  };
  const Marker first = markerAt(1), third = markerAt(3);
  EXPECT_GT(first.pixels, 8);
  EXPECT_EQ(third.pixels, first.pixels);
  EXPECT_NEAR(third.y - first.y, 2 * 20, 0.5);  // two rows of 20 pixels down
}

// Qt measures a header's title in the bold face, for a section painted
// highlighted. The browse never paints a column's title bold, so it measures
// titles in the face they are painted in (the bold face is not loaded for a
// measure alone), and the header keeps the height Qt gives it.
TEST_F(BrowseTest, ColumnTitlesAreMeasuredInTheFaceTheyArePaintedIn) {
  const QString title = QStringLiteral("Nombre completo de la empresa");
  browse->SetArray(Empresas(), {"Empresa", title.toStdString(), "Saldo", "Alta"});
  auto* view = browse->impl().widget->findChild<QTableView*>();
  ASSERT_NE(view, nullptr);
  QHeaderView* columns = view->horizontalHeader();
  // A family with a bold face of its own (the dialog font's bold is as wide).
  QFont face(QStringLiteral("DejaVu Sans"));
  face.setPixelSize(13);
  columns->setFont(face);
  QHeaderView qtOwn(Qt::Horizontal);
  qtOwn.setFont(face);
  qtOwn.setModel(view->model());
  QFont bold = columns->font();
  bold.setBold(true);
  const int regularWidth = QFontMetrics(columns->font()).horizontalAdvance(title);
  const int boldWidth = QFontMetrics(bold).horizontalAdvance(title);
  ASSERT_GT(boldWidth, regularWidth);  // the title is wider in bold
  EXPECT_NEAR(qtOwn.sectionSizeHint(1) - columns->sectionSizeHint(1), boldWidth - regularWidth, 1);
  EXPECT_EQ(columns->sizeHint().height(), qtOwn.sizeHint().height());
}

}  // namespace

namespace {

// Rows handed out a few at a time, as a large query would; counts how often
// each page is asked for and fails a page asked before the one ahead of it.
class PagedRows : public TBrowseSource {
 public:
  PagedRows(hr::Array rows, int perPage) : rows_(std::move(rows)), perPage_(perPage) {}
  TBrowsePage Page(int n) override {
    EXPECT_LE(n, read_) << "page " << n << " asked before page " << n - 1;
    read_ = std::max(read_, n + 1);
    ++asked[n];
    TBrowsePage page;
    for (int i = n * perPage_; i < std::min<int>(int(rows_.size()), (n + 1) * perPage_); ++i)
      page.rows.push_back(rows_[size_t(i)]);
    page.last = (n + 1) * perPage_ >= int(rows_.size());
    return page;
  }
  std::map<int, int> asked;

 private:
  hr::Array rows_;
  int perPage_;
  int read_ = 0;
};

// 23 rows: codes, names in mixed letter case (some repeated, one nil),
// amounts with ties, and dates.
hr::Array ManyRows() {
  const char* names[] = {"comercial norte", "Servicios Sur", "ÁLAMO", "álamo", "Centro", "zeta"};
  hr::Array rows;
  for (int i = 1; i <= 23; ++i)
    rows.push_back(hr::Array{double(100 - 3 * i % 17), i % 7 == 0 ? hr::Value() : hr::Value(names[i % 6]),
                             double((i * 37) % 11) * 250.5, hr::Date::fromYmd(2020, 1 + i % 12, 1 + i % 28)});
  return rows;
}

}  // namespace

TEST_F(BrowseTest, ASourceShowsSortsAndFiltersTheWholeSetReadingAFewPagesAtATime) {
  const std::vector<std::string> headers{"Codigo", "Nombre", "Saldo", "Alta"};
  browse->SetBounds(0, 0, 250, 300);
  auto* whole = new TArrayBrowse(form, "arrayTodo");
  whole->SetBounds(250, 0, 250, 300);
  whole->SetFilterBar(true);
  whole->SetArray(ManyRows(), headers, true);
  auto source = std::make_shared<PagedRows>(ManyRows(), 3);
  browse->SetSource(source, headers, true);
  for (auto* b : {browse, whole}) b->Column(3)->SetPicture("999,999.99");

  // Only the first page is read to show the first rows.
  EXPECT_EQ(source->asked, (std::map<int, int>{{0, 1}}));
  EXPECT_EQ(browse->RowCount(), 3);
  EXPECT_EQ(browse->nArrayAt(), 1);
  EXPECT_EQ(browse->GetValue(2).asText(), "Servicios Sur");
  EXPECT_TRUE(browse->aArray().asArray().empty());
  // The grid reaching its last row reads the next page.
  auto* model = browse->impl().widget->findChild<QTableView*>()->model();
  ASSERT_TRUE(model->canFetchMore({}));
  model->fetchMore({});
  EXPECT_EQ(browse->RowCount(), 6);
  EXPECT_EQ(model->rowCount(), 6);

  // Sorted and filtered, it shows the rows the whole array shows, in order.
  struct Case {
    std::vector<int> clicks;  // header clicks, in turn
    int column;               // filter column, 0 for none
    const char* filter;
  };
  const Case cases[] = {{{3}, 0, ""},        {{3, 3}, 0, ""},     {{2}, 0, ""},      {{2, 2}, 0, ""},
                        {{4}, 0, ""},        {{}, 2, "ÁL"},       {{1}, 2, "e"},     {{3, 3}, 3, "1,"},
                        {{2}, 3, "2,2"},     {{}, 2, "nada así"}, {{1, 1}, 1, "9"}};
  for (const Case& c : cases) {
    browse->SetSource(source, headers, true);
    whole->SetArray(ManyRows(), headers, true);
    for (int column : c.clicks) {
      TestDriver::ClickHeader(*browse, column);
      TestDriver::ClickHeader(*whole, column);
    }
    if (c.column) {
      TestDriver::TypeFilter(*browse, c.column, c.filter);
      TestDriver::TypeFilter(*whole, c.column, c.filter);
    }
    const std::string name = "sort " + testing::PrintToString(c.clicks) + " filter " + c.filter;
    EXPECT_EQ(browse->VisibleRowNumbers(), whole->VisibleRowNumbers()) << name;
    EXPECT_EQ(browse->VisibleRows(), whole->VisibleRows()) << name;
    EXPECT_EQ(browse->RowCount(), 23) << name;
    EXPECT_EQ(browse->nArrayAt(), whole->nArrayAt()) << name;
    for (int row : whole->VisibleRowNumbers())
      for (int column = 1; column <= 4; ++column)
        EXPECT_EQ(browse->CellText(row, column), whole->CellText(row, column)) << name;
  }

  // A row selected in the sorted view gives its own values; the pages read
  // earlier than the last few were let go and are read again.
  browse->SetSource(source, headers, true);
  TestDriver::ClickHeader(*browse, 3);
  TestDriver::SelectRow(*browse, 17);
  EXPECT_EQ(browse->GetValue(3), ManyRows()[16].at(3));
  source->asked.clear();
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(browse->CellText(row, 2), whole->CellText(row, 2));
  int reads = 0;
  for (const auto& [n, times] : source->asked) reads += times;
  EXPECT_GE(reads, 8 - 4);  // eight pages, four kept at most
  EXPECT_THROW(browse->AddRow(hr::Array{1.0}), std::logic_error);
}
