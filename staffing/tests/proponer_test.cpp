// Proposals and their authorisation on a demo folder, end to end: the
// settings saved in their window, the pickers scripted, the notices sent to
// a loopback SMTP server and read back there.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "common/scramble.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/testdriver.h"
#include "staffing/buscadores.h"
#include "staffing/tautorizar.h"
#include "staffing/tconfiguramailplantillas.h"
#include "staffing/tests/correo.h"
#include "staffing/tests/sesion_inicio.h"
#include "staffing/tproponer.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

// Fixture for the proposal tests: every test starts with the loopback SMTP server in place, two
// extra users and one job applicant, and gets helpers to find browse rows, script the two pickers,
// save mail settings and read back slot counts and flags.
class PropuestasTest : public test::SesionTest {
 protected:
  void SetUp() override {
    // The server is fetched before anything else. Later calls to the same function give its port
    // to the settings window and hand back the sessions it received, one per sent message.
    test::servidorSmtp();
    // The apostrophe in O'Brien goes through the SQL quoting and the authoriser label. sin_correo
    // has an empty address, so the send tests expect no message for it.
    usuario("O'Brien", "obrien@example.test", {});
    usuario("sin_correo", "", {});
    // Job applicant 900001 is the 'S' proposal of the first test. His three name parts come back
    // joined in the notice body, as "JOSEFINA MUÑOZ REYES".
    folder.exec("insert into rhpersonal (idpersonales, nombres, ap_paterno, ap_materno) values "
                "(900001, 'JOSEFINA', 'MUÑOZ', 'REYES')");
  }

  // Row number of the browse whose column holds the text (trimmed).
  static int fila(hr::kit::TArrayBrowse& b, int columna, const std::string& texto) {
    // The returned row number is 1-based. A match at index 2 returns 3. If nothing matches, a
    // non-fatal failure is recorded and 0 is returned, so the caller goes on.
    const hr::Value shown = b.aArray();
    for (size_t i = 0; i < shown.asArray().size(); ++i)
      if (hr::AllTrim(shown.asArray()[i][columna].asText()) == texto) return int(i) + 1;
    ADD_FAILURE() << texto << " not in " << b.Name();
    return 0;
  }

  // Scripts the two pickers: the demo template, then the job.
  void eligeConPickers(const std::string& puesto) {
    // Scripts are only registered here; they run later, when the proposal or authorise window
    // opens each picker.
    driver.OnModal<TBusPlantilla>([&](TBusPlantilla& b) {
      auto& browse = TestDriver::Get<hr::kit::TArrayBrowse>(b, "arrayPlantillas");
      // The template browse is matched on column 2, which holds the name. It is confirmed with
      // btnAceptar.
      TestDriver::SelectRow(browse, fila(browse, 2, "PLANTILLA ANUAL"));
      TestDriver::Click(TestDriver::Get(b, "btnAceptar"));
    });
    // puesto is captured by value because the script runs after this function has returned.
    // Callers pass temporaries such as "105", and a reference to one would dangle. The job browse
    // is matched on column 1 and chosen with a double click instead of a button.
    driver.OnModal<TCatTabulador>([puesto, this](TCatTabulador& b) {
      auto& browse = TestDriver::Get<hr::kit::TArrayBrowse>(b, "arrayPlantillas");
      TestDriver::DblClickRow(browse, fila(browse, 1, puesto));
    });
  }

  // The settings typed into their window: PLAIN over STARTTLS ("TSL").
  void guardaEnVentana() {
    driver.OnModal<TConfiguraMailPlantillas>([&](TConfiguraMailPlantillas& w) {
      // The port comes from the live loopback server, so the saved settings point at it whatever
      // port it got.
      TestDriver::Type(*w.txtServidor, "127.0.0.1");
      TestDriver::Type(*w.txtDireccion1, test::kCuentaSmtp);
      TestDriver::Type(*w.txtPuerto, std::to_string(test::servidorSmtp().port()));
      TestDriver::Click(*w.chkAutenticacion);
      TestDriver::Select(*w.cmbTipoAut, "AUTH PLAIN");
      TestDriver::Type(*w.txtauser, test::kCuentaSmtp);
      TestDriver::Type(*w.txtPassword, test::kPasswordSmtp);
      // Even with optSSLNo clicked, the sessions checked later begin EHLO, STARTTLS, EHLO.
      TestDriver::Click(*w.optSSLNo);
      TestDriver::Click(TestDriver::Get(w, "Guardar"));
      // The script closes the window itself, so the call below returns once the settings are
      // saved.
      w.Close();
    });
    // The script is registered before the window is opened, so it is in place when the window
    // shows modally.
    ventana("TConfiguraMailPlantillas");
  }

