// Table types (CREATE TYPE name AS TABLE (...)) where a variable or a
// parameter takes one: DECLARE @t type, and a routine's @p type READONLY.
// Each becomes the DECLARE @t TABLE (...) that the type's column list, as
// its CREATE wrote it, makes.
#include "platform/db/tsql/parse/alias_types.h"
#include "platform/db/tsql/parse/parser.h"
#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

bool Parser::tableTypeName(ProcParam& v) {
  if (!isNameToken(cur())) return false;
  size_t save = i_;
  Pos pos = cur().pos;
  std::vector<std::string> parts = name();
  std::optional<AliasType> type;
  if (!typeFromName(parts.back())) type = lookupAliasType(parts.back());
  if (!type || type->table.empty()) {
    i_ = save;
    return false;
  }
  std::shared_ptr<Batch> b = parseBatch("DECLARE " + v.name + " TABLE " + type->table);
  StmtPtr table = b->statements.at(0);
  table->pos = pos;
  table->tableType = parts.back();
  v.tableType = parts.back();
  v.table = table;
  return true;
}

bool Parser::tableParameter(ProcParam& p) {
  Pos pos = cur().pos;
  if (!tableTypeName(p)) return false;
  if (acceptSymbol("=")) {
    // Its only default is the empty table it is when not passed.
    ExprPtr d = unary();
    std::string from = "a value";
    if (d->kind == ExprKind::Literal) {
      from = d->value.isNull()                 ? "void type"
             : d->value.k == SqlValue::K::Text ? "varchar"
             : d->value.k == SqlValue::K::Int  ? "int"
                                               : "numeric";
    }
    throw DbError(206,
                  "Operand type clash: " + from + " is incompatible with " + p.tableType + at(pos));
  }
  bool output = acceptWord("OUTPUT") || acceptWord("OUT");
  if (output || !acceptWord("READONLY")) {
    throw DbError(352, "The table-valued parameter \"" + p.name +
                           "\" must be declared with the READONLY option." + at(pos));
  }
  return true;
}

void Parser::scalarReadOnly(const ProcParam& p) {
  if (!word("READONLY")) return;
  throw DbError(346, "The parameter \"" + p.name +
                         "\" can not be declared READONLY since it is not a table-valued "
                         "parameter." +
                         at(cur().pos));
}

}  // namespace hr::db::tsql
