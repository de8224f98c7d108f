// The shell's procedures and plain statements on the demo data, through
// the gateways that send them.
#include <gtest/gtest.h>

#include <fstream>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlempresa.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/gateways/mdlrh.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tacercade.h"
#include "employer_portal/shell/tencabezadoreportes.h"
#include "employer_portal/shell/tprincipal.h"
#include "employer_portal/tests/portalfolder.h"
#include "platform/core/dates.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/os/desktop.h"

namespace brisendal {
namespace {

using hr::kit::AppData;
using hr::kit::TButton;
using hr::kit::TEdit;
using hr::kit::TestDriver;

std::string column(const hr::Array& rows, size_t col) {
  std::string out;
  for (const auto& r : rows) {
    const hr::Value& v = r.asArray()[col];
    out += (v.isNumber() ? std::to_string(v.asInt()) : v.asText()) + ",";
  }
  return out;
}

class Procedures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    AppData()["oNomina"] = std::make_shared<mdlNomina>();
    saved = hr::currentDateSettings();
  }
  void TearDown() override { hr::restoreDateSettings(saved); }
  test::PortalFolder folder;
  TestDriver driver;
  hr::DateSettings saved;
  mdlEmpresa empresa;
  mdlNomina nomina;
  mdlRH rh;
};

TEST_F(Procedures, TheCompanyListFollowsThePortalProfiles) {
  struct Case {
    const char* user;
    const char* companies;
  };
  for (const Case& c : {Case{"Administrador", "1,2,3,"}, Case{"supervisor", "1,2,"},
                        Case{"nadie", ""}, Case{"x' or '1'='1", ""}}) {
    AppData()["UsuarioGet"] = c.user;
    hr::Array rows = empresa.obtenListaEmpresas();
    EXPECT_EQ(column(rows, 1), c.companies) << c.user;
    for (const auto& r : rows) {
      EXPECT_EQ(r.asArray()[0].asText(), "");
      EXPECT_EQ(r.asArray().size(), 5u);
    }
  }
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(Procedures, TheViewListShowsTheKeysCompaniesByKind) {
  AppData()["oLlaveTemporal"] = "    5";
  empresa.eliminaEmpresasSeleccionadas();
  empresa.insertaEmpresasSeleccionadas("3");
  empresa.insertaEmpresasSeleccionadas(1);
  folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (6, 2)");
  hr::Array all = empresa.obtenEmpresasDeConsulta("Empresa");
  EXPECT_EQ(column(all, 0), "1,3,");
  EXPECT_EQ(column(all, 2),
            folder.text("SELECT referencia FROM empresas WHERE empresa = 1") + ",DIST. FRONTERA,");
  hr::Array rp = empresa.obtenEmpresasDeConsulta("RP");
  ASSERT_EQ(rp.size(), 2u);
  EXPECT_EQ(rp[0].asArray().size(), 2u);
  EXPECT_EQ(column(rp, 1),
            folder.text("SELECT registro_patronal FROM empresas WHERE empresa = 1") + "," +
                folder.text("SELECT registro_patronal FROM empresas WHERE empresa = 3") + ",");
  EXPECT_EQ(column(empresa.obtenEmpresasDeConsulta("RFC"), 1),
            folder.text("SELECT rfc_empresa FROM empresas WHERE empresa = 1") + "," +
                folder.text("SELECT rfc_empresa FROM empresas WHERE empresa = 3") + ",");
  empresa.eliminaEmpresasSeleccionadas();
  EXPECT_TRUE(empresa.obtenEmpresasDeConsulta("Empresa").empty());
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM tmpAccesoBrisendal WHERE llave = 6"), "1");
}

TEST_F(Procedures, TheReportHeaderRoundTrips) {
  EXPECT_TRUE(nomina.Obten_BrisendalEncabezados(1).empty());
  nomina.Guarda_BrisendalEncabezados(1, "  GRUPO O'HARA  Y ASOCIADOS ", " GOH010101AB1 ",
                                     "Y1234567890");
  nomina.Guarda_BrisendalEncabezados(1, "GRUPO O'HARA", "GOH010101AB1", "Y1234567890");
  nomina.Guarda_BrisendalEncabezados(2, "OTRO", "X", "Y");
  hr::Array rows = nomina.Obten_BrisendalEncabezados(1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].asArray()[0].asText(), "GRUPO O'HARA");
  EXPECT_EQ(rows[0].asArray()[1].asText(), "GOH010101AB1");
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM BrisendalEncabezados"), "2");
  nomina.Guarda_BrisendalEncabezados(1, "  GRUPO  O'HARA ", "R", "P");
  EXPECT_EQ(nomina.Obten_BrisendalEncabezados(1)[0].asArray()[0].asText(), "GRUPO  O'HARA");
}

