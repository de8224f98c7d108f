// The payroll receipts page on the demo database with a fixture payroll
// of March 2019 (company 1, fortnight 5): the receipts listed by kind, the
// mail text from the template, receipts mailed as PDF to a loopback SMTP
// server and read back with pdftotext, the sent lists, the printouts
// (through a recording of the engine) and the stored CFDI files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "common/mailsettings.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/output/tconfiguramail.h"
#include "employer_portal/receipts/listadorecibos.h"
#include "employer_portal/receipts/tfldrecibosnomina.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/tprincipal.h"
#include "employer_portal/tests/portalfolder.h"
#include "employer_portal/tests/portalmain.h"
#include "employer_portal/tests/reportrecorder.h"
#include "employer_portal/webportal/webportal.h"
#include "platform/core/dates.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/mail/testsupport/smtpserver.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::kit::AppData;
using hr::kit::TestDriver;
using hr::mail::testing::SmtpSession;
using hr::mail::testing::SmtpTestServer;
using test::Recorder;
using test::Recording;

std::string pdfText(const fs::path& pdf) {
  std::string out;
  if (FILE* p = popen(("pdftotext -layout '" + pdf.string() + "' - 2>/dev/null").c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

std::string withoutCr(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
  return s;
}

// Bytes that no text encoding would leave alone: every value, 200 KB.
std::string binaryPdf() {
  std::string bytes = "%PDF-1.4\n";
  for (int i = 0; bytes.size() < 200 * 1024; ++i) bytes += static_cast<char>((i * 7 + 3) % 256);
  return bytes;
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out = "0x";
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

class Recibos : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    AppData()["oNomina"] = std::make_shared<mdlNomina>();
    AppData()["oLlaveTemporal"] = "77";
    AppData()["oEncabezadoNombre"] = "GRUPO <NombreEmpresa>";
    folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 1)");
    fixturePayroll();
    const char* old = std::getenv("HR_OPEN_COMMAND");
    if (old) oldViewer_ = old, hadViewer_ = true;
    setenv("HR_OPEN_COMMAND", "true", 1);
    hr::report::SetReportManagerFactory([this] { return std::make_unique<Recorder>(recording); });
    registerPortalPages();
    main = new test::TPortalMain;
    main->New(&hr::kit::App());
    main->Show();
  }
  void TearDown() override {
    hr::report::SetReportManagerFactory(nullptr);
    hadViewer_ ? setenv("HR_OPEN_COMMAND", oldViewer_.c_str(), 1) : unsetenv("HR_OPEN_COMMAND");
  }

  // Company 1's fortnight 5 of 2019: five employees, one mail each (valid,
  // NULL, '', 'NIL', valid), with a savings fund paid to the first.
  void fixturePayroll() {
    folder.exec("INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, pago, mes, estatus) "
                "VALUES (1, 2, 2019, 5, '20190301', '20190315', '20190315', 32019, 'C')");
    const std::pair<int, const char*> people[] = {{9001, "'ana@empleado.example'"}, {9002, "NULL"},
                                                  {9003, "''"}, {9004, "'NIL'"},
                                                  {9005, "'beto@empleado.example'"}};
    for (const auto& [code, mail] : people) {
      const std::string c = std::to_string(code);
      folder.exec("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo, rfc, curp, "
                  "afiliacion, email) VALUES (1, " + c + ", 'ANA" + c + "', 'MUÑOZ', 'SOTO', 'S', 'MUSA900101AB1', "
                  "'MUSA900101MGTXTN09', '12345678901', " + mail + ")");
      folder.exec("INSERT INTO llaves (empresa, codigo, centro, ocupacion, tiponom, clase, horario) VALUES (1, " + c +
                  ", 'ADM', 101, 2, 'CONF', 3)");
      movement("percepciones", code, 1, 15, "3000.00", "NULL");
      movement("deducciones", code, 101, 0, code == 9001 ? "400.00" : "300.00", "NULL");
    }
    movement("percepciones", 9001, 12, 4, "450.50", "NULL");
    movement("deducciones", 9001, 102, 0, "75.25", "NULL");
    movement("percepciones", 9001, 28, 10, "1000.00", "'FDO'");
    folder.exec("INSERT INTO portal_nominas VALUES (1, 2, 2019, 5, 'ORD', 'QUI5')");
    folder.exec("INSERT INTO portal_nominas VALUES (1, 2, 2019, 5, 'FDO', 'FDO2019')");
  }
  void movement(const std::string& table, int code, int numConc, int units, const std::string& amount,
                const std::string& kind) {
    const std::string c = std::to_string(code);
    if (table == "percepciones")
      folder.exec("INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, periodo, "
                  "tiponom, unidades, nomina, tipo_nomina) VALUES (1, " + c + ", 501, " + std::to_string(numConc) +
                  ", 3, 2019, 5, 2, " + std::to_string(units) + ", " + amount + ", " + kind + ")");
    else
      folder.exec("INSERT INTO deducciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, tiponom, "
                  "periodo, dias, descuento, tipo_nomina) VALUES (1, " + c + ", 501, " + std::to_string(numConc) +
                  ", 3, 2019, 2, 5, 0, " + amount + ", " + kind + ")");
  }
  void mailSettings(int port) {
    hr::common::MailSettings s;
    s.ServidorMail = "127.0.0.1";
    s.Mail = "nomina@empresa.example";
    s.Puerto = std::to_string(port);
    s.ConCopiaPara = "No";
    s.mail_user = "nomina";
    s.mail_pwd = hr::common::mailPasswordToStore("s3cr'eto").text;
    s.autenticacion = "Si";
    s.tipoAutenticacion = "AUTH LOGIN";
    s.NombreMail = "Ana Pérez";
    s.PuestoMail = "Jefa de Nómina";
    s.SSL = "No";
    s.TSL = "No";
    folder.exec(hr::common::updateConfiguraMailSql(s));
  }
  void mailText() {
    folder.write("FormatoMail.txt",
                 "Estimado(a) empleado:\r\nSu recibo de <NombreEmpresa> del <PeriodoInicial> al <PeriodoFinal>, "
                 "n\xF3mina <TipoNomina>.\r\n<AutorMail>\r\n<PuestoAutor>\r\n");
  }

  TFldRecibosNomina* open() {
    return dynamic_cast<TFldRecibosNomina*>(main->OpenFolderPage("RecibosNomina"));
  }
  // The page with the fixture's receipts listed, mail settings for the
  // server on port and the mail text written.
  TFldRecibosNomina* openForMail(int port) {
    mailSettings(port);
    mailText();
    TFldRecibosNomina* page = open();
    if (page) load(*page);
    return page;
  }
  // Chooses 2019, "02 QUINCENAL", fortnight 5 to 5 and the kind, and loads.
  void load(TFldRecibosNomina& page, hr::kit::TRadioButton* kind = nullptr) {
    TestDriver::Select(*page.cmbYearRecibo, "2019");
    TestDriver::Select(*page.cmbTipoNominaRecibo, "02");
    TestDriver::Select(*page.cmbPeriodoRecibo, "05");
    TestDriver::Select(*page.cmbPeriodoRecibo2, "05");
    TestDriver::Click(kind ? *kind : *page.oNomina);
    TestDriver::Click(TestDriver::Get(page, "btnCargaRecibos"));
  }
  static int rowOf(const TFldRecibosNomina& page, int code) {
    const std::vector<int> numbers = page.arregloRecibos->VisibleRowNumbers();
    const hr::Array rows = page.arregloRecibos->VisibleRows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].at(3).asInt() == code) return numbers[i];
    return 0;
  }
  static void click(TFldRecibosNomina& page, const char* button) {
    TestDriver::Click(TestDriver::Get(page, button));
  }
  std::vector<std::string> boxTexts() const {
    std::vector<std::string> out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }
  std::string file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::string mark(int code, const char* column) {
    return folder.text(std::string("SELECT ") + column + " FROM portal_cfdi WHERE empresa = 1 AND codigo = " +
                       std::to_string(code) + " AND nomina = 'QUI5'");
  }

  test::PortalFolder folder;
  TestDriver driver;
  Recording recording;
  test::TPortalMain* main = nullptr;
  std::string oldViewer_;
  bool hadViewer_ = false;
};

