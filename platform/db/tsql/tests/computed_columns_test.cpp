// Computed columns: their values, SELECT * showing them, and SQL Server's
// refusal to write them (271) or to build one on another (1759).
#include <gtest/gtest.h>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

using ComputedColumnsTest = EngineTest;

TEST_F(ComputedColumnsTest, ValuesFollowTheirColumns) {
  q("create table c (id int identity, a int, b decimal(10,2), p as a * b persisted, "
    "v as a + 1, s as 'n' + cast(a as varchar(5)))");
  ResultSet r = q("select * from c");
  EXPECT_EQ(r.columns, (std::vector<std::string>{"id", "a", "b", "p", "v", "s"}));
  runSteps({
      // 2 * 1.50 = 3.00; 3 * 2.25 = 6.75.
      {"insert c (a, b) values (2, 1.5), (3, 2.25); select * from c order by id",
       "1|2|1.5|3|3|'n2'; 2|3|2.25|6.75|4|'n3'", 0},
      // Without a column list the values go to the columns that take them.
      {"insert c values (4, 1); select p, v from c where id = 3", "4|5", 0},
      {"update c set a = 10 where id = 1; select p, v, s from c where id = 1", "15|11|'n10'", 0},
      {"select id from c where v = 4", "2", 0},
      {"insert c (a, b, p) values (1, 1, 1)", nullptr, 271},
      {"update c set v = 1", nullptr, 271},
      {"create table d (a int, b as a * 2, e as b + 1)", nullptr, 1759},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
