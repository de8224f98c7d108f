// Procedures written the way the portal's are (recursive month series with
// PIVOT, a list built with STUFF ... FOR XML PATH, an audit with LAG and
// ROLLUP, a multi-statement table function read directly and through CROSS
// APPLY) run on the demo database; every total is checked to the cent
// against the same rows summed here in integer cents.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "database/testsupport/demofolder.h"

namespace hr::database {
namespace {

long long cents(const hr::Value& v) {
  return v.isNil() ? 0 : std::llround(v.asNumber() * 100.0);
}

class ReportProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test::embeddedEngineMissing())
      GTEST_SKIP() << "the embedded engine is not part of this build";
    ASSERT_EQ(test::copyDemoFolder(dir.path()), "");
    db = test::openFolder(dir.path());
  }
  test::TempFolder dir;
  std::unique_ptr<hr::db::Connection> db;
};

TEST_F(ReportProcedures, MonthlyGridFromARecursiveSeriesAndPivot) {
  db->execute(R"(CREATE PROCEDURE dbo.IndicadorMensual @empresa int, @ayo int AS
BEGIN
  SET NOCOUNT ON;
  WITH meses (mes) AS (
    SELECT 1
    UNION ALL
    SELECT mes + 1 FROM meses WHERE mes < 12
  ),
  montos AS (
    SELECT m.mes, ISNULL(SUM(p.nomina), 0) AS total
    FROM meses m
    LEFT JOIN percepciones p ON p.empresa = @empresa AND p.ayo_operacion = @ayo
                            AND p.mes_operacion = m.mes
    GROUP BY m.mes
  )
  SELECT @ayo AS ayo, [1], [2], [3], [4], [5], [6], [7], [8], [9], [10], [11], [12]
  FROM (SELECT mes, total FROM montos) src
  PIVOT (SUM(total) FOR mes IN ([1], [2], [3], [4], [5], [6], [7], [8], [9], [10], [11], [12])) AS pv
  OPTION (MAXRECURSION 12);
END)");
  int year = static_cast<int>(
      test::scalarNumber(*db, "SELECT max(ayo_operacion) FROM percepciones WHERE empresa = 1"));
  ASSERT_GT(year, 2000);
  std::map<int, long long> expected;
  auto raw = db->execute("SELECT mes_operacion, nomina FROM percepciones WHERE empresa = 1 AND "
                         "ayo_operacion = " + std::to_string(year));
  ASSERT_FALSE(raw.rows.empty());
  for (const auto& r : raw.rows) expected[static_cast<int>(r[0].asNumber())] += cents(r[1]);

  auto grid = db->execute("exec dbo.IndicadorMensual 1, " + std::to_string(year));
  ASSERT_EQ(grid.rows.size(), 1u);
  ASSERT_EQ(grid.columns.size(), 13u);
  EXPECT_EQ(grid.rows[0][0].asNumber(), year);
  long long months = 0;
  for (int m = 1; m <= 12; ++m) {
    EXPECT_EQ(grid.columns[m], std::to_string(m));
    EXPECT_EQ(cents(grid.rows[0][m]), expected[m]) << "month " << m;
    if (expected[m] != 0) ++months;
  }
  EXPECT_GT(months, 0);
}

TEST_F(ReportProcedures, CompanyListWithStuffForXmlPathAndAccumulation) {
  db->execute(R"(CREATE PROCEDURE dbo.EmpresasConEmpleados AS
BEGIN
  DECLARE @lista varchar(max) = ''
  SELECT @lista = @lista + CASE WHEN @lista = '' THEN '' ELSE ', ' END + e.nombre_empresa
  FROM empresas e
  WHERE EXISTS (SELECT 1 FROM empleados x WHERE x.empresa = e.empresa)
  ORDER BY e.empresa DESC
  SELECT STUFF((SELECT ', ' + e.nombre_empresa
                FROM empresas e
                WHERE EXISTS (SELECT 1 FROM empleados x WHERE x.empresa = e.empresa)
                ORDER BY e.empresa
                FOR XML PATH(''), TYPE).value('.', 'varchar(max)'), 1, 2, '') AS empresas,
         @lista AS al_reves
END)");
  auto names = db->execute("SELECT e.nombre_empresa FROM empresas e WHERE EXISTS (SELECT 1 FROM "
                           "empleados x WHERE x.empresa = e.empresa) ORDER BY e.empresa");
  ASSERT_GE(names.rows.size(), 2u);
  std::string forward, backward;
  for (size_t k = 0; k < names.rows.size(); ++k) {
    forward += (k ? ", " : "") + names.rows[k][0].asText();
    backward += (k ? ", " : "") + names.rows[names.rows.size() - 1 - k][0].asText();
  }
  auto r = db->execute("exec dbo.EmpresasConEmpleados");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].asText(), forward);
  EXPECT_EQ(r.rows[0][1].asText(), backward);
}

