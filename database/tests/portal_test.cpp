// The employer portal's output procedures on the demo database plus a small
// company of our own (number 7, session key 77) whose every figure is known:
// each result is checked against what the rows put in say, worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "database/testsupport/demofolder.h"
#include "platform/core/value.h"

namespace hr::database {
namespace {

using hr::db::ResultSet;

// Each test gets a fresh copy of the demo database in its own temporary folder. SetUp then adds
// company 7 with two cost centres, four employees and key 77, so every expected figure below
// traces to rows inserted in this file.
class PortalProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    // copyDemoFolder reports failure as a non-empty reason; the test is then skipped rather than
    // failed, and nothing after this line runs.
    std::string why = test::copyDemoFolder(dir_.path());
    if (!why.empty()) GTEST_SKIP() << why;
    // The connection is opened on the copy, so inserts and procedure calls touch only this test's
    // folder.
    db_ = test::openFolder(dir_.path());
    // Operation month 3 of 2012 is what getInformeEjecutivoMes later returns for key 77, not the
    // 2026 dates the movements use.
    run("INSERT INTO empresas (empresa, nombre_empresa, rfc_empresa, registro_patronal, mes_operacion, "
        "ayo_operacion, zona_geografica) VALUES (7, 'EMPRESA FIJA', 'EFI010101AA1', 'Z1234567890', 3, 2012, 'A')");
    // B is inserted before A, so the later A-before-B orderings come from sorting and not from
    // insertion order; A's name reappears as the TOTAL ALMACEN row of the payroll sheet.
    run("INSERT INTO centros (empresa, centro, nomdepto) VALUES (7, 'B', 'BODEGA')");
    run("INSERT INTO centros (empresa, centro, nomdepto) VALUES (7, 'A', 'ALMACEN')");
    // 701 earns above twice the 2026 zone-A minimum wage (315.04), 702
    // below it; 703 left on 15 March 2026; 704 joined after the dates used.
    employee(701, "S", 1000.00, 1100.00, "S", "20100301", "NULL", "A", "AAAA100301AA1");
    // Arguments are code, activo, sueldo, saldiaint, sindicato, hire date, leave date as raw SQL,
    // centre and RFC; the RFC later becomes the default portal password.
    employee(702, "S", 300.00, 320.00, "N", "20200615", "NULL", "B", "BBBB200615BB2");
    employee(703, "N", 500.00, 520.00, "N", "20150101", "'20260315'", "A", "CCCC150101CC3");
    // A hire date of 1 December 2026 keeps 704 out of the liability, hours and March employee
    // lists, while the integration check still reports it.
    employee(704, "S", 400.00, 410.00, "S", "20261201", "NULL", "B", "DDDD261201DD4");
    // This row lets session key 77 reach company 7; key 78 has no row, which is why calls with 78
    // return nothing or zeros.
    run("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (77, 7)");
  }

  void run(const std::string& sql) { db_->execute(sql); }

  // Each employee gets an empleados row and a matching llaves row. The name parts give the display
  // name 'P M N701', and varia_imss is fixed at 25, which makes liability option '4' use 1000 + 25
  // = 1025.
  void employee(int code, const char* active, double salary, double sdi, const char* union_,
                const char* hired, const char* left, const char* centre, const char* rfc) {
    // left is spliced in unquoted, so callers pass NULL or an already quoted date; std::to_string
    // writes salaries with six decimals, e.g. 1000.000000.
    run("INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo, sueldo, "
        "saldiaint, sindicato, varia_imss, rfc, fecha_alta, fecha_baja) VALUES (7, " +
        std::to_string(code) + ", 'N" + std::to_string(code) + "', 'P', 'M', '" + active + "', " +
        std::to_string(salary) + ", " + std::to_string(sdi) + ", '" + union_ + "', 25, '" + rfc +
        "', '" + hired + "', " + left + ")");
    // Every employee is on tiponom 1 and class CONF, the two values the integration row checks.
    run("INSERT INTO llaves (empresa, codigo, centro, tiponom, clase) VALUES (7, " + std::to_string(code) +
        ", '" + centre + "', 1, 'CONF')");
  }

  ResultSet exec(const std::string& sql) { return db_->execute(sql); }

  // Movements of company 7 in March 2026 (and one in April, outside it).
  void marchMovements() {
    // Concepts other than 210 sum to 15000 + 1200.50 + 300.25 + 600 = 17100.75 for March, while
    // 701's concept 210 (450.75) is expected as a separate figure; horas_ex gives 6 hours for 701
    // and 2.5 for 702.
    const char* perc =
        "INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
        "periodo, tiponom, nomina, unidades, horas_ex) VALUES ";
    run(std::string(perc) + "(7, 701, 1, 1, 3, 2026, 5, 1, 15000, 15, 0)");
    run(std::string(perc) + "(7, 701, 2, 12, 3, 2026, 5, 1, 1200.50, 0, 6)");
    run(std::string(perc) + "(7, 702, 3, 13, 3, 2026, 5, 1, 300.25, 0, 2.5)");
    run(std::string(perc) + "(7, 702, 4, 10, 3, 2026, 6, 1, 600, 2, 0)");
    run(std::string(perc) + "(7, 701, 5, 210, 3, 2026, 6, 1, 450.75, 0, 0)");
    // April's only movement is kept out of every March figure; its 99999 is the whole April
    // state-tax base.
    run(std::string(perc) + "(7, 701, 6, 1, 4, 2026, 7, 1, 99999, 15, 0)");
    const char* ded =
        "INSERT INTO deducciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
        "periodo, tiponom, descuento, dias) VALUES ";
    run(std::string(ded) + "(7, 701, 1, 101, 3, 2026, 5, 1, 2100.10, 0)");
    run(std::string(ded) + "(7, 701, 2, 102, 3, 2026, 5, 1, 300, 0)");
    run(std::string(ded) + "(7, 702, 3, 103, 3, 2026, 5, 1, 250, 0)");
    run(std::string(ded) + "(7, 702, 4, 108, 3, 2026, 5, 1, 0, 2)");
    run(std::string(ded) + "(7, 701, 5, 109, 3, 2026, 6, 1, 0, 3)");
    run(std::string(ded) + "(7, 702, 6, 110, 3, 2026, 6, 1, 0, 4)");
    run(std::string(ded) + "(7, 701, 7, 111, 3, 2026, 6, 1, 0, 1)");
    // Only 704's notice, dated December, falls outside March; 703's B matches its leave date.
    const char* imss = "INSERT INTO Avisos_imss (empresa, codigo, mov, fch_mov, salario) VALUES ";
    run(std::string(imss) + "(7, 703, 'B', '20260315', 500)");
    run(std::string(imss) + "(7, 702, 'MS', '20260301', 320)");
    run(std::string(imss) + "(7, 701, 'MS', '20260331', 1100)");
    run(std::string(imss) + "(7, 704, 'A', '20261201', 410)");
  }


