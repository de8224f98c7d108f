#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <string>
#include <vector>

#include "platform/report/layout.h"
#include "platform/report/paint.h"
#include "platform/report/tests/fixtures.h"

namespace hr::report {
namespace {

std::string hex(const QByteArray& b) { return b.toHex().toUpper().toStdString(); }

TEST(Pdf, TextComesBackFromTheFileAndEveryObjectKindDraws) {
  test::ensureGuiApp();
  test::ScratchDir dir;
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray png;
  QBuffer buf(&png);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  // A picture as Delphi stores it: class name as a short string, then data.
  std::string picture = "0A54506E674F626A656374" + hex(png);
  std::string xml =
      R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="100" PaperHeight="80" LeftMargin="5" TopMargin="5" BottomMargin="5">
    <TfrxReportTitle Name="T" Top="0" Height="220">
      <TfrxMemoView Left="0" Top="0" Width="300" Height="20" Font.Name="Arial" Font.Height="-13" Color="65535" Frame.Typ="15" Text="Ñandú &amp; año [Importe]"/>
      <TfrxLineView Left="0" Top="22" Width="300" Height="0"/>
      <TfrxShapeView Left="0" Top="24" Width="30" Height="20" Shape="skEllipse" Color="255"/>
      <TfrxPictureView Left="40" Top="24" Width="20" Height="20" Picture.PropData=")" +
      picture + R"("/>
      <TfrxChartView Name="G" Left="0" Top="50" Width="300" Height="150" Chart="54426172536572696573">
        <TfrxSeriesItem DataSetName="Datos" Source1="Datos.&#34;mes.001&#34;" Source2="Datos.&#34;total.002&#34;"/>
      </TfrxChartView>
    </TfrxReportTitle>
  </TfrxReportPage></TfrxReport>)";
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(xml, "t.fr3"));
  ASSERT_TRUE(tpl->warnings.empty()) << tpl->warnings[0];
  test::VectorData d;
  d.fields = {"mes.001", "total.002"};
  d.rows = {{hr::Value("ENEMES"), hr::Value(3)}, {hr::Value("FEBMES"), hr::Value(5)}};
  std::vector<Variable> vars;
  vars.push_back(makeVariable("Importe", hr::Value(1500.5)));
  PreparedReport r = layoutReport(tpl, {d.source("Datos")}, vars);
  std::string error;
  std::string file = dir.path("salida.pdf");
  ASSERT_TRUE(exportPdf(r, file, error)) << error;
  std::string text = test::pdfText(file);
  EXPECT_NE(text.find("Ñandú & año 1500.5"), std::string::npos) << text;
  EXPECT_NE(text.find("ENEMES"), std::string::npos) << text;  // chart labels are text too
}

TEST(Pdf, APageRangePrintsOnlyThosePages) {
  test::ensureGuiApp();
  test::ScratchDir dir;
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(test::groupedTemplate(), "t.fr3"));
  test::VectorData d;
  d.fields = {"depto.001", "nombre.002", "importe.003"};
  for (int i = 0; i < 150; ++i)
    d.rows.push_back({hr::Value("D"), hr::Value("FILA " + std::to_string(i + 1)), hr::Value(1)});
  PreparedReport r = layoutReport(tpl, {d.source("Datos")}, {});
  ASSERT_GE(r.pages.size(), 3u);
  std::string error;
  QPdfWriter w(QString::fromStdString(dir.path("rango.pdf")));
  ASSERT_TRUE(paintAll(w, r, error, 2, 2)) << error;
  std::string text = test::pdfText(dir.path("rango.pdf"));
  EXPECT_EQ(test::countOf(text, "\f"), 1u);
  EXPECT_NE(text.find("Página 2 de"), std::string::npos) << text;
  EXPECT_EQ(text.find("FILA 1 "), std::string::npos);  // the first row is on page 1
  EXPECT_FALSE(paintAll(w, r, error, 3, 2));
}

