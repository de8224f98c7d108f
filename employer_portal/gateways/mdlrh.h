// The HR gateway held in AppData:oRH: indicators, chart types, years and
// the employee record. Arguments go by name; numbers right-aligned through
// pictures. Every method but cabiaTipoGrafica, ObtenTipoGrafica and
// ObtenAyosPeriodos first puts the program's dates in day/month/four-digit
// year with two-digit years read from 1930, and leaves them so.
//
// cUso: a text beginning with "Reporte" asks for the open query (nil
// without rows); anything else for the rows (empty array without rows).
#pragma once

#include "platform/core/value.h"

namespace brisendal {

class mdlRH : public hr::Object {
 public:
  using V = const hr::Value&;

  hr::Value obtenIndicadorMensual(V ayoSeleccionado, V cUso, V columnaGraficar);
  hr::Value obtenIndicadorMotivosBaja(V mesSeleccionado, V ayoSeleccionado, V cUso);
  hr::Value obtenIndicadorEdades(V cUso);
  hr::Value obtenIndicadorNivelSalarial(V mesSeleccionado, V ayoSeleccionado, V cUso);
  hr::Value obtenIndicadorOcupacion(V mesSeleccionado, V ayoSeleccionado, V cUso);
  hr::Value obtenIndicadorPorCentroCostos(V ayoSeleccionado, V mesSeleccionado, V cUso,
                                          V columnaGraficar);
  // False when the server refused it (the kit's alert shown).
  bool cabiaTipoGrafica(V nTipo);
  hr::Array ObtenTipoGrafica();
  hr::Array ObtenAyosPeriodos();
  hr::Value obtenTrabajadoresKardex(V cUso);
  hr::Value obtenDatosTrabajadorKardex(V cUso, V cAfiliacion);
  hr::Value obtenTrabajadoresKardexAvisosImss(V cUso, V cAfiliacion, V nMesSelIni, V nMesSelFin,
                                              V nAyoSelIni, V nAyoSelFin);
  hr::Value obtenTrabajadoresKardexIdiomas(V cUso, V cAfiliacion);
  hr::Value obtenTrabajadoresKardexNivelEstudios(V cUso, V cAfiliacion);
  hr::Value obtenTrabajadoresKardexCursos(V cUso, V cAfiliacion);
  // Report: by cUso. Screen: {all rows, rows whose third column is 30
  // (vacations), rows whose third column is over 107 and under 112
  // (absences)}.
  hr::Value obtenTrabajadoresKardexPagos(V cUso, V cAfiliacion, V nMesSelIni, V nMesSelFin,
                                         V nAyoSelIni, V nAyoSelFin, V cFiltro, V cDet);

  // The month's first and last day as eight digits (December ends on the 31st).
  static std::pair<std::string, std::string> monthBounds(V ayo, V mes);
};

// The program-wide date settings the HR methods use.
void setHrDateSettings();

}  // namespace brisendal
