// Decimals past 15 significant digits (up to 38) are exact wherever the
// engine computes or keeps them: arithmetic at SQL Server's result
// precision and scale, SUM/AVG, variables, comparisons, ORDER BY, GROUP BY,
// MIN/MAX, conversions, and the number a program reads. A table column
// keeps only values of at most 15 significant digits (or whole numbers
// within 64 bits): a wider one stored there is 8115 and writes nothing.
//
// Expected values follow SQL Server's rules: + and - scale max(s1,s2);
// * scale s1+s2; / scale max(6, s1+p2+1); past 38 digits the scale gives
// way down to 6; division truncates, the rest rounds half away from zero;
// a decimal made text keeps its scale.
#include <cstdlib>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

struct Case {
  const char* name;
  const char* query;
  const char* expected;
};

// t: a numeric(18,2) column a with ids; amounts of 15 digits each sum past 15.
const char kSetup[] =
    "CREATE TABLE t (id int, a numeric(18,2)) "
    "INSERT INTO t VALUES (1, 99.99), (2, 100.01), (3, -5.00), (4, 0.00), (5, 99.99) "
    "CREATE TABLE big (n numeric(38,4), m money) "
    "INSERT INTO big VALUES (99999999999.9999, 99999999999.9999), "
    "(99999999999.9999, 99999999999.9999), (99999999999.9999, 99999999999.9999)";

