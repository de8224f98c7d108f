// Errors as SQL Server gives them, number and text: duplicate keys (2627
// for a PRIMARY KEY or UNIQUE constraint, 2601 for a unique index), and the
// faults CREATE PROCEDURE, FUNCTION and TRIGGER find in a body before
// storing it (137 and 1087 for an undeclared variable, 443 for a side
// effect inside a function), and OUTPUT on a table with triggers (334, 331).
#include <regex>

#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

// `expected` is SQL Server's message; <hex> stands for the 16 hexadecimal
// digits of a generated constraint name.
bool sameMessage(const std::string& got, const std::string& expected) {
  std::string pattern;
  for (size_t k = 0; k < expected.size(); ++k) {
    if (expected.compare(k, 5, "<hex>") == 0) {
      pattern += "[0-9A-F]{16}";
      k += 4;
      continue;
    }
    if (std::string("\\^$.|?*+()[]{}").find(expected[k]) != std::string::npos) pattern += '\\';
    pattern += expected[k];
  }
  return std::regex_match(got, std::regex(pattern));
}

struct KeyCase {
  const char* name;
  const char* table;      // CREATE TABLE (and what else the table needs; batches end at GO)
  const char* statement;  // after INSERT INTO t VALUES (1, 'A', 1.50, '20260131')
  int number;
  const char* message;
};

