// Functions of the database (scalar and inline table-valued), APPLY over
// them, and how they are created, found and dropped; each with the rows SQL
// Server returns for it.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE s (e int, m int, v numeric(10,2))
INSERT INTO s VALUES (1, 1, 100), (1, 2, 150), (1, 3, 120), (2, 1, 50)
)";

// Each CREATE is a batch of its own, as the scripts send them.
const char* kFunctions[] = {
    R"(CREATE FUNCTION dbo.Neto (@bruto numeric(10,2), @tasa numeric(5,4)) RETURNS numeric(10,2) AS
BEGIN
  DECLARE @r numeric(10,2)
  SET @r = @bruto - @bruto * @tasa
  RETURN @r
END)",
    R"(CREATE FUNCTION dbo.Meses (@e int) RETURNS TABLE AS RETURN (SELECT m, v FROM s WHERE e = @e))",
    R"(create function [dbo].[Fact](@n int) returns bigint
with schemabinding
as
begin
  if @n <= 1 return 1
  return @n * dbo.Fact(@n - 1)
end)",
    R"(CREATE FUNCTION dbo.Mayores (@e int, @minimo numeric(10,2))
RETURNS TABLE
AS
RETURN SELECT m, dbo.Neto(v, 0.5) AS mitad FROM dbo.Meses(@e) x WHERE v > @minimo)",
};

struct Case {
  const char* name;
  const char* query;
  const char* expected;
};

const Case kCases[] = {
    {"scalar_function_types_its_result",
     "SELECT dbo.Neto(1000, 0.16), CAST(dbo.Neto(99.99, 0.3333) AS varchar(20)), "
     "dbo.Neto(NULL, 0.1)",
     "840|'66.66'|NULL"},
    {"scalar_function_per_row",
     "SELECT m, dbo.Neto(v, 0.5) FROM s WHERE e = 1 AND dbo.Neto(v, 0.5) > 55 ORDER BY m",
     "2|75; 3|60"},
    {"scalar_function_into_variable",
     "DECLARE @x numeric(10,2) = dbo.Neto(200, 0.5) SET @x = @x + dbo.Neto(@x, 0) SELECT @x",
     "200"},
    {"recursive_scalar_function", "SELECT dbo.Fact(10), dbo.Fact(1)", "3628800|1"},
    {"inline_function_in_from", "SELECT m, v FROM dbo.Meses(1) ORDER BY m",
     "1|100; 2|150; 3|120"},
    {"inline_function_joined_and_nested",
     "SELECT count(*), SUM(x.mitad) FROM dbo.Mayores(1, 100) x JOIN s ON s.m = x.m AND s.e = 1",
     "2|135"},
    {"inline_function_calling_functions",
     "SELECT m, mitad FROM dbo.Mayores(1, 100.00) ORDER BY mitad DESC", "2|75; 3|60"},
    {"cross_apply_inline_function",
     "SELECT x.e, a.m FROM (SELECT DISTINCT e FROM s) x CROSS APPLY dbo.Meses(x.e) a "
     "WHERE a.v > 100 ORDER BY x.e, a.m",
     "1|2; 1|3"},
    {"outer_apply_inline_function",
     "SELECT x.e, a.mitad FROM (VALUES (1), (2)) x (e) OUTER APPLY dbo.Mayores(x.e, 140) a "
     "ORDER BY x.e",
     "1|75; 2|NULL"},
    {"object_id_by_type",
     "SELECT CASE WHEN OBJECT_ID('dbo.Neto', 'FN') IS NOT NULL THEN 1 ELSE 0 END, "
     "CASE WHEN OBJECT_ID('dbo.Meses', 'IF') IS NOT NULL THEN 1 ELSE 0 END, "
     "CASE WHEN OBJECT_ID('Neto', 'P') IS NULL THEN 1 ELSE 0 END, "
     "CASE WHEN OBJECT_ID('s', 'U') IS NOT NULL AND OBJECT_ID('s', 'FN') IS NULL THEN 1 ELSE 0 END, "
     "(SELECT xtype FROM sysobjects WHERE name = 'Meses')",
     "1|1|1|1|'IF'"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RoutinesTest : public EngineTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q(kData);
    for (const char* f : kFunctions) q(f);
  }
};

TEST_P(RoutinesTest, GivesSqlServersRows) {
  const Case& c = GetParam();
  try {
    EXPECT_EQ(rows(c.query), c.expected) << c.query;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.query;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, RoutinesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// Calls that name no function, or pass the wrong number of arguments, fail
// with SQL Server's numbers; so does an error inside the body. A body the
// engine cannot run fails its CREATE.
TEST_F(EngineTest, FunctionErrorsAreSqlServers) {
  q(kData);
  for (const char* f : kFunctions) q(f);
  struct {
    const char* sql;
    int number;
  } cases[] = {
      {"SELECT dbo.Nada(1)", 4121},
      {"SELECT * FROM dbo.Nada(1)", 208},
      {"SELECT dbo.Meses(1)", 4121},
      {"SELECT * FROM dbo.Neto(1, 2)", 208},
      {"SELECT dbo.Neto(1)", 313},
      {"SELECT * FROM dbo.Meses(1, 2)", 8144},
      {"SELECT dbo.Neto(1, 100)", 8115},
      {"CREATE FUNCTION dbo.Neto (@a int) RETURNS int AS BEGIN RETURN @a END", 2714},
      {"CREATE FUNCTION dbo.Raro (@a int) RETURNS int AS BEGIN RETURN FORMATO(@a) END", 195},
      {"CREATE FUNCTION dbo.Tabla (@a int) RETURNS @t TABLE (x int) AS BEGIN "
       "INSERT @t VALUES (@a) RETURN END",
       50001},
      {"CREATE FUNCTION dbo.Fuera (@a int) RETURNS TABLE AS RETURN SELECT @b AS x", 137},
      {"DROP FUNCTION dbo.Nada", 3701},
      {"DROP PROCEDURE dbo.Neto", 3701},
      {"EXEC dbo.Neto 1, 2", 2812},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << " -> " << lastError;
  }
  EXPECT_EQ(errorOf("CREATE FUNCTION dbo.Div (@a int) RETURNS int AS BEGIN RETURN 10 / @a END"), 0);
  EXPECT_EQ(errorOf("SELECT dbo.Div(m - 1) FROM s"), 8134) << lastError;
  EXPECT_EQ(rows("SELECT dbo.Div(5)"), "2");
  q("DROP FUNCTION dbo.Neto");
  EXPECT_EQ(errorOf("SELECT dbo.Neto(1, 0)"), 4121) << lastError;
  EXPECT_EQ(errorOf("SELECT m FROM dbo.Mayores(1, 0)"), 4121) << lastError;
  EXPECT_EQ(rows("IF OBJECT_ID('dbo.Neto', 'FN') IS NULL SELECT 'gone'"), "'gone'");
}

}  // namespace
}  // namespace hr::db::tsql::testing