  test::TempFolder dir_;
  std::unique_ptr<hr::db::Connection> db_;
};

double num(const hr::Value& v) { return v.asNumber(); }
// Rounds to cents, e.g. 12.3456 gives 1234.56, rounded to 1235, hence 12.35.
double round2(double v) { return std::round(v * 100) / 100; }

// Years of service as the liability counts them: days over 365, to four
// decimals.
double years(const char* hired, const char* at) {
  // Expects an eight-digit YYYYMMDD string, read by fixed offsets.
  auto date = [](const char* s) {
    std::string t(s);
    return hr::Date::fromYmd(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)));
  };
  // Example: 1 March 2010 to 1 March 2026 is 5844 days (four leap days); 5844 / 365 = 16.01096,
  // which rounds to 16.011.
  return std::round((date(at) - date(hired)) / 365.0 * 10000) / 10000;
}

TEST_F(PortalProcedures, LiabilityItemsFollowTheLawAndTheOptions) {
  // Twice the minimum wage caps the premium's salary: 701's 1000 exceeds 630.08, so its premium
  // uses 630.08, while 702's 300 stays below and uses its own.
  const double twoMinimum = 2 * 315.04;
  struct Case {
    std::string args;  // after the key and the date 20260301
    std::vector<int> codes;
    // per code: salary used, premium, twenty days, indemnity
    std::vector<std::vector<double>> items;
  };
  // For 703, 4077 days to the cut-off gives 11.1699 years.
  const double y701 = years("20100301", "20260301"), y702 = years("20200615", "20260301"),
               y703 = years("20150101", "20260301");
  // Premium is 12 days a year at the capped salary, twenty days is 20 a year at the salary used,
  // and indemnity is three months of the chosen length, e.g. 3 × 30.4 × 1000 = 91200 for 701.
  const Case cases[] = {
      // Everyone active, daily salary, every item, months of 30.4 days.
      {"'0', 'S', 'S', 'S', '30.4', '1', 1, 'F'",
       {701, 702},
       {{1000, round2(12 * y701 * twoMinimum), round2(20 * y701 * 1000), round2(3 * 30.4 * 1000)},
        {300, round2(12 * y702 * 300), round2(20 * y702 * 300), round2(3 * 30.4 * 300)}}},
      // Months of 30 days, no premium, integrated salary.
      {"'0', 'N', 'S', 'S', '30', '2', 1, 'F'",
       {701, 702},
       {{1100, 0, round2(20 * y701 * 1100), round2(3 * 30 * 1100)},
        {320, 0, round2(20 * y702 * 320), round2(3 * 30 * 320)}}},
      // Unionised only, salary plus its variable part, no twenty days.
      {"'2', 'S', 'N', 'N', '30.4', '4', 1, 'F'", {701}, {{1025, round2(12 * y701 * twoMinimum), 0, 0}}},
      // A past date counts who was employed that day, 703 included.
      {"'1', 'S', 'N', 'N', '30', '1', 1, 'A'",
       {702, 703},
       {{300, round2(12 * y702 * 300), 0, 0}, {500, round2(12 * y703 * 500), 0, 0}}},
  };
  // Only 701 among those hired by then is unionised, so option '2' lists it alone; option '1'
  // lists 702 and 703, the two with sindicato N.
  for (const Case& c : cases) {
    // The key goes in quoted as '77'; c.args supplies the remaining options in order.
    ResultSet rs = exec("exec GetPasivoLaboralCorporate '77', '20260301', " + c.args);
    ASSERT_EQ(rs.rows.size(), c.codes.size()) << c.args;
    for (size_t i = 0; i < c.codes.size(); ++i) {
      const auto& r = rs.rows[i];
      const auto& want = c.items[i];
      // Order option 1 is expected to return rows in code order, so codes are checked by position.
      EXPECT_EQ(r[2].asInt(), c.codes[i]) << c.args;
      EXPECT_NEAR(num(r[8]), want[0], 0.001) << c.args << " salary of " << c.codes[i];
      // Premium and twenty days compare against round2 of an unrounded product; a tolerance just
      // over one cent absorbs a different rounding step.
      EXPECT_NEAR(num(r[9]), want[1], 0.011) << c.args << " premium of " << c.codes[i];
      EXPECT_NEAR(num(r[10]), want[2], 0.011) << c.args << " twenty days of " << c.codes[i];
      EXPECT_NEAR(num(r[11]), want[3], 0.001) << c.args << " indemnity of " << c.codes[i];
      // The total is checked against the three expected items, with 0.03 allowing a cent of
      // rounding in each.
      EXPECT_NEAR(num(r[12]), want[1] + want[2] + want[3], 0.03) << c.args << " total of " << c.codes[i];
    }
  }
  // Order 2 groups by cost centre: A (701) before B (702).
  ResultSet byCentre = exec("exec GetPasivoLaboralCorporate '77', '20260301', '0', 'S', 'S', 'S', '30', '1', 2, 'F'");
  ASSERT_EQ(byCentre.rows.size(), 2u);
  EXPECT_EQ(byCentre.rows[0][4], hr::Value("A"));
  EXPECT_EQ(byCentre.rows[1][4], hr::Value("B"));
  // Another session's key sees none of them.
  EXPECT_TRUE(exec("exec GetPasivoLaboralCorporate '78', '20260301', '0', 'S', 'S', 'S', '30', '1', 1, 'F'")
                  .rows.empty());
}

