// A connection opened on a database set up before registers the engine's
// own SQL functions only when a statement may call one. Each case reopens
// the database and runs, as the first statement of the new connection, one
// that reaches those functions another way: through a view, a DEFAULT, a
// CHECK, a key trigger, a T-SQL trigger, an index on an expression, a user
// function, or a view another connection makes after the open.
#include <sqlite3.h>

#include <cctype>
#include <filesystem>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kSchema[] = {
    "CREATE TABLE t (id int PRIMARY KEY, nombre varchar(20), codigo varchar(5) "
    "CHECK (LEN(codigo) = 3), alta datetime DEFAULT GETDATE(), clave int)",
    "CREATE UNIQUE INDEX ux ON t (clave)",
    "CREATE VIEW v AS SELECT id, UPPER(nombre) AS u, LEN(nombre) AS n FROM t",
    "INSERT INTO t (id, nombre, codigo, clave) VALUES (1, 'juan', 'abc', NULL), (2, 'ana  ', 'xyz', 7)",
    "CREATE TABLE bitacora (id int, nota varchar(40))",
    R"(CREATE TRIGGER tr ON t AFTER INSERT AS
BEGIN
  INSERT INTO bitacora SELECT id, UPPER(LTRIM(nombre)) FROM inserted
END)",
    R"(CREATE FUNCTION dbo.Doble (@n int) RETURNS int AS
BEGIN
  RETURN @n * 2
END)",
};

class OpenFunctionsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* s : kSchema) q(s);
    reopen();
  }
  void reopen() {
    db.reset();
    db = openEmbedded(folder.path(), "nomina", false);
  }
  std::string file() const { return (std::filesystem::path(folder.path()) / "nomina.db").string(); }
};

struct FirstStatement {
  const char* name;
  const char* sql;    // the first statement after the open
  const char* check;  // then read back with this (empty: the statement's own rows)
  const char* rows;
  int error;  // expected error number of the first statement, 0 for none
};

const FirstStatement kCases[] = {
    {"ViewCallingFunctions", "SELECT id, u, n FROM v ORDER BY id", "", "1|'JUAN'|4; 2|'ANA  '|3", 0},
    {"FunctionNamedInTheSelect", "SELECT UPPER('abc'), LEN('abcd  ')", "", "'ABC'|4", 0},
    {"UserFunction", "SELECT dbo.Doble(21)", "", "42", 0},
    {"LikeWithACharacterClass", "SELECT count(*) FROM t WHERE nombre LIKE '[a-j]%'", "", "2", 0},
    {"TextKeyComparedAsTsql", "SELECT id FROM t WHERE nombre = 'ANA'", "", "2", 0},
    {"DefaultCallingAFunction", "INSERT INTO t (id, nombre, codigo, clave) VALUES (3, 'luis', 'def', 3)",
     "SELECT count(*) FROM t WHERE id = 3 AND alta IS NOT NULL", "1", 0},
    {"CheckCallingAFunction", "INSERT INTO t (id, nombre, codigo, clave) VALUES (3, 'luis', 'defg', 3)",
     "SELECT count(*) FROM t", "2", 547},
    {"KeyTriggerCallingAFunction", "INSERT INTO t (id, nombre, codigo, clave) VALUES (3, 'luis', 'def', NULL)",
     "SELECT count(*) FROM t", "2", 2601},
    {"TsqlTriggerCallingFunctions", "INSERT INTO t (id, nombre, codigo, clave) VALUES (4, '  pedro', 'ghi', 4)",
     "SELECT id, nota FROM bitacora", "4|'PEDRO'", 0},
};

class FirstStatementTest : public OpenFunctionsTest,
                           public ::testing::WithParamInterface<FirstStatement> {};

TEST_P(FirstStatementTest, RunsAsOnAConnectionThatHadEveryFunction) {
  const FirstStatement& c = GetParam();
  if (c.error) {
    EXPECT_EQ(errorOf(c.sql), c.error) << lastError;
  } else {
    std::string got = rows(c.sql);
    if (!*c.check) {
      EXPECT_EQ(got, c.rows);
    }
  }
  if (*c.check) {
    EXPECT_EQ(rows(c.check), c.rows);
  }
}

