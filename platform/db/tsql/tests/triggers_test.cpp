// AFTER triggers: once per statement, with the statement's rows as
// inserted and deleted, undone with their statement, nested across tables
// and stored with the database, as SQL Server runs them.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE cuentas (id int IDENTITY(1,1) PRIMARY KEY, nombre varchar(10) NULL,
  saldo numeric(10,2) NULL)
CREATE TABLE bitacora (id int IDENTITY(1,1), accion char(1) NULL, cuenta int NULL,
  antes numeric(10,2) NULL, despues numeric(10,2) NULL, filas int NULL, dato varchar(20) NULL)
INSERT INTO cuentas (nombre, saldo) VALUES ('A', 10.50), ('B', 20.25), ('C', 0)
)";

const char* kLog = "SELECT accion, cuenta, antes, despues, filas, dato FROM bitacora ORDER BY id";
const char* kAccounts = "SELECT id, nombre, saldo FROM cuentas ORDER BY id";

struct Case {
  const char* name;
  std::vector<const char*> triggers;  // one CREATE TRIGGER batch each
  const char* batch;
  const char* log;  // kLog afterwards, or `query` when given
  const char* query = nullptr;
};

const Case kCases[] = {
    // One run for the two rows; the IDENTITY values the rows got; @@ROWCOUNT
    // at entry is the statement's.
    {"insert_once_for_all_rows",
     {"CREATE TRIGGER tr_alta ON dbo.cuentas AFTER INSERT AS\n"
      "INSERT INTO bitacora (accion, cuenta, despues, filas) "
      "SELECT 'I', id, saldo, @@ROWCOUNT FROM inserted"},
     "INSERT INTO cuentas (nombre, saldo) VALUES ('D', 1.5), ('E', 2)",
     "'I'|4|NULL|1.5|2|NULL; 'I'|5|NULL|2|2|NULL"},
    // deleted holds the rows as they were, inserted as they were written:
    // 10.50 * 1.005 = 10.5525 stored in numeric(10,2) is 10.55.
    {"update_old_and_new_rows",
     {"CREATE TRIGGER tr_cambio ON cuentas FOR UPDATE AS\n"
      "INSERT INTO bitacora (accion, cuenta, antes, despues, filas)\n"
      "SELECT 'U', i.id, d.saldo, i.saldo, @@ROWCOUNT FROM inserted i JOIN deleted d ON d.id = i.id"},
     "UPDATE cuentas SET saldo = saldo * 1.005 WHERE saldo > 0",
     "'U'|1|10.5|10.55|2|NULL; 'U'|2|20.25|20.35|2|NULL"},
    // A statement that touches no row still fires, with empty tables.
    {"no_row_still_fires",
     {"CREATE TRIGGER tr_baja ON cuentas AFTER DELETE AS\n"
      "INSERT INTO bitacora (accion, filas, dato) "
      "SELECT 'D', @@ROWCOUNT, CAST(COUNT(*) AS varchar(20)) FROM deleted"},
     "DELETE FROM cuentas WHERE id = 99", "'D'|NULL|NULL|NULL|0|'0'"},
    {"delete_rows",
     {"CREATE TRIGGER tr_baja ON cuentas AFTER DELETE AS\n"
      "INSERT INTO bitacora (accion, cuenta, antes) SELECT 'D', id, saldo FROM deleted"},
     "DELETE FROM cuentas WHERE saldo < 15",
     "'D'|1|10.5|NULL|NULL|NULL; 'D'|3|0|NULL|NULL|NULL"},
    // The whole table at once: every row still reaches the trigger.
    {"delete_every_row",
     {"CREATE TRIGGER tr_baja ON cuentas AFTER DELETE AS\n"
      "INSERT INTO bitacora (accion, filas, antes) SELECT 'T', COUNT(*), SUM(saldo) FROM deleted"},
     "DELETE FROM cuentas", "'T'|NULL|30.75|NULL|3|NULL"},
    // UPDATE(column) names the SET columns; COLUMNS_UPDATED() has bit k-1
    // for the k-th column (saldo is the third: 4).
    {"update_and_columns_updated",
     {"CREATE TRIGGER tr_columnas ON cuentas AFTER UPDATE AS\n"
      "IF UPDATE(saldo) INSERT INTO bitacora (accion, filas) VALUES ('S', COLUMNS_UPDATED() & 6)\n"
      "IF UPDATE(nombre) INSERT INTO bitacora (accion, filas) VALUES ('N', COLUMNS_UPDATED() & 6)"},
     "UPDATE cuentas SET saldo = 1 WHERE id = 1 UPDATE cuentas SET nombre = 'Z', saldo = 2",
     "'S'|NULL|NULL|NULL|4|NULL; 'S'|NULL|NULL|NULL|6|NULL; 'N'|NULL|NULL|NULL|6|NULL"},
    // In an INSERT every column counts as given.
    {"insert_sets_every_column",
     {"CREATE TRIGGER tr_alta ON cuentas AFTER INSERT AS\n"
      "IF UPDATE(saldo) AND UPDATE(id) INSERT INTO bitacora (accion) VALUES ('T')"},
     "INSERT INTO cuentas (nombre) VALUES ('F')", "'T'|NULL|NULL|NULL|NULL|NULL"},
    // Two triggers for the same action both run; one for INSERT, UPDATE.
    {"several_triggers",
     {"CREATE TRIGGER tr_uno ON cuentas AFTER INSERT, UPDATE AS\n"
      "INSERT INTO bitacora (accion, dato) SELECT 'X', nombre FROM inserted",
      "CREATE TRIGGER tr_dos ON cuentas AFTER INSERT AS\n"
      "INSERT INTO bitacora (accion, dato) SELECT 'Y', nombre FROM inserted"},
     "INSERT INTO cuentas (nombre) VALUES ('G') UPDATE cuentas SET nombre = 'H' WHERE id = 1",
     "'X'|'G'; 'X'|'H'; 'Y'|'G'", "SELECT accion, dato FROM bitacora ORDER BY accion, dato"},
    // Recursive triggers are off: the trigger's own UPDATE of its table
    // does not fire it again.
    {"no_direct_recursion",
     {"CREATE TRIGGER tr_interes ON cuentas AFTER UPDATE AS\n"
      "UPDATE cuentas SET saldo = saldo + 1 WHERE id IN (SELECT id FROM inserted)\n"
      "INSERT INTO bitacora (accion, cuenta, despues) SELECT 'R', id, saldo FROM cuentas "
      "WHERE id IN (SELECT id FROM inserted)"},
     "UPDATE cuentas SET saldo = saldo + 5 WHERE id = 1", "'R'|1|NULL|16.5|NULL|NULL"},
    // Fired from a procedure, from INSERT ... EXEC (once), from a positioned
    // UPDATE, and with an OUTPUT clause on the statement.
    {"from_a_procedure",
     {"CREATE TRIGGER tr_alta ON cuentas AFTER INSERT AS\n"
      "INSERT INTO bitacora (accion, filas, dato) SELECT 'P', @@ROWCOUNT, MAX(nombre) FROM inserted"},
     "EXEC AltaCuenta 'K'", "'P'|NULL|NULL|NULL|1|'K'"},
    {"from_insert_exec",
     {"CREATE TRIGGER tr_alta ON cuentas AFTER INSERT AS\n"
      "INSERT INTO bitacora (accion, filas) VALUES ('E', @@ROWCOUNT)"},
     "INSERT INTO cuentas (nombre, saldo) EXEC ('SELECT ''L'', 1 UNION ALL SELECT ''M'', 2')",
     "'E'|NULL|NULL|NULL|2|NULL"},
    {"from_a_positioned_update",
     {"CREATE TRIGGER tr_cambio ON cuentas AFTER UPDATE AS\n"
      "INSERT INTO bitacora (accion, cuenta, antes, despues) "
      "SELECT 'C', i.id, d.saldo, i.saldo FROM inserted i JOIN deleted d ON d.id = i.id"},
     "DECLARE c CURSOR FOR SELECT id FROM cuentas WHERE id = 2 FOR UPDATE OF saldo\n"
     "OPEN c FETCH NEXT FROM c UPDATE cuentas SET saldo = 0 WHERE CURRENT OF c CLOSE c "
     "DEALLOCATE c",
     "'C'|2|20.25|0|NULL|NULL"},
    // A MERGE fires the triggers of each action it names, each with the
    // rows of its action; one whose clauses match nothing still fires.
    {"from_merge",
     {"CREATE TRIGGER tr_i ON cuentas AFTER INSERT AS\n"
      "INSERT INTO bitacora (accion, filas, dato) SELECT 'I', COUNT(*), MAX(nombre) FROM inserted",
      "CREATE TRIGGER tr_u ON cuentas AFTER UPDATE AS\n"
      "INSERT INTO bitacora (accion, filas, antes, despues)\n"
      "SELECT 'U', COUNT(*), SUM(d.saldo), SUM(i.saldo) FROM inserted i JOIN deleted d ON d.id = i.id",
      "CREATE TRIGGER tr_d ON cuentas AFTER DELETE AS\n"
      "INSERT INTO bitacora (accion, filas, cuenta) SELECT 'D', COUNT(*), MAX(id) FROM deleted"},
     "MERGE cuentas AS t USING (VALUES ('A', 11.00), ('Z', 5.00)) AS s (nombre, saldo)\n"
     "ON t.nombre = s.nombre\n"
     "WHEN MATCHED THEN UPDATE SET saldo = s.saldo\n"
     "WHEN NOT MATCHED THEN INSERT (nombre, saldo) VALUES (s.nombre, s.saldo)\n"
     "WHEN NOT MATCHED BY SOURCE AND t.saldo = 0 THEN DELETE;\n"
     "MERGE cuentas AS t USING (SELECT 'nadie' AS nombre) AS s ON t.nombre = s.nombre\n"
     "WHEN MATCHED THEN UPDATE SET saldo = 0;",
     "'D'|1|3|NULL|NULL|NULL; 'I'|1|NULL|NULL|NULL|'Z'; 'U'|1|NULL|10.5|11|NULL; "
     "'U'|0|NULL|NULL|NULL|NULL",
     "SELECT accion, filas, cuenta, antes, despues, dato FROM bitacora ORDER BY accion, filas DESC"},
    {"with_output",
     {"CREATE TRIGGER tr_baja ON cuentas AFTER DELETE AS\n"
      "INSERT INTO bitacora (accion, cuenta) SELECT 'O', id FROM deleted"},
     "DECLARE @t TABLE (id int) DELETE FROM cuentas OUTPUT deleted.id INTO @t WHERE id = 3\n"
     "INSERT INTO bitacora (accion, filas) SELECT 'Q', id FROM @t",
     "'O'|3|NULL|NULL|NULL|NULL; 'Q'|NULL|NULL|NULL|3|NULL"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TriggerTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TriggerTest, RunsOncePerStatement) {
  const Case& c = GetParam();
  try {
    q(kData);
    q("CREATE PROCEDURE AltaCuenta @n varchar(10) AS INSERT INTO cuentas (nombre) VALUES (@n)");
    for (const char* t : c.triggers) q(t);
    q(c.batch);
    EXPECT_EQ(rows(c.query ? c.query : kLog), c.log) << c.batch;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.batch;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, TriggerTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// A trigger that refuses the change: ROLLBACK undoes the statement and ends
// the batch with 3609; an error raised in the trigger undoes the statement
// and reaches the caller; either way nothing of the statement stays.
TEST_F(EngineTest, TriggerRefusalsUndoTheStatement) {
  q(kData);
  q("CREATE TRIGGER tr_negativo ON cuentas AFTER UPDATE AS\n"
    "IF EXISTS (SELECT * FROM inserted WHERE saldo < 0)\n"
    "BEGIN\n"
    "  ROLLBACK TRANSACTION\n"
    "  RETURN\n"
    "END");
  q("CREATE TRIGGER tr_vacio ON cuentas AFTER INSERT AS\n"
    "IF EXISTS (SELECT * FROM inserted WHERE nombre = '')\n"
    "BEGIN\n"
    "  RAISERROR('Nombre vacio', 16, 1)\n"
    "  ROLLBACK TRANSACTION\n"
    "  RETURN\n"
    "END");
  // The trigger writes a value too long for its column: 8152 in the trigger.
  q("CREATE TRIGGER tr_baja ON cuentas AFTER DELETE AS\n"
    "INSERT INTO bitacora (accion, dato) SELECT 'D', 'se dio de baja la cuenta ' + nombre FROM deleted");
  const std::string before = rows(kAccounts);
  struct {
    const char* batch;
    int number;
  } cases[] = {
      {"UPDATE cuentas SET saldo = saldo - 15\nINSERT INTO bitacora (accion) VALUES ('X')", 3609},
      {"INSERT INTO cuentas (nombre) VALUES ('N'), ('')\nINSERT INTO bitacora (accion) VALUES "
       "('X')",
       50000},
      {"DELETE FROM cuentas WHERE id = 1", 8152},
      // inside a transaction of the caller: the whole transaction goes
      {"BEGIN TRAN\nINSERT INTO cuentas (nombre) VALUES ('N')\n"
       "UPDATE cuentas SET saldo = -1 WHERE id = 2\nCOMMIT",
       3609},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.batch), c.number) << c.batch << " -> " << lastError;
    EXPECT_EQ(rows(kAccounts), before) << c.batch;
    EXPECT_EQ(rows("SELECT COUNT(*), @@TRANCOUNT FROM bitacora"), "0|0") << c.batch;
  }
  // A TRY block of the caller catches it, with no transaction left.
  EXPECT_EQ(rows("BEGIN TRY\n  BEGIN TRAN\n  UPDATE cuentas SET saldo = -1\n  COMMIT\nEND TRY\n"
                 "BEGIN CATCH\n  SELECT ERROR_NUMBER(), @@TRANCOUNT\nEND CATCH"),
            "3609|0");
  EXPECT_EQ(rows(kAccounts), before);
  EXPECT_EQ(errorOf("INSERT INTO cuentas (nombre) VALUES ('')"), 50000);
  EXPECT_EQ(lastError, "Nombre vacio");
  // What the triggers let through stays.
  q("UPDATE cuentas SET saldo = 5 WHERE id = 3");
  EXPECT_EQ(rows("SELECT saldo FROM cuentas WHERE id = 3"), "5");
}

// A trigger's statement on another table fires that table's trigger, one
// nesting level deeper; a chain that never ends stops at 32 levels with 217
// and leaves nothing behind.
TEST_F(EngineTest, NestedTriggers) {
  q(kData);
  q("CREATE TABLE contador (veces int, nivel int)\nINSERT INTO contador VALUES (0, 0)");
  q("CREATE TRIGGER tr_alta ON cuentas AFTER INSERT AS\n"
    "INSERT INTO bitacora (accion, cuenta, filas) SELECT 'I', id, @@NESTLEVEL FROM inserted");
  q("CREATE TRIGGER tr_cuenta_bitacora ON bitacora AFTER INSERT AS\n"
    "UPDATE contador SET veces = veces + (SELECT COUNT(*) FROM inserted), nivel = @@NESTLEVEL");
  q("INSERT INTO cuentas (nombre) VALUES ('N'), ('O')");
  EXPECT_EQ(rows("SELECT veces, nivel FROM contador"), "2|2");
  EXPECT_EQ(rows("SELECT cuenta, filas FROM bitacora ORDER BY cuenta"), "4|1; 5|1");

  q("CREATE TABLE ping (n int)\nCREATE TABLE pong (n int)");
  q("CREATE TRIGGER tr_ping ON ping AFTER INSERT AS INSERT INTO pong SELECT n + 1 FROM inserted");
  q("CREATE TRIGGER tr_pong ON pong AFTER INSERT AS INSERT INTO ping SELECT n + 1 FROM inserted");
  EXPECT_EQ(errorOf("INSERT INTO ping VALUES (1)"), 217) << lastError;
  EXPECT_EQ(rows("SELECT (SELECT COUNT(*) FROM ping) + (SELECT COUNT(*) FROM pong)"), "0");
  // Stopped where it inserts nothing (a statement without rows still
  // fires), the same pair nests as deep as it needs to.
  q("ALTER TRIGGER tr_pong ON pong AFTER INSERT AS\nIF @@ROWCOUNT = 0 RETURN\n"
    "INSERT INTO ping SELECT n + 1 FROM inserted WHERE n < 10");
  q("INSERT INTO ping VALUES (1)");
  EXPECT_EQ(rows("SELECT COUNT(*), MAX(n) FROM ping"), "5|9");
  EXPECT_EQ(rows("SELECT COUNT(*), MAX(n) FROM pong"), "5|10");
}

// Triggers are kept in the database like procedures: they fire for another
// connection and after reopening, are listed as objects of type TR, change
// with ALTER / CREATE OR ALTER and go with DROP TRIGGER or their table.
TEST_F(EngineTest, TriggersAreStoredObjects) {
  q(kData);
  auto other = openEmbedded(folder.path(), "nomina", false);
  other->execute("SELECT COUNT(*) FROM cuentas");
  q("CREATE TRIGGER tr_alta ON cuentas AFTER INSERT AS\n"
    "INSERT INTO bitacora (accion, dato) SELECT 'A', nombre FROM inserted");
  other->execute("INSERT INTO cuentas (nombre) VALUES ('otra')");
  db.reset();
  db = openEmbedded(folder.path(), "nomina", false);
  q("INSERT INTO cuentas (nombre) VALUES ('nueva')");
  EXPECT_EQ(rows("SELECT dato FROM bitacora ORDER BY id"), "'otra'; 'nueva'");
  EXPECT_EQ(rows("SELECT name, xtype FROM sysobjects WHERE xtype = 'TR'"), "'tr_alta'|'TR'");
  EXPECT_EQ(rows("SELECT CASE WHEN OBJECT_ID('tr_alta', 'TR') IS NULL THEN 0 ELSE 1 END"), "1");

  q("CREATE OR ALTER TRIGGER tr_alta ON cuentas AFTER INSERT AS\n"
    "INSERT INTO bitacora (accion, dato) SELECT 'B', UPPER(nombre) FROM inserted");
  q("INSERT INTO cuentas (nombre) VALUES ('tercera')");
  EXPECT_EQ(rows("SELECT accion, dato FROM bitacora WHERE id = 3"), "'B'|'TERCERA'");
  q("DROP TRIGGER tr_alta");
  q("INSERT INTO cuentas (nombre) VALUES ('cuarta')");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM bitacora"), "3");
  EXPECT_EQ(errorOf("DROP TRIGGER tr_alta"), 3701);
  q("DROP TRIGGER IF EXISTS tr_alta");

  q("CREATE TRIGGER tr_baja ON bitacora AFTER DELETE AS INSERT INTO cuentas (nombre) VALUES ('x')");
  q("DROP TABLE bitacora");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM sysobjects WHERE xtype = 'TR'"), "0");
  q("CREATE TABLE bitacora (id int)");
  q("INSERT INTO bitacora VALUES (1) DELETE FROM bitacora");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM cuentas"), "7");
}

// CREATE TRIGGER checks what it can before storing anything.
TEST_F(EngineTest, TriggerCreationErrors) {
  q(kData);
  q("CREATE TRIGGER tr_alta ON cuentas AFTER INSERT AS SELECT 1");
  struct {
    const char* batch;
    int number;
  } cases[] = {
      {"CREATE TRIGGER tr_x ON no_existe AFTER INSERT AS SELECT 1", 8197},
      {"CREATE TRIGGER tr_alta ON cuentas AFTER DELETE AS SELECT 1", 2714},
      {"CREATE TRIGGER cuentas ON bitacora AFTER DELETE AS SELECT 1", 2714},
      {"ALTER TRIGGER tr_nuevo ON cuentas AFTER DELETE AS SELECT 1", 208},
      {"CREATE TRIGGER tr_x ON cuentas AFTER UPDATE AS SELECT NO_EXISTE(1)", 195},
      {"SELECT 1\nCREATE TRIGGER tr_x ON cuentas AFTER INSERT AS SELECT 1", 111},
      {"CREATE TRIGGER tr_x ON cuentas AFTER INSERT, INSERT AS SELECT 1", 1034},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.batch), c.number) << c.batch << " -> " << lastError;
  }
  EXPECT_EQ(rows("SELECT name FROM sysobjects WHERE xtype = 'TR'"), "'tr_alta'");
  EXPECT_EQ(errorOf("SELECT UPDATE(saldo) FROM cuentas"), 50001);
}

}  // namespace
}  // namespace hr::db::tsql::testing
