#include "platform/report/layout.h"

#include <gtest/gtest.h>

#include "platform/report/tests/fixtures.h"

namespace hr::report {
namespace {

using test::countOf;

std::shared_ptr<Template> load(const std::string& xml) {
  return std::make_shared<Template>(loadTemplateFromBytes(xml, "test.fr3"));
}

Variable var(const std::string& name, const std::string& expr) { return makeVariable(name, expr); }

test::VectorData staff(int rows, int perDepto) {
  test::VectorData d;
  d.fields = {"depto.001", "nombre.002", "importe.003"};
  for (int i = 0; i < rows; ++i)
    d.rows.push_back({hr::Value("D" + std::to_string(i / perDepto + 1)),
                      hr::Value("EMPLEADO " + std::to_string(i + 1)), hr::Value(10.25 + i)});
  return d;
}

double bottomLimit(const PreparedPage& pg) { return pg.height - 10 * kPixelsPerMm; }

TEST(Layout, GroupsSumsAndPagesOfAGroupedList) {
  auto data = staff(200, 50);
  std::vector<DataSource> sources{data.source("Datos")};
  std::vector<Variable> vars;
  vars.push_back(var("NombreE", "'ACME'"));
  vars.push_back(var("RFCE", "'AAA010101AAA'"));
  PreparedReport r = layoutReport(load(test::groupedTemplate()), sources, vars);
  ASSERT_GT(r.pages.size(), 3u);
  std::string all;
  for (size_t i = 0; i < r.pages.size(); ++i) {
    std::string t = pageText(r.pages[i]);
    all += t;
    EXPECT_EQ(countOf(t, "ENCABEZADO AAA010101AAA"), 1u) << "page " << i + 1;
    EXPECT_EQ(
        countOf(t, "Página " + std::to_string(i + 1) + " de " + std::to_string(r.pages.size())),
        1u);
    // Bands stay whole: nothing runs into the page footer.
    for (auto& b : r.pages[i].bands) {
      if (b.kind == BandKind::PageFooter) continue;
      EXPECT_LE(b.y + b.height, bottomLimit(r.pages[i]) - 20 + 0.01);
    }
  }
  EXPECT_EQ(countOf(all, "Plantilla de ACME"), 1u);
  for (int i = 1; i <= 200; ++i) {
    EXPECT_EQ(countOf(all, "EMPLEADO " + std::to_string(i) + "\n"), 1u) << i;
  }
  // Department k holds rows 50(k-1)+1..50k with amounts 10.25 + index.
  EXPECT_EQ(countOf(all, "Total D1: 1,737.50"), 1u);
  EXPECT_EQ(countOf(all, "Total D4: 9,237.50"), 1u);
  EXPECT_EQ(countOf(all, "Gran total: 21,950.00 en 200 registros"), 1u);
  EXPECT_EQ(countOf(all, "Depto: D"), 4u);
  EXPECT_EQ(countOf(all, "\n209.25\n"), 1u);
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  // The layout as a whole, for the eye: the second page starts with its header.
  std::string d = dump(r);
  size_t page2 = d.find("page 2 ");
  ASSERT_NE(page2, std::string::npos);
  const std::string expected =
      "page 2 216x279 mm\n  PageHeader PageHeader1 y=37.8 h=22.0\n  MasterData MasterData1 y=59.8";
  EXPECT_EQ(d.substr(page2, expected.size()), expected);
}

TEST(Layout, TemplateDefaultVariableAndEmptyData) {
  test::VectorData empty = staff(0, 1);
  std::vector<DataSource> sources{empty.source("Datos")};
  PreparedReport r = layoutReport(load(test::groupedTemplate()), sources, {});
  ASSERT_EQ(r.pages.size(), 1u);
  std::string t = pageText(r.pages[0]);
  EXPECT_NE(t.find("Plantilla de SIN NOMBRE"), std::string::npos);
  EXPECT_EQ(t.find("Depto:"), std::string::npos);
  EXPECT_NE(t.find("Gran total: 0.00 en 0 registros"), std::string::npos);
  EXPECT_NE(t.find("Página 1 de 1"), std::string::npos);
  // RFCE was never given: a warning, an empty text, no failure.
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_NE(r.warnings[0].find("RFCE"), std::string::npos);
}

TEST(Layout, WithoutDataSetTheMasterBandIsSkippedAndFieldsPrintEmpty) {
  PreparedReport r = layoutReport(load(test::groupedTemplate()), {}, {});
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(pageText(r.pages[0]).find("EMPLEADO"), std::string::npos);
  bool warned = false;
  for (auto& w : r.warnings) warned = warned || w.find("Datos") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST(Layout, UnknownObjectsAreSkippedAndTheRestPrints) {
  const char* xml = R"(<TfrxReport>
    <TfrxDataPage Name="Data"/>
    <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" Orientation="poLandscape" Bogus="1">
      <TfrxReportTitle Name="T" Top="0" Height="100" Mystery="x">
        <TfrxBarCodeView Name="BC" Left="0" Top="0" Width="100" Height="40" Text="123"/>
        <TfrxMemoView Name="M1" Left="0" Top="40" Width="200" Height="18" Text="visible [Line#]" Weird.Prop="3"/>
        <TfrxCheckBoxView Name="C"><Child/></TfrxCheckBoxView>
        <TfrxLineView Name="L" Left="0" Top="60" Width="200" Height="0"/>
        <TfrxShapeView Name="S" Left="0" Top="62" Width="20" Height="20" Shape="skStar"/>
      </TfrxReportTitle>
      <TfrxCrossView Name="X"/>
      <TfrxMasterData Name="M" Top="120" Height="18" RowCount="3">
        <TfrxMemoView Name="M2" Left="0" Top="0" Width="200" Height="18" AutoWidth="True" Text="fila [Line#] [Desconocida]"/>
      </TfrxMasterData>
    </TfrxReportPage>
  </TfrxReport>)";
  auto tpl = load(xml);
  EXPECT_EQ(tpl->pages.size(), 1u);
  EXPECT_GT(tpl->pages[0].paperWidth, tpl->pages[0].paperHeight);  // landscape
  std::string warnings;
  for (auto& w : tpl->warnings) warnings += w + "\n";
  EXPECT_NE(warnings.find("TfrxBarCodeView"), std::string::npos);
  EXPECT_NE(warnings.find("TfrxCheckBoxView"), std::string::npos);
  EXPECT_NE(warnings.find("TfrxCrossView"), std::string::npos);
  EXPECT_NE(warnings.find("SKSTAR"), std::string::npos);
  EXPECT_EQ(warnings.find("AutoWidth"), std::string::npos);  // printed, not skipped
  PreparedReport r = layoutReport(tpl, {}, {});
  std::string t = pageText(r.pages[0]);
  EXPECT_NE(t.find("visible"), std::string::npos);
  EXPECT_NE(t.find("fila 1 \nfila 2 \nfila 3 \n"), std::string::npos);
  EXPECT_EQ(r.pages[0].items.size(), 6u);  // memo, line, shape, three rows
}

TEST(Layout, ColumnHeaderAndFooterFrameTheRowsOfEveryPage) {
  const char* xml =
      R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="100" PaperHeight="100" TopMargin="5" BottomMargin="5">
    <TfrxColumnHeader Name="CH" Top="0" Height="20"><TfrxMemoView Left="0" Top="0" Width="200" Height="18" Text="COLUMNAS"/></TfrxColumnHeader>
    <TfrxMasterData Name="M" Top="40" Height="20" RowCount="30"><TfrxMemoView Left="0" Top="0" Width="200" Height="18" Text="R[Line#]"/></TfrxMasterData>
    <TfrxColumnFooter Name="CF" Top="80" Height="20"><TfrxMemoView Left="0" Top="0" Width="200" Height="18" Text="PIE"/></TfrxColumnFooter>
    <TfrxPageFooter Name="PF" Top="120" Height="20"><TfrxMemoView Left="0" Top="0" Width="200" Height="18" Text="[Page#]"/></TfrxPageFooter>
  </TfrxReportPage></TfrxReport>)";
  PreparedReport r = layoutReport(load(xml), {}, {});
  ASSERT_GT(r.pages.size(), 2u);
  int rows = 0;
  for (auto& pg : r.pages) {
    std::string t = pageText(pg);
    EXPECT_EQ(t.rfind("COLUMNAS\nR", 0), 0u) << t;
    size_t pie = t.find("PIE\n");
    ASSERT_NE(pie, std::string::npos);
    EXPECT_EQ(t.find("R", pie), std::string::npos);  // no row after the column footer
    rows += static_cast<int>(countOf(t, "\nR"));
    EXPECT_LE(pg.bands[pg.bands.size() - 2].y + 20,
              pg.bands.back().y + 0.01);  // above the page footer
  }
  EXPECT_EQ(rows, 30);
}

TEST(Layout, StretchedBandsGrowToTheirText) {
  test::ensureGuiApp();
  const char* xml = R"(<TfrxReport><TfrxReportPage Name="P">
    <TfrxMasterData Name="M" Top="0" Height="20" Stretched="True" DataSetName="Datos">
      <TfrxMemoView Name="Largo" Left="0" Top="0" Width="120" Height="18" StretchMode="smActualHeight" Text="[Datos.&#34;t.001&#34;]"/>
      <TfrxMemoView Name="Marco" Left="130" Top="0" Width="50" Height="18" StretchMode="smMaxHeight" Frame.Typ="15" Text="x"/>
      <TfrxMemoView Name="Fijo" Left="190" Top="0" Width="50" Height="18" Text="y"/>
    </TfrxMasterData></TfrxReportPage></TfrxReport>)";
  test::VectorData d;
  d.fields = {"t.001"};
  d.rows = {{hr::Value("corto")},
            {hr::Value("un texto bastante largo que no cabe en una sola línea del memo y sigue")},
            {hr::Value("corto")}};
  PreparedReport r = layoutReport(load(xml), {d.source("Datos")}, {});
  ASSERT_EQ(r.pages.size(), 1u);
  auto& bands = r.pages[0].bands;
  ASSERT_EQ(bands.size(), 3u);
  EXPECT_DOUBLE_EQ(bands[0].height, 20);  // short text: the designed height
  EXPECT_GT(bands[1].height, 40);         // several lines
  EXPECT_DOUBLE_EQ(bands[2].y, bands[1].y + bands[1].height);
  auto& items = r.pages[0].items;
  EXPECT_DOUBLE_EQ(items[4].rect.h, bands[1].height);  // smMaxHeight follows the band
  EXPECT_DOUBLE_EQ(items[5].rect.h, 18);               // a memo that does not stretch
}

