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
  struct Concepto {
    int num;
    const char* nombre;
    const char* ispt;
  };
  for (const Concepto& k : {Concepto{1, "SUELDO", "S"}, Concepto{8, "VACACIONES", "S"},
                            Concepto{10, "DESCANSO LABORADO", "S"},
                            Concepto{12, "TIEMPO EXTRA DOBLE", "N"},
                            Concepto{13, "TIEMPO EXTRA TRIPLE", "S"}, Concepto{27, "AGUINALDO", "N"},
                            Concepto{101, "I.S.R.", "N"}, Concepto{102, "CUOTA OBRERA I.M.S.S.", "N"},
                            Concepto{103, "CREDITO INFONAVIT", "N"},
                            Concepto{104, "PRESTAMO PERSONAL", "N"}, Concepto{108, "FALTAS", "N"},
                            Concepto{109, "INCAPACIDAD POR ENFERMEDAD", "N"},
                            Concepto{110, "INCAPACIDAD POR MATERNIDAD", "N"},
                            Concepto{111, "INCAPACIDAD POR RIESGO DE TRABAJO", "N"}})
    out.add(
        fmt("INSERT INTO conceptos (empresa, num_conc, clase, centro, concepto, marca2, Mascara, "
            "formula, Ispt, Imss, "
            "Mca_Agui, Ptu, Despensa, FdoAhorro, Imss_ni, Captura, Uso) VALUES (%d, %d, '', '', "
            "'%s', '', '', '', "
            "'%s', 'N', 'N', 'N', 'N', 'N', '', 'A', 'S')",
            c, k.num, k.nombre, k.ispt));
  // Monday to Friday, eight hours; the weekend off.
  for (int dia = 1; dia <= 7; ++dia)
    out.add(fmt("INSERT INTO detalle_horarios (empresa, horario, dia_semana, minutos, pausa, "
                "descanso) VALUES (%d, 1, %d, %d, 0, '%s')",
                c, dia, dia <= 5 ? 480 : 0, dia <= 5 ? "F" : "T"));
}

// Last year's hires, terminations and salary changes, as the demo spreads
// them: about one employee in 29 hired during the year, one in 23 leaving
// (after his hire), one in 19 with a salary change notified.
struct Career {
  Date alta, baja;  // baja empty while employed
  Date cambio;      // empty without a salary change
};

Career careerOf(int k) {
  const Date enero = Date::fromYmd(Date::today().year() - 1, 1, 1);
  Career c{Date::fromYmd(2015, 1, 1), Date(), Date()};
  if (k % 29 == 7) c.alta = enero + k % 330;
  if (k % 23 == 5 && enero + 30 + k % 330 > c.alta) c.baja = enero + 30 + k % 330;
  if (k % 19 == 2 && enero + 15 + k % 300 > c.alta &&
      (c.baja.empty() || enero + 15 + k % 300 < c.baja))
    c.cambio = enero + 15 + k % 300;
  return c;
}