TEST_F(ReportProcedures, SalaryAuditWithLagAndRollupSubtotals) {
  db->execute(R"(CREATE PROCEDURE dbo.AuditoriaSueldos @empresa int AS
BEGIN
  SELECT codigo, periodo, nomina,
         nomina - LAG(nomina, 1, 0) OVER (PARTITION BY codigo ORDER BY periodo) AS cambio
  INTO #mov
  FROM percepciones
  WHERE empresa = @empresa AND num_conc = 1
  SELECT codigo, SUM(nomina) AS total, SUM(cambio) AS cambios, GROUPING(codigo) AS es_total
  FROM #mov
  GROUP BY ROLLUP(codigo)
  ORDER BY es_total, codigo
END)");
  std::map<long long, long long> total, last;
  long long grand = 0;
  auto raw = db->execute("SELECT codigo, periodo, nomina FROM percepciones WHERE empresa = 1 AND "
                         "num_conc = 1 ORDER BY codigo, periodo");
  ASSERT_FALSE(raw.rows.empty());
  for (const auto& r : raw.rows) {
    auto c = static_cast<long long>(r[0].asNumber());
    total[c] += cents(r[2]);
    last[c] = cents(r[2]);  // the changes of a series add up to its last value
    grand += cents(r[2]);
  }
  auto audit = db->execute("exec dbo.AuditoriaSueldos 1");
  ASSERT_EQ(audit.rows.size(), total.size() + 1);
  size_t k = 0;
  long long allChanges = 0;
  for (const auto& [codigo, sum] : total) {
    const auto& row = audit.rows[k++];
    EXPECT_EQ(static_cast<long long>(row[0].asNumber()), codigo);
    EXPECT_EQ(cents(row[1]), sum) << "employee " << codigo;
    EXPECT_EQ(cents(row[2]), last[codigo]) << "employee " << codigo;
    EXPECT_EQ(row[3].asNumber(), 0);
    allChanges += last[codigo];
  }
  const auto& subtotal = audit.rows.back();
  EXPECT_TRUE(subtotal[0].isNil());
  EXPECT_EQ(cents(subtotal[1]), grand);
  EXPECT_EQ(cents(subtotal[2]), allChanges);
  EXPECT_EQ(subtotal[3].asNumber(), 1);
}

TEST_F(ReportProcedures, MonthlyPayrollFunctionReadDirectlyAndThroughApply) {
  db->execute(R"(CREATE FUNCTION dbo.NominaPorMes (@empresa int, @ayo int)
RETURNS @r TABLE (mes int PRIMARY KEY, empleados int NOT NULL, total money NOT NULL,
                  acumulado money NOT NULL DEFAULT 0)
AS
BEGIN
  INSERT @r (mes, empleados, total)
  SELECT mes_operacion, COUNT(DISTINCT codigo), SUM(nomina)
  FROM percepciones
  WHERE empresa = @empresa AND ayo_operacion = @ayo
  GROUP BY mes_operacion

  DECLARE @mes int = (SELECT MIN(mes) FROM @r), @suma money = 0
  WHILE @mes IS NOT NULL
  BEGIN
    SELECT @suma = @suma + total FROM @r WHERE mes = @mes
    UPDATE @r SET acumulado = @suma WHERE mes = @mes
    SET @mes = (SELECT MIN(mes) FROM @r WHERE mes > @mes)
  END
  RETURN
END)");
  int year = static_cast<int>(
      test::scalarNumber(*db, "SELECT max(ayo_operacion) FROM percepciones WHERE empresa = 1"));
  ASSERT_GT(year, 2000);
  std::map<int, long long> byMonth, byCompany;
  std::map<int, std::set<long long>> people;
  auto raw = db->execute("SELECT empresa, mes_operacion, codigo, nomina FROM percepciones WHERE "
                         "ayo_operacion = " + std::to_string(year));
  ASSERT_FALSE(raw.rows.empty());
  for (const auto& r : raw.rows) {
    int company = static_cast<int>(r[0].asNumber());
    byCompany[company] += cents(r[3]);
    if (company != 1) continue;
    int month = static_cast<int>(r[1].asNumber());
    byMonth[month] += cents(r[3]);
    people[month].insert(static_cast<long long>(r[2].asNumber()));
  }
  ASSERT_FALSE(byMonth.empty());

  auto months = db->execute("SELECT mes, empleados, total, acumulado FROM dbo.NominaPorMes(1, " +
                            std::to_string(year) + ") n ORDER BY mes");
  ASSERT_EQ(months.rows.size(), byMonth.size());
  size_t k = 0;
  long long running = 0;
  for (const auto& [month, sum] : byMonth) {
    const auto& row = months.rows[k++];
    running += sum;
    EXPECT_EQ(row[0].asNumber(), month);
    EXPECT_EQ(static_cast<size_t>(row[1].asNumber()), people[month].size()) << "month " << month;
    EXPECT_EQ(cents(row[2]), sum) << "month " << month;
    EXPECT_EQ(cents(row[3]), running) << "month " << month;
  }

  auto companies = db->execute(
      "DECLARE @ayo int = " + std::to_string(year) +
      " SELECT e.empresa, SUM(n.total) FROM empresas e CROSS APPLY dbo.NominaPorMes(e.empresa, "
      "@ayo) n GROUP BY e.empresa ORDER BY e.empresa");
  ASSERT_EQ(companies.rows.size(), byCompany.size());
  k = 0;
  for (const auto& [company, sum] : byCompany) {
    const auto& row = companies.rows[k++];
    EXPECT_EQ(row[0].asNumber(), company);
    EXPECT_EQ(cents(row[1]), sum) << "company " << company;
  }
}

}  // namespace
}  // namespace hr::database
