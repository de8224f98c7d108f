// The statements that store a schedule, built from the model after
// Revisa_Ceros, and the SAT jornada-type list items. Text values pass
// through hr::SqlText; numbers go in as their fields show them.
#pragma once

#include <string>

#include "schedules/horario.h"

namespace schedules {

struct Cabecera {
  std::string empresa;  // company number as text
  std::string horario;  // schedule number as text
  std::string nombre;
  bool semanaReducida = false;
  int jornadaSat = 0;
};

// Day names as the detail rows keep them, 1 Monday .. 7 Sunday.
std::string NombreDia(int n);

// dias_sem (worked days) and descanso (rest days) as their day numbers.
std::string DiasTrabajados(const Horario& h);
std::string DiasDescanso(const Horario& h);

// "update horarios_catalogo ..." when modifying, "Insert into ..." else.
std::string SentenciaCatalogo(const Horario& h, const Cabecera& c, bool modificar);
// "exec dbo.Horarios_AgregaModificaDetalle ..." for day n.
std::string SentenciaDetalle(const Horario& h, const Cabecera& c, int n);

// "02 Nocturna" from code 2 and its description; the code read back.
std::string ItemJornada(double codigo, const std::string& descripcion);
int CodigoJornada(const std::string& item);

}  // namespace schedules