TEST_F(Procedures, TheLiabilityComparisonAppliesFromTheOperationMonth) {
  folder.exec("UPDATE empresas SET mes_operacion = 3, ayo_operacion = 2012 WHERE empresa = 1");
  folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (9, 1)");
  AppData()["oLlaveTemporal"] = "    9";
  struct Case {
    const char* fecha;
    const char* aplica;
  };
  for (const Case& c : {Case{"20120229", "N"}, Case{"20120301", "S"}, Case{"20130115", "S"},
                        Case{"20111231", "N"}}) {
    hr::Array rows = nomina.obtenComparaParaPasivo(c.fecha);
    ASSERT_EQ(rows.size(), 1u) << c.fecha;
    const hr::Array& r = rows[0].asArray();
    EXPECT_EQ(r[0].asInt(), 1);
    EXPECT_EQ(r[2].asInt(), std::stoi(std::string(c.fecha).substr(4, 2)));
    EXPECT_EQ(r[4].asInt(), std::stoi(std::string(c.fecha).substr(0, 4)));
    EXPECT_EQ(r[5].asText(), c.aplica) << c.fecha;
  }
}

TEST_F(Procedures, YearsLookUpsAndChartTypes) {
  AppData()["oEmpresa"] = "       1";
  std::string one = column(rh.ObtenAyosPeriodos(), 0), expected;
  for (const auto& r : folder
                           .query("SELECT DISTINCT ayo_operacion FROM periodos WHERE empresa = 1 "
                                  "ORDER BY ayo_operacion DESC")
                           .rows)
    expected += std::to_string(r[0].asInt()) + ",";
  EXPECT_EQ(one, expected);
  EXPECT_FALSE(one.empty());
  AppData()["oEmpresa"] = "0";
  EXPECT_EQ(rh.ObtenAyosPeriodos().size(),
            folder.query("SELECT DISTINCT ayo_operacion FROM periodos").rows.size());

  struct Case {
    const char* valor;
    std::string expected;
  };
  for (const Case& c :
       {Case{"1", folder.text("SELECT nombre_empresa FROM empresas WHERE empresa = 2")},
        Case{"2", folder.text("SELECT registro_patronal FROM empresas WHERE empresa = 2")},
        Case{"3", folder.text("SELECT rfc_empresa FROM empresas WHERE empresa = 2")},
        Case{"4", ""}})
    EXPECT_EQ(empresa.obtenDatosEmpresaRecibo(2, c.valor), c.expected) << c.valor;
  EXPECT_EQ(empresa.obtenDatosEmpresaRecibo(99, "1"), "");

  // A multi-company session keeps its chart type under company 0.
  EXPECT_TRUE(rh.ObtenTipoGrafica().empty());
  rh.cabiaTipoGrafica(2);
  rh.cabiaTipoGrafica(5);
  hr::Array tipo = rh.ObtenTipoGrafica();
  ASSERT_EQ(tipo.size(), 1u);
  EXPECT_EQ(tipo[0].asArray()[0].asInt(), 0);
  EXPECT_EQ(tipo[0].asArray()[1].asInt(), 5);
  EXPECT_EQ(folder.text("SELECT tipografica FROM rhindicacng WHERE empresa = 1"), "3");
  EXPECT_TRUE(driver.Boxes().empty());
}

