// The query object of the program, kept in the session slot oOperacion:
// each method is one statement on the kit's data source held in oAdo.
#pragma once

#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/kitdb/sqlquery.h"

namespace staffing {

class mdlOperacion : public hr::Object {
 public:
  // Every row of the statement, or an empty array.
  hr::Array CargaArray(const std::string& sql);
  hr::Array obtenConfiguraEmail();

  // The open query, or null when the procedure gave no rows. The company is
  // the session slot Empresa exactly as held; the template id comes as text.
  std::shared_ptr<hr::kit::TSqlQuery> obtenReporteGeneralDePlantillas(const std::string& id);
  std::shared_ptr<hr::kit::TSqlQuery> obtenReporteCentrosDeCostosPorPlantilla(
      const std::string& id);
  std::shared_ptr<hr::kit::TSqlQuery> obtenReportePuestosDeLaPlantilla(const std::string& id);
  std::shared_ptr<hr::kit::TSqlQuery> obtenReportePlantillaAuditoriaDePlazas(const std::string& id);
  std::shared_ptr<hr::kit::TSqlQuery> obtenReporteAuditoriaExcedentesFaltantes(
      const std::string& id, const std::string& tipo);

 private:
  std::shared_ptr<hr::kit::TSqlQuery> run(const std::string& sql);
  std::shared_ptr<hr::kit::TSqlQuery> report(const std::string& sql);
};

// The company and a template id as they go into the report statements: the
// company as the slot holds it, the id as a number, never as raw text.
std::string reportArguments(const std::string& id);

}  // namespace staffing
