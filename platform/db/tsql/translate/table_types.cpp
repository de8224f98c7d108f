// Types as the system tables show them (sys.types, sys.table_types,
// TYPE_ID) and table-valued arguments of the database's functions.
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/alias_types.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

namespace {

// The system types the engine carries: name, system_type_id, user_type_id,
// as SQL Server numbers them.
const char* kSystemTypes =
    "(VALUES ('image',34,34),('text',35,35),('uniqueidentifier',36,36),('date',40,40),"
    "('time',41,41),('datetime2',42,42),('tinyint',48,48),('smallint',52,52),('int',56,56),"
    "('smalldatetime',58,58),('real',59,59),('money',60,60),('datetime',61,61),"
    "('float',62,62),('ntext',99,99),('bit',104,104),('decimal',106,106),"
    "('numeric',108,108),('smallmoney',122,122),('bigint',127,127),('varbinary',165,165),"
    "('varchar',167,167),('binary',173,173),('char',175,175),('timestamp',189,189),"
    "('nvarchar',231,231),('nchar',239,239),('xml',241,241),('sysname',231,256))";

}  // namespace

std::string Translator::typesSql(const std::string& db, bool tableTypesOnly) {
  std::string schema = catalog_.schemaFor(db);
  std::string isTable = std::string("(u.base LIKE '") + kTableTypeBase + "%')";
  std::string sql;
  if (!tableTypesOnly) {
    sql = std::string(
              "SELECT b.column1 COLLATE TSQL AS name, b.column2 AS system_type_id, "
              "b.column3 AS user_type_id, 4 AS schema_id, 1 AS is_nullable, "
              "0 AS is_user_defined, 0 AS is_table_type FROM ") +
          kSystemTypes + " b";
  }
  // User types are numbered from 257 in the order they were made.
  if (catalog_.table(schema, "hr_tsql_types")) {
    if (!sql.empty()) sql += " UNION ALL ";
    sql += "SELECT u.name COLLATE TSQL, CASE WHEN " + isTable +
           " THEN 243 ELSE (SELECT b.column2 FROM " + kSystemTypes +
           " b WHERE b.column1 = hr_typename(u.base)) END, 256 + u.rowid, 1, CASE WHEN " + isTable +
           " OR u.not_null THEN 0 ELSE 1 END, 1, " + isTable + " FROM " + quoteIdent(schema) +
           ".hr_tsql_types u" + (tableTypesOnly ? " WHERE " + isTable : "");
  }
  if (sql.empty()) {
    sql =
        "SELECT NULL AS name, NULL AS system_type_id, NULL AS user_type_id, NULL AS "
        "schema_id, NULL AS is_nullable, NULL AS is_user_defined, NULL AS is_table_type "
        "WHERE 0";
  }
  return "(" + sql + ")";
}

std::string Translator::typesSource(const std::string& db, bool tableTypesOnly,
                                    const std::string& alias, Source& src) {
  auto col = [](const char* name, Kind k) {
    ColumnInfo c;
    c.name = name;
    c.type = SqlType::of(k);
    return c;
  };
  src.columns = {col("name", Kind::Text),        col("system_type_id", Kind::Int),
                 col("user_type_id", Kind::Int), col("schema_id", Kind::Int),
                 col("is_nullable", Kind::Bit),  col("is_user_defined", Kind::Bit),
                 col("is_table_type", Kind::Bit)};
  return typesSql(db, tableTypesOnly) + " AS " + quoteIdent(alias);
}

std::string Translator::typeIdSql(const std::string& name) {
  // 'Lista' or 'dbo.Lista'.
  return "(SELECT t.user_type_id FROM " + typesSql("", false) + " t WHERE t.name = (" + name +
         ") COLLATE TSQL OR ('dbo.' || t.name) = (" + name + ") COLLATE TSQL)";
}

std::string Translator::tableArgument(const ProcParam& p, Expr& arg) {
  std::string given = "a value";
  if (arg.kind == ExprKind::Variable) {
    std::string temp = tableVars_ ? tableVars_(foldCase(arg.op)) : "";
    if (!temp.empty()) {
      std::string type = tableTypes_ ? tableTypes_(temp) : "";
      if (!type.empty() && foldCase(type) == foldCase(p.tableType)) return temp;
      given = type.empty() ? "table" : type;
    } else if (std::optional<SqlType> t = vars_(foldCase(arg.op)); t && t->known()) {
      given = typeText(*t);
    }
  } else if (arg.kind == ExprKind::Literal) {
    given = arg.value.isNull() ? "void type" : arg.value.k == SqlValue::K::Text ? "varchar" : "int";
  }
  throw DbError(
      206, "Operand type clash: " + given + " is incompatible with " + p.tableType + at(arg.pos));
}

}  // namespace hr::db::tsql
