// Cursor variables, GLOBAL cursors and CURSOR_STATUS, cursors handed back
// through CURSOR VARYING OUTPUT, and ENABLE / DISABLE TRIGGER: each case
// with SQL Server's result for the same batches.
#include <vector>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE gente (id int PRIMARY KEY, nombre varchar(10) NULL, sueldo numeric(10,2) NULL)
INSERT INTO gente VALUES (1, 'ANA', 100), (2, 'LUIS', 200.50), (3, 'EVA', 300.25)
CREATE TABLE vacia (id int)
)";

// Every name of gente in order through the open cursor @c, which is
// closed and let go afterwards.
const char* kWalk = R"(
DECLARE @n varchar(10), @s varchar(100) = ''
FETCH NEXT FROM @c INTO @n
WHILE @@FETCH_STATUS = 0
BEGIN
  SET @s = @s + @n + ','
  FETCH NEXT FROM @c INTO @n
END
CLOSE @c
DEALLOCATE @c
SELECT @s)";

struct Case {
  const char* name;
  std::vector<std::string> batches;  // run in order; the last one's result is checked
  const char* expected;              // its first result, when `error` is 0
  int error = 0;                     // the error the last batch stops with
};

const Case kCases[] = {
    {"variable_walks_its_rows",
     {std::string("DECLARE @c CURSOR\n"
                  "SET @c = CURSOR FOR SELECT nombre FROM gente ORDER BY id\nOPEN @c") +
      kWalk},
     "'ANA,LUIS,EVA,'"},
    {"variable_with_options",
     {std::string("DECLARE @c CURSOR\n"
                  "SET @c = CURSOR LOCAL FORWARD_ONLY STATIC READ_ONLY FOR\n"
                  "  SELECT nombre FROM gente WHERE id > 1 ORDER BY id DESC\nOPEN @c") +
      kWalk},
     "'EVA,LUIS,'"},
    {"scroll_cursor_read_forward",
     {"DECLARE @n varchar(10)\n"
      "DECLARE c SCROLL CURSOR FOR SELECT nombre FROM gente ORDER BY id\n"
      "OPEN c FETCH NEXT FROM c INTO @n FETCH NEXT FROM c INTO @n\n"
      "CLOSE c DEALLOCATE c SELECT @n"},
     "'LUIS'"},
    // Two variables set to one cursor share its position.
    {"two_variables_one_cursor",
     {"DECLARE @c CURSOR, @d CURSOR, @a varchar(10), @b varchar(10)\n"
      "SET @c = CURSOR FOR SELECT nombre FROM gente ORDER BY id\n"
      "SET @d = @c\n"
      "OPEN @c\n"
      "FETCH NEXT FROM @c INTO @a\n"
      "FETCH NEXT FROM @d INTO @b\n"
      "SELECT @a, @b"},
     "'ANA'|'LUIS'"},
    // DEALLOCATE of the name leaves the cursor to the variable set to it.
    {"variable_keeps_a_deallocated_name",
     {"DECLARE @c CURSOR, @n varchar(10)\n"
      "DECLARE nombres CURSOR FOR SELECT nombre FROM gente ORDER BY id DESC\n"
      "SET @c = nombres\n"
      "DEALLOCATE nombres\n"
      "OPEN @c FETCH NEXT FROM @c INTO @n\n"
      "SELECT @n, CURSOR_STATUS('local', 'nombres'), CURSOR_STATUS('variable', '@c')"},
     "'EVA'|-3|1"},
    // 1 open with rows, 0 open and empty, -1 closed, -2 let go, -3 no such
    // variable.
    {"cursor_status_of_variables",
     {"DECLARE @c CURSOR, @e CURSOR, @s1 int, @s2 int, @s3 int, @s4 int, @s5 int, @s6 int\n"
      "SET @c = CURSOR FOR SELECT id FROM gente\n"
      "SET @e = CURSOR FOR SELECT id FROM vacia\n"
      "SET @s1 = CURSOR_STATUS('variable', '@c')\n"
      "OPEN @c OPEN @e\n"
      "SET @s2 = CURSOR_STATUS('variable', '@c')\n"
      "SET @s3 = CURSOR_STATUS('variable', '@e')\n"
      "CLOSE @c\n"
      "SET @s4 = CURSOR_STATUS('variable', '@c')\n"
      "DEALLOCATE @c\n"
      "SET @s5 = CURSOR_STATUS('variable', '@c')\n"
      "SET @s6 = CURSOR_STATUS('variable', '@nada')\n"
      "SELECT @s1, @s2, @s3, @s4, @s5, @s6"},
     "-1|1|0|-1|-2|-3"},
    {"cursor_status_of_names",
     {"DECLARE l CURSOR LOCAL FOR SELECT id FROM gente\n"
      "DECLARE g CURSOR GLOBAL FOR SELECT id FROM gente\n"
      "OPEN g\n"
      "SELECT CURSOR_STATUS('local', 'l'), CURSOR_STATUS('global', 'l'),\n"
      "  CURSOR_STATUS('global', 'g'), CURSOR_STATUS('local', 'g')"},
     "-1|-3|1|-3"},
    // A positioned change through a cursor variable reaches the fetched row.
    {"current_of_a_variable",
     {"DECLARE @c CURSOR, @id int\n"
      "SET @c = CURSOR FOR SELECT id FROM gente WHERE id >= 2 ORDER BY id FOR UPDATE OF sueldo\n"
      "OPEN @c FETCH NEXT FROM @c INTO @id\n"
      "UPDATE gente SET sueldo = sueldo + 1 WHERE CURRENT OF @c\n"
      "CLOSE @c DEALLOCATE @c",
      "SELECT id, sueldo FROM gente ORDER BY id"},
     "1|100; 2|201.5; 3|300.25"},
    // A GLOBAL cursor lives on past its batch until it is deallocated; a
    // name without GLOBAL finds it when the frame has no cursor so named.
    {"global_cursor_across_batches",
     {"DECLARE g CURSOR GLOBAL FOR SELECT nombre FROM gente ORDER BY id\nOPEN g",
      "DECLARE @n varchar(10) FETCH NEXT FROM GLOBAL g INTO @n",
      "DECLARE @n varchar(10) FETCH NEXT FROM g INTO @n SELECT @n, @@FETCH_STATUS"},
     "'LUIS'|0"},
    {"global_cursor_deallocated",
     {"DECLARE g CURSOR GLOBAL FOR SELECT nombre FROM gente\nOPEN g",
      "CLOSE GLOBAL g DEALLOCATE GLOBAL g", "OPEN g"},
     "",
     16916},
    // The local cursor of the same name comes first; GLOBAL names the other.
    {"local_before_global",
     {"DECLARE c CURSOR GLOBAL FOR SELECT nombre FROM gente ORDER BY id DESC",
      "DECLARE @a varchar(10), @b varchar(10)\n"
      "DECLARE c CURSOR LOCAL FOR SELECT nombre FROM gente ORDER BY id\n"
      "OPEN c OPEN GLOBAL c\n"
      "FETCH NEXT FROM c INTO @a FETCH NEXT FROM GLOBAL c INTO @b\n"
      "SELECT @a, @b"},
     "'ANA'|'EVA'"},
    // A cursor declared without LOCAL or GLOBAL is the batch's own.
    {"default_cursor_ends_with_its_batch",
     {"DECLARE c CURSOR FOR SELECT nombre FROM gente", "OPEN c"},
     "",
     16916},
    {"global_name_in_use",
     {"DECLARE g CURSOR GLOBAL FOR SELECT id FROM gente",
      "DECLARE g CURSOR GLOBAL FOR SELECT id FROM gente"},
     "",
     16915},
    // A procedure reads the caller's GLOBAL cursor and declares one the
    // caller reads after it returns, even once the procedure is dropped.
    {"global_cursor_shared_with_a_procedure",
     {"CREATE PROCEDURE siguiente @n varchar(10) OUTPUT AS\n"
      "FETCH NEXT FROM GLOBAL g INTO @n\n"
      "IF CURSOR_STATUS('global', 'h') = -3\n"
      "  DECLARE h CURSOR GLOBAL FOR SELECT id * 10 FROM gente ORDER BY id DESC",
      "DECLARE g CURSOR GLOBAL FOR SELECT nombre FROM gente ORDER BY id\nOPEN g",
      "DECLARE @n varchar(10) EXEC siguiente @n OUTPUT EXEC siguiente @n OUTPUT",
      "DROP PROCEDURE siguiente",
      "DECLARE @n varchar(10), @i int\n"
      "FETCH NEXT FROM g INTO @n\n"
      "OPEN h FETCH NEXT FROM h INTO @i\n"
      "SELECT @n, @i"},
     "'EVA'|30"},
    // An open cursor set to a CURSOR VARYING OUTPUT parameter comes back to
    // the caller's variable, positioned where the procedure left it.
    {"cursor_output_parameter",
     {"CREATE PROCEDURE abre @desde int, @cur CURSOR VARYING OUTPUT AS\n"
      "SET @cur = CURSOR FORWARD_ONLY STATIC FOR\n"
      "  SELECT nombre FROM gente WHERE id >= @desde ORDER BY id\n"
      "OPEN @cur",
      std::string("DECLARE @c CURSOR\nEXEC abre 2, @c OUTPUT") + kWalk},
     "'LUIS,EVA,'"},
    // A procedure's body with cursor variables binds at creation and runs.
    {"procedure_with_cursor_variables",
     {"CREATE PROCEDURE ultimo AS\n"
      "DECLARE @c CURSOR, @d CURSOR, @n varchar(10), @s numeric(10,2)\n"
      "SET @c = CURSOR FOR SELECT nombre, sueldo FROM gente ORDER BY id DESC\n"
      "SET @d = @c\n"
      "OPEN @d FETCH NEXT FROM @c INTO @n, @s\n"
      "SELECT @n, @s, CURSOR_STATUS('variable', '@d')",
      "EXEC ultimo"},
     "'EVA'|300.25|1"},
    {"cursor_output_status",
     {"CREATE PROCEDURE abre @cur CURSOR VARYING OUTPUT AS\n"
      "SET @cur = CURSOR FOR SELECT id FROM vacia\nOPEN @cur",
      "CREATE PROCEDURE cierra @cur CURSOR VARYING OUTPUT AS\n"
      "SET @cur = CURSOR FOR SELECT id FROM gente\nOPEN @cur\nCLOSE @cur",
      "DECLARE @a CURSOR, @b CURSOR\n"
      "EXEC abre @a OUTPUT EXEC cierra @cur = @b OUTPUT\n"
      "SELECT CURSOR_STATUS('variable', '@a'), CURSOR_STATUS('variable', '@b')"},
     "0|-2"},
    {"cursor_output_needs_an_empty_variable",
     {"CREATE PROCEDURE abre @cur CURSOR VARYING OUTPUT AS\n"
      "SET @cur = CURSOR FOR SELECT id FROM gente",
      "DECLARE @c CURSOR SET @c = CURSOR FOR SELECT id FROM vacia EXEC abre @c OUTPUT"},
     "",
     16951},
    {"cursor_parameter_without_varying_output",
     {"CREATE PROCEDURE mal @cur CURSOR OUTPUT AS RETURN"},
     "",
     50001},
    {"open_variable_without_cursor", {"DECLARE @c CURSOR OPEN @c"}, "", 16950},
    {"open_a_scalar_variable", {"DECLARE @c int OPEN @c"}, "", 16948},
    {"fetch_undeclared_variable", {"FETCH NEXT FROM @c"}, "", 137},
    {"cursor_variable_declared_twice", {"DECLARE @c CURSOR, @c int"}, "", 134},
    {"set_variable_from_missing_cursor", {"DECLARE @c CURSOR SET @c = nada"}, "", 16916},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CursorScopeTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(CursorScopeTest, AsSqlServer) {
  const Case& c = GetParam();
  q(kData);
  runAllButLast(c.batches);
  if (HasFatalFailure()) return;
  const std::string& last = c.batches.back();
  if (c.error) {
    EXPECT_EQ(errorOf(last), c.error) << lastError << "\n" << last;
    return;
  }
  try {
    EXPECT_EQ(rows(last), c.expected) << last;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << last;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, CursorScopeTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// A GLOBAL cursor is the connection's own: another connection neither sees
// it nor is stopped from declaring the same name.
TEST_F(EngineTest, GlobalCursorsBelongToTheirConnection) {
  q(kData);
  q("DECLARE g CURSOR GLOBAL FOR SELECT id FROM gente\nOPEN g");
  std::unique_ptr<Connection> other = openEmbedded(folder.path(), "nomina", false);
  EXPECT_EQ(show(other->execute("SELECT CURSOR_STATUS('global', 'g')")), "-3");
  other->execute("DECLARE g CURSOR GLOBAL FOR SELECT id FROM vacia");
  EXPECT_EQ(rows("SELECT CURSOR_STATUS('global', 'g')"), "1");
}

// A cursor outlives the text that declared it even when the statement
// cache keeps no batch: it is opened and read by later batches.
TEST_F(EngineTest, CursorsOutliveTheirUncachedText) {
  q(kData);
  q("CREATE PROCEDURE abre @cur CURSOR VARYING OUTPUT AS\n"
    "SET @cur = CURSOR FOR SELECT nombre FROM gente ORDER BY id DESC\nOPEN @cur");
  setStatementCacheLimit(*db, 1);
  q("DECLARE g CURSOR GLOBAL FOR SELECT id * 2 FROM gente ORDER BY id");
  q("OPEN g");
  EXPECT_EQ(rows("DECLARE @i int FETCH NEXT FROM g INTO @i FETCH NEXT FROM g INTO @i SELECT @i"),
            "4");
  EXPECT_EQ(rows("DECLARE @c CURSOR, @n varchar(10), @i int\n"
                 "EXEC abre @c OUTPUT\n"
                 "FETCH NEXT FROM @c INTO @n FETCH NEXT FROM @c INTO @n\n"
                 "FETCH NEXT FROM g INTO @i\n"
                 "SELECT @n, @i"),
            "'LUIS'|6");
  EXPECT_EQ(statementCache(*db).batches, 0u);
}

// ENABLE / DISABLE TRIGGER and ALTER TABLE ... ENABLE / DISABLE TRIGGER: a
// disabled trigger does not run, for this connection and any other, until
// it is enabled again.
class TriggerStateTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q(kData);
    q("CREATE TABLE bitacora (quien varchar(10))");
    q("CREATE TRIGGER tr_uno ON gente AFTER INSERT, UPDATE AS "
      "INSERT INTO bitacora SELECT 'uno' FROM inserted");
    q("CREATE TRIGGER tr_dos ON gente AFTER INSERT AS "
      "INSERT INTO bitacora SELECT 'dos' FROM inserted");
  }
  // Inserts one row and reads back which triggers ran for it.
  std::string fired(Connection& c, int id) {
    c.execute("DELETE FROM bitacora");
    c.execute("INSERT INTO gente (id, nombre) VALUES (" + std::to_string(id) + ", 'X')");
    return show(c.execute("SELECT quien FROM bitacora ORDER BY quien"));
  }
  std::string disabled(const char* trigger) {
    return rows(std::string("SELECT OBJECTPROPERTY(OBJECT_ID('") + trigger +
                "'), 'ExecIsTriggerDisabled')");
  }
};

TEST_F(TriggerStateTest, DisabledTriggersDoNotRun) {
  EXPECT_EQ(fired(*db, 10), "'dos'; 'uno'");
  EXPECT_EQ(disabled("tr_uno"), "0");
  q("DISABLE TRIGGER tr_uno ON gente");
  EXPECT_EQ(disabled("tr_uno"), "1");
  EXPECT_EQ(fired(*db, 11), "'dos'");
  // Disabled for its UPDATE too.
  q("DELETE FROM bitacora UPDATE gente SET nombre = 'Y'");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM bitacora"), "0");
  std::unique_ptr<Connection> other = openEmbedded(folder.path(), "nomina", false);
  EXPECT_EQ(fired(*other, 12), "'dos'");
  q("ALTER TABLE gente DISABLE TRIGGER ALL");
  EXPECT_EQ(fired(*db, 13), "");
  EXPECT_EQ(fired(*other, 14), "");
  q("ENABLE TRIGGER tr_uno ON dbo.gente");
  EXPECT_EQ(fired(*db, 15), "'uno'");
  EXPECT_EQ(disabled("tr_dos"), "1");
  q("ALTER TABLE gente ENABLE TRIGGER tr_dos, tr_uno");
  EXPECT_EQ(fired(*other, 16), "'dos'; 'uno'");
  q("DISABLE TRIGGER ALL ON gente");
  EXPECT_EQ(fired(*db, 17), "");
  // The state is stored with the database.
  db.reset();
  other.reset();
  db = openEmbedded(folder.path(), "nomina", false);
  EXPECT_EQ(disabled("tr_dos"), "1");
  EXPECT_EQ(fired(*db, 18), "");
  EXPECT_EQ(rows("SELECT OBJECTPROPERTY(OBJECT_ID('gente'), 'ExecIsTriggerDisabled')"), "NULL");
}

// A disabled INSTEAD OF trigger no longer takes its statement: on a table
// the statement writes its rows; on a view over a join nothing else can
// take it, and it is refused rather than writing nothing.
TEST_F(TriggerStateTest, DisabledInsteadOfTriggers) {
  q("CREATE TRIGGER tr_en_vez ON gente INSTEAD OF DELETE AS "
    "INSERT INTO bitacora SELECT nombre FROM deleted");
  q("CREATE VIEW gente_vista AS SELECT g.id, g.nombre FROM gente g JOIN vacia v ON v.id = g.id");
  q("CREATE TRIGGER tr_vista ON gente_vista INSTEAD OF INSERT AS "
    "INSERT INTO bitacora SELECT nombre FROM inserted");
  q("DELETE FROM gente WHERE id = 1");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM gente"), "3");
  q("DISABLE TRIGGER tr_en_vez ON gente");
  q("DELETE FROM bitacora DELETE FROM gente WHERE id = 1");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM gente"), "2");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM bitacora"), "0");
  q("INSERT INTO gente_vista (id, nombre) VALUES (7, 'VISTA')");
  EXPECT_EQ(rows("SELECT quien FROM bitacora"), "'VISTA'");
  q("DISABLE TRIGGER tr_vista ON gente_vista");
  EXPECT_EQ(disabled("tr_vista"), "1");
  EXPECT_NE(errorOf("INSERT INTO gente_vista (id, nombre) VALUES (8, 'OTRA')"), 0);
  q("ENABLE TRIGGER ALL ON gente_vista");
  q("INSERT INTO gente_vista (id, nombre) VALUES (9, 'OTRA')");
  EXPECT_EQ(rows("SELECT quien FROM bitacora ORDER BY quien"), "'OTRA'; 'VISTA'");
}

TEST_F(TriggerStateTest, Refusals) {
  q("CREATE TABLE otra (id int)");
  q("CREATE TRIGGER tr_otra ON otra AFTER INSERT AS RETURN");
  struct {
    const char* sql;
    int number;
  } cases[] = {
      {"DISABLE TRIGGER tr_nada ON gente", 1088},
      {"DISABLE TRIGGER tr_otra ON gente", 1088},
      {"ENABLE TRIGGER tr_uno ON nada", 1088},
      {"ALTER TABLE gente DISABLE TRIGGER tr_otra", 4920},
      {"ALTER TABLE nada ENABLE TRIGGER ALL", 4902},
      // Two names, the second unknown: nothing is changed.
      {"DISABLE TRIGGER tr_uno, tr_nada ON gente", 1088},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.sql), c.number) << c.sql << "\n" << lastError;
  EXPECT_EQ(fired(*db, 20), "'dos'; 'uno'");
}

}  // namespace
}  // namespace hr::db::tsql::testing
