// The web-portal administration page and its CFDI activity report on the
// demo database: the employees shown, the marks, the codes handed to the
// password window, the windows each option opens, and what the report
// sends and prints (through a recording of the engine).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "employer_portal/gateways/mdldata.h"
#include "employer_portal/receipts/tfldempleados.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/tests/portalmain.h"
#include "employer_portal/tests/reportrecorder.h"
#include "employer_portal/webportal/webportal.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

namespace brisendal {
namespace {

using hr::kit::AppData;
using hr::kit::TestDriver;
using test::Recorder;
using test::Recording;

// Walks the application's open forms and returns the first whose dynamic type is Window, or null
// when none is. The tests use null to show that a window never opened or was closed along with its
// owner.
template <class Window>
Window* openWindow() {
  for (hr::kit::TForm* f : hr::kit::App().Forms())
    if (auto* w = dynamic_cast<Window*>(f)) return w;
  return nullptr;
}

// Each test gets a connected demo folder, a session key "77" that grants companies 1 and 2,
// reports sent into this fixture's recording, and a shown portal main window. The page under test
// is opened from that main window.
class Empleados : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unusable folder skips the test instead of failing it, so nothing below runs against a
    // missing database.
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    AppData()["oData"] = std::make_shared<mdlData>();
    // The key stored in AppData must match the llave of the two tmpAccesoBrisendal rows. Those
    // rows limit the page to companies 1 and 2, which are the same companies codesOf asks for, so
    // the two lists can be compared.
    AppData()["oLlaveTemporal"] = "77";
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 1)");
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 2)");
    // The factory captures this fixture. TearDown clears it so no later report reaches a Recorder
    // over a destroyed recording.
    hr::report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(recording); });
    // The pages are registered before the main window exists, so that OpenFolderPage can find
    // "Empleados".
    registerPortalPages();
    main = new test::TPortalMain;
    main->New(&hr::kit::App());
    main->Show();
  }
  void TearDown() override { hr::report::SetReportManagerFactory(nullptr); }

  TFldEmpleados* open() {
    // Yields null when the opened page is not a TFldEmpleados. Each test asserts against that
    // before using the page.
    return dynamic_cast<TFldEmpleados*>(main->OpenFolderPage("Empleados"));
  }
  // Texts of the message boxes the driver has seen, in the order they were shown.
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }
  // Codes of the listed rows, in list order.
  static std::vector<int> codes(const TFldEmpleados& page) {
    std::vector<int> out;
    const hr::Value rows = page.oArrayBrowse1->aArray();
    for (const auto& row : rows.asArray()) out.push_back(int(row.at(2).asInt()));
    return out;
  }
  // row counts from 1, as in the browse, and is turned into a vector index before the element is
  // read.
  static std::string mark(const TFldEmpleados& page, int row) {
    const hr::Value rows = page.oArrayBrowse1->aArray();
    return rows.asArray()[size_t(row - 1)].at(5).asText();
  }
  // The expected codes, taken straight from empleados for companies 1 and 2 and sorted by company
  // and then code. The caller's condition is pasted into the SQL as written, so it must be a valid
  // WHERE term; "1 = 1" selects every employee.
  std::vector<int> codesOf(const std::string& where) {
    std::vector<int> out;
    for (const auto& row : folder.query("SELECT codigo FROM empleados WHERE empresa IN (1, 2) AND " + where +
                                        " ORDER BY empresa, codigo")
                               .rows)
      out.push_back(int(row[0].asInt()));
    return out;
  }
  // Adds an employee of company 1 with a fixed name. activo is quoted into the SQL, so 'S' makes
  // the employee active and any other value a leaver.
  void employee(int codigo, const char* activo) {
    folder.exec("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo) VALUES (1, " +
                std::to_string(codigo) + ", 'ANA', 'RUIZ', 'SOTO', '" + activo + "')");
  }

  test::PortalFolder folder;
  hr::kit::TestDriver driver;
  Recording recording;
  test::TPortalMain* main = nullptr;
};