TEST_F(Recibos, ListsTheReceiptsOfTheChosenKind) {
  TFldRecibosNomina* page = open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(main->folder()->Page(1)->Text(), "Recibos de Nomina");
  EXPECT_EQ(TestDriver::OverflowingTexts(*page), std::vector<std::string>{});
  TestDriver::SavePng(*page, (fs::path(HR_BINARY_DIR) / "employer_portal" / "windows" / "TFldRecibosNomina.png").string());
  EXPECT_TRUE(fs::is_directory(folder.path() / "XMLtmp"));
  EXPECT_TRUE(page->oNomina->Checked());
  EXPECT_EQ(page->cmbYearRecibo->Items().back(), "2019");
  EXPECT_EQ(page->cmbYearRecibo->nIndex(), 1);
  TestDriver::Select(*page->cmbYearRecibo, "2019");
  EXPECT_EQ(page->cmbTipoNominaRecibo->Items(), std::vector<std::string>{"02 QUINCENAL"});
  EXPECT_EQ(page->cmbPeriodoRecibo->Items(), std::vector<std::string>{"05"});
  EXPECT_EQ(page->cmbPeriodoRecibo2->Items(), std::vector<std::string>{"05"});

  load(*page);
  ASSERT_EQ(page->arregloRecibos->RowCount(), 5);
  const int r = rowOf(*page, 9001);
  ASSERT_GT(r, 0);
  std::vector<std::string> shown;
  for (int col = 1; col <= 15; ++col) shown.push_back(page->arregloRecibos->CellText(r, col));
  EXPECT_EQ(shown, (std::vector<std::string>{"QUI5", "5", "     9001", "MUÑOZ SOTO ANA9001", "01/03/2019",
                                             "15/03/2019", "15", "    3,000.00", "    3,450.50",
                                             "      475.25", "      400.00", "       75.25",
                                             "    2,975.25", "ana@empleado.example", "1"}));

  // The other kinds list the runs of their kind only.
  load(*page, page->oAhorro);
  ASSERT_EQ(page->arregloRecibos->RowCount(), 1);
  EXPECT_EQ(page->arregloRecibos->CellText(1, 1), "FDO2019");
  EXPECT_EQ(page->arregloRecibos->CellText(1, 13), "    1,000.00");
  load(*page, page->oAguinaldo);
  EXPECT_EQ(page->arregloRecibos->RowCount(), 0);
  load(*page, page->oOtro);
  EXPECT_EQ(page->arregloRecibos->RowCount(), 0);
  // Without a mail text every selection asks for one.
  EXPECT_TRUE(driver.Boxes().size() >= 2);
  for (const auto& text : boxTexts())
    EXPECT_EQ(text, "Debe Crear el texto para enviar en el correo electronico, ver Configura Mail.");

  // Last year's Christmas bonus of the demo under "Aguinaldo".
  const std::string last = folder.text("SELECT MAX(ayo_operacion) - 1 FROM periodos");
  TestDriver::Select(*page->cmbYearRecibo, last);
  TestDriver::Select(*page->cmbTipoNominaRecibo, "02");
  TestDriver::Select(*page->cmbPeriodoRecibo, "24");
  TestDriver::Select(*page->cmbPeriodoRecibo2, "24");
  TestDriver::Click(*page->oAguinaldo);
  click(*page, "btnCargaRecibos");
  const int bonus = std::stoi(folder.text("SELECT COUNT(*) FROM percepciones WHERE tipo_nomina = 'AGI'"));
  ASSERT_GT(bonus, 0);
  EXPECT_EQ(page->arregloRecibos->RowCount(), bonus);
  for (int row = 1; row <= bonus; ++row) EXPECT_EQ(page->arregloRecibos->CellText(row, 1), "AGI" + last);
}

