// The vacancy bulletin on a demo folder, mailed to a loopback SMTP server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QTableView>
#include <algorithm>

#include "platform/core/format.h"
#include "platform/kit/testdriver.h"
#include "staffing/avisos.h"
#include "staffing/tboletinar.h"
#include "staffing/tests/correo.h"
#include "staffing/tests/sesion_inicio.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

// Company 1 gets one template with two centres and three job rows, and company 2 gets one template
// of its own, so tests can check that loading stays within the session's company.
class BoletinarTest : public test::SesionTest {
 protected:
  std::string plantilla;  // number of the bulletin's template
  std::string otra;       // a template of company 2

  void SetUp() override {
    // Type 'T', staffing 'N' and these dates are what the first test expects back in the radios
    // and date pickers.
    folder.exec("insert into plantillas (empresa, nombre, idtipo, fechainicio, fechafinal, staffing, "
                "activa) values (1, 'BOLETIN PRUEBA', 'T', '20260105', '20260630', 'N', 'S')");
    plantilla = std::to_string(
        folder.value("select plantilla_id from plantillas where nombre='BOLETIN PRUEBA'").asInt());
    for (const char* centro : {"ADM", "ALM"})
      folder.exec("insert into plantillas_centros values (1, '" + std::string(centro) + "', " +
                  plantilla + ")");
    // Job 101 planned in two centres, job 102 in one.
    auto puesto = [&](int ocupacion, int cantidad, const char* clase, int horario, const char* sueldo,
                      const char* centro, int tiponom) {
      // The count is written into two columns, and the fixed zeros and blanks fill the remaining
      // columns of the row.
      folder.exec("insert into plantillas_puestos values (1, " + plantilla + ", " +
                  std::to_string(ocupacion) + ", " + std::to_string(cantidad) + ", " +
                  std::to_string(cantidad) + ", '" + clase + "', " + std::to_string(horario) +
                  ", 1, " + sueldo + ", 'N', 0, 'N', 0, '', '', '', '', '" + centro + "', " +
                  std::to_string(tiponom) + ")");
    };
    puesto(101, 2, "CONF", 1, "1450.00", "ADM", 1);
    // Job 101 appears in both centres, so the bulletin below lists it twice.
    puesto(101, 2, "CONF", 1, "1450.00", "ALM", 1);
    puesto(102, 3, "EVEN", 2, "780.50", "ADM", 2);
    folder.exec("insert into plantillas (empresa, nombre, idtipo, staffing) values (2, 'OTRA', 'P', 'S')");
    otra = std::to_string(folder.value("select plantilla_id from plantillas where nombre='OTRA'").asInt());
  }

  // Typing alone loads nothing. The Enter press is what loads the template.
  void carga(TBoletinar& w, const std::string& numero) {
    TestDriver::Type(*w.txt_no_plantilla, numero);
    TestDriver::PressEnter(*w.txt_no_plantilla);
  }
};