// The page's caption, texts that fit, the three "Mostrar:" choices with "Activos" preselected at
// index 1, the option list ending in a separator, and the rows that follow each choice.
TEST_F(Empleados, ListsTheSessionsEmployeesByTheMostrarChoice) {
  TFldEmpleados* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(main->folder()->Page(1)->Text(), "FldEmpleados");
  EXPECT_EQ(TestDriver::OverflowingTexts(*page), std::vector<std::string>{});
  EXPECT_EQ(page->oCombobox1->Items(), (std::vector<std::string>{"Activos", "Bajas", "Todos"}));
  EXPECT_EQ(page->oCombobox1->nIndex(), 1);
  std::vector<std::string> options;
  for (int i = 1; i <= page->oOptionList1->ItemCount(); ++i)
    options.push_back(page->oOptionList1->IsSeparator(i) ? "-" : page->oOptionList1->ItemText(i));
  EXPECT_EQ(options, (std::vector<std::string>{"Asignar Password", "Reporte de Accesos",
                                               "Reporte Movimientos CFDI", "Mas opciones", "-"}));

  EXPECT_EQ(codes(*page), codesOf("activo = 'S'"));
  ASSERT_GT(page->oArrayBrowse1->RowCount(), 0);
  const hr::Value rows = page->oArrayBrowse1->aArray();
  const hr::Array& first = rows.asArray().front().asArray();
  // Each row holds five values. The fifth is the mark: it starts as "N" and its column stays
  // hidden. Column 2 shows the second value through the picture "99999999".
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[4].asText(), "N");
  EXPECT_EQ(page->oArrayBrowse1->CellText(1, 2), hr::Transform(first[1], "99999999"));
  EXPECT_FALSE(page->oArrayBrowse1->Column(5)->Visible());

  TestDriver::Select(*page->oCombobox1, "Bajas");
  EXPECT_EQ(codes(*page), codesOf("activo <> 'S'"));
  // Makes sure the demo data has leavers, so the "Bajas" comparison above cannot pass on two empty
  // lists.
  EXPECT_FALSE(codes(*page).empty());
  TestDriver::Select(*page->oCombobox1, "Todos");
  EXPECT_EQ(codes(*page), codesOf("1 = 1"));
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(Empleados, MarksByDoubleClickGiveTheCodesOfThePasswordWindow) {
  employee(15, "S");
  employee(230, "S");
  TFldEmpleados* page = open();
  ASSERT_NE(page, nullptr);
  const std::vector<int> listed = codes(*page);
  // Maps a code to its 1-based row in the list read before any marking. For an unlisted code it
  // records a failure and falls back to row 1, so the test carries on.
  auto rowOf = [&](int code) {
    for (size_t i = 0; i < listed.size(); ++i)
      if (listed[i] == code) return int(i) + 1;
    ADD_FAILURE() << "code " << code << " not listed";
    return 1;
  };
  // Nothing marked: the refusal, no window.
  TestDriver::ClickOption(*page->oOptionList1, 1);
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "No ha seleccionado a ningun empleado.");
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  EXPECT_EQ(openWindow<frmNuevoPassword>(), nullptr);

  // Twice on the same row leaves it unmarked; the mark shows as the picture.
  TestDriver::DblClickRow(*page->oArrayBrowse1, rowOf(1002));
  EXPECT_EQ(mark(*page, rowOf(1002)), "S");
  TestDriver::DblClickRow(*page->oArrayBrowse1, rowOf(1002));
  EXPECT_EQ(mark(*page, rowOf(1002)), "N");
  // The rows are marked in the order 1007, 230, 15, but the codes handed on come back as
  // "15,230,1007". They are not kept in the order they were clicked.
  for (int code : {1007, 230, 15}) TestDriver::DblClickRow(*page->oArrayBrowse1, rowOf(code));

  // Drops the earlier refusal, so the empty-boxes check below sees only what this click shows.
  driver.ClearBoxes();
  TestDriver::ClickOption(*page->oOptionList1, 1);
  EXPECT_EQ(page->cCodigos, "15,230,1007");
  EXPECT_TRUE(driver.Boxes().empty());
  frmNuevoPassword* password = openWindow<frmNuevoPassword>();
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(password->codigos, "15,230,1007");
  // After the window opens, the browse cursor is back on row 1.
  EXPECT_EQ(page->oArrayBrowse1->nArrayAt(), 1);
  // Closes the password window so it does not stay open while the list reloads.
  password->Close();

  // Another choice in "Mostrar:" reloads the list: the marks and codes go.
  TestDriver::Select(*page->oCombobox1, "Todos");
  EXPECT_EQ(page->cCodigos, "");
  for (int r = 1; r <= page->oArrayBrowse1->RowCount(); ++r) EXPECT_EQ(mark(*page, r), "N");
}

