// INSTEAD OF triggers: the statement writes nothing, its rows reach the
// trigger as inserted and deleted (once, also for none), the trigger's own
// statements on the table write and fire the AFTER triggers, and a view
// with such a trigger takes INSERT, UPDATE and DELETE, as on SQL Server.
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace hr::db::tsql::testing {
namespace {

const char* kData = R"(
CREATE TABLE deptos (id int PRIMARY KEY, nombre varchar(20) NOT NULL)
CREATE TABLE empleados (id int IDENTITY(1,1) PRIMARY KEY, nombre varchar(20) NOT NULL,
  depto int NULL REFERENCES deptos (id), sueldo numeric(10,2) NULL CHECK (sueldo >= 0),
  activo char(1) NOT NULL DEFAULT 'S')
CREATE TABLE bitacora (id int IDENTITY(1,1), accion varchar(10) NULL, dato varchar(40) NULL,
  filas int NULL)
INSERT INTO deptos VALUES (10, 'Nomina'), (20, 'Ventas')
INSERT INTO empleados (nombre, depto, sueldo) VALUES ('Ana', 10, 100.50), ('Luis', 20, 200)
)";

const char* kView =
    "CREATE VIEW vista_empleados AS SELECT e.id, e.nombre, e.depto, d.nombre AS depto_nombre, "
    "e.sueldo FROM empleados e JOIN deptos d ON d.id = e.depto";

const char* kLog = "SELECT accion, dato, filas FROM bitacora ORDER BY id";
const char* kPeople = "SELECT id, nombre, depto, sueldo, activo FROM empleados ORDER BY id";

struct Case {
  const char* name;
  std::vector<const char*> setup;  // one batch each (views, triggers)
  const char* batch;
  const char* query;
  const char* expected;
};

const Case kCases[] = {
    // The usual reason for the trigger: a view over two tables takes rows
    // and the trigger writes each part to its table; the department is
    // added once. The view's id stands in for the identity (any value).
    {"insert_through_view_into_two_tables",
     {kView,
      "CREATE TRIGGER tr_alta_vista ON vista_empleados INSTEAD OF INSERT AS\n"
      "INSERT INTO deptos (id, nombre) SELECT DISTINCT depto, depto_nombre FROM inserted i\n"
      "  WHERE NOT EXISTS (SELECT * FROM deptos d WHERE d.id = i.depto)\n"
      "INSERT INTO empleados (nombre, depto, sueldo) SELECT nombre, depto, sueldo FROM inserted"},
     "INSERT INTO vista_empleados (id, nombre, depto, depto_nombre, sueldo)\n"
     "VALUES (0, 'Eva', 30, 'Almacen', 50), (0, 'Leo', 10, 'Nomina', 60), "
     "(0, 'Ivan', 30, 'Almacen', 70)",
     "SELECT id, nombre, depto, depto_nombre, sueldo FROM vista_empleados ORDER BY id",
     "1|'Ana'|10|'Nomina'|100.5; 2|'Luis'|20|'Ventas'|200; 3|'Eva'|30|'Almacen'|50; "
     "4|'Leo'|10|'Nomina'|60; 5|'Ivan'|30|'Almacen'|70"},
    // A trigger that rewrites the values before writing them; inserted
    // holds them in the columns' types (10.555 is 10.56 in numeric(10,2)),
    // the column's default where the INSERT names none, and 0 for the
    // identity, which no row has drawn yet.
    {"trigger_rewrites_values",
     {"CREATE TRIGGER tr_alta ON empleados INSTEAD OF INSERT AS\n"
      "INSERT INTO bitacora (accion, dato, filas)\n"
      "  SELECT 'I', CAST(sueldo AS varchar(40)) + '/' + activo, id FROM inserted\n"
      "INSERT INTO empleados (nombre, depto, sueldo)\n"
      "  SELECT UPPER(nombre), depto, ROUND(sueldo, 0) FROM inserted"},
     "INSERT INTO empleados (nombre, depto, sueldo) VALUES ('eva', 10, 10.555)",
     "SELECT e.nombre, e.sueldo, e.activo, b.dato, b.filas FROM empleados e, bitacora b "
     "WHERE e.id = 3",
     "'EVA'|11|'S'|'10.56/S'|0"},
    // The trigger runs before the constraints: a row the CHECK would
    // refuse is mended by it and written.
    {"trigger_runs_before_constraints",
     {"CREATE TRIGGER tr_alta ON empleados INSTEAD OF INSERT AS\n"
      "INSERT INTO empleados (nombre, depto, sueldo) SELECT nombre, depto, ABS(sueldo) FROM "
      "inserted"},
     "INSERT INTO empleados (nombre, sueldo) VALUES ('Eva', -5)",
     "SELECT nombre, sueldo FROM empleados WHERE id = 3",
     "'Eva'|5"},
    // A trigger that takes a statement and writes nothing: the table keeps
    // its rows, @@ROWCOUNT is the statement's rows, in the trigger and
    // after it.
    {"trigger_that_writes_nothing",
     {"CREATE TRIGGER tr_cambio ON empleados INSTEAD OF UPDATE AS\n"
      "INSERT INTO bitacora (accion, filas) VALUES ('U', @@ROWCOUNT)"},
     "UPDATE empleados SET sueldo = 0\n"
     "INSERT INTO bitacora (accion, filas) VALUES ('despues', @@ROWCOUNT)",
     "SELECT (SELECT SUM(sueldo) FROM empleados), accion, filas FROM bitacora ORDER BY id",
     "300.5|'U'|2; 300.5|'despues'|2"},
    // A statement that touches no row still runs the trigger, with empty
    // tables.
    {"zero_rows_still_fire",
     {"CREATE TRIGGER tr_baja ON empleados INSTEAD OF DELETE AS\n"
      "INSERT INTO bitacora (accion, dato, filas)\n"
      "  SELECT 'D', CAST(@@ROWCOUNT AS varchar(40)), COUNT(*) FROM deleted",
      kView,
      "CREATE TRIGGER tr_alta_vista ON vista_empleados INSTEAD OF INSERT AS\n"
      "INSERT INTO bitacora (accion, filas) SELECT 'VI', COUNT(*) FROM inserted"},
     "DELETE FROM empleados WHERE id = 99\n"
     "INSERT INTO vista_empleados (id, nombre, depto, depto_nombre, sueldo)\n"
     "  SELECT id, nombre, depto, NULL, sueldo FROM empleados WHERE 1 = 0",
     kLog,
     "'D'|'0'|0; 'VI'|NULL|0"},
    // deleted and inserted of an UPDATE through a view; UPDATE() and
    // COLUMNS_UPDATED() name the view's SET columns (sueldo is the fifth:
    // 16); the trigger writes the base table.
    {"update_through_view",
     {kView,
      "CREATE TRIGGER tr_cambio_vista ON vista_empleados INSTEAD OF UPDATE AS\n"
      "IF UPDATE(sueldo) AND NOT UPDATE(nombre)\n"
      "  INSERT INTO bitacora (accion, dato, filas)\n"
      "  SELECT 'U', d.nombre + ':' + CAST(d.sueldo AS varchar(10)) + '>' + "
      "CAST(i.sueldo AS varchar(10)), COLUMNS_UPDATED() & 31\n"
      "  FROM inserted i JOIN deleted d ON d.id = i.id\n"
      "UPDATE e SET sueldo = i.sueldo FROM empleados e JOIN inserted i ON i.id = e.id"},
     "UPDATE vista_empleados SET sueldo = sueldo + 1 WHERE depto_nombre = 'Ventas'",
     "SELECT (SELECT SUM(sueldo) FROM empleados), accion, dato, filas FROM bitacora",
     "301.5|'U'|'Luis:200.00>201.00'|16"},
    // DELETE through a view: the trigger removes the base rows.
    {"delete_through_view",
     {kView,
      "CREATE TRIGGER tr_baja_vista ON vista_empleados INSTEAD OF DELETE AS\n"
      "DELETE FROM empleados WHERE id IN (SELECT id FROM deleted)"},
     "DELETE FROM vista_empleados WHERE depto_nombre = 'Nomina'",
     kPeople,
     "2|'Luis'|20|200|'S'"},
    // The trigger's own statement on its table writes and fires the
    // table's AFTER trigger one level deeper; it does not take itself.
    {"nested_with_after_trigger",
     {"CREATE TRIGGER tr_tope ON empleados INSTEAD OF UPDATE AS\n"
      "UPDATE e SET sueldo = CASE WHEN i.sueldo > 300 THEN 300 ELSE i.sueldo END\n"
      "FROM empleados e JOIN inserted i ON i.id = e.id",
      "CREATE TRIGGER tr_despues ON empleados AFTER UPDATE AS\n"
      "INSERT INTO bitacora (accion, dato, filas)\n"
      "SELECT 'A', CAST(i.sueldo AS varchar(40)), @@NESTLEVEL FROM inserted i"},
     "UPDATE empleados SET sueldo = sueldo * 2",
     "SELECT accion, dato, filas FROM bitacora ORDER "
     "BY dato",
     "'A'|'201.00'|2; 'A'|'300.00'|2"},
    // The parent's trigger removes the children first: the FOREIGN KEY
    // that would refuse the DELETE is not met.
    {"delete_children_first",
     {"CREATE TRIGGER tr_baja_depto ON deptos INSTEAD OF DELETE AS\n"
      "DELETE FROM empleados WHERE depto IN (SELECT id FROM deleted)\n"
      "DELETE FROM deptos WHERE id IN (SELECT id FROM deleted)"},
     "DELETE FROM deptos WHERE id = 20",
     "SELECT (SELECT COUNT(*) FROM deptos), (SELECT COUNT(*) FROM empleados)",
     "1|1"},
    // A MERGE hands each action's rows to that action's trigger (in no
    // set order) and reports the rows of all of them.
    {"merge",
     {"CREATE TRIGGER tr_i ON empleados INSTEAD OF INSERT AS\n"
      "INSERT INTO bitacora (accion, dato, filas) SELECT 'I', MAX(nombre), COUNT(*) FROM inserted",
      "CREATE TRIGGER tr_u ON empleados INSTEAD OF UPDATE AS\n"
      "INSERT INTO bitacora (accion, dato, filas) SELECT 'U', MAX(CAST(sueldo AS varchar(40))), "
      "COUNT(*) FROM inserted"},
     "MERGE empleados AS t USING (VALUES ('Ana', 1.5), ('Zoe', 2.5)) AS s (nombre, sueldo)\n"
     "ON t.nombre = s.nombre\n"
     "WHEN MATCHED THEN UPDATE SET sueldo = s.sueldo\n"
     "WHEN NOT MATCHED THEN INSERT (nombre, sueldo) VALUES (s.nombre, s.sueldo);\n"
     "INSERT INTO bitacora (accion, filas) VALUES ('despues', @@ROWCOUNT)",
     "SELECT accion, dato, filas, (SELECT SUM(sueldo) FROM empleados) FROM bitacora "
     "ORDER BY accion",
     "'despues'|NULL|2|300.5; 'I'|'Zoe'|1|300.5; 'U'|'1.50'|1|300.5"},
    // INSERT ... EXEC: the procedure's rows, once.
    {"insert_exec",
     {"CREATE TRIGGER tr_alta ON empleados INSTEAD OF INSERT AS\n"
      "INSERT INTO bitacora (accion, filas) SELECT 'E', COUNT(*) FROM inserted"},
     "INSERT INTO empleados (nombre) EXEC ('SELECT ''X'' UNION ALL SELECT ''Y''')",
     "SELECT accion, filas, (SELECT COUNT(*) FROM empleados) FROM bitacora",
     "'E'|2|2"},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class InsteadOfTest : public EngineTest, public ::testing::WithParamInterface<Case> {};

TEST_P(InsteadOfTest, TakesTheStatement) {
  const Case& c = GetParam();
  try {
    q(kData);
    for (const char* s : c.setup) q(s);
    q(c.batch);
    EXPECT_EQ(rows(c.query), c.expected) << c.batch;
  } catch (const DbError& e) {
    FAIL() << e.number() << " " << e.description() << "\n" << c.batch;
  }
}

INSTANTIATE_TEST_SUITE_P(Tsql, InsteadOfTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return std::string(i.param.name);
                         });

// RAISERROR and ROLLBACK in the trigger: the error reaches the caller, and
// nothing the trigger or its statement did stays (3609 for a ROLLBACK
// alone); the rows it lets through are written.
TEST_F(EngineTest, InsteadOfTriggerRefuses) {
  q(kData);
  q("CREATE TRIGGER tr_baja ON empleados INSTEAD OF DELETE AS\n"
    "INSERT INTO bitacora (accion) VALUES ('intento')\n"
    "IF EXISTS (SELECT * FROM deleted WHERE sueldo > 150)\n"
    "BEGIN\n"
    "  RAISERROR('No se da de baja a un empleado con sueldo mayor a 150', 16, 1)\n"
    "  ROLLBACK TRANSACTION\n"
    "  RETURN\n"
    "END\n"
    "IF EXISTS (SELECT * FROM deleted WHERE nombre = 'Eva')\n"
    "BEGIN\n"
    "  ROLLBACK TRANSACTION\n"
    "  RETURN\n"
    "END\n"
    "DELETE FROM empleados WHERE id IN (SELECT id FROM deleted)");
  q("INSERT INTO empleados (nombre, depto, sueldo) VALUES ('Eva', 10, 1)");
  const std::string before = rows(kPeople);
  EXPECT_EQ(errorOf("DELETE FROM empleados\nINSERT INTO bitacora (accion) VALUES ('X')"), 50000);
  EXPECT_EQ(lastError, "No se da de baja a un empleado con sueldo mayor a 150");
  EXPECT_EQ(errorOf("BEGIN TRAN\nDELETE FROM empleados WHERE nombre = 'Eva'\nCOMMIT"), 3609);
  EXPECT_EQ(rows(kPeople), before);
  EXPECT_EQ(rows("SELECT COUNT(*), @@TRANCOUNT FROM bitacora"), "0|0");
  EXPECT_EQ(rows("BEGIN TRY\n  DELETE FROM empleados WHERE id = 2\nEND TRY\n"
                 "BEGIN CATCH\n  SELECT ERROR_NUMBER(), @@TRANCOUNT\nEND CATCH"),
            "50000|0");
  q("DELETE FROM empleados WHERE id = 1");
  EXPECT_EQ(rows("SELECT nombre FROM empleados ORDER BY id"), "'Luis'; 'Eva'");
  EXPECT_EQ(rows(kLog), "'intento'|NULL|NULL");
}

// Creating them: one INSTEAD OF trigger per action of a table or view
// (2111; CREATE OR ALTER of the same one is no second); a view takes no
// AFTER trigger (8197), and a view without an INSTEAD OF trigger for the
// action takes no change, nor from inside its own trigger; OUTPUT of a
// statement a trigger takes and a MERGE with a trigger for only some of its
// actions (5316) are refused.
TEST_F(EngineTest, InsteadOfTriggerRules) {
  q(kData);
  q(kView);
  q("CREATE TRIGGER tr_alta ON empleados INSTEAD OF INSERT, UPDATE AS SELECT 1");
  q("CREATE TRIGGER tr_vista ON vista_empleados INSTEAD OF INSERT AS\n"
    "INSERT INTO vista_empleados SELECT * FROM inserted");
  q("CREATE TRIGGER tr_despues ON empleados AFTER INSERT AS SELECT 1");
  q("CREATE OR ALTER TRIGGER tr_alta ON empleados INSTEAD OF INSERT AS SELECT 2");
  struct {
    const char* batch;
    int number;
  } cases[] = {
      {"CREATE TRIGGER tr_otro ON empleados INSTEAD OF DELETE, INSERT AS SELECT 1", 2111},
      {"CREATE TRIGGER tr_otro ON vista_empleados INSTEAD OF INSERT AS SELECT 1", 2111},
      {"CREATE TRIGGER tr_otro ON vista_empleados AFTER INSERT AS SELECT 1", 8197},
      {"UPDATE vista_empleados SET sueldo = 0", 50001},
      {"INSERT INTO vista_empleados (id, nombre, depto, depto_nombre, sueldo) "
       "VALUES (0, 'Eva', 10, 'Nomina', 1)",
       50001},
      {"DECLARE @t TABLE (n varchar(20))\n"
       "INSERT INTO empleados (nombre) OUTPUT inserted.nombre INTO @t VALUES ('Eva')",
       50001},
      {"MERGE empleados AS t USING (SELECT 'Ana' AS nombre) AS s ON t.nombre = s.nombre\n"
       "WHEN MATCHED THEN DELETE WHEN NOT MATCHED THEN INSERT (nombre) VALUES (s.nombre);",
       5316},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf(c.batch), c.number) << c.batch << " -> " << lastError;
  }
  EXPECT_EQ(lastError.substr(0, 11), "The target ");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM empleados"), "2");
  EXPECT_EQ(rows("SELECT name FROM sysobjects WHERE xtype = 'TR' ORDER BY name"),
            "'tr_alta'; 'tr_despues'; 'tr_vista'");
}