struct Blank {
  const char* nombre;
  const char* rfc;
  const char* rp;
  const char* message;
};

TEST_F(Procedures, TheHeaderEditorNamesTheFirstBlankField) {
  for (const Blank& b :
       {Blank{"", "R", "P", "No asigno el nombre."}, Blank{"  ", "", "", "No asigno el nombre."},
        Blank{"N", "", "P", "No asigno el RFC."},
        Blank{"N", "R", " ", "No asigno el Registro Patronal."}}) {
    driver.ClearBoxes();
    driver.OnModal<TEncabezadoReportes>([&](TEncabezadoReportes& w) {
      TestDriver::Type(TestDriver::Get<TEdit>(w, "txtNombreEmpresa"), b.nombre);
      TestDriver::Type(TestDriver::Get<TEdit>(w, "txtRFC"), b.rfc);
      TestDriver::Type(TestDriver::Get<TEdit>(w, "txtRP"), b.rp);
      TestDriver::Click(TestDriver::Get<TButton>(w, "btnGuardar"));
      EXPECT_TRUE(w.IsOpen());
      w.Close();
    });
    driver.AnswerBox(true);
    TEncabezadoReportes editor;
    editor.New();
    editor.ShowModal();
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_EQ(driver.Boxes()[1].text, b.message);
    EXPECT_EQ(driver.Boxes()[1].caption, "Atención!!!");
  }
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM BrisendalEncabezados"), "0");
}

TEST_F(Procedures, TheHeaderEditorSavesOnlyWhenConfirmed) {
  auto script = [](TEncabezadoReportes& w) {
    TestDriver::Type(TestDriver::Get<TEdit>(w, "txtNombreEmpresa"), "grupo o'hara");
    TestDriver::Type(TestDriver::Get<TEdit>(w, "txtRFC"), "goh010101ab1");
    TestDriver::Type(TestDriver::Get<TEdit>(w, "txtRP"), "y1234567890");
    TestDriver::Click(TestDriver::Get<TButton>(w, "btnGuardar"));
  };
  driver.OnModal<TEncabezadoReportes>(script);
  driver.AnswerBox(false);
  {
    TEncabezadoReportes editor;
    editor.New();
    editor.ShowModal();
  }
  EXPECT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM BrisendalEncabezados"), "0");

  driver.ClearBoxes();
  driver.AnswerBox(true);
  {
    TEncabezadoReportes editor;
    editor.New();
    editor.ShowModal();
  }
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[1].text, "Datos Guardados");
  EXPECT_EQ(folder.text("SELECT nombre FROM BrisendalEncabezados WHERE encabezado = 1"),
            "GRUPO O'HARA");
  EXPECT_EQ(slotText("oEncabezadoRFC"), "GOH010101AB1");
  // Only the editor answered "No" stayed open until the driver closed it.
  EXPECT_EQ(driver.UnclosedModals().size(), 1u);

  // A new main window of a single company prints under the stored header.
  AppData()["oEncabezadoNombre"] = "MANUFACTURAS EJEMPLO DEL BAJIO";
  auto* principal = new TPrincipal;
  principal->nombreEmpresa = "MANUFACTURAS EJEMPLO DEL BAJIO";
  principal->New(&hr::kit::App());
  principal->Show();
  EXPECT_EQ(slotText("oEncabezadoNombre"), "GRUPO O'HARA");
  EXPECT_EQ(slotText("oEncabezadoRP"), "Y1234567890");
  // The editor opens on what is stored.
  driver.OnModal<TEncabezadoReportes>([](TEncabezadoReportes& w) {
    EXPECT_EQ(TestDriver::Get<TEdit>(w, "txtNombreEmpresa").Text(), "GRUPO O'HARA");
    w.Close();
  });
  EXPECT_FALSE(TestDriver::Get(*principal, "btnConfiguracionReportes").Visible());
  principal->btnConfiguracionReportesClick();
}

}  // namespace
}  // namespace brisendal

