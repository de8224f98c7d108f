#include "staffing/vacantes.h"

#include "common/sqlliteral.h"
#include "platform/core/text.h"
#include "staffing/config.h"
#include "staffing/tboletinar.h"
#include "staffing/tautorizar.h"
#include "staffing/tconfiguramailplantillas.h"
#include "staffing/tproponer.h"
#include "staffing/tpuedevervacantes.h"
#include "staffing/treportes.h"
#include "staffing/ventanas.h"

namespace staffing {

void registerVacancyWindows() {
  registerStaffingWindow("TConfiguraMailPlantillas",
                         [] { return std::make_unique<TConfiguraMailPlantillas>(); });
  registerStaffingWindow("TPuedeVerVacantes", [] { return std::make_unique<TPuedeVerVacantes>(); });
  registerStaffingWindow("TPuedeContratarVacantes",
                         [] { return std::make_unique<TPuedeContratarVacantes>(); });
  registerStaffingWindow("TBoletinar", [] { return std::make_unique<TBoletinar>(); });
  registerStaffingWindow("TReportes", [] { return std::make_unique<TReportes>(); });
  registerStaffingWindow("TProponer", [] { return std::make_unique<TProponer>(); });
  registerStaffingWindow("TAutorizar", [] { return std::make_unique<TAutorizar>(); });
}

std::string numeroSql(const std::string& text) {
  std::string t = hr::AllTrim(text);
  if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return "";
  return t;
}

std::string empresaSesion() {
  std::string e = numeroSql(slotText("Empresa"));
  return e.empty() ? "0" : e;
}

std::string textoSql(const hr::Value& value) {
  if (value.isNil()) return "NULL";
  return "'" + hr::SqlText(value.asText()) + "'";
}

}  // namespace staffing