const KeyCase kKeyCases[] = {
    {"named_primary_key",
     "CREATE TABLE t (id int NOT NULL, code varchar(5) NOT NULL, amount numeric(6,2), day date, "
     "CONSTRAINT PK_t PRIMARY KEY (id, code))",
     "INSERT INTO t VALUES (1, 'A', 2, NULL)", 2627,
     "Violation of PRIMARY KEY constraint 'PK_t'. Cannot insert duplicate key in object 'dbo.t'. "
     "The duplicate key value is (1, A)."},
    {"unnamed_primary_key_gets_generated_name",
     "CREATE TABLE t (id int NOT NULL PRIMARY KEY, code varchar(5), amount numeric(6,2), day date)",
     "INSERT INTO t (id) VALUES (1)", 2627,
     "Violation of PRIMARY KEY constraint 'PK__t__<hex>'. Cannot insert duplicate key in object "
     "'dbo.t'. The duplicate key value is (1)."},
    {"column_unique_constraint",
     "CREATE TABLE t (id int, code varchar(5) CONSTRAINT UQ_t_code UNIQUE, amount numeric(6,2), "
     "day date)",
     "INSERT INTO t VALUES (2, 'A', 1, NULL)", 2627,
     "Violation of UNIQUE KEY constraint 'UQ_t_code'. Cannot insert duplicate key in object "
     "'dbo.t'. The duplicate key value is (A)."},
    {"unnamed_unique_constraint",
     "CREATE TABLE t (id int, code varchar(5), amount numeric(6,2), day date, UNIQUE (day))",
     "INSERT INTO t VALUES (2, 'B', 1, '2026-01-31')", 2627,
     "Violation of UNIQUE KEY constraint 'UQ__t__<hex>'. Cannot insert duplicate key in object "
     "'dbo.t'. The duplicate key value is (2026-01-31)."},
    {"unique_index",
     "CREATE TABLE t (id int, code varchar(5), amount numeric(6,2), day date); "
     "CREATE UNIQUE INDEX ix_t_amount ON t (amount)",
     "INSERT INTO t VALUES (2, 'B', 1.5, NULL)", 2601,
     "Cannot insert duplicate key row in object 'dbo.t' with unique index 'ix_t_amount'. The "
     "duplicate key value is (1.50)."},
    {"update_into_unique_index",
     "CREATE TABLE t (id int, code varchar(5), amount numeric(6,2), day date); "
     "CREATE UNIQUE INDEX ix_t_code ON t (code, id); INSERT INTO t VALUES (2, 'B', 1, NULL)",
     "UPDATE t SET id = 1, code = 'A' WHERE id = 2", 2601,
     "Cannot insert duplicate key row in object 'dbo.t' with unique index 'ix_t_code'. The "
     "duplicate key value is (A, 1)."},
    {"second_row_of_the_same_statement",
     "CREATE TABLE t (id int NOT NULL CONSTRAINT PK_t PRIMARY KEY, code varchar(5), amount "
     "numeric(6,2), day date)",
     "INSERT INTO t (id) VALUES (7), (8), (7)", 2627,
     "Violation of PRIMARY KEY constraint 'PK_t'. Cannot insert duplicate key in object 'dbo.t'. "
     "The duplicate key value is (7)."},
    {"key_column_altered",
     "CREATE TABLE t (id int NOT NULL CONSTRAINT PK_t PRIMARY KEY, code varchar(5), amount "
     "numeric(6,2), day date)\nGO\nALTER TABLE t ALTER COLUMN id bigint NOT NULL",
     "INSERT INTO t (id) VALUES (1)", 2627,
     "Violation of PRIMARY KEY constraint 'PK_t'. Cannot insert duplicate key in object 'dbo.t'. "
     "The duplicate key value is (1)."},
    {"primary_key_of_a_table_with_identity",
     "CREATE TABLE t (id int NOT NULL, code varchar(5), amount numeric(6,2), day date, "
     "seq int IDENTITY(1,1), CONSTRAINT PK_t PRIMARY KEY (code))",
     "INSERT INTO t (id, code) VALUES (3, 'A')", 2627,
     "Violation of PRIMARY KEY constraint 'PK_t'. Cannot insert duplicate key in object 'dbo.t'. "
     "The duplicate key value is (A)."},
    {"constraint_added_by_alter_table",
     "CREATE TABLE t (id int, code varchar(5), amount numeric(6,2), day date); "
     "ALTER TABLE t ADD CONSTRAINT UQ_t_day UNIQUE (day)",
     "INSERT INTO t VALUES (2, 'B', 1, '20260131')", 2627,
     "Violation of UNIQUE KEY constraint 'UQ_t_day'. Cannot insert duplicate key in object "
     "'dbo.t'. The duplicate key value is (2026-01-31)."},
    {"insert_select_in_a_procedure",
     "CREATE TABLE t (id int NOT NULL PRIMARY KEY, code varchar(5), amount numeric(6,2), day "
     "date); CREATE TABLE src (n int); INSERT INTO src VALUES (5), (1)\nGO\n"
     "CREATE PROCEDURE copy_src AS INSERT INTO t (id) SELECT n FROM src ORDER BY n DESC",
     "EXEC copy_src", 2627,
     "Violation of PRIMARY KEY constraint 'PK__t__<hex>'. Cannot insert duplicate key in object "
     "'dbo.t'. The duplicate key value is (1)."},
    {"merge_insert",
     "CREATE TABLE t (id int NOT NULL, code varchar(5), amount numeric(6,2), day date, "
     "CONSTRAINT PK_t PRIMARY KEY (id)); CREATE TABLE src (n int); INSERT INTO src VALUES (1)",
     "MERGE t USING src ON t.code = 'none' WHEN NOT MATCHED THEN INSERT (id) VALUES (src.n);", 2627,
     "Violation of PRIMARY KEY constraint 'PK_t'. Cannot insert duplicate key in object 'dbo.t'. "
     "The duplicate key value is (1)."},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class DuplicateKeyTest : public EngineTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DuplicateKeyTest, NamesTheKeyTableAndValue) {
  const KeyCase& c = GetParam();
  std::string setup = c.table;
  for (size_t go; (go = setup.find("\nGO\n")) != std::string::npos; setup.erase(0, go + 4))
    q(setup.substr(0, go));
  q(setup);
  q("INSERT INTO t (id, code, amount, day) VALUES (1, 'A', 1.50, '20260131')");
  std::string before = rows("SELECT id, code FROM t ORDER BY id");
  EXPECT_EQ(errorOf(c.statement), c.number) << lastError;
  EXPECT_TRUE(sameMessage(lastError, c.message)) << lastError;
  // Nothing of the statement stays.
  EXPECT_EQ(rows("SELECT id, code FROM t ORDER BY id"), before);
}