// Salary history rows are positional: company, code, date, a kind (1 or 2), year, then salary
// before and after and integrated salary before and after.
TEST_F(PortalProcedures, SalaryAuditListsTheChangesUnderItsFilters) {
  run("INSERT INTO historico_sueldos VALUES (7, 701, '20260210', 1, 2026, 900, 1000, 990, 1100)");
  // 702's salary stays 300 while its integrated salary rises to 320, so it is expected only under
  // 'I'; an unchanged value gives no row.
  run("INSERT INTO historico_sueldos VALUES (7, 702, '20260220', 1, 2026, 300, 300, 300, 320)");
  run("INSERT INTO historico_sueldos VALUES (7, 703, '20260228', 1, 2026, 450, 500, 470, 520)");
  // Dated April, this row appears only when the range is stretched to 30 April.
  run("INSERT INTO historico_sueldos VALUES (7, 701, '20260401', 1, 2026, 1000, 1200, 1100, 1300)");
  // Within the February dates but with kind 2, this row is expected in no '01' listing.
  run("INSERT INTO historico_sueldos VALUES (7, 701, '20260215', 2, 2026, 1, 2, 3, 4)");
  struct Case {
    std::string args;
    std::vector<std::vector<double>> rows;  // employee, before, after
  };
  // A fourth argument of 'S' keeps 701, which is unionised, and 'N' keeps 703; '00', or year
  // '0000', is expected to return no row.
  const Case cases[] = {
      {"'S', '20260201', '20260228', 'T', 'T', '2026', '01'", {{701, 900, 1000}, {703, 450, 500}}},
      {"'I', '20260201', '20260228', 'T', 'T', '2026', '01'",
       {{701, 990, 1100}, {702, 300, 320}, {703, 470, 520}}},
      {"'S', '20260201', '20260228', 'S', 'T', '2026', '01'", {{701, 900, 1000}}},
      {"'S', '20260201', '20260228', 'N', 'T', '2026', '01'", {{703, 450, 500}}},
      {"'I', '20260201', '20260228', 'T', 'C', '2026', '01'", {{702, 300, 320}, {703, 470, 520}}},
      {"'S', '20260201', '20260430', 'T', 'S', '2026', '01'", {{701, 900, 1000}, {701, 1000, 1200}}},
      {"'S', '20260201', '20260228', 'T', 'T', '2026', '00'", {}},
      {"'S', '20260201', '20260228', 'T', 'T', '0000', '00'", {}},
  };
  for (const Case& c : cases) {
    ResultSet rs = exec("exec BrisendalGetAuditoriaDeSueldos " + c.args + ", 77");
    ASSERT_EQ(rs.columns.size(), 8u);
    ASSERT_EQ(rs.rows.size(), c.rows.size()) << c.args;
    for (size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(rs.rows[i][0].asInt(), 7);
      EXPECT_EQ(rs.rows[i][1], hr::Value("EMPRESA FIJA"));
      // Column 2 holds the code, 5 the value before and 7 the value after; company number and name
      // lead every row.
      EXPECT_EQ(num(rs.rows[i][2]), c.rows[i][0]) << c.args;
      EXPECT_EQ(num(rs.rows[i][5]), c.rows[i][1]) << c.args;
      EXPECT_EQ(num(rs.rows[i][7]), c.rows[i][2]) << c.args;
    }
  }
  // A one-day range on 10 February picks 701's row alone and checks the name (paternal, maternal,
  // given), the 'I' change description and the date.
  ResultSet sdi = exec("exec BrisendalGetAuditoriaDeSueldos 'I', '20260210', '20260210', 'T', 'T', '2026', '01', 77");
  ASSERT_EQ(sdi.rows.size(), 1u);
  EXPECT_EQ(sdi.rows[0][3], hr::Value("P M N701"));
  EXPECT_EQ(sdi.rows[0][4], hr::Value("MODIFICACION DE SDI"));
  EXPECT_EQ(sdi.rows[0][6].asDate(), hr::Date::fromYmd(2026, 2, 10));
}

TEST_F(PortalProcedures, PayrollDashboardBlocksOfAMonth) {
  marchMovements();
  struct Case {
    std::string block;
    std::vector<double> figures;  // from column 3
  };
  // In force on 1 March: 701, 702, 703; on 31 March: 701, 702.
  const Case cases[] = {
      {"Mopers", {3, 0, 1, 2, 2, 0}},
      {"PagosYDescuentos", {15000 + 1200.50 + 300.25 + 600, 2100.10 + 300 + 250, 450.75}},
      {"pagosydescuentos", {15000 + 1200.50 + 300.25 + 600, 2100.10 + 300 + 250, 450.75}},
      // 702 had no IMSS withholding; 702 had an Infonavit discount.
      {"Trabajadores", {0, 1, 1}},
      {"Variables", {1, 4, 3, 2, 2, 8.5, 6, 2.5}},
  };
  for (const Case& c : cases) {
    // The trailing 'N' asks for the one month, and 'S' below asks for the whole year.
    ResultSet rs = exec("exec getInformeEjecutivo" + c.block + " 2026, 3, 77, 'N'");
    ASSERT_EQ(rs.rows.size(), 1u) << c.block;
    ASSERT_EQ(rs.columns.size(), c.figures.size() + 2) << c.block;
    EXPECT_EQ(rs.rows[0][0].asInt(), 2026);
    EXPECT_EQ(rs.rows[0][1].asInt(), 3);
    for (size_t i = 0; i < c.figures.size(); ++i)
      EXPECT_NEAR(num(rs.rows[0][i + 2]), c.figures[i], 0.001) << c.block << " column " << i + 3;

    // The year's listing: twelve months, March among them with the same figures.
    ResultSet year = exec("exec getInformeEjecutivo" + c.block + " 2026, 3, 77, 'S'");
    ASSERT_EQ(year.rows.size(), 12u) << c.block;
    // Row 2 of the year listing must equal the month row exactly, year and month included, so the
    // listing starts at January.
    EXPECT_EQ(year.rows[2], rs.rows[0]) << c.block;
    // Its empty twin: one row, the same columns, all zeros.
    ResultSet empty = exec("exec getInformeEjecutivo" + c.block + "Vacio");
    ASSERT_EQ(empty.rows.size(), 1u);
    EXPECT_EQ(empty.columns, rs.columns);
    for (const auto& v : empty.rows[0]) EXPECT_EQ(num(v), 0) << c.block;
  }
  // A session without companies: zeros.
  ResultSet none = exec("exec getInformeEjecutivoPagosYDescuentos 2026, 3, 78, 'N'");
  ASSERT_EQ(none.rows.size(), 1u);
  EXPECT_EQ(num(none.rows[0][2]), 0);
  // April holds only the one salary.
  EXPECT_NEAR(num(exec("exec getInformeEjecutivoPagosYDescuentos 2026, 4, 77, 'N'").rows[0][2]), 99999, 0.001);
}

