// The report manager with its windows, driven offscreen.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <fstream>

#include "platform/kit/testdriver.h"
#include "platform/report/preview.h"
#include "platform/report/reportmanager.h"
#include "platform/report/tests/fixtures.h"

namespace hr::report {
namespace {

using hr::kit::TestDriver;

test::VectorData people(int n) {
  test::VectorData d;
  d.fields = {"depto.001", "nombre.002", "importe.003"};
  for (int i = 0; i < n; ++i)
    d.rows.push_back(
        {hr::Value("D1"), hr::Value("PERSONA " + std::to_string(i + 1)), hr::Value(100.0)});
  return d;
}

std::unique_ptr<ReportManager> managerWith(test::VectorData& d, const std::string& tplPath) {
  auto m = CreateEngineReportManager();
  auto s = d.source("Datos");
  m->SetUserDataSet("Datos", "depto.001;nombre.002;importe.003;", s.first, s.next, s.prior, s.eof,
                    s.value);
  m->LoadFromFile(tplPath);
  m->AddVariable("Quor", "NombreE", hr::Value("'ACME'"));
  m->AddVariable("Quor", "RFCE", hr::Value("'XAXX010101000'"));
  return m;
}

TEST(Manager, PreviewShowsPagesZoomsPrintsAndExports) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(120);
  auto m = managerWith(data, dir.write("t.fr3", test::groupedTemplate()));
  std::string pdf = dir.path("exportado.pdf"), printed = dir.path("impreso.pdf");
  drv.AnswerFileSave(pdf);
  drv.AnswerPrinterSetup(printed);
  int pages = 0;
  double zoomIn = 0, fit = 0;
  drv.OnModal<TFrPreview>([&](TFrPreview& w) {
    pages = w.oPaginas->PageCount();
    TestDriver::Click(*w.btnAcercar);
    zoomIn = w.oPaginas->Zoom();
    w.Resize(1200, 700);
    TestDriver::Click(*w.btnAncho);
    fit = w.oPaginas->Zoom();
    EXPECT_EQ(w.oPaginas->Width(), w.ClientWidth());  // the pages fill the window
    TestDriver::Click(*w.btnPdf);
    TestDriver::Click(*w.btnImprimir);
    EXPECT_TRUE(TestDriver::SavePng(w, dir.path("preview.png")));
    TestDriver::Click(*w.btnCerrar);
  });
  EXPECT_TRUE(m->ShowReport());
  EXPECT_EQ(drv.Modals(), std::vector<std::string>{"TFrPreview"});
  EXPECT_TRUE(drv.UnclosedModals().empty());
  EXPECT_GT(pages, 2);
  EXPECT_DOUBLE_EQ(zoomIn, 1.25);
  EXPECT_GT(fit, 1.25);
  for (auto& file : {pdf, printed}) {
    std::string text = test::pdfText(file);
    EXPECT_NE(text.find("PERSONA 120"), std::string::npos) << file;
    EXPECT_NE(text.find("Plantilla de ACME"), std::string::npos) << file;
  }
  EXPECT_TRUE(drv.Boxes().empty());
}

TEST(Manager, ExportWithoutDialogWritesTheFileNamed) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(3);
  auto m = managerWith(data, dir.write("t.fr3", test::groupedTemplate()));
  ASSERT_TRUE(m->PrepareReport());
  m->SetProperty("PDFExport", "ShowDialog", hr::Value(false));
  m->SetProperty("PDFExport", "FileName", hr::Value(dir.path("salida.PDF")));
  ASSERT_TRUE(m->DoExport("PDFExport")) << m->LastError();
  EXPECT_NE(test::pdfText(dir.path("salida.PDF")).find("PERSONA 3"), std::string::npos);
  EXPECT_TRUE(drv.Dialogs().empty());
  EXPECT_FALSE(m->DoExport("XLSExport"));
  EXPECT_NE(m->LastError().find("XLSExport"), std::string::npos);
}

// Laying out a long report takes a while: the wait cursor shows while the
// rows are read, and is gone once the preview is up to be used.
TEST(Manager, TheWaitCursorShowsWhileTheReportIsLaidOutAndNotOverThePreview) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(40);
  auto m = CreateEngineReportManager();
  auto s = data.source("Datos");
  std::vector<int> shapes;
  auto cursor = [] {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? static_cast<int>(c->shape()) : -1;
  };
  m->SetUserDataSet("Datos", "depto.001;nombre.002;importe.003;", s.first, s.next, s.prior,
                    [&, eof = s.eof] {
                      shapes.push_back(cursor());
                      return eof();
                    },
                    s.value);
  m->LoadFromFile(dir.write("t.fr3", test::groupedTemplate()));
  int inPreview = 0;
  drv.OnModal<TFrPreview>([&](TFrPreview& w) {
    inPreview = cursor();
    TestDriver::Click(*w.btnCerrar);
  });
  EXPECT_TRUE(m->ShowReport());
  ASSERT_FALSE(shapes.empty());
  for (int shape : shapes) EXPECT_EQ(shape, static_cast<int>(Qt::WaitCursor));
  EXPECT_EQ(inPreview, -1);
  EXPECT_EQ(cursor(), -1);
}

