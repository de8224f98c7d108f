// What SQL Server refuses is refused here too, though SQLite underneath
// would run it: SQLite's own functions and syntax, conditions used as
// values and values as conditions, loose typing. Each row is SQL Server's
// error number (and the start of its message) for the statement.
#include <gtest/gtest.h>

#include <string>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

struct Refused {
  const char* name;
  const char* sql;
  int number;
  const char* message;  // how SQL Server's message begins
};

const Refused kRefused[] = {
    // SQLite's functions are not built-in functions of T-SQL.
    {"ifnull", "SELECT ifnull(a, 0) FROM t", 195, "'IFNULL' is not a recognized built-in function"},
    {"substr", "SELECT substr(b, 1, 2) FROM t", 195, "'SUBSTR' is not a recognized"},
    {"instr", "SELECT instr(b, 'x') FROM t", 195, "'INSTR' is not a recognized"},
    {"group_concat", "SELECT group_concat(b) FROM t", 195, "'GROUP_CONCAT' is not a recognized"},
    {"printf", "SELECT printf('%d', a) FROM t", 195, "'PRINTF' is not a recognized"},
    {"julianday", "SELECT julianday('2026-01-01')", 195, "'JULIANDAY' is not a recognized"},
    {"strftime", "SELECT strftime('%Y', 'now')", 195, "'STRFTIME' is not a recognized"},
    {"typeof", "SELECT typeof(a) FROM t", 195, "'TYPEOF' is not a recognized"},
    {"total", "SELECT total(a) FROM t", 195, "'TOTAL' is not a recognized"},
    {"glob_function", "SELECT glob('a*', b) FROM t", 195, "'GLOB' is not a recognized"},
    {"random", "SELECT random()", 195, "'RANDOM' is not a recognized"},
    {"length", "SELECT length(b) FROM t", 195, "'LENGTH' is not a recognized"},
    {"date_function", "SELECT date('now')", 195, "'DATE' is not a recognized"},
    {"last_insert_rowid", "SELECT last_insert_rowid()", 195, "'LAST_INSERT_ROWID' is not"},
    // SQLite's syntax.
    {"limit", "SELECT a FROM t ORDER BY a LIMIT 1", 102, "Incorrect syntax near"},
    {"limit_offset", "SELECT a FROM t LIMIT 1 OFFSET 1", 102, "Incorrect syntax near"},
    {"delete_limit", "DELETE FROM t LIMIT 1", 102, "Incorrect syntax near"},
    {"concat_bars", "SELECT b || 'x' FROM t", 102, "Incorrect syntax near"},
    {"double_equals", "SELECT a FROM t WHERE a == 1", 102, "Incorrect syntax near"},
    {"is_between_values", "SELECT a FROM t WHERE a IS 1", 102, "Incorrect syntax near"},
    {"is_not_between_values", "SELECT a FROM t WHERE a IS NOT 2", 102, "Incorrect syntax near"},
    {"glob_operator", "SELECT a FROM t WHERE b GLOB 'a*'", 102, "Incorrect syntax near"},
    {"regexp", "SELECT a FROM t WHERE b REGEXP 'a'", 102, "Incorrect syntax near"},
    {"isnull_postfix", "SELECT a FROM t WHERE a ISNULL", 102, "Incorrect syntax near"},
    {"shift", "SELECT a << 2 FROM t", 102, "Incorrect syntax near"},
    // QUOTED_IDENTIFIER is ON: a double-quoted word is a name, not a text.
    {"double_quoted_text", "SELECT a FROM t WHERE b = \"abc\"", 207, "Invalid column name 'abc'."},
    {"double_quoted_value", "INSERT INTO t (b) VALUES (\"x\")", 207, "Invalid column name 'x'."},
    {"insert_or_replace", "INSERT OR REPLACE INTO t VALUES (1, 'a')", 102, "Incorrect syntax near"},
    {"replace_into", "REPLACE INTO t VALUES (1, 'a')", 156, "Incorrect syntax near the keyword"},
    {"autoincrement", "CREATE TABLE u (id integer PRIMARY KEY AUTOINCREMENT)", 102,
     "Incorrect syntax near 'AUTOINCREMENT'."},
    {"pragma", "PRAGMA table_info(t)", 102, "Incorrect syntax near"},
    {"attach", "ATTACH DATABASE 'x.db' AS x", 102, "Incorrect syntax near"},
    {"create_temp_table", "CREATE TEMP TABLE w (a int)", 102, "Incorrect syntax near"},
    {"if_not_exists", "CREATE TABLE IF NOT EXISTS t (a int)", 156, "Incorrect syntax near the keyword"},
    {"untyped_column", "CREATE TABLE w (a)", 102, "Incorrect syntax near ')'."},
    {"rowid", "SELECT rowid FROM t", 207, "Invalid column name 'rowid'."},
    {"sqlite_master", "SELECT name FROM sqlite_master", 208, "Invalid object name 'sqlite_master'."},
    {"sqlite_schema", "SELECT name FROM main.sqlite_schema", 208, "Invalid object name 'sqlite_schema'."},
    {"sqlite_sequence", "SELECT * FROM sqlite_sequence", 208, "Invalid object name"},
    // A condition is not a value ...
    {"comparison_as_value", "SELECT 1 = 1", 102, "Incorrect syntax near '='."},
    {"comparison_in_parentheses", "SELECT (a < 2) FROM t", 102, "Incorrect syntax near '<'."},
    {"comparison_assigned", "DECLARE @b int; SET @b = 2 > 1", 102, "Incorrect syntax near '>'."},
    {"not_as_value", "SELECT NOT a FROM t", 156, "Incorrect syntax near the keyword 'NOT'."},
    {"is_null_as_value", "SELECT a IS NULL FROM t", 156, "Incorrect syntax near the keyword 'IS'."},
    {"like_as_value", "SELECT b LIKE 'a%' FROM t", 156, "Incorrect syntax near the keyword 'LIKE'."},
    {"in_as_argument", "SELECT ABS(a IN (1, 2)) FROM t", 156, "Incorrect syntax near the keyword 'IN'."},
    {"chained_comparison", "SELECT a FROM t WHERE a = 1 = 1", 102, "Incorrect syntax near '='."},
    {"comparison_as_then", "SELECT CASE WHEN a = 1 THEN a > 0 END FROM t", 102, "Incorrect syntax near '>'."},
    // ... nor a value a condition.
    {"column_as_where", "SELECT a FROM t WHERE a", 4145, "An expression of non-boolean type"},
    {"number_as_where", "SELECT a FROM t WHERE 1", 4145, "An expression of non-boolean type"},
    {"variable_as_if", "DECLARE @f bit = 1; IF @f SELECT 1", 4145, "An expression of non-boolean type"},
    {"number_as_while", "WHILE 1 BREAK", 4145, "An expression of non-boolean type"},
    {"number_as_when", "SELECT CASE WHEN 1 THEN 'a' END", 4145, "An expression of non-boolean type"},
    {"number_as_iif", "SELECT IIF(1, 'a', 'b')", 4145, "An expression of non-boolean type"},
    {"value_as_and", "SELECT a FROM t WHERE a = 1 AND 1", 4145, "An expression of non-boolean type"},
    {"column_as_on", "SELECT t.a FROM t JOIN t AS s ON t.a", 4145, "An expression of non-boolean type"},
    {"value_as_having", "SELECT a FROM t GROUP BY a HAVING COUNT(*)", 4145,
     "An expression of non-boolean type"},
    {"value_as_update_where", "UPDATE t SET a = 2 WHERE a", 4145, "An expression of non-boolean type"},
    // Loose typing: text that is not a number does not become one.
    {"text_plus_number", "SELECT 'abc' + 1", 245,
     "Conversion failed when converting the varchar value 'abc' to data type int."},
    {"number_equals_text", "SELECT 1 WHERE 1 = 'abc'", 245,
     "Conversion failed when converting the varchar value 'abc' to data type int."},
    {"column_equals_text", "SELECT a FROM t WHERE a = 'x'", 245,
     "Conversion failed when converting the varchar value 'x' to data type int."},
    {"text_into_int", "INSERT INTO t VALUES ('abc', 'b')", 245,
     "Conversion failed when converting the varchar value 'abc' to data type int."},
    {"substring_of_number", "SELECT SUBSTRING(a, 1, 1) FROM t", 8116,
     "Argument data type int is invalid for argument 1 of substring function."},
    // Only numbers are added up.
    {"sum_of_text", "SELECT SUM(b) FROM t", 8117, "Operand data type varchar is invalid for sum operator."},
    {"avg_of_date", "SELECT AVG(CAST('20260101' AS datetime))", 8117,
     "Operand data type datetime is invalid for avg operator."},
    {"sum_of_bit", "SELECT SUM(CAST(1 AS bit))", 8117, "Operand data type bit is invalid for sum operator."},
    // date and time take no days (datetime does).
    {"date_plus_days", "SELECT CAST('20260101' AS date) + 1", 206,
     "Operand type clash: date is incompatible with int"},
    {"days_plus_date", "DECLARE @d date = '20260101'; SELECT 1 + @d", 206,
     "Operand type clash: date is incompatible with int"},
    {"time_minus_number", "SELECT CAST('10:00' AS time) - 1", 206,
     "Operand type clash: time is incompatible with int"},
    // An offset or positional window function needs the order it counts in.
    {"first_value_unordered", "SELECT FIRST_VALUE(b) OVER (PARTITION BY a) FROM t", 4112,
     "The function 'FIRST_VALUE' must have an OVER clause with ORDER BY."},
    {"last_value_unordered", "SELECT LAST_VALUE(b) OVER () FROM t", 4112,
     "The function 'LAST_VALUE' must have an OVER clause with ORDER BY."},
    // Conversions the chart forbids even when written out.
    {"int_to_text", "SELECT CAST(a AS text) FROM t", 529,
     "Explicit conversion from data type int to text is not allowed."},
    {"money_to_ntext", "SELECT CONVERT(ntext, CAST(1 AS money))", 529,
     "Explicit conversion from data type money to ntext is not allowed."},
    {"int_to_date", "SELECT CAST(a AS date) FROM t", 529,
     "Explicit conversion from data type int to date is not allowed."},
    {"float_to_datetime2", "SELECT CAST(1.5E0 AS datetime2)", 529,
     "Explicit conversion from data type float to datetime2 is not allowed."},
    {"date_to_int", "SELECT CAST(CAST('20260101' AS date) AS int)", 529,
     "Explicit conversion from data type date to int is not allowed."},
    {"time_to_decimal", "SELECT CAST(CAST('10:00' AS time) AS decimal(9,2))", 529,
     "Explicit conversion from data type time to decimal is not allowed."},
    {"date_to_time", "SELECT CAST(CAST('20260101' AS date) AS time)", 529,
     "Explicit conversion from data type date to time is not allowed."},
};

