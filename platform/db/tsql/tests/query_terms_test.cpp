// Query shapes SQL Server developers write: OFFSET/FETCH paging, queries in
// parentheses, TOP inside a UNION and window frames, with SQL Server's
// results and error numbers.
#include <gtest/gtest.h>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

class QueryTermsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("create table p (a int); insert into p values (30), (10), (50), (20), (40)");
    // Two rows share k = 2: the default frame takes both at once.
    q("create table w (k int, v int); insert into w values (1, 10), (2, 20), (2, 5), (3, 1)");
  }
};

TEST_F(QueryTermsTest, OffsetFetchPages) {
  runSteps({
      {"select a from p order by a offset 1 rows fetch next 2 rows only", "20; 30", 0},
      {"select a from p order by a desc offset 1 row fetch first 1 row only", "40", 0},
      {"select a from p order by a offset 4 rows", "50", 0},
      {"select a from p order by a offset 9 rows", "", 0},
      {"select a from p order by a offset 1 + 1 rows fetch next 1 rows only", "30", 0},
      {"declare @o int = 2, @f int = 2; "
       "select a from p order by a offset @o rows fetch next @f rows only",
       "30; 40", 0},
      {"declare @f int = 0; select a from p order by a offset 0 rows fetch next @f rows only", "",
       0},
      // Over a UNION the page is of the combined rows.
      {"select a from p union select 60 order by a offset 4 rows", "50; 60", 0},
      {"select x.a from (select a from p order by a offset 3 rows) x order by x.a", "40; 50", 0},
  });
}

// Texts that differ only in their counts share a translation only where
// the counts are not written into it.
TEST_F(QueryTermsTest, EachCountOfARepeatedTextHolds) {
  runSteps({
      {"select a from p order by a offset 3 rows", "40; 50", 0},
      {"select a from p order by a offset 1 rows", "20; 30; 40; 50", 0},
      {"select a from p order by a offset 4 rows", "50", 0},
      {"select a from p order by a offset 0 rows fetch next 1 rows only", "10", 0},
      {"select a from p order by a offset 0 rows fetch next 3 rows only", "10; 20; 30", 0},
      {"select a from p order by a offset 0 rows fetch next 2 rows only", "10; 20", 0},
      {"select a from p order by a offset -2 rows", nullptr, 10742},
      {"select a from p order by a offset 1 rows fetch next -2 rows only", nullptr, 10744},
  });
}

TEST_F(QueryTermsTest, OffsetFetchErrors) {
  runSteps({
      {"select a from p order by a offset -1 rows", nullptr, 10742},
      {"declare @o int = -1; select a from p order by a offset @o rows", nullptr, 10742},
      {"select a from p order by a offset 0 rows fetch next 0 rows only", nullptr, 10744},
      {"select a from p order by a offset 0 rows fetch next -1 rows only", nullptr, 10744},
      {"declare @f int = -1; select a from p order by a offset 0 rows fetch next @f rows only",
       nullptr, 127},
      {"declare @o int = null; select a from p order by a offset @o rows", nullptr, 10743},
      {"declare @f int = null; select a from p order by a offset 0 rows fetch next @f rows only",
       nullptr, 1014},
      {"select a from p order by a offset 1.5 rows", nullptr, 10743},
      {"select top 2 a from p order by a offset 1 rows", nullptr, 10741},
      {"select a from p order by a fetch next 2 rows only", nullptr, 153},
      // Without ORDER BY, OFFSET is read as an alias and the count is stray.
      {"select a from p offset 1 rows", nullptr, 102},
  });
}

TEST_F(QueryTermsTest, QueriesInParenthesesAndTopInAUnion) {
  runSteps({
      {"(select 1)", "1", 0},
      {"((select 7 as n))", "7", 0},
      {"(select a from p where a < 30) union (select 60) order by 1", "10; 20; 60", 0},
      {"(select top 2 a from p order by a desc) union all (select top 1 a from p order by a) "
       "order by 1",
       "10; 40; 50", 0},
      {"(select a from p) except (select 20) order by a desc offset 3 rows", "10", 0},
      // TOP counts the rows of its own SELECT only.
      {"select count(*) from (select top 2 a from p union all select a from p) x", "7", 0},
      {"select count(*) from (select a from p union all select top 1 a from p) x", "6", 0},
      {"select top 1 a from p where a > 40 union all select 9 order by 1", "9; 50", 0},
      // The terms compare text as the default collation does.
      {"select count(*) from ((select 'a' x) union (select 'A')) q", "1", 0},
      {"with c as ((select 1 v) union all (select 2)) select sum(v) from c", "3", 0},
      {"select top 1 with ties a from p union select 1", nullptr, 1062},
  });
}

TEST_F(QueryTermsTest, WindowFrames) {
  runSteps({
      // Rows in (k, v) order: (1,10) (2,5) (2,20) (3,1).
      {"select sum(v) over (order by k, v rows between 1 preceding and current row) "
       "from w order by k, v",
       "10; 15; 25; 21", 0},
      {"select sum(v) over (order by k, v rows unbounded preceding) from w order by k, v",
       "10; 15; 35; 36", 0},
      {"select sum(v) over (order by k, v rows between current row and unbounded following) "
       "from w order by k, v",
       "36; 26; 21; 1", 0},
      // ORDER BY alone frames RANGE UNBOUNDED PRECEDING .. CURRENT ROW: the
      // two rows of k = 2 are peers and both see 35.
      {"select sum(v) over (order by k) from w order by k, v", "10; 35; 35; 36", 0},
      {"select sum(v) over (order by k range between unbounded preceding and current row) "
       "from w order by k, v",
       "10; 35; 35; 36", 0},
      {"select sum(v) over () from w order by k, v", "36; 36; 36; 36", 0},
      {"select last_value(v) over (order by k, v rows between unbounded preceding and unbounded "
       "following) from w order by k, v",
       "1; 1; 1; 1", 0},
      // AVG of int truncates: 15/2, 35/3, 26/3, 21/2.
      {"select avg(v) over (order by k, v rows between 1 preceding and 1 following) "
       "from w order by k, v",
       "7; 11; 8; 10", 0},
      {"select sum(cast(v as decimal(10,2))) over (order by k, v rows between 1 preceding and "
       "current row) from w order by k, v",
       "10; 15; 25; 21", 0},
  });
}

TEST_F(QueryTermsTest, WindowFrameErrors) {
  runSteps({
      {"select sum(v) over (order by k range between 1 preceding and current row) from w", nullptr,
       4194},
      {"select row_number() over (order by k rows unbounded preceding) from w", nullptr, 10752},
      {"select lag(v) over (order by k rows unbounded preceding) from w", nullptr, 10752},
      {"select sum(v) over (partition by k rows unbounded preceding) from w", nullptr, 10756},
      {"select sum(v) over (order by k rows between 1 following and current row) from w", nullptr,
       4193},
      {"select sum(v) over (rows unbounded preceding) from w", nullptr, 102},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