  // Open slots of template 1 for one job in one centre. Each job may have one row per centre.
  int disponibles(int ocupacion, const char* centro) {
    return static_cast<int>(folder.value("select disponibles from plantillas_puestos where plantilla_id=1 "
                                         "and ocupacion=" + std::to_string(ocupacion) +
                                         " and centro='" + centro + "'").asInt());
  }
  // Returns the 'S' or 'N' flag of the proposal with this key.
  std::string autorizado(int clave) {
    return folder.value("select autorizado from plantilla_propuestos where clave=" + std::to_string(clave))
        .asText();
  }
};

TEST_F(PropuestasTest, ProposeAndMailTheAuthorisers) {
  // Two authorisers have an address and sin_correo has none. The fourth is NULL, so the label at
  // the top of the window lists three names.
  folder.exec("update plantillas_puestos set autorizador1='O''Brien', autorizador2='Administrador', "
              "autorizador3='sin_correo', autorizador4=NULL where plantilla_id=1 and ocupacion=105");
  // An employee of company 1 holding any job, and one of company 2.
  int propio = static_cast<int>(folder.value("select min(codigo) from empleados where empresa=1").asInt());
  // The company 2 employee is offered to the window only to draw the "not of the current company"
  // box.
  int ajeno = static_cast<int>(folder.value("select min(codigo) from empleados where empresa=2").asInt());
  abre("Administrador");
  // Settings are saved through their window first. The stored password is compared with
  // EncriptaPWD of the plain one, not with the plain text.
  guardaEnVentana();
  EXPECT_EQ(folder.value("select mail_pwd from configuracion_mail").asText(),
            hr::common::EncriptaPWD(test::kPasswordSmtp).text);
  // Boxes shown by the settings window are dropped, so textos() later lists only the proposal
  // window's boxes, in order.
  driver.ClearBoxes();

  std::string cuerpo;
  // These start values fail the later checks unless the script overwrites them: maximo must become
  // 2 and enviarActivo false.
  int maximo = -1;
  bool enviarActivo = true;
  // The pickers are scripted before TProponer opens, because its two search buttons open them.
  eligeConPickers("105");
  driver.OnModal<TProponer>([&](TProponer& w) {
    TestDriver::Click(TestDriver::Get(w, "btnBusPlantillas"));
    EXPECT_EQ(w.txtNombrePlantilla->Text(), "PLANTILLA ANUAL");
    TestDriver::Click(TestDriver::Get(w, "btnBusPuesto"));
    EXPECT_EQ(w.txtNombrePuesto->Text(), "ALMACENISTA");
    EXPECT_EQ(w.lblRequiere->Text(), "Requiere Autorizacion de ");
    EXPECT_EQ(w.lblAutorizaran->Text(), "'O'Brien', 'Administrador', 'sin_correo'");

    // An employee's row shows his whole name and his centre.
    const hr::Value empleados = w.arrayEmpleados->aArray();
    // fila is 1-based and at() is 0-based, hence the -1. Column 1 holds the code, column 2 the
    // whole name, column 3 the centre and column 5 the company.
    const hr::Value& alejandra = empleados.asArray().at(fila(*w.arrayEmpleados, 1, "1001") - 1);
    EXPECT_EQ(alejandra[2].asText(), "ALEJANDRA GUTIERREZ HERRERA");
    EXPECT_EQ(hr::AllTrim(alejandra[3].asText()), "ADM");
    TestDriver::SelectRow(*w.arrayEmpleados, fila(*w.arrayEmpleados, 1, std::to_string(propio)));
    TestDriver::Click(*w.btnAgregaEmpl);
    TestDriver::SelectRow(*w.arrayBolsa, fila(*w.arrayBolsa, 1, "900001"));
    TestDriver::Click(*w.btnAgregaBolsa);
    // The second click on the same applicant gives the "Ya fue propuesto" box, the first text
    // expected below.
    TestDriver::Click(*w.btnAgregaBolsa);  // again: already proposed
    // The same code in company 2 names another person.
    int rowAjeno = 0;
    const hr::Value shown = w.arrayEmpleados->aArray();
    // The same code can appear in both companies, so the code is matched together with company 2
    // in column 5. fila would stop at the first match. The last matching row is kept.
    for (size_t i = 0; i < shown.asArray().size(); ++i)
      if (shown.asArray()[i][5].asInt() == 2 && hr::AllTrim(shown.asArray()[i][1].asText()) == std::to_string(ajeno))
        rowAjeno = int(i) + 1;
    ASSERT_GT(rowAjeno, 0);
    TestDriver::SelectRow(*w.arrayEmpleados, rowAjeno);
    TestDriver::Click(*w.btnAgregaEmpl);
    // Only the company 1 employee and the applicant were added. The company 2 pick was refused.
    EXPECT_EQ(w.arrayPropuestos->RowCount(), 2);

    // Answers yes to "Desea enviar el aviso por correo electronico".
    driver.AnswerBoxes({true});
    TestDriver::Click(*w.btnEnviaMails);
    // The maximum is 2, one per authoriser with an address: O'Brien and Administrador.
    maximo = w.pbEnvio->Maximum();
    enviarActivo = w.btnEnviaMails->Enabled();
    const hr::Value propuestos = w.arrayPropuestos->aArray();
    const auto& e = propuestos.asArray()[0];
    const auto& s = propuestos.asArray()[1];
    // The expected body is built from the window's own rows: e holds the employee with the name
    // parts in columns 3 to 5. Transform with "99999999" lays the code out in eight places. The
    // double spaces are part of the message.
    cuerpo = " En la plantilla " + w.txtidPlantilla->Text() + " - PLANTILLA ANUAL se han propuesto 2 personas "
             " para el puesto 105 - ALMACENISTA\r\n " + std::string(45, '-') + "\r\n" +
             "Empleado" + hr::Transform(hr::Value(double(propio)), "99999999") + " - " + e[3].asText() + " " +
             e[4].asText() + " " + e[5].asText() + "\r\n" +
             "Solicitud en Bolsa de Trabajo  900001 - JOSEFINA MUÑOZ REYES\r\n\r\n"
             " Por favor entre al sistema QuorPlantillas para autorizar a las personas propuestas\r\n";
    // Column 1 of the second row holds the type. The applicant row is 'S'.
    EXPECT_EQ(s[1].asText(), "S");
    w.Close();
  });
  ventana("TProponer");
  EXPECT_EQ(textos(), (std::vector<std::string>{"Ya fue propuesto", "El empleado no pertenece a la empresa actual.",
                                                "Desea enviar el aviso por correo electronico",
                                                "Fin del envio de correos."}));
  EXPECT_EQ(maximo, 2);
  EXPECT_FALSE(enviarActivo);

  // The rows carry the job's pay data.
  auto rows = folder.query("select p.tipo, p.clave, p.autorizado, p.tiponom, p.clase, p.horario, p.tiposal, "
                           "p.sueldo, p.sindicato, p.varia_imss, p.centro from plantilla_propuestos p "
                           "order by p.tipo");
  ASSERT_EQ(rows.rows.size(), 2u);
  auto job = folder.query("select tiponom, clase, horario, tiposal, sueldo, sindicato, varia_imss, centro "
                          "from plantillas_puestos where plantilla_id=1 and ocupacion=105");
  for (const auto& r : rows.rows) {
    EXPECT_EQ(r[2].asText(), "N");
    // Proposal columns 3 to 10 must equal the job's eight columns in the same order, and every row
    // is still unauthorised.
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(r[3 + k], job.rows[0][k]) << k;
  }
  EXPECT_EQ(rows.rows[0][1].asInt(), propio);
  EXPECT_EQ(rows.rows[1][1].asInt(), 900001);

  std::vector<std::string> para;
  // Each recipient gets its own session with exactly one RCPT. The order between the two is not
  // fixed, so the addresses are sorted before they are compared.
  for (int i = 0; i < 2; ++i) {
    auto s = test::servidorSmtp().next();
    ASSERT_EQ(s.rcpt.size(), 1u);
    para.push_back(s.rcpt[0]);
    EXPECT_EQ(s.mailFrom, test::kCuentaSmtp);
    EXPECT_EQ(s.subject, "Quor PLANTILLAS - Propuestas creadas para cubrir las vacantes");
    std::vector<std::string> orden{"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "RCPT", "DATA", "QUIT"};
    EXPECT_EQ(s.commands, orden);
    EXPECT_EQ(s.mechanism, "PLAIN");
    EXPECT_EQ(s.password, test::kPasswordSmtp);
    ASSERT_EQ(s.parts.size(), 1u);
    EXPECT_EQ(s.parts[0].payload, cuerpo);
  }
  std::sort(para.begin(), para.end());
  EXPECT_EQ(para, (std::vector<std::string>{"administrador@example.com", "obrien@example.test"}));
}

// A user whose profile allows companies 1 and 2 is shown no employee of
// company 3 (no name, no centre) among those he may propose.
TEST_F(PropuestasTest, TheEmployeesListHoldsOnlyTheCompaniesOfTheUsersProfile) {
  // The check is meaningful only if company 3 has employees with key rows that the profile could
  // have let through.
  ASSERT_GT(folder.value("select count(*) from empleados e, llaves ll where e.empresa=3 and "
                         "ll.empresa=e.empresa and ll.codigo=e.codigo").asInt(), 0);
  abre("supervisor");
  eligeConPickers("105");
  std::set<int> companies;
  driver.OnModal<TProponer>([&](TProponer& w) {
    TestDriver::Click(TestDriver::Get(w, "btnBusPlantillas"));
    TestDriver::Click(TestDriver::Get(w, "btnBusPuesto"));
    // The browse hands out a copy of its rows: keep it while walking them.
    const hr::Value rows = w.arrayEmpleados->aArray();
    for (const hr::Value& row : rows.asArray())
      if (!hr::AllTrim(row[1].asText()).empty()) companies.insert(static_cast<int>(row[5].asNumber()));
    w.Close();
  });
  ventana("TProponer");
  EXPECT_EQ(companies, (std::set<int>{1, 2}));
}

TEST_F(PropuestasTest, NeverSavedSettingsFailEveryRecipient) {
  // No mail settings were ever saved in this test, so every send to an authoriser with an address
  // fails.
  abre("Administrador");
  // The 'S' proposal is inserted directly, giving the window something to send for job 105.
  folder.exec("insert into plantilla_propuestos (empresa, idplantilla, ocupacion, tipo, clave, autorizado) "
              "values (1, 1, 105, 'S', 900001, 'N')");
  eligeConPickers("105");
  driver.OnModal<TProponer>([&](TProponer& w) {
    TestDriver::Click(TestDriver::Get(w, "btnBusPlantillas"));
    TestDriver::Click(TestDriver::Get(w, "btnBusPuesto"));
    driver.AnswerBoxes({true});
    TestDriver::Click(*w.btnEnviaMails);
    w.Close();
  });
  ventana("TProponer");
  // One authoriser with an address (Administrador): its two boxes, then the end.
  auto t = textos();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[1], "Error de envio al mail administrador@example.com");
  // Only that the second box has a text is checked.
  EXPECT_FALSE(t[2].empty());
  EXPECT_EQ(t[3], "Fin del envio de correos.");
}