void addEmployees(BatchWriter& out, int employees) {
  const int c = kBigCompany;
  for (int k = 1; k <= employees; ++k) {
    const Career career = careerOf(k);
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
            "fecha_alta, fecha_baja, email) "
            "VALUES (%d, %d, '%s', '%s', '%s', '%s', %.2f, %.2f, %d, '%s', 0, '%010d', "
            "'%.2s%c%c%02d0101AB1', "
            "'%.2s%c%c%02d0101%cNLXXX09', '43%02d%02d%05d', '%c', '%d0101', '%s', %s, "
            "'e%d@example.com')",
            c, k, name, paterno, materno, career.baja.empty() ? "S" : "N", sueldo,
            sueldo * 1.0493, k % 10 == 4 ? 2 : 1, job < 4 ? "S" : "N", 100000 + k, paterno,
            materno[0], name[0], born % 100, paterno, materno[0], name[0], born % 100,
            k % 3 == 1 ? 'M' : 'H', 15, born % 100, k % 100000, k % 3 == 1 ? 'M' : 'H', born,
            ymd(career.alta).c_str(),
            career.baja.empty() ? "NULL" : ("'" + ymd(career.baja) + "'").c_str(), k));
    out.add(
        fmt("INSERT INTO llaves (empresa, codigo, centro, ocupacion, tiponom, clase, horario) "
            "VALUES (%d, %d, 'C%02d', %d, 2, '%s', 1)",
            c, k, 1 + k % kCentres, 900 + job, job < 4 ? "SIND" : "CONF"));
    // The employee's IMSS notices: hire, salary change, termination.
    auto aviso = [&](const char* mov, Date fecha, double salario) {
      out.add(fmt("INSERT INTO Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario, "
                  "mes_operacion, ayo_operacion) "
                  "VALUES (%d, %d, '43%02d%02d%05d', '%s', '%s', %.2f, %d, %d)",
                  c, k, 15, born % 100, k % 100000, mov, ymd(fecha).c_str(), salario, fecha.month(),
                  fecha.year()));
    };
    aviso("A", career.alta, sueldo * 1.0493);
    if (!career.cambio.empty()) aviso("MS", career.cambio, sueldo * 1.0493 + 12.5);
    if (!career.baja.empty()) {
      aviso("B", career.baja, sueldo * 1.0493);
      out.add(fmt("INSERT INTO bajas_empleados (empresa, codigo, fch_baja, motivo) VALUES (%d, %d, "
                  "'%s', %d)",
                  c, k, ymd(career.baja).c_str(), k % 2 == 0 ? 3 : 1));
    }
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