namespace brisendal {
namespace {

// The width of a PNG file, read from its header.
int pngWidth(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  return (h[16] << 24) | (h[17] << 16) | (h[18] << 8) | h[19];
}

class TFldPaginaDePrueba : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override {
    cText = "Kardex";
    TFormFolder::CreateForm(lCreate);
  }
};

TEST_F(Procedures, TheMainWindowsMenusAndUserSettings) {
  folder.write("UserData/" + hr::os::userName() + ".ini",
               "[Coors]\r\nEscalado=90\r\n[Printer]\r\nName=Matriz Nomina\r\n");
  driver.SetPrinters({"Laser", "Matriz Nomina"}, "Laser");
  auto* principal = new TPrincipal;
  principal->nombreEmpresa = "MULTIPLE";
  principal->New(&hr::kit::App());
  principal->Show();
  EXPECT_EQ(principal->cPrinter, "Matriz Nomina");
  EXPECT_EQ(hr::kit::CurrentPrinter(), "Matriz Nomina");
  EXPECT_EQ(hr::kit::App().nScale(), 90);
  EXPECT_FALSE(hr::kit::App().lAutoScale());
  // The open main window is laid out again at 90 per cent; the program
  // still reads the sizes it asked for.
  std::string png = (folder.path() / "principal.png").string();
  ASSERT_TRUE(TestDriver::SavePng(*principal, png));
  EXPECT_EQ(pngWidth(png), 923);
  EXPECT_EQ(principal->ClientWidth(), 1026);
  EXPECT_EQ(TestDriver::Get(*principal, "oImage1").Width(), 1026);
  EXPECT_TRUE(TestDriver::Get(*principal, "btnVerRP").Visible());

  auto* menu = principal->Menu();
  ASSERT_EQ(menu->MenuCount(), 3);
  auto* funciones = menu->Menu(2);
  std::vector<std::string> items;
  for (int i = 1; i <= funciones->ItemCount(); ++i) items.push_back(funciones->Item(i)->Text());
  EXPECT_EQ(items,
            (std::vector<std::string>{
                "Informe Ejecutivo Nómina", "Informe Ejecutivo Otros", "Pasivo Laboral",
                "Reportes Varios", "Indices y Estadisticas", "Kardex", "Historico de Incidencias",
                "Horas Laboradas", "Auditoria de Sueldos", "Recibos de Nomina",
                "Historico de Movimientos del IMSS", "Excedentes IMSS", "Organigrama"}));
  EXPECT_EQ(funciones->Item(6)->Hint(), "Información completa del trabajador");
  TestDriver::Click(*funciones->Find("Organigrama"));
  TestDriver::Click(*menu->Menu(3)->Find("Ayuda"));
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[0].text, "En Desarrollo.");
  EXPECT_EQ(driver.Boxes()[1].text, "Archivo no encontrado.\nManual en desarrollo.");

  // A function's button and its menu item open its page once.
  RegisterFolderPage<TFldPaginaDePrueba>("TFldKardex");
  TestDriver::Click(TestDriver::Get<TButton>(*principal, "btnKardex"));
  TestDriver::Click(TestDriver::Get<TButton>(*principal, "btnKardex"));
  TestDriver::Click(*funciones->Find("Kardex"));
  ASSERT_EQ(principal->folder()->PageCount(), 1);
  EXPECT_EQ(principal->folder()->Page(1)->Text(), "Kardex");

  // The printer chosen in the set-up dialog serves every report.
  driver.AnswerPrinterSetup("Laser");
  TestDriver::Click(*menu->Menu(1)->Find("Impresora"));
  EXPECT_EQ(principal->cPrinter, "Laser");

  // The about box: the main window waits disabled until its second is up.
  bool disabledMeanwhile = false;
  driver.OnModal<TAcercaDe>([&](TAcercaDe& about) {
    disabledMeanwhile = !principal->Enabled();
    TestDriver::FireTimer(*about.oTimer);
  });
  TestDriver::Click(*menu->Menu(3)->Item(2));
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(principal->Enabled());
  EXPECT_TRUE(driver.UnclosedModals().empty());
  hr::kit::App().SetScale(100);
}

}  // namespace
}  // namespace brisendal
