// TEnviaMail: one message to one employee through the SMTP component, with
// the portal's mail settings read from the server, and a line in the mail
// log "EnvioMail.log" (program folder) for every attempt.
#pragma once

#include <string>

#include "platform/core/value.h"

namespace brisendal {

class TEnviaMail : public hr::Object {
 public:
  std::string ServidorMail, Mail, Puerto, ConCopiaPara, mail_user, mail_pwd, autenticacion,
      tipoAutenticacion, NombreMail, PuestoMail, SSL, TSL;
  std::string titulo;
  std::string correoDeEmpleado;
  std::string TextoMail;
  hr::Array attachFiles;  // each entry {path}
  // The outcome of the last EnviaMail, as its log line tells it.
  bool lEnviado = false;
  std::string cError;

  // Every member empty, no attachments; creates the log when missing.
  TEnviaMail();

  // Columns 1 to 12 of the settings row (the password unscrambled); with
  // no row all empty and Puerto "0". False when loading failed.
  bool CargaConfiguracionMail();
  // False when the sender's address or the port is empty.
  bool ValidaDatosServidor() const;
  void AddAttach(const std::string& path);
  // Sends the message and logs "<address> Enviado " or "<address> No
  // Enviado <reason>".
  void EnviaMail();
  // Appends "yyyymmdd hh:mm:ss <text>" and CR LF to the log.
  bool EscribeEnArchivo(const std::string& text);

  static std::string logPath();
};

}  // namespace brisendal
