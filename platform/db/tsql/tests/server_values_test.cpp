// Statements whose answer differs from SQL Server's by a value, not by an
// error, when the engine gets it wrong: which rows an UPDATE ... FROM
// changes, how a number is rounded into a whole number, where a date's
// range ends, when arithmetic overflows. The expected values are SQL
// Server's documented results, worked out by hand.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

class ServerValuesTest : public EngineTest {};

// The target of UPDATE/DELETE ... FROM named by its table binds to that
// table's one reference in FROM, aliased or not; two references make the
// name ambiguous. Each step changes rows inside a transaction it rolls back,
// so every step starts from the same three rows.
TEST_F(ServerValuesTest, UpdateFromBindsTheTargetToItsOneReferenceInFrom) {
  q("CREATE TABLE t1 (fname varchar(20), year int); CREATE TABLE t2 (fname varchar(20), x int); "
    "INSERT INTO t1 VALUES ('isaac', 1), ('bob', 2), ('ann', 3); INSERT INTO t2 VALUES ('isaac', 10)");
  const char* after = "; SET @n = @@ROWCOUNT; SELECT @n, fname, year FROM t1 ORDER BY fname; ROLLBACK";
  auto step = [&](const char* change) {
    return std::string("DECLARE @n int; BEGIN TRAN; ") + change + after;
  };
  std::vector<std::string> sql = {
      step("UPDATE t1 SET year = 5 FROM t1 a WHERE a.fname = 'isaac'"),
      step("UPDATE t1 SET year = b.x FROM t1 a LEFT JOIN t2 b ON b.fname = a.fname "
           "WHERE a.fname IN ('isaac', 'bob')"),
      step("UPDATE t1 SET year = 9 FROM t2 b JOIN t1 AS a ON a.fname = b.fname"),
      step("UPDATE t1 SET year = a.year * 10 FROM t1 a"),
      "UPDATE t1 SET year = 0 FROM t1 a JOIN t1 b ON a.fname = b.fname",
      "DELETE t1 FROM t1 a JOIN t1 b ON a.fname = b.fname",
  };
  runSteps({
      {sql[0].c_str(), "1|'ann'|3; 1|'bob'|2; 1|'isaac'|5", 0},
      {sql[1].c_str(), "2|'ann'|3; 2|'bob'|NULL; 2|'isaac'|10", 0},
      {sql[2].c_str(), "1|'ann'|3; 1|'bob'|2; 1|'isaac'|9", 0},
      {sql[3].c_str(), "3|'ann'|30; 3|'bob'|20; 3|'isaac'|10", 0},
      {sql[4].c_str(), nullptr, 8154},
      {sql[5].c_str(), nullptr, 8154},
  });
}


// money becomes a whole number rounded half away from zero, wherever it is
// converted; numeric and float drop their fraction (see
// conversion_cases_test.cpp).
TEST_F(ServerValuesTest, MoneyRoundsToTheNearestWholeNumber) {
  q("CREATE TABLE w (i int, t tinyint)");
  q("CREATE PROCEDURE sueldo @m money OUTPUT AS SET @m = @m + 0.56");
  q("CREATE PROCEDURE entero @i int AS SELECT @i");
  runSteps({
      {"SELECT CAST(CAST(1.56 AS money) AS int)", "2", 0},
      {"SELECT CONVERT(int, CAST(99.99 AS money))", "100", 0},
      {"SELECT CAST(CAST(1234.5678 AS money) AS bigint)", "1235", 0},
      {"SELECT CAST(CAST(-2.5 AS money) AS int), CAST(CAST(1.5 AS smallmoney) AS smallint)", "-3|2", 0},
      {"SELECT CAST(CAST(2147483647.5 AS money) AS int)", nullptr, 8115},
      {"DECLARE @m money = 99.99; DECLARE @i int = @m; SELECT @i", "100", 0},
      {"DECLARE @m money = 1.56, @i int; SET @i = @m; SELECT @i", "2", 0},
      {"DECLARE @m money = 1234.5678, @i int; SELECT @i = @m; SELECT @i", "1235", 0},
      // Read and written row by row: 0 + 1.56 is 2, then 2 + 1.56 is 4.
      {"DECLARE @i int = 0; SELECT @i = @i + m FROM (VALUES (CAST(1.56 AS money)), "
       "(CAST(1.56 AS money))) AS v (m); SELECT @i",
       "4", 0},
      {"INSERT INTO w VALUES (CAST(99.99 AS money), CAST(1.56 AS smallmoney)); SELECT i, t FROM w",
       "100|2", 0},
      {"UPDATE w SET i = CAST(1234.5678 AS money); SELECT i FROM w", "1235", 0},
      {"DECLARE @i int = 1; EXEC sueldo @i OUTPUT; SELECT @i", "2", 0},
      {"DECLARE @m money = 1.56; EXEC entero @m", "2", 0},
      {"DECLARE c CURSOR LOCAL FOR SELECT CAST(99.99 AS money); DECLARE @i int; OPEN c; "
       "FETCH c INTO @i; CLOSE c; DEALLOCATE c; SELECT @i",
       "100", 0},
  });
}

