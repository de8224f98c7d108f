// Table variables (DECLARE @t TABLE, a table function's RETURNS @t) are
// temp tables named after the batch and the declaration that makes them.
// When its frame ends the table is emptied and kept, and the next frame
// that runs the same declaration (the next call of the same function or
// procedure, the same batch run again) takes it back: no CREATE and DROP
// per call, so the translations and prepared statements that name it stay
// good. A declaration whose table is taken (a function calling itself)
// makes a table of its own, dropped with its frame.
#include <sqlite3.h>

#include <cstdint>

#include "platform/db/tsql/translate/identity_seed.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

namespace {

// Empty tables kept for declarations not running now, at most.
constexpr size_t kKeptTables = 64;

}  // namespace

void Session::declareTableVariable(const Stmt& s, const void* key, Frame& f) {
  std::string n = foldCase(s.target.back());
  const std::string name = "#" + s.target.back() + "#" +
                         std::to_string(reinterpret_cast<uintptr_t>(f.batch)) + "#" +
                         std::to_string(reinterpret_cast<uintptr_t>(key));
  const std::string own = "#" + s.target.back() + "#" + std::to_string(f.depth) + "#" +
                          std::to_string(reinterpret_cast<uintptr_t>(&f));
  auto declared = f.tableVars.find(n);
  // The same DECLARE run again, in a loop: a variable is declared once per
  // batch, so the table and its rows stay as they are.
  if (declared != f.tableVars.end() && (declared->second == name || declared->second == own)) return;
  if (declared != f.tableVars.end() || f.vars.count(n)) {
    throw DbError(err::kDuplicateVariable,
                  "The variable name '" + s.target.back() + "' has already been declared." + at(s.pos));
  }
  auto it = keptTables_.find(name);
  // The same batch text at the same place declares the same table.
  if (it != keptTables_.end() && !it->second.inUse && it->second.batch == f.batch->text &&
      catalogHasTemp(name)) {
    // Emptied when its last frame ended; its IDENTITY starts again.
    execSql("DELETE FROM temp." + quoteIdent(name));
    if (it->second.identity) {
      execSql("DELETE FROM temp.sqlite_sequence WHERE name = " + quoteText(name));
      for (const std::string& q : identityRestartSql("temp", name, it->second.counted)) execSql(q);
    }
    it->second.inUse = true;
    f.tableVars[n] = name;
    return;
  }
  Translator t = translator(f);
  Stmt create = s;
  if (it != keptTables_.end() && it->second.inUse) {
    // Taken by a frame still running: one for this frame alone.
    create.target = {own};
    for (const std::string& q : t.createTable(create).sql) execSql(q);
    f.tableVars[n] = create.target[0];
    schemaChanged();
    return;
  }
  if (it != keptTables_.end()) {
    keptTables_.erase(it);
    dropKeptTable(name);
  }
  create.target = {name};
  for (const std::string& q : t.createTable(create).sql) execSql(q);
  IdentityUse identity = identityUse(s.columnDefs);
  keptTables_[name] = KeptTable{f.batch->text, true, identity.any, 0, identity.counted};
  f.tableVars[n] = name;
  schemaChanged();
}

bool Session::releaseTableVariable(const std::string& table) {
  auto it = keptTables_.find(table);
  if (it == keptTables_.end()) return false;
  it->second.inUse = false;
  it->second.lastUse = ++tableUses_;
  execSql("DELETE FROM temp." + quoteIdent(table));
  // Past the bound the longest unused goes.
  size_t unused = 0;
  auto oldest = keptTables_.end();
  for (auto k = keptTables_.begin(); k != keptTables_.end(); ++k) {
    if (k->second.inUse) continue;
    ++unused;
    if (oldest == keptTables_.end() || k->second.lastUse < oldest->second.lastUse) oldest = k;
  }
  if (unused > kKeptTables && oldest != keptTables_.end()) {
    std::string gone = oldest->first;
    keptTables_.erase(oldest);
    if (gone == table) return false;  // the caller drops it
    dropKeptTable(gone);
  }
  return true;
}

void Session::dropKeptTable(const std::string& table) {
  if (!active_) {
    execSql("DROP TABLE IF EXISTS temp." + quoteIdent(table));
  } else {
    // A statement is stepping: dropped when the batch ends.
    std::string later = "#hr_ended#" + std::to_string(endedTables_.size() + 1);
    if (catalogHasTemp(table)) {
      execSql("ALTER TABLE temp." + quoteIdent(table) + " RENAME TO " + quoteIdent(later));
      endedTables_.push_back(later);
    }
  }
  schemaChanged();
}

}  // namespace hr::db::tsql
