#include "employer_portal/gateways/mdlnomina.h"

#include "employer_portal/gateways/statement.h"

namespace brisendal {

hr::Value rowsOrQuery(const std::string& sql, bool report) {
  if (report) return queryOf(sql);
  hr::Array rows = rowsOf(sql);
  if (rows.empty()) return {};
  return hr::Value(std::move(rows));
}

hr::Array mdlNomina::Obten_BrisendalEncabezados(V nEncabezado) {
  return rowsOf(call(" exec dbo.Obten_BrisendalEncabezados ", {bare(nEncabezado), key()}));
}

void mdlNomina::Guarda_BrisendalEncabezados(V nLlave, V cNombre, V cRfc, V cRegPat) {
  command(call("exec dbo.Guarda_BrisendalEncabezados ",
               {bare(nLlave), quotedTrim(cNombre), quotedTrim(cRfc), quotedTrim(cRegPat)}));
}

hr::Array mdlNomina::obtenConfiguraEmail() { return rowsOf("exec getConfiguraMail "); }

bool mdlNomina::updateConfiguraEmail(V servidor, V mail, V puerto, V concopiapara, V mail_user,
                                     V mail_pwd, V autenticacion, V tipoutenticacion, V nombremail,
                                     V puestmail, V cssl, V ctsl, V mailrh) {
  return command(
      call(" exec updateConfiguraMail ",
           {quoted(servidor), quoted(mail), quoted(puerto), quoted(concopiapara), quoted(mail_user),
            quoted(mail_pwd), quoted(autenticacion), quoted(tipoutenticacion), quoted(nombremail),
            quoted(puestmail), quoted(cssl), quoted(ctsl), quoted(mailrh)}));
}

hr::Array mdlNomina::obtenInformeEjecutivoMes() {
  return rowsOf("exec getInformeEjecutivoMes " + key());
}

hr::Value mdlNomina::obtenInformeEjecutivo(V vYear, V mes, V nombreProcedimiento, bool reporte) {
  // The block name becomes part of the procedure's name: letters only.
  if (!lettersOnly(nombreProcedimiento.asText())) return {};
  return rowsOrQuery(call(" exec getInformeEjecutivo" + nombreProcedimiento.asText() + " ",
                          {bare(vYear), bare(mes), key(), reportFlag(reporte)}),
                     reporte);
}

hr::Value mdlNomina::obtenInformeEjecutivoVacio(V nombreProcedimiento) {
  if (!lettersOnly(nombreProcedimiento.asText())) return {};
  return queryOf(" exec getInformeEjecutivo" + nombreProcedimiento.asText() + "Vacio");
}

hr::Value mdlNomina::obtenInformeEjecutivoAccesos(V vYear, V mes, bool reporte) {
  return rowsOrQuery(call(" exec getInformeEjecutivoAccesos ",
                          {bare(vYear), bare(mes), key(), reportFlag(reporte)}),
                     reporte);
}

hr::Value mdlNomina::obtenInformeEjecutivoAccesosVacio() {
  return queryOf(" exec getInformeEjecutivoAccesosVacio ");
}

hr::Value mdlNomina::obtenInformeEjecutivoTop10(V vYear, V mes, V sistema, bool reporte) {
  return rowsOrQuery(call(" exec getInformeEjecutivoTop10 ",
                          {bare(vYear), bare(mes), quoted(sistema), key(), reportFlag(reporte)}),
                     reporte);
}

hr::Value mdlNomina::obtenInformeEjecutivoTop10Vacio(V) {
  return queryOf(" exec getInformeEjecutivoTop10Vacio ");
}

hr::Value mdlNomina::obtenPasivoLaboral(V fecha, V tipoEmpleado, V pagarPrimaAntiguedad,
                                        V pagarVeinteDias, V pagarIndemizacion, V dias,
                                        V tipoSalario, V orden, V tiempo) {
  return queryOf(
      call("exec GetPasivoLaboralCorporate ",
           {quotedKey(), quoted(fecha), quoted(tipoEmpleado), quoted(pagarPrimaAntiguedad),
            quoted(pagarVeinteDias), quoted(pagarIndemizacion), quoted(dias), quoted(tipoSalario),
            bare(orden), quoted(tiempo)}));
}

hr::Array mdlNomina::obtenComparaParaPasivo(V dFecha) {
  return rowsOf(
      " declare @Fecha datetime  set @Fecha = " + quoted(dFecha) +
      " select a.empresa, a.mes_operacion, MONTH(@Fecha) as MesFecha, a.ayo_operacion,"
      " Year(@Fecha) as AyoFecha,"
      " case when Year(@Fecha) = a.ayo_operacion and MONTH(@Fecha) >= a.mes_operacion then 'S'"
      " when Year(@Fecha) > a.ayo_operacion then 'S' else 'N' end as Aplica"
      " from dbo.empresas as a inner join dbo.tmpAccesoBrisendal as b on b.empresa = a.empresa"
      " where b.llave = " +
      key());
}

namespace {

std::string auditoria(V sueldo, V fechaDe, V fechaA, V activo, V sindicato, V vYear, V tipoNomina) {
  return call(" exec BrisendalGetAuditoriaDeSueldos ",
              {quoted(sueldo), quotedDate(fechaDe), quotedDate(fechaA), quoted(activo),
               quoted(sindicato), quoted(vYear), quoted(tipoNomina), key()});
}

}  // namespace

hr::Value mdlNomina::obtenAuditoriaDeSueldos(V sueldo, V fechaDe, V fechaA, V activo, V sindicato,
                                             V vYear, V tipoNomina, bool reporte) {
  return rowsOrQuery(auditoria(sueldo, fechaDe, fechaA, activo, sindicato, vYear, tipoNomina),
                     reporte);
}

hr::Value mdlNomina::obtenAuditoriaDeSueldosXLS(V sueldo, V fechaDe, V fechaA, V activo,
                                                V sindicato, V vYear, V tipoNomina, bool) {
  return queryOf(auditoria(sueldo, fechaDe, fechaA, activo, sindicato, vYear, tipoNomina));
}

hr::Array mdlNomina::obtenReportesAyos(V nReport) {
  return rowsOf(call(" exec Obten_BrisendalAñosReportes ", {key(), bare(nReport)}));
}

hr::Array mdlNomina::obtenReportesTiposnom(V nAyo, V nReport) {
  return rowsOf(call(" exec Obten_BrisendalTiposnomReportes ", {key(), bare(nAyo), bare(nReport)}));
}

hr::Array mdlNomina::obtenReportesMeses(V nAyo, V nReport) {
  return rowsOf(call(" exec Obten_BrisendalMesesReportes ", {bare(nAyo), key(), bare(nReport)}));
}

hr::Array mdlNomina::obtenReportesPeriodos(V nTipoNom, V nAyo, V nReport) {
  return rowsOf(call(" exec Obten_BrisendalPeriodosReportes ",
                     {bare(nTipoNom), bare(nAyo), key(), bare(nReport)}));
}

hr::Value mdlNomina::obtenReportesPoliza(V nTipoNom, V nPeriodo, V nAyo, V cMes, V cNominas,
                                         V nTipoReporte) {
  return queryOf(call(" exec Obten_BrisendalPoliza ",
                      {bare(nTipoNom), bare(nPeriodo), bare(nAyo), quotedTrim(cMes),
                       quotedTrim(cNominas), bare(nTipoReporte), key()}));
}

hr::Value mdlNomina::obtenReportesImpuestoEstatal(V tipoNom, V periodo, V ayo, V cMes) {
  return queryOf(call(" exec Obten_BrisendalImpuestoSobreNomina ",
                      {bare(tipoNom), bare(periodo), bare(ayo), quoted(cMes), key()}));
}

hr::Value mdlNomina::obtenReportesGravableExentoISR(V nTipoNom, V nPeriodo, V nAyo, V cMes) {
  return queryOf(call(" exec Obten_BrisendalGravaExenISR ",
                      {bare(nTipoNom), bare(nPeriodo), bare(nAyo), quotedTrim(cMes), key()}));
}

hr::Value mdlNomina::obtenReportesSabanaCentros(V nTipoNom, V nPeriodo, V nAyo, V cMes, V cTipo,
                                                V cNominas) {
  return queryOf(call(" exec Obten_BrisendalSabanaxCentros ",
                      {bare(nTipoNom), bare(nPeriodo), bare(nAyo), quotedTrim(cMes),
                       quotedTrim(cTipo), quotedTrim(cNominas), key()}));
}

hr::Value mdlNomina::obtenReportesTiempoExtraEmpleado(V nTipoNom, V nPeriodo, V nAyo, V cMes,
                                                      V nTipoReporte) {
  return queryOf(call(
      " exec Obten_BrisendalTiempoExtraxEmpelado ",
      {bare(nTipoNom), bare(nPeriodo), bare(nAyo), quotedTrim(cMes), bare(nTipoReporte), key()}));
}

hr::Value mdlNomina::obtenReportesTiempoExtraAnual(V nTipoNom, V nPeriodo, V nAyo, V nTipoReporte) {
  return queryOf(call(" exec Obten_BrisendalTiempoExtraAnual ",
                      {bare(nTipoNom), bare(nPeriodo), bare(nAyo), bare(nTipoReporte), key()}));
}

hr::Value mdlNomina::obtenReportesAusentismos(V tipoNom, V periodo, V ayo, V nTipoReporte) {
  return queryOf(call(" exec Obten_BrisendalIncapacidadesAnuales ",
                      {bare(tipoNom), bare(periodo), bare(ayo), bare(nTipoReporte), key()}));
}

hr::Value mdlNomina::obtenReportesEmpleados(V dInicio, V dTermino, V nOrden) {
  return queryOf(call(" exec Obten_BrisendalReporteEmpleados ",
                      {quotedDate(dInicio), quotedDate(dTermino), bare(nOrden), key()}));
}

hr::Value mdlNomina::obtenReportesComparativo(V nTipoNom, V nTipo) {
  return queryOf(call(" exec Obten_BrisendalComparativo ",
                      {bare(nTipoNom), "0", "0", "0", "0", bare(nTipo), key()}));
}

hr::Value mdlNomina::obtenReportesUltimoMS(V nTipoNom, V nAyo) {
  return queryOf(call(" exec Obten_BrisendalUltimaMS ", {bare(nTipoNom), bare(nAyo), key()}));
}

hr::Value mdlNomina::BrisendalObtenNomina15x11(V nTipoNom, V nPeriodo, V nPeriodo2, V nAyo, V cTipo,
                                               V cNominas, V cMes, V nPeriodoActivo) {
  return queryOf(
      call(" exec dbo.BrisendalObtenNomina15x11 ",
           {bare(nTipoNom), bare(nPeriodo), bare(nPeriodo2), bare(nAyo), quotedTrim(cTipo),
            quotedTrim(cNominas), quotedTrim(cMes), bare(nPeriodoActivo), key()}));
}

hr::Value mdlNomina::obtenHorasLaboradas(V tipoNomina, V periodo1, V periodo2, V nYear, V nOrden1,
                                         V nOrden2, V cDetalle, V cManoObra, V cCentros, V cSalto) {
  return queryOf(
      call("exec BrisendalGetHorasLaboradas ",
           {key(), bare(tipoNomina), bare(periodo1), bare(periodo2), bare(nYear), bare(nOrden1),
            bare(nOrden2), quoted(cDetalle), quoted(cManoObra), quoted(cCentros), quoted(cSalto)}));
}

hr::Array mdlNomina::obtenAyosRecibos() {
  return rowsOf(" exec BrisendalObtenListadoAñosRecibos " + key());
}

hr::Array mdlNomina::obtenTiposnomRecibos(V nAyo) {
  return rowsOf(call(" exec BrisendalObtenTiposnomRecibos ", {bare(nAyo), key()}));
}

hr::Array mdlNomina::obtenPeriodosRecibos(V nAyo, V nTipoNom) {
  return rowsOf(call(" exec BrisendalObtenPeriodosRecibos ", {bare(nAyo), bare(nTipoNom), key()}));
}

namespace {

std::string listadoRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo, V nPeriodoI, V nPeriodoF) {
  return call(" exec BrisendalObtenListadoRecibos ",
              {bare(nTipoNom), bare(nAyo), bare(nPeriodoI), bare(nPeriodoF), quoted(agi),
               quoted(fdo), quoted(otr), key()});
}

}  // namespace

