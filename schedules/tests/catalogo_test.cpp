// The catalogue window driven on a demo database: start-up with and
// without a company, the list, deleting and printing.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/text.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/report/preview.h"
#include "schedules/horarios.h"
#include "schedules/tests/ventanas.h"
#include "schedules/thorarios.h"
#include "schedules/tmhorario.h"
#include "database/testsupport/demofolder.h"

namespace schedules {
namespace {

using test::catalogo;
namespace demo = hr::database::test;

using hr::kit::AppData;
using hr::kit::TArrayBrowse;
using hr::kit::TestDriver;
using hr::kit::TOptionList;

TArrayBrowse& lista(TMhorario& w) { return TestDriver::Get<TArrayBrowse>(w, "oArrayBrowse1"); }
TOptionList& opciones(TMhorario& w) { return TestDriver::Get<TOptionList>(w, "oOptionList1"); }

TEST(Catalogo, WithoutAPlainCompanyNumberItCannotRun) {
  for (const hr::Value& empresa : {hr::Value(), hr::Value(""), hr::Value("1;delete from llaves")}) {
    SCOPED_TRACE(empresa.asText());
    demo::DemoFolder folder;
    TestDriver driver;
    IniciaHorarios(empresa);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, "No puede ejecutarse");
    EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
    EXPECT_EQ(catalogo(), nullptr);
    EXPECT_TRUE(AppData().Get("oAdo").isNil()) << "no connection is attempted";
    EXPECT_EQ(AppData().Get("server").asText(), ".") << "the settings are still read";
  }
}

TEST(Catalogo, ListsTheCompanySchedules) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  TMhorario* w = catalogo();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(driver.Boxes().empty());
  EXPECT_EQ(w->Text(), "Horarios");
  EXPECT_EQ(hr::kit::App().cTitle, "Turnexa");
  ASSERT_EQ(lista(*w).RowCount(), 3);
  EXPECT_EQ(lista(*w).CellText(2, 2), "VESPERTINO LUNES A VIERNES");
  EXPECT_EQ(w->horario, "1");
  TestDriver::SelectRow(lista(*w), 3);
  EXPECT_EQ(w->horario, "3");
  EXPECT_EQ(hr::AllTrim(w->nombre_empresa.asText()), "MANUFACTURAS EJEMPLO DEL BAJIO, S.A. DE C.V.");
  EXPECT_EQ(hr::AllTrim(w->rfc_empresa.asText()), "MEB080312H41");
}

TEST(Catalogo, CompanyWithoutSchedulesShowsThePlaceholderAndPrintsNothing) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("77");
  TMhorario* w = catalogo();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(lista(*w).RowCount(), 1);
  EXPECT_EQ(w->horario, "0");
  TestDriver::ClickOption(opciones(*w), 5);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "No hay información para imprimir");
  EXPECT_TRUE(driver.Modals().empty());

  // The placeholder row modifies schedule 0, which has nothing stored; a new
  // schedule of this company is number 1.
  driver.ClearBoxes();
  std::string numero;
  driver.OnModal<THorarios>([&](THorarios& f) {
    numero = f.horario;
    TestDriver::Click(TestDriver::Get(f, "oBtnBmp3"));
  });
  TestDriver::ClickOption(opciones(*w), 2);
  EXPECT_EQ(numero, "0");
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text,
            "No se encontro información de horario, tendra que volver a configurarlo");
  TestDriver::ClickOption(opciones(*w), 1);
  EXPECT_EQ(numero, "1");
  EXPECT_TRUE(driver.UnclosedModals().empty());
}