class RefusedTest : public EngineTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedTest, FailsWithSqlServersError) {
  q("CREATE TABLE t (a int NULL, b varchar(10) NULL); INSERT INTO t VALUES (1, 'a')");
  // As a program finds it: a database made before this connection opened.
  db = openEmbedded(folder.path(), "nomina", false);
  const Refused& c = GetParam();
  EXPECT_EQ(errorOf(c.sql), c.number) << lastError;
  EXPECT_EQ(lastError.rfind(c.message, 0), 0u) << lastError;
  // Nothing was changed or made on the way.
  EXPECT_EQ(rows("SELECT COUNT(*), MIN(a), MIN(b) FROM t"), "1|1|'a'");
}

INSTANTIATE_TEST_SUITE_P(Tsql, RefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

// What SQL Server takes stays taken: its own operators and the conditions
// in their places.
TEST_F(EngineTest, SqlServersOwnFormsStillRun) {
  q("CREATE TABLE t (a int NULL, b varchar(10) NULL); INSERT INTO t VALUES (1, 'a'), (2, 'b')");
  runSteps({
      {"SELECT COUNT(*) FROM t WHERE a != 1 AND a !< 2 AND NOT a !> 1", "1", 0},
      {"SELECT IIF(a > 1 AND b LIKE 'b%', 'y', 'n') FROM t ORDER BY a", "'n'; 'y'", 0},
      {"SELECT CASE WHEN a IN (1, 3) OR b IS NULL THEN 1 ELSE 0 END FROM t ORDER BY a", "1; 0", 0},
      {"SELECT 'x' = b FROM t WHERE EXISTS (SELECT 1 FROM t AS s WHERE s.a = t.a) ORDER BY a",
       "'a'; 'b'", 0},
      {"DECLARE @n int = 0; WHILE @n < 3 SET @n = @n + 1; IF @n BETWEEN 3 AND 4 SELECT @n", "3", 0},
      {"SELECT '1' + 1, b + 'x' FROM t WHERE a = '2'", "2|'bx'", 0},
      {"SELECT CAST('20260101' AS datetime) + 1, CAST('20260101' AS smalldatetime) - 1",
       "2026-01-02 00:00:00.000|2025-12-31 00:00:00.000", 0},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