const Case kCases[] = {
    // numeric(18,2) / int: numeric(29,13), truncated; a literal 7 is
    // numeric(1,0): numeric(23,6).
    {"division_scale",
     "DECLARE @seven int = 7 SELECT CAST(CAST(1000 AS numeric(18,2)) / @seven AS varchar(40)), "
     "CAST(CAST(1000 AS numeric(18,2)) / 7 AS varchar(40))",
     "'142.8571428571428'|'142.857142'"},
    // numeric(10,4) / numeric(10,4): numeric(25,15).
    {"division_of_decimals",
     "SELECT CAST(CAST(20 AS numeric(10,4)) / CAST(3 AS numeric(10,4)) AS varchar(40)), "
     "CAST(7 / 2.0 AS varchar(20))",
     "'6.666666666666666'|'3.500000'"},
    // numeric(38,0) / int: 49 digits wanted, 38 integral ones kept, scale 6.
    {"division_past_38_digits",
     "SELECT CAST(CAST(1234567890123456789012 AS numeric(38,0)) / 7 AS varchar(50))",
     "'176366841446208112716.000000'"},
    {"variable_keeps_its_value",
     "DECLARE @v numeric(18,6) = 1234567890.123456 "
     "DECLARE @p numeric(38,20) = 1.12345678901234567890 DECLARE @two int = 2 "
     "SELECT CAST(@v AS varchar(30)), CAST(@p AS varchar(50)), CAST(@p * @two AS varchar(50))",
     // numeric(38,20) * int(10,0): 49 digits, 29 integral, scale 9, rounded.
     "'1234567890.123456'|'1.12345678901234567890'|'2.246913578'"},
    {"set_accumulates_exactly",
     "DECLARE @s numeric(30,20) = 0 DECLARE @k int = 0 "
     "WHILE @k < 3 BEGIN SET @s = @s + 0.10000000000000000001 SET @k = @k + 1 END "
     "SELECT CAST(@s AS varchar(50))",
     "'0.30000000000000000003'"},
    {"more_than_15_integral_digits", "SELECT CAST(CAST(1234567890123456.78 AS numeric(18,2)) AS varchar(30))",
     "'1234567890123456.78'"},
    // SUM of numeric(38,4) is numeric(38,4); AVG numeric(38,6); money keeps 4 places.
    {"sum_and_avg_past_15_digits",
     "SELECT CAST(SUM(n) AS varchar(40)), CAST(AVG(n) AS varchar(40)), "
     "CONVERT(varchar(40), SUM(m), 2) FROM big",
     "'299999999999.9997'|'99999999999.999900'|'299999999999.9997'"},
    {"sum_as_window_function", "SELECT TOP 1 CAST(SUM(n) OVER () AS varchar(40)) FROM big",
     "'299999999999.9997'"},
    {"sum_compared_in_having",
     "SELECT COUNT(*) FROM big HAVING SUM(n) = 299999999999.9997 AND SUM(n) > 299999999999.9996 "
     "AND SUM(n) < 299999999999.9998",
     "3"},
    {"computed_values_compare_exactly",
     "DECLARE @seven int = 7 SELECT CASE WHEN CAST(1000 AS numeric(18,2)) / @seven < 142.8571428571429 THEN 1 ELSE 0 END, "
     "CASE WHEN CAST(1000 AS numeric(18,2)) / @seven = 142.8571428571428 THEN 1 ELSE 0 END, "
     "CASE WHEN CAST(1000 AS numeric(18,2)) / @seven > 142.857142857142 THEN 1 ELSE 0 END, "
     "CASE CAST(1000 AS numeric(18,2)) / @seven WHEN 142.857142857143 THEN 'rounded' "
     "WHEN 142.8571428571428 THEN 'exact' END, "
     "CASE WHEN CAST(2 AS numeric(38,20)) / 3 BETWEEN 0.66666666666666666666 AND 0.6666666666666666667 "
     "THEN 1 ELSE 0 END",
     "1|1|1|'exact'|1"},
    // A column against a wide value: each operator, the column's rows as they are.
    {"column_against_wide_variable",
     "DECLARE @v numeric(38,16) = 99.9900000000000001 "
     "SELECT (SELECT COUNT(*) FROM t WHERE a > @v), (SELECT COUNT(*) FROM t WHERE a >= @v), "
     "(SELECT COUNT(*) FROM t WHERE a < @v), (SELECT COUNT(*) FROM t WHERE a <= @v), "
     "(SELECT COUNT(*) FROM t WHERE a = @v), (SELECT COUNT(*) FROM t WHERE a <> @v), "
     "(SELECT COUNT(*) FROM t WHERE a BETWEEN -5 AND @v), "
     "(SELECT COUNT(*) FROM t WHERE a IN (@v, 100.01)), "
     "(SELECT COUNT(*) FROM t WHERE a NOT IN (@v)), "
     "(SELECT COUNT(*) FROM t WHERE @v < a)",
     "1|1|4|4|0|5|4|1|5|1"},
    // Against whole numbers past 15 digits and below zero: the nearest
    // stored values on either side.
    {"column_against_wide_values_at_the_edges",
     "CREATE TABLE e (n numeric(20,1)) "
     "INSERT INTO e VALUES (999999999999999), (1000000000000000), (1234567890123456789), "
     "(-0.1), (0) "
     "DECLARE @a numeric(16,1) = 999999999999999.5 "
     "DECLARE @b numeric(20,1) = 1234567890123456789.5 "
     "DECLARE @c numeric(21,20) = -0.10000000000000000001 "
     "SELECT (SELECT COUNT(*) FROM e WHERE n > @a), (SELECT COUNT(*) FROM e WHERE n < @a), "
     "(SELECT CAST(MAX(n) AS varchar(30)) FROM e WHERE n <= @a), "
     "(SELECT COUNT(*) FROM e WHERE n < @b), "
     "(SELECT COUNT(*) FROM e WHERE n >= @b), (SELECT COUNT(*) FROM e WHERE n < @c), "
     "(SELECT COUNT(*) FROM e WHERE n > @c), (SELECT COUNT(*) FROM e WHERE n >= @c)",
     "2|3|'999999999999999.0'|5|0|0|5|5"},
    {"column_against_narrow_variable",
     "DECLARE @v numeric(18,2) = 99.99 "
     "SELECT (SELECT COUNT(*) FROM t WHERE a = @v), (SELECT COUNT(*) FROM t WHERE a >= @v)",
     "2|3"},
    // Only 0 * 1.000000000000000001 is a value of a itself.
    {"in_subquery",
     "SELECT (SELECT COUNT(*) FROM t WHERE a IN (SELECT a * 1.000000000000000001 FROM t)), "
     "(SELECT COUNT(*) FROM t WHERE a * 1.000000000000000001 IN (SELECT a FROM t)), "
     "(SELECT COUNT(*) FROM t WHERE a * 1.000000000000000001 NOT IN (SELECT a FROM t))",
     "1|1|4"},
    // a * numeric(19,18) is numeric(38,20).
    {"order_by_computed", "SELECT id FROM t ORDER BY a * 1.000000000000000001, id",
     "3; 4; 1; 5; 2"},
    {"order_by_computed_descending_alias",
     "SELECT id, a * 1.000000000000000001 AS w FROM t ORDER BY w DESC, id",
     "2|100.01; 1|99.99; 5|99.99; 4|0; 3|-5"},
    {"group_by_and_distinct_computed",
     "SELECT CAST(a * 1.000000000000000001 AS varchar(40)), COUNT(*) FROM t "
     "GROUP BY a * 1.000000000000000001 HAVING COUNT(*) > 1",
     "'99.99000000000000009999'|2"},
    {"distinct_and_union",
     "SELECT COUNT(*) FROM (SELECT DISTINCT a * 1.000000000000000001 AS w FROM t) d UNION ALL "
     "SELECT COUNT(*) FROM (SELECT a * 1.000000000000000001 AS w FROM t UNION "
     "SELECT a * 1.000000000000000001 FROM t) u",
     "4; 4"},
    {"min_and_max_computed",
     "SELECT CAST(MIN(a * 1.000000000000000001) AS varchar(40)), "
     "CAST(MAX(a * 1.000000000000000001) AS varchar(40)) FROM t",
     "'-5.00000000000000000500'|'100.01000000000000010001'"},
    {"window_max_and_order",
     "SELECT id, MIN(a * 1.000000000000000001) OVER (ORDER BY id), "
     "ROW_NUMBER() OVER (ORDER BY a * 1.000000000000000001, id) FROM t ORDER BY id",
     "1|99.99|3; 2|99.99|5; 3|-5|1; 4|-5|2; 5|-5|4"},
    {"order_by_position_and_union",
     "SELECT id, a * 1.000000000000000001 FROM t ORDER BY 2, 1 "
     "SELECT a * 1.000000000000000001 AS w FROM t WHERE id < 3 UNION "
     "SELECT a * 1.000000000000000001 FROM t WHERE id >= 3 ORDER BY w DESC",
     "3|-5; 4|0; 1|99.99; 5|99.99; 2|100.01"},
    {"string_agg_in_computed_order",
     "SELECT STRING_AGG(CAST(id AS varchar(5)), ',') WITHIN GROUP "
     "(ORDER BY a * 1.000000000000000001 DESC, id) FROM t",
     "'2,1,5,4,3'"},
    {"functions_on_wide_values",
     "DECLARE @seven int = 7 DECLARE @w numeric(29,13) = -(CAST(1000 AS numeric(18,2)) / @seven) "
     "SELECT CAST(@w AS varchar(40)), CAST(ABS(@w) AS varchar(40)), FLOOR(@w), CEILING(@w), "
     "SIGN(@w), CAST(@w AS int), CAST(ROUND(@w, 12) AS varchar(40))",
     "'-142.8571428571428'|'142.8571428571428'|-143|-142|-1|-142|'-142.8571428571430'"},
    {"money_past_15_digits",
     "SELECT CONVERT(varchar(30), CAST(922337203685477.5807 AS money), 2), "
     "CONVERT(varchar(30), CAST(922337203685477.5807 AS money), 1)",
     "'922337203685477.5807'|'922,337,203,685,477.58'"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WideDecimalTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(WideDecimalTest, GivesSqlServersValues) {
  const Case& c = GetParam();
  try {
    q(kSetup);
    EXPECT_EQ(rows(c.query), c.expected) << c.query;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.query;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, WideDecimalTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// The program's number is a double: it gets the double nearest to the
// exact value, not to a value cut to 15 digits first.
TEST_F(EngineTest, ProgramsReadTheNumberNearestTheExactValue) {
  ResultSet r = q(
      "DECLARE @p numeric(38,20) = 0.12345678901234567890 "
      "DECLARE @seven int = 7 "
      "SELECT CAST(1234567890.123456 AS numeric(18,6)), CAST(1000 AS numeric(18,2)) / @seven, @p, "
      "CAST(1234567890123456.78 AS numeric(18,2))");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].asNumber(), std::strtod("1234567890.123456", nullptr));
  EXPECT_EQ(r.rows[0][1].asNumber(), std::strtod("142.8571428571428", nullptr));
  EXPECT_EQ(r.rows[0][2].asNumber(), std::strtod("0.1234567890123456789", nullptr));
  EXPECT_EQ(r.rows[0][3].asNumber(), std::strtod("1234567890123456.78", nullptr));
  EXPECT_EQ(r.types[1].letter, 'N');
}

// A table column keeps at most 15 significant digits: a wider value is
// 8115 and its statement writes nothing, wherever it comes from.
TEST_F(EngineTest, AWideValueIsNotStoredRounded) {
  q(kSetup);
  q("CREATE TABLE s (id int, v numeric(18,6))");
  const char* const statements[] = {
      "INSERT INTO s VALUES (1, 1.5), (2, 1234567890.123456)",
      "DECLARE @v numeric(18,6) = 1234567890.123456 INSERT INTO s VALUES (1, @v)",
      "INSERT INTO s SELECT id, id * 1234567890.123456 FROM t",
      "INSERT INTO s VALUES (1, 7) UPDATE s SET v = v * 176366841.1234567",
      "SELECT a * 1.000000000000000001 AS w INTO wide FROM t",
  };
  for (const char* sql : statements) {
    q("DELETE FROM s");
    EXPECT_EQ(errorOf(sql), 8115) << sql;
    EXPECT_EQ(rows("SELECT COUNT(*) FROM s WHERE v <> 7"), "0") << sql;
  }
  EXPECT_EQ(errorOf("SELECT COUNT(*) FROM wide"), 208);
  // What fits is kept as it is, to its 15 digits and whole numbers past them.
  q("DELETE FROM s INSERT INTO s VALUES (1, 123456789.123456), (2, 99999999.999999)");
  q("CREATE TABLE w (n numeric(38,0)) INSERT INTO w VALUES (1234567890123456789)");
  EXPECT_EQ(rows("SELECT CAST(v AS varchar(30)) FROM s ORDER BY id"),
            "'123456789.123456'; '99999999.999999'");
  EXPECT_EQ(rows("SELECT CAST(n AS varchar(30)), CAST(n + 1 AS varchar(30)) FROM w"),
            "'1234567890123456789'|'1234567890123456790'");
}

}  // namespace
}  // namespace hr::db::tsql::testing
