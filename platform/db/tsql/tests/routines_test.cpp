// Functions of the database (scalar, inline and multi-statement
// table-valued), APPLY over them, DEFAULT for a parameter's default, and how
// they are created, found and dropped; each with the rows SQL Server returns
// for it.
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
    R"(CREATE FUNCTION dbo.Cuenta (@e int) RETURNS int AS
BEGIN
  DECLARE @t TABLE (m int)
  INSERT @t SELECT m FROM s WHERE e = @e
  RETURN (SELECT COUNT(*) FROM @t)
END)",
    // A running total per month, marked past a limit that defaults to 1000.
    R"(CREATE FUNCTION dbo.Acumulado (@e int, @tope numeric(10,2) = 1000)
RETURNS @r TABLE (m int PRIMARY KEY, v numeric(10,2), acumulado numeric(12,2),
                  nota varchar(10) NOT NULL DEFAULT 'ok')
AS
BEGIN
  DECLARE @a numeric(12,2) = 0
  DECLARE @m int = (SELECT MIN(m) FROM s WHERE e = @e)
  WHILE @m IS NOT NULL
  BEGIN
    SELECT @a = @a + v FROM s WHERE e = @e AND m = @m
    INSERT @r (m, v, acumulado) SELECT m, v, @a FROM s WHERE e = @e AND m = @m
    SET @m = (SELECT MIN(m) FROM s WHERE e = @e AND m > @m)
  END
  UPDATE @r SET nota = 'tope' WHERE acumulado > @tope
  RETURN
END)",
    // Values stored as the declared columns: char pads, numeric rounds
    // half away from zero, float keeps its double.
    R"(create function dbo.Partes(@texto varchar(50))
returns @p table (parte char(3), cuarto numeric(5,1), tercio float)
with schemabinding
as
begin
  declare @tmp table (valor varchar(10))
  insert @tmp select value from string_split(@texto, ',')
  insert into @p select valor, len(valor) / 4.0, cast(1 as float) / 3 from @tmp
  return
end)",
    // Calls itself: every level's rows and its own.
    R"(CREATE FUNCTION dbo.Serie (@n int) RETURNS @s TABLE (k int) AS
BEGIN
  IF @n > 0
  BEGIN
    INSERT @s SELECT k FROM dbo.Serie(@n - 1)
    INSERT @s VALUES (@n)
  END
  RETURN
END)",
    R"(CREATE FUNCTION dbo.Divide (@a int) RETURNS @t TABLE (x int) AS
BEGIN
  INSERT @t VALUES (10 / @a)
  RETURN
