#include "platform/db/tsql/parse/parser_impl.h"

namespace hr::db::tsql {

// CREATE SCHEMA name [AUTHORIZATION owner] [elements]: its CREATE TABLE and
// CREATE VIEW elements follow without separators up to the end of the
// statement and make their objects in the new schema.
StmtPtr Parser::createSchema(const Pos& p) {
  auto s = makeStmt(StmtKind::CreateSchema, p);
  // CREATE SCHEMA AUTHORIZATION owner (no name) is kept by SQL Server for
  // old scripts only.
  if (word("AUTHORIZATION")) unsupported("CREATE SCHEMA without a schema name", cur().pos);
  s->target = {simpleName()};
  const std::string& schema = s->target[0];
  if (acceptWord("AUTHORIZATION")) s->alias = simpleName();
  for (;;) {
    if (word("GRANT") || word("REVOKE") || word("DENY"))
      unsupported("statement " + foldCase(cur().text), cur().pos);
    if (!word("CREATE") || !(ahead(1).isWord("TABLE") || ahead(1).isWord("VIEW"))) break;
    Pos at = cur().pos;
    StmtPtr element = createStmt(false);
    std::vector<std::string>& target = element->target;
    // Unqualified, the element is the new schema's; naming another schema
    // is not carried.
    if (target.size() >= 2 && foldCase(target[target.size() - 2]) != foldCase(schema))
      unsupported("a CREATE SCHEMA element in another schema", at);
    if (target.size() == 1) target = {schema, schema + kSchemaMark + target[0]};
    s->body.push_back(element);
  }
  return s;
}

}  // namespace hr::db::tsql