TEST_F(Recibos, TheMailTextFillsTheTemplatesFieldsOnce) {
  mailSettings(25);
  mailText();
  TFldRecibosNomina* page = open();
  ASSERT_NE(page, nullptr);
  load(*page);
  TestDriver::SelectRow(*page->arregloRecibos, rowOf(*page, 9005));
  EXPECT_EQ(page->codigo.asInt(), 9005);
  EXPECT_EQ(page->nomina.asText(), "QUI5");
  EXPECT_EQ(page->empresa.asInt(), 1);
  EXPECT_EQ(page->txtMensaje->Text(),
            "Estimado(a) empleado:\nSu recibo de GRUPO <NombreEmpresa> del 01/03/2019 al 15/03/2019, "
            "nómina 02 QUINCENAL.\nAna Pérez\nJefa de Nómina\n");
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(Recibos, MailsTheSelectedReceiptAsItsPdf) {
  SmtpTestServer server({"none", "nomina", "s3cr'eto", {}});
  TFldRecibosNomina* page = openForMail(server.port());
  ASSERT_NE(page, nullptr);
  TestDriver::SelectRow(*page->arregloRecibos, rowOf(*page, 9001));
  const std::string body = page->txtMensaje->Text();
  recording = {};
  click(*page, "btnEnvia1");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Recibo enviado."});
  EXPECT_EQ(driver.Boxes().back().caption, "Atención!!!");

  const fs::path pdf = folder.path() / "ReciboQuor_9001.pdf";
  ASSERT_TRUE(fs::exists(pdf));
  SmtpSession s = server.next();
  EXPECT_EQ(s.rcpt, std::vector<std::string>{"ana@empleado.example"});
  EXPECT_EQ(s.subject, "Recibo de Nomina");
  ASSERT_EQ(s.parts.size(), 2u);
  EXPECT_EQ(withoutCr(s.parts[0].payload), body);
  EXPECT_EQ(s.parts[1].filename, "ReciboQuor_9001.pdf");
  EXPECT_EQ(s.parts[1].payload, file(pdf));

  const std::string company = folder.text("SELECT nombre_empresa FROM empresas WHERE empresa = 1");
  EXPECT_EQ(recording.loads, std::vector<std::string>{"ReciboPortal.fr3"});
  EXPECT_EQ(recording.variables,
            (std::vector<std::string>{
                "Quor Nombre.Empresa='" + company + "'",
                "Quor RFC.Empresa='" + folder.text("SELECT rfc_empresa FROM empresas WHERE empresa = 1") + "'",
                "Quor REG_PAT.Empresa='" + folder.text("SELECT registro_patronal FROM empresas WHERE empresa = 1") + "'",
                "Quor PeriodoDE='01/03/2019'", "Quor PeriodoA='15/03/2019'", "Quor TipoNomina='02 QUINCENAL'",
                "Quor Nomi='DEC'", "Quor Periodo='5'"}));
  const std::string text = pdfText(pdf);
  for (const std::string& expected :
       {company, std::string("MUÑOZ SOTO ANA9001"), std::string("Del 01/03/2019 al 15/03/2019"),
        std::string("SUELDO"), std::string("TIEMPO EXTRA DOBLE INTEGRABLE"), std::string("I.S.R."),
        std::string("NETO A PAGAR"), std::string("2,975.25")})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  std::ifstream log(folder.path() / "EnvioMail.log", std::ios::binary);
  std::string logText{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
  EXPECT_TRUE(std::regex_match(logText, std::regex(R"(\d{8} \d\d:\d\d:\d\d ana@empleado\.example Enviado \r\n)")))
      << logText;
  EXPECT_EQ(page->enviados.find(" Codigo:9001 "), 14u);
}

TEST_F(Recibos, GroupSendMailsTheValidAddressesAndKeepsBothLists) {
  SmtpTestServer server({"none", "nomina", "s3cr'eto", {}});
  TFldRecibosNomina* page = openForMail(server.port());
  ASSERT_NE(page, nullptr);
  const std::string today = hr::DtoS(hr::Date::today());
  auto line = [&](int code, const std::string& mail) {
    return "Fecha:" + today + " Codigo:" + std::to_string(code) + " Nomina:MUÑOZ SOTO ANA" + std::to_string(code) +
           " Mail:" + mail + "\n";
  };
  const std::string notSent = line(9003, "") + line(9004, "NIL");
  for (int send = 1; send <= 2; ++send) {
    driver.ClearBoxes();
    click(*page, "btnenviarRecibos");
    EXPECT_EQ(boxTexts(),
              (std::vector<std::string>{
                  "El empleado 9002 no tiene registrado su correo electronico",
                  " Los siguientes correos electronicos no pudieron ser enviados,\n revise que el empleado tenga una "
                  "cuenta de correo valida,\n y vuelva a enviarlo.\n" +
                      (send == 1 ? notSent : notSent + notSent) + "\n Revise la lista en el archivo RecibosEnviados.rtf"}));
    std::vector<std::string> to;
    for (int m = 0; m < 2; ++m) to.push_back(server.next().rcpt.at(0));
    EXPECT_EQ(to, (std::vector<std::string>{"ana@empleado.example", "beto@empleado.example"}));
    EXPECT_EQ(page->oProgreso->Maximum(), 15);
    EXPECT_EQ(page->oProgreso->Position(), 6);
  }
  EXPECT_TRUE(fs::exists(folder.path() / "ReciboQuor_9005.pdf"));
  EXPECT_FALSE(fs::exists(folder.path() / "ReciboQuor_9003.pdf"));
  EXPECT_FALSE(fs::exists(folder.path() / "ReciboQuor_9004.pdf"));
  const std::string sent = line(9001, "ana@empleado.example") + line(9005, "beto@empleado.example");
  std::string expected = "[ENVIADOS]\r\nLista=" + sent + sent;
  expected.pop_back();
  expected += "\r\n\r\n[NO-ENVIADOS]\r\nLista=" + notSent + notSent;
  expected.pop_back();
  expected += "\r\n";
  EXPECT_EQ(file(folder.path() / "RecibosEnviados.rtf"), expected);
}

// The list is read a few employees at a time; what the page shows, sorts,
// filters and mails is still every receipt the list procedure gives.
TEST_F(Recibos, AListLongerThanItsPagesShowsSortsAndFiltersEveryReceipt) {
  folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 2)");
  folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 3)");
  const std::string year = folder.text("SELECT MAX(ayo_operacion) - 1 FROM periodos");
  const hr::Array whole = mdlNomina().obtenListadoRecibos("", "", "", 2, std::stoi(year), 1, 24);
  ASSERT_GT(whole.size(), 100u);
  TFldRecibosNomina* page = open();
  ASSERT_NE(page, nullptr);
  page->codigosPorPagina = 40;
  TestDriver::Select(*page->cmbYearRecibo, year);
  TestDriver::Select(*page->cmbTipoNominaRecibo, "02");
  TestDriver::Select(*page->cmbPeriodoRecibo, "01");
  TestDriver::Select(*page->cmbPeriodoRecibo2, "24");
  click(*page, "btnCargaRecibos");
  hr::kit::TArrayBrowse& list = *page->arregloRecibos;
  EXPECT_LT(list.RowCount(), int(whole.size()) / 10);  // the first page only
  EXPECT_EQ(list.GetValue(3), whole.front().at(3));
  EXPECT_EQ(list.VisibleRows(), whole);

  // Sorted by the net pay, ties in the list's order; then the other way.
  std::vector<int> byNet(whole.size());
  for (size_t i = 0; i < byNet.size(); ++i) byNet[i] = int(i) + 1;
  std::stable_sort(byNet.begin(), byNet.end(), [&](int a, int b) {
    return whole[size_t(a - 1)].at(13).asNumber() < whole[size_t(b - 1)].at(13).asNumber();
  });
  TestDriver::ClickHeader(list, 13);
  EXPECT_EQ(list.VisibleRowNumbers(), byNet);
  std::stable_sort(byNet.begin(), byNet.end(), [&](int a, int b) {
    return whole[size_t(a - 1)].at(13).asNumber() > whole[size_t(b - 1)].at(13).asNumber();
  });
  TestDriver::ClickHeader(list, 13);
  EXPECT_EQ(list.VisibleRowNumbers(), byNet);
  TestDriver::SelectRow(list, byNet.front());
  EXPECT_EQ(page->codigo, whole[size_t(byNet.front() - 1)].at(3));

  // Filtered by name, over the rows never shown too.
  list.SetArray(hr::Value(hr::Array{}));
  click(*page, "btnCargaRecibos");
  TestDriver::TypeFilter(list, 4, "garcia");
  hr::Array garcia;
  for (const hr::Value& row : whole)
    if (row.at(4).asText().find("GARCIA") != std::string::npos) garcia.push_back(row);
  ASSERT_FALSE(garcia.empty());
  EXPECT_EQ(list.VisibleRows(), garcia);
}