TEST_F(BoletinarTest, EnterLoadsTheTemplateOfThisCompanyOnly) {
  abre("Administrador");
  driver.OnModal<TBoletinar>([&](TBoletinar& w) {
    EXPECT_EQ(w.Text(), "Boletinar vacantes y registro de aspirantes");
    EXPECT_FALSE(w.ptPermanente->Enabled());
    EXPECT_TRUE(w.btnEnviarVacantes->Enabled());
    // Another company's number loads nothing.
    carga(w, otra);
    EXPECT_EQ(w.txt_nombre_plantilla->Text(), "");
    EXPECT_EQ(w.arrayplantpuesto->RowCount(), 0);

    carga(w, plantilla);
    EXPECT_EQ(w.txt_nombre_plantilla->Text(), "BOLETIN PRUEBA");
    EXPECT_TRUE(w.ptTemporal->Checked());
    EXPECT_FALSE(w.ptStaffingSi->Checked());
    EXPECT_TRUE(w.ptStaffingNo->Checked());
    EXPECT_TRUE(w.grpPeriodo->Visible());
    EXPECT_EQ(w.dtpInicia->Value(), hr::Date::fromYmd(2026, 1, 5));
    EXPECT_EQ(w.dtpTermina->Value(), hr::Date::fromYmd(2026, 6, 30));
    EXPECT_EQ(w.arrayCCPlantilla->RowCount(), 2);
    ASSERT_EQ(w.arrayplantpuesto->RowCount(), 3);
    EXPECT_EQ(w.arrayplantpuesto->GetValue(1).asText(), "101-GERENTE DE PLANTA");
    EXPECT_EQ(w.arrayplantpuesto->GetValue(4).asText(), "CONF-PERSONAL DE CONFIANZA");
    // The 14-column count is also how the width check below finds this grid among all the table
    // views.
    EXPECT_EQ(w.arrayplantpuesto->ColumnCount(), 14);
    // Each job shows whole, its name after the code: the column is wider
    // than every value in the grid's font, with the cell's margins.
    int jobs = 0;
    // Goes through every visible table view with 14 columns. The count of 3 at the end shows that
    // exactly one such grid was checked.
    for (QWidget* top : QApplication::topLevelWidgets())
      for (QTableView* view : top->findChildren<QTableView*>()) {
        if (!view->isVisible() || view->model()->columnCount() != 14) continue;
        const QFontMetrics metrics(view->font());
        for (int r = 0; r < view->model()->rowCount(); ++r, ++jobs) {
          const QString job = view->model()->index(r, 0).data().toString();
          // The extra 2 pixels allow for the cell's margins.
          EXPECT_GT(view->columnWidth(0), metrics.horizontalAdvance(job) + 2) << job.toStdString();
        }
      }
    EXPECT_EQ(jobs, 3);
    // A key that is not Enter empties the name and loads nothing.
    TestDriver::Type(*w.txt_no_plantilla, "9");
    EXPECT_EQ(w.txt_nombre_plantilla->Text(), "");
    // The grid keeps the three rows from the earlier load.
    EXPECT_EQ(w.arrayplantpuesto->RowCount(), 3);

    // A staffing flag that is neither S nor N checks neither radio.
    folder.exec("update plantillas set staffing='X', idtipo='P' where plantilla_id=" + plantilla);
    carga(w, plantilla);
    EXPECT_FALSE(w.ptStaffingSi->Checked());
    EXPECT_FALSE(w.ptStaffingNo->Checked());
    EXPECT_TRUE(w.ptPermanente->Checked());
    // A permanent template ('P') hides the period group.
    EXPECT_FALSE(w.grpPeriodo->Visible());
    w.Close();
  });
  ventana("TBoletinar");
  // No message box appeared during the whole test.
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(BoletinarTest, SendMailsEveryListedUserWithAnAddressAndCloses) {
  test::guardaConfiguracion(folder);
  usuario("sin_correo", "", {});
  usuario("de_otra", "otra@example.test", {});
  // Of the users added here, none ends up as a recipient: one has an empty address, one is listed
  // for company 2, and the last has an empty email.
  folder.exec("insert into plantillas_VacanteVe values (1, 'sin_correo')");
  folder.exec("insert into plantillas_VacanteVe values (2, 'de_otra')");
  // An address left empty is no address either.
  folder.exec("insert into usuarios (usuario, password, email) values ('correo_vacio', '', '')");
  folder.exec("insert into plantillas_VacanteVe values (1, 'correo_vacio')");
  abre("Administrador");
  int maximo = -1, posicion = -1;
  driver.OnModal<TBoletinar>([&](TBoletinar& w) {
    carga(w, plantilla);
    // Answers yes to the send confirmation.
    driver.AnswerBoxes({true});
    TestDriver::Click(*w.btnEnviarVacantes);
    // Read inside the callback, while the window still exists. A maximum and position of 2 match
    // the two mails sent.
    maximo = w.pbEnvio->Maximum();
    posicion = w.pbEnvio->Position();
  });
  ventana("TBoletinar");
  EXPECT_TRUE(driver.UnclosedModals().empty());  // the send closed the window
  EXPECT_EQ(maximo, 2);
  EXPECT_EQ(posicion, 2);
  EXPECT_EQ(textos(), (std::vector<std::string>{"Desea enviar el aviso por correo electronico",
                                                "Fin del envio de correos."}));

  // One line per job row, with the amounts right-aligned so that 1450.00 and 780.50 end in the
  // same column.
  std::string lineas = " Puesto:101-GERENTE DE PLANTA -    1450.00  Plazas: 2\r\n";
  std::string cuerpo = " En la plantilla " + plantilla + " - BOLETIN PRUEBA se han creado vacantes \r\n " +
                       std::string(39, '-') + "\r\n" + lineas + lineas +
                       " Puesto:102-SUPERVISOR DE PRODUCCION -     780.50  Plazas: 3\r\n\r\n.\r\n";
  std::vector<std::string> para;
  // Takes one session for each of the two recipients. Their order is not fixed, hence the sort
  // before the comparison.
  for (int i = 0; i < 2; ++i) {
    auto s = test::servidorSmtp().next();
    ASSERT_EQ(s.rcpt.size(), 1u);
    para.push_back(s.rcpt[0]);
    EXPECT_EQ(s.mailFrom, test::kCuentaSmtp);
    EXPECT_EQ(s.subject, "Quor PLANTILLAS - Vacantes boletinadas");
    EXPECT_EQ(s.mechanism, "PLAIN");
    EXPECT_EQ(s.password, test::kPasswordSmtp);
    EXPECT_EQ(s.tlsMode, "starttls");
    ASSERT_EQ(s.parts.size(), 1u);
    EXPECT_EQ(s.parts[0].payload, cuerpo);
  }
  std::sort(para.begin(), para.end());
  EXPECT_EQ(para, (std::vector<std::string>{"administrador@example.com", "supervisor@example.com"}));
}

TEST_F(BoletinarTest, DecliningClosesTooAndWithoutB1TheButtonIsOff) {
  usuario("sin_b1", "", {"C1"});
  usuario("con_b1", "", {"B1"});
  struct Case {
    const char* usuario;
    bool enabled;
  } cases[] = {{"con_b1", true}, {"sin_b1", false}};
  for (const auto& c : cases) {
    abre(c.usuario);
    driver.OnModal<TBoletinar>([&](TBoletinar& w) {
      EXPECT_EQ(w.btnEnviarVacantes->Enabled(), c.enabled) << c.usuario;
      if (c.enabled) {
        // Answers no: the window must close even though nothing is sent.
        driver.AnswerBoxes({false});
        TestDriver::Click(*w.btnEnviarVacantes);
      } else {
        // Without B1 the send button is off, so the window is closed with Salir instead.
        TestDriver::Click(TestDriver::Get(w, "btnSalir"));
      }
    });
    ventana("TBoletinar");
    EXPECT_TRUE(driver.UnclosedModals().empty()) << c.usuario;
    // Closes the main window before the next user opens a new one.
    inicio->Close();
  }
  EXPECT_EQ(textos(), std::vector<std::string>{});
}

}  // namespace
}  // namespace staffing