// Fixture for the authorise window on job 101. Two centre rows with one open slot each start every
// test, and three employees of company 1 are proposed but not yet authorised.
class AutorizarTest : public PropuestasTest {
 protected:
  void SetUp() override {
    PropuestasTest::SetUp();
    // Job 101 planned in two centres with one open slot each; two employees
    // proposed.
    folder.exec("insert into plantillas_puestos select empresa, plantilla_id, ocupacion, cantidad, 1, clase, "
                "horario, tiposal, sueldo, sindicato, varia_imss, reqAutorizacion, nivelAutorizacion, "
                "autorizador1, autorizador2, autorizador3, autorizador4, 'ALM', tiponom from plantillas_puestos "
                "where plantilla_id=1 and ocupacion=101");
    // The lowest three codes of company 1 are kept in ascending order in claves.
    auto codes = folder.query("select top 3 codigo from empleados where empresa=1 order by codigo");
    for (const auto& r : codes.rows) {
      claves.push_back(static_cast<int>(r[0].asInt()));
      folder.exec("insert into plantilla_propuestos (empresa, idplantilla, ocupacion, tipo, clave, autorizado) "
                  "values (1, 1, 101, 'E', " + std::to_string(claves.back()) + ", 'N')");
    }
  }
  std::vector<int> claves;

