#include "staffing/vacantes.h"

#include <cmath>
#include <cstdio>

#include "common/sqlliteral.h"
#include "platform/core/text.h"
#include "staffing/config.h"
#include "staffing/tboletinar.h"
#include "staffing/tconfiguramailplantillas.h"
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

std::string valorSql(const hr::Value& value) {
  if (value.isNumber()) {
    double n = value.asNumber();
    if (!std::isfinite(n)) return "NULL";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", n);
    std::string s = buf;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
  }
  if (value.isText()) return "'" + hr::SqlText(value.asText()) + "'";
  return "NULL";
}

}  // namespace staffing