INSTANTIATE_TEST_SUITE_P(Open, FirstStatementTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An index on an expression calling one of the engine's functions, made by
// another program on the same file: SQLite evaluates it on every insert.
TEST_F(OpenFunctionsTest, IndexOnAnExpressionMadeElsewhere) {
  db.reset();
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file().c_str(), &raw), SQLITE_OK);
  // The same upper-casing for the ASCII names here, to build the index.
  auto upper = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string s(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    sqlite3_result_text(ctx, s.c_str(), -1, SQLITE_TRANSIENT);
  };
  ASSERT_EQ(sqlite3_create_function(raw, "hr_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                    nullptr, upper, nullptr, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(raw, "CREATE INDEX main.ix_upper ON t (hr_upper(nombre))", nullptr,
                         nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(raw);
  sqlite3_close(raw);
  reopen();
  q("INSERT INTO bitacora VALUES (9, 'x')");  // a plain first statement
  reopen();
  EXPECT_EQ(rows("UPDATE t SET nombre = 'beto' WHERE id = 1; SELECT nombre FROM t WHERE id = 1"),
            "'beto'");
  reopen();
  EXPECT_EQ(rows("SELECT id FROM t WHERE UPPER(nombre) = 'BETO'"), "1");
}

// Views calling the engine's functions made by another connection after
// this one opened and ran plain queries: the next statements see them,
// the one run before on the table the view replaced too.
TEST_F(OpenFunctionsTest, ViewsMadeByAnotherConnectionAfterTheOpen) {
  const std::string notes = "SELECT nota FROM bitacora WHERE id = 2";
  EXPECT_EQ(rows(notes), "");
  auto other = openEmbedded(folder.path(), "nomina", false);
  other->execute("DROP TABLE bitacora");
  other->execute("CREATE VIEW bitacora AS SELECT id, LTRIM(STR(id)) AS nota FROM t");
  EXPECT_EQ(rows(notes), "'2'");
  other->execute("CREATE VIEW w AS SELECT id, REVERSE(nombre) AS r FROM t");
  EXPECT_EQ(rows("SELECT r FROM w WHERE id = 1"), "'nauj'");
}

// Tables are found in the schema SQLite read at the open while its
// version holds: by a name in other case, keeping the name they were made
// with; made by another connection after the open; temporary ones.
TEST_F(OpenFunctionsTest, TablesFoundWithTheNameTheyWereMadeWith) {
  q("CREATE TABLE Plantilla (Clave int PRIMARY KEY, Puesto varchar(20))");
  q("INSERT INTO Plantilla VALUES (1, 'Chofer')");
  reopen();
  EXPECT_EQ(errorOf("INSERT INTO PLANTILLA VALUES (1, 'Otro')"), 2627);
  EXPECT_NE(lastError.find("'dbo.Plantilla'"), std::string::npos) << lastError;
  EXPECT_EQ(rows("SELECT puesto FROM plantilla"), "'Chofer'");
  reopen();
  q("ALTER TABLE PLANTILLA ALTER COLUMN PUESTO varchar(40) NOT NULL");
  EXPECT_EQ(errorOf("INSERT INTO plantilla VALUES (2, NULL)"), 515) << lastError;
  auto other = openEmbedded(folder.path(), "nomina", false);
  other->execute("CREATE TABLE Nueva (n int)");
  other->execute("INSERT INTO Nueva VALUES (5)");
  EXPECT_EQ(rows("SELECT n FROM NUEVA"), "5");
  q("CREATE TABLE #Temporal (t int)");
  q("INSERT INTO #temporal VALUES (8)");
  EXPECT_EQ(rows("SELECT t FROM #TEMPORAL"), "8");
  EXPECT_EQ(errorOf("SELECT * FROM NoHay"), 208);
}

}  // namespace
}  // namespace hr::db::tsql::testing
