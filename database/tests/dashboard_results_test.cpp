// The payroll dashboard's procedures give the same rows, to the cent, as
// their earlier row-by-row definitions (kept in tests/reference) on the demo
// companies plus a large company with incidents, overtime, Infonavit
// discounts and terminations spread over its year.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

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

// Creates the reference definitions of a file under names starting "ref_".
void createReference(hr::db::Connection& db, const std::string& file) {
  std::string text = readFile(std::string(HR_SOURCE_DIR) + "/database/tests/reference/" + file);
  ASSERT_FALSE(text.empty()) << file;
  text = std::regex_replace(text, std::regex("CREATE PROCEDURE (\\w+)"), "CREATE PROCEDURE ref_$1");
  std::regex go("^GO$", std::regex::multiline);
  std::sregex_token_iterator it(text.begin(), text.end(), go, -1), end;
  for (; it != end; ++it) {
    std::string batch = *it;
    if (batch.find("CREATE PROCEDURE") != std::string::npos) db.execute(batch);
  }
}

class DashboardResults : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (test::embeddedEngineMissing()) return;
    ASSERT_EQ(test::copyDemoFolder(folder->path()), "");
    auto db = test::openFolder(folder->path());
    addBigCompany(*db, 1500);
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
    createReference(*db, "informeEjecutivoNomina.sql");
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    if (test::embeddedEngineMissing())
      GTEST_SKIP() << "the embedded engine is not part of this build";
    db = test::openFolder(folder->path());
  }

  void expectSame(const std::string& procedure, const std::string& args) {
    auto now = db->execute("exec " + procedure + " " + args);
    auto ref = db->execute("exec ref_" + procedure + " " + args);
    SCOPED_TRACE(procedure + " " + args);
    ASSERT_TRUE(ref.hasColumns());
    EXPECT_EQ(now.columns, ref.columns);
    ASSERT_EQ(now.rows.size(), ref.rows.size());
    for (size_t r = 0; r < ref.rows.size(); ++r)
      for (size_t k = 0; k < ref.rows[r].size(); ++k)
        EXPECT_TRUE(now.rows[r][k] == ref.rows[r][k])
            << "row " << r << " column " << ref.columns[k] << ": " << show(now.rows[r][k])
            << " instead of " << show(ref.rows[r][k]);
  }

  static inline std::unique_ptr<test::TempFolder> folder = std::make_unique<test::TempFolder>();
  static inline int year = 0;
  std::unique_ptr<hr::db::Connection> db;
};

TEST_F(DashboardResults, EveryBlockGivesTheSameRowsAsBefore) {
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

TEST_F(DashboardResults, TheLargeCompanyHasWorkInEveryBlock) {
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

}  // namespace
}  // namespace hr::database