// Page after page, each kind of each payroll type gives the rows of the
// whole list, in its order, and the count of them.
TEST_F(Recibos, ThePagesOfEachKindJoinIntoTheWholeList) {
  folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 2)");
  folder.exec("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 3)");
  const int year = std::stoi(folder.text("SELECT MAX(ayo_operacion) - 1 FROM periodos"));
  struct Case {
    const char *agi, *fdo, *otr;
    int tipo, desde, hasta, perPage;
  };
  const Case cases[] = {{"", "", "", 2, 1, 24, 9},   {"", "", "", 1, 1, 53, 25},  {"", "", "", 2, 7, 7, 1},
                        {"AGI", "", "", 2, 1, 24, 2}, {"", "FDO", "", 2, 1, 24, 1}, {"", "", "OTR", 2, 1, 24, 2},
                        {"", "", "OTR", 1, 1, 53, 3}, {"AGI", "", "", 1, 1, 53, 4},  {"", "", "", 2, 30, 40, 5}};
  auto nomina = std::make_shared<mdlNomina>();
  for (const Case& c : cases) {
    const std::string name = std::string(c.agi) + c.fdo + c.otr + " type " + std::to_string(c.tipo) + " periods " +
                             std::to_string(c.desde) + "-" + std::to_string(c.hasta);
    const hr::Array whole = nomina->obtenListadoRecibos(c.agi, c.fdo, c.otr, c.tipo, year, c.desde, c.hasta);
    ListadoRecibos listado(nomina, {c.agi, c.fdo, c.otr, c.tipo, year, c.desde, c.hasta}, c.perPage);
    hr::Array paged;
    int pages = 0;
    for (bool last = false; !last && pages <= int(whole.size()); ++pages) {
      hr::kit::TBrowsePage page = listado.Page(pages);
      paged.insert(paged.end(), page.rows.begin(), page.rows.end());
      last = page.last;
    }
    EXPECT_EQ(paged, whole) << name;
    EXPECT_EQ(listado.Cuenta(), long(whole.size())) << name;
    EXPECT_GE(pages, int(whole.size()) / (3 * c.perPage)) << name;
    // A page already read comes back the same.
    if (pages > 1) EXPECT_EQ(listado.Page(1).rows, listado.Page(1).rows) << name;
    // Read three pages at a time, they are cut where one at a time cuts them.
    ListadoRecibos porTres(nomina, {c.agi, c.fdo, c.otr, c.tipo, year, c.desde, c.hasta}, c.perPage);
    std::vector<hr::kit::TBrowsePage> read;
    while (read.empty() || !read.back().last) {
      std::vector<hr::kit::TBrowsePage> more = porTres.Pages(int(read.size()), 3);
      ASSERT_FALSE(more.empty()) << name;
      read.insert(read.end(), more.begin(), more.end());
    }
    for (size_t n = 0; n < read.size(); ++n) {
      EXPECT_EQ(read[n].rows, listado.Page(int(n)).rows) << name << " page " << n;
      if (n + 1 < read.size()) EXPECT_EQ(porTres.Page(int(n) + 1).rows, read[n + 1].rows) << name;
    }
  }
}

