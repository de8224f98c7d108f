#include "employer_portal/gateways/mdlrh.h"

#include "employer_portal/gateways/statement.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"

namespace brisendal {

void setHrDateSettings() {
  hr::SetCentury(true);
  hr::SetDateFormat("dd/mm/yyyy");
  hr::SetEpoch(1930);
}

namespace {

// A number right-aligned in width places; NULL for what is not a number.
std::string pic(const hr::Value& v, int width) {
  std::string b = bare(v);
  if (b == "NULL") return b;
  return hr::PadL(hr::AllTrim(b), static_cast<size_t>(width));
}

hr::Value byUse(const hr::Value& cUso, const std::string& sql) {
  if (hr::Left(cUso.asText(), 7) == "Reporte") return queryOf(sql);
  return hr::Value(rowsOf(sql));
}

std::string withHrDates(std::string sql) {
  setHrDateSettings();
  return sql;
}

std::string empresa() { return bare(hr::Value(slot("oEmpresa"))); }

}  // namespace

hr::Value mdlRH::obtenIndicadorMensual(V ayo, V cUso, V columna) {
  return byUse(cUso, withHrDates(" BrisendalGetTotalIndicatorsMensuales @ayo=" + pic(ayo, 4) +
                                 ", @llave = " + key() + ", @columnaGraficar=" + pic(columna, 11)));
}

hr::Value mdlRH::obtenIndicadorMotivosBaja(V mes, V ayo, V cUso) {
  return byUse(cUso, withHrDates(" BrisendalGetReasonLow @mes_operacion=" + pic(mes, 4) +
                                 ",@ayo_operacion=" + pic(ayo, 4) + ", @llave = " + key()));
}

hr::Value mdlRH::obtenIndicadorEdades(V cUso) {
  return byUse(cUso, withHrDates(" EXEC BrisendalGetAgeIndicators @llave =" + key()));
}

hr::Value mdlRH::obtenIndicadorNivelSalarial(V mes, V ayo, V cUso) {
  return byUse(cUso, withHrDates(" EXEC BrisendalGetWageIndicators @mes_operacion=" + pic(mes, 4) +
                                 ",@ayo_operacion=" + pic(ayo, 4) + ", @llave = " + key()));
}

hr::Value mdlRH::obtenIndicadorOcupacion(V mes, V ayo, V cUso) {
  return byUse(cUso, withHrDates(" EXEC BrisendalGetOccupationalIndicators @mes=" + pic(mes, 2) +
                                 ", @ayo=" + pic(ayo, 4) + ", @llave = " + key()));
}

std::pair<std::string, std::string> mdlRH::monthBounds(V ayo, V mes) {
  int y = static_cast<int>(hr::Val(bare(ayo)));
  int m = static_cast<int>(hr::Val(bare(mes)));
  int ny = m == 12 ? y + 1 : y;
  int nm = m == 12 ? 1 : m + 1;
  auto dmy = [](int d, int mo, int ye) {
    return hr::StrZero(d, 2) + "/" + hr::StrZero(mo, 2) + "/" + hr::StrZero(ye, 4);
  };
  hr::Date first = hr::CtoD(dmy(1, m, y));
  hr::Date next = hr::CtoD(dmy(1, nm, ny));
  return {hr::DtoS(first), hr::DtoS(next - 1)};
}

hr::Value mdlRH::obtenIndicadorPorCentroCostos(V ayo, V mes, V cUso, V columna) {
  setHrDateSettings();
  auto [first, last] = monthBounds(ayo, mes);
  return byUse(cUso, " ObtenIndicadoresCentros @fechaInicio = '" + first + "', @fechatermino = '" +
                         last + "', @llave =" + key() + ",@columnaGraficar=" + pic(columna, 4));
}

bool mdlRH::cabiaTipoGrafica(V nTipo) {
  return command(" Exec BrisendalGetTypeGraph " + bare(nTipo) + " ," + empresa());
}

hr::Array mdlRH::ObtenTipoGrafica() {
  return rowsOf(" SELECT empresa,tipografica FROM rhindicacng WHERE empresa= " + empresa());
}

hr::Array mdlRH::ObtenAyosPeriodos() {
  std::string e = empresa();
  return rowsOf(" SELECT DISTINCT cast(ayo_operacion as char(4)) FROM periodos WHERE empresa= " +
                e + " or 0 =" + e + " Order by cast(ayo_operacion as char(4)) DESC");
}

hr::Value mdlRH::obtenTrabajadoresKardex(V cUso) {
  return byUse(cUso, withHrDates(" EXEC BrisendalKardexGetEmployees @llave = " + key()));
}

hr::Value mdlRH::obtenDatosTrabajadorKardex(V cUso, V cAfiliacion) {
  return byUse(cUso, withHrDates(" EXEC BrisendalKardexGetEmployeeData @llave = " + key() +
                                 ", @afiliacion=" + quoted(cAfiliacion)));
}

namespace {

std::string range(const hr::Value& mi, const hr::Value& mf, const hr::Value& ai,
                  const hr::Value& af) {
  return ",@mes_operacion_ini =" + pic(mi, 4) + ",@mes_operacion_fin = " + pic(mf, 4) +
         ",@ayo_operacion_ini = " + pic(ai, 4) + ",@ayo_operacion_fin = " + pic(af, 4);
}

}  // namespace

hr::Value mdlRH::obtenTrabajadoresKardexAvisosImss(V cUso, V cAfiliacion, V mi, V mf, V ai, V af) {
  return byUse(cUso, withHrDates(" EXEC BrisendalKardexGetImssNotifications @llave =" + key() +
                                 ",@afiliacion =" + quoted(cAfiliacion) + range(mi, mf, ai, af)));
}

hr::Value mdlRH::obtenTrabajadoresKardexIdiomas(V cUso, V cAfiliacion) {
  return byUse(cUso, withHrDates(" EXEC BrisendalKardexGetEmployeeLanguages @llave =" + key() +
                                 ",@afiliacion =" + quoted(cAfiliacion)));
}

hr::Value mdlRH::obtenTrabajadoresKardexNivelEstudios(V cUso, V cAfiliacion) {
  return byUse(cUso, withHrDates(" EXEC BrisendalKardexGetEmployeeEducationalLevel @llave =" +
                                 key() + ",@afiliacion =" + quoted(cAfiliacion)));
}

hr::Value mdlRH::obtenTrabajadoresKardexCursos(V cUso, V cAfiliacion) {
  return byUse(cUso, withHrDates(" EXEC BrisendalKardexGetEmployeeCoursesTaken @llave =" + key() +
                                 ",@afiliacion =" + quoted(cAfiliacion)));
}

hr::Value mdlRH::obtenTrabajadoresKardexPagos(V cUso, V cAfiliacion, V mi, V mf, V ai, V af,
                                              V cFiltro, V cDet) {
  std::string sql = withHrDates(" EXEC BrisendalKardexGetKardexEmployee  @llave =" + key() +
                                ",@afiliacion =" + quoted(cAfiliacion) + range(mi, mf, ai, af) +
                                ",@Filtro=" + quoted(cFiltro) + ",@detalle=" + quoted(cDet));
  if (hr::Left(cUso.asText(), 7) == "Reporte") return queryOf(sql);
  hr::Array all = rowsOf(sql), vacations, absences;
  for (const auto& row : all) {
    const hr::Array& cols = row.asArray();
    double kind = cols.size() >= 3 ? hr::Val(bare(cols[2])) : 0;
    if (cols.size() >= 3 && kind == 30) vacations.push_back(row);
    if (cols.size() >= 3 && kind > 107 && kind < 112) absences.push_back(row);
  }
  return hr::Value(hr::Array{hr::Value(std::move(all)), hr::Value(std::move(vacations)),
                             hr::Value(std::move(absences))});
}

}  // namespace brisendal