INSTANTIATE_TEST_SUITE_P(Tsql, DuplicateKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& i) {
                           return std::string(i.param.name);
                         });

// A generated name stays the same for the table and its key, and a table
// variable is named as the batch knows it.
TEST_F(EngineTest, GeneratedKeyNameIsStableAndTableVariableKeepsItsName) {
  q("CREATE TABLE t (id int NOT NULL PRIMARY KEY)");
  q("INSERT INTO t VALUES (1)");
  EXPECT_EQ(errorOf("INSERT INTO t VALUES (1)"), 2627);
  std::string first = lastError;
  EXPECT_EQ(errorOf("UPDATE t SET id = 1"), 0) << lastError;
  q("INSERT INTO t VALUES (2)");
  EXPECT_EQ(errorOf("UPDATE t SET id = 1 WHERE id = 2"), 2627);
  EXPECT_EQ(lastError, first);
  EXPECT_EQ(errorOf("DECLARE @v TABLE (k varchar(3) PRIMARY KEY); INSERT @v VALUES ('x'), ('x')"),
            2627);
  EXPECT_TRUE(sameMessage(lastError,
                          "Violation of PRIMARY KEY constraint 'PK__@v__<hex>'. Cannot insert "
                          "duplicate key in object 'dbo.@v'. The duplicate key value is (x)."))
      << lastError;
}

// What CREATE PROCEDURE, FUNCTION and TRIGGER refuse, with the line SQL
// Server names; nothing is stored then.
struct CreateCase {
  const char* name;
  const char* create;  // the object it makes is named x
  int number;          // 0: created
  int line;
  const char* message;  // SQL Server's text, before the place
};

const CreateCase kDeclareCases[] = {
    {"undeclared_in_select", "CREATE PROCEDURE x AS\nSELECT @nada", 137, 2,
     "Must declare the scalar variable \"@nada\"."},
    {"used_before_its_declare",
     "CREATE PROCEDURE x AS\nIF 1 = 0\n  SET @n = 1\nDECLARE @n int\nSELECT @n", 137, 3,
     "Must declare the scalar variable \"@n\"."},
    {"used_in_a_loop_before_its_declare_further_down",
     "CREATE PROCEDURE x AS\nDECLARE @i int = 0\nWHILE @i < 2\nBEGIN\n  SET @i = @i + @paso\n"
     "  DECLARE @paso int = 1\nEND",
     137, 5, "Must declare the scalar variable \"@paso\"."},
    {"assigned_by_select", "CREATE PROCEDURE x AS\nSELECT @total = COUNT(*) FROM emp", 137, 2,
     "Must declare the scalar variable \"@total\"."},
    {"fetch_into", "CREATE PROCEDURE x AS\nDECLARE c CURSOR FOR SELECT id FROM emp\nOPEN c\n"
     "FETCH NEXT FROM c INTO @id",
     137, 4, "Must declare the scalar variable \"@id\"."},
    {"output_argument", "CREATE PROCEDURE x AS\nEXEC otro @r OUTPUT", 137, 2,
     "Must declare the scalar variable \"@r\"."},
    {"argument_of_sp_executesql",
     "CREATE PROCEDURE x AS\nEXEC sp_executesql N'SELECT @p', N'@p int', @p = @valor", 137, 2,
     "Must declare the scalar variable \"@valor\"."},
    {"table_variable_in_from", "CREATE PROCEDURE x AS\nSELECT COUNT(*)\nFROM @lista", 1087, 3,
     "Must declare the table variable \"@lista\"."},
    {"table_variable_insert_before_its_declare",
     "CREATE PROCEDURE x AS\nINSERT INTO @t (a) VALUES (1)\nDECLARE @t TABLE (a int)", 1087, 2,
     "Must declare the table variable \"@t\"."},
    {"table_variable_of_output_into",
     "CREATE PROCEDURE x AS\nDELETE FROM emp\nOUTPUT deleted.id INTO @borrados", 1087, 2,
     "Must declare the table variable \"@borrados\"."},
    {"scalar_function", "CREATE FUNCTION dbo.x (@a int) RETURNS int AS\nBEGIN\n  RETURN @a + @b\nEND",
     137, 3, "Must declare the scalar variable \"@b\"."},
    {"inline_function", "CREATE FUNCTION dbo.x (@a int) RETURNS TABLE AS\nRETURN SELECT @a AS a, "
     "@z AS z",
     137, 2, "Must declare the scalar variable \"@z\"."},
    {"trigger", "CREATE TRIGGER x ON emp AFTER INSERT AS\nINSERT INTO bitacora (quien) VALUES (@quien)",
     137, 2, "Must declare the scalar variable \"@quien\"."},
    // Accepted.
    {"declared_in_a_block_seen_after_it",
     "CREATE PROCEDURE x AS\nIF 1 = 1\nBEGIN\n  DECLARE @n int\nEND\nSET @n = 2\nSELECT @n", 0, 0,
     ""},
    {"declare_list_sees_earlier_names",
     "CREATE PROCEDURE x @base int AS\nDECLARE @a int = @base, @b int = @a + 1\nSELECT @b", 0, 0,
     ""},
    {"text_of_dynamic_sql_not_looked_into",
     "CREATE PROCEDURE x AS\nDECLARE @p int = 4\nEXEC sp_executesql N'SELECT @q', N'@q int', @q = "
     "@p\nEXEC ('SELECT @w')",
     0, 0, ""},
    {"cursor_variable",
     "CREATE PROCEDURE x AS\nDECLARE @cur CURSOR, @id int\nSET @cur = CURSOR FOR SELECT id FROM "
     "emp\nOPEN @cur\nFETCH NEXT FROM @cur INTO @id\nCLOSE @cur\nDEALLOCATE @cur",
     0, 0, ""},
    {"table_variables_and_trigger_tables",
     "CREATE TRIGGER x ON emp AFTER INSERT AS\nDECLARE @t TABLE (id int)\nINSERT @t SELECT id FROM "
     "inserted\nINSERT INTO bitacora (quien) SELECT CAST(COUNT(*) AS varchar(10)) FROM @t",
     0, 0, ""},
};