TEST_F(PortalProcedures, DashboardMonthAndSalaryIntegration) {
  // The month comes from the company's row: 3 of 2012, as set in SetUp.
  ResultSet month = exec("exec getInformeEjecutivoMes 77");
  ASSERT_EQ(month.rows.size(), 1u);
  EXPECT_EQ(month.rows[0][0].asInt(), 2012);
  EXPECT_EQ(month.rows[0][1].asInt(), 3);
  // Unlike the dashboard blocks, this one returns no row for a key without companies.
  EXPECT_TRUE(exec("exec getInformeEjecutivoMes 78").rows.empty());

  // 1000 * 1.0452 = 1045.20 <= 1100; 300 * 1.0452 = 313.56 <= 320;
  // 400 * 1.0452 = 418.08 > 410: one error, 704's.
  ResultSet integration = exec("exec getInformeEjecutivoIntegracion 2026, 3, 77, 'N'");
  // One row, for 704, carrying company 7, class CONF, tiponom 1 and the company name.
  ASSERT_EQ(integration.rows.size(), 1u);
  EXPECT_EQ(integration.rows[0][2].asInt(), 7);
  EXPECT_EQ(integration.rows[0][3], hr::Value("CONF"));
  EXPECT_EQ(integration.rows[0][4].asInt(), 1);
  EXPECT_EQ(integration.rows[0][5], hr::Value("EMPRESA FIJA"));
}

TEST_F(PortalProcedures, OtherSystemsDashboardBlocks) {
  run("INSERT INTO rh_solicitudes VALUES (7, 1, NULL, '20260302', '20260310', '20260401')");
  run("INSERT INTO rh_solicitudes VALUES (7, 2, NULL, '20260215', '20260303', '20260305')");
  run("INSERT INTO rh_solicitudes VALUES (7, 3, NULL, '20260320', NULL, NULL)");
  // Items issued in March are the laptop and the radio, 15000.50 + 800 = 15800.50; the radio has a
  // March return date, and the helmet dates from February.
  run("INSERT INTO rh_resguardos VALUES (7, 1, 701, 'LAPTOP', 15000.50, '20260305', NULL)");
  run("INSERT INTO rh_resguardos VALUES (7, 2, 702, 'RADIO', 800, '20260306', '20260320')");
  run("INSERT INTO rh_resguardos VALUES (7, 3, 702, 'CASCO', 300, '20260201', NULL)");
  run("INSERT INTO capa_instituciones VALUES (7, 1, 'ICATEG')");
  run("INSERT INTO capa_instructores VALUES (7, 1, 'JUAN')");
  run("INSERT INTO capa_instructores VALUES (7, 2, 'ANA')");
  run("INSERT INTO capa_cursos VALUES (7, 1, 'SEGURIDAD')");
  // Event 1 is in March, 8 hours at 2500; event 2 falls in April.
  run("INSERT INTO capa_eventos VALUES (7, 1, 1, '20260310', 8, 2500)");
  run("INSERT INTO capa_eventos VALUES (7, 2, 1, '20260410', 4, 1000)");
  // Of event 1's three enrolments two are marked S, and 2 × 8 = 16 is the expected man-hours
  // figure.
  run("INSERT INTO capa_inscritos VALUES (7, 1, 701, 'S')");
  run("INSERT INTO capa_inscritos VALUES (7, 1, 702, 'N')");
  run("INSERT INTO capa_inscritos VALUES (7, 1, 703, 'S')");
  run("INSERT INTO capa_inscritos VALUES (7, 2, 701, 'S')");
  struct Case {
    std::string block;
    size_t first;  // column of the first figure, counted from 0
    std::vector<double> figures;
  };
  // RH figures start at column 1 and training figures at column 2, so each case says where its
  // figures begin.
  const Case cases[] = {
      // Applications 1 and 3; interviews of 1 and 2; the examination of 2.
      {"RH", 1, {2, 2, 1, 2, 15800.50, 1, 800, 1, 15000.50, 3}},
      // Three attendants' rows of 8 hours make 16 man-hours.
      {"Capa", 2, {1, 2, 1, 1, 3, 2, 16, 2500}},
      {"CAPA", 2, {1, 2, 1, 1, 3, 2, 16, 2500}},
  };
  for (const Case& c : cases) {
    ResultSet rs = exec("exec getInformeEjecutivo" + c.block + " 2026, 3, 77, 'N'");
    ASSERT_EQ(rs.rows.size(), 1u) << c.block;
    ASSERT_EQ(rs.columns.size(), c.first + c.figures.size()) << c.block;
    for (size_t i = 0; i < c.figures.size(); ++i)
      EXPECT_NEAR(num(rs.rows[0][c.first + i]), c.figures[i], 0.001) << c.block << " column " << c.first + i + 1;
    EXPECT_EQ(exec("exec getInformeEjecutivo" + c.block + " 2026, 3, 77, 'S'").rows.size(), 12u);
    EXPECT_EQ(exec("exec getInformeEjecutivo" + c.block + "Vacio").columns, rs.columns);
  }

  const char* uses = "INSERT INTO bitacora_sistemas (sistema, empresa, usuario, lugar, funcion, fecha) VALUES ";
  // Twelve March uses, one per function F1 to F12 at places 1 to 12; days are zero-padded, so i =
  // 8 gives 20260309 and i = 9 gives 20260310.
  for (int i = 0; i < 12; ++i)
    run(std::string(uses) + "('NO', 7, 'u', " + std::to_string(i + 1) + ", 'F" + std::to_string(i + 1) +
        "', '202603" + (i < 9 ? "0" : "") + std::to_string(i + 1) + "')");
  // Two more F5 uses and one more F9 use make counts of 3 and 2; the RH and April rows stay out of
  // the 'NO' March ranking.
  run(std::string(uses) + "('NO', 7, 'u', 5, 'F5', '20260320')");
  run(std::string(uses) + "('NO', 7, 'u', 5, 'F5', '20260321')");
  run(std::string(uses) + "('NO', 7, 'u', 9, 'F9', '20260322')");
  run(std::string(uses) + "('RH', 7, 'u', 1, 'ALTA', '20260322')");
  run(std::string(uses) + "('NO', 7, 'u', 1, 'F1', '20260422')");
  ResultSet top = exec("exec getInformeEjecutivoTop10 2026, 3, 'NO', 77, 'N'");
  // Twelve functions were used, so ten rows means the list is cut; F1 leads the single-use
  // functions.
  ASSERT_EQ(top.rows.size(), 10u);
  EXPECT_EQ(top.rows[0], (std::vector<hr::Value>{7, 5, "F5", 3}));
  EXPECT_EQ(top.rows[1], (std::vector<hr::Value>{7, 9, "F9", 2}));
  EXPECT_EQ(top.rows[2], (std::vector<hr::Value>{7, 1, "F1", 1}));
  ResultSet accesses = exec("exec getInformeEjecutivoAccesos 2026, 3, 77, 'N'");
  ASSERT_EQ(accesses.rows.size(), 2u);
  // NO counts 12 + 3 = 15 March uses and RH 1; with 'S' the year adds the April use, giving 16.
  EXPECT_EQ(accesses.rows[0], (std::vector<hr::Value>{2026, 7, "NO", 15}));
  EXPECT_EQ(accesses.rows[1], (std::vector<hr::Value>{2026, 7, "RH", 1}));
  EXPECT_EQ(exec("exec getInformeEjecutivoAccesos 2026, 3, 77, 'S'").rows[0][3].asInt(), 16);
  EXPECT_EQ(exec("exec getInformeEjecutivoTop10Vacio").rows.size(), 1u);
  EXPECT_EQ(exec("exec getInformeEjecutivoAccesosVacio").rows.size(), 1u);
}