// The movements of the periods each employee was employed in, as the
// demo's: salary, income tax and IMSS withholding for everyone; overtime,
// rest days worked, vacations, loans, Infonavit discounts, absences and
// disabilities for some, in the demo's proportions; the Christmas bonus in
// the last period, and the payroll runs that name the receipts.
void addMovements(hr::db::Connection& db) {
  const std::string company = std::to_string(kBigCompany);
  const std::string from =
      " FROM empleados e JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo"
      " JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom"
      " WHERE e.empresa = " +
      company + " AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)";
  const std::string percepcion =
      "INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
      "centro, clase, periodo, tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, "
      "operacion, unidades, partevaria, nomina, siempre, varia1, varia2, varia3, varia4, masivo, "
      "baja, destajo, origen, tipo_nomina) "
      "SELECT e.empresa, e.codigo, p.periodo * 10 + ";
  const std::string deduccion =
      "INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, "
      "ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, "
      "fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, "
      "varia2, varia3, varia4, masivo, minutos, baja, origen, tipo_nomina) "
      "SELECT e.empresa, e.codigo, p.periodo * 10 + ";
  // folio, concept, hours, units, amount, which employees and periods
  struct Extra {
    int folio, num;
    const char *horas, *unidades, *importe, *donde;
  };
  for (const Extra& x : {Extra{2, 12, "4", "0", "ROUND(e.sueldo / 8 * 2 * 4, 2)",
                               "e.codigo % 5 = 0 AND p.periodo % 3 = 0"},
                         Extra{3, 8, "0", "6", "e.sueldo * 6", "e.codigo % 7 = 3 AND p.periodo % 12 = 6"},
                         Extra{4, 13, "2", "0", "ROUND(e.sueldo / 8 * 3 * 2, 2)",
                               "e.codigo % 10 = 5 AND p.periodo % 6 = 0"},
                         Extra{5, 10, "8", "1", "e.sueldo * 2", "e.codigo % 13 = 1 AND p.periodo % 4 = 3"}})
    db.execute(percepcion + std::to_string(x.folio) + ", " + std::to_string(x.num) +
               ", p.mes / 10000, p.ayo_operacion, l.centro, l.clase, p.periodo, p.tiponom, p.pago, "
               "p.inicio, 0, 0, " + x.horas + ", 0, " + x.unidades + ", 0, " + x.importe +
               ", 'N', 0, 0, 0, 0, 'F', '', 'N', 'N', NULL" + from + " AND " + x.donde);
  // Loans, Infonavit, absences (F) and disabilities (E, M, T): folio,
  // concept, incident, days, start, end, amount, which.
  struct Incidencia {
    int folio, num;
    const char *tipo, *dias, *inicio, *termino, *importe, *donde;
  };
  for (const Incidencia& x :
       {Incidencia{3, 104, "D", "1", "p.inicio", "p.inicio", "250", "e.codigo % 9 = 2"},
        Incidencia{6, 103, "", "0", "p.inicio", "p.cierre", "ROUND(e.sueldo * 0.8, 2)",
                   "e.codigo % 13 = 0"},
        Incidencia{4, 108, "F", "1", "DATEADD(day, 1, p.inicio)", "DATEADD(day, 1, p.inicio)",
                   "e.sueldo", "e.codigo % 11 = 0 AND p.periodo % 4 = 2"},
        Incidencia{5, 109, "E", "3", "p.inicio", "DATEADD(day, 2, p.inicio)", "e.sueldo * 3",
                   "e.codigo % 17 = 4 AND p.periodo % 10 = 5"},
        Incidencia{7, 110, "M", "15", "p.inicio", "p.cierre", "e.sueldo * 15",
                   "e.codigo % 97 = 1 AND p.periodo BETWEEN 7 AND 12"},
        Incidencia{8, 111, "T", "2", "p.inicio", "DATEADD(day, 1, p.inicio)", "e.sueldo * 2",
                   "e.codigo % 61 = 8 AND p.periodo % 8 = 3"}})
    db.execute(deduccion + std::to_string(x.folio) + ", " + std::to_string(x.num) +
               ", l.centro, l.clase, p.mes / 10000, p.ayo_operacion, p.tiponom, p.periodo, '" +
               x.tipo + "', " + x.dias + ", p.pago, '', 0, " + x.inicio + ", " + x.termino +
               ", '', 0, 0, " + x.importe + ", 0, '', 'N', 0, 0, 0, 0, 'F', 0, '', 'N', NULL" + from +
               " AND " + x.donde);
  // The Christmas bonus with the last period: fifteen days, tax at ten per cent.
  db.execute(percepcion +
             "9, 27, 12, p.ayo_operacion, l.centro, l.clase, p.periodo, p.tiponom, p.pago, p.pago, "
             "0, 0, 0, 0, 15, 0, e.sueldo * 15, 'N', 0, 0, 0, 0, 'N', '', 'N', 'N', 'AGI'" + from +
             " AND p.periodo = 24");
  db.execute(deduccion +
             "9, 101, l.centro, l.clase, 12, p.ayo_operacion, p.tiponom, p.periodo, '', 0, p.pago, "
             "'', 0, NULL, NULL, '', 0, 0, ROUND(e.sueldo * 15 * 0.10, 2), 0, '', 'N', 0, 0, 0, 0, "
             "'N', 0, '', 'N', 'AGI'" + from + " AND p.periodo = 24");
  db.execute(
      "INSERT INTO portal_nominas (empresa, tiponom, ayo_operacion, periodo, tipo_nomina, nomina) "
      "SELECT p.empresa, p.tiponom, p.ayo_operacion, p.periodo, 'ORD', 'QUI' + CAST(p.periodo AS "
      "VARCHAR(5)) FROM periodos p WHERE p.empresa = " + company +
      " UNION ALL SELECT p.empresa, p.tiponom, p.ayo_operacion, p.periodo, 'AGI', 'AGI' + "
      "CAST(p.ayo_operacion AS VARCHAR(4)) FROM periodos p WHERE p.empresa = " + company +
      " AND p.periodo = 24");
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
