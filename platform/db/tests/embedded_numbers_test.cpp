// Decimal sums on the embedded engine: a numeric(p,s) sum is typed
// numeric(p+1,s) (SUM: numeric(38,s)), so the digit a carry adds is kept,
// while storing the sum into a numeric(p,s) place overflows (8115).
#include <gtest/gtest.h>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace {

using hr::db::tsql::testing::EngineTest;
using hr::db::tsql::testing::Step;

TEST_F(EngineTest, ANumericSumKeepsTheDigitItGains) {
  q("CREATE TABLE importes (a numeric(5,2), b numeric(5,2))");
  q("INSERT INTO importes VALUES (999.99, 0.01)");
  q("INSERT INTO importes VALUES (0.01, 999.99)");
  runSteps({
      {"DECLARE @a numeric(5,2) = 999.99, @b numeric(5,2) = 0.01 SELECT @a + @b", "1000", 0},
      {"DECLARE @a numeric(5,2) = 999.99, @b numeric(5,2) = 0.01 "
       "SELECT CAST(@a + @b AS varchar(10))",
       "'1000.00'", 0},
      {"SELECT a + b, CAST(a + b AS varchar(10)) FROM importes", "1000|'1000.00'; 1000|'1000.00'", 0},
      {"SELECT SUM(a), CAST(SUM(b) AS varchar(10)) FROM importes", "1000|'1000.00'", 0},
      {"SELECT SUM(a) OVER () FROM importes", "1000; 1000", 0},
      {"DECLARE @t numeric(6,2) SELECT @t = SUM(a) FROM importes SELECT CAST(@t AS varchar(10))",
       "'1000.00'", 0},
      {"SELECT CAST(-999.99 AS numeric(5,2)) - CAST(0.01 AS numeric(5,2))", "-1000", 0},
      // The sum is right; the place it is stored in is too narrow.
      {"DECLARE @s numeric(5,2) SELECT @s = a + b FROM importes", nullptr, 8115},
      {"INSERT INTO importes (a) SELECT a + b FROM importes", nullptr, 8115},
  });
}

}  // namespace