hr::Array mdlNomina::obtenListadoRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo, V nPeriodoI,
                                         V nPeriodoF) {
  return rowsOf(listadoRecibos(agi, fdo, otr, nTipoNom, nAyo, nPeriodoI, nPeriodoF));
}

hr::Value mdlNomina::obtenReportesListadoRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo,
                                                 V nPeriodoI, V nPeriodoF) {
  return queryOf(listadoRecibos(agi, fdo, otr, nTipoNom, nAyo, nPeriodoI, nPeriodoF));
}

hr::Array mdlNomina::obtenPaginaRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo, V nPeriodoI,
                                        V nPeriodoF, V empresa, V periodo, V codigo, V codigos) {
  return rowsOf(call(" exec BrisendalObtenListadoRecibosPagina ",
                     {bare(nTipoNom), bare(nAyo), bare(nPeriodoI), bare(nPeriodoF), quoted(agi),
                      quoted(fdo), quoted(otr), key(), bare(empresa), bare(periodo), bare(codigo),
                      bare(codigos)}));
}

long mdlNomina::cuentaRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo, V nPeriodoI, V nPeriodoF) {
  const hr::Array rows = rowsOf(call(" exec BrisendalCuentaListadoRecibos ",
                                     {bare(nTipoNom), bare(nAyo), bare(nPeriodoI), bare(nPeriodoF),
                                      quoted(agi), quoted(fdo), quoted(otr), key()}));
  return rows.empty() ? 0 : static_cast<long>(rows.front().at(1).asNumber());
}

