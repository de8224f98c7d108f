// The portal's payroll procedures rewritten for speed (dashboards, reports,
// the 15x11 sheet, hours worked, HR indicators, the receipts list) give the
// same rows, to the cent, as their earlier definitions (kept in
// tests/reference) on the demo companies plus a large company with
// incidents, overtime, Infonavit discounts, gaps, hires and terminations
// spread over its year.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "database/bigcompany.h"
#include "database/testsupport/demofolder.h"

namespace hr::database {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string show(const hr::Value& v) {
  if (v.isNil()) return "NULL";
  if (v.isNumber()) return std::to_string(v.asNumber());
  return "'" + v.asText() + "'";
}

// Creates the reference definitions of a file under names starting "ref_";
// their calls of each other go to the "ref_" ones too.
void createReference(hr::db::Connection& db, const std::string& file) {
  std::string text = readFile(std::string(HR_SOURCE_DIR) + "/database/tests/reference/" + file);
  ASSERT_FALSE(text.empty()) << file;
  std::regex defined("CREATE PROCEDURE (\\w+)");
  // The names first: the text the search walks must not change under it.
  std::vector<std::string> names;
  for (std::sregex_iterator m(text.begin(), text.end(), defined), end; m != end; ++m)
    names.push_back((*m)[1]);
  for (const std::string& name : names)
    text = std::regex_replace(text, std::regex("EXEC " + name + "\\b", std::regex::icase),
                              "EXEC ref_" + name);
  text = std::regex_replace(text, defined, "CREATE PROCEDURE ref_$1");
  std::regex go("^GO$", std::regex::multiline);
  std::sregex_token_iterator it(text.begin(), text.end(), go, -1), end;
  for (; it != end; ++it) {
    std::string batch = *it;
    if (batch.find("CREATE PROCEDURE") != std::string::npos) db.execute(batch);
  }
}

struct Seleccion {
  const char *tiponom, *periodo, *mes, *nominas, *reporte, *llave;
};

class PageResults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (test::embeddedEngineMissing()) return;
    ASSERT_EQ(test::copyDemoFolder(folder->path()), "");
    auto db = test::openFolder(folder->path());
    addBigCompany(*db, 500);
    const std::string c = std::to_string(kBigCompany);
    year = static_cast<int>(test::scalarNumber(
        *db, "SELECT max(ayo_operacion) FROM periodos WHERE empresa = " + c));
    // Incidents and overtime of some workers in some months: absences and
    // disabilities (108-111), Infonavit (103), rest days worked (10) and
    // overtime (11-13); a gap in the IMSS withholding; terminations and
    // late hires, with their notices.
    db->execute(
        "INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, "
        "ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, "
        "fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, "
        "varia2, varia3, varia4, masivo, minutos, baja, origen) "
        "SELECT d.empresa, d.codigo, d.folio + 5, 108 + d.codigo % 4, d.centro, d.clase, "
        "d.mes_operacion, d.ayo_operacion, d.tiponom, d.periodo, '', 1 + d.codigo % 3, d.fch_pago, "
        "'', 0, d.fchinicio, d.fchtermino, '', 0, 0, 0, 0, '', 'N', 0, 0, 0, 0, 'N', 0, '', 'N' "
        "FROM deducciones d WHERE d.empresa = " + c +
        " AND d.num_conc = 101 AND (d.codigo + d.periodo) % 29 = 0");
    db->execute(
        "INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, "
        "ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, "
        "fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, "
        "varia2, varia3, varia4, masivo, minutos, baja, origen) "
        "SELECT d.empresa, d.codigo, d.folio + 7, 103, d.centro, d.clase, d.mes_operacion, "
        "d.ayo_operacion, d.tiponom, d.periodo, '', 0, d.fch_pago, '', 0, d.fchinicio, "
        "d.fchtermino, '', 0, 0, 123.45, 0, '', 'N', 0, 0, 0, 0, 'N', 0, '', 'N' "
        "FROM deducciones d WHERE d.empresa = " + c +
        " AND d.num_conc = 101 AND d.codigo % 13 = 0 AND d.periodo % 2 = 1");
    db->execute("DELETE FROM deducciones WHERE empresa = " + c +
                " AND num_conc = 102 AND (codigo * 7 + mes_operacion) % 37 = 0");
    db->execute(
        "INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, "
        "ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, "
        "varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, "
        "varia3, varia4, masivo, baja, destajo, origen) "
        "SELECT p.empresa, p.codigo, p.folio + 3, 10 + p.codigo % 4, p.mes_operacion, "
        "p.ayo_operacion, p.centro, p.clase, p.periodo, p.tiponom, p.fch_real, p.fch_pago, 0, 0, "
        "1.5 * (1 + p.codigo % 5), 0, 1 + p.codigo % 2, 0, 37.25 * (1 + p.codigo % 3), 'N', 0, 0, "
        "0, 0, 'N', '', 'N', 'N' FROM percepciones p WHERE p.empresa = " + c +
        " AND p.num_conc = 1 AND (p.codigo + 3 * p.periodo) % 23 = 0");
    db->execute("UPDATE percepciones SET num_conc = 250 WHERE empresa = " + c +
                " AND num_conc = 1 AND codigo % 41 = 0 AND periodo = 5");
    db->execute("DELETE FROM percepciones WHERE empresa = " + c +
                " AND (codigo * 3 + mes_operacion) % 53 = 0");
    const std::string y = std::to_string(year);
    db->execute("UPDATE empleados SET activo = 'N', fecha_baja = DATEADD(day, codigo % 360, '" + y +
                "0101') WHERE empresa = " + c + " AND codigo % 17 = 0");
    db->execute("UPDATE empleados SET fecha_alta = DATEADD(day, codigo % 330, '" + y +
                "0101') WHERE empresa = " + c + " AND codigo % 19 = 0");
    db->execute(
        "INSERT INTO Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario, "
        "mes_operacion, ayo_operacion) SELECT empresa, codigo, afiliacion, "
        "CASE WHEN codigo % 3 = 0 THEN 'B' WHEN codigo % 3 = 1 THEN 'MS' ELSE 'RI' END, "
        "DATEADD(day, codigo % 365, '" + y + "0101'), salario, 1, " + y +
        " FROM Avisos_imss WHERE empresa = " + c + " AND codigo % 11 = 0");
    db->execute("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 1), (77, " + c +
                "), (78, " + c + ")");
    // Movements without a period, of a payroll kind other than the ordinary.
    db->execute(
        "INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, "
        "ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, "
        "varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, "
        "varia3, varia4, masivo, baja, destajo, origen, tipo_nomina) "
        "SELECT p.empresa, p.codigo, p.folio + 6, 1, p.mes_operacion, p.ayo_operacion, p.centro, "
        "p.clase, NULL, p.tiponom, p.fch_real, p.fch_pago, 0, 0, 0, 0, 1, 0, 11.11, 'N', 0, 0, 0, 0, "
        "'N', '', 'N', 'N', 'FIN' FROM percepciones p WHERE p.empresa = " + c +
        " AND p.num_conc = 1 AND p.periodo = 7 AND p.codigo % 101 = 3");
    for (const char* file :
         {"informeEjecutivoNomina.sql", "reportes.sql", "nomina15x11.sql", "horasLaboradas.sql",
          "indicadores.sql"})
      createReference(*db, file);
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    if (test::embeddedEngineMissing())
      GTEST_SKIP() << "the embedded engine is not part of this build";
    db = test::openFolder(folder->path());
  }

  void expectSame(const std::string& procedure, const std::string& args) {
    SCOPED_TRACE(procedure + " " + args);
    expectSameRows(db->execute("exec " + procedure + " " + args),
                   db->execute("exec ref_" + procedure + " " + args));
  }

  void expectSameRows(const hr::db::ResultSet& now, const hr::db::ResultSet& ref) {
    ASSERT_TRUE(ref.hasColumns());
    EXPECT_EQ(now.columns, ref.columns);
    ASSERT_EQ(now.rows.size(), ref.rows.size());
    for (size_t r = 0; r < ref.rows.size(); ++r)
      for (size_t k = 0; k < ref.rows[r].size(); ++k)
        EXPECT_TRUE(now.rows[r][k] == ref.rows[r][k])
            << "row " << r << " column " << ref.columns[k] << ": " << show(now.rows[r][k])
            << " instead of " << show(ref.rows[r][k]);
  }

  // Each report of the reports page on one selection.
  // Each report of the reports page on one selection.
  void expectSameReports(int year, const Seleccion& s) {
    const std::string y = std::to_string(year);
    const std::string t = s.tiponom, p = s.periodo, m = s.mes, k = s.llave, n = s.nominas,
                      r = s.reporte;
    expectSame("Obten_BrisendalPoliza", t + ", " + p + ", " + y + ", " + m + ", " + n + ", " + r + ", " + k);
    expectSame("portalDetalladoConceptos",
               t + ", " + n + ", " + y + ", " + p + ", " + m + ", " + r + ", 'EMPRESA', " + k);
    expectSame("Obten_BrisendalSabanaxCentros",
               t + ", " + p + ", " + y + ", " + m + ", " + (r == "1" ? "'MES'" : "'PER'") + ", " + n + ", " + k);
    expectSame("Obten_BrisendalImpuestoSobreNomina", t + ", " + p + ", " + y + ", " + m + ", " + k);
    expectSame("Obten_BrisendalGravaExenISR", t + ", " + p + ", " + y + ", " + m + ", " + k);
    expectSame("Obten_BrisendalTiempoExtraxEmpelado", t + ", " + p + ", " + y + ", " + m + ", " + r + ", " + k);
  }

  static inline std::unique_ptr<test::TempFolder> folder = std::make_unique<test::TempFolder>();
  static inline int year = 0;
  std::unique_ptr<hr::db::Connection> db;
};

