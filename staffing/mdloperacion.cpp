/*
 * Builds and runs the program's statements and report procedures on the session data source oAdo.
 * run creates and opens a query. report and CargaArray then decide what an empty result becomes:
 * null or an empty array. Report calls pass the session company followed by a template id reduced
 * to digits by numericId.
 */
#include "staffing/mdloperacion.h"

#include "common/sqlliteral.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "staffing/config.h"

namespace staffing {

namespace {

// A template id is a number; anything else would change the statement.
std::string numericId(const std::string& id) {
  // Only trimmed digits are kept: " 12 " gives "12", while "-1", "1.5" or "" give "0".
  std::string t = hr::AllTrim(id);
  bool number = !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  return number ? t : "0";
}

}  // namespace

std::string reportArguments(const std::string& id) {
  // For example, Empresa slot "5" and id "12" give "5,12".
  return slotText("Empresa") + "," + numericId(id);
}

std::shared_ptr<hr::kit::TSqlQuery> mdlOperacion::run(const std::string& sql) {
  auto query = std::make_shared<hr::kit::TSqlQuery>();
  query->oDataSource = hr::kit::AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
  query->cSelect = sql;
  query->lOpen = true;
  query->Create();
  return query;
}

std::shared_ptr<hr::kit::TSqlQuery> mdlOperacion::report(const std::string& sql) {
  auto query = run(sql);
  // A query with no rows is dropped and null is returned.
  if (query->RecCount() > 0) return query;
  return nullptr;
}

hr::Array mdlOperacion::CargaArray(const std::string& sql) {
  auto query = run(sql);
  hr::Array rows;
  if (query->RecCount() > 0) {
    // Rows are copied out before Close, and Close is called only when there were rows to take.
    rows = query->GetRows();
    query->Close();
  }
  return rows;
}

hr::Array mdlOperacion::obtenConfiguraEmail() { return CargaArray("exec getConfiguraMail "); }

std::shared_ptr<hr::kit::TSqlQuery> mdlOperacion::obtenReporteGeneralDePlantillas(
    const std::string& id) {
  return report(" exec obtenReporteGeneralDePlantillas " + reportArguments(id));
}

std::shared_ptr<hr::kit::TSqlQuery> mdlOperacion::obtenReporteCentrosDeCostosPorPlantilla(
    const std::string& id) {
  return report(" exec obtenReporteCentrosDeCostosPorPlantilla " + reportArguments(id));
}

std::shared_ptr<hr::kit::TSqlQuery> mdlOperacion::obtenReportePuestosDeLaPlantilla(
    const std::string& id) {
  return report(" exec obtenReportePuestosDeLaPlantilla " + reportArguments(id));
}

std::shared_ptr<hr::kit::TSqlQuery> mdlOperacion::obtenReportePlantillaAuditoriaDePlazas(
    const std::string& id) {
  return report(" exec plantillaReporteAuditoriaDePlazas " + reportArguments(id));
}

std::shared_ptr<hr::kit::TSqlQuery> mdlOperacion::obtenReporteAuditoriaExcedentesFaltantes(
    const std::string& id, const std::string& tipo) {
  // tipo goes in quoted, after SqlText, as the third procedure argument.
  return report(" exec plantillaReporteAuditoriaFaltantesDisponibles " + reportArguments(id) +
                ",'" + hr::SqlText(tipo) + "'");
}

}  // namespace staffing