hr::Value mdlNomina::obtenReportesRecibo(V nomina, V ayo, V periodo, V codigo, V tipoNom,
                                         V empresa) {
  return queryOf(call(
      " exec BrisendalObtenDetalleRecibosFunU ",
      {quotedTrim(nomina), bare(ayo), bare(periodo), bare(codigo), bare(tipoNom), bare(empresa)}));
}

bool mdlNomina::existeRecibo(V empresa, V codigo, V nomina, V periodo, V nYear) {
  return hasRows(call(" exec existeReciboCFDI ",
                      {bare(empresa), bare(codigo), quoted(nomina), bare(periodo), bare(nYear)}));
}

hr::Array mdlNomina::obtenArchivosCFDI(V empresa, V codigo, V nomina, V periodo, V nYear) {
  return rowsOf(call("exec existeReciboCFDI ",
                     {bare(empresa), bare(codigo), quoted(nomina), bare(periodo), bare(nYear)}));
}

bool mdlNomina::ModificaPortalMarcasRecibos(V empresa, V codigo, V nomina, V periodo,
                                            V ayo_operacion, V columna) {
  return command(call("exec ModificaPortalMarcasRecibos ",
                      {bare(empresa), bare(codigo), quoted(nomina), bare(periodo),
                       bare(ayo_operacion), quoted(columna)}));
}

