// NULL in a unique key as SQL Server has it: NULLs are equal for
// uniqueness, so a UNIQUE constraint (2627) or unique index (2601) takes one
// row whose key is NULL and refuses the next, naming the key value, and
// nothing is written; a NULL beside a different non-NULL value is another key.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

struct UniqueNullCase {
  const char* name;
  const char* table;      // makes t and its key
  const char* first;      // takes the first NULL key
  const char* statement;  // makes a second row with that key
  int error;
  const char* message;
  const char* rowsAfter;  // SELECT id, a, b FROM t ORDER BY id
};

const UniqueNullCase kCases[] = {
    {"column_constraint", "CREATE TABLE t (id int, a varchar(5) UNIQUE, b int)",
     "INSERT INTO t VALUES (1, NULL, 1)", "INSERT INTO t VALUES (2, NULL, 2)", 2627,
     "Violation of UNIQUE KEY constraint 'UQ__t__", "1|NULL|1"},
    {"named_two_column_constraint",
     "CREATE TABLE t (id int, a int, b int, CONSTRAINT UQ_t_ab UNIQUE (a, b))",
     "INSERT INTO t VALUES (1, 1, NULL)", "INSERT INTO t VALUES (2, 1, NULL)", 2627,
     "Violation of UNIQUE KEY constraint 'UQ_t_ab'. Cannot insert duplicate key in object "
     "'dbo.t'. The duplicate key value is (1, <NULL>).",
     "1|1|NULL"},
    {"unique_index", "CREATE TABLE t (id int, a int, b int); CREATE UNIQUE INDEX IX_t_a ON t (a)",
     "INSERT INTO t VALUES (1, NULL, 1)", "INSERT INTO t VALUES (2, NULL, 2)", 2601,
     "Cannot insert duplicate key row in object 'dbo.t' with unique index 'IX_t_a'. The "
     "duplicate key value is (<NULL>).",
     "1|NULL|1"},
    {"update_makes_second_null",
     "CREATE TABLE t (id int, a int, b int, CONSTRAINT UQ_t_a UNIQUE (a))",
     "INSERT INTO t VALUES (1, NULL, 1); INSERT INTO t VALUES (2, 5, 2)",
     "UPDATE t SET a = NULL WHERE id = 2", 2627,
     "Violation of UNIQUE KEY constraint 'UQ_t_a'. Cannot insert duplicate key in object "
     "'dbo.t'. The duplicate key value is (<NULL>).",
     "1|NULL|1; 2|5|2"},
    {"constraint_added_by_alter_table",
     "CREATE TABLE t (id int, a int, b int); ALTER TABLE t ADD CONSTRAINT UQ_t_b UNIQUE (b)",
     "INSERT INTO t VALUES (1, 1, NULL)", "INSERT INTO t VALUES (2, 2, NULL)", 2627,
     "Violation of UNIQUE KEY constraint 'UQ_t_b'. Cannot insert duplicate key in object "
     "'dbo.t'. The duplicate key value is (<NULL>).",
     "1|1|NULL"},
    {"several_rows_in_one_statement", "CREATE TABLE t (id int, a int UNIQUE, b int)",
     "INSERT INTO t VALUES (1, 7, 1)",
     "INSERT INTO t (id, a, b) SELECT 2, NULL, 2 UNION ALL SELECT 3, NULL, 3", 2627,
     "The duplicate key value is (<NULL>).", "1|7|1"},
};

class UniqueNullTest : public EngineTest, public ::testing::WithParamInterface<UniqueNullCase> {};

TEST_P(UniqueNullTest, SecondNullKeyIsRefusedAndNothingWritten) {
  const UniqueNullCase& c = GetParam();
  q(c.table);
  q(c.first);
  EXPECT_EQ(errorOf(c.statement), c.error) << lastError;
  EXPECT_NE(lastError.find(c.message), std::string::npos) << lastError;
  EXPECT_EQ(rows("SELECT id, a, b FROM t ORDER BY id"), c.rowsAfter);
}

INSTANTIATE_TEST_SUITE_P(Keys, UniqueNullTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class UniqueNullsTest : public EngineTest {};

TEST_F(UniqueNullsTest, NullBesideDifferentValuesIsAnotherKey) {
  q("CREATE TABLE t (id int, a int, b varchar(5), CONSTRAINT UQ_t_ab UNIQUE (a, b))");
  q("INSERT INTO t VALUES (1, 1, NULL)");
  q("INSERT INTO t VALUES (2, 2, NULL)");
  q("INSERT INTO t VALUES (3, NULL, 'x')");
  q("INSERT INTO t VALUES (4, NULL, NULL)");
  q("UPDATE t SET b = 'y' WHERE id = 3");
  q("UPDATE t SET a = 1 WHERE id = 1");  // the row keeps its own key
  EXPECT_EQ(rows("SELECT id, a, b FROM t ORDER BY id"), "1|1|NULL; 2|2|NULL; 3|NULL|'y'; 4|NULL|NULL");
  // Text keys compare as SQL Server does: case does not tell them apart.
  EXPECT_EQ(errorOf("INSERT INTO t VALUES (5, NULL, 'Y')"), 2627) << lastError;
  EXPECT_NE(lastError.find("The duplicate key value is (<NULL>, Y)."), std::string::npos)
      << lastError;
}

TEST_F(UniqueNullsTest, DroppedIndexNoLongerRefuses) {
  q("CREATE TABLE t (id int, a int)");
  q("CREATE UNIQUE INDEX IX_t_a ON t (a)");
  q("INSERT INTO t VALUES (1, NULL)");
  q("DROP INDEX IX_t_a ON t");
  q("INSERT INTO t VALUES (2, NULL)");
  EXPECT_EQ(rows("SELECT id, a FROM t ORDER BY id"), "1|NULL; 2|NULL");
}

}  // namespace
}  // namespace hr::db::tsql::testing