  void autoriza(TAutorizar& w, int clave) {
    // Proposals are found by code in column 2 and authorised with btnAgrega.
    TestDriver::SelectRow(*w.arrayPropuestos, fila(*w.arrayPropuestos, 2, std::to_string(clave)));
    TestDriver::Click(*w.btnAgrega);
  }
};

TEST_F(AutorizarTest, OpenSlotsMoveWithTheFlagInOneTransaction) {
  // Notice recipients are Administrador, sin_correo and correo_vacio for company 1, and de_otra
  // for company 2. Only Administrador has a non-empty address in company 1, hence one recipient
  // and a progress maximum of 1.
  folder.exec("delete from plantillas_VacanteContrata");
  usuario("de_otra", "otra@example.test", {});
  folder.exec("insert into plantillas_VacanteContrata values (1, 'Administrador')");
  folder.exec("insert into plantillas_VacanteContrata values (1, 'sin_correo')");
  folder.exec("insert into plantillas_VacanteContrata values (2, 'de_otra')");
  // An address left empty is no address either.
  folder.exec("insert into usuarios (usuario, password, email) values ('correo_vacio', '', '')");
  folder.exec("insert into plantillas_VacanteContrata values (1, 'correo_vacio')");
  // Settings are saved straight into the folder, skipping the window.
  test::guardaConfiguracion(folder);
  abre("Administrador");
  std::vector<std::pair<int, int>> cuentas;  // ADM, ALM after each step
  // Each call records the ADM and ALM open slots of job 101, in that order.
  auto cuenta = [&] { cuentas.push_back({disponibles(101, "ADM"), disponibles(101, "ALM")}); };
  std::string cuerpo;
  int maximo = -1;
  eligeConPickers("101");
  driver.OnModal<TAutorizar>([&](TAutorizar& w) {
    EXPECT_EQ(w.Text(), "Autorizar personas para ocupar vacantes");
    TestDriver::Click(TestDriver::Get(w, "btnBusPlantillas"));
    TestDriver::Click(TestDriver::Get(w, "btnBusPuesto"));
    EXPECT_EQ(w.arrayPropuestos->RowCount(), 3);
    // Every authorisation takes one slot from each centre row, so both rows go from 1 to 0.
    autoriza(w, claves[0]);  // 1 -> 0 on both rows
    cuenta();
    EXPECT_EQ(hr::AllTrim(w.txtDisponibles->Text()), "0");
    // With no slot left, the window asks first. Answering No leaves the counts at 0 and 0.
    driver.AnswerBoxes({false});
    autoriza(w, claves[1]);  // no slot left: No changes nothing
    cuenta();
    driver.AnswerBoxes({true});
    autoriza(w, claves[1]);  // Yes: -1
    cuenta();
    EXPECT_EQ(w.arrayAutorizados->RowCount(), 2);
    // Row 1 of the authorised list is claves[0]. Withdrawing it returns one slot to each row, from
    // -1 to 0, and sets its flag back to 'N'.
    TestDriver::SelectRow(*w.arrayAutorizados, 1);
    TestDriver::Click(*w.btnElimina);  // withdraw: back to 0
    cuenta();
    // Set behind the window's back: authorising it again moves no count.
    folder.exec("update plantilla_propuestos set autorizado='S' where clave=" + std::to_string(claves[2]));
    driver.AnswerBoxes({true});  // no slot left: go on
    // claves[2] is already 'S' in the table, so this second authorisation leaves the counts at 0
    // and 0.
    autoriza(w, claves[2]);
    cuenta();
    // The notice names the authorised list.
    driver.AnswerBoxes({true});
    TestDriver::Click(*w.btnEnviaMails);
    maximo = w.pbEnvio->Maximum();
    // The expected head of the body uses the count of authorised rows at send time.
    cuerpo = " En la plantilla " + w.txtidPlantilla->Text() + " - PLANTILLA ANUAL se han autorizado contratar " +
             std::to_string(w.arrayAutorizados->RowCount()) + " personas  para el puesto 101 - GERENTE DE PLANTA\r\n " +
             std::string(45, '-') + "\r\n";
    // Unlike the proposal window, this window leaves its send button on after sending.
    EXPECT_TRUE(w.btnEnviaMails->Enabled());
    // Without the jobs table the flag stays as it was.
    ASSERT_EQ(w.arrayPropuestos->RowCount(), 1);
    TestDriver::SelectRow(*w.arrayPropuestos, 1);
    // With the jobs table dropped, authorising shows a box captioned "EJECUCION INCOMPLETA", and
    // claves[0] stays 'N'.
    folder.exec("drop table plantillas_puestos");
    driver.AnswerBoxes({true});
    TestDriver::Click(*w.btnAgrega);
    w.Close();
  });
  ventana("TAutorizar");
  // Expected counts after each of the five steps.
  EXPECT_EQ(cuentas, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}, {-1, -1}, {0, 0}, {0, 0}}));
  EXPECT_EQ(autorizado(claves[0]), "N");
  auto vistos = textos();
  EXPECT_NE(std::find(vistos.begin(), vistos.end(),
                      "Ya no existen plazas disponibles. ¿Desea agregarlo de todas maneras?"),
            vistos.end());
  bool incompleta = false;
  for (const auto& b : driver.Boxes()) incompleta |= b.caption == "EJECUCION INCOMPLETA";
  EXPECT_TRUE(incompleta);
  EXPECT_EQ(maximo, 1);
  auto s = test::servidorSmtp().next();
  EXPECT_EQ(s.rcpt, std::vector<std::string>{"administrador@example.com"});
  EXPECT_EQ(s.subject, "Quor PLANTILLAS - Se han autorizado propuestas para cubrir vacantes ");
  ASSERT_EQ(s.parts.size(), 1u);
  EXPECT_EQ(s.parts[0].payload.substr(0, cuerpo.size()), cuerpo);
  EXPECT_NE(s.parts[0].payload.find(" Por favor contrate a las personas autorizadas desde el sistema de "
                                    "Recursos Humanos de Quor.\r\n"),
            std::string::npos);
}

