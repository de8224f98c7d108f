// SAVE TRANSACTION and ROLLBACK TRANSACTION to a savepoint or to the
// outermost transaction's name, as SQL Server runs them.
#include <gtest/gtest.h>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

class SavepointTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("create table s (a int); create table i (id int identity, x int)");
  }
};

TEST_F(SavepointTest, RollbackToASavepointKeepsTheTransactionOpen) {
  runSteps({
      // Undone back to p1 only; @@TRANCOUNT stays 1 until COMMIT.
      {"begin tran; insert s values (1); save tran p1; insert s values (2); "
       "rollback tran p1; select @@trancount, (select count(*) from s)",
       "1|1", 0},
      {"commit; select @@trancount, a from s", "0|1", 0},
      // A rollback to the earlier of two savepoints drops the later one.
      {"begin tran; save transaction a; insert s values (3); save tran b; insert s values (4); "
       "rollback tran a; select count(*) from s",
       "1", 0},
      {"rollback tran b", nullptr, 6401},
      // The savepoint stays to be rolled back to again.
      {"insert s values (5); rollback tran a; select count(*), @@trancount from s", "1|1", 0},
      {"commit", "", 0},
      // The outermost transaction's name rolls back everything.
      {"begin tran t1; insert s values (6); save tran p; rollback tran t1; "
       "select @@trancount, count(*) from s",
       "0|1", 0},
      // Names are case-sensitive; an @variable names one too.
      {"begin tran; save tran P; rollback tran p", nullptr, 6401},
      {"select @@trancount", "1", 0},
      {"rollback; declare @n varchar(10) = 'x'; begin tran; insert s values (7); save tran @n; "
       "insert s values (8); rollback tran @n; commit; select a from s order by a",
       "1; 7", 0},
      {"save tran p", nullptr, 628},
  });
}

TEST_F(SavepointTest, RollbackToASavepointKeepsTableVariablesAndSpentIdentities) {
  runSteps({
      {"declare @v table (a int); begin tran; insert i (x) values (1); save tran p; "
       "insert i (x) values (2); insert @v values (5); rollback tran p; insert i (x) values (3); "
       "commit; select id, (select count(*) from @v) from i order by id",
       "1|1; 3|1", 0},
  });
}

}  // namespace
}  // namespace hr::db::tsql::testing
