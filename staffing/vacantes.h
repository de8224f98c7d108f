// The windows of the vacancy workflow, registered by class name for the
// main window and the utilities menu to open, and what they share.
#pragma once

#include <string>

#include "platform/core/value.h"
#include "platform/kit/edits.h"
#include "staffing/ventanas.h"

namespace staffing {

void registerVacancyWindows();

// A number typed or read back from a list, trimmed: its digits, or "" when
// it is not a whole number (the statement is then not run).
std::string numeroSql(const std::string& text);
// The session company's number as it goes into statements ("0" when the
// slot holds no number).
std::string empresaSesion();
// The template picker and the job picker of a template, opened modally by
// a vacancy window with what it was handed; the choice as the picker
// gives it back.
struct PlantillaElegida {
  std::string codigo, nombre;
};
PlantillaElegida eligePlantilla(StaffingWindow& ventana);
struct PuestoElegido {
  std::string codigo, nombre, plazas, disponibles;
};
PuestoElegido eligePuesto(StaffingWindow& ventana, const std::string& plantilla);

// Leaving the template number: the template's name of the session's
// company, or "La plantilla no existe" and the number emptied. An empty
// number only empties the name. True when a template was found.
bool buscaNombrePlantilla(clsConexion& cnx, hr::kit::TEdit& numero, hr::kit::TEdit& nombre);

// The proposals of a template's job as list rows (type, key in eight
// places, name, paternal, maternal surname): the session company's
// employees first, then job-bank applicants. autorizado "" lists every
// proposal, "N" or "S" only those with that flag.
hr::Array listaPropuestos(clsConexion& cnx, const std::string& plantilla, const std::string& puesto,
                          const std::string& autorizado);

// A text read from the database as a SQL literal: NULL when it is null,
// else between quotes with its quotes doubled.
std::string textoSql(const hr::Value& value);

}  // namespace staffing
