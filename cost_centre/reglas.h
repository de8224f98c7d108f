// The capture rules that every window of Kolvane shares, without windows:
// the active period, the coded concept items and which window captures a
// concept, how values are written into the statements, the staging rows'
// insert statements, and the checks and look-ups made before writing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"
#include "platform/db/ado.h"

namespace kolvane {

// The worker's active payroll period, in the order the windows hand it on.
struct Periodo {
  int tiponom = 0;
  int periodo = 0;
  int ayo = 0;
  hr::Date inicio, cierre, pago;
  int mes = 0;  // month of operation
  bool cargado = false;  // a worker's open period was found
};

// Statements run on the program's connection; each query is read whole and
// closed. Failures come out as hr::ado::AdoError.
class Db {
 public:
  explicit Db(std::shared_ptr<hr::ado::Connection> connection);
  std::vector<std::vector<hr::Value>> Rows(std::string_view sql);
  // The first row, or none.
  std::optional<std::vector<hr::Value>> First(std::string_view sql);
  void Run(std::string_view sql);
  hr::ado::Connection& connection() { return *cn_; }
  const std::shared_ptr<hr::ado::Connection>& shared() const { return cn_; }

 private:
  std::shared_ptr<hr::ado::Connection> cn_;
};

// ---- values in the statements -------------------------------------------
// The company number as the company row holds it: "99999".
std::string Empresa(int empresa);
// Plain numbers: 10 places, decimals when there are any.
std::string Num(double n);
// Amounts: "999999.99".
std::string Imp(double n);
// Days of vacation: "999.99".
std::string Dias(double n);
// 'yyyymmdd' in quotes.
std::string Fch(hr::Date d);
// A text literal in quotes, its quotes doubled.
std::string Txt(std::string_view s);

// ---- concept items --------------------------------------------------------
// "  20 .- BONO DE PRODUCTIVIDAD".
std::string ItemConcepto(int numConc, std::string_view concepto);
// The same padded to 100 characters and followed by the mark, one blank
// when there is none: character 101 is the concept's mark.
std::string ItemConMarca(int numConc, std::string_view concepto, std::string_view marca2);
// The number in the first four characters; 0 when none.
int ConceptoDeItem(std::string_view item);
// Character 101 of a marked item, "" when the item is shorter.
std::string MarcaDeItem(std::string_view item);

// The capturable concepts of a company.
std::string ConsultaConceptosCapturables(int empresa);
// The first row of each concept (column 0 the number), in their order: a
// concept with a row per worker class is listed once.
std::vector<std::vector<hr::Value>> UnaFilaPorConcepto(std::vector<std::vector<hr::Value>> rows);

enum class Ventana { Vacaciones, TiempoExtra, OtrasPercepciones, Faltas, Incapacidad, Prestamo,
                     OtrosDescuentos };
// Which window captures the concept of an item of the perception or the
// deduction page.
Ventana Despacho(bool deduccion, std::string_view item);

// ---- staging rows ---------------------------------------------------------
struct MovPer {
  int empresa = 0, codigo = 0, folio = 0, numConc = 0;
  Periodo per;
  std::string clase;
  hr::Date fchPago;
  double variable = 0, variaImss = 0, horasEx = 0, unidades = 0, parteVaria = 0, nomina = 0;
  bool unidadesDias = false;  // vacations write their days under "999.99"
  double varia[4] = {0, 0, 0, 0};
};

struct MovDed {
  int empresa = 0, codigo = 0, folio = 0, numConc = 0;
  Periodo per;
  std::string clase, tipoinc, numeroinc, inicsubs, justificar;
  double dias = 0, numCr = 0, credito = 0, plazo = 0, descuento = 0, saldo = 0, minutos = 0;
  hr::Date fchInicio, fchTermino;
  double varia[4] = {0, 0, 0, 0};
};

// One insert that computes the row key as the highest key + 1.
std::string InsertPer(const MovPer& m);
std::string InsertDed(const MovDed& m);

// ---- checks and look-ups ----------------------------------------------------
// The termination date when the worker's newest notice is a termination
// ('B') on or before the date; none otherwise (also with no notice).
std::optional<hr::Date> FechaBaja(Db& db, int empresa, int codigo, hr::Date fecha);
// "05 de Marzo del 2026".
std::string TextoFecha(hr::Date d);
// Whether the date falls inside a disability (concepts 109 to 111) of the
// worker, in payroll ("deducciones") or staged ("Kolvane_ded").
bool EnIncapacidad(Db& db, std::string_view tabla, hr::Date fecha, int empresa, int codigo);

// Monday 1 ... Sunday 7.
int DiaSemana(hr::Date d);
struct DiaHorario {
  double factor = 0;  // percent of the daily salary; 0 without a row
  bool descanso = false;
};
// The schedule's day of the date; with descanso the rest-day mark is read
// too.
DiaHorario FactorDia(Db& db, int empresa, int horario, hr::Date fecha, bool conDescanso = false);

// A concept row of the formula windows.
struct Concepto {
  int numConc = 0;
  std::string concepto, mascara, formula, marca2, centro, clase, imss, imssNi;
  std::string variable[4];
};
// The rows of the concept; the one used is the first row whose class is a
// start of the worker's class (an empty class fits everybody), the first row
// when none fits. None when the concept has no row in use.
std::optional<Concepto> FilaConcepto(Db& db, int empresa, int numConc, std::string_view claseTrab);
// The same choice over rows already read.
size_t EligeFila(const std::vector<std::string>& clases, std::string_view claseTrab);

// The run key of a report: dd/mm/yyyyhh:mm:ss.
std::string LlaveCorrida(const hr::DateTime& now);

}  // namespace kolvane