const CreateCase kFunctionCases[] = {
    {"insert_into_a_table",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  INSERT INTO bitacora (quien) VALUES "
     "('f')\n  RETURN 1\nEND",
     443, 3, "Invalid use of a side-effecting operator 'INSERT' within a function."},
    {"update_a_table",
     "CREATE FUNCTION dbo.x () RETURNS @r TABLE (a int) AS\nBEGIN\n  UPDATE emp SET id = 0\n  "
     "RETURN\nEND",
     443, 3, "Invalid use of a side-effecting operator 'UPDATE' within a function."},
    {"delete_through_an_alias",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  DELETE e FROM emp e WHERE e.id = 0\n  "
     "RETURN 1\nEND",
     443, 3, "Invalid use of a side-effecting operator 'DELETE' within a function."},
    {"merge_into_a_table",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  DECLARE @s TABLE (id int)\n  MERGE emp "
     "USING @s s ON emp.id = s.id\n  WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id);\n  "
     "RETURN 1\nEND",
     443, 4, "Invalid use of a side-effecting operator 'MERGE' within a function."},
    {"insert_exec",
     "CREATE FUNCTION dbo.x () RETURNS @r TABLE (a int) AS\nBEGIN\n  INSERT @r EXEC otro\n  "
     "RETURN\nEND",
     443, 3, "Invalid use of a side-effecting operator 'INSERT EXEC' within a function."},
    {"exec_of_a_text",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  EXEC ('SELECT 1')\n  RETURN 1\nEND", 443,
     3, "Invalid use of a side-effecting operator 'EXECUTE STRING' within a function."},
    {"print", "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  PRINT 'x'\n  RETURN 1\nEND", 443,
     3, "Invalid use of a side-effecting operator 'PRINT' within a function."},
    {"raiserror",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  IF 1 = 0\n    RAISERROR('x', 16, 1)\n  "
     "RETURN 1\nEND",
     443, 4, "Invalid use of a side-effecting operator 'RAISERROR' within a function."},
    {"transaction",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  BEGIN TRAN\n  RETURN 1\nEND", 443, 3,
     "Invalid use of a side-effecting operator 'BEGIN TRANSACTION' within a function."},
    {"set_option",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  SET NOCOUNT ON\n  RETURN 1\nEND", 443, 3,
     "Invalid use of a side-effecting operator 'SET ON/OFF' within a function."},
    {"newid_in_an_inline_function",
     "CREATE FUNCTION dbo.x () RETURNS TABLE AS\nRETURN SELECT id, NEWID() AS g FROM emp", 443, 2,
     "Invalid use of a side-effecting operator 'newid' within a function."},
    {"rand", "CREATE FUNCTION dbo.x () RETURNS float AS\nBEGIN\n  RETURN RAND()\nEND", 443, 3,
     "Invalid use of a side-effecting operator 'rand' within a function."},
    {"select_to_the_client",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  SELECT id FROM emp\n  RETURN 1\nEND", 444,
     3, "Select statements included within a function cannot return data to a client."},
    {"temporary_table",
     "CREATE FUNCTION dbo.x () RETURNS int AS\nBEGIN\n  RETURN (SELECT COUNT(*) FROM #tmp)\nEND",
     2772, 3, "Cannot access temporary tables from within a function."},
    // Accepted: changes to the function's own table variables.
    {"own_table_variables",
     "CREATE FUNCTION dbo.x () RETURNS @r TABLE (id int, n int) AS\nBEGIN\n  DECLARE @t TABLE "
     "(id int)\n  INSERT @t SELECT id FROM emp\n  INSERT INTO @r (id, n) SELECT id, 0 FROM @t\n  "
     "UPDATE r SET n = 1 FROM @r r WHERE r.id = 2\n  DELETE FROM @t\n  RETURN\nEND",
     0, 0, ""},
};