TEST_F(PageResults, EveryBlockGivesTheSameRowsAsBefore) {
  for (const char* procedure :
       {"getInformeEjecutivoMopers", "getInformeEjecutivoIntegracion",
        "getInformeEjecutivoPagosYDescuentos", "getInformeEjecutivoTrabajadores",
        "getInformeEjecutivoVariables"})
    for (const char* llave : {"77", "78", "79"})
      for (const std::string& period : {std::string("3, ") + llave + ", 'S'",
                                        std::string("7, ") + llave + ", 'N'"})
        expectSame(procedure, std::to_string(year) + ", " + period);
  expectSame("getInformeEjecutivoMes", "77");
}

TEST_F(PageResults, TheLargeCompanyHasWorkInEveryBlock) {
  // Guards the fixture: a comparison of empty or zero rows proves nothing.
  auto rows = db->execute("exec ref_getInformeEjecutivoTrabajadores " + std::to_string(year) +
                          ", 1, 78, 'S'");
  ASSERT_EQ(rows.rows.size(), 12u);
  double noPay = 0, noImss = 0, infonavit = 0;
  for (const auto& r : rows.rows) {
    noPay += r[2].asNumber();
    noImss += r[3].asNumber();
    infonavit += r[4].asNumber();
  }
  EXPECT_GT(noPay, 0);
  EXPECT_GT(noImss, 0);
  EXPECT_GT(infonavit, 0);
  auto vars = db->execute("exec ref_getInformeEjecutivoVariables " + std::to_string(year) +
                          ", 1, 78, 'S'");
  double sum = 0;
  for (const auto& r : vars.rows)
    for (size_t k = 2; k < r.size(); ++k) sum += r[k].asNumber();
  EXPECT_GT(sum, 0);
}