END)",
    "CREATE FUNCTION dbo.Tasa (@x numeric(10,2), @t numeric(5,2) = 0.16) RETURNS numeric(10,2) "
    "AS BEGIN RETURN @x * @t END",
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
    {"scalar_function_with_table_variable_per_row",
     "SELECT x.e, dbo.Cuenta(x.e) FROM (SELECT DISTINCT e FROM s) x ORDER BY x.e", "1|3; 2|1"},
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
    {"table_function_rows_of_the_body", "SELECT m, v, acumulado, nota FROM dbo.Acumulado(1, 200) ORDER BY m",
     "1|100|100|'ok'; 2|150|250|'tope'; 3|120|370|'tope'"},
    {"table_function_default_argument",
     "SELECT COUNT(*), SUM(acumulado) FROM dbo.Acumulado(1, DEFAULT) WHERE nota = 'ok'", "3|720"},
    {"table_function_variable_and_expression_arguments",
     "DECLARE @e int = 0 SELECT SUM(acumulado), MAX(nota) FROM dbo.Acumulado(@e + 1, 100 * 2)",
     "720|'tope'"},
    {"table_function_joined", "SELECT s.e, a.acumulado FROM s JOIN dbo.Acumulado(1, 200) a ON a.m = s.m WHERE s.e = 2",
     "2|100"},
    {"table_function_correlated_subquery",
     "SELECT x.e, (SELECT MAX(acumulado) FROM dbo.Acumulado(x.e, 0)) FROM (SELECT DISTINCT e FROM s) "
     "x ORDER BY x.e",
     "1|370; 2|50"},
    {"table_function_cross_apply",
     "SELECT x.e, a.m, a.nota FROM (VALUES (1), (2), (3)) x (e) CROSS APPLY dbo.Acumulado(x.e, 100) "
     "a ORDER BY x.e, a.m",
     "1|1|'ok'; 1|2|'tope'; 1|3|'tope'; 2|1|'ok'"},
    {"table_function_outer_apply",
     "SELECT x.e, a.m FROM (VALUES (1), (2), (3)) x (e) OUTER APPLY dbo.Acumulado(x.e, 100) a "
     "WHERE a.m IS NULL OR a.m = 1 ORDER BY x.e",
     "1|1; 2|1; 3|NULL"},
    {"table_function_values_take_declared_types",
     "SELECT parte + '|', cuarto FROM dbo.Partes('ab,cde,g') ORDER BY parte",
     "'ab |'|0.5; 'cde|'|0.8; 'g  |'|0.3"},
    {"table_function_float_keeps_its_double",
     "SELECT COUNT(*) FROM dbo.Partes('a,b') WHERE tercio = CAST(1 AS float) / 3", "2"},
    {"table_function_text_columns_compare_as_sql_server",
     "SELECT COUNT(*) FROM dbo.Partes('AB,x') WHERE parte = 'ab'", "1"},
    {"table_function_recursive", "SELECT COUNT(*), SUM(k), MIN(k) FROM dbo.Serie(6)", "6|21|1"},
    {"table_function_no_rows", "SELECT COUNT(*) FROM dbo.Serie(0)", "0"},
    {"table_function_into_a_table_variable",
     "DECLARE @t TABLE (m int, a numeric(12,2)) INSERT @t SELECT m, acumulado FROM "
     "dbo.Acumulado(1, DEFAULT) SELECT SUM(a) FROM @t",
     "720"},
    {"scalar_default", "SELECT dbo.Tasa(100, DEFAULT), dbo.Tasa(100, 0.5)", "16|50"},
    {"table_function_object_type",
     "SELECT CASE WHEN OBJECT_ID('dbo.Acumulado', 'TF') IS NOT NULL THEN 1 ELSE 0 END, "
     "(SELECT xtype FROM sysobjects WHERE name = 'Serie')",
     "1|'TF'"},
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
      {"CREATE FUNCTION dbo.Tabla (@a int) RETURNS @t TABLE (x varbinary(8)) AS BEGIN "
       "INSERT @t VALUES (@a) RETURN END",
       50001},
      {"CREATE FUNCTION dbo.Fuera (@a int) RETURNS TABLE AS RETURN SELECT @b AS x", 137},
      {"DROP FUNCTION dbo.Nada", 3701},
      {"DROP PROCEDURE dbo.Neto", 3701},
      {"EXEC dbo.Neto 1, 2", 2812},
      {"SELECT * FROM dbo.Acumulado(1)", 313},  // a default is asked for with DEFAULT
      {"SELECT dbo.Tasa(100)", 313},
      {"SELECT * FROM dbo.Acumulado(1, 2, 3)", 8144},
      {"SELECT dbo.Acumulado(1, 2)", 4121},
      {"SELECT * FROM dbo.Divide(0)", 8134},
      {"SELECT x.e FROM (VALUES (0)) x (e) CROSS APPLY dbo.Divide(x.e) d", 8134},
      {"CREATE FUNCTION dbo.Acumulado (@a int) RETURNS @t TABLE (x int) AS BEGIN RETURN END", 2714},
      {"CREATE FUNCTION dbo.Raro (@a int) RETURNS @t TABLE (x int) AS BEGIN INSERT @t "
       "VALUES (FORMATO(@a)) RETURN END",
       195},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << " -> " << lastError;
  }
  // Failed calls leave no table of their frames behind.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM tempdb..sysobjects"), "0");
  EXPECT_EQ(errorOf("CREATE FUNCTION dbo.Div (@a int) RETURNS int AS BEGIN RETURN 10 / @a END"), 0);
  EXPECT_EQ(errorOf("SELECT dbo.Div(m - 1) FROM s"), 8134) << lastError;
  EXPECT_EQ(rows("SELECT dbo.Div(5)"), "2");
  q("DROP FUNCTION dbo.Neto");
  EXPECT_EQ(errorOf("SELECT dbo.Neto(1, 0)"), 4121) << lastError;
  EXPECT_EQ(errorOf("SELECT m FROM dbo.Mayores(1, 0)"), 4121) << lastError;
  EXPECT_EQ(rows("IF OBJECT_ID('dbo.Neto', 'FN') IS NULL SELECT 'gone'"), "'gone'");
}

// A function is kept in the database: another connection finds it, and
// ALTER FUNCTION replaces its body.
TEST_F(RoutinesTest, TableFunctionStoredAndReopened) {
  db.reset();
  db = openEmbedded(folder.path(), "nomina", false);
  EXPECT_EQ(rows("SELECT SUM(acumulado) FROM dbo.Acumulado(1, DEFAULT)"), "720");
  q(R"(ALTER FUNCTION dbo.Serie (@n int) RETURNS @s TABLE (k int, doble int) AS
BEGIN
  INSERT @s VALUES (@n, 2 * @n)
  RETURN
END)");
  EXPECT_EQ(rows("SELECT k, doble FROM dbo.Serie(4)"), "4|8");
  q("DROP FUNCTION dbo.Serie");
  EXPECT_EQ(errorOf("SELECT * FROM dbo.Serie(1)"), 208) << lastError;
}

}  // namespace
}  // namespace hr::db::tsql::testing