// Kept with the database: another connection's statement is taken too;
// DROP TRIGGER gives the table its statements back and makes the view
// read-only again; DROP VIEW takes its triggers along.
TEST_F(EngineTest, InsteadOfTriggersAreStoredObjects) {
  q(kData);
  q(kView);
  auto other = openEmbedded(folder.path(), "nomina", false);
  other->execute("SELECT COUNT(*) FROM empleados");
  q("CREATE TRIGGER tr_alta ON empleados INSTEAD OF INSERT AS\n"
    "INSERT INTO bitacora (accion, dato) SELECT 'I', nombre FROM inserted");
  q("CREATE TRIGGER tr_vista ON vista_empleados INSTEAD OF DELETE AS\n"
    "INSERT INTO bitacora (accion, dato) SELECT 'D', nombre FROM deleted");
  other->execute("INSERT INTO empleados (nombre) VALUES ('Otra')");
  other->execute("DELETE FROM vista_empleados WHERE id = 2");
  EXPECT_EQ(rows(kLog), "'I'|'Otra'|NULL; 'D'|'Luis'|NULL");
  q("DROP TRIGGER tr_alta");
  q("INSERT INTO empleados (nombre) VALUES ('Eva')");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM empleados"), "3");
  q("DROP TRIGGER tr_vista");
  EXPECT_EQ(errorOf("DELETE FROM vista_empleados"), 50001);
  q("CREATE TRIGGER tr_vista ON vista_empleados INSTEAD OF DELETE AS SELECT 1");
  q("DROP VIEW vista_empleados");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM sysobjects WHERE xtype = 'TR'"), "0");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM empleados"), "3");
}