// The page drawn four times its size, as the preview draws it.
QImage drawPage(const PreparedReport& r, size_t index = 0, double scale = 4) {
  const PreparedPage& pg = r.pages.at(index);
  QImage img(static_cast<int>(pg.width * scale), static_cast<int>(pg.height * scale),
             QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.scale(scale, scale);
  paintPage(p, r, index);
  p.end();
  return img;
}

// The lowest row with dark ink between columns x0 and x1, -1 for none.
int lowestInk(const QImage& img, int x0, int x1) {
  for (int y = img.height() - 1; y >= 0; --y)
    for (int x = x0; x < x1; ++x)
      if (qGray(img.pixel(x, y)) < 128) return y;
  return -1;
}

TEST(Paint, DescendersOfAMemoAsTallAsItsLineAreNotCut) {
  test::ensureGuiApp();
  // The same text in a memo of the band's height and in a tall one: the
  // letters must reach as deep in both.
  std::string xml =
      R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="100" PaperHeight="40" LeftMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxReportTitle Name="T" Top="0" Height="60">
      <TfrxMemoView Left="0" Top="0" Width="100" Height="16" Font.Name="Arial" Font.Height="-13" Text="gjpqy gjpqy"/>
      <TfrxMemoView Left="150" Top="0" Width="100" Height="40" Font.Name="Arial" Font.Height="-13" Text="gjpqy gjpqy"/>
    </TfrxReportTitle>
  </TfrxReportPage></TfrxReport>)";
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(xml, "t.fr3"));
  PreparedReport r = layoutReport(tpl, {}, {});
  QImage img = drawPage(r);
  int band = lowestInk(img, 0, 400), tall = lowestInk(img, 600, 1000);
  ASSERT_GT(tall, 12 * 4);  // below the baseline
  EXPECT_EQ(band, tall);
}

TEST(Paint, AWrappedNameShowsWholeLinesOrGrowsItsBand) {
  test::ensureGuiApp();
  test::ScratchDir dir;
  // Rows one line high whose names wrap in their column: a memo that keeps
  // its height shows its first line alone; one that stretches shows all.
  std::string xml =
      R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="100" PaperHeight="60" LeftMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxMasterData Name="MD" Top="0" Height="16" Stretched="True" DataSetName="Datos">
      <TfrxMemoView Left="0" Top="0" Width="90" Height="16" Font.Name="Arial" Font.Height="-12" Text="[Datos.&#34;nombre.001&#34;]"/>
      <TfrxMemoView Left="120" Top="0" Width="90" Height="16" Font.Name="Arial" Font.Height="-12" StretchMode="smActualHeight" Text="[Datos.&#34;otro.002&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage></TfrxReport>)";
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(xml, "t.fr3"));
  ASSERT_TRUE(tpl->warnings.empty()) << tpl->warnings[0];
  test::VectorData d;
  d.fields = {"nombre.001", "otro.002"};
  d.rows = {{hr::Value("Ausentismos Incapacidades"), hr::Value("Historico Incidencias")},
            {hr::Value("Accesos"), hr::Value("Auditoria")}};
  PreparedReport r = layoutReport(tpl, {d.source("Datos")}, {});
  std::string error;
  std::string file = dir.path("nombres.pdf");
  ASSERT_TRUE(exportPdf(r, file, error)) << error;
  std::string text = test::pdfText(file);
  EXPECT_NE(text.find("Ausentismos"), std::string::npos) << text;
  EXPECT_EQ(text.find("Incapacidades"), std::string::npos) << text;  // the cut second line
  EXPECT_NE(text.find("Historico"), std::string::npos) << text;
  EXPECT_NE(text.find("Incidencias"), std::string::npos) << text;  // its band grew
  EXPECT_NE(text.find("Accesos"), std::string::npos) << text;
}

