// The rowid a cursor keeps of each table row it returns, and the one a
// positioned UPDATE or DELETE reaches (WHERE CURRENT OF).
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/schema_names.h"
#include "platform/db/tsql/translate/translator.h"

namespace hr::db::tsql {

std::string Translator::rowidColumn(Expr& e, const std::string& qualifier) {
  // A table variable is its own temp table in a change's scope.
  std::string temp = !qualifier.empty() && qualifier[0] == '@' && tableVars_
                         ? foldCase(tableVars_(qualifier))
                         : "";
  for (auto s = scopes_.rbegin(); s != scopes_.rend(); ++s) {
    for (const Source& src : s->sources) {
      std::string table = foldCase(localPart(src.table));
      if (foldCase(src.alias) != qualifier && table != qualifier && (temp.empty() || table != temp))
        continue;
      if (!src.columnSql.empty()) break;  // rows read from JSON have no rowid
      e.type = typeFromName("bigint").value_or(SqlType::integer());
      return quoteIdent(src.alias) + ".rowid";
    }
  }
  throw DbError(16933,
                "The cursor does not include the table being modified or the table is not "
                "updatable through the cursor." +
                    at(e.pos));
}

}  // namespace hr::db::tsql
