#include "database/bigcompany.h"

#include <array>
#include <cstdio>
#include <string>

#include "platform/core/value.h"

namespace hr::database {

namespace {

constexpr std::array<const char*, 12> kNames = {"JUAN",  "MARIA",  "LUIS",   "ANA",
                                                "JOSE",  "LAURA",  "CARLOS", "SANDRA",
                                                "JORGE", "MONICA", "RAUL",   "DIANA"};
constexpr std::array<const char*, 16> kSurnames = {
    "HERNANDEZ", "GARCIA", "MARTINEZ", "LOPEZ",   "GONZALEZ", "PEREZ",  "SANCHEZ", "RAMIREZ",
    "CRUZ",      "FLORES", "GOMEZ",    "MORALES", "REYES",    "TORRES", "RUIZ",    "MENDOZA"};
constexpr int kCentres = 10;
constexpr int kJobs = 8;
constexpr int kStatementsPerBatch = 200;

std::string fmt(const char* format, auto... args) {
  char buf[1024];
  std::snprintf(buf, sizeof buf, format, args...);
  return buf;
}

std::string ymd(Date d) { return fmt("%04d%02d%02d", d.year(), d.month(), d.day()); }

// Sends statements in batches so that a large company does not make one
// huge batch or thousands of tiny ones.
class BatchWriter {
 public:
  explicit BatchWriter(hr::db::Connection& db) : db_(db) {}
  void add(const std::string& statement) {
    text_ += statement;
    text_ += '\n';
    if (++count_ == kStatementsPerBatch) flush();
  }
  void flush() {
    if (!text_.empty()) db_.execute(text_);
    text_.clear();
    count_ = 0;
  }