// Options 2, 3 and 4 each open a window that is not modal, and the page still reloads beside them.
TEST_F(Empleados, EachOptionOpensItsWindowWithoutWaiting) {
  TFldEmpleados* page = open();
  ASSERT_NE(page, nullptr);
  TestDriver::ClickOption(*page->oOptionList1, 2);
  TestDriver::ClickOption(*page->oOptionList1, 3);
  TestDriver::ClickOption(*page->oOptionList1, 4);
  EXPECT_NE(openWindow<frmBitacora>(), nullptr);
  EXPECT_NE(openWindow<frmMovimientosCFDI>(), nullptr);
  EXPECT_NE(openWindow<frmOtrasOpciones>(), nullptr);
  EXPECT_TRUE(driver.Modals().empty());
  // The page stays usable beside them.
  TestDriver::Select(*page->oCombobox1, "Bajas");
  EXPECT_EQ(codes(*page), codesOf("activo <> 'S'"));
  EXPECT_EQ(driver.TextOverflowsSeen(), std::vector<std::string>{});
  // They belong to the main window: closing it closes them.
  main->Close();
  EXPECT_EQ(openWindow<frmBitacora>(), nullptr);
  EXPECT_EQ(openWindow<frmMovimientosCFDI>(), nullptr);
  EXPECT_EQ(openWindow<frmOtrasOpciones>(), nullptr);
}

// window() creates and shows a frmMovimientosCFDI under the application directly, without the
// page. thisYear gives the latest ayo_operacion in portal_cfdi as text.
class MovimientosCFDI : public Empleados {
 protected:
  frmMovimientosCFDI* window() {
    auto* w = new frmMovimientosCFDI;
    w->New(&hr::kit::App());
    w->Show();
    return w;
  }
  std::string thisYear() { return folder.text("SELECT MAX(ayo_operacion) FROM portal_cfdi"); }
};

// The company 3 row falls outside the session. That is why only SEM1 and period "03" are listed
// and not SEM9 or "09". Periods are shown with two digits.
TEST_F(MovimientosCFDI, ListsFollowTheTypeYearAndPeriod) {
  folder.exec("INSERT INTO portal_cfdi (empresa, codigo, nomina, periodo, ayo_operacion, tiponom) "
              "VALUES (2, 2001, 'SEM1', 3, 2013, 1)");
  folder.exec("INSERT INTO portal_cfdi (empresa, codigo, nomina, periodo, ayo_operacion, tiponom) "
              "VALUES (3, 3001, 'SEM9', 9, 2013, 1)");  // a company outside the session
  frmMovimientosCFDI* w = window();
  EXPECT_EQ(w->Text(), "Reporte de movmientos de Recibos CFDI");
  EXPECT_EQ(w->oCombobox2->Items(), (std::vector<std::string>{"01", "02"}));
  EXPECT_EQ(w->oCombobox3->Items(), std::vector<std::string>{"2013"});
  EXPECT_EQ(w->oCombobox4->Items(), std::vector<std::string>{"03"});
  EXPECT_EQ(w->oCombobox5->Items(), std::vector<std::string>{"SEM1"});
  EXPECT_EQ(w->oCombobox6->Text(), "Departamentos");
  EXPECT_EQ(w->oCombobox1->Text(), "Todos los Movimientos");

  TestDriver::Select(*w->oCombobox2, "02");
  const std::string y = thisYear();
  // The year before the latest one: a latest year y lists {y, y-1}. Choosing y-1 narrows the
  // period and payroll lists to that year's receipts.
  const std::string last = std::to_string(std::stoi(y) - 1);
  EXPECT_EQ(w->oCombobox3->Items(), (std::vector<std::string>{y, last}));
  EXPECT_EQ(w->oCombobox5->Items().size(), 1u);
  TestDriver::Select(*w->oCombobox3, last);
  EXPECT_EQ(w->oCombobox4->Items(), std::vector<std::string>{"24"});
  EXPECT_EQ(w->oCombobox5->Items(), std::vector<std::string>{"AGI" + last});

  // Without stamped receipts the lists hold their fillers, and the print
  // sends them: nothing is found.
  w->Close();
  // Once every receipt is deleted, a new window falls back to fillers: "00" for type and period,
  // "0000" for year and "" for payroll. Printing with these finds nothing, so a box appears, the
  // window stays open and no template is loaded.
  folder.exec("DELETE FROM portal_cfdi");
  w = window();
  EXPECT_EQ(w->oCombobox2->Items(), std::vector<std::string>{"00"});
  EXPECT_EQ(w->oCombobox3->Items(), std::vector<std::string>{"0000"});
  EXPECT_EQ(w->oCombobox4->Items(), std::vector<std::string>{"00"});
  EXPECT_EQ(w->oCombobox5->Items(), std::vector<std::string>{""});
  TestDriver::Click(TestDriver::Get(*w, "oButton1"));
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].text, "El Reporte no puede ser generado, no se encontro información.");
  EXPECT_EQ(driver.Boxes()[0].caption, "Atención!!!");
  EXPECT_TRUE(w->IsOpen());
  EXPECT_TRUE(recording.loads.empty());
}

