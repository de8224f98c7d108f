// The OUTPUT clause of INSERT, UPDATE and DELETE: the rows a change made or
// removed, to the caller or INTO a table, with SQL Server's rows.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE k (id int IDENTITY(1,1) PRIMARY KEY, n varchar(10), v numeric(10,2))
INSERT INTO k (n, v) VALUES ('a', 1.50), ('b', 2.25), ('c', 10)
CREATE TABLE bitacora (id int, nombre varchar(10))
)";

struct Case {
  const char* name;
  const char* batch;  // its first result is compared
  const char* expected;
  const char* after;  // the table afterwards
  const char* afterExpected;
};

const Case kCases[] = {
    {"insert_output_identity",
     "INSERT INTO k (n, v) OUTPUT inserted.id, inserted.n, inserted.v * 2 AS doble "
     "VALUES ('d', 4.10), ('e', 0.05)",
     "4|'d'|8.2; 5|'e'|0.1", "SELECT count(*), SUM(v) FROM k", "5|17.9"},
    {"update_output_old_and_new",
     "UPDATE k SET v = v + 1 OUTPUT deleted.v, inserted.v, inserted.n WHERE v < 5",
     "1.5|2.5|'a'; 2.25|3.25|'b'", "SELECT SUM(v) FROM k", "15.75"},
    {"delete_output_star", "DELETE FROM k OUTPUT deleted.* WHERE n = 'C'", "3|'c'|10",
     "SELECT count(*) FROM k", "2"},
    {"update_output_into_table_variable",
     "DECLARE @t TABLE (id int, antes numeric(10,2), despues numeric(10,2)) "
     "UPDATE k SET v = v * 2 OUTPUT inserted.id, deleted.v, inserted.v INTO @t WHERE id > 1 "
     "SELECT id, antes, despues, @@ROWCOUNT FROM @t ORDER BY id",
     "2|2.25|4.5|2; 3|10|20|2", "SELECT SUM(v) FROM k", "26"},
    {"update_from_output",
     "UPDATE k SET v = 0 OUTPUT deleted.n, deleted.v FROM k JOIN (VALUES ('a'), ('C')) x (n) "
     "ON x.n = k.n",
     "'a'|1.5; 'c'|10", "SELECT SUM(v) FROM k", "2.25"},
    {"insert_select_output_into_table",
     "INSERT INTO k (n, v) OUTPUT inserted.id, inserted.n INTO bitacora (id, nombre) "
     "SELECT n + 'x', v FROM k WHERE id <= 2 SELECT id, nombre FROM bitacora ORDER BY id",
     "4|'ax'; 5|'bx'", "SELECT count(*) FROM k", "5"},
    {"delete_output_into_with_expression",
     "DECLARE @borrados TABLE (texto varchar(20)) "
     "DELETE FROM k OUTPUT deleted.n + ':' + CAST(deleted.v AS varchar(10)) INTO @borrados "
     "WHERE v > 2 SELECT texto FROM @borrados ORDER BY texto",
     "'b:2.25'; 'c:10.00'", "SELECT n FROM k", "'a'"},
    // OUTPUT may name the other tables of UPDATE/DELETE ... FROM; a target
    // row the join finds twice is changed, and output, once.
    {"update_from_output_other_table",
     "UPDATE k SET v = x.nv OUTPUT deleted.v, inserted.v, x.nv, x.n FROM k "
     "JOIN (VALUES ('a', 7.5), ('C', 8.0)) x (n, nv) ON x.n = k.n",
     "1.5|7.5|7.5|'a'; 10|8|8|'C'", "SELECT SUM(v) FROM k", "17.75"},
    {"update_alias_output_other_table",
     "UPDATE t SET t.n = o.nombre OUTPUT deleted.n, inserted.n, o.id FROM k AS t "
     "JOIN (VALUES (2, 'dos')) o (id, nombre) ON o.id = t.id",
     "'b'|'dos'|2", "SELECT n FROM k ORDER BY id", "'a'; 'dos'; 'c'"},
    {"update_target_outside_from_output_other_table",
     "UPDATE k SET v = x.nv OUTPUT inserted.id, x.nv FROM (VALUES ('b', 3.5)) x (n, nv) "
     "WHERE x.n = k.n",
     "2|3.5", "SELECT SUM(v) FROM k", "15"},
    {"update_from_row_found_twice",
     "UPDATE k SET v = 1 OUTPUT deleted.id, x.n FROM k JOIN (VALUES ('a'), ('A')) x (n) "
     "ON x.n = k.n",
     "1|'a'", "SELECT v FROM k ORDER BY id", "1; 2.25; 10"},
    {"delete_from_output_other_table",
     "DELETE k OUTPUT deleted.*, x.motivo FROM k JOIN (VALUES ('b', 'baja')) x (n, motivo) "
     "ON x.n = k.n",
     "2|'b'|2.25|'baja'", "SELECT count(*) FROM k", "2"},
    {"delete_alias_output_other_table_into",
     "DECLARE @t TABLE (id int, motivo varchar(10)) "
     "DELETE t OUTPUT deleted.id, x.motivo INTO @t FROM k t "
     "JOIN (VALUES ('a', 'uno'), ('c', 'tres')) x (n, motivo) ON x.n = t.n "
     "SELECT id, motivo FROM @t ORDER BY id",
     "1|'uno'; 3|'tres'", "SELECT n FROM k", "'b'"},
    {"delete_from_joined_table_output",
     "INSERT INTO bitacora VALUES (2, 'dos'), (7, 'siete') "
     "DELETE k OUTPUT deleted.n, b.nombre FROM k JOIN bitacora b ON b.id = k.id",
     "'b'|'dos'", "SELECT n FROM k ORDER BY id", "'a'; 'c'"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ChangesTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ChangesTest, GivesSqlServersRows) {
  const Case& c = GetParam();
  try {
    q(kData);
    EXPECT_EQ(rows(c.batch), c.expected) << c.batch;
    EXPECT_EQ(rows(c.after), c.afterExpected) << c.after;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.batch;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, ChangesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// An OUTPUT list that names what the change does not have, or a change
// that fails, writes nothing.
TEST_F(EngineTest, OutputErrorsWriteNothing) {
  q(kData);
  struct {
    const char* sql;
    int number;
  } cases[] = {
      {"INSERT INTO k (n) OUTPUT inserted.zz VALUES ('x')", 207},
      {"UPDATE k SET v = 1 OUTPUT n WHERE id = 1", 209},
      {"DELETE FROM k OUTPUT inserted.id", 4104},
      {"INSERT INTO k (n) OUTPUT inserted.id VALUES ('muy largo texto')", 8152},
      {"INSERT INTO k (n) OUTPUT inserted.id, inserted.n INTO bitacora (id) VALUES ('x')", 121},
      {"INSERT INTO k (n) OUTPUT inserted.id INTO @nada VALUES ('x')", 1087},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << " -> " << lastError;
  }
  EXPECT_EQ(rows("SELECT count(*), SUM(v) FROM k"), "3|13.75");
  EXPECT_EQ(rows("SELECT count(*) FROM bitacora"), "0");
}

// When the rows OUTPUT ... INTO writes break their table (a text too long,
// a CHECK), the change itself is undone too; a transaction around it and
// the batch go on.
TEST_F(EngineTest, OutputIntoFailureUndoesTheChange) {
  q(kData);
  q("CREATE TABLE corto (c varchar(3)) CREATE TABLE pos (v numeric(10,2) CHECK (v > 0))");
  const std::string before = "1|'a'|1.5; 2|'b'|2.25; 3|'c'|10";
  struct {
    const char* sql;
    int number;
  } cases[] = {
      {"INSERT INTO k (n, v) OUTPUT inserted.n + 'xyz' INTO corto VALUES ('d', 1)", 8152},
      {"UPDATE k SET v = v - 2 OUTPUT inserted.v INTO pos", 547},
      {"DELETE FROM k OUTPUT deleted.n + 'xyz' INTO corto WHERE id = 1", 8152},
      {"DECLARE @t TABLE (c char(2)) DELETE FROM k OUTPUT deleted.n + 'xyz' INTO @t", 8152},
      {"UPDATE k SET v = 0 OUTPUT x.n + 'zzz' INTO corto FROM k JOIN (VALUES ('a')) x (n) "
       "ON x.n = k.n",
       8152},
      {"DELETE k OUTPUT deleted.v - 5 INTO pos FROM k JOIN (VALUES (1)) x (id) ON x.id = k.id",
       547},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << " -> " << lastError;
    EXPECT_EQ(rows("SELECT id, n, v FROM k ORDER BY id"), before) << c.sql;
    EXPECT_EQ(rows("SELECT (SELECT count(*) FROM corto), (SELECT count(*) FROM pos)"), "0|0");
  }
  EXPECT_EQ(rows("BEGIN TRAN "
                 "INSERT INTO k (n, v) VALUES ('z', 1) "
                 "BEGIN TRY "
                 "  UPDATE k SET v = v - 2 OUTPUT inserted.v INTO pos "
                 "END TRY BEGIN CATCH SELECT ERROR_NUMBER(), @@TRANCOUNT END CATCH "
                 "COMMIT"),
            "547|1");
  // The failed INSERT ... OUTPUT INTO above spent IDENTITY value 4.
  EXPECT_EQ(rows("SELECT id, n, v FROM k ORDER BY id"), before + "; 5|'z'|1");
  EXPECT_EQ(rows("SELECT count(*) FROM pos"), "0");
}

}  // namespace
}  // namespace hr::db::tsql::testing
