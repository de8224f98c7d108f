/*
 * Runs a statement through a kit query on the session data source oAdo, under the process name "
 * GENERAL". The query comes back only when it has rows.
 */
#include "staffing/consultas.h"

#include "platform/kit/appdata.h"

namespace staffing {

std::shared_ptr<hr::kit::TSqlQuery> consultaGeneral(const std::string& sql) {
  auto query = std::make_shared<hr::kit::TSqlQuery>();
  query->oDataSource = hr::kit::AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
  query->cProcess = " GENERAL";
  query->cSelect = sql;
  query->lOpen = true;
  query->Create();
  if (query->RecCount() > 0) return query;
  return nullptr;
}

}  // namespace staffing