TEST_F(MovimientosCFDI, EachKindSendsItsFlagAndPrintsItsTemplate) {
  // eco receives one row per call of the replaced procedure. That row joins its eight parameters
  // with '|'.
  folder.exec("CREATE TABLE eco (vals VARCHAR(200))");
  // The procedure notes what it receives and answers one receipt when the
  // flag asks for marked ones.
  folder.exec("DROP PROCEDURE ObtienePortalRecibosImpresos");
  folder.exec(
      "CREATE PROCEDURE ObtienePortalRecibosImpresos @t INT, @n VARCHAR(10), @a INT, @p INT, @g INT, "
      "@r INT, @todos VARCHAR(1), @l INT AS BEGIN "
      "INSERT INTO eco (vals) VALUES (CAST(@t AS VARCHAR(5)) + '|' + @n + '|' + CAST(@a AS VARCHAR(5)) + '|' + "
      "CAST(@p AS VARCHAR(5)) + '|' + CAST(@g AS VARCHAR(5)) + '|' + CAST(@r AS VARCHAR(5)) + '|' + @todos + '|' + "
      "CAST(@l AS VARCHAR(5))) "
      "SELECT '2001' AS Grupo, 'JUAN PEREZ' AS NombreGrupo, 2 AS Empresa, 2002 AS Codigo, 'ANA RUIZ' AS Nombre, "
      "@n AS Nomina, @p AS Periodo, @a AS Ejercicio, 'U-1' AS UUID, 'S' AS Impreso, 'S' AS Descargado, "
      "'S' AS Enviado WHERE @todos = 'S' END");
  // Gives the window's lists their only choices: type 1, SEM1, 2013 and period 3. Those are the
  // values the echoed line should show.
  folder.exec("INSERT INTO portal_cfdi (empresa, codigo, nomina, periodo, ayo_operacion, tiponom, impreso, "
              "descargado, enviado) VALUES (2, 2001, 'SEM1', 3, 2013, 1, 'S', 'S', 'S')");
  frmMovimientosCFDI* w = window();
  struct Case {
    int kind;
    const char* plantilla;
    const char* todos;
  };
  // Kind 1 and the even kinds send "S"; the odd kinds from 3 up send "N". Each odd kind shares its
  // template with the even kind just before it.
  const Case cases[] = {{1, "recibosCFDITodos.fr3", "S"},       {2, "recibosCFDIImpresos.fr3", "S"},
                        {3, "recibosCFDIImpresos.fr3", "N"},    {4, "recibosCFDIDescargados.fr3", "S"},
                        {5, "recibosCFDIDescargados.fr3", "N"}, {6, "recibosCFDIEnviados.fr3", "S"},
                        {7, "recibosCFDIEnviados.fr3", "N"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Clears the recording, the boxes and eco every round, so each check sees only this round's
    // print.
    recording = {};
    driver.ClearBoxes();
    folder.exec("DELETE FROM eco");
    TestDriver::Select(*w->oCombobox1, c.kind);
    TestDriver::Select(*w->oCombobox6, "Supervisores");
    TestDriver::Click(TestDriver::Get(*w, "oButton1"));
    // The parameters in order are type, payroll, year, period, group, kind, flag and session key.
    // The third 3 in the line is the group that "Supervisores" sends. For kind 3 the line is
    // "1|SEM1|2013|3|3|3|N|77".
    EXPECT_EQ(folder.text("SELECT vals FROM eco"),
              std::string("1|SEM1|2013|3|3|") + std::to_string(c.kind) + "|" + c.todos + "|77");
    if (*c.todos == 'N') {
      // The one receipt carries every mark: nothing to print.
      EXPECT_TRUE(recording.loads.empty());
      EXPECT_EQ(boxTexts(), std::vector<std::string>{"El Reporte no puede ser generado, no se encontro información."});
      continue;
    }
    EXPECT_EQ(recording.loads, std::vector<std::string>{c.plantilla});
    // Both report variables go into the Quor category. The subtitle is built from the period, the
    // year and the payroll of the choices.
    EXPECT_EQ(recording.variables,
              (std::vector<std::string>{"Quor subtitulo='Periodo: 3 del 2013 Nomina: SEM1'",
                                        "Quor titulo='MOVIMIENTOS DE RECIBOS CFDI'"}));
    EXPECT_TRUE(recording.shown);
    EXPECT_EQ(recording.warnings, std::vector<std::string>{});
    EXPECT_TRUE(driver.Boxes().empty());
  }
  EXPECT_TRUE(w->IsOpen());
}

// Runs the demo database's own procedure for type 2, payroll QUI22, the latest year, period 22 and
// key 77, and compares it with plain queries.
TEST_F(MovimientosCFDI, TheReportChoosesTheReceiptsByTheirMarksAndGroups) {
  const std::string y = thisYear();
  // Returns the given 1-based column of every row, trimmed; numbers are written as integers.
  // Column 4 holds the code.
  auto codes = [&](int grupo, int reporte, const char* todos, int column = 4) {
    std::vector<std::string> out;
    for (const auto& row : folder.query("exec ObtienePortalRecibosImpresos 2, 'QUI22', " + y + ", 22, " +
                                        std::to_string(grupo) + ", " + std::to_string(reporte) + ", '" + todos +
                                        "', 77")
                               .rows)
      out.push_back(hr::AllTrim(row[size_t(column - 1)].isNumber() ? std::to_string(row[size_t(column - 1)].asInt())
                                                                    : row[size_t(column - 1)].asText()));
    return out;
  };
  // The expected codes: the QUI22 receipts joined to llaves and sorted by centro, then company,
  // then code, which is the order the report returns.
  auto demo = [&](const std::string& where) {
    std::vector<std::string> out;
    for (const auto& row : folder.query("SELECT c.codigo FROM portal_cfdi c JOIN llaves l ON l.empresa = c.empresa "
                                        "AND l.codigo = c.codigo WHERE c.nomina = 'QUI22' AND " + where +
                                        " ORDER BY l.centro, c.empresa, c.codigo")
                               .rows)
      out.push_back(std::to_string(row[0].asInt()));
    return out;
  };
  // Makes sure the procedure returns receipts, so the equalities below cannot hold on empty lists.
  ASSERT_FALSE(codes(1, 1, "S").empty());
  EXPECT_EQ(codes(1, 1, "S"), demo("1 = 1"));
  // Marks on the demo receipts follow the code. Kind 2 with "S" returns even codes, kind 3 with
  // "N" odd ones, kind 4 multiples of 3 or 5, and kind 7 with "N" codes whose remainder by 4 is 2
  // or 3. For example, code 10 is returned by kinds 2 and 4 but not by kind 3.
  EXPECT_EQ(codes(1, 2, "S"), demo("c.codigo % 2 = 0"));
  EXPECT_EQ(codes(1, 3, "N"), demo("c.codigo % 2 = 1"));
  EXPECT_EQ(codes(1, 4, "S"), demo("(c.codigo % 3 = 0 OR c.codigo % 5 = 0)"));
  EXPECT_EQ(codes(1, 7, "N"), demo("c.codigo % 4 IN (2, 3)"));
  // Grouped by job: the job's number and name head each group.
  for (const auto& row : folder.query("exec ObtienePortalRecibosImpresos 2, 'QUI22', " + y + ", 22, 2, 1, 'S', 77").rows) {
    // The job number is looked up in company 1's llaves by the row's code. The group's name must
    // be that job's actividad in tabulador.
    const std::string job = folder.text("SELECT CAST(ocupacion AS VARCHAR(10)) FROM llaves WHERE empresa = 1 AND codigo = " +
                                        std::to_string(row[3].asInt()));
    EXPECT_EQ(row[0].asText(), job);
    EXPECT_EQ(row[1].asText(), folder.text("SELECT actividad FROM tabulador WHERE empresa = 1 AND ocupacion = " + job));
  }
}

}  // namespace
}  // namespace brisendal
