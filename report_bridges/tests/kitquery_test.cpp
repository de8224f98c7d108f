// The runner fed with the kit's own query on the embedded payroll database.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "database/initfolder.h"
#include "platform/kit/testdriver.h"
#include "platform/kitdb/sqlquery.h"
#include "platform/os/paths.h"
#include "platform/report/tests/fixtures.h"
#include "report_bridges/generafastreports.h"

namespace hr {
namespace {

// Runs the PDF entry point on a TSqlQuery over a freshly initialised database whose cursor sits
// off its first row. It checks that both rows print, and that the query is still open with its two
// rows afterwards. The test works in a scratch folder and switches back to the starting folder at
// the end.
TEST(KitQuery, PrintsEveryRowOfATSqlQueryFromTheTopAndLeavesItOpen) {
  hr::kit::TestDriver drv;
  report::test::ScratchDir dir;
  std::string home = hr::os::currentFolder();
  hr::database::InitOptions o;
  o.demo = false;
  hr::database::initFolder(dir.path("db"), o);
  ASSERT_TRUE(hr::os::setCurrentFolder(dir.path("")));
  auto ds = std::make_shared<hr::kit::TAdoDataSource>();
  ds->cConnect = "provider=SQLOLEDB;server=" + dir.path("db") + ";database=nomina;uid=sa;pwd=;";
  ASSERT_TRUE(ds->lConnected(true));
  ASSERT_TRUE(
      ds->Execute("INSERT INTO rhreportes (llave, empresa, centro, campo01, dato) VALUES "
                  "('K', 1, 'C1', 10.5, 'UNO'), ('K', 1, 'C2', 20, 'DOS')"));
  auto q = std::make_shared<hr::kit::TSqlQuery>();
  q->oDataSource = ds;
  q->cSelect = "SELECT centro, campo01, dato FROM rhreportes ORDER BY centro";
  q->lOpen = true;
  ASSERT_TRUE(q->Create());
  // Skip(1) leaves the cursor on the second row, so finding C1 in the PDF shows the runner starts
  // from the first row.
  q->Skip(1);
  std::filesystem::create_directory("FReports");
  // Fields are named by column and select position: centro.001, campo01.002, dato.003. campo01
  // 10.5 through FormatFloat('0.00') prints as 10.50.
  std::ofstream("FReports/centros.fr3") << R"(<TfrxReport><TfrxReportPage Name="P">
      <TfrxMasterData Name="M" Top="0" Height="18" DataSetName="Datos">
        <TfrxMemoView Left="0" Top="0" Width="400" Height="18" Text="[Datos.&#34;centro.001&#34;]|[Datos.&#34;dato.003&#34;]|[FormatFloat('0.00', &#60;Datos.&#34;campo01.002&#34;&#62;)]"/>
      </TfrxMasterData></TfrxReportPage></TfrxReport>)";
  EXPECT_TRUE(GENERAFASTREPORTSPDF("centros.fr3", {}, hr::Value(q), false, {}, "centros"));
  std::string text = report::test::pdfText("centros.PDF");
  EXPECT_NE(text.find("C1|UNO|10.50"), std::string::npos) << text;
  EXPECT_NE(text.find("C2|DOS|20.00"), std::string::npos) << text;
  EXPECT_TRUE(q->lOpen);
  EXPECT_EQ(q->RecCount(), 2);
  hr::os::setCurrentFolder(home);
}

}  // namespace
}  // namespace hr