// Dates run from 0001-01-01 to 9999-12-31: the last month's end is a
// date, one past it is 517, and a year written with four digits is that
// year, however small.
TEST_F(ServerValuesTest, DatesKeepTheirYearsToTheEndsOfTheRange) {
  runSteps({
      {"SELECT EOMONTH('9999-12-31')", "d9999-12-31", 0},
      {"SELECT EOMONTH('9999-11-15', 1)", "d9999-12-31", 0},
      {"SELECT EOMONTH('9999-12-01', 1)", nullptr, 517},
      {"SELECT EOMONTH('0001-01-15', -1)", nullptr, 517},
      {"SELECT CAST('0001-01-31' AS date)", "d0001-01-31", 0},
      {"SELECT EOMONTH(CAST('00010210' AS date)), YEAR(CAST('0099-06-30' AS date))", "d0001-02-28|99", 0},
  });
}

// Arithmetic whose result does not fit its type is 8115, never a wrapped
// or widened value: ROUND keeps its argument's numeric(p,s), money ends at
// +-922,337,203,685,477.5807, AVG of int sums in int, and a decimal
// product is numeric(38, s) with s cut to leave room for its integral
// digits (never below 6 when it had more).
TEST_F(ServerValuesTest, ArithmeticPastItsTypeIsAnOverflow) {
  runSteps({
      // 748.58 is numeric(5,2): 1000.00 needs six digits.
      {"SELECT ROUND(748.58, -3)", nullptr, 8115},
      {"SELECT ROUND(CAST(-999.5 AS numeric(4,1)), 0)", nullptr, 8115},
      {"SELECT CAST(922337203685478 AS money)", nullptr, 8115},
      {"SELECT CAST(-922337203685477.5809 AS money)", nullptr, 8115},
      {"SELECT CAST(214748.3648 AS smallmoney)", nullptr, 8115},
      {"SELECT CAST(922337203685477.5807 AS money) + CAST(0.0001 AS money)", nullptr, 8115},
      {"SELECT CAST(92233720368547.7581 AS money) * CAST(10 AS money)", nullptr, 8115},
      {"SELECT CONVERT(varchar(30), CAST(-922337203685477.5808 AS money), 2)",
       "'-922337203685477.5808'", 0},
      // 2147483647 + 1 overflows the int the average is summed in.
      {"SELECT AVG(x) FROM (VALUES (2147483647), (1)) AS v (x)", nullptr, 8115},
      {"SELECT AVG(CAST(x AS bigint)) FROM (VALUES (2147483647), (1)) AS v (x)", "1073741824", 0},
      // numeric(17,0) * numeric(22,13): numeric(38,11), the 13 places
      // rounded to 11.
      {"SELECT CAST(-80000000599999996 * 240000000.0003900000018 AS varchar(50))",
       "'-19200000144031199040377999.99951999999'", 0},
      // numeric(20,0) * numeric(19,0) is numeric(38,0): 39 digits do not fit.
      {"SELECT 99999999999999999999 * 9999999999999999999", nullptr, 8115},
  });
}