TEST_F(Recibos, GroupSendOverSeveralPagesMailsEveryListedReceipt) {
  SmtpTestServer server({"none", "nomina", "s3cr'eto", {}});
  mailSettings(server.port());
  mailText();
  TFldRecibosNomina* page = open();
  ASSERT_NE(page, nullptr);
  page->codigosPorPagina = 2;
  load(*page);
  EXPECT_EQ(page->arregloRecibos->RowCount(), 2);
  const hr::Array whole = mdlNomina().obtenListadoRecibos("", "", "", 2, 2019, 5, 5);
  ASSERT_EQ(whole.size(), 5u);
  driver.ClearBoxes();
  click(*page, "btnenviarRecibos");
  // Every row with an address is mailed, in the list's order.
  std::vector<std::string> expected;
  for (const hr::Value& row : whole)
    if (row.at(14).isText() && row.at(14).asText() != "" && row.at(14).asText() != "NIL")
      expected.push_back(row.at(14).asText());
  ASSERT_EQ(expected.size(), 2u);
  for (const std::string& to : expected) EXPECT_EQ(server.next().rcpt, std::vector<std::string>{to});
  EXPECT_EQ(boxTexts().front(), "El empleado 9002 no tiene registrado su correo electronico");
  EXPECT_EQ(page->oProgreso->Maximum(), int(whole.size()) + 10);
  EXPECT_EQ(page->oProgreso->Position(), int(whole.size()) + 1);
  for (int code : {9001, 9005}) EXPECT_NE(page->enviados.find(" Codigo:" + std::to_string(code) + " "), std::string::npos);
  for (int code : {9003, 9004})
    EXPECT_NE(page->noEnviados.find(" Codigo:" + std::to_string(code) + " "), std::string::npos);
}