TEST_F(PortalProcedures, ReportFilterListsAreCodedItems) {
  // Type 2 is inserted first, yet the list is expected in code order.
  run("INSERT INTO nominas VALUES (7, 2, 'QUINCENAL', 15)");
  run("INSERT INTO nominas VALUES (7, 1, 'SEMANAL', 7)");
  const char* period = "INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, mes, estatus) VALUES ";
  // mes holds the month followed by the year: 32012 for March 2012, 122011 for December 2011,
  // matching each period's dates.
  run(std::string(period) + "(7, 2, 2012, 5, '20120301', '20120315', 32012, 'C')");
  run(std::string(period) + "(7, 2, 2012, 4, '20120216', '20120229', 22012, 'C')");
  run(std::string(period) + "(7, 1, 2012, 9, '20120227', '20120304', 32012, 'C')");
  run(std::string(period) + "(7, 1, 2011, 52, '20111226', '20120101', 122011, 'C')");
  // Gathers column 0 of every row as text, so whole lists compare at once.
  auto column = [this](const std::string& sql) {
    std::vector<std::string> items;
    for (const auto& row : exec(sql).rows) items.push_back(row[0].asText());
    return items;
  };
  using Items = std::vector<std::string>;
  EXPECT_EQ(column("exec Obten_BrisendalAñosReportes 77, 0"), (Items{"2012", "2011"}));
  // Both types have a period in month 3 of 2012 (type 2's period 5, type 1's period 9); 2010 has
  // none, so its list is empty.
  EXPECT_EQ(column("exec Obten_BrisendalTiposnomReportes 77, 2012, 3"), (Items{"01 SEMANAL", "02 QUINCENAL"}));
  EXPECT_EQ(column("exec Obten_BrisendalTiposnomReportes 77, 2010, 3"), Items{});
  EXPECT_EQ(column("exec Obten_BrisendalMesesReportes 2012, 77, 0"), (Items{"02 FEBRERO", "03 MARZO"}));
  // Type 2's 2012 periods, numbered with two digits and dated dd/mm/yyyy, in period order.
  EXPECT_EQ(column("exec Obten_BrisendalPeriodosReportes 2, 2012, 77, 11"),
            (Items{"04 16/02/2012 AL 29/02/2012", "05 01/03/2012 AL 15/03/2012"}));
  EXPECT_EQ(column("exec Obten_BrisendalPeriodosReportes 1, 2011, 78, 11"), Items{});
}

