// The mail notices of the vacancy workflow: the settings members that the
// proposal, authorisation and bulletin windows hold, and the sender that
// hands one message per recipient to the SMTP component.
#pragma once

#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/kit/statics.h"

namespace staffing {

inline constexpr const char* kAsuntoPropuesta =
    "Quor PLANTILLAS - Propuestas creadas para cubrir las vacantes";
inline constexpr const char* kAsuntoAutorizacion =
    "Quor PLANTILLAS - Se han autorizado propuestas para cubrir vacantes ";
inline constexpr const char* kAsuntoBoletin = "Quor PLANTILLAS - Vacantes boletinadas";

// Bodies of the three notices; lines end in a lone CR.
std::string cuerpoPropuesta(const std::string& plantilla, const std::string& nombrePlantilla,
                            const std::string& cantidad, const std::string& puesto,
                            const std::string& nombrePuesto, const std::string& lista);
std::string cuerpoAutorizacion(const std::string& plantilla, const std::string& nombrePlantilla,
                               const std::string& cantidad, const std::string& puesto,
                               const std::string& nombrePuesto, const std::string& lista);
std::string cuerpoBoletin(const std::string& plantilla, const std::string& nombrePlantilla,
                          const std::string& lista);

// The list part of the proposal and authorisation notices from rows of a
// proposals list (type, key as shown, name, paternal, maternal surname).
std::string listaPersonas(const hr::Array& rows);

class AvisosMail {
 public:
  // The settings row (getConfiguraMail), one member per column.
  std::string ServidorMail;
  std::string Mail;
  hr::Value Puerto;
  std::string ConCopiaPara;
  std::string mail_user;
  std::string mail_pwd;  // as stored: scrambled
  std::string autenticacion;
  std::string tipoAutenticacion;
  std::string NombreMail;
  std::string PuestoMail;
  std::string SSL;
  std::string TSL;
  std::string MailRH;

  // Reads the row through oOperacion; without one every text is empty and
  // Puerto 0.
  void CargaConfiguracionMail();
  int ObtenTipoAutenticacion(const std::string& tipo) const;
  // Sends one message to one address; a refusal shows "Error de envio al
  // mail " + address, then the component's description.
  void enviaAviso(const std::string& asunto, const std::string& cuerpo,
                  const std::string& direccion) const;
  // One message to the address in the first column of each row, in order,
  // the bar stepping by one after each, then "Fin del envio de correos.".
  void enviaAvisos(hr::kit::TProgressBar& barra, const std::string& asunto,
                   const std::string& cuerpo,
                   const std::vector<std::vector<hr::Value>>& destinatarios) const;
};

}  // namespace staffing
