// Conversions whose results a program reads: a numeric made a whole number
// drops its fraction toward zero (never rounds; money rounds, see
// server_values_test.cpp), whatever its width,
// through CAST, CONVERT, assignment and mixed arithmetic, and a value out
// of the target's range is 8115; a float made text through CAST or
// CONVERT's styles 0, 1 and 2 is written as SQL Server writes it.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

struct Case {
  const char* name;
  const char* query;
  const char* expected;  // rows as tsql_fixture's show() prints them, or the error number
};

const Case kCases[] = {
    {"wide_decimal_to_bigint_truncates",
     "SELECT CAST(CAST(CAST(12345678901234567.5 AS numeric(20,1)) AS bigint) AS varchar(30)), "
     "CAST(CAST(CAST(-12345678901234567.9 AS numeric(20,1)) AS bigint) AS varchar(30))",
     "'12345678901234567'|'-12345678901234567'"},
    {"wide_literal_to_bigint_truncates",
     "SELECT CAST(CAST(12345678901234567.5 AS bigint) AS varchar(30)), "
     "CONVERT(varchar(30), CONVERT(bigint, 1234567890123456.99))",
     "'12345678901234567'|'1234567890123456'"},
    {"narrow_decimal_to_int_truncates",
     "SELECT CAST(-2.7 AS int), CAST(2.7 AS int), CONVERT(int, -0.5), CAST(CAST(9.99 AS numeric(5,2)) AS smallint), "
     "CAST(255.9 AS tinyint)",
     "-2|2|0|9|255"},
    {"float_to_int_truncates", "SELECT CAST(-2.7E0 AS int), CAST(2.999E0 AS bigint)", "-2|2"},
    {"wide_decimal_into_int_variable",
     "DECLARE @d numeric(30,10) = 123456789.9999999999 DECLARE @i int = @d "
     "DECLARE @b bigint SET @b = -@d * 100000000 SELECT @i, CAST(@b AS varchar(30))",
     "123456789|'-12345678999999999'"},
    {"wide_decimal_into_int_column",
     "CREATE TABLE n (i int, b bigint) DECLARE @d numeric(30,10) = 2147483647.9999999999 "
     "INSERT INTO n VALUES (@d, @d * 1000000) "
     "UPDATE n SET i = i - CAST(0.9999999999999999999 AS numeric(20,19)) "
     "SELECT i, CAST(b AS varchar(30)) FROM n",
     "2147483646|'2147483647999999'"},
    {"int_arithmetic_with_wide_value_then_int",
     "DECLARE @d numeric(30,10) = 0.0000000001 DECLARE @k int = 5 "
     "SELECT CAST(@k - @d AS int), CAST(-@k + @d AS int), CAST(@k * 3 + @d AS int)",
     "4|-4|15"},
    {"wide_decimal_out_of_int_range", "SELECT CAST(CAST(2147483648.5 AS numeric(30,10)) AS int)", "8115"},
    {"wide_decimal_out_of_bigint_range",
     "SELECT CAST(CAST(99999999999999999999.5 AS numeric(30,1)) AS bigint)", "8115"},
    {"decimal_out_of_tinyint_range", "SELECT CAST(CAST(-0.5 AS numeric(30,10)) AS tinyint), CAST(-1.5 AS tinyint)", "8115"},
    {"decimal_out_of_smallint_range", "DECLARE @s smallint = 32768.25", "8115"},
    // Style 0 (and CAST): six significant digits, scientific past them.
    {"float_to_varchar_style_0",
     "DECLARE @f float = 1234567890.123456 SELECT CAST(@f AS varchar(30)), CONVERT(varchar(30), @f), "
     "CONVERT(varchar(30), @f, 0), CAST(CAST(123456 AS float) AS varchar(30)), "
     "CAST(CAST(0.1 AS float) AS varchar(30)), CAST(CAST(-2.5 AS float) AS varchar(30))",
     "'1.23457e+009'|'1.23457e+009'|'1.23457e+009'|'123456'|'0.1'|'-2.5'"},
    {"float_to_varchar_small_values",
     "SELECT CAST(CAST(0.0001 AS float) AS varchar(30)), CAST(CAST(0.00001234 AS float) AS varchar(30)), "
     "CAST(CAST(0 AS float) AS varchar(30)), CAST(CAST(1234.5678 AS float) AS varchar(30))",
     "'0.0001'|'1.234e-005'|'0'|'1234.57'"},
    {"float_to_varchar_styles_1_and_2",
     "DECLARE @f float = 1234567890.123456 SELECT CONVERT(varchar(30), @f, 1), CONVERT(varchar(30), @f, 2), "
     "CONVERT(varchar(30), CAST(-0.5 AS float), 1)",
     "'1.2345679e+009'|'1.234567890123456e+009'|'-5.0000000e-001'"},
    {"float_column_to_varchar",
     "CREATE TABLE f (x float) INSERT INTO f VALUES (9876543.21) SELECT CAST(x AS varchar(20)) FROM f",
     "'9.87654e+006'"},
};

class ConversionCases : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ConversionCases, MatchesSqlServer) {
  const Case& c = GetParam();
  std::string got;
  int error = 0;
  try {
    got = rows(c.query);
  } catch (const DbError& e) {
    error = e.number();
    got = std::to_string(error) + " " + e.description();
  }
  if (error) {
    EXPECT_EQ(std::to_string(error), c.expected) << got;
  } else {
    EXPECT_EQ(got, c.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ConversionCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hr::db::tsql::testing