TEST_F(PortalProcedures, PayrollSheetColumnsGroupsAndSelection) {
  run("INSERT INTO conceptos (empresa, num_conc, concepto) VALUES (7, 1, 'SUELDO')");
  run("INSERT INTO conceptos (empresa, num_conc, concepto) VALUES (7, 13, 'TIEMPO EXTRA [TRIPLE]')");
  run("INSERT INTO conceptos (empresa, num_conc, concepto) VALUES (7, 101, 'I.S.R.')");
  const char* period = "INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, mes, estatus) VALUES ";
  // Period 9 is in February (mes 22026), 10 and 11 in March; only 11 is open, which selection
  // options 2 and 3 rely on.
  run(std::string(period) + "(7, 1, 2026, 9, '20260223', '20260301', 22026, 'C')");
  run(std::string(period) + "(7, 1, 2026, 10, '20260302', '20260308', 32026, 'C')");
  run(std::string(period) + "(7, 1, 2026, 11, '20260309', '20260315', 32026, 'A')");
  const char* perc = "INSERT INTO percepciones (empresa, codigo, folio, num_conc, periodo, tiponom, ayo_operacion, centro, nomina, unidades, tipo_nomina) VALUES ";
  // Period 9's movement has a NULL tipo_nomina; the by-period case expects it counted as ordinary.
  run(std::string(perc) + "(7, 701, 1, 1, 9, 1, 2026, 'A', 7000, 7, NULL)");
  run(std::string(perc) + "(7, 701, 2, 1, 10, 1, 2026, 'A', 7000, 7, 'ORD')");
  run(std::string(perc) + "(7, 702, 3, 1, 10, 1, 2026, 'B', 2100, 7, 'ORD')");
  run(std::string(perc) + "(7, 702, 4, 13, 10, 1, 2026, 'B', 300, 0, 'ORD')");
  // 703's movements are of kind FIN, so they appear only when FIN is among the kinds chosen.
  run(std::string(perc) + "(7, 703, 5, 1, 10, 1, 2026, 'A', 3500, 7, 'FIN')");
  run(std::string(perc) + "(7, 702, 6, 1, 11, 1, 2026, 'B', 2100, 7, 'ORD')");
  const char* ded = "INSERT INTO deducciones (empresa, codigo, folio, num_conc, periodo, tiponom, ayo_operacion, centro, descuento, tipo_nomina) VALUES ";
  run(std::string(ded) + "(7, 701, 1, 101, 10, 1, 2026, 'A', 900.50, 'ORD')");
  run(std::string(ded) + "(7, 703, 2, 101, 10, 1, 2026, 'A', 400, 'FIN')");

  const std::vector<std::string> allColumns = {"Codigo", "Nombre", "Dias", "1999SUELDO", "1999TIEMPO EXTRA [TRIPLE]",
                                               "2999I.S.R.", "3999TOTAL PERCEPCIONES", "3999TOTAL DEDUCCIONES", "4999NETO"};
  // Period 10, ordinary payrolls only, one row per employee.
  ResultSet e = exec("exec BrisendalObtenNomina15x11 1, 10, 0, 2026, 'E', '''ORD''', '', 1, 77");
  EXPECT_EQ(e.columns, allColumns);
  ASSERT_EQ(e.rows.size(), 3u);
  // 701's net is 7000 - 900.50 = 6099.50; 702 earns 2100 + 300 = 2400 with no deduction.
  EXPECT_EQ(e.rows[0], (std::vector<hr::Value>{"701", "P M N701", 7, 7000, 0, 900.50, 7000, 900.50, 6099.50}));
  EXPECT_EQ(e.rows[1], (std::vector<hr::Value>{"702", "P M N702", 7, 2100, 300, 0, 2400, 0, 2400}));
  // The total row has an empty code, 999999999 in the days column, and the column sums, 7000 +
  // 2100 = 9100 of salary.
  EXPECT_EQ(e.rows[2], (std::vector<hr::Value>{"", "TOTAL GENERAL", 999999999, 9100, 300, 900.50, 9400, 900.50, 8499.50}));

  struct Case {
    std::string args;
    std::vector<std::string> codes;  // first column of each row
    std::vector<double> dias;        // third column
  };
  // In the by-period case each period's total row carries the period as a five-digit code. In the
  // March case, 702's 14 days are 7 from each of periods 10 and 11.
  const Case cases[] = {
      // By cost centre: each centre closed by its total row.
      {"1, 10, 0, 2026, 'C', '''ORD'',''FIN''', '', 1", {"701", "703", "A", "702", "B", ""},
       {7, 7, 999999999, 7, 999999999, 999999999}},
      // By period over periods 9 and 10; a movement without a kind is ordinary.
      {"1, 9, 10, 2026, 'P', '''ORD''', '', 1", {"701", "00009", "701", "702", "00010", ""},
       {7, 999999999, 7, 7, 999999999, 999999999}},
      // The month of operation March holds periods 10 and 11.
      {"1, 0, 0, 2026, 'E', '''ORD''', '03 MARZO', 1", {"701", "702", ""}, {7, 14, 999999999}},
      // Only the open period, or the chosen one plus the open one.
      {"1, 10, 0, 2026, 'E', '''ORD''', '', 2", {"702", ""}, {7, 999999999}},
      {"1, 9, 0, 2026, 'E', '''ORD''', '', 3", {"701", "702", ""}, {7, 7, 999999999}},
      // Settlements only.
      {"1, 0, 0, 2026, 'E', '''FIN''', '', 1", {"703", ""}, {7, 999999999}},
      // Another key, or no kind chosen: nothing.
      {"1, 0, 0, 2026, 'E', '''VAC''', '', 1", {}, {}},
  };
  for (const Case& c : cases) {
    ResultSet rs = exec("exec BrisendalObtenNomina15x11 " + c.args + ", 77");
    ASSERT_EQ(rs.rows.size(), c.codes.size()) << c.args;
    for (size_t i = 0; i < c.codes.size(); ++i) {
      EXPECT_EQ(rs.rows[i][0].asText(), c.codes[i]) << c.args << " row " << i + 1;
      EXPECT_EQ(num(rs.rows[i][2]), c.dias[i]) << c.args << " row " << i + 1;
    }
  }
  // The third row closes centre A with its name and net: 7000 - 900.50 + 3500 - 400 = 9199.50, FIN
  // included.
  ResultSet byCentre = exec("exec BrisendalObtenNomina15x11 1, 10, 0, 2026, 'C', '''ORD'',''FIN''', '', 1, 77");
  ASSERT_EQ(byCentre.rows.size(), 6u);
  EXPECT_EQ(byCentre.rows[2][1], hr::Value("TOTAL ALMACEN"));
  EXPECT_NEAR(num(byCentre.rows[2].back()), 7000 - 900.50 + 3500 - 400, 0.001);
  // Under key 78 the same call returns no row at all, not even a total.
  EXPECT_TRUE(exec("exec BrisendalObtenNomina15x11 1, 0, 0, 2026, 'E', '''ORD''', '', 1, 78").rows.empty());
}