void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

template <size_t N>
const char* createText(const CreateCase (&cases)[N], const std::string& name) {
  for (const CreateCase& c : cases) {
    if (name == c.name) return c.create;
  }
  ADD_FAILURE() << "no case " << name;
  return "";
}

class CreateRefusalTest : public EngineTest, public ::testing::WithParamInterface<CreateCase> {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    q("CREATE TABLE emp (id int)");
    q("CREATE TABLE bitacora (quien varchar(10))");
    q("CREATE PROCEDURE otro @r int = 0 OUTPUT AS SELECT 1 AS a");
  }
};

TEST_P(CreateRefusalTest, RefusedWithSqlServersErrorAndLine) {
  const CreateCase& c = GetParam();
  EXPECT_EQ(errorOf(c.create), c.number) << lastError;
  if (c.number != 0) {
    EXPECT_EQ(lastError, std::string(c.message) + " (line " + std::to_string(c.line) + ", column " +
                             lastError.substr(lastError.rfind(' ') + 1));
    EXPECT_EQ(lastError.rfind(c.message, 0), 0u) << lastError;
  }
  EXPECT_EQ(rows("SELECT COUNT(*) FROM sysobjects WHERE name = 'x'"), c.number ? "0" : "1");
}

INSTANTIATE_TEST_SUITE_P(Declared, CreateRefusalTest, ::testing::ValuesIn(kDeclareCases),
                         [](const ::testing::TestParamInfo<CreateCase>& i) {
                           return std::string(i.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(FunctionEffects, CreateRefusalTest, ::testing::ValuesIn(kFunctionCases),
                         [](const ::testing::TestParamInfo<CreateCase>& i) {
                           return std::string(i.param.name);
                         });

// What the accepted bodies do when they run: the function changes its own
// tables; a variable declared in a block is there after it; a function
// calling a procedure fails when it runs, as SQL Server's does (557).
TEST_F(EngineTest, AcceptedBodiesRunAndProcedureCallInFunctionFailsWhenRun) {
  q("CREATE TABLE emp (id int)");
  q("INSERT INTO emp VALUES (1), (2)");
  q(createText(kFunctionCases, "own_table_variables"));
  EXPECT_EQ(rows("SELECT id, n FROM dbo.x() ORDER BY id"), "1|0; 2|1");
  q("DROP FUNCTION x");
  q(createText(kDeclareCases, "declared_in_a_block_seen_after_it"));
  EXPECT_EQ(rows("EXEC x"), "2");
  q("CREATE PROCEDURE uno AS SELECT 1");
  q("CREATE FUNCTION dbo.llama (@n int) RETURNS int AS\nBEGIN\n  IF @n > 0\n    EXEC uno\n  "
    "RETURN @n\nEND");
  EXPECT_EQ(rows("SELECT dbo.llama(0)"), "0");
  EXPECT_EQ(errorOf("SELECT dbo.llama(1)"), 557) << lastError;
  EXPECT_EQ(lastError.rfind("Only functions and some extended stored procedures can be executed "
                            "from within a function.",
                            0),
            0u)
      << lastError;
}

// OUTPUT and triggers: rows to the client from a statement on a table with
// a trigger (AFTER or INSTEAD OF) for its action is 334; OUTPUT ... INTO a table with any
// trigger is 331; INTO a table variable, or a trigger for another action,
// is allowed. Nothing of a refused statement stays.
TEST_F(EngineTest, OutputRefusedWhereTriggersWouldFire) {
  q("CREATE TABLE pago (id int, monto int)");
  q("CREATE TABLE bitacora (id int, monto int)");
  q("CREATE TABLE eco (n int)");
  q("INSERT INTO pago VALUES (1, 10), (2, 20)");
  q("CREATE TRIGGER pago_upd ON pago AFTER UPDATE AS INSERT INTO eco SELECT COUNT(*) FROM inserted");
  q("CREATE TRIGGER bitacora_ins ON bitacora AFTER INSERT AS INSERT INTO eco VALUES (-1)");
  q("CREATE TRIGGER pago_del ON pago INSTEAD OF DELETE AS INSERT INTO eco VALUES (-2)");
  const char* k334 =
      "The target table 'pago' of the DML statement cannot have any enabled triggers if the "
      "statement contains an OUTPUT clause without INTO clause.";
  const char* k331 =
      "The target table 'bitacora' of the OUTPUT INTO clause cannot have any enabled triggers.";
  struct Case {
    const char* statement;
    int number;
    const char* message;
    const char* pago;  // pago's rows afterwards
  };
  const Case cases[] = {
      {"UPDATE pago SET monto = 11 OUTPUT inserted.id WHERE id = 1", 334, k334, "1|10; 2|20"},
      {"MERGE pago USING (SELECT 2 AS id) s ON pago.id = s.id WHEN MATCHED THEN UPDATE SET "
       "monto = 21 OUTPUT $action;",
       334, k334, "1|10; 2|20"},
      {"DELETE FROM pago OUTPUT deleted.id WHERE id = 2", 334, k334, "1|10; 2|20"},
      {"DELETE FROM pago OUTPUT deleted.id INTO bitacora (id) WHERE id = 2", 331, k331,
       "1|10; 2|20"},
      {"UPDATE pago SET monto = 12 OUTPUT inserted.id, inserted.monto INTO bitacora WHERE id = 1",
       331, k331, "1|10; 2|20"},
      // Allowed: INSERT has no trigger on pago; INTO a table variable.
      {"INSERT INTO pago OUTPUT inserted.id VALUES (3, 30)", 0, "", "1|10; 2|20; 3|30"},
      {"DECLARE @v TABLE (id int); UPDATE pago SET monto = 13 OUTPUT inserted.id INTO @v WHERE "
       "id = 1",
       0, "", "1|13; 2|20; 3|30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(errorOf(c.statement), c.number) << lastError;
    if (c.number) {
      EXPECT_EQ(lastError, c.message);
    }
    EXPECT_EQ(rows("SELECT id, monto FROM pago ORDER BY id"), c.pago);
  }
  // Only the allowed UPDATE fired its trigger, and nothing reached bitacora.
  EXPECT_EQ(rows("SELECT n FROM eco"), "1");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM bitacora"), "0");
}

}  // namespace
}  // namespace hr::db::tsql::testing
