#include "employer_portal/output/tenviamail.h"

#include <filesystem>
#include <fstream>

#include "common/mailsettings.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kitdb/sqlquery.h"
#include "platform/mail/mail.h"

namespace brisendal {

TEnviaMail::TEnviaMail() {
  std::string path = logPath();
  if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary);
}

std::string TEnviaMail::logPath() {
  std::filesystem::path dir = hr::kit::App().cDirectory;
  return (dir / "EnvioMail.log").string();
}

bool TEnviaMail::CargaConfiguracionMail() {
  try {
    hr::kit::TSqlQuery q;
    q.oDataSource = hr::kit::AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
    q.cProcess = "GENERAL";
    q.cSelect = "exec getConfiguraMail ";
    q.lOpen = true;
    q.Create();
    hr::common::MailSettings m;
    if (q.RecCount() > 0) {
      hr::Array row;
      for (int i = 1; i <= q.FieldCount(); ++i) row.push_back(q.FieldGet(i));
      m = hr::common::mailSettingsFromRow(row);
      m.mail_pwd = hr::common::mailPasswordFromStore(m.mail_pwd).text;
    } else {
      m.Puerto = "0";
    }
    ServidorMail = m.ServidorMail, Mail = m.Mail, Puerto = m.Puerto, ConCopiaPara = m.ConCopiaPara;
    mail_user = m.mail_user, mail_pwd = m.mail_pwd, autenticacion = m.autenticacion;
    tipoAutenticacion = m.tipoAutenticacion, NombreMail = m.NombreMail, PuestoMail = m.PuestoMail;
    SSL = m.SSL, TSL = m.TSL;
    q.Close();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TEnviaMail::ValidaDatosServidor() const { return !Mail.empty() && !Puerto.empty(); }

void TEnviaMail::AddAttach(const std::string& path) { attachFiles.push_back(hr::Array{path}); }

namespace {

// The address as the log shows it: a line break in it must not start a
// line of its own.
std::string shownAddress(std::string address) {
  for (char& c : address)
    if (c == '\r' || c == '\n') c = ' ';
  return address;
}

}  // namespace

void TEnviaMail::EnviaMail() {
  const std::string to = shownAddress(correoDeEmpleado);
  lEnviado = false;
  cError.clear();
  std::shared_ptr<hr::mail::Mail> mail;
  try {
    mail = hr::mail::CreateObject("EASendMailObj.Mail");
  } catch (const std::exception& e) {
    cError = e.what();
    EscribeEnArchivo(to + " No Enviado " + cError);
    return;
  }
  mail->Reset();
  mail->FromAddr = Mail;
  mail->Subject = titulo;
  mail->AuthType = hr::common::ObtenTipoAutenticacion(tipoAutenticacion);
  mail->UserName = mail_user;
  mail->Password = mail_pwd;
  mail->BodyFormat = 0;
  mail->BodyText = TextoMail;
  mail->ServerAddr = ServidorMail;
  mail->ServerPort = static_cast<int>(hr::Val(Puerto));
  mail->TimeOut = 120;
  mail->Priority = 1;
  if (ConCopiaPara == "Si") mail->AddRecipientEx(Mail, 0);
  mail->AddRecipient(correoDeEmpleado, correoDeEmpleado, 0);
  // A receipt that cannot be attached is not sent without it.
  for (const hr::Value& entry : attachFiles) {
    if (mail->AddAttachment(entry.at(1).asText()) != 0) {
      cError = mail->GetLastErrDescription();
      EscribeEnArchivo(to + " No Enviado " + cError);
      return;
    }
  }
  if (SSL == "Si") {
    mail->SSL_init();
    mail->SSL_starttls = 0;
  }
  if (TSL == "Si") {
    mail->SSL_init();
    mail->SSL_starttls = 1;
  }
  lEnviado = mail->SendMail() == 0;
  if (lEnviado) {
    EscribeEnArchivo(to + " Enviado ");
  } else {
    cError = shownAddress(mail->GetLastErrDescription());
    EscribeEnArchivo(to + " No Enviado " + cError);
  }
  if (SSL == "Si" || TSL == "Si") mail->SSL_uninit();
}

bool TEnviaMail::EscribeEnArchivo(const std::string& text) {
  std::ofstream log(logPath(), std::ios::binary | std::ios::app);
  log << hr::DtoS(hr::Date::today()) << " " << hr::Time() << " " << text << "\r\n";
  return static_cast<bool>(log);
}

}  // namespace brisendal