TEST_F(AutorizarTest, OnlyTheJobsAuthorisersMayAuthoriseWhenItIsRequired) {
  // jefe holds all three options of function D but has no address.
  usuario("jefe", "", {"D1", "D2", "D3"});
  // Job 102 names jefe as an authoriser. Job 107 no longer requires authorisation, so anyone may
  // authorise it.
  folder.exec("update plantillas_puestos set autorizador1='jefe' where plantilla_id=1 and ocupacion=102");
  folder.exec("update plantillas_puestos set reqAutorizacion='N', autorizador1='' where plantilla_id=1 and ocupacion=107");
  struct Paso {
    const char* puesto;
    bool agrega, envia;
  };
  struct Case {
    std::vector<Paso> pasos;
    std::vector<std::string> boxes;
  } cases[] = {
      // Not an authoriser of 101: the message, and 102 later does not undo it.
      {{{"101", false, false}, {"102", false, false}},
       {"El usuario jefe no fue indicado para autorizar este puesto"}},
      {{{"102", true, true}}, {}},
      {{{"107", true, true}}, {}},
  };
  // Each case uses a fresh session, opened as jefe and closed at the end, so no window state
  // carries over.
  for (const auto& c : cases) {
    abre("jefe");
    driver.OnModal<TAutorizar>([&](TAutorizar& w) {
      for (const auto& p : c.pasos) {
        eligeConPickers(p.puesto);
        TestDriver::Click(TestDriver::Get(w, "btnBusPlantillas"));
        TestDriver::Click(TestDriver::Get(w, "btnBusPuesto"));
        EXPECT_EQ(w.btnAgrega->Enabled(), p.agrega) << p.puesto;
        EXPECT_EQ(w.btnEnviaMails->Enabled(), p.envia) << p.puesto;
        // The remove button stays on in every step, whoever the authorisers are.
        EXPECT_TRUE(w.btnElimina->Enabled()) << p.puesto;
      }
      w.Close();
    });
    ventana("TAutorizar");
    EXPECT_EQ(textos(), c.boxes);
    inicio->Close();
  }
}