namespace staffing {
namespace {

// The notice sender against the stored row: authentication is set only
// when the row asks for it, SSL and TLS together end in STARTTLS, and the
// password reaches the server as typed.
TEST_F(BoletinarTest, TheSenderFollowsTheStoredRow) {
  // The row stores the password scrambled by EncriptaPWD. Single quotes are doubled so the result
  // fits inside the SQL literal.
  std::string scrambled = hr::common::EncriptaPWD(test::kPasswordSmtp).text;
  std::string quoted;
  for (char c : scrambled) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  struct Case {
    const char* autenticacion;
    const char* tipo;
    const char* ssl;
    const char* tsl;
    const char* mechanism;
  } cases[] = {
      {"Si", "AUTH PLAIN", "No", "Si", "PLAIN"},
      {"Si", "AUTH LOGIN", "Si", "Si", "LOGIN"},
      // Not required: the component chooses by itself.
      {"No", "AUTH PLAIN", "No", "Si", "CRAM-MD5"},
      {"Si", "AUTH CRAM-MD5", "No", "Si", "CRAM-MD5"},
  };
  abre("Administrador");
  for (const auto& c : cases) {
    // Rewrites the stored mail row for each case, pointing it at the loopback server's port.
    folder.exec("exec updateConfiguraMail '127.0.0.1','" + std::string(test::kCuentaSmtp) + "','" +
                std::to_string(test::servidorSmtp().port()) + "','No','" + test::kCuentaSmtp + "','" +
                quoted + "','" + c.autenticacion + "','" + c.tipo + "','','','" + c.ssl + "','" + c.tsl +
                "',''");
    AvisosMail avisos;
    avisos.CargaConfiguracionMail();
    // The loaded password stays scrambled, yet at the line after the send the server receives the
    // plain one.
    EXPECT_EQ(avisos.mail_pwd, scrambled);
    avisos.enviaAviso("Asunto", "linea 1\rlinea 2", "ana@example.test");
    auto s = test::servidorSmtp().next();
    EXPECT_EQ(s.mechanism, c.mechanism) << c.tipo << " " << c.autenticacion;
    EXPECT_EQ(s.password, test::kPasswordSmtp);
    EXPECT_EQ(s.tlsMode, "starttls");
    EXPECT_EQ(s.rcpt, std::vector<std::string>{"ana@example.test"});
    ASSERT_EQ(s.parts.size(), 1u);
    // The bare "\r" in the body reaches the server as "\r\n", and a final "\r\n" is added.
    EXPECT_EQ(s.parts[0].payload, "linea 1\r\nlinea 2\r\n");
  }
  EXPECT_TRUE(driver.Boxes().empty());
}

}  // namespace
}  // namespace staffing
