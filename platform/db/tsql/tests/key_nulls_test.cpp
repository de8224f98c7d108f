// Key columns and NULL as SQL Server has them: every column of a PRIMARY
// KEY is NOT NULL, whether the key is declared on the column or on the
// table, so a NULL key is refused with 515 and nothing is written; a
// PRIMARY KEY added by ALTER TABLE needs columns that refuse NULL (8111).
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

struct NullKeyCase {
  const char* name;
  const char* table;
  const char* statement;  // after INSERT INTO t VALUES (1, 'A', 1)
  const char* column;     // the key column the NULL was meant for
};

const NullKeyCase kNullKeyCases[] = {
    {"column_primary_key", "CREATE TABLE t (id int PRIMARY KEY, code varchar(5), n int)",
     "INSERT INTO t VALUES (NULL, 'B', 2)", "id"},
    {"named_column_primary_key_on_text",
     "CREATE TABLE t (id int, code varchar(5) CONSTRAINT PK_t PRIMARY KEY NONCLUSTERED, n int)",
     "INSERT INTO t (id, n) VALUES (2, 2)", "code"},
    {"table_primary_key_second_column",
     "CREATE TABLE t (id int, code varchar(5), n int, CONSTRAINT PK_t PRIMARY KEY (id, code))",
     "INSERT INTO t VALUES (2, NULL, 2)", "code"},
    {"table_primary_key_names_column_in_other_case",
     "CREATE TABLE t (id int, code varchar(5), n int, PRIMARY KEY (ID))",
     "INSERT INTO t VALUES (NULL, 'B', 2)", "id"},
    {"update_sets_key_to_null",
     "CREATE TABLE t (id int, code varchar(5), n int, PRIMARY KEY (id, code))",
     "UPDATE t SET code = NULL WHERE id = 1", "code"},
    {"key_beside_identity_column",
     "CREATE TABLE t (id int, code varchar(5) PRIMARY KEY, n int IDENTITY)",
     "INSERT INTO t (id) VALUES (2)", "code"},
};

class KeyNullsTest : public EngineTest {};
class NullKeyTest : public EngineTest, public ::testing::WithParamInterface<NullKeyCase> {};

TEST_P(NullKeyTest, RefusesNullAndWritesNothing) {
  const NullKeyCase& c = GetParam();
  q(c.table);
  if (std::string(c.name) == "key_beside_identity_column") {
    q("INSERT INTO t (id, code) VALUES (1, 'A')");
  } else {
    q("INSERT INTO t VALUES (1, 'A', 1)");
  }
  EXPECT_EQ(errorOf(c.statement), 515) << lastError;
  EXPECT_NE(lastError.find("Cannot insert the value NULL into column '" + std::string(c.column) +
                           "', table 't'"),
            std::string::npos)
      << lastError;
  EXPECT_EQ(rows("SELECT id, code FROM t"), "1|'A'");
}

INSTANTIATE_TEST_SUITE_P(Keys, NullKeyTest, ::testing::ValuesIn(kNullKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyNullsTest, ColumnsOutsideTheKeyStillTakeNull) {
  q("CREATE TABLE t (id int, code varchar(5), n int, PRIMARY KEY (id))");
  q("INSERT INTO t VALUES (1, NULL, NULL)");
  EXPECT_EQ(rows("SELECT id, code, n FROM t"), "1|NULL|NULL");
}

TEST_F(KeyNullsTest, AddedPrimaryKeyNeedsNotNullColumns) {
  q("CREATE TABLE t (id int NOT NULL, code varchar(5), n int)");
  EXPECT_EQ(errorOf("ALTER TABLE t ADD CONSTRAINT PK_t PRIMARY KEY (id, code)"), 8111);
  EXPECT_EQ(lastError.rfind("Cannot define PRIMARY KEY constraint on nullable column in table 't'.",
                            0),
            0u)
      << lastError;
  q("INSERT INTO t VALUES (1, NULL, 1)");
  q("INSERT INTO t VALUES (1, NULL, 2)");  // no key was made
  EXPECT_EQ(rows("SELECT count(*) FROM t"), "2");

  q("CREATE TABLE u (id int NOT NULL, n int)");
  q("ALTER TABLE u ADD CONSTRAINT PK_u PRIMARY KEY (id)");
  q("INSERT INTO u VALUES (1, 1)");
  EXPECT_EQ(errorOf("INSERT INTO u VALUES (1, 2)"), 2627) << lastError;
  EXPECT_EQ(errorOf("INSERT INTO u VALUES (NULL, 2)"), 515) << lastError;
}

}  // namespace
}  // namespace hr::db::tsql::testing