// A report may name a face no window of the program has used yet.
TEST(Manager, AReportNamingTahomaIsWrittenWithIt) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(2);
  const std::string tpl = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9">
  <Datasets><item DataSetName="Datos"/></Datasets>
  <TfrxReportPage Name="Page1" PaperWidth="215.9" PaperHeight="279.4" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="MasterData1" Top="10" Height="18" Width="740" DataSetName="Datos" RowCount="0">
      <TfrxMemoView Name="Nom" Left="0" Top="0" Width="300" Height="18" Font.Name="Tahoma" Font.Height="-11" Text="[Datos.&#34;nombre.002&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";
  auto m = managerWith(data, dir.write("tahoma.fr3", tpl));
  ASSERT_TRUE(m->PrepareReport()) << m->LastError();
  m->SetProperty("PDFExport", "ShowDialog", hr::Value(false));
  m->SetProperty("PDFExport", "FileName", hr::Value(dir.path("tahoma.pdf")));
  ASSERT_TRUE(m->DoExport("PDFExport")) << m->LastError();
  EXPECT_NE(test::pdfText(dir.path("tahoma.pdf")).find("PERSONA 2"), std::string::npos);
  EXPECT_NE(test::pdfFonts(dir.path("tahoma.pdf")).find("Tahoma"), std::string::npos)
      << test::pdfFonts(dir.path("tahoma.pdf"));
}

TEST(Manager, PreviewListsOnceWhatTheTemplateCannotPrint) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(5);
  auto m = managerWith(data, dir.write("t.fr3", R"(<TfrxReport ScriptText.Text="begin&#13;&#10;  Memo1.Visible := False;&#13;&#10;end.">
    <TfrxReportPage Name="P"><TfrxMasterData Name="M" Height="20" DataSetName="Datos">
      <TfrxMemoView Name="Memo1" Width="300" Height="18" Text="[Datos.&#34;nombre.002&#34;]" OnBeforePrint="Memo1OnBeforePrint"/>
      <TfrxBarCodeView Name="B1" Left="300" Width="80" Height="18" Text="1"/>
      <TfrxBarCodeView Name="B2" Left="400" Width="80" Height="18" Text="2"/>
    </TfrxMasterData></TfrxReportPage></TfrxReport>)"));
  std::string status;
  QRect frame;
  drv.OnModal<TFrPreview>([&](TFrPreview& w) {
    status = w.oAvisos->Text();
    frame = QRect(w.Left(), w.Top(), w.Width(), w.Height());
    TestDriver::Click(*w.btnCerrar);
  });
  EXPECT_TRUE(m->ShowReport());
  // However long the list, the preview lies on the screen.
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(frame))
      << frame.width() << "x" << frame.height();
  EXPECT_EQ(test::countOf(status, "No disponible: códigos de barras: no se imprimen "
                                  "(TfrxBarCodeView B1, 2 veces"),
            1u)
      << status;
  EXPECT_EQ(test::countOf(status, "guion de la plantilla (ScriptText) no se ejecuta"), 1u) << status;
  EXPECT_EQ(test::countOf(status, "OnBeforePrint en Memo1"), 1u) << status;
}

TEST(Manager, AVariableThatRefersToItselfStopsThePreviewByName) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(1);
  auto m = managerWith(data, dir.write("t.fr3", test::groupedTemplate()));
  m->AddVariable("Quor", "NombreE", hr::Value("<NombreE> + 'X'"));
  EXPECT_FALSE(m->ShowReport());
  EXPECT_TRUE(drv.Modals().empty());
  ASSERT_EQ(drv.Boxes().size(), 1u);
  EXPECT_NE(drv.Boxes()[0].text.find("La variable NombreE se refiere a sí misma"),
            std::string::npos)
      << drv.Boxes()[0].text;
}

