/*
 * Builds the SQL text that stores a weekly schedule: one insert or update of its horarios_catalogo
 * row and one stored-procedure call per day. It also builds the list item text for a SAT jornada
 * code. The day texts and trabajado flags it reads are filled by Revisa_Ceros.
 */
#include "schedules/guardado.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"

namespace schedules {

namespace {

// Trimmed whole number; dosDec keeps two decimals, e.g. 7.5 gives 7.50.
std::string entero(double v) { return hr::AllTrim(hr::Str(v, 12, 0)); }
std::string dosDec(double v) { return hr::AllTrim(hr::Str(v, 15, 2)); }
std::string q(const std::string& s) { return "'" + hr::SqlText(s) + "'"; }

}  // namespace

std::string NombreDia(int n) {
  static const char* nombres[] = {"LUN", "MAR", "MIE", "JUE", "VIE", "SAB", "DOM"};
  // n must be 1 to 7.
  return nombres[n - 1];
}

std::string DiasTrabajados(const Horario& h) {
  std::string out;
  // Monday to Friday worked gives 12345; DiasDescanso gives 67 for the same week.
  for (int n = 1; n <= 7; ++n)
    if (h.Dia(n).trabajado == 1) out += std::to_string(n);
  return out;
}

std::string DiasDescanso(const Horario& h) {
  std::string out;
  for (int n = 1; n <= 7; ++n)
    if (h.Dia(n).trabajado == 0) out += std::to_string(n);
  return out;
}

std::string SentenciaCatalogo(const Horario& h, const Cabecera& c, bool modificar) {
  int trabajados = 0;
  // Sums the 0 or 1 trabajado flags, so jornada is the worked-day count on a reduced week and 0
  // otherwise.
  for (const auto& d : h.dias) trabajados += d.trabajado;
  std::string jornada = c.semanaReducida ? std::to_string(trabajados) : "0";
  std::string red = c.semanaReducida ? "S" : "N";
  std::string nombre = hr::AllTrim(c.nombre);
  // The rest days go in unquoted; a week without one (which the form
  // refuses before saving) would otherwise leave the statement broken.
  std::string descanso = DiasDescanso(h).empty() ? "0" : DiasDescanso(h);
  std::string empresa = hr::AllTrim(c.empresa), horario = hr::AllTrim(c.horario);
  if (modificar)
    return "update horarios_catalogo set nombre=" + q(nombre) + ", jornada=" + jornada +
           ",turno=" + std::to_string(h.turno) + ", descanso=" + descanso +
           ",dias_sem=" + q(DiasTrabajados(h)) + ", semana_red=" + q(red) +
           ",hrsturno=" + dosDec(h.promedioDiario) +
           ", fac_aus_personal='N',JornadaSat=" + std::to_string(c.jornadaSat) +
           " where empresa=" + empresa + " and horario=" + horario;
  // The insert fixes rolar, fac_aus_personal and both tolerances; the update leaves rolar and the
  // tolerances as stored.
  return "Insert into horarios_catalogo (empresa,horario,nombre,jornada,rolar,turno,descanso,"
         "dias_sem,semana_red,hrsturno,fac_aus_personal,tolerancia,tol_tpoextra,JornadaSAT) "
         "values (" +
         empresa + "," + horario + "," + q(nombre) + ", " + jornada + ",'N'," +
         std::to_string(h.turno) + "," + descanso + "," + q(DiasTrabajados(h)) + ", " + q(red) +
         "," + dosDec(h.promedioDiario) + ",'N',0,0," + std::to_string(c.jornadaSat) + ")";
}

std::string SentenciaDetalle(const Horario& h, const Cabecera& c, int n) {
  const DiaHorario& d = h.Dia(n);
  std::string nocturno = h.nocturno.empty() ? "F" : h.nocturno;
  // Times go in as textos 0, 2, 1, 3. The first factor is 0 on a rest day, while the second is
  // always the stored factor.
  return "exec dbo.Horarios_AgregaModificaDetalle " + q(hr::AllTrim(c.empresa)) + "," +
         q(hr::AllTrim(c.horario)) + "," + q(std::to_string(n)) + ", " + q(NombreDia(n)) + "," +
         q(d.textos[0]) + "," + q(d.textos[2]) + ", " + q(d.textos[1]) + "," + q(d.textos[3]) +
         "," + q(entero(d.minutos)) + ", " + q(entero(d.pausa)) + "," +
         q(d.trabajado == 0 ? "T" : "F") + "," + q(dosDec(d.descanso ? 0 : d.factor)) + "," +
         q(dosDec(d.factor)) + "," + q(dosDec(d.promedio)) + "," + q(nocturno);
}

std::string ItemJornada(double codigo, const std::string& descripcion) {
  return hr::StrZero(codigo, 2) + " " + hr::AllTrim(descripcion);
}

// Val reads the leading number, so 02 Nocturna gives 2.
int CodigoJornada(const std::string& item) { return static_cast<int>(hr::Val(item)); }

}  // namespace schedules
