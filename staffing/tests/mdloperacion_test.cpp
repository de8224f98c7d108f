#include "staffing/mdloperacion.h"

#include <gtest/gtest.h>

#include "platform/kit/appdata.h"
#include "platform/kit/testdriver.h"
#include "staffing/plantillas.h"
#include "database/testsupport/demofolder.h"
#include "staffing/tinicio.h"

namespace staffing {
namespace {

class OperacionTest : public ::testing::Test {
 protected:
  hr::database::test::DemoFolder folder;
  hr::kit::TestDriver driver;
  void SetUp() override {
    declareSession("Administrador");
    hr::kit::AppData()["Empresa"] = "       1";
    TInicio inicio;  // its data source becomes the session's oAdo
    inicio.conecta();
  }
};

TEST_F(OperacionTest, ArraysOfRows) {
  mdlOperacion op;
  hr::Array rows = op.CargaArray("select empresa, rfc_empresa from empresas order by empresa");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].at(1).asInt(), 1);
  EXPECT_EQ(rows[1].at(2).asText(), "SAE110523K17");
  EXPECT_TRUE(op.CargaArray("select empresa from empresas where empresa = 99").empty());
  EXPECT_TRUE(driver.Boxes().empty());
  // A failed query shows the kit's alert and gives no rows.
  EXPECT_TRUE(op.CargaArray("select nada from ninguna").empty());
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].caption, "Xailer: DataControls error");
}

TEST_F(OperacionTest, ReportStatementsCarryTheCompanyAsHeld) {
  EXPECT_EQ(reportArguments("12"), "       1,12");
  EXPECT_EQ(reportArguments(" 7 "), "       1,7");
  // The id is a number or nothing: text cannot extend the statement.
  EXPECT_EQ(reportArguments("1; drop table empresas"), "       1,0");
  mdlOperacion op;
  // A stand-in that shows which arguments arrived, in place of the real one.
  folder.exec("drop procedure obtenReporteGeneralDePlantillas");
  folder.exec(
      "create procedure obtenReporteGeneralDePlantillas @empresa int, @id int as "
      "select nombre_empresa from empresas where empresa = @empresa and @id = 5");
  auto report = op.obtenReporteGeneralDePlantillas("5");
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(report->RecCount(), 1);
  EXPECT_EQ(op.obtenReporteGeneralDePlantillas("6"), nullptr);
}

}  // namespace
}  // namespace staffing