// datetime counts time in 1/300 s ticks from 1753-01-01 to 9999-12-31;
// smalldatetime in minutes; datetime2(n) and time(n) keep n of 7
// fractional digits, time wrapping at midnight.
TEST_F(ServerValuesTest, DateTimesKeepTheirTypesPrecisionAndRange) {
  runSteps({
      {"SELECT CAST('2020-01-01 23:59:59.999' AS datetime)", "2020-01-02 00:00:00.000", 0},
      {"SELECT CAST('2020-01-01 10:00:00.001' AS datetime), CAST('2020-01-01 10:00:00.002' AS datetime), "
       "CAST('2020-01-01 10:00:00.005' AS datetime), CAST('2020-01-01 10:00:00.008' AS datetime)",
       "2020-01-01 10:00:00.000|2020-01-01 10:00:00.003|2020-01-01 10:00:00.007|"
       "2020-01-01 10:00:00.007",
       0},
      {"DECLARE @d datetime = '2020-01-01 10:00:00.996'; SELECT @d, DATEADD(ms, 2, @d)",
       "2020-01-01 10:00:00.997|2020-01-01 10:00:01.000", 0},
      {"SELECT CAST('17521231' AS datetime)", nullptr, 242},
      {"SELECT CAST('17530101' AS datetime)", "1753-01-01 00:00:00.000", 0},
      {"SELECT DATEADD(year, 1, CAST('9999-06-01' AS datetime))", nullptr, 517},
      {"SELECT DATEADD(day, -1, CAST('17530101' AS datetime))", nullptr, 517},
      {"SELECT CAST(999999999 AS datetime)", nullptr, 8115},
      {"SELECT CAST('13:01:59' AS time)", "'13:01:59.0000000'", 0},
      {"SELECT DATEADD(hour, 1, CAST('13:01:59' AS time)), DATEADD(hour, 12, CAST('13:01:59' AS time))",
       "'14:01:59.0000000'|'01:01:59.0000000'", 0},
      {"SELECT CAST('13:01:59.1234567' AS time(3)), CAST('13:01:59.1235' AS time(3)), "
       "CAST('13:01:59.5' AS time(0))",
       "'13:01:59.123'|'13:01:59.124'|'13:02:00'", 0},
      {"DECLARE @t time(2) = '08:30:15.125'; SELECT @t", "'08:30:15.13'", 0},
      {"SELECT CAST('2020-01-01 10:00:29.999' AS smalldatetime), "
       "CAST('2020-01-01 10:00:29.998' AS smalldatetime)",
       "2020-01-01 10:01:00.000|2020-01-01 10:00:00.000", 0},
      {"SELECT CAST(CAST('2020-01-01 10:00:00.1234567' AS datetime2(4)) AS varchar(30)), "
       "CAST(CAST('2020-01-01 10:00:00.1234567' AS datetime2) AS varchar(30))",
       "'2020-01-01 10:00:00.1235'|'2020-01-01 10:00:00.1234567'", 0},
      {"SELECT CAST(CAST('0001-01-01' AS datetime2(0)) AS varchar(30))", "'0001-01-01 00:00:00'", 0},
      // A date stays a date: DATEADD gives a date and takes no part of a
      // day; as text it reads yyyy-mm-dd unless a style says otherwise.
      {"DECLARE @d date = '2024-02-28'; SELECT CAST(DATEADD(day, 2, @d) AS varchar(30)), "
       "CAST(DATEADD(month, 1, @d) AS varchar(30))",
       "'2024-03-01'|'2024-03-28'", 0},
      {"SELECT DATEADD(hour, 1, CAST('2024-03-05' AS date))", nullptr, 9810},
      {"SELECT CAST(CAST('2024-03-05' AS date) AS varchar(30)), "
       "CONVERT(varchar(30), CAST('2024-03-05' AS date)), "
       "CONVERT(varchar(30), CAST('2024-03-05' AS date), 103)",
       "'2024-03-05'|'2024-03-05'|'05/03/2024'", 0},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
