// The mail settings window on the demo folder: the one-time move of the
// settings file's mail keys to the server, the fields inserted at the
// caret and the mail text written byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/scramble.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/output/tconfiguramail.h"
#include "employer_portal/tests/portalfolder.h"
#include "platform/kit/ini.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

namespace brisendal {
namespace {

namespace fs = std::filesystem;
using hr::kit::TestDriver;

class ConfiguraMail : public ::testing::Test {
 protected:
  void SetUp() override {
    // A non-empty problem() means the demo folder can't be used, so the test is skipped with that
    // text instead of failing.
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    // Registers an mdlNomina under "oNomina" in the application data before any window of the test
    // is shown.
    hr::kit::AppData()["oNomina"] = std::make_shared<mdlNomina>();
  }

  // Gives the first row of getConfiguraMail as texts, in the procedure's column order; with no
  // stored row the vector is empty.
  std::vector<std::string> row() {
    std::vector<std::string> out;
    auto rs = folder.query("exec getConfiguraMail ");
    if (!rs.rows.empty())
      for (const auto& v : rs.rows.front()) out.push_back(v.asText());
    return out;
  }
  std::string file(const char* name) {
    // Read in binary so "\r\n" and single-byte characters compare byte for byte; a file that can't
    // be opened gives "", the same as an empty file.
    std::ifstream in(folder.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> boxTexts() const {
    // The message boxes' texts, in the order the driver saw them.
    std::vector<std::string> out;
    for (const auto& b : driver.Boxes()) out.push_back(b.text);
    return out;
  }
  // Shows the window modally with the script; true when the script left it open.
  bool open(std::function<void(TConfiguraMail&)> script) {
    // Read inside the hook, right after the script, so it tells whether the script's own clicks
    // closed the window.
    bool stillOpen = false;
    // Registered before the window is made, so the hook runs when ShowModal shows it.
    driver.OnModal<TConfiguraMail>([&](TConfiguraMail& w) {
      script(w);
      stillOpen = w.IsOpen();
    });
    TConfiguraMail w;
    w.ShowModal();
    return stillOpen;
  }
  void storeRow() {
    // Stores a full row the way the window would, with the password scrambled by EncriptaPWD; "Sin
    // duda" and "Si, siempre" check that a value only has to begin with "Si".
    folder.exec("exec updateConfiguraMail '127.0.0.1','nomina@empresa.example','2525','Si','nomina','" +
                hr::common::EncriptaPWD("s3cr'eto").text +
                "','Sin duda','AUTH CRAM-MD5','Ana Pérez','Jefa de RH','Si, siempre','No','rh@empresa.example'");
  }

  test::PortalFolder folder;
  TestDriver driver;
};

// With no row on the server, the window takes its values from config.ini's VARIABLES section and
// stores them. The values include a quote and accented letters, so they must survive the SQL text
// and the scramble.
TEST_F(ConfiguraMail, NeverStoredMovesTheSettingsFileOnceAndStaysOpen) {
  hr::kit::TIni ini("config.ini");
  const std::pair<const char*, const char*> keys[] = {
      {"MailServer", "smtp.example.test"}, {"MailAddress", "nomina@example.test"},
      {"Puerto", "587"},                   {"CC", "Si"},
      {"a_user", "nomina"},                {"a_pwd", "O'Brien 1"},
      {"Autenticacion", "Si"},             {"tipoAutenticacion", "AUTH PLAIN"},
      {"NombreMail", "Ana Pérez"},         {"PuestoMail", "Jefa de RH"}};
  // Written before the window opens, since the values are read on opening.
  for (const auto& [key, value] : keys) ini.SetEntry("VARIABLES", key, value);

  // True here because the script clicks nothing, so the window is still open afterwards.
  EXPECT_TRUE(open([&](TConfiguraMail& w) {
    EXPECT_EQ(w.Text(), "Configuración de Mail");
    EXPECT_EQ(w.txtServidor->Text(), "smtp.example.test");
    EXPECT_EQ(w.txtDireccion1->Text(), "nomina@example.test");
    EXPECT_EQ(w.txtPuerto->Text(), "587");
    EXPECT_EQ(w.txtauser->Text(), "nomina");
    EXPECT_EQ(w.txtPassword->Text(), "O'Brien 1");
    EXPECT_EQ(w.cmbTipoAut->Text(), "AUTH PLAIN");
    EXPECT_EQ(w.txtFirma->Text(), "Ana Pérez");
    EXPECT_EQ(w.txtPuesto->Text(), "Jefa de RH");
    // The settings file has no key for this field, so it starts empty.
    EXPECT_EQ(w.txtCorreoRH->Text(), "");
    EXPECT_TRUE(w.chkCC->Checked());
    EXPECT_TRUE(w.chkAutenticacion->Checked());
    // No SSL key is written, so neither SSL option is selected.
    EXPECT_FALSE(w.optSSLSi->Checked());
    EXPECT_FALSE(w.optSSLNo->Checked());
    EXPECT_EQ(w.txtMensaje->Text(), "");
    EXPECT_EQ(w.txtCorreoRH->ToolTip(),
              "Correo electronico de la pesona encargada del departamento de RH");
  }));
  // The only box is the missing mail-text message; moving the settings shows none.
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"No existe el archivo Formato Mail"});
  // The stored row in column order: the password is scrambled, and the two columns after
  // PuestoMail are stored as "No" even though neither SSL option was chosen.
  EXPECT_EQ(row(), (std::vector<std::string>{"smtp.example.test", "nomina@example.test", "587", "Si",
                                             "nomina", hr::common::EncriptaPWD("O'Brien 1").text,
                                             "Si", "AUTH PLAIN", "Ana Pérez", "Jefa de RH", "No",
                                             "No", ""}));
  // Opening alone never creates the mail-text file.
  EXPECT_FALSE(fs::exists(folder.path() / "FormatoMail.txt"));