TEST(Layout, ATemplateThatIsNotXmlFailsWithItsName) {
  const char* bad[] = {"", "esto no es xml", "<TfrxReport><TfrxReportPage>", "<Otro/>",
                       "PK\x03\x04 binario"};
  for (auto* text : bad) {
    try {
      loadTemplateFromBytes(text, "FReports/roto.fr3");
      ADD_FAILURE() << "loaded: " << text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("FReports/roto.fr3"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("no es un reporte XML"), std::string::npos) << e.what();
    }
  }
}

TEST(Layout, TwoDataSetsFeedTheirOwnBandsAndAChart) {
  const char* xml = R"(<TfrxReport><TfrxReportPage Name="P">
    <TfrxReportTitle Name="T" Top="0" Height="200">
      <TfrxChartView Name="G" Left="0" Top="0" Width="300" Height="180" Chart="0A54504630065450696553657269657300">
        <TfrxSeriesItem DataSetName="Grafica" Source1="Grafica.&#34;mes.001&#34;" Source2="Grafica.&#34;total.002&#34;"/>
      </TfrxChartView>
    </TfrxReportTitle>
    <TfrxMasterData Name="M1" Top="220" Height="18" DataSetName="Uno">
      <TfrxMemoView Left="0" Top="0" Width="200" Height="18" Text="uno [Uno.&#34;a.001&#34;]"/>
    </TfrxMasterData>
    <TfrxMasterData Name="M2" Top="260" Height="18" DataSetName="Dos">
      <TfrxMemoView Left="0" Top="0" Width="200" Height="18" Text="dos [Dos.&#34;a.001&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage></TfrxReport>)";
  test::VectorData uno, dos, graf;
  uno.fields = dos.fields = {"a.001"};
  uno.rows = {{hr::Value("x")}, {hr::Value("y")}};
  dos.rows = {{hr::Value("z")}};
  graf.fields = {"mes.001", "total.002"};
  graf.rows = {{hr::Value("ene"), hr::Value(5)}, {hr::Value("feb"), hr::Value(7.5)}};
  std::vector<DataSource> sources{uno.source("Uno"), dos.source("Dos"), graf.source("Grafica")};
  PreparedReport r = layoutReport(load(xml), sources, {});
  EXPECT_EQ(pageText(r.pages[0]), "uno x\nuno y\ndos z\n");
  ASSERT_EQ(r.charts.size(), 1u);
  ASSERT_EQ(r.charts[0].series.size(), 1u);
  EXPECT_EQ(r.charts[0].series[0].type, ChartType::Pie);
  EXPECT_EQ(r.charts[0].series[0].labels, (std::vector<std::string>{"ene", "feb"}));
  EXPECT_EQ(r.charts[0].series[0].values, (std::vector<double>{5, 7.5}));
}

}  // namespace
}  // namespace hr::report
