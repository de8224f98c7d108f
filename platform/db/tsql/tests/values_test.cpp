// Numbers and texts as SQL Server keeps them: exact decimals with the
// result precision and scale of each operator, values taking the type of
// the column or variable they go into, and the errors when they do not fit.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

struct Case {
  const char* name;
  const char* setup;
  const char* query;
  const char* expected;
};

// Expected rows are what SQL Server returns for the same statements.
const Case kCases[] = {
    {"ten_dimes_make_one",
     "CREATE TABLE m (x numeric(18,2)) DECLARE @i int = 0 WHILE @i < 10 BEGIN "
     "INSERT INTO m VALUES (0.10) SET @i = @i + 1 END",
     "SELECT CASE WHEN SUM(x) = 1.00 THEN 1 ELSE 0 END, CAST(SUM(x) AS varchar(40)) FROM m",
     "1|'1.00'"},
    {"having_sum_zero",
     "CREATE TABLE m (g int, x numeric(18,2)) INSERT INTO m VALUES (1, 0.10), (1, 0.20), "
     "(1, -0.30), (2, 0.10)",
     "SELECT g FROM m GROUP BY g HAVING SUM(x) = 0", "1"},
    {"money_sum_keeps_four_places",
     "CREATE TABLE m (x money) INSERT INTO m VALUES (0.0001), (1234567.8901), (0.1), (0.2)",
     "SELECT CAST(SUM(x) AS float), CASE WHEN SUM(x) = 1234568.1902 THEN 1 ELSE 0 END FROM m",
     "1234568.19|1"},
    {"window_sum_exact",
     "CREATE TABLE m (g int, x numeric(10,2)) INSERT INTO m VALUES (1, 0.10), (1, 0.20), "
     "(2, 0.30)",
     "SELECT g, CASE WHEN SUM(x) OVER (PARTITION BY g) = 0.30 THEN 1 ELSE 0 END FROM m "
     "ORDER BY g, x",
     "1|1; 1|1; 2|1"},
    {"division_scale_six", "",
     "SELECT CAST(7/2.0 AS varchar(40)), CAST(2.0/3 AS varchar(40)), CAST(1/3.00 AS varchar(40))",
     "'3.500000'|'0.666666'|'0.333333'"},
    {"sum_and_product_scales", "",
     "SELECT CAST(0.1 + 0.20 AS varchar(40)), CAST(1.10 * 2.05 AS varchar(40)), "
     "CAST(10 - 0.125 AS varchar(40)), CAST(7.5 % 2 AS varchar(40))",
     "'0.30'|'2.2550'|'9.875'|'1.5'"},
    {"avg_scale_six",
     "CREATE TABLE m (x numeric(10,2)) INSERT INTO m VALUES (1.00), (2.00), (2.00)",
     "SELECT CAST(AVG(x) AS varchar(40)), CAST(SUM(x) AS varchar(40)) FROM m",
     "'1.666666'|'5.00'"},
    {"money_keeps_four_places", "",
     "SELECT CAST(CAST(1 AS money) / 3 * 3 AS float), CAST(CAST(2.5 AS money) * 3 AS varchar(20))",
     "0.9999|'7.50'"},
    {"assignment_rounds_half_away",
     "CREATE TABLE r (v numeric(18,2), i int, s smallint) "
     "INSERT INTO r VALUES (200*116.67/100*1.00001, 5/2.0, -7.9)",
     "DECLARE @a numeric(10,2) = 2.675, @b numeric(10,2) = -2.675, @c numeric(10,2) "
     "SET @c = '1.005' SELECT CAST(v AS varchar(40)), i, s, @a, @b, @c FROM r",
     "'233.34'|2|-7|2.68|-2.68|1.01"},
    {"update_rounds_to_column",
     "CREATE TABLE r (v numeric(18,2)) INSERT INTO r VALUES (233.34) "
     "UPDATE r SET v = v * 1.005",
     "SELECT CAST(v AS varchar(40)) FROM r", "'234.51'"},
    {"round_is_exact", "",
     "SELECT CAST(ROUND(2.675, 2) AS varchar(20)), CAST(ROUND(-2.675, 2) AS varchar(20)), "
     "CAST(ROUND(1234.5678, -2) AS varchar(20)), CAST(ROUND(2.679, 2, 1) AS varchar(20))",
     "'2.680'|'-2.680'|'1200.0000'|'2.670'"},
    {"decimal_text_keeps_scale",
     "CREATE TABLE r (v numeric(12,3)) INSERT INTO r VALUES (5)",
     "SELECT CONVERT(varchar(20), v), CAST(v * 2 AS varchar(20)) FROM r", "'5.000'|'10.000'"},
    {"texts_and_dates_that_fit_are_stored_as_given",
     "CREATE TABLE u (v varchar(5), c char(3), d datetime) "
     "INSERT INTO u VALUES ('ñandú', 'abc', '20240229 10:30')",
     "SELECT v + '|', c + '|', d FROM u", "'ñandú|'|'abc|'|2024-02-29 10:30:00.000"},
    {"char_pads_and_blanks_fit",
     "CREATE TABLE t (c char(4), v varchar(3)) INSERT INTO t VALUES ('ab', 'xy   ')",
     "SELECT c + '|', v + '|' FROM t", "'ab  |'|'xy |'"},
    {"isnull_takes_first_type", "",
     "DECLARE @c varchar(1), @n int SELECT isnull(@c, 'NO'), isnull(@c, rtrim('SI  ')), "
     "isnull(@n, 2.9)",
     "'N'|'S'|2"},
    {"select_accumulates_in_order",
     "CREATE TABLE p (c varchar(5)) INSERT INTO p VALUES ('ADM'), ('CON'), ('ALM')",
     "DECLARE @s varchar(100) = '', @d varchar(100) = '', @n int = 0 "
     "SELECT @s = @s + CASE WHEN @s = '' THEN '' ELSE ',' END + c FROM p ORDER BY c "
     "SELECT @d = @d + c + ';', @n = @n + 1 FROM p ORDER BY c DESC SELECT @s, @d, @n",
     "'ADM,ALM,CON'|'CON;ALM;ADM;'|3"},
    {"language_and_datefirst", "",
     "SET LANGUAGE Español SELECT DATENAME(month, '20240315'), DATENAME(weekday, '20240317'), "
     "@@LANGUAGE, @@DATEFIRST, DATEPART(weekday, '20240317'), CAST('05/04/2024' AS datetime) "
     "SET LANGUAGE us_english SELECT 0",
     "'marzo'|'domingo'|'Español'|1|7|2024-04-05 00:00:00.000"},
    {"us_english_and_set_datefirst", "",
     "SET LANGUAGE us_english DECLARE @a varchar(20) = DATENAME(weekday, '20240318'), "
     "@m varchar(20) = DATENAME(month, '20240318'), @d int = DATEPART(dw, '20240318'), "
     "@o datetime = CAST('05/04/2024' AS datetime) SET DATEFIRST 1 "
     "SELECT @a, @m, @d, DATEPART(dw, '20240318'), DATEPART(dw, '20240317'), @@DATEFIRST, @o, "
     "@@LANGUAGE",
     "'Monday'|'March'|2|1|7|1|2024-05-04 00:00:00.000|'us_english'"},
    {"whole_numbers_keep_the_wider_type",
     "CREATE TABLE w (i int, s smallint) INSERT INTO w VALUES (2147483647, 32767)",
     "DECLARE @b bigint = 2147483647 "
     "SELECT 2147483648 + 1, @b + 1, s + 1, CAST(i AS bigint) + i, 7 / 2, -7 / 2, -7 % 2, "
     "SUM(CAST(i AS bigint) + 1) FROM w",
     "2147483649|2147483648|32768|4294967294|3|-3|-1|2147483648"},
    {"select_assign_without_rows_keeps_value", "CREATE TABLE p (c varchar(5))",
     "DECLARE @s varchar(10) = 'x' SELECT @s = @s + c FROM p SELECT @s", "'x'"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ValuesTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ValuesTest, GivesSqlServersValues) {
  const Case& c = GetParam();
  try {
    if (*c.setup) q(c.setup);
    EXPECT_EQ(rows(c.query), c.expected) << c.query;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.query;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, ValuesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// A value that does not fit fails the statement with SQL Server's number
// and leaves the table as it was.
TEST_F(EngineTest, ValuesThatDoNotFitAreErrorsAndWriteNothing) {
  q("CREATE TABLE t (c varchar(3), n numeric(5,2), i int, k smallint, b tinyint)");
  q("INSERT INTO t (c) VALUES ('abc')");
  struct {
    const char* sql;
    int number;
  } cases[] = {
      {"INSERT INTO t (c) VALUES ('abcd')", 8152},
      {"INSERT INTO t (c) VALUES ('ñand')", 8152},
      {"INSERT INTO t (c) SELECT 'ab' UNION ALL SELECT 'abcd'", 8152},
      {"UPDATE t SET c = c + 'x'", 8152},
      {"INSERT INTO t (n) VALUES (1000)", 8115},
      {"INSERT INTO t (c, n) SELECT 'a', 999.99 UNION ALL SELECT 'b', 999.996", 8115},
      {"INSERT INTO t (i) VALUES (3000000000)", 8115},
      {"INSERT INTO t (i) SELECT 2147483647 + 1", 8115},
      {"INSERT INTO t (k) VALUES (40000)", 220},
      {"INSERT INTO t (b) VALUES (-1)", 220},
      {"DECLARE @n numeric(5,2) SET @n = 1000", 8115},
      {"DECLARE @i int SET @i = 3000000000", 8115},
      {"SELECT CAST(12345.6 AS numeric(4,1))", 8115},
      {"SELECT CAST('3000000000' AS int)", 248},
      {"SELECT CAST('70000' AS smallint)", 244},
      {"SELECT CAST(300 AS tinyint)", 220},
      {"SELECT SUBSTRING('abc', 1, 3000000000)", 8115},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << " -> " << lastError;
  }
  EXPECT_EQ(rows("SELECT count(*), max(c) FROM t"), "1|'abc'");
}

// Arithmetic on whole numbers runs in the type of its wider operand: past
// that type's range the statement fails as on SQL Server, never with a
// value of a wider type.
TEST_F(EngineTest, WholeNumberArithmeticOverflowsItsType) {
  q("CREATE TABLE w (i int, t tinyint, k smallint) INSERT INTO w VALUES (2147483647, 200, 32000)");
  struct {
    const char* sql;
    int number;
  } cases[] = {
      {"SELECT 2147483647 + 1", 8115},
      {"SELECT -2147483647 - 2", 8115},
      {"SELECT 65536 * 65536", 8115},
      {"SELECT i + 1 FROM w", 8115},
      {"DECLARE @i int = -2147483648 SELECT @i / -1", 8115},
      {"DECLARE @b bigint = 9223372036854775807 SELECT @b + 1", 8115},
      {"DECLARE @b bigint = 4294967296 SELECT @b * @b", 8115},
      {"SELECT t + t FROM w", 220},
      {"SELECT k * CAST(2 AS smallint) FROM w", 220},
      {"SELECT t * k FROM w", 220},
      {"SELECT SUM(i) FROM (SELECT i FROM w UNION ALL SELECT 1) x", 8115},
      {"SELECT SUM(i) OVER () FROM (SELECT i FROM w UNION ALL SELECT 1) x", 8115},
      {"SELECT 1 / 0", 8134},
      {"SELECT 1 % 0", 8134},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << " -> " << lastError;
  }
  EXPECT_NE(lastError.find("Divide by zero"), std::string::npos) << lastError;
  errorOf("SELECT 2147483647 + 1");
  EXPECT_EQ(lastError.rfind("Arithmetic overflow error converting expression to data type int.", 0),
            0u)
      << lastError;
  errorOf("SELECT t + t FROM w");
  EXPECT_EQ(lastError.rfind("Arithmetic overflow error for data type tinyint, value = 400.", 0), 0u)
      << lastError;
  // An int operand widens tinyint and smallint.
  EXPECT_EQ(rows("SELECT t + 100, k + 1000, t * 1000 FROM w"), "300|33000|200000");
}

// CHECK and FOREIGN KEY constraints refuse the statement with 547 and
// write nothing of it; a table others reference cannot be dropped.
TEST_F(EngineTest, ConstraintsRefuseRowsThatBreakThem) {
  q("CREATE TABLE empresas (empresa int NOT NULL PRIMARY KEY, nombre varchar(20))");
  q("CREATE TABLE empleados (empresa int NOT NULL, codigo int NOT NULL, "
    "sueldo numeric(10,2) CONSTRAINT CK_sueldo CHECK (sueldo >= 0), "
    "tipo char(1) NULL CHECK (tipo IN ('A', 'B')), "
    "CONSTRAINT FK_empleados_empresas FOREIGN KEY (empresa) REFERENCES dbo.empresas (empresa))");
  q("CREATE TABLE bajas (empresa int NULL, motivo varchar(10))");
  q("ALTER TABLE bajas WITH CHECK ADD CONSTRAINT FK_bajas FOREIGN KEY (empresa) REFERENCES "
    "empresas (empresa)");
  q("INSERT INTO empresas VALUES (1, 'Uno'), (2, 'Dos')");
  q("INSERT INTO empleados VALUES (1, 10, 100, 'A'), (2, 20, 0, NULL)");
  q("INSERT INTO bajas VALUES (NULL, 'sin dato')");
  struct {
    const char* sql;
    const char* text;
  } cases[] = {
      {"INSERT INTO empleados VALUES (1, 11, -1, 'A')",
       "The INSERT statement conflicted with the CHECK constraint \"CK_sueldo\"."},
      {"INSERT INTO empleados VALUES (1, 11, 5, 'A'), (1, 12, 5, 'X')",
       "conflicted with the CHECK constraint"},
      {"UPDATE empleados SET sueldo = sueldo - 50",
       "The UPDATE statement conflicted with the CHECK constraint \"CK_sueldo\"."},
      {"INSERT INTO empleados VALUES (3, 30, 1, 'A')",
       "The INSERT statement conflicted with the FOREIGN KEY constraint "
       "\"FK_empleados_empresas\". The conflict occurred in database \"nomina\", table "
       "\"dbo.empresas\", column 'empresa'."},
      {"UPDATE empleados SET empresa = 9 WHERE codigo = 10", "FOREIGN KEY constraint"},
      {"INSERT INTO bajas VALUES (7, 'x')", "FOREIGN KEY constraint \"FK_bajas\""},
      {"DELETE FROM empresas WHERE empresa = 2",
       "The DELETE statement conflicted with the REFERENCE constraint \"FK_empleados_empresas\"."},
      {"UPDATE empresas SET empresa = 5 WHERE empresa = 1", "REFERENCE constraint"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), 547) << c.sql << " -> " << lastError;
    EXPECT_NE(lastError.find(c.text), std::string::npos) << c.sql << " -> " << lastError;
  }
  EXPECT_EQ(rows("SELECT count(*), sum(sueldo), min(empresa) FROM empleados"), "2|100|1");
  EXPECT_EQ(rows("SELECT count(*) FROM empresas"), "2");
  EXPECT_EQ(errorOf("DROP TABLE empresas"), 3726) << lastError;
  // NULL keys and rows nobody references pass; dropping the children frees the parent.
  q("UPDATE empresas SET nombre = 'Otra' WHERE empresa = 2");
  q("DROP TABLE empleados");
  q("DROP TABLE bajas");
  q("DELETE FROM empresas WHERE empresa = 2");
  q("DROP TABLE empresas");
  EXPECT_EQ(rows("SELECT count(*) FROM sysobjects WHERE xtype = 'U'"), "0");
}

}  // namespace
}  // namespace hr::db::tsql::testing