TEST(Paint, AGroupTotalsLineStaysOffTheLastRow) {
  test::ensureGuiApp();
  // The catalogue's shape: rows as tall as their text, a footer whose total
  // carries a line on top.
  std::string xml =
      R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="100" PaperHeight="60" LeftMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxGroupHeader Name="GH" Top="0" Height="0" Condition="Datos.&#34;grupo.001&#34;"/>
    <TfrxMasterData Name="MD" Top="0" Height="16" DataSetName="Datos">
      <TfrxMemoView Left="0" Top="0" Width="40" Height="16" Font.Name="Arial" Font.Height="-13" Text="[Datos.&#34;dia.002&#34;]"/>
    </TfrxMasterData>
    <TfrxGroupFooter Name="GF" Top="0" Height="20">
      <TfrxMemoView Left="0" Top="0" Width="300" Height="16" Font.Name="Arial" Font.Height="-13" Frame.Typ="4" Text="Total"/>
    </TfrxGroupFooter>
  </TfrxReportPage></TfrxReport>)";
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(xml, "t.fr3"));
  ASSERT_TRUE(tpl->warnings.empty()) << tpl->warnings[0];
  test::VectorData d;
  d.fields = {"grupo.001", "dia.002"};
  d.rows = {{hr::Value("A"), hr::Value("LUN")}, {hr::Value("A"), hr::Value("DOM")}};
  PreparedReport r = layoutReport(tpl, {d.source("Datos")}, {});
  double footerTop = -1;
  for (const Item& it : r.pages.at(0).items)
    if (it.text == "Total") footerTop = it.rect.y;
  ASSERT_GT(footerTop, 0);
  QImage img = drawPage(r);
  int line = static_cast<int>(footerTop * 4);
  // Right of the row's text, the last row stays white down to its edge;
  // the line lies in the footer's own first pixel.
  auto inkIn = [&](int y0, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 200; x < 1200; ++x) ink += qGray(img.pixel(x, y)) < 200;
    return ink;
  };
  EXPECT_EQ(inkIn(line - 16, line), 0);
  EXPECT_GT(inkIn(line, line + 4), 500);
}

// What a memo cuts off at its edges is not in the PDF's text layer either:
// pdftotext (and search, and copy) sees only what shows, and the memo
// beside it keeps its own words.
TEST(Pdf, TextCutAtAMemosEdgeIsNotInTheTextLayer) {
  test::ensureGuiApp();
  test::ScratchDir dir;
  const std::string z(40, 'Z');
  struct Case {
    const char* name;
    std::string memo;  // attributes of the memo at Left 0, Width 100
    std::vector<std::string> shown, cut;
  };
  const Case cases[] = {
      {"a line past the right edge", "WordWrap=\"False\" Height=\"16\" Text=\"VISIBLE " + z + " OCULTO\"",
       {"VISIBLE", "VECINO"}, {"OCULTO", z}},
      {"right-aligned past the left edge",
       "WordWrap=\"False\" HAlign=\"haRight\" Height=\"16\" Text=\"OCULTO " + z + " VISIBLE\"",
       {"VISIBLE", "VECINO"}, {"OCULTO", z}},
      {"lines below the bottom", "Height=\"16\" Text=\"PRIMERA&#13;&#10;SEGUNDA&#13;&#10;TERCERA\"",
       {"PRIMERA", "VECINO"}, {"SEGUNDA", "TERCERA"}},
      {"a text that fits", "Height=\"48\" Text=\"PRIMERA&#13;&#10;SEGUNDA&#13;&#10;TERCERA\"",
       {"PRIMERA", "SEGUNDA", "TERCERA", "VECINO"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml =
        R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="100" PaperHeight="60" LeftMargin="5" TopMargin="5" BottomMargin="5">
      <TfrxReportTitle Name="T" Top="0" Height="60">
        <TfrxMemoView Name="M" Left="0" Top="0" Width="100" Font.Name="Arial" Font.Height="-13" )" +
        c.memo + R"(/>
        <TfrxMemoView Name="V" Left="110" Top="0" Width="100" Height="16" Font.Name="Arial" Font.Height="-13" Text="VECINO"/>
      </TfrxReportTitle>
    </TfrxReportPage></TfrxReport>)";
    auto tpl = std::make_shared<Template>(loadTemplateFromBytes(xml, "t.fr3"));
    ASSERT_TRUE(tpl->warnings.empty()) << tpl->warnings[0];
    PreparedReport r = layoutReport(tpl, {}, {});
    std::string error, file = dir.path("recorte.pdf");
    ASSERT_TRUE(exportPdf(r, file, error)) << error;
    std::string text = test::pdfText(file);
    for (const auto& word : c.shown) EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    for (const auto& word : c.cut) EXPECT_EQ(text.find(word), std::string::npos) << word << "\n" << text;
  }
}

TEST(Pdf, AnUnwritableFileIsAClearError) {
  test::ensureGuiApp();
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(test::groupedTemplate(), "t.fr3"));
  PreparedReport r = layoutReport(tpl, {}, {});
  std::string error;
  EXPECT_FALSE(exportPdf(r, "/nonexistent-folder/x.pdf", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.pdf"), std::string::npos) << error;
}

}  // namespace
}  // namespace hr::report