TEST_F(Recibos, AReceiptWithoutItsPdfIsNotMailed) {
  SmtpTestServer server({"none", "nomina", "s3cr'eto", {}});
  mailSettings(server.port());
  mailText();
  folder.write("reciboquor_9001.pdf", "an older receipt");
  TFldRecibosNomina* page = open();
  ASSERT_NE(page, nullptr);
  load(*page);
  // The receipt's movements are gone once listed: its detail is empty.
  folder.exec("DELETE FROM percepciones WHERE codigo = 9001 AND ayo_operacion = 2019");
  folder.exec("DELETE FROM deducciones WHERE codigo = 9001 AND ayo_operacion = 2019");
  driver.ClearBoxes();
  TestDriver::SelectRow(*page->arregloRecibos, rowOf(*page, 9001));
  click(*page, "btnEnvia1");
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"El reporte no puede ser generado, no se encontro información."});
  EXPECT_FALSE(fs::exists(folder.path() / "reciboquor_9001.pdf"));
  EXPECT_EQ(page->enviados, "");
  EXPECT_NE(page->noEnviados.find(" Codigo:9001 "), std::string::npos);
  // Nothing reached the server: the next message to arrive is this one.
  driver.ClearBoxes();
  TestDriver::SelectRow(*page->arregloRecibos, rowOf(*page, 9005));
  click(*page, "btnEnvia1");
  EXPECT_EQ(server.next().rcpt, std::vector<std::string>{"beto@empleado.example"});
}

