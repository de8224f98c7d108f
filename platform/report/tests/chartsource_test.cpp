// A chart whose kind and value column the report's variables choose.
#include <gtest/gtest.h>

#include "platform/report/chartsource.h"
#include "platform/report/layout.h"
#include "platform/report/tests/fixtures.h"

namespace hr::report {
namespace {

// Builds a one-page report holding one chart series. Its TypeSource and ValueColumn name the
// variables Imprime.Grafica and Imprime.Columna, so both are chosen at layout time. Labels come
// from Source1, the field mes.001.
PreparedReport chart(const std::string& grafica, const std::string& columna) {
  std::vector<Variable> vars;
  vars.push_back(makeVariable("Imprime.Grafica", grafica));
  vars.push_back(makeVariable("Imprime.Columna", columna));
  const std::string xml = R"(<TfrxReport><TfrxReportPage Name="P">
    <TfrxReportTitle Name="T" Top="0" Height="200">
      <TfrxChartView Name="G" Left="0" Top="0" Width="300" Height="180" Chart="0A54504630065450696553657269657300">
        <TfrxSeriesItem DataSetName="Datos" Source1="Datos.&#34;mes.001&#34;" Source2="Datos.&#34;b.003&#34;"
          TypeSource="&#60;Imprime.Grafica&#62;" ValueColumn="&#60;Imprime.Columna&#62;"/>
      </TfrxChartView>
    </TfrxReportTitle>
  </TfrxReportPage></TfrxReport>)";
  test::VectorData d;
  // Column 2 holds whole numbers and column 3 fractions, so every case shows which column fed the
  // values. Columns count the data set's fields from 1: "2" gives {4, 6} and "3" gives {0.5,
  // 1.25}.
  d.fields = {"mes.001", "a.002", "b.003"};
  d.rows = {{hr::Value("01 Enero"), hr::Value(4), hr::Value(0.5)},
            {hr::Value("02 Febrero"), hr::Value(6), hr::Value(1.25)}};
  std::vector<DataSource> sources{d.source("Datos")};
  return layoutReport(std::make_shared<Template>(loadTemplateFromBytes(xml, "g.fr3")), sources, vars);
}

TEST(ChartSource, TheVariablesChooseKindAndColumn) {
  struct Case {
    const char* grafica;
    const char* columna;
    ChartType type;
    std::vector<double> values;
  };
  // Kind codes 1 to 4 give Pie, Line, Bar and Points. A quoted class name works, and so does
  // lower-case 'horizbar'. The quoted '2' selects the same column as a bare 2.
  const Case cases[] = {
      {"1", "2", ChartType::Pie, {4, 6}},        {"2", "3", ChartType::Line, {0.5, 1.25}},
      {"3", "2", ChartType::Bar, {4, 6}},        {"4", "3", ChartType::Points, {0.5, 1.25}},
      {"'TLineSeries'", "'2'", ChartType::Line, {4, 6}},
      {"'horizbar'", "2", ChartType::HorizBar, {4, 6}},
  };
  for (const Case& c : cases) {
    // Tags any failure with its pair, since every case shares one loop.
    SCOPED_TRACE(std::string(c.grafica) + " / " + c.columna);
    PreparedReport r = chart(c.grafica, c.columna);
    ASSERT_EQ(r.charts.size(), 1u);
    ASSERT_EQ(r.charts[0].series.size(), 1u);
    EXPECT_EQ(r.charts[0].series[0].type, c.type);
    EXPECT_EQ(r.charts[0].series[0].labels, (std::vector<std::string>{"01 Enero", "02 Febrero"}));
    EXPECT_EQ(r.charts[0].series[0].values, c.values);
    // A known kind and a column inside the data set give no warnings.
    EXPECT_TRUE(r.warnings.empty());
  }
}

TEST(ChartSource, UnknownKindOrColumnIsWarnedNotGuessed) {
  // An unknown kind keeps the template's own (pie); a column outside the
  // data set draws zeros.
  PreparedReport r = chart("9", "7");
  ASSERT_EQ(r.charts.size(), 1u);
  EXPECT_EQ(r.charts[0].series[0].type, ChartType::Pie);
  // Column 7 is past the three fields, so each of the two rows draws 0.
  EXPECT_EQ(r.charts[0].series[0].values, (std::vector<double>{0, 0}));
  // The kind warning comes first and the column warning second, each quoting the rejected text.
  const std::vector<std::string> w = reportWarnings(r);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NE(w[0].find("tipo de serie \"9\""), std::string::npos) << w[0];
  EXPECT_NE(w[1].find("columna \"7\""), std::string::npos) << w[1];
}

// chartTypeFrom takes series class names and plain names, and returns an empty result for text it
// does not know. chartColumnFrom parses " 5" with its leading space as 5. It answers 0 for
// trailing junk ("5x"), for zero and for the fraction 2.5.
TEST(ChartSource, Readers) {
  EXPECT_EQ(chartTypeFrom(RValue::fromValue(hr::Value("TPointSeries"))), ChartType::Points);
  EXPECT_EQ(chartTypeFrom(RValue::fromValue(hr::Value("Area"))), ChartType::Area);
  EXPECT_EQ(chartTypeFrom(RValue::fromValue(hr::Value("TFastLineSeries"))), ChartType::Line);
  EXPECT_FALSE(chartTypeFrom(RValue::fromValue(hr::Value("Tarta"))).has_value());
  EXPECT_EQ(chartColumnFrom(RValue::fromValue(hr::Value(23))), 23);
  EXPECT_EQ(chartColumnFrom(RValue::fromValue(hr::Value(" 5"))), 5);
  EXPECT_EQ(chartColumnFrom(RValue::fromValue(hr::Value("5x"))), 0);
  EXPECT_EQ(chartColumnFrom(RValue::fromValue(hr::Value("5"))), 5);
  EXPECT_EQ(chartColumnFrom(RValue::fromValue(hr::Value(0))), 0);
  EXPECT_EQ(chartColumnFrom(RValue::fromValue(hr::Value(2.5))), 0);
}

}  // namespace
}  // namespace hr::report