  // Later openings read the server; "Guardar" with an empty editor writes
  // an empty mail text and closes.
  ini.SetEntry("VARIABLES", "MailServer", "otro.example.test");
  // After clearing, the second opening shows the missing-file message again, because the file
  // still doesn't exist.
  driver.ClearBoxes();
  EXPECT_FALSE(open([&](TConfiguraMail& w) {
    // The server's value wins over the changed settings file, so the move happened only once.
    EXPECT_EQ(w.txtServidor->Text(), "smtp.example.test");
    TestDriver::Click(TestDriver::Get(w, "btnGuardar"));
  }));
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"No existe el archivo Formato Mail", "Datos Guardados"}));
  // Checked on its own because file() returns "" for a missing file as well.
  EXPECT_TRUE(fs::exists(folder.path() / "FormatoMail.txt"));
  EXPECT_EQ(file("FormatoMail.txt"), "");
  // Saving replaced the single row instead of adding a second one.
  EXPECT_EQ(folder.text("SELECT COUNT(*) FROM configuracion_mail"), "1");
  EXPECT_EQ(driver.TextOverflowsSeen(), std::vector<std::string>{});
}

TEST_F(ConfiguraMail, ShowsTheRowInsertsFieldsAtTheCaretAndSavesTheTextInWindows1252) {
  storeRow();
  // A file with CRLF line ends and a single-byte character; the editor shows it with "\n" line
  // ends, as the next checks expect.
  folder.write("FormatoMail.txt", "Estimado empleado:\r\nSu recibo de <NombreEmpresa>, MU\xD1OZ.\r\n");
  EXPECT_FALSE(open([&](TConfiguraMail& w) {
    // The password is shown unscrambled.
    EXPECT_EQ(w.txtPassword->Text(), "s3cr'eto");
    EXPECT_TRUE(w.chkCC->Checked());
    EXPECT_TRUE(w.chkAutenticacion->Checked());  // "Sin duda" begins with "Si"
    // The stored "Si, siempre" selects the "Si" SSL option.
    EXPECT_TRUE(w.optSSLSi->Checked());
    EXPECT_FALSE(w.optSSLNo->Checked());
    EXPECT_EQ(w.cmbTipoAut->Text(), "AUTH CRAM-MD5");
    EXPECT_EQ(w.txtCorreoRH->Text(), "rh@empresa.example");
    EXPECT_EQ(w.txtMensaje->Text(), "Estimado empleado:\nSu recibo de <NombreEmpresa>, MUÑOZ.\n");
    ASSERT_EQ(w.arrayCampos->RowCount(), 6);
    std::vector<std::string> labels;
    for (int r = 1; r <= 6; ++r) labels.push_back(w.arrayCampos->CellText(r, 1));
    EXPECT_EQ(labels, (std::vector<std::string>{"Nombre Empresa", "Periodo Inicial", "Periodo Final",
                                                "Tipo de nomina", "Autor del Mail", "Puesto Autor"}));
    EXPECT_FALSE(w.arrayCampos->Column(2)->Visible());

    // Typing leaves the caret at the end, so double-clicking row 2 appends " <PeriodoInicial> ",
    // with a space on each side.
    TestDriver::Type(*w.txtMensaje, "Periodo del");
    TestDriver::DblClickRow(*w.arrayCampos, 2);
    EXPECT_EQ(w.txtMensaje->Text(), "Periodo del <PeriodoInicial> ");
    TestDriver::PressKey(*w.txtMensaje, 36);  // Home: the caret to the line's start
    // Row 5 and "btnAgregar" insert " <AutorMail> " at the start of the line: " <AutorMail> " +
    // "Periodo del <PeriodoInicial> ".
    TestDriver::SelectRow(*w.arrayCampos, 5);
    TestDriver::Click(TestDriver::Get(w, "btnAgregar"));
    EXPECT_EQ(w.txtMensaje->Text(), " <AutorMail> Periodo del <PeriodoInicial> ");
    // Replaced outright to test the write of non-ASCII letters and "\n" line ends.
    w.txtMensaje->SetText("Año: <TipoNomina>\nÑandú\n");
    TestDriver::Type(*w.txtPuerto, "465");
    // Clicking unchecks CC, which is then stored as "No".
    TestDriver::Click(*w.chkCC);
    TestDriver::Click(TestDriver::Get(w, "btnGuardar"));
  }));
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"Datos Guardados"});
  // Each "\n" is written as "\r\n", and each accented letter as one byte.
  EXPECT_EQ(file("FormatoMail.txt"), "A\xF1o: <TipoNomina>\r\n\xD1\x61nd\xFA\r\n");
  std::vector<std::string> stored = row();
  ASSERT_EQ(stored.size(), 13u);
  EXPECT_EQ(stored[2], "465");
  EXPECT_EQ(stored[3], "No");
  // The password was not retyped, so the same scrambled text is stored again.
  EXPECT_EQ(stored[5], hr::common::EncriptaPWD("s3cr'eto").text);
  // "Sin duda" comes back stored as "Si".
  EXPECT_EQ(stored[6], "Si");
  EXPECT_EQ(stored[7], "AUTH CRAM-MD5");
  EXPECT_EQ(stored[10], "Si");
  EXPECT_EQ(stored[11], "No");
}