// A period, of one payroll type or all; the kinds asked and the grouping
// vary with them; the session's two companies, and a session without any.
TEST_F(PageResults, EveryPayrollReportOfAPeriodGivesTheSameRowsAsBefore) {
  for (const Seleccion& s : {Seleccion{"2", "5", "''", "'''ORD'''", "1", "77"},
                             Seleccion{"2", "7", "''", "'''AGI'',''FIN'''", "2", "77"},
                             Seleccion{"0", "5", "''", "NULL", "2", "77"},
                             Seleccion{"2", "5", "''", "NULL", "1", "79"}})
    expectSameReports(year, s);
}

// The whole year and a month, and the comparison of the last two periods.
TEST_F(PageResults, EveryPayrollReportOfAYearOrMonthGivesTheSameRowsAsBefore) {
  for (const Seleccion& s : {Seleccion{"2", "0", "''", "NULL", "2", "77"},
                             Seleccion{"2", "0", "'03 MARZO'", "'''ORD'',''FIN'''", "1", "77"},
                             Seleccion{"0", "0", "'07 JULIO'", "NULL", "1", "77"}})
    expectSameReports(year, s);
  for (const char* llave : {"77", "79"})
    for (const char* tipo : {"0", "1"})
      expectSame("Obten_BrisendalComparativo", std::string("2, 0, 0, 0, 0, ") + tipo + ", " + llave);
}

TEST_F(PageResults, The15x11SheetGivesTheSameRowsAsBefore) {
  // The earlier definition cut its statement at 4,000 characters, so it is
  // compared on sheets of a few concepts: the bonus and settlement runs.
  const std::string y = std::to_string(year);
  struct Hoja {
    const char *periodo, *periodo2, *mes, *activo, *tipo;
  };
  for (const Hoja& h : {Hoja{"24", "0", "''", "1", "'E'"}, Hoja{"0", "0", "''", "1", "'C'"},
                        Hoja{"1", "24", "''", "1", "'P'"}, Hoja{"7", "9", "''", "3", "'E'"},
                        Hoja{"0", "0", "'12 DICIEMBRE'", "1", "'C'"}, Hoja{"0", "0", "'04 ABRIL'", "2", "'P'"},
                        Hoja{"7", "7", "''", "1", "'P'"}})
    expectSame("BrisendalObtenNomina15x11", std::string("2, ") + h.periodo + ", " + h.periodo2 + ", " + y +
                                                ", " + h.tipo + ", '''AGI'',''FIN''', " + h.mes + ", " +
                                                h.activo + ", 77");
}