// inserted has the table's columns of the moment, and a column the
// trigger once handed over can still be dropped.
TEST_F(EngineTest, InsteadOfTriggerFollowsTheColumns) {
  q(kData);
  q("CREATE TRIGGER tr_alta ON empleados INSTEAD OF INSERT AS\n"
    "INSERT INTO bitacora (accion, dato) SELECT 'I', nombre FROM inserted");
  q("INSERT INTO empleados (nombre) VALUES ('a')");
  q("ALTER TABLE empleados ADD extra int NULL");
  q("ALTER TRIGGER tr_alta ON empleados INSTEAD OF INSERT AS\n"
    "INSERT INTO bitacora (accion, dato, filas) SELECT 'I', nombre, extra FROM inserted");
  q("INSERT INTO empleados (nombre, extra) VALUES ('b', 7)");
  q("ALTER TRIGGER tr_alta ON empleados INSTEAD OF INSERT AS\n"
    "INSERT INTO bitacora (accion, dato) SELECT 'I', nombre FROM inserted");
  EXPECT_EQ(errorOf("ALTER TABLE empleados DROP COLUMN extra"), 0) << lastError;
  q("INSERT INTO empleados (nombre) VALUES ('c')");
  EXPECT_EQ(rows(kLog), "'I'|'a'|NULL; 'I'|'b'|7; 'I'|'c'|NULL");
  EXPECT_EQ(rows("SELECT COUNT(*) FROM empleados"), "2");
}

}  // namespace
}  // namespace hr::db::tsql::testing
