// TCrystalPreview on the embedded payroll database.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <filesystem>
#include <fstream>

#include "database/initfolder.h"
#include "platform/db/engine.h"
#include "platform/kit/detail.h"
#include "platform/kit/testdriver.h"
#include "platform/os/paths.h"
#include "platform/report/preview.h"
#include "platform/report/tests/fixtures.h"
#include "report_bridges/tcrystalpreview.h"

namespace hr {
namespace {

using hr::kit::TestDriver;

// The layout that the binary .rpt stands beside: Datos selects the rows by llave and empresa,
// ordered by centro, while Total sums campo01 by llave alone.
const char* kDefinition = R"(<TfrxReport>
  <TfrxDataPage Name="Data">
    <TfrxADOQuery Name="Q1" UserName="Datos" SQL.Text="SELECT centro, campo01, dato FROM rhreportes WHERE llave = :llave AND empresa = :empresa ORDER BY centro"/>
    <TfrxADOQuery Name="Q2" UserName="Total" SQL.Text="SELECT SUM(campo01) AS total FROM rhreportes WHERE llave = :llave"/>
  </TfrxDataPage>
  <TfrxReportPage Name="P">
    <TfrxReportTitle Name="T" Top="0" Height="24">
      <TfrxMemoView Left="0" Top="0" Width="500" Height="20" Text="Adelantos de la empresa [empresa] llave [llave]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="M" Top="40" Height="18" DataSetName="Datos">
      <TfrxMemoView Left="0" Top="0" Width="500" Height="18" Text="[Datos.&#34;centro&#34;] [Datos.&#34;dato&#34;] [FormatFloat('#,##0.00', &#60;Datos.&#34;campo01&#34;&#62;)]"/>
    </TfrxMasterData>
    <TfrxMasterData Name="M2" Top="80" Height="18" DataSetName="Total">
      <TfrxMemoView Left="0" Top="0" Width="500" Height="18" Text="Suma [FormatFloat('#,##0.00', &#60;Total.&#34;total&#34;&#62;)]"/>
    </TfrxMasterData>
  </TfrxReportPage></TfrxReport>)";

class Crystal : public ::testing::Test {
 protected:
  // The database is built once for the whole suite; K1 has two rows for company 3 and one for
  // company 4, and K2 has one row.
  static void SetUpTestSuite() {
    db_ = new report::test::ScratchDir;
    hr::database::InitOptions o;
    o.demo = false;
    hr::database::initFolder(db_->path("db"), o);
    hr::db::ConnectionSpec spec{"SQLOLEDB", db_->path("db"), hr::database::kDatabaseName, "sa", "",
                                false};
    hr::db::connect(spec)->execute(
        "INSERT INTO rhreportes (llave, empresa, centro, campo01, dato) VALUES "
        "('K1', 3, 'C02', 1500.5, 'NORTE'), ('K1', 3, 'C01', 250, 'SUR'), "
        "('K1', 4, 'C09', 99, 'OTRA'), ('K2', 3, 'C01', 7, 'OTRA LLAVE')");
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  // Crea reads the ini and the report relative to the current folder, so each test works from its
  // own scratch folder.
  void SetUp() override {
    home_ = hr::os::currentFolder();
    ASSERT_TRUE(hr::os::setCurrentFolder(dir_.path("")));
    std::filesystem::create_directory("reportes");
    // The .rpt holds only a short binary stub; without the .fr3 beside it, Crea refuses the report
    // (see the last test).
    std::ofstream("reportes/Adelantos.rpt", std::ios::binary) << std::string("\xD0\xCF\x11\xE0", 4);
    std::ofstream("reportes/Adelantos.fr3") << kDefinition;
  }
  void TearDown() override { hr::os::setCurrentFolder(home_); }
  // Each call replaces the whole ini with a [CONEXION] section followed by the given body.
  void ini(const std::string& body) { std::ofstream("Kolvane.ini") << "[CONEXION]\n" << body; }

  static report::test::ScratchDir* db_;
  TestDriver drv_;
  report::test::ScratchDir dir_;
  std::string home_;
};

report::test::ScratchDir* Crystal::db_ = nullptr;

TEST_F(Crystal, EveryTableLogsOnByTheAutowinRule) {
  struct Case {
    const char* autowin;  // nullptr: key missing
    bool integrated;
  };
  // A missing key, an empty value, ".F." and ".f." use user and password; "X" and ".T." use
  // integrated security.
  const Case cases[] = {{nullptr, false}, {"", false}, {".F.", false},
                        {".f.", false},   {"X", true}, {".T.", true}};
  for (auto& c : cases) {
    ini(std::string(c.autowin ? "AUTOWIN=" + std::string(c.autowin) + "\n" : "") +
        "DATABASE=nomina\nUSUARIO=sa\nPASSW=secreto\n");  // no SERVER key
    TCrystalPreview w;
    w.New();
    w.cReport = "./reportes/Adelantos.rpt";
    ASSERT_TRUE(w.Crea());
    // Two tables, one for each query in the definition.
    ASSERT_EQ(w.nTables, 2);
    for (int t = 1; t <= w.nTables; ++t) {
      auto& l = w.oTablas->Item(t).LogOnInfo();
      std::string label = c.autowin ? c.autowin : "(missing)";
      EXPECT_TRUE(l.set) << label;
      EXPECT_EQ(l.server, "") << label;
      EXPECT_EQ(l.database, "nomina") << label;
      EXPECT_EQ(l.integrated, c.integrated) << label;
      EXPECT_EQ(l.user, c.integrated ? "" : "sa") << label;
      EXPECT_EQ(l.password, c.integrated ? "" : "secreto") << label;
    }
  }
  EXPECT_TRUE(drv_.Boxes().empty());
}

// The report shows in the preview every program prints through, centred on
// the screen (the window is no longer a frame of its own at a fixed place): its pages, printed on a file printer and exported to PDF,
// hold the rows the typed parameters select.
TEST_F(Crystal, TypedParametersSelectTheRowsShownInTheProgramsPreview) {
  // An empty PASSW still logs on with the user and password.
  ini("AUTOWIN=.F.\nSERVER=" + db_->path("db") + "\nDATABASE=nomina\nUSUARIO=sa\nPASSW=\n");
  TCrystalPreview w;
  w.New();
  w.cReport = ".\\reportes\\Adelantos.rpt";
  ASSERT_TRUE(w.Crea());
  w.Parametro("llave", hr::Value("K1"));
  w.Parametro("empresa", hr::Value(3));
  const std::string pdf = dir_.path("exportado.pdf"), printed = dir_.path("impreso.pdf");
  // The driver answers the save dialog and the printer setup with these paths, and both files are
  // then read as PDF text.
  drv_.AnswerFileSave(pdf);
  drv_.AnswerPrinterSetup(printed);
  std::string caption;
  int pages = 0;
  bool inside = false;  // centred on the screen
  // Runs once TFrPreview is modal; the final click on close ends the modal loop so that ShowModal
  // returns.
  drv_.OnModal<report::TFrPreview>([&](report::TFrPreview& p) {
    caption = p.Text();
    pages = p.oPaginas->PageCount();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint centre = p.impl().widget->frameGeometry().center();
    // A tolerance of 2 pixels allows for rounding in the centring.
    inside = (centre - screen.center()).manhattanLength() <= 2;
    EXPECT_TRUE(p.btnImprimir->Visible());
    EXPECT_TRUE(p.btnPdf->Visible());
    TestDriver::Click(*p.btnPdf);
    TestDriver::Click(*p.btnImprimir);
    TestDriver::Click(*p.btnCerrar);
  });
  w.ShowModal();
  EXPECT_EQ(drv_.Modals(), std::vector<std::string>{"TFrPreview"});
  EXPECT_TRUE(drv_.Boxes().empty()) << drv_.Boxes()[0].text;
  EXPECT_EQ(caption, "Vista previa - Adelantos.rpt");
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(inside);
  // C01 (250) comes before C02 (1500.5) by centro, and the total 1,849.50 also counts the company
  // 4 row of 99, because Total filters only by llave.
  EXPECT_EQ(w.oCRReport->RenderedText(),
            "Adelantos de la empresa 3 llave K1\nC01 SUR 250.00\nC02 NORTE 1,500.50\nSuma 1,849.50\n\f");
  for (const std::string& file : {pdf, printed}) {
    const std::string text = report::test::pdfText(file);
    EXPECT_NE(text.find("Adelantos de la empresa 3 llave K1"), std::string::npos) << file << text;
    EXPECT_NE(text.find("C02 NORTE 1,500.50"), std::string::npos) << file << text;
    EXPECT_NE(text.find("Suma 1,849.50"), std::string::npos) << file << text;
    // OTRA appears only in rows of another company or another key, so its absence shows that both
    // parameters filtered the rows.
    EXPECT_EQ(text.find("OTRA"), std::string::npos) << file << text;
  }
  w.Free();
  EXPECT_EQ(w.oCRReport, nullptr);
}

// The whole string is compared as one llave value, so no row matches: the Datos band prints
// nothing and the sum is 0.00.
TEST_F(Crystal, AQuoteInATextParameterStaysText) {
  ini("SERVER=" + db_->path("db") + "\nDATABASE=nomina\nUSUARIO=sa\n");
  TCrystalPreview w;
  w.New();
  w.cReport = "./reportes/Adelantos.rpt";
  ASSERT_TRUE(w.Crea());
  w.Parametro("llave", hr::Value("K1' OR '1'='1"));
  w.Parametro("empresa", hr::Value(3));
  w.ShowModal();
  EXPECT_TRUE(drv_.Boxes().empty()) << drv_.Boxes()[0].text;
  EXPECT_EQ(w.oCRReport->RenderedText(),
            "Adelantos de la empresa 3 llave K1' OR '1'='1\nSuma 0.00\n\f");
}

// Without the .fr3 the report is refused: Crea returns false, ShowModal returns 0 with no modal
// shown, and there is one box whose caption is the default cText.
TEST_F(Crystal, ABinaryReportWithoutDefinitionIsRefusedWithAMessage) {
  std::filesystem::remove("reportes/Adelantos.fr3");
  ini("SERVER=x\n");
  TCrystalPreview w;
  w.New();
  w.cReport = "./reportes/Adelantos.rpt";
  EXPECT_FALSE(w.Crea());
  EXPECT_EQ(w.ShowModal(), 0);
  EXPECT_TRUE(drv_.Modals().empty());
  ASSERT_EQ(drv_.Boxes().size(), 1u);
  EXPECT_NE(drv_.Boxes()[0].text.find("binario de Crystal Reports"), std::string::npos);
  EXPECT_EQ(drv_.Boxes()[0].caption, "Kolvane");
}

}  // namespace
}  // namespace hr