hr::Array mdlNomina::Obten_BrisendalTiposNomina() {
  return rowsOf("exec dbo.Obten_BrisendalTiposNomina " + key());
}

hr::Value mdlNomina::obtenHistoricoMovs(V dInicio, V dTermino, V cMov, V nVariables, V nValor,
                                        V nTipoNom, V nTipoEmp) {
  std::string sql = call("exec Obten_BrisendalHistoricoMovimientos ",
                         {quotedDate(dInicio), quotedDate(dTermino), bare(cMov), bare(nVariables),
                          bare(nTipoNom), bare(nTipoEmp), key()});
  hr::Value result = rowsOrQuery(sql, nValor.asNumber() == 2);
  if (result.isNil()) return hr::Value(hr::Array{});
  return result;
}

hr::Value mdlNomina::obtenExcedentesIMSS(V fechaDe, V fechaA) {
  return queryOf(call("exec CalcularExcedentesImss ", {key(), quoted(fechaDe), quoted(fechaA)}));
}

hr::Value mdlNomina::BrisendalObtenRFC() { return queryOf(" exec dbo.BrisendalObtenRFC " + key()); }

hr::Value mdlNomina::BrisendalObtenListadoSAT(V nTypeReport, V cRfcKey) {
  return queryOf(
      call(" exec dbo.BrisendalObtenListadoSAT ", {bare(nTypeReport), quotedTrim(cRfcKey), key()}));
}

hr::Array mdlNomina::BrisendalObtenListadoSAT2(V nTypeReport, V cRfcKey) {
  return rowsOf(
      call(" exec dbo.BrisendalObtenListadoSAT ", {bare(nTypeReport), quotedTrim(cRfcKey), key()}));
}

hr::Array mdlNomina::obtenConceptosDeIncidencias() {
  return rowsOf("exec BrisendalGetConceptosDeIncidencias ");
}

hr::Array mdlNomina::obtenYearsOperacion() { return rowsOf("exec BrisendalGetOperationYears "); }

hr::Value mdlNomina::obtenHistoricoDeIncidencias(V years, V concepto, bool reporte) {
  return rowsOrQuery(
      call(" exec BrisendalGetHistoricoIncidencias ", {bare(concepto), bare(years), key()}),
      reporte);
}

}  // namespace brisendal