 private:
  hr::db::Connection& db_;
  std::string text_;
  int count_ = 0;
};

void addCatalogues(BatchWriter& out) {
  const int c = kBigCompany;
  out.add(fmt(
      "INSERT INTO empresas (empresa, nombre_empresa, rfc_empresa, registro_patronal, "
      "digito_verificador, "
      "referencia, mes_operacion, ayo_operacion, direccion_empresa, colonia_empresa, "
      "poblacion_empresa, "
      "codigo_postal_empresa, representante_legal, puesto_representante, zona_geografica, "
      "actividad_empresa) "
      "VALUES (%d, 'EMPRESA DE PRUEBAS DE CARGA, S.A. DE C.V.', 'EPC200101AB1', 'Z9912345109', "
      "'9', 'CARGA', "
      "1, 2026, 'AV. PRUEBA 1', 'CENTRO', 'MONTERREY, N.L.', '64000', 'RESPONSABLE DE PRUEBAS', "
      "'DIRECTOR', 'A', 'PRUEBAS DE RENDIMIENTO')",
      c));
  for (int i = 1; i <= kCentres; ++i)
    out.add(
        fmt("INSERT INTO centros (empresa, centro, nomdepto) VALUES (%d, 'C%02d', 'CENTRO DE "
            "COSTOS %02d')",
            c, i, i));
  for (int j = 1; j <= kJobs; ++j)
    out.add(
        fmt("INSERT INTO tabulador (empresa, ocupacion, actividad, garantia) VALUES (%d, %d, "
            "'PUESTO %d', %d.00)",
            c, 900 + j, j, 320 + 90 * j));
  out.add(fmt(
      "INSERT INTO clases (empresa, clase, nombre) VALUES (%d, 'CONF', 'PERSONAL DE CONFIANZA')",
      c));
  out.add(fmt(
      "INSERT INTO clases (empresa, clase, nombre) VALUES (%d, 'EVEN', 'PERSONAL EVENTUAL')", c));
  out.add(fmt(
      "INSERT INTO clases (empresa, clase, nombre) VALUES (%d, 'SIND', 'PERSONAL SINDICALIZADO')",
      c));
  out.add(
      fmt("INSERT INTO nominas (empresa, tiponom, nomina, dias_periodo) VALUES (%d, 2, "
          "'QUINCENAL', 15)",
          c));
  out.add(
      fmt("INSERT INTO horarios_catalogo (empresa, horario, nombre, jornada, rolar, turno, "
          "descanso, dias_sem, "
          "semana_red, hrsturno, fac_aus_personal, tolerancia, tol_tpoextra, JornadaSAT) VALUES "
          "(%d, 1, "
          "'OFICINA LUNES A VIERNES', 5, 'N', 1, '67', '12345', 'S', 8.00, 'N', 10, 30, 1)",
          c));
  for (int num : {1, 101, 102})
    out.add(
        fmt("INSERT INTO conceptos (empresa, num_conc, clase, centro, concepto, marca2, Mascara, "
            "formula, Ispt, Imss, "
            "Mca_Agui, Ptu, Despensa, FdoAhorro, Imss_ni, Captura, Uso) VALUES (%d, %d, '', '', "
            "'%s', '', '', '', "
            "'N', 'N', 'N', 'N', 'N', 'N', '', 'A', 'S')",
            c, num,
            num == 1     ? "SUELDO"
            : num == 101 ? "I.S.R."
                         : "CUOTA OBRERA I.M.S.S."));
}

void addEmployees(BatchWriter& out, int employees) {
  const int c = kBigCompany;
  for (int k = 1; k <= employees; ++k) {
    const char* name = kNames[k % kNames.size()];
    const char* paterno = kSurnames[k % kSurnames.size()];
    const char* materno = kSurnames[(k / kSurnames.size() + 3) % kSurnames.size()];
    int job = 1 + k % kJobs;
    double sueldo = 320 + 90 * job + (k % 7) * 5.5;
    int born = 1965 + k % 37;
    out.add(
        fmt("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo, "
            "sueldo, saldiaint, tiposal, "
            "sindicato, varia_imss, cta_bco_no, rfc, curp, afiliacion, sexo, fecha_nacimiento, "
            "fecha_alta, email) "
            "VALUES (%d, %d, '%s', '%s', '%s', 'S', %.2f, %.2f, 1, '%s', 0, '%010d', "
            "'%.2s%c%c%02d0101AB1', "
            "'%.2s%c%c%02d0101HNLXXX09', '43%02d%02d%05d', 'H', '%d0101', '20150101', "
            "'e%d@example.com')",
            c, k, name, paterno, materno, sueldo, sueldo * 1.0493, job < 4 ? "S" : "N", 100000 + k,
            paterno, materno[0], name[0], born % 100, paterno, materno[0], name[0], born % 100, 15,
            born % 100, k % 100000, born, k));
    out.add(
        fmt("INSERT INTO llaves (empresa, codigo, centro, ocupacion, tiponom, clase, horario) "
            "VALUES (%d, %d, 'C%02d', %d, 2, '%s', 1)",
            c, k, 1 + k % kCentres, 900 + job, job < 4 ? "SIND" : "CONF"));
    out.add(
        fmt("INSERT INTO Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario, "
            "mes_operacion, ayo_operacion) "
            "VALUES (%d, %d, '43%02d%02d%05d', 'A', '20150101', %.2f, 1, 2015)",
            c, k, 15, born % 100, k % 100000, sueldo * 1.0493));
  }
}

// Last year's 24 fortnights, all closed.
void addPeriods(BatchWriter& out) {
  int year = Date::today().year() - 1;
  for (int p = 1; p <= 24; ++p) {
    int month = (p + 1) / 2;
    Date start = Date::fromYmd(year, month, p % 2 ? 1 : 16);
    Date end =
        p % 2 ? Date::fromYmd(year, month, 15)
              : (month == 12 ? Date::fromYmd(year, 12, 31) : Date::fromYmd(year, month + 1, 1) - 1);
    out.add(
        fmt("INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, pago, "
            "mes, estatus) "
            "VALUES (%d, 2, %d, %d, '%s', '%s', '%s', %d, 'C')",
            kBigCompany, year, p, ymd(start).c_str(), ymd(end).c_str(), ymd(end).c_str(),
            month * 10000 + year));
  }
}

void addMovements(hr::db::Connection& db) {
  const std::string company = std::to_string(kBigCompany);
  const std::string from =
      " FROM empleados e JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo"
      " JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom"
      " WHERE e.empresa = " +
      company;
  db.execute(
      "INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
      "centro, clase, periodo, "
      "tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, "
      "partevaria, nomina, siempre, "
      "varia1, varia2, varia3, varia4, masivo, baja, destajo, origen) "
      "SELECT e.empresa, e.codigo, p.periodo * 10 + 1, 1, p.mes / 10000, p.ayo_operacion, "
      "l.centro, l.clase, p.periodo, "
      "p.tiponom, p.pago, p.pago, 0, 0, 0, 0, 15, 0, e.sueldo * 15, 'N', 0, 0, 0, 0, 'N', '', 'N', "
      "'N'" +
      from);
  for (int num : {101, 102})
    db.execute(
        "INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, "
        "ayo_operacion, tiponom, "
        "periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, inicsubs, "
        "credito, plazo, descuento, "
        "saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, "
        "origen) "
        "SELECT e.empresa, e.codigo, p.periodo * 10 + " +
        std::to_string(num - 100) + ", " + std::to_string(num) +
        ", l.centro, l.clase, p.mes / 10000, p.ayo_operacion, p.tiponom, p.periodo, '', 0, p.pago, "
        "'', 0, p.inicio, "
        "p.cierre, '', 0, 0, ROUND(e.sueldo * 15 * " +
        (num == 101 ? "0.09" : "0.025") + ", 2), 0, '', 'S', 0, 0, 0, 0, 'N', 0, '', 'N'" + from);
}

}  // namespace

void addBigCompany(hr::db::Connection& db, int employees) {
  // One transaction for the row-by-row part: a commit per statement would
  // wait for the disk tens of thousands of times.
  db.execute("BEGIN TRANSACTION");
  try {
    BatchWriter out(db);
    addCatalogues(out);
    addEmployees(out, employees);
    addPeriods(out);
    out.flush();
    db.execute("COMMIT TRANSACTION");
  } catch (...) {
    try {
      db.execute("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION");
    } catch (...) {
      // the first failure is the one to report
    }
    throw;
  }
  addMovements(db);
}

}  // namespace hr::database