// 10000000 * 1000000 is past the report's numbers: the preview does not
// open and the box names the operation, where a wrapped figure
// (-8446744073709.551616) used to print.
TEST(Manager, AFigurePastTheRangeStopsThePreviewWithTheOperation) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(1);
  auto m = managerWith(data, dir.write("t.fr3", R"(<TfrxReport><TfrxReportPage Name="P">
    <TfrxMasterData Name="M" Height="20" DataSetName="Datos">
      <TfrxMemoView Name="Memo1" Width="300" Height="18" Text="[10000000*1000000]"/>
    </TfrxMasterData></TfrxReportPage></TfrxReport>)"));
  EXPECT_FALSE(m->ShowReport());
  EXPECT_TRUE(drv.Modals().empty());
  ASSERT_EQ(drv.Boxes().size(), 1u);
  EXPECT_NE(drv.Boxes()[0].text.find("10000000 * 1000000 no cabe"), std::string::npos) << drv.Boxes()[0].text;
}

TEST(Manager, ABrokenTemplateShowsWhyInsteadOfAPreview) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(1);
  auto m = managerWith(data, dir.write("roto.fr3", "no soy xml"));
  EXPECT_FALSE(m->ShowReport());
  EXPECT_TRUE(drv.Modals().empty());
  ASSERT_EQ(drv.Boxes().size(), 1u);
  EXPECT_NE(drv.Boxes()[0].text.find("roto.fr3"), std::string::npos);
  EXPECT_NE(drv.Boxes()[0].text.find("no es un reporte XML"), std::string::npos);
}

TEST(Manager, LanguageFileGivesThePreviewItsTexts) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(1);
  auto m = managerWith(data, dir.write("t.fr3", test::groupedTemplate()));
  std::string lang =
      dir.write("otro.xml",
                "<idioma nombre='x'><texto clave='preview.print'>Mandar a imprimir</texto>"
                "<desconocido/></idioma>");
  EXPECT_TRUE(m->LoadLangRes(lang));
  std::string shipped = std::string(HR_REPORT_SOURCE_DIR) + "/spanish.xml";
  std::string print, close;
  drv.OnModal<TFrPreview>([&](TFrPreview& w) {
    print = w.btnImprimir->Text();
    close = w.btnCerrar->Text();
  });
  m->ShowReport();
  EXPECT_EQ(print, "Mandar a imprimir");
  EXPECT_EQ(close, "Cerrar");  // missing keys keep the built-in text
  auto fresh = CreateEngineReportManager();
  EXPECT_TRUE(fresh->LoadLangRes(shipped));
  EXPECT_FALSE(fresh->LoadLangRes(dir.path("no-existe.xml")));
  ASSERT_FALSE(fresh->Warnings().empty());
  EXPECT_NE(fresh->Warnings()[0].find("no-existe.xml"), std::string::npos);
}

TEST(Manager, DesignerListsDataAndVariablesAndSavesAStarterThatRenders) {
  TestDriver drv;
  test::ScratchDir dir;
  auto data = people(2);
  auto m = managerWith(data, dir.path("FReports/nuevo.fr3"));  // not there yet
  std::vector<std::string> datos, vars;
  drv.OnModal<TFrDesigner>([&](TFrDesigner& w) {
    for (int i = 1; i <= w.lstDatos->ItemCount(); ++i) datos.push_back(w.lstDatos->Item(i));
    for (int i = 1; i <= w.lstVariables->ItemCount(); ++i) vars.push_back(w.lstVariables->Item(i));
    TestDriver::Click(*w.btnGuardar);
    TestDriver::Click(*w.btnCerrar);
  });
  EXPECT_TRUE(m->DesignReport());
  EXPECT_EQ(datos,
            (std::vector<std::string>{"Datos", "    Datos.\"depto.001\"",
                                      "    Datos.\"nombre.002\"", "    Datos.\"importe.003\""}));
  EXPECT_EQ(vars, (std::vector<std::string>{"NombreE = 'ACME'", "RFCE = 'XAXX010101000'"}));
  ASSERT_EQ(drv.Boxes().size(), 1u);
  EXPECT_NE(drv.Boxes()[0].text.find("FReports/nuevo.fr3"), std::string::npos);
  // The starter template prints the variables and every row.
  auto again = managerWith(data, dir.path("FReports/nuevo.fr3"));
  ASSERT_TRUE(again->PrepareReport()) << again->LastError();
  again->SetProperty("PDFExport", "ShowDialog", hr::Value(false));
  again->SetProperty("PDFExport", "FileName", hr::Value(dir.path("nuevo.pdf")));
  ASSERT_TRUE(again->DoExport("PDFExport"));
  std::string text = test::pdfText(dir.path("nuevo.pdf"));
  EXPECT_NE(text.find("NombreE: ACME"), std::string::npos) << text;
  EXPECT_NE(text.find("PERSONA 2"), std::string::npos) << text;
}

}  // namespace
}  // namespace hr::report