// Each of the three options of function D guards one button, from the
// moment a job is chosen: the user lacking it finds that button off and
// the other two on (he authorises the job, so nothing else turns them off).
TEST_F(AutorizarTest, EachMissingOptionOfFunctionDTurnsOffItsOwnButton) {
  usuario("sin_d1", "", {"D2", "D3"});
  usuario("sin_d2", "", {"D1", "D3"});
  usuario("sin_d3", "", {"D1", "D2"});
  struct Case {
    const char* usuario;
    bool agrega, elimina, envia;
  };
  const Case cases[] = {
      {"sin_d1", false, true, true},
      {"sin_d2", true, false, true},
      {"sin_d3", true, true, false},
  };
  folder.exec("update plantillas_puestos set autorizador1='sin_d1', autorizador2='sin_d2', "
              "autorizador3='sin_d3' where plantilla_id=1 and ocupacion=102");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usuario);
    abre(c.usuario);
    driver.OnModal<TAutorizar>([&](TAutorizar& w) {
      // Before a job is chosen, all three buttons are on for each user.
      for (auto* boton : {w.btnAgrega, w.btnElimina, w.btnEnviaMails}) EXPECT_TRUE(boton->Enabled());
      eligeConPickers("102");
      TestDriver::Click(TestDriver::Get(w, "btnBusPlantillas"));
      TestDriver::Click(TestDriver::Get(w, "btnBusPuesto"));
      EXPECT_EQ(w.btnAgrega->Enabled(), c.agrega);
      EXPECT_EQ(w.btnElimina->Enabled(), c.elimina);
      EXPECT_EQ(w.btnEnviaMails->Enabled(), c.envia);
      w.Close();
    });
    ventana("TAutorizar");
    // Lacking an option shows no box. It only turns the button off.
    EXPECT_EQ(textos(), std::vector<std::string>{});
    inicio->Close();
  }
}

