// The payroll gateway held in AppData:oNomina: one statement per method on
// the session data source, nearly always a procedure called with the
// session key last. No state; every text argument is quoted safely.
//
// Results: rows (an array of rows, empty when none), query (the open
// TSqlQuery, nil when it has no rows; the caller closes it), rows-or-query
// (the query for a report, the rows for the screen; nil when no rows).
#pragma once

#include "platform/core/value.h"

namespace brisendal {

using V = const hr::Value&;

class mdlNomina : public hr::Object {
 public:
  hr::Array Obten_BrisendalEncabezados(V nEncabezado);
  void Guarda_BrisendalEncabezados(V nLlave, V cNombre, V cRfc, V cRegPat);
  hr::Array obtenConfiguraEmail();
  bool updateConfiguraEmail(V servidor, V mail, V puerto, V concopiapara, V mail_user, V mail_pwd,
                            V autenticacion, V tipoutenticacion, V nombremail, V puestmail, V cssl,
                            V ctsl, V mailrh);
  hr::Array obtenInformeEjecutivoMes();
  hr::Value obtenInformeEjecutivo(V vYear, V mes, V nombreProcedimiento, bool reporte);
  hr::Value obtenInformeEjecutivoVacio(V nombreProcedimiento);
  hr::Value obtenInformeEjecutivoAccesos(V vYear, V mes, bool reporte);
  hr::Value obtenInformeEjecutivoAccesosVacio();
  hr::Value obtenInformeEjecutivoTop10(V vYear, V mes, V sistema, bool reporte);
  hr::Value obtenInformeEjecutivoTop10Vacio(V sistema);
  hr::Value obtenPasivoLaboral(V fecha, V tipoEmpleado, V pagarPrimaAntiguedad, V pagarVeinteDias,
                               V pagarIndemizacion, V dias, V tipoSalario, V orden, V tiempo);
  hr::Array obtenComparaParaPasivo(V dFecha);
  hr::Value obtenAuditoriaDeSueldos(V sueldo, V fechaDe, V fechaA, V activo, V sindicato, V vYear,
                                    V tipoNomina, bool reporte);
  hr::Value obtenAuditoriaDeSueldosXLS(V sueldo, V fechaDe, V fechaA, V activo, V sindicato,
                                       V vYear, V tipoNomina, bool reporte);
  hr::Array obtenReportesAyos(V nReport);
  hr::Array obtenReportesTiposnom(V nAyo, V nReport);
  hr::Array obtenReportesMeses(V nAyo, V nReport);
  hr::Array obtenReportesPeriodos(V nTipoNom, V nAyo, V nReport);
  hr::Value obtenReportesPoliza(V nTipoNom, V nPeriodo, V nAyo, V cMes, V cNominas, V nTipoReporte);
  hr::Value obtenReportesImpuestoEstatal(V tipoNom, V periodo, V ayo, V cMes);
  hr::Value obtenReportesGravableExentoISR(V nTipoNom, V nPeriodo, V nAyo, V cMes);
  hr::Value obtenReportesSabanaCentros(V nTipoNom, V nPeriodo, V nAyo, V cMes, V cTipo, V cNominas);
  hr::Value obtenReportesTiempoExtraEmpleado(V nTipoNom, V nPeriodo, V nAyo, V cMes,
                                             V nTipoReporte);
  hr::Value obtenReportesTiempoExtraAnual(V nTipoNom, V nPeriodo, V nAyo, V nTipoReporte);
  hr::Value obtenReportesAusentismos(V tipoNom, V periodo, V ayo, V nTipoReporte);
  hr::Value obtenReportesEmpleados(V dInicio, V dTermino, V nOrden);
  hr::Value obtenReportesComparativo(V nTipoNom, V nTipo);
  hr::Value obtenReportesUltimoMS(V nTipoNom, V nAyo);
  hr::Value BrisendalObtenNomina15x11(V nTipoNom, V nPeriodo, V nPeriodo2, V nAyo, V cTipo,
                                      V cNominas, V cMes, V nPeriodoActivo);
  hr::Value obtenHorasLaboradas(V tipoNomina, V periodo1, V periodo2, V nYear, V nOrden1, V nOrden2,
                                V cDetalle, V cManoObra, V cCentros, V cSalto);
  hr::Array obtenAyosRecibos();
  hr::Array obtenTiposnomRecibos(V nAyo);
  hr::Array obtenPeriodosRecibos(V nAyo, V nTipoNom);
  hr::Array obtenListadoRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo, V nPeriodoI, V nPeriodoF);
  hr::Value obtenReportesListadoRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo, V nPeriodoI,
                                        V nPeriodoF);
  // The list a page at a time: the receipts after the key (empresa,
  // periodo, codigo; nil for the first page) of at most codigos employees
  // of a period each, in the list's order. Rows (empty past the last).
  hr::Array obtenPaginaRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo, V nPeriodoI, V nPeriodoF,
                               V empresa, V periodo, V codigo, V codigos);
  // How many receipts the list holds; 0 when the query failed.
  long cuentaRecibos(V agi, V fdo, V otr, V nTipoNom, V nAyo, V nPeriodoI, V nPeriodoF);
  hr::Value obtenReportesRecibo(V nomina, V ayo, V periodo, V codigo, V tipoNom, V empresa);
  bool existeRecibo(V empresa, V codigo, V nomina, V periodo, V nYear);
  hr::Array obtenArchivosCFDI(V empresa, V codigo, V nomina, V periodo, V nYear);
  bool ModificaPortalMarcasRecibos(V empresa, V codigo, V nomina, V periodo, V ayo_operacion,
                                   V columna);
  hr::Array Obten_BrisendalTiposNomina();
  // nValor 2: the open query; otherwise the rows. No rows: an empty array.
  hr::Value obtenHistoricoMovs(V dInicio, V dTermino, V cMov, V nVariables, V nValor, V nTipoNom,
                               V nTipoEmp);
  hr::Value obtenExcedentesIMSS(V fechaDe, V fechaA);
  hr::Value BrisendalObtenRFC();
  hr::Value BrisendalObtenListadoSAT(V nTypeReport, V cRfcKey);
  hr::Array BrisendalObtenListadoSAT2(V nTypeReport, V cRfcKey);
  hr::Array obtenConceptosDeIncidencias();
  hr::Array obtenYearsOperacion();
  hr::Value obtenHistoricoDeIncidencias(V years, V concepto, bool reporte);
};

// The rows for the screen, the open query for a report; nil without rows.
hr::Value rowsOrQuery(const std::string& sql, bool report);

}  // namespace brisendal