TEST_F(Recibos, PrintsTheListAndTheSelectedReceipt) {
  TFldRecibosNomina* page = open();
  ASSERT_NE(page, nullptr);
  TestDriver::Select(*page->cmbYearRecibo, "2019");
  for (const char* button : {"btnListaRecibos", "btnImprimirRecibo"}) {
    driver.ClearBoxes();
    click(*page, button);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Debe cargar los datos a consultar, aplicar el filto y presionar el "
                                                   "boton Cargar Recibos"});
  }
  EXPECT_TRUE(recording.loads.empty());

  load(*page, page->oAhorro);
  driver.ClearBoxes();
  const std::string company = folder.text("SELECT nombre_empresa FROM empresas WHERE empresa = 1");
  const std::vector<std::string> header{
      "Quor Nombre.Empresa='" + company + "'",
      "Quor RFC.Empresa='" + folder.text("SELECT rfc_empresa FROM empresas WHERE empresa = 1") + "'",
      "Quor REG_PAT.Empresa='" + folder.text("SELECT registro_patronal FROM empresas WHERE empresa = 1") + "'"};
  click(*page, "btnListaRecibos");
  EXPECT_EQ(recording.loads, std::vector<std::string>{"listadoRecibos.fr3"});
  EXPECT_EQ(recording.variables, header);
  EXPECT_EQ(recording.dataSets,
            std::vector<std::string>{"Datos: Nomina.001;Periodo.002;Codigo.003;Nombre.004;Inicio.005;Cierre.006;"
                                     "DiasPagar.007;TotalSueldo.008;TotalPercepciones.009;TotalDeducciones.010;"
                                     "TotalISR.011;TotalIMSS.012;Neto.013;Mail.014;Empresa.015;"});
  EXPECT_TRUE(recording.shown);
  EXPECT_EQ(recording.warnings, std::vector<std::string>{});

  recording = {};
  click(*page, "btnImprimirRecibo");
  EXPECT_EQ(recording.loads, std::vector<std::string>{"ReciboPortalFDO.fr3"});
  std::vector<std::string> variables = header;
  for (const char* v : {"Quor PeriodoDE='01/03/2019'", "Quor PeriodoA='15/03/2019'", "Quor TipoNomina='FDO'",
                        "Quor NombreNomina='FDO2019'", "Quor Periodo='5'", "Quor PaperSize='256'"})
    variables.push_back(v);
  EXPECT_EQ(recording.variables, variables);
  EXPECT_TRUE(recording.shown);
  EXPECT_EQ(recording.warnings, std::vector<std::string>{});
  EXPECT_TRUE(driver.Boxes().empty());

  // The mail settings open from the page, modally.
  driver.OnModal<TConfiguraMail>([](TConfiguraMail& w) { w.Close(); });
  click(*page, "btnConfiguraMail");
  EXPECT_EQ(driver.Modals(), std::vector<std::string>{"TConfiguraMail"});
}

class CFDI : public Recibos {
 protected:
  void SetUp() override {
    Recibos::SetUp();
    if (IsSkipped()) return;
    xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cfdi:Comprobante Total=\"2975.25\">"
          "<cfdi:Receptor Nombre=\"ANA MUÑOZ\"/></cfdi:Comprobante>";
    pdf = binaryPdf();
    folder.exec("INSERT INTO portal_cfdi (empresa, codigo, nomina, periodo, ayo_operacion, tiponom, uuid, xml, "
                "xml_nombre, pdf, pdf_nombre) VALUES (1, 9001, 'QUI5', 5, 2019, 2, 'U-9001', '" + xml +
                "', 'sub\\recibo.xml', " + hex(pdf) + ", '../x.pdf')");
  }
  std::string xml, pdf;
};

