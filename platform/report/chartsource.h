// Charts a report steers at print time: a series may take its kind and the
// column of its values from expressions (the report's variables), so one
// template draws whichever indicator and chart kind the program asks for.
//
//   <TfrxSeriesItem DataSetName="Datos" Source1="Datos.&#34;mes.001&#34;"
//       TypeSource="&#60;Imprime.Grafica&#62;" ValueColumn="&#60;Imprime.Columna&#62;"/>
//
// TypeSource yields a series class name ("TPieSeries", "TLineSeries",
// "TBarSeries", "THorizBarSeries", "TPointSeries", "TAreaSeries", with or
// without the leading T and "Series", any case) or the number 1 pie, 2
// lines, 3 bars, 4 points. ValueColumn yields the 1-based position of the
// value's field in the series' data set; Source2 is then not read.
#pragma once

#include <optional>
#include <string>

#include "platform/report/rvalue.h"
#include "platform/report/template.h"

namespace hr::report {

// The kind a TypeSource value names; nullopt for anything else.
std::optional<ChartType> chartTypeFrom(const RValue& v);
// The 1-based column a ValueColumn value names; 0 for anything else.
int chartColumnFrom(const RValue& v);

}  // namespace hr::report
