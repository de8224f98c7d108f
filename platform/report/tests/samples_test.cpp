// The shipped sample templates, rendered. The grouped list is compared with
// a stored layout dump (tests/golden), so that a change of layout shows up;
// HR_UPDATE_GOLDEN=1 rewrites the stored copy after a deliberate change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/report/layout.h"
#include "platform/report/paint.h"
#include "platform/report/tests/fixtures.h"

namespace hr::report {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Samples, GroupedListKeepsItsLayout) {
  test::VectorData d;
  d.fields = {"depto.001", "nombre.002", "importe.003"};
  for (int i = 0; i < 60; ++i)
    d.rows.push_back({hr::Value("D" + std::to_string(i / 20 + 1)),
                      hr::Value("EMPLEADO " + std::to_string(i + 1)), hr::Value(99.5 * (i + 1))});
  auto tpl = std::make_shared<Template>(
      loadTemplateFromBytes(test::sampleTemplate("agrupado.fr3"), "agrupado.fr3"));
  std::vector<Variable> vars;
  vars.push_back(makeVariable("NombreE", std::string("'ACME'")));
  vars.push_back(makeVariable("RFCE", std::string("'AAA010101AAA'")));
  std::string actual = dump(layoutReport(tpl, {d.source("Datos")}, vars));
  std::string golden = std::string(HR_REPORT_SOURCE_DIR) + "/tests/golden/agrupado.txt";
  if (std::getenv("HR_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << actual;
  EXPECT_EQ(actual, readFile(golden));
}

TEST(Samples, ChartSampleDrawsBothChartsAndItsRows) {
  test::ensureGuiApp();
  test::ScratchDir dir;
  test::VectorData d;
  d.fields = {"concepto.001", "importe.002"};
  d.rows = {{hr::Value("SUELDO"), hr::Value(12000.0)},
            {hr::Value("VALES"), hr::Value(1500.25)},
            {hr::Value("BONO"), hr::Value(800.0)}};
  auto tpl = std::make_shared<Template>(
      loadTemplateFromBytes(test::sampleTemplate("grafica.fr3"), "grafica.fr3"));
  EXPECT_TRUE(tpl->warnings.empty());
  PreparedReport r = layoutReport(tpl, {d.source("Datos")}, {});
  ASSERT_EQ(r.charts.size(), 2u);
  EXPECT_EQ(r.charts[0].series[0].type, ChartType::Bar);
  EXPECT_EQ(r.charts[1].series[0].type, ChartType::Pie);
  EXPECT_EQ(r.charts[1].series[0].values, (std::vector<double>{12000, 1500.25, 800}));
  std::string error;
  ASSERT_TRUE(exportPdf(r, dir.path("grafica.pdf"), error)) << error;
  std::string text = test::pdfText(dir.path("grafica.pdf"));
  EXPECT_NE(text.find("Importes por concepto"), std::string::npos) << text;
  EXPECT_NE(text.find("1,500.25"), std::string::npos);
  EXPECT_NE(text.find("14,300.25"), std::string::npos);
  EXPECT_GE(test::countOf(text, "VALES"), 3u);  // the row, the bar label, the pie legend
}

}  // namespace
}  // namespace hr::report
