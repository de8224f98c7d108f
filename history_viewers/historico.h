// What the two employer history viewers share: the employer members, the
// start-up check, the connection from ".\quorado.ini", the employer's header
// and the report variables every history report begins with.
#pragma once

#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/kit/form.h"
#include "platform/kitdb/adodatasource.h"
#include "platform/kitdb/sqlquery.h"

namespace history_viewers {

// The keys of section ADO of ".\quorado.ini", empty when missing.
struct QuorAdo {
  std::string server, bd, user, pass, autowin;
};
QuorAdo LeeQuorAdo();

// Text the stop boxes of both programs show.
inline constexpr const char* kAtencion = "Atención!!!";
inline constexpr const char* kSinAcceso = "Acceso solo desde Nomina-Melvora";
inline constexpr const char* kSinInformacion = "No hay información para imprimir";

// The employer number as the programs use it: the slot numempresa trimmed,
// "" when the slot is empty, has no value or is not a whole number (the
// number goes into statements as it is, so nothing else may pass).
std::string EmpresaDeSesion();

// A query on the session's data source, opened at once; a failure has
// shown the kit's alert and leaves the query without rows.
std::shared_ptr<hr::kit::TSqlQuery> AbreConsulta(const std::string& sql);

// The rows as the browse shows them: the server's date-times, which carry
// no time in these histories, become dates so that they read dd/mm/yyyy.
hr::Array FechasSinHora(hr::Array rows);

class THistorico : public hr::kit::TForm {
 public:
  std::string EMPRESA;
  hr::Value nombre_empresa, rfc_empresa, reg_empresa, dig_empresa;
  std::shared_ptr<hr::kit::TAdoDataSource> oAdoDTS = std::make_shared<hr::kit::TAdoDataSource>();

  void FormInitialize();
  void Conect();
  void DetalleEmpresa();
  // Begins opening the database Conect connects to, on a thread of its own,
  // so it opens while the window is built.
  void AbreConexionTemprana() const;

 protected:
  // The program's own connection string from the settings.
  virtual std::string CadenaConexion(const QuorAdo& ini) const = 0;
  // The header procedure's statement without the employer number.
  virtual std::string ProcDetalle() const = 0;
  // Fills the filters and the list once connected.
  virtual void IniciaFiltros() = 0;
  // The four employer variables, each text wrapped in single quotes.
  hr::Array VariablesEmpresa() const;
};

// What both programs do before the message loop: title, icon "Application",
// the session slots oAdo and numempresa (the argument as given), and their
// one window shown with the application as its parent.
void IniciaPrograma(const char* titulo, THistorico* ventana, const hr::Value& numempresa);

}  // namespace history_viewers