TEST_F(PageResults, A15x11SheetOfEveryConceptTotalsTheYearsMovements) {
  const std::string y = std::to_string(year), c = std::to_string(kBigCompany);
  auto sheet = db->execute("exec BrisendalObtenNomina15x11 2, 1, 24, " + y +
                           ", 'C', '''ORD'',''AGI'',''FIN''', '', 1, 78");
  ASSERT_GT(sheet.columns.size(), 20u);
  const auto& total = sheet.rows.back();
  auto column = [&](const std::string& name) {
    auto at = std::find(sheet.columns.begin(), sheet.columns.end(), name);
    EXPECT_NE(at, sheet.columns.end()) << name;
    return at == sheet.columns.end() ? 0.0 : total.at(static_cast<size_t>(at - sheet.columns.begin())).asNumber();
  };
  EXPECT_EQ(total.at(1).asText(), "TOTAL GENERAL");
  const std::string movimientos = " WHERE empresa = " + c + " AND tiponom = 2 AND ayo_operacion = " + y;
  const double percepciones = test::scalarNumber(
      *db, "SELECT SUM(nomina) FROM percepciones" + movimientos + " AND (num_conc < 100 OR num_conc >= 200)");
  const double deducciones =
      test::scalarNumber(*db, "SELECT SUM(descuento) FROM deducciones" + movimientos) +
      test::scalarNumber(*db, "SELECT ISNULL(SUM(nomina), 0) FROM percepciones" + movimientos +
                                  " AND num_conc >= 100 AND num_conc < 200");
  EXPECT_NEAR(column("3999TOTAL PERCEPCIONES"), percepciones, 0.005);
  EXPECT_NEAR(column("3999TOTAL DEDUCCIONES"), deducciones, 0.005);
  EXPECT_NEAR(column("4999NETO"), percepciones - deducciones, 0.005);
  EXPECT_NEAR(column("2999FALTAS"),
              test::scalarNumber(*db, "SELECT SUM(descuento) FROM deducciones" + movimientos +
                                          " AND num_conc = 108"),
              0.005);
}

TEST_F(PageResults, HoursWorkedGiveTheSameRowsAsBefore) {
  // Periods in which some were hired or left, in each order of the page
  // (the earlier definition walks every day for every employee: a few
  // periods keep this test short).
  const std::string y = std::to_string(year);
  struct Caso {
    const char *llave, *periodos, *orden;
  };
  for (const Caso& c : {Caso{"77", "5, 8", "1"}, Caso{"77", "11, 12", "2"}, Caso{"77", "19, 20", "3"},
                        Caso{"79", "5, 8", "1"}})
    expectSame("BrisendalGetHorasLaboradas",
               std::string(c.llave) + ", 2, " + c.periodos + ", " + y + ", 1, " + c.orden + ", 'S', 'N', '', 'N'");
}

TEST_F(PageResults, TheTwelveMonthsOfHrIndicatorsGiveTheSameRowsAsBefore) {
  // The session's two companies, the large one alone, none; a year with
  // movements and one without.
  for (int ayo : {year, year - 1})
    for (const char* llave : {"77", "78", "79"})
      expectSame("BrisendalGetTotalIndicatorsMensuales", std::to_string(ayo) + ", " + llave);
  // Guards the fixture: every kind of figure has work in some month.
  auto rows = db->execute("exec ref_BrisendalGetTotalIndicatorsMensuales " + std::to_string(year) + ", 78");
  ASSERT_EQ(rows.rows.size(), 12u);
  auto column = [&](const std::string& name) {
    auto at = std::find(rows.columns.begin(), rows.columns.end(), name);
    EXPECT_NE(at, rows.columns.end()) << name;
    double sum = 0;
    for (const auto& r : rows.rows) sum += r.at(static_cast<size_t>(at - rows.columns.begin())).asNumber();
    return sum;
  };
  for (const char* name : {"altas", "bajas", "mod_salario", "faltas", "incapacidades", "tiempo_extra",
                           "horas_tiempo_extra", "dia_descanso"})
    EXPECT_GT(column(name), 0) << name;
}

}  // namespace
}  // namespace hr::database