std::string pdfText(const std::filesystem::path& pdf) {
  std::string cmd = "pdftotext -layout '" + pdf.string() + "' -";
  std::string out;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(Catalogo, PrintsTheCatalogueWithTheCompanyHeader) {
  demo::DemoFolder folder;
  TestDriver driver;
  IniciaHorarios("1");
  TMhorario* w = catalogo();
  ASSERT_NE(w, nullptr);
  auto pdf = folder.path() / "catalogo.pdf";
  driver.OnModal<hr::report::TFrPreview>([&](hr::report::TFrPreview& p) {
    driver.AnswerFileSave(pdf.string());
    p.ExportarPdf();
  });
  TestDriver::ClickOption(opciones(*w), 5);
  for (const auto& b : driver.Boxes()) ADD_FAILURE() << b.caption << ": " << b.text;
  ASSERT_EQ(driver.Modals().size(), 1u);
  std::string text = pdfText(pdf);
  EXPECT_NE(text.find("MANUFACTURAS EJEMPLO DEL BAJIO, S.A. DE C.V."), std::string::npos) << text;
  EXPECT_NE(text.find("MEB080312H41"), std::string::npos) << text;
  EXPECT_NE(text.find("VESPERTINO LUNES A VIERNES"), std::string::npos) << text;
  EXPECT_NE(text.find("1930"), std::string::npos) << text;
  EXPECT_NE(text.find("140.00"), std::string::npos) << text;
}

TEST(Catalogo, DeletingChecksTheAssignedEmployees) {
  demo::DemoFolder folder;
  folder.exec("delete from llaves where empresa = 1 and horario = 2");
  TestDriver driver;
  IniciaHorarios("1");
  TMhorario* w = catalogo();
  ASSERT_NE(w, nullptr);

  // Schedule 1 is assigned: refused, nothing reloaded or deleted.
  driver.AnswerBox(true);
  TestDriver::ClickOption(opciones(*w), 3);
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[0].text, "¿Desea eliminar el horario?");
  EXPECT_EQ(driver.Boxes()[1].text,
            "No se pudo eliminar el horario:\na)Existen empleados con este horario asignado\n"
            "b)El horario tiene información historica registrada");
  EXPECT_EQ(driver.Boxes()[1].caption, "Mantenimiento a Horarios");
  EXPECT_EQ(folder.value("select count(*) from horarios_catalogo where empresa = 1").asNumber(), 3);

  // Schedule 2: a No keeps it, a Yes deletes it with its days.
  TestDriver::SelectRow(lista(*w), 2);
  driver.ClearBoxes();
  driver.AnswerBox(false);
  TestDriver::ClickOption(opciones(*w), 3);
  EXPECT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(lista(*w).RowCount(), 3);
  driver.ClearBoxes();
  driver.AnswerBox(true);
  TestDriver::ClickOption(opciones(*w), 3);
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[1].text, "Horario Eliminado");
  EXPECT_EQ(lista(*w).RowCount(), 2);
  EXPECT_EQ(folder.value("select count(*) from detalle_horarios where empresa = 1 and horario = 2")
                .asNumber(),
            0);
  EXPECT_EQ(folder.value("select count(*) from horarios_catalogo where empresa = 2").asNumber(), 3);
}

// A delete the database refuses shows its alert, and "Horario Eliminado"
// does not follow; the schedule stays listed.
TEST(Catalogo, AFailedDeleteIsNotReportedAsDone) {
  demo::DemoFolder folder;
  folder.exec("delete from llaves where empresa = 1 and horario = 2");
  folder.exec("drop procedure EliminaHorario");
  TestDriver driver;
  IniciaHorarios("1");
  TMhorario* w = catalogo();
  ASSERT_NE(w, nullptr);
  TestDriver::SelectRow(lista(*w), 2);
  driver.AnswerBox(true);
  TestDriver::ClickOption(opciones(*w), 3);
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[1].caption, "Xailer: DataControls error");
  EXPECT_EQ(lista(*w).RowCount(), 3);
  EXPECT_EQ(folder.value("select count(*) from horarios_catalogo where empresa = 1").asNumber(), 3);
}

TEST(Catalogo, SignInChoiceFollowsAutoWinExactly) {
  struct Case {
    const char* autowin;
    bool sqlServer;
  } cases[] = {{".F.", true},    {".f.", true}, {"F", false},
               {"FALSE", false}, {"", false},   {".T.", false}};
  for (const auto& c : cases) {
    std::string s = CadenaConexion(c.autowin, "srv", "nomina", "sa", "pw");
    EXPECT_EQ(s, c.sqlServer ? "provider=SQLOLEDB;OLE DB Services= -2;server=srv;database=nomina;"
                               "uid=sa;pwd=pw;"
                             : "Provider=SQLOLEDB;OLE DB Services=-2;Server=srv;database=nomina;"
                               "Trusted_Connection=yes")
        << c.autowin;
  }
}

}  // namespace
}  // namespace schedules