TEST_F(CFDI, ShowsTheXmlOpensThePdfAndMarksEach) {
  const fs::path fifo = folder.path() / "abierto";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  folder.write("viewer.sh", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > '" + fifo.string() + "'\n");
  fs::permissions(folder.path() / "viewer.sh", fs::perms::owner_all);
  setenv("HR_OPEN_COMMAND", (folder.path() / "viewer.sh").c_str(), 1);

  TFldRecibosNomina* page = open();
  ASSERT_NE(page, nullptr);
  load(*page);
  TestDriver::SelectRow(*page->arregloRecibos, rowOf(*page, 9001));
  driver.ClearBoxes();
  std::string shown;
  driver.OnModal<TMuestraXML>([&](TMuestraXML& w) {
    shown = w.txtXML->Text();
    w.Close();
  });
  click(*page, "btnDescargaXML");
  EXPECT_EQ(shown, withoutCr(xml));  // the viewer shows each line break as one
  EXPECT_EQ(mark(9001, "xmlDescargado"), "S");
  EXPECT_EQ(mark(9001, "descargado"), "N");

  click(*page, "btnDescargaPDF");
  std::string opened;
  std::getline(std::ifstream(fifo), opened);
  const fs::path written = folder.path() / "XMLtmp" / "x.pdf";
  EXPECT_EQ(opened, "1|" + written.string());
  EXPECT_EQ(file(written), pdf);
  EXPECT_FALSE(fs::exists(folder.path() / "x.pdf"));
  EXPECT_EQ(mark(9001, "descargado"), "S");
  EXPECT_TRUE(driver.Boxes().empty());

  // Closing the main window empties the folder of its CFDI files.
  TPrincipal principal;
  principal.LiberaCarpetaTemporal();
  EXPECT_FALSE(fs::exists(written));

  // A receipt without stored files.
  TestDriver::SelectRow(*page->arregloRecibos, rowOf(*page, 9005));
  driver.ClearBoxes();  // no mail text: the selection asked for one
  click(*page, "btnDescargaXML");
  click(*page, "btnDescargaPDF");
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"No existe archivo CFDI para este registro.",
                                                  "No existe archivo CFDI para este registro."}));
}

TEST_F(CFDI, MailsBothFilesWithoutMarking) {
  SmtpTestServer server({"none", "nomina", "s3cr'eto", {}});
  mailSettings(server.port());
  TFldRecibosNomina* page = open();
  ASSERT_NE(page, nullptr);
  load(*page);
  driver.ClearBoxes();
  TestDriver::SelectRow(*page->arregloRecibos, rowOf(*page, 9001));
  click(*page, "btnEnviaCFDI");
  SmtpSession s = server.next();
  EXPECT_EQ(s.rcpt, std::vector<std::string>{"ana@empleado.example"});
  EXPECT_EQ(s.subject, "Recibo de Nomina");
  ASSERT_EQ(s.parts.size(), 3u);
  EXPECT_EQ(s.parts[0].payload.find_first_not_of("\r\n"), std::string::npos);  // no body
  EXPECT_EQ(s.parts[1].filename, "x.pdf");
  EXPECT_EQ(s.parts[1].payload, pdf);
  EXPECT_EQ(s.parts[2].filename, "recibo.xml");
  EXPECT_EQ(s.parts[2].payload, xml);
  for (const char* column : {"xmlDescargado", "descargado", "enviado"}) EXPECT_EQ(mark(9001, column), "N");
  const std::string end = "Proceso terminado, revisar el archivo " + (folder.path() / "EnvioMail.log").string();
  EXPECT_EQ(boxTexts(), std::vector<std::string>{end});

  // All rows: the one with files is mailed, the others say why not.
  driver.ClearBoxes();
  click(*page, "btnEnviaTodosXML");
  EXPECT_EQ(server.next().rcpt, std::vector<std::string>{"ana@empleado.example"});
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{
                            "El trabajador no tiene un correo electronico registrado",
                            "El trabajador no tiene un correo electronico registrado",
                            "El trabajador no tiene un correo electronico registrado",
                            "No existe archivo CFDI para este registro. ", end}));
}

TEST_F(CFDI, OnlyTheKnownMarksCanBeSet) {
  mdlNomina nomina;
  for (const char* name : {"codigo", "impreso = 'S', enviado", "xml", ""}) {
    driver.ClearBoxes();
    EXPECT_FALSE(nomina.ModificaPortalMarcasRecibos(1, 9001, "QUI5", 5, 2019, name)) << name;
  }
  EXPECT_EQ(folder.text("SELECT impreso + xmlDescargado + descargado + enviado FROM portal_cfdi WHERE codigo = 9001"),
            "NNNN");
  EXPECT_TRUE(nomina.ModificaPortalMarcasRecibos(1, 9001, "QUI5", 5, 2019, "enviado"));
  EXPECT_EQ(mark(9001, "enviado"), "S");
  EXPECT_FALSE(nomina.existeRecibo(1, 9001, "QUI5'", 5, 2019));
  EXPECT_TRUE(nomina.existeRecibo(1, 9001, "QUI5", 5, 2019));
}

}  // namespace
}  // namespace brisendal
