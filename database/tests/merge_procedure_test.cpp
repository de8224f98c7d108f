// A procedure of the portal's kind that brings the wage table of a company
// up to its active employees' salaries with one MERGE, run on the demo
// database; every action and amount is checked against the same rows
// worked out here in integer cents.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "database/testsupport/demofolder.h"

namespace hr::database {
namespace {

// A numeric(18,2) amount in cents; it must hold whole cents.
long long cents(const hr::Value& v) {
  double c = v.asNumber() * 100.0;
  EXPECT_NEAR(c, std::round(c), 1e-6) << v.asNumber() << " is not a whole number of cents";
  return std::llround(c);
}

TEST(MergeProcedure, WageTableFollowsTheActiveEmployees) {
  if (test::embeddedEngineMissing()) GTEST_SKIP() << "the embedded engine is not part of this build";
  test::TempFolder dir;
  ASSERT_EQ(test::copyDemoFolder(dir.path()), "");
  auto db = test::openFolder(dir.path());
  db->execute(R"(CREATE PROCEDURE dbo.AjustaTabulador @empresa int, @incremento numeric(5,2) AS
BEGIN
  SET NOCOUNT ON;
  DECLARE @cambios TABLE (accion nvarchar(10), ocupacion int, antes numeric(18,2),
                          despues numeric(18,2));
  MERGE tabulador AS t
  USING (SELECT l.ocupacion, MAX(e.sueldo) AS maximo
         FROM llaves l
         JOIN empleados e ON e.empresa = l.empresa AND e.codigo = l.codigo
         WHERE l.empresa = @empresa AND e.activo = 'S' AND l.ocupacion IS NOT NULL
         GROUP BY l.ocupacion) AS s
  ON t.empresa = @empresa AND t.ocupacion = s.ocupacion
  WHEN MATCHED AND t.garantia < s.maximo THEN
    UPDATE SET garantia = s.maximo * (1 + @incremento / 100)
  WHEN NOT MATCHED BY TARGET THEN
    INSERT (empresa, ocupacion, actividad, garantia)
    VALUES (@empresa, s.ocupacion, 'SIN NOMBRE', s.maximo)
  WHEN NOT MATCHED BY SOURCE AND t.empresa = @empresa THEN
    DELETE
  OUTPUT $action, ISNULL(inserted.ocupacion, deleted.ocupacion), deleted.garantia,
         inserted.garantia INTO @cambios;
  SELECT accion, ocupacion, antes, despues, (SELECT count(*) FROM @cambios) AS total
  FROM @cambios ORDER BY ocupacion;
END)");
  // One occupation missing from the table and one nobody holds, so that
  // every clause has work.
  db->execute("DELETE FROM tabulador WHERE empresa = 1 AND ocupacion = 105");
  db->execute("INSERT INTO tabulador (empresa, ocupacion, actividad, garantia) "
              "VALUES (1, 199, 'PUESTO EXTINTO', 100)");

  std::map<int, long long> table;  // occupation -> guarantee, company 1
  for (const auto& r : db->execute("SELECT ocupacion, garantia FROM tabulador WHERE empresa = 1").rows)
    table[static_cast<int>(r[0].asNumber())] = cents(r[1]);
  auto others = [&] {
    return test::scalarText(*db, "SELECT CAST(count(*) AS varchar(10)) + '/' + "
                                 "CAST(SUM(garantia) AS varchar(20)) FROM tabulador WHERE empresa <> 1");
  };
  const std::string othersBefore = others();
  std::map<int, long long> highest;  // occupation -> highest salary of an active employee
  for (const auto& r : db->execute("SELECT l.ocupacion, e.activo, e.sueldo FROM llaves l, empleados e "
                                   "WHERE e.empresa = l.empresa AND e.codigo = l.codigo AND "
                                   "l.empresa = 1")
                           .rows) {
    if (r[0].isNil() || r[2].isNil() || r[1].asText() != "S") continue;
    int o = static_cast<int>(r[0].asNumber());
    auto it = highest.find(o);
    if (it == highest.end() || cents(r[2]) > it->second) highest[o] = cents(r[2]);
  }
  ASSERT_GT(highest.size(), 3u);

  // 3.5 %: the salary times 1.035 in thousandths of a cent, rounded half
  // away from zero to the cent of numeric(18,2).
  using Row = std::tuple<std::string, int, long long, long long>;  // -1: NULL
  std::set<Row> expected;
  std::map<int, long long> after;
  for (const auto& [o, max] : highest) {
    auto it = table.find(o);
    if (it == table.end()) {
      expected.insert({"INSERT", o, -1, max});
      after[o] = max;
    } else if (it->second < max) {
      long long raised = (max * 1035 + 500) / 1000;
      expected.insert({"UPDATE", o, it->second, raised});
      after[o] = raised;
    } else {
      after[o] = it->second;
    }
  }
  for (const auto& [o, g] : table) {
    if (!highest.count(o)) expected.insert({"DELETE", o, g, -1});
  }
  ASSERT_TRUE(expected.count({"INSERT", 105, -1, highest[105]}));
  ASSERT_TRUE(expected.count({"DELETE", 199, 10000, -1}));

  auto result = db->execute("EXEC dbo.AjustaTabulador 1, 3.5");
  std::set<Row> got;
  for (const auto& r : result.rows) {
    got.insert({r[0].asText(), static_cast<int>(r[1].asNumber()), r[2].isNil() ? -1 : cents(r[2]),
                r[3].isNil() ? -1 : cents(r[3])});
    EXPECT_EQ(static_cast<size_t>(r[4].asNumber()), expected.size());
  }
  EXPECT_EQ(got, expected);

  std::map<int, long long> now;
  for (const auto& r : db->execute("SELECT ocupacion, garantia FROM tabulador WHERE empresa = 1").rows)
    now[static_cast<int>(r[0].asNumber())] = cents(r[1]);
  EXPECT_EQ(now, after);
  EXPECT_EQ(others(), othersBefore);

  // Run again, the table already follows the salaries: nothing to do.
  EXPECT_TRUE(db->execute("EXEC dbo.AjustaTabulador 1, 3.5").rows.empty());
}

}  // namespace
}  // namespace hr::database
