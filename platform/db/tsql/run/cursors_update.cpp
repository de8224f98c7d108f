// Cursors that change the rows they read: a cursor over one table or inner
// joins of tables, not declared read only, keeps the rowid of each table's
// row beside the row it hands out, and UPDATE/DELETE ... WHERE CURRENT OF
// reaches the row of the last FETCH through it, with the ordinary
// statement's typing, constraints and triggers.
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

void Session::checkCursorDeclaration(const Stmt& s) {
  const CursorSpec* spec = s.cursor.get();
  if (spec && spec->forUpdate && (spec->readOnly || !spec->updatable)) {
    throw DbError(16957, "FOR UPDATE cannot be specified on a READ ONLY cursor." + at(s.pos));
  }
}

void Session::openCursor(Cursor& c, Frame& f) {
  Stmt& d = *c.declaration;
  const CursorSpec* spec = d.cursor.get();
  std::vector<std::pair<std::string, std::string>> tables;
  bool changes = spec && spec->withRowids;
  if (changes) {
    // Views, common tables and system tables are read through, never
    // changed: the cursor is then read only.
    Translator t = translator(f);
    for (const std::vector<std::string>& parts : spec->tables) {
      Translator::Target target = t.resolveTable(parts, d.pos, false);
      if (!target.info || target.info->view) {
        changes = false;
        tables.clear();
        break;
      }
      tables.emplace_back(target.schema, target.name);
    }
  }
  if (!changes && spec && spec->forUpdate) {
    throw DbError(16957, "FOR UPDATE cannot be specified on a READ ONLY cursor." + at(d.pos));
  }
  Select& query = changes ? *spec->withRowids : *d.select;
  const void* key = changes ? static_cast<const void*>(spec->withRowids.get()) : &d;
  CompiledStmt& cs = compiled(key, f, [&](Translator& t) { return t.query(query); });
  c.rows = Rows();
  run(cs, f, &c.rows);
  c.next = 0;
  c.current = 0;
  c.tables = std::move(tables);
  c.open = true;
}

void Session::positioned(Stmt& s, Frame& f) {
  Cursor& c = *cursorNamed(s.currentOf, f, s.pos);
  if (!c.open) throw DbError(16917, "Cursor is not open." + at(s.pos));
  if (c.tables.empty()) throw DbError(16929, "The cursor is READ ONLY." + at(s.pos));
  if (c.current == 0) {
    throw DbError(16930, "The requested row is not in the fetch buffer." + at(s.pos));
  }
  Translator t = translator(f);
  Translator::Target target = t.resolveTable(s.target, s.pos, true);
  size_t k = 0;
  while (k < c.tables.size() && !(c.tables[k].first == target.schema &&
                                  foldCase(c.tables[k].second) == foldCase(target.name))) {
    ++k;
  }
  if (k == c.tables.size()) {
    throw DbError(16933,
                  "The cursor does not include the table being modified or the table is not "
                  "updatable through the cursor." +
                      at(s.pos));
  }
  const CursorSpec& spec = *c.declaration->cursor;
  if (s.kind == StmtKind::Update && !spec.updateColumns.empty()) {
    for (const Assignment& a : s.sets) {
      bool listed = false;
      for (const std::string& col : spec.updateColumns)
        listed = listed || foldCase(col) == foldCase(a.column.back());
      if (!listed) {
        throw DbError(16932,
                      "The cursor has a FOR UPDATE list and the requested column to be updated is "
                      "not in this list." +
                          at(s.pos));
      }
    }
  }
  std::vector<SqlValue>& row = c.rows.rows[c.current - 1];
  SqlValue& rowid = row[row.size() - c.tables.size() + k];
  struct Bound {
    Frame& f;
    ~Bound() { f.vars.erase(kCurrentRow); }
  } bound{f};
  f.vars[kCurrentRow] = Variable{typeFromName("bigint").value_or(SqlType::integer()), rowid};
  long long changed = 0;
  if (!rowid.isNull()) {
    runChange(compiled(&s, f,
                       [&](Translator& tr) {
                         tr.withCommonTables(s.ctes);
                         return s.kind == StmtKind::Update ? tr.update(s) : tr.remove(s);
                       }),
              f);
    changed = rowsAffected_;
  }
  // The row went away (deleted through this cursor or by another
  // statement): nothing is changed, and the caller is told.
  if (changed == 0) throw DbError(16947, "No rows were updated or deleted." + at(s.pos));
  if (s.kind == StmtKind::Delete) rowid = SqlValue::null();
}

}  // namespace hr::db::tsql
