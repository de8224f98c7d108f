/*
 * Holds the shared capture rules. Db reads each query whole into rows of values and then closes
 * it, and the formatting helpers turn values into the literals that the statements concatenate.
 * The other functions build coded concept items, choose a capture window, compose staging inserts
 * and run look-ups through Db. Items hold the concept number in characters 1 to 4 and the mark in
 * character 101, and ConceptoDeItem, MarcaDeItem and Despacho depend on that layout.
 */
#include "cost_centre/reglas.h"

#include <cstdio>
#include <set>

#include "common/sqlliteral.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"

namespace kolvane {

Db::Db(std::shared_ptr<hr::ado::Connection> connection) : cn_(std::move(connection)) {}

// Every field of every row is copied before Close, so callers use the rows after the recordset is
// gone; an empty result gives an empty vector.
std::vector<std::vector<hr::Value>> Db::Rows(std::string_view sql) {
  hr::ado::Recordset rs;
  rs.Open(sql, cn_);
  std::vector<std::vector<hr::Value>> rows;
  for (; !rs.Eof(); rs.MoveNext()) {
    std::vector<hr::Value> row;
    for (int i = 0; i < rs.FieldCount(); ++i) row.push_back(rs.Fields(i).Value);
    rows.push_back(std::move(row));
  }
  rs.Close();
  return rows;
}

std::optional<std::vector<hr::Value>> Db::First(std::string_view sql) {
  // Reads the whole result and keeps the first row; queries that need one row limit themselves, as
  // FechaBaja does with top 1.
  auto rows = Rows(sql);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

void Db::Run(std::string_view sql) {
  hr::ado::Recordset rs;
  rs.Open(sql, cn_);
  rs.Close();
}

std::string Empresa(int empresa) { return hr::Transform(hr::Value(empresa), "99999"); }
std::string Num(double n) { return hr::Str(n); }
std::string Imp(double n) { return hr::Transform(hr::Value(n), "999999.99"); }
std::string Dias(double n) { return hr::Transform(hr::Value(n), "999.99"); }
std::string Fch(hr::Date d) { return "'" + hr::DtoS(d) + "'"; }
std::string Txt(std::string_view s) { return "'" + hr::SqlText(s) + "'"; }

std::string ItemConcepto(int numConc, std::string_view concepto) {
  // The "9999" picture gives the number four characters, which is what ConceptoDeItem reads back.
  return hr::Transform(hr::Value(numConc), "9999") + " .- " + std::string(concepto);
}

std::string ItemConMarca(int numConc, std::string_view concepto, std::string_view marca2) {
  std::string mark = hr::Left(marca2, 1);
  // The mark's first character, or a blank, lands at character 101, so a blank mark reads back as
  // " ", not "".
  return hr::PadR(ItemConcepto(numConc, concepto), 100) + (mark.empty() ? " " : mark);
}

int ConceptoDeItem(std::string_view item) {
  return static_cast<int>(hr::Val(hr::Left(item, 4)));
}

std::string MarcaDeItem(std::string_view item) { return hr::SubStr(item, 101, 1); }

std::string ConsultaConceptosCapturables(int empresa) {
  return " Select num_conc,clase,centro,concepto,marca2 from conceptos  where Uso='S' and "
         "captura='M' and num_conc not in (125,126,127,136,36)  and num_conc in (Select num_conc "
         "from Kolvane_conf where empresa=" +
         Empresa(empresa) + ")" + " and num_conc<200 and empresa=" + Empresa(empresa);
}

std::vector<std::vector<hr::Value>> UnaFilaPorConcepto(std::vector<std::vector<hr::Value>> rows) {
  // insert reports true only the first time a number is seen, so later rows of the same concept
  // are dropped and the order is kept.
  std::set<long long> seen;
  std::vector<std::vector<hr::Value>> out;
  for (auto& r : rows)
    if (seen.insert(r.at(0).asInt()).second) out.push_back(std::move(r));
  return out;
}

Ventana Despacho(bool deduccion, std::string_view item) {
  int c = ConceptoDeItem(item);
  // Concept numbers are checked before the mark: a deduction 109 marked P still opens Incapacidad.
  // Concept 11 on the perception page opens TiempoExtra.
  if (!deduccion) {
    if (c == 8) return Ventana::Vacaciones;
    if (c >= 10 && c <= 13) return Ventana::TiempoExtra;
    return Ventana::OtrasPercepciones;
  }
  if (c == 108) return Ventana::Faltas;
  if (c >= 109 && c <= 111) return Ventana::Incapacidad;
  if (MarcaDeItem(item) == "P") return Ventana::Prestamo;
  return Ventana::OtrosDescuentos;
}

std::string InsertPer(const MovPer& m) {
  // The values follow the column list after idper one for one. centro is 15 blanks, fch_real takes
  // the period's pay date, operacion is 0, and siempre 'N', masivo 'F', baja '', destajo 'N' and
  // origen 'C' are fixed.
  std::string v = Empresa(m.empresa) + "," + Num(m.codigo) + "," + Num(m.folio) + "," +
                  Num(m.numConc) + "," + Num(m.per.mes) + "," + Num(m.per.ayo) + "," +
                  Txt(hr::Space(15)) + "," + Txt(m.clase) + "," + Num(m.per.periodo) + "," +
                  Num(m.per.tiponom) + "," + Fch(m.per.pago) + "," + Fch(m.fchPago) + "," +
                  Imp(m.variable) + "," + Imp(m.variaImss) + "," + Num(m.horasEx) + "," +
                  Num(0) + "," + (m.unidadesDias ? Dias(m.unidades) : Num(m.unidades)) + "," +
                  Imp(m.parteVaria) + "," + Imp(m.nomina) + ",'N'," + Imp(m.varia[0]) + "," +
                  Imp(m.varia[1]) + "," + Imp(m.varia[2]) + "," + Imp(m.varia[3]) +
                  ",'F','','N','C'";
  // The key is max(idper)+1 computed in the same statement, 1 on an empty table.
  return " insert into  kolvane_per(idper,empresa, codigo, folio, num_conc, mes_operacion, "
         "ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, "
         "varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, "
         "varia3, varia4, masivo, baja, destajo, origen) Select isnull(max(idper),0)+1," +
         v + " from Kolvane_Per";
}

std::string InsertDed(const MovDed& m) {
  // Same one-for-one rule as InsertPer: centro is 15 blanks, fch_pago is the period's pay date,
  // and siempre, masivo, baja and origen are fixed.
  std::string v = Empresa(m.empresa) + "," + Num(m.codigo) + "," + Num(m.folio) + "," +
                  Num(m.numConc) + "," + Txt(hr::Space(15)) + "," + Txt(m.clase) + "," +
                  Num(m.per.mes) + "," + Num(m.per.ayo) + "," + Num(m.per.tiponom) + "," +
                  Num(m.per.periodo) + "," + Txt(m.tipoinc) + "," + Num(m.dias) + "," +
                  Fch(m.per.pago) + "," + Txt(m.numeroinc) + "," + Num(m.numCr) + "," +
                  Fch(m.fchInicio) + "," + Fch(m.fchTermino) + "," + Txt(m.inicsubs) + "," +
                  Imp(m.credito) + "," + Num(m.plazo) + "," + Imp(m.descuento) + "," +
                  Imp(m.saldo) + "," + Txt(m.justificar) + ",'N'," + Imp(m.varia[0]) + "," +
                  Imp(m.varia[1]) + "," + Imp(m.varia[2]) + "," + Imp(m.varia[3]) + ",'F'," +
                  Num(m.minutos) + ",'','C'";
  return "insert into Kolvane_ded(Idded, empresa, codigo, folio, num_conc, centro, clase, "
         "mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, "
         "num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, "
         "siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen)  Select "
         "isnull(max(Idded),0)+1, " +
         v + " from Kolvane_ded";
}

std::optional<hr::Date> FechaBaja(Db& db, int empresa, int codigo, hr::Date fecha) {
  auto row = db.First("Select top 1 mov,fch_mov from Avisos_imss where empresa=" +
                      Empresa(empresa) + " and codigo=" + Num(codigo) +
                      " order by fch_mov desc ");
  if (!row) return std::nullopt;
  hr::Date baja = (*row)[1].asDate();
  // Only the newest notice counts, so a later notice of another kind hides an earlier termination.
  // A termination after the date, or with an empty date, gives none.
  if (hr::AllTrim((*row)[0].asText()) == "B" && !baja.empty() && baja <= fecha) return baja;
  return std::nullopt;
}

std::string TextoFecha(hr::Date d) {
  char day[8];
  std::snprintf(day, sizeof day, "%02d", d.day());
  return std::string(day) + " de " + hr::MonthName(d.month()) + " del " +
         hr::StrZero(d.year(), 4);
}

bool EnIncapacidad(Db& db, std::string_view tabla, hr::Date fecha, int empresa, int codigo) {
  // BETWEEN includes both the first and last day; only whether a row exists matters.
  return db
      .First("SELECT numeroinc,fchinicio,fchtermino FROM " + std::string(tabla) + "  WHERE '" +
             hr::DtoS(fecha) + "' BETWEEN fchinicio AND fchtermino and empresa=" +
             Empresa(empresa) + " and num_conc in (109,110,111) and codigo=" + Num(codigo))
      .has_value();
}

int DiaSemana(hr::Date d) {
  int dow = d.dayOfWeek();  // 1 Sunday ... 7 Saturday
  // Sunday 1 becomes 7, Monday 2 becomes 1 and Saturday 7 becomes 6.
  return dow == 1 ? 7 : dow - 1;
}

DiaHorario FactorDia(Db& db, int empresa, int horario, hr::Date fecha, bool conDescanso) {
  // The rest-day column exists only in this variant of the query, which is why it is read only
  // under conDescanso.
  std::string sql = std::string("Select horario,dia_semana,Nombre_dia,factor") +
                    (conDescanso ? ",descanso" : "") +
                    " from detalle_horarios  where dia_semana=" + Num(DiaSemana(fecha)) +
                    " and  empresa=" + Empresa(empresa) + " and horario=" + Num(horario);
  DiaHorario out;
  // With no row for that weekday, factor stays 0 and descanso false; descanso is true only for a
  // trimmed 'T'.
  if (auto row = db.First(sql)) {
    out.factor = (*row)[3].asNumber();
    if (conDescanso) out.descanso = hr::AllTrim((*row)[4].asText()) == "T";
  }
  return out;
}

size_t EligeFila(const std::vector<std::string>& clases, std::string_view claseTrab) {
  // The rows' order is the employer's configuration: the first row that fits
  // the worker wins, even when a later one names the class more closely.
  std::string worker = hr::RTrim(claseTrab);
  for (size_t i = 0; i < clases.size(); ++i) {
    std::string c = hr::RTrim(clases[i]);
    // The row's class must be a prefix of the worker's: for worker AB1, rows A, AB and an empty
    // class all fit. With none fitting, row 0 is used.
    if (c.size() <= worker.size() && worker.compare(0, c.size(), c) == 0) return i;
  }
  return 0;
}

std::optional<Concepto> FilaConcepto(Db& db, int empresa, int numConc, std::string_view claseTrab) {
  auto rows = db.Rows(
      "Select Num_conc,Concepto,Mascara,formula,marca2,variable1,variable2,variable3,variable4,"
      "centro,clase  ,Ispt,Imss,Mca_Agui,Ptu,Despensa,FdoAhorro,Imss_ni,Captura,marca2  from "
      "conceptos where uso='S' and empresa=" +
      Empresa(empresa) + " and num_conc=" + Num(numConc));
  if (rows.empty()) return std::nullopt;
  std::vector<std::string> clases;
  // Every class row of the concept is read so that EligeFila can choose among them by column 10.
  for (const auto& r : rows) clases.push_back(r[10].asText());
  const auto& r = rows[EligeFila(clases, claseTrab)];
  Concepto c;
  c.numConc = static_cast<int>(r[0].asInt());
  // The name and class are right-trimmed, the mask, variables and Imss codes fully trimmed, and
  // formula, mark and centro kept as stored.
  c.concepto = hr::RTrim(r[1].asText());
  c.mascara = hr::AllTrim(r[2].asText());
  c.formula = r[3].asText();
  c.marca2 = r[4].asText();
  for (int i = 0; i < 4; ++i) c.variable[i] = hr::AllTrim(r[5 + i].asText());
  c.centro = r[9].asText();
  c.clase = hr::RTrim(r[10].asText());
  c.imss = hr::AllTrim(r[12].asText());
  c.imssNi = hr::AllTrim(r[17].asText());
  return c;
}

std::string LlaveCorrida(const hr::DateTime& now) {
  char buf[32];
  // Gives 18 characters, with no separator between the year and the hour.
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d%02d:%02d:%02d", now.date.day(),
                now.date.month(), now.date.year(), now.hour(), now.minute(), now.second());
  return buf;
}

}  // namespace kolvane
