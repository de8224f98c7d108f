/*
 * registerVacancyWindows registers every vacancy window by name with a factory. The rest are
 * helpers those windows share. numeroSql checks that text is digits before it is spliced into SQL
 * as a bare number, and empresaSesion applies that to the session company. Two modal pickers
 * return what the user chose. buscaNombrePlantilla fills a template's name from its number.
 * listaPropuestos merges proposed employees and job-bank applicants into one list, and textoSql
 * quotes a value for SQL.
 */
#include "staffing/vacantes.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/msgbox.h"
#include "staffing/buscadores.h"
#include "staffing/config.h"
#include "staffing/tboletinar.h"
#include "staffing/tautorizar.h"
#include "staffing/tconfiguramailplantillas.h"
#include "staffing/tproponer.h"
#include "staffing/tpuedevervacantes.h"
#include "staffing/treportes.h"
#include "staffing/ventanas.h"

namespace staffing {

// Each factory makes a new window on every call, so repeated openings never share one instance.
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
  // Examples: " 0042 " gives "0042", "12a" gives "", and a 19-digit string gives "". The 18-digit
  // cap keeps every accepted value below 10^18.
  if (t.empty() || t.size() > 18 || t.find_first_not_of("0123456789") != std::string::npos) return "";
  return t;
}

std::string empresaSesion() {
  std::string e = numeroSql(slotText("Empresa"));
  return e.empty() ? "0" : e;
}

PlantillaElegida eligePlantilla(StaffingWindow& ventana) {
  TBusPlantilla busca;
  busca.CNX = ventana.CNX;
  busca.Empresa = slotText("Empresa");
  busca.NombreEmpresa = ventana.NombreEmpresa;
  busca.New(&ventana);
  // ShowModal blocks until the picker closes, so the returned fields hold whatever the picker left
  // in them at that point.
  busca.ShowModal();
  return {busca.vCodigo, busca.vNombre};
}

PuestoElegido eligePuesto(StaffingWindow& ventana, const std::string& plantilla) {
  TCatTabulador busca;
  busca.CNX = ventana.CNX;
  busca.Empresa = slotText("Empresa");
  busca.NombreEmpresa = ventana.NombreEmpresa;
  busca.plantilla = plantilla;
  busca.New(&ventana);
  busca.ShowModal();
  return {busca.vCodigo, busca.vNombre, busca.vPlazas, busca.vDisponibles};
}

bool buscaNombrePlantilla(clsConexion& cnx, hr::kit::TEdit& numero, hr::kit::TEdit& nombre) {
  // The name is cleared first so every false return leaves it empty. An empty number returns false
  // with no message.
  nombre.SetText("");
  if (hr::AllTrim(numero.Text()).empty()) return false;
  // The number is compared as quoted, untrimmed text, unlike the company, which is a bare
  // validated number.
  auto rows = cnx.queryRows(" select nombre from plantillas  where empresa= " + empresaSesion() +
                            " and plantilla_id='" + hr::SqlText(numero.Text()) + "'");
  if (rows.empty()) {
    hr::kit::MSGINFO("La plantilla no existe");
    numero.SetText("");
    return false;
  }
  nombre.SetText(rows.front()[0].asText());
  return true;
}

hr::Array listaPropuestos(clsConexion& cnx, const std::string& plantilla, const std::string& puesto,
                          const std::string& autorizado) {
  hr::Array list;
  // Both ids are spliced unquoted, so callers must pass numeric text. Empty input returns an empty
  // list without querying.
  if (plantilla.empty() || puesto.empty()) return list;
  // An empty autorizado adds no filter, so both authorised and unauthorised proposals are
  // returned.
  std::string flag = autorizado.empty() ? "" : " and p.autorizado='" + hr::SqlText(autorizado) + "'";
  auto rows = cnx.queryRows(
      " select p.tipo, e.codigo, rtrim(e.nombre), rtrim(e.ap_paterno), rtrim(e.ap_materno)  "
      "from empleados e, plantilla_propuestos p where e.empresa= " + empresaSesion() +
      " and e.empresa=p.empresa" + " and p.tipo='E'" + flag + " and p.ocupacion=" + puesto +
      " and p.idplantilla=" + plantilla + " and p.clave=e.codigo order by e.codigo");
  auto bolsa = cnx.queryRows(
      " select p.tipo, r.idpersonales, rtrim(r.nombres), rtrim(r.ap_paterno), "
      "rtrim(r.ap_materno)  from  plantilla_propuestos p, rhpersonal r where p.idplantilla=" +
      plantilla + " and p.empresa=" + empresaSesion() + " and p.tipo='S'" + flag +
      " and p.ocupacion=" + puesto + " and p.clave=r.idpersonales order by r.idpersonales");
  // Employee rows come first and bank rows second. Each part is ordered only by its own code, so
  // the merged list is not sorted as a whole.
  rows.insert(rows.end(), bolsa.begin(), bolsa.end());
  for (const auto& r : rows)
    list.push_back(hr::Array{r[0], hr::Transform(r[1], "99999999"), r[2], r[3], r[4]});
  return list;
}

std::string textoSql(const hr::Value& value) {
  // Nil becomes an unquoted NULL. Any other value becomes quoted text with its quotes doubled.
  if (value.isNil()) return "NULL";
  return "'" + hr::SqlText(value.asText()) + "'";
}

}  // namespace staffing