TEST_F(PortalProcedures, HoursWorkedFromScheduleAbsencesAndOvertime) {
  // Monday to Friday 8 hours, Saturday 4, Sunday rest.
  run("INSERT INTO horarios_catalogo (empresa, horario, nombre) VALUES (7, 1, 'MIXTO')");
  // Days 1 to 5 get 480 minutes, day 6 gets 240 and day 7 is rest: a 44-hour week.
  for (int day = 1; day <= 7; ++day)
    run("INSERT INTO detalle_horarios (empresa, horario, dia_semana, minutos, descanso) VALUES (7, 1, " +
        std::to_string(day) + ", " + (day <= 5 ? "480" : day == 6 ? "240" : "0") + ", '" + (day == 7 ? "T" : "F") + "')");
  run("UPDATE llaves SET horario = 1 WHERE empresa = 7 AND codigo IN (701, 703)");
  // Moves 703's leave to Tuesday 10 March, inside period 2.
  run("UPDATE empleados SET fecha_baja = '20260310' WHERE empresa = 7 AND codigo = 703");
  const char* period = "INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, mes, estatus) VALUES ";
  run(std::string(period) + "(7, 1, 2026, 1, '20260302', '20260308', 32026, 'C')");
  run(std::string(period) + "(7, 1, 2026, 2, '20260309', '20260315', 32026, 'C')");
  run(std::string(period) + "(7, 1, 2026, 3, '20260316', '20260322', 32026, 'C')");
  // Period 1's 3.5 overtime hours count; period 3's 9 hours lie outside the periods requested.
  run("INSERT INTO percepciones (empresa, codigo, folio, num_conc, periodo, tiponom, ayo_operacion, horas_ex) "
      "VALUES (7, 701, 1, 12, 1, 1, 2026, 3.5)");
  run("INSERT INTO percepciones (empresa, codigo, folio, num_conc, periodo, tiponom, ayo_operacion, horas_ex) "
      "VALUES (7, 701, 2, 12, 3, 1, 2026, 9)");
  run("INSERT INTO deducciones (empresa, codigo, folio, num_conc, periodo, tiponom, ayo_operacion, dias) "
      "VALUES (7, 701, 1, 108, 2, 1, 2026, 1)");
  ResultSet rs = exec("exec BrisendalGetHorasLaboradas 77, 1, 1, 2, 2026, 1, 1, 'S', 'N', '', ''");
  std::map<int, std::vector<hr::Value>> byCode;
  for (const auto& row : rs.rows) byCode[static_cast<int>(row[1].asInt())] = row;
  ASSERT_TRUE(byCode.count(701));
  ASSERT_TRUE(byCode.count(703));
  // Two weeks of 44 hours; one absence day of the schedule's 44 / 6 hours.
  const double perDay = std::round(44.0 / 6 * 100) / 100;
  const auto& e701 = byCode[701];
  EXPECT_EQ(e701[4], hr::Value("MIXTO"));
  EXPECT_NEAR(num(e701[9]), 88, 0.001);
  EXPECT_NEAR(num(e701[10]), perDay, 0.001);
  EXPECT_NEAR(num(e701[11]), 3.5, 0.001);
  EXPECT_NEAR(num(e701[12]), 88 - perDay + 3.5, 0.001);
  // 703 left on Tuesday of the second week: 44 + 16 hours.
  EXPECT_NEAR(num(byCode[703][9]), 60, 0.001);
  EXPECT_NEAR(num(byCode[703][12]), 60, 0.001);
  // 704 joined after the range.
  EXPECT_FALSE(byCode.count(704));
  EXPECT_TRUE(exec("exec BrisendalGetHorasLaboradas 78, 1, 1, 2, 2026, 1, 1, 'S', 'N', '', ''").rows.empty());

  EXPECT_EQ(exec("exec BrisendalObtenPeriodosRecibos 2026, 1, 77").rows[0][0], hr::Value("01"));
  EXPECT_EQ(exec("exec BrisendalObtenListadoAñosRecibos 77").rows[0][0].asInt(), 2026);
}

// Payroll reports over marchMovements, with concept flags, centres, a FIN movement and periods 5
// to 7 added; each case checks a row count and one cell.
TEST_F(PortalProcedures, PayrollReportsOfTheFixtureCompany) {
  marchMovements();
  // At 3%, March's 17100.75 base gives 513.0225, expected as 513.02.
  run("UPDATE empresas SET tasa_isn = 0.03 WHERE empresa = 7");
  // Salary is flagged taxable and overtime not, which GravaExenISR reports as 15000 taxable and
  // 1200.50 exempt.
  run("INSERT INTO conceptos (empresa, num_conc, concepto, Ispt) VALUES (7, 1, 'SUELDO', 'S')");
  run("INSERT INTO conceptos (empresa, num_conc, concepto, Ispt) VALUES (7, 12, 'TIEMPO EXTRA DOBLE', 'N')");
  run("UPDATE percepciones SET centro = 'A' WHERE empresa = 7 AND codigo = 701");
  run("UPDATE percepciones SET centro = 'B' WHERE empresa = 7 AND codigo = 702");
  run("UPDATE deducciones SET centro = 'A' WHERE empresa = 7 AND codigo = 701");
  run("UPDATE deducciones SET centro = 'B' WHERE empresa = 7 AND codigo = 702");
  // Only 702's concept 10 becomes FIN, so ordinary-only reports drop its 600, while the all-kinds
  // centre report counts it in B's 300.25 + 600 - 250.
  run("UPDATE percepciones SET tipo_nomina = 'FIN' WHERE empresa = 7 AND codigo = 702 AND num_conc = 10");
  const char* period = "INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, mes, estatus) VALUES ";
  run(std::string(period) + "(7, 1, 2026, 5, '20260301', '20260315', 32026, 'C')");
  run(std::string(period) + "(7, 1, 2026, 6, '20260316', '20260331', 32026, 'C')");
  run(std::string(period) + "(7, 1, 2026, 7, '20260401', '20260415', 42026, 'A')");
  // A June MS notice for 702, expected as its last change, 330 rather than March's 320.
  run("INSERT INTO Avisos_imss (empresa, codigo, mov, fch_mov, salario) VALUES (7, 702, 'MS', '20260601', 330)");
  struct Case {
    std::string call;
    size_t rows;
    size_t row;     // 0-based row checked
    size_t column;  // 0-based column checked
    hr::Value value;
  };
  const Case cases[] = {
      // Absences and disabilities of March: four movements, 701's illness of 3 days first.
      {"Obten_BrisendalIncapacidadesAnuales 1, 0, 2026, 1, 77", 4, 0, 9, 3},
      // The entry of period 5 with ordinary payrolls: salary charged 15000.
      {"Obten_BrisendalPoliza 1, 5, 2026, '', '''ORD''', 1, 77", 7, 0, 4, 15000},
      // Period 6 holds the FIN rest-day payment, left out of ordinary payrolls.
      {"Obten_BrisendalPoliza 1, 6, 2026, '', '''ORD''', 1, 77", 4, 0, 2, 109},
      // State tax of March: 3% of 17100.75.
      {"Obten_BrisendalImpuestoSobreNomina 1, 0, 2026, '03 MARZO', 77", 1, 0, 4, 513.02},
      {"Obten_BrisendalImpuestoSobreNomina 1, 0, 2026, '04 ABRIL', 77", 1, 0, 3, 99999},
      {"Obten_BrisendalImpuestoSobreNomina 1, 0, 2026, '05 MAYO', 77", 0, 0, 0, {}},
      // Employees between two dates: 703 left on 15 March, 704 joins in December.
      {"Obten_BrisendalReporteEmpleados '20260316', '20260331', 1, 77", 2, 1, 3, 702},
      {"Obten_BrisendalReporteEmpleados '20260301', '20261231', 2, 77", 4, 0, 1, "A"},
      // Taxable and exempt: 701's salary is taxable, its overtime exempt.
      {"Obten_BrisendalGravaExenISR 1, 5, 2026, '', 77", 2, 0, 4, 15000},
      {"Obten_BrisendalGravaExenISR 1, 5, 2026, '', 77", 2, 0, 5, 1200.50},
      {"Obten_BrisendalGravaExenISR 1, 5, 2026, '', 77", 2, 0, 6, 2100.10},
      // Per cost centre by month, every kind: B's net is 300.25 + 600 - 250.
      {"Obten_BrisendalSabanaxCentros 1, 0, 2026, '03 MARZO', 'MES', '''ORD'',''FIN''', 77", 2, 1, 5, 650.25},
      // By period 6 A holds the provision.
      {"Obten_BrisendalSabanaxCentros 1, 6, 2026, '03 MARZO', 'PER', '''ORD''', 77", 2, 0, 4, 450.75},
      {"Obten_BrisendalTiempoExtraxEmpelado 1, 0, 2026, '03 MARZO', 1, 77", 2, 1, 6, 2.5},
      {"Obten_BrisendalTiempoExtraAnual 0, 0, 2026, 1, 77", 2, 0, 5, 6},
      // The last two closed periods are 6 and 5: 701's perceptions were 0
      // in 6 (a provision only) against 16200.50 in 5.
      {"Obten_BrisendalComparativo 1, 0, 0, 0, 0, 2, 77", 2, 0, 5, 16200.50},
      {"Obten_BrisendalUltimaMS 1, 2026, 77", 2, 1, 5, 330},
      {"portalDetalladoConceptos 1, '''ORD''', 2026, 5, '', 1, 'EMPRESA FIJA', 77", 7, 0, 0, "EMPRESA FIJA"},
      {"portalDetalladoConceptos 1, '''ORD''', 2026, 5, '', 1, 'EMPRESA FIJA', 77", 7, 1, 8, 1200.50},
  };
  for (const Case& c : cases) {
    ResultSet rs = exec("exec " + c.call);
    ASSERT_EQ(rs.rows.size(), c.rows) << c.call;
    // Empty results are checked only by count, so the May case's null value is never read.
    if (c.rows == 0) continue;
    const hr::Value& got = rs.rows[c.row][c.column];
    // Numeric expectations compare within 0.001; text is compared exactly.
    if (c.value.isNumber())
      EXPECT_NEAR(num(got), c.value.asNumber(), 0.001) << c.call;
    else
      EXPECT_EQ(got, c.value) << c.call;
  }
}

