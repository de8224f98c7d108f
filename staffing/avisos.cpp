/*
 * Builds the texts of the vacancy notices and sends them by mail. The three body builders share
 * one heading and end every line with a lone CR, and listaPersonas makes the list part that the
 * proposal and authorisation bodies embed. AvisosMail takes its settings from the row that
 * oOperacion gives, through CargaConfiguracionMail. enviaAviso builds one component message from
 * those members, and enviaAvisos repeats it for each recipient row while stepping a progress bar.
 * Unless CargaConfiguracionMail has run first, enviaAviso sends with the members' initial values.
 */
#include "staffing/avisos.h"

#include "common/mailsettings.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/msgbox.h"
#include "platform/mail/mail.h"
#include "staffing/mdloperacion.h"

namespace staffing {

namespace {

// The line break of every body is a CR alone, not CR LF.
const std::string kCR = "\r";

// The opening shared by the three bodies: plantilla "12" and name "Norte" give " En la plantilla
// 12 - Norte".
std::string encabezado(const std::string& plantilla, const std::string& nombrePlantilla) {
  return " En la plantilla " + plantilla + " - " + nombrePlantilla;
}

}  // namespace

std::string cuerpoPropuesta(const std::string& plantilla, const std::string& nombrePlantilla,
                            const std::string& cantidad, const std::string& puesto,
                            const std::string& nombrePuesto, const std::string& lista) {
  // Heading and count are on one line, then a rule of 45 dashes, then lista. lista already ends
  // each person with CR, so the CR added after it leaves a blank line before the closing request.
  return encabezado(plantilla, nombrePlantilla) + " se han propuesto " + cantidad + " personas " +
         " para el puesto " + puesto + " - " + nombrePuesto + kCR + " " + std::string(45, '-') +
         kCR + lista + kCR +
         " Por favor entre al sistema QuorPlantillas para autorizar a las personas propuestas";
}

std::string cuerpoAutorizacion(const std::string& plantilla, const std::string& nombrePlantilla,
                               const std::string& cantidad, const std::string& puesto,
                               const std::string& nombrePuesto, const std::string& lista) {
  // This has the same layout and rule width as the proposal notice; only the verb phrase and the
  // closing request differ.
  return encabezado(plantilla, nombrePlantilla) + " se han autorizado contratar " + cantidad +
         " personas " + " para el puesto " + puesto + " - " + nombrePuesto + kCR + " " +
         std::string(45, '-') + kCR + lista + kCR +
         " Por favor contrate a las personas autorizadas desde el sistema de Recursos Humanos de "
         "Quor.";
}

std::string cuerpoBoletin(const std::string& plantilla, const std::string& nombrePlantilla,
                          const std::string& lista) {
  // The bulletin has no count or job. Its rule is 39 dashes, and it ends with a line holding only
  // a period, then CR.
  return encabezado(plantilla, nombrePlantilla) + " se han creado vacantes " + kCR + " " +
         std::string(39, '-') + kCR + lista + kCR + "." + kCR;
}

std::string listaPersonas(const hr::Array& rows) {
  std::string lista;
  for (const auto& row : rows) {
    // rfind at position 0 is a prefix test, so a type of "S" or "Solicitud" counts as a request.
    // An empty type falls to "Empleado". Columns 1 to 5 are read and column 0 is not used.
    bool solicitud = row[1].asText().rfind("S", 0) == 0;
    // No separator follows the label, so label and key run together: "Empleado" and key 1234 give
    // "Empleado1234 - " followed by the name and surnames.
    lista += std::string(solicitud ? "Solicitud en Bolsa de Trabajo" : "Empleado") +
             row[2].asText() + " - " + row[3].asText() + " " + row[4].asText() + " " +
             row[5].asText() + kCR;
  }
  return lista;
}

void AvisosMail::CargaConfiguracionMail() {
  // The settings source is the shared oOperacion entry in AppData. When asObject gives no object,
  // rows stays empty and the else branch clears every member.
  auto operacion = hr::kit::AppData().Get("oOperacion").asObject<mdlOperacion>();
  hr::Array rows = operacion ? operacion->obtenConfiguraEmail() : hr::Array{};
  if (!rows.empty()) {
    // Only the first settings row is used. The port is copied as a Value from the fourth column,
    // so it may hold a number or text, and enviaAviso accepts either.
    auto s = hr::common::mailSettingsFromRow(rows.front());
    ServidorMail = s.ServidorMail;
    Mail = s.Mail;
    Puerto = rows.front()[3];
    ConCopiaPara = s.ConCopiaPara;
    mail_user = s.mail_user;
    mail_pwd = s.mail_pwd;
    autenticacion = s.autenticacion;
    tipoAutenticacion = s.tipoAutenticacion;
    NombreMail = s.NombreMail;
    PuestoMail = s.PuestoMail;
    SSL = s.SSL;
    TSL = s.TSL;
    MailRH = s.MailRH;
  } else {
    ServidorMail = Mail = ConCopiaPara = mail_user = mail_pwd = autenticacion = "";
    tipoAutenticacion = NombreMail = PuestoMail = SSL = TSL = MailRH = "";
    Puerto = 0;
  }
}

int AvisosMail::ObtenTipoAutenticacion(const std::string& tipo) const {
  return hr::common::ObtenTipoAutenticacion(tipo);
}

void AvisosMail::enviaAviso(const std::string& asunto, const std::string& cuerpo,
                            const std::string& direccion) const {
  // Each message gets a new component object, reset before use, so nothing from an earlier send
  // carries over.
  auto oMail = hr::mail::CreateObject("EASendMailObj.Mail");
  oMail->Reset();
  oMail->FromAddr = Mail;
  oMail->Subject = asunto;
  // AuthType is set only for exactly "Si"; for any other value the component keeps its own
  // default.
  if (autenticacion == "Si") oMail->AuthType = ObtenTipoAutenticacion(tipoAutenticacion);
  oMail->UserName = mail_user;
  // Column 6 holds the scramble; the server wants the password as typed.
  oMail->Password = hr::common::mailPasswordFromStore(mail_pwd).text;
  oMail->BodyFormat = 0;
  oMail->BodyText = cuerpo;
  oMail->ServerAddr = ServidorMail;
  // The port can be a number or text: 587 as a number is used directly, and text "587" goes
  // through hr::Val.
  oMail->ServerPort = Puerto.isNumber() ? static_cast<int>(Puerto.asInt())
                                        : static_cast<int>(hr::Val(Puerto.asText()));
  oMail->Protocol = 0;
  oMail->TimeOut = 120;
  oMail->Priority = 1;
  // Each message has one recipient, and the address also serves as the display name.
  oMail->AddRecipient(direccion, direccion, 0);
  // The SSL and TSL flags are tested separately. When both are "Si", the TSL block runs last, so
  // SSL_starttls ends as 1.
  if (SSL == "Si") {
    oMail->SSL_init();
    oMail->SSL_starttls = 0;
  }
  if (TSL == "Si") {
    oMail->SSL_init();
    oMail->SSL_starttls = 1;
  }
  // A non-zero result counts as a failure. It is reported in two message boxes and not thrown, so
  // enviaAvisos goes on to the next recipient.
  if (oMail->SendMail() != 0) {
    hr::kit::MSGINFO("Error de envio al mail " + direccion);
    hr::kit::MSGINFO(oMail->GetLastErrDescription());
  }
}

void AvisosMail::enviaAvisos(hr::kit::TProgressBar& barra, const std::string& asunto,
                             const std::string& cuerpo,
                             const std::vector<std::vector<hr::Value>>& destinatarios) const {
  for (const auto& r : destinatarios) {
    // A row with no columns still sends to an empty address and still steps the bar, so the bar
    // advances once per row of destinatarios.
    enviaAviso(asunto, cuerpo, r.empty() ? std::string() : r[0].asText());
    barra.Step(1);
  }
  hr::kit::MSGINFO("Fin del envio de correos.");
}

}  // namespace staffing