// The job's two rows hold 4 slots, 2 and 1 of them open (the counts other
// moves left). Removing a proposal never authorised leaves both as they are;
// removing an authorised one gives its slot back, +1 on each row as its
// authorisation took 1 from each.
TEST_F(AutorizarTest, OnlyRemovingAnAuthorisedProposalGivesItsSlotBack) {
  // claves[1] is authorised, while claves[0] has never been.
  folder.exec("update plantilla_propuestos set autorizado='S' where clave=" + std::to_string(claves[1]));
  folder.exec("update plantillas_puestos set cantidad=4, disponibles=CASE centro WHEN 'ALM' THEN 1 ELSE 2 END "
              "where plantilla_id=1 and ocupacion=101");
  ASSERT_EQ(folder.value("select count(*) from plantillas_puestos where plantilla_id=1 and ocupacion=101").asInt(), 2);
  struct Case {
    int clave;
    int adm, alm;  // open slots after the removal
  };
  const Case cases[] = {
      {claves[0], 2, 1},          // never authorised: 2 and 1 stay
      {claves[1], 2 + 1, 1 + 1},  // authorised: its slot back on each row
  };
  abre("Administrador");
  eligeConPickers("101");
  driver.OnModal<TProponer>([&](TProponer& w) {
    TestDriver::Click(TestDriver::Get(w, "btnBusPlantillas"));
    TestDriver::Click(TestDriver::Get(w, "btnBusPuesto"));
    ASSERT_EQ(w.arrayPropuestos->RowCount(), 3);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.clave);
      // Removal goes through the proposal window. The proposal row is found by code in column 2,
      // and its database row must be gone afterwards.
      TestDriver::SelectRow(*w.arrayPropuestos, fila(*w.arrayPropuestos, 2, std::to_string(c.clave)));
      TestDriver::Click(*w.btnElimina);
      EXPECT_EQ(folder.value("select count(*) from plantilla_propuestos where clave=" + std::to_string(c.clave))
                    .asInt(), 0);
      EXPECT_EQ(disponibles(101, "ADM"), c.adm);
      EXPECT_EQ(disponibles(101, "ALM"), c.alm);
    }
    // Three proposals less two removed leaves one.
    EXPECT_EQ(w.arrayPropuestos->RowCount(), 1);
    w.Close();
  });
  ventana("TProponer");
}

}  // namespace
}  // namespace staffing