TEST_F(PortalProcedures, WebPortalPasswordsOptionsAndAccesses) {
  // The demo's accounts and sign-ins are not the test's.
  run("DELETE FROM portal_cuentas");
  run("DELETE FROM portal_accesos");
  // 1001 also exists in company 1, outside the session.
  employee(1001, "S", 100, 110, "N", "20200101", "NULL", "A", "EEEE200101EE5");
  // Codes go as a comma-separated list of eight-digit, zero-padded numbers; 'Null' as the password
  // makes each account take the employee's RFC.
  run("exec ModificaAdminSVPassword '00000701,00001001', 'Null', 77");
  ResultSet accounts = exec("select empresa, codigo, password from portal_cuentas order by empresa, codigo");
  ASSERT_EQ(accounts.rows.size(), 2u);
  EXPECT_EQ(accounts.rows[0], (std::vector<hr::Value>{7, 701, "AAAA100301AA1"}));
  EXPECT_EQ(accounts.rows[1], (std::vector<hr::Value>{7, 1001, "EEEE200101EE5"}));
  // The doubled quote is SQL escaping: the stored password is x'y, and only 701's account changes.
  run("exec ModificaAdminSVPassword '00000701', 'x''y', 77");
  EXPECT_EQ(test::scalarText(*db_, "select password from portal_cuentas where codigo = 701"), "x'y");
  EXPECT_EQ(test::scalarText(*db_, "select password from portal_cuentas where codigo = 1001"), "EEEE200101EE5");

  EXPECT_TRUE(exec("exec ObtenAdminSVOtrasOpciones").rows.empty());
  run("exec ModificaAdminSVOtrasOpciones 'S', 'O'");
  // The second write replaces the first, leaving one row with the latest values.
  run("exec ModificaAdminSVOtrasOpciones 'N', 'A'");
  ResultSet options = exec("exec ObtenAdminSVOtrasOpciones");
  ASSERT_EQ(options.rows.size(), 1u);
  EXPECT_EQ(options.rows[0], (std::vector<hr::Value>{"N", "A"}));

  run("INSERT INTO portal_accesos VALUES (7, 701, '20260301 08:00', '10.0.0.1')");
  // The 23:59 sign-in on 31 March is inside the range and the midnight one on 1 April is not, so
  // the end date covers its whole day.
  run("INSERT INTO portal_accesos VALUES (7, 702, '20260331 23:59', NULL)");
  run("INSERT INTO portal_accesos VALUES (7, 702, '20260401 00:00', NULL)");
  ResultSet march = exec("exec ObtenAdminSVEmpleadosAccesos '20260301', '20260331', 77");
  ASSERT_EQ(march.rows.size(), 2u);
  EXPECT_EQ(march.rows[0][2].asInt(), 701);
  EXPECT_EQ(march.rows[1][2].asInt(), 702);
  EXPECT_TRUE(exec("exec ObtenAdminSVEmpleadosAccesos '20250101', '20251231', 77").rows.empty());
  // Another session's key, whose companies do not hold company 7: no row.
  run("INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (78, 8)");
  EXPECT_TRUE(exec("exec ObtenAdminSVEmpleadosAccesos '20260301', '20260331', 78").rows.empty());
}

}  // namespace
}  // namespace hr::database