// Without the update procedure, the save fails on the server side.
TEST_F(ConfiguraMail, AFailedUpdateStillWritesTheTextAndStaysOpen) {
  storeRow();
  folder.exec("DROP PROCEDURE updateConfiguraMail");
  EXPECT_TRUE(open([&](TConfiguraMail& w) {
    w.txtMensaje->SetText("Recibo de <PeriodoInicial>");
    TestDriver::Click(TestDriver::Get(w, "btnGuardar"));
  }));
  // Three boxes: the missing file on opening, the data layer's error, then the window's own
  // message.
  ASSERT_EQ(driver.Boxes().size(), 3u);
  EXPECT_EQ(driver.Boxes()[0].text, "No existe el archivo Formato Mail");
  EXPECT_EQ(driver.Boxes()[1].caption, "Xailer: DataControls error");
  // The error text must not contain the password's plain text.
  EXPECT_EQ(driver.Boxes()[1].text.find("s3cr"), std::string::npos);
  EXPECT_EQ(driver.Boxes()[2].text, "No se pudo actualizar la configuracion del mail");
  // The mail text is written even though the row could not be stored.
  EXPECT_EQ(file("FormatoMail.txt"), "Recibo de <PeriodoInicial>");
}

TEST_F(ConfiguraMail, SalirStoresNothing) {
  storeRow();
  const std::vector<std::string> before = row();
  EXPECT_FALSE(open([&](TConfiguraMail& w) {
    // These edits are made only to show that "btnSalir" discards them.
    TestDriver::Type(*w.txtServidor, "otro.example.test");
    w.txtMensaje->SetText("texto");
    TestDriver::Click(TestDriver::Get(w, "btnSalir"));
  }));
  EXPECT_EQ(row(), before);
  EXPECT_FALSE(fs::exists(folder.path() / "FormatoMail.txt"));
}

}  // namespace
}  // namespace brisendal
