#include "platform/db/tsql/run/session.h"

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/db/fileaccess.h"
#include "platform/db/filelocks.h"
#include "platform/db/tsql/run/deadline.h"
#include "platform/db/tsql/run/duplicate_key.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/functions/functions.h"
#include "platform/db/tsql/parse/parser.h"

namespace hr::db::tsql {

namespace {

// The statement cache's bound. A batch costing more than a part of it
// (a long script, a large generated batch) runs without being kept.
// The engine's own objects in a database file (the procedure table, WAL),
// recorded in the file's user_version once they are made. Version 2: text
// indexes ordered by the Spanish collation (an older file's are rebuilt).
constexpr int kFileVersion = 2;

constexpr size_t kCacheLimit = 32u << 20;
constexpr size_t kLargestCachedShare = 8;
// What a parsed tree costs per character of its text (measured roughly on
// the payroll scripts: tokens, nodes, names).
constexpr size_t kTreeBytesPerChar = 12;

bool validDatabaseName(const std::string& n) {
  if (n.empty() || n == "." || n == "..") return false;
  return n.find_first_of("/\\") == std::string::npos && n.find('\0') == std::string::npos;
}

}  // namespace

Session::Session(const std::string& folder, const std::string& name, bool create)
    : cacheLimit_(kCacheLimit) {
  // A connection string without a database lands in master, as on SQL Server.
  std::string database = name.empty() ? "master" : name;
  if (!validDatabaseName(database)) {
    throw DbError(4060, "Cannot open database \"" + database +
                            "\" requested by the login. The login failed.");
  }
  bool master = foldCase(database) == "MASTER";
  std::string path =
      master ? ":memory:" : (std::filesystem::path(folder) / (database + ".db")).string();
  // A connection is used by one session at a time: SQLite's lock of each
  // call on it is not needed. A missing file is not made unless asked for.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (master || create) flags |= SQLITE_OPEN_CREATE;
  hr::db::keepFileLocksPastForeignCloses();
  // A folder that takes no writes (read-only, a full disk) cannot hold the
  // log's files beside the database: it is then opened again, for reading.
  for (std::string readOnly;;) {
    int rc = readOnly.empty()
                 ? sqlite3_open_v2(path.c_str(), &db_, flags, nullptr)
                 : sqlite3_open_v2(readOnly.c_str(), &db_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
      std::string m = db_ ? sqlite3_errmsg(db_) : "out of memory";
      sqlite3_close(db_);
      db_ = nullptr;
      std::error_code ec;
      if ((rc & 0xFF) == SQLITE_CANTOPEN && !std::filesystem::exists(path, ec)) {
        throw DbError(4060, "Cannot open database \"" + database +
                                "\" requested by the login. The login failed.");
      }
      throw DbError(4060, "Cannot open database \"" + database + "\": " + m);
    }
    catalog_ = std::make_unique<Catalog>(db_, folder, database);
    catalog_->beforeViewColumns([this] { ensureFunctions(); });
    try {
      // A misspelt column in double quotes must fail, never become a text.
      sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
      sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
      // A lock held elsewhere is waited for as long as the command time-out
      // allows (without one, as long as it takes, as SQL Server does).
      sqlite3_busy_handler(
          db_,
          [](void* self, int tries) -> int {
            auto* s = static_cast<Session*>(self);
            if (s->hasDeadline_ && std::chrono::steady_clock::now() >= s->deadline_) return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(tries < 10 ? 1 : 10));
            return 1;
          },
          this);
      // A payroll file runs to hundreds of megabytes: reports read it
      // through a 64 MB page cache and pages mapped from the file rather
      // than copied through the default 2 MB cache.
      execSql("PRAGMA cache_size = -65536");
      execSql("PRAGMA mmap_size = 1073741824");
      // The collations and LIKE from the start; the engine's own functions
      // when a statement may need them.
      if (registerOpenFunctions(db_) != SQLITE_OK) sqliteError(sqlite3_errcode(db_), "functions");
      // A file set up by this version of the engine opens without DDL; the
      // list of databases is made when a statement first asks for it. One
      // opened for reading is read as it is.
      if ((master || !openedSetUp()) && readOnly.empty()) {
        if (!master) execSql("PRAGMA journal_mode=WAL");
        execSql(std::string("CREATE TABLE IF NOT EXISTS ") + kProcTable +
                " (name TEXT PRIMARY KEY COLLATE TSQL, definition TEXT NOT NULL, created TEXT)");
        if (!master) {
          execSql("REINDEX TSQL");
          execSql("PRAGMA user_version = " + std::to_string(kFileVersion));
        }
      }
      break;
    } catch (...) {
      int code = sqlite3_extended_errcode(db_);
      catalog_.reset();
      sqlite3_close(db_);
      db_ = nullptr;
      if (master || !readOnly.empty() || !hr::db::fileAccessFailure(code)) throw;
      readOnly = hr::db::readOnlyUri(path);
      if (readOnly.empty()) throw;
    }
  }
}

Session::~Session() {
  globalCursors_.clear();
  batches_.clear();
  catalog_.reset();
  sqlite3_finalize(procLookup_);
  sqlite3_close_v2(db_);
}

void Session::ensureFunctions() {
  if (functionsReady_) return;
  if (registerFunctions(db_) != SQLITE_OK) sqliteError(sqlite3_errcode(db_), "functions");
  registerVariableFunctions();
  registerUserFunctions();
  registerTriggerFunctions();
  registerCursorFunctions();
  functionsReady_ = true;
}

bool Session::functionMissing() const {
  if (functionsReady_) return false;
  // SQLite's words for a function it does not have: in a statement, and
  // in an expression of the schema (index, CHECK, DEFAULT).
  std::string_view m = sqlite3_errmsg(db_);
  for (std::string_view prefix : {"no such function: ", "unknown function: "}) {
    if (m.size() > prefix.size() + 3 && m.substr(0, prefix.size()) == prefix &&
        foldCase(m.substr(prefix.size(), 3)) == "HR_")
      return true;
  }
  return false;
}

void Session::execSql(const std::string& sql) {
  ensureFunctions();
  char* msg = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg);
  if (rc != SQLITE_OK) {
    sqlite3_free(msg);
    sqliteError(rc, sql);
  }
}

void Session::sqliteError(int rc, const std::string& sql) {
  std::string m = sqlite3_errmsg(db_);
  int ext = sqlite3_extended_errcode(db_);
  if (!m.empty() && m[0] == '#') {
    size_t sp = m.find(' ');
    int n = std::atoi(m.c_str() + 1);
    throw DbError(n, m.substr(sp + 1));
  }
  if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
    if (hasDeadline_ && std::chrono::steady_clock::now() >= deadline_)
      throw DbError(-2, "Query timeout expired.");
    throw DbError(err::kLockTimeout, "Lock request time out period exceeded.");
  }
  if ((rc & 0xFF) == SQLITE_INTERRUPT) throw DbError(-2, "Query timeout expired.");
  if (hr::db::fileAccessFailure(ext)) {
    auto f = hr::db::fileFailure(ext, catalog_->database(), sqlite3_db_readonly(db_, "main") == 1);
    throw DbError(f.number, f.text);
  }
  // SQLite's own nesting limits (its parser's stack, the depth of an
  // expression) are reached before ours for some shapes: the same error,
  // without the statement.
  if (m.rfind("parser stack overflow", 0) == 0 || m.rfind("Expression tree is too large", 0) == 0)
    throw DbError(err::kTooDeep, kTooDeepText);
  auto after = [&](const char* prefix) { return m.substr(std::string(prefix).size()); };
  if (m.rfind("no such table: ", 0) == 0) {
    std::string t = after("no such table: ");
    size_t dot = t.rfind('.');
    throw DbError(
        err::kInvalidObject,
        "Invalid object name '" + (dot == std::string::npos ? t : t.substr(dot + 1)) + "'.");
  }
  if (m.rfind("no such column: ", 0) == 0) {
    throw DbError(err::kInvalidColumn, "Invalid column name '" + after("no such column: ") + "'.");
  }
  if (isDuplicateKey(db_)) throw duplicateKeyError(db_, *catalog_, nullptr);
  if (ext == SQLITE_CONSTRAINT_NOTNULL) {
    std::string col = m.substr(m.find(": ") + 2);
    size_t dot = col.find('.');
    throw DbError(err::kNullInsert, "Cannot insert the value NULL into column '" +
                                        col.substr(dot + 1) + "', table '" + col.substr(0, dot) +
                                        "'; column does not allow nulls.");
  }
  throw DbError(err::kEngine, "SQLite: " + m + " [" + sql.substr(0, 200) + "]");
}

std::shared_ptr<Batch> Session::parsed(const std::string& text) {
  auto it = batches_.find(text);
  if (it != batches_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.at);
    return it->second.batch;
  }
  auto b = parseBatch(text);
  // The text three times (key, recency list, the batch's own) and its tree.
  size_t bytes = text.size() * (3 + kTreeBytesPerChar);
  if (bytes > cacheLimit_ / kLargestCachedShare) return b;  // run once, not kept
  lru_.push_front(text);
  batches_.emplace(text, CachedBatch{b, lru_.begin()});
  b->cached = true;
  charge(*b, bytes);
  trimCache(b.get());
  return b;
}

void Session::evict(const std::string& text) {
  auto it = batches_.find(text);
  if (it == batches_.end()) return;
  Batch& b = *it->second.batch;
  cacheBytes_ -= b.cacheBytes;
  b.cached = false;  // a batch still running keeps itself alive
  lru_.erase(it->second.at);
  batches_.erase(it);
}

void Session::trimCache(const Batch* ran) {
  if (ran && ran->cached && ran->cacheBytes > cacheLimit_ / kLargestCachedShare)
    evict(ran->text);
  while (cacheBytes_ > cacheLimit_ && !lru_.empty()) evict(lru_.back());
}

std::optional<SqlType> Session::variableType(Frame& f, const std::string& name) {
  auto it = f.vars.find(name);
  if (it != f.vars.end()) return it->second.type;
  static const std::map<std::string, Kind> kPseudo = {
      {"@@ROWCOUNT", Kind::Int},       {"@@ERROR", Kind::Int},
      {"@@TRANCOUNT", Kind::Int},      {"@@FETCH_STATUS", Kind::Int},
      {"@@SPID", Kind::Int},           {"@@NESTLEVEL", Kind::Int},
      {"@@DATEFIRST", Kind::Int},      {"@@VERSION", Kind::Text},
      {"@@SERVERNAME", Kind::Text},    {"@@LANGUAGE", Kind::Text},
      {"@@ERROR_MESSAGE", Kind::Text}, {"@@ERROR_NUMBER", Kind::Int},
      {"@@ERROR_SEVERITY", Kind::Int}, {"@@ERROR_STATE", Kind::Int},
      {"@@ERROR_LINE", Kind::Int},     {"@@ERROR_PROCEDURE", Kind::Text},
      {"@@PROCID", Kind::Int},         {"@@XACT_STATE", Kind::Int}};
  auto p = kPseudo.find(name);
  if (p != kPseudo.end()) return SqlType::of(p->second);
  return std::nullopt;
}

SqlValue Session::variableValue(Frame& f, const std::string& name) {
  int token = 0;
  bool negated = false;
  if (f.literals && literalOfParam(name, token, negated)) {
    SqlValue v = (*f.literals)[static_cast<size_t>(token)];
    if (negated && v.k == SqlValue::K::Int) v.i = -v.i;
    if (negated && v.k == SqlValue::K::Real) v.r = -v.r;
    if (negated && v.k == SqlValue::K::Blob) v.s = v.s[0] == '-' ? v.s.substr(1) : "-" + v.s;
    return v;
  }
  auto it = f.vars.find(name);
  if (it != f.vars.end()) return it->second.value;
  if (name == "@@ROWCOUNT") return SqlValue::integer(rowCount_);
  if (name == "@@ERROR") return SqlValue::integer(lastError_);
  if (name == "@@TRANCOUNT") return SqlValue::integer(tranCount_);
  if (name == "@@XACT_STATE") return SqlValue::integer(tranCount_ == 0 ? 0 : doomed_ ? -1 : 1);
  if (name == "@@FETCH_STATUS") return SqlValue::integer(fetchStatus_);
  if (name == "@@SPID") return SqlValue::integer(51);
  if (name == "@@NESTLEVEL") return SqlValue::integer(f.depth);
  if (name == "@@DATEFIRST") return SqlValue::integer(settings_.dateFirst);
  if (name == "@@VERSION")
    return SqlValue::text(std::string("Embedded T-SQL engine on SQLite ") + sqlite3_libversion());
  if (name == "@@SERVERNAME") return SqlValue::text(catalog_->folder());
  if (name == "@@LANGUAGE") return SqlValue::text(settings_.language);
  if (name == "@@PROCID")
    return SqlValue::integer(f.procedure.empty() ? 0 : objectIdOf(f.procedure));
  if (!caught_) return SqlValue::null();
  if (name == "@@ERROR_MESSAGE") return SqlValue::text(caught_->description());
  if (name == "@@ERROR_NUMBER") return SqlValue::integer(caught_->number());
  if (name == "@@ERROR_SEVERITY") return SqlValue::integer(16);
  if (name == "@@ERROR_STATE") return SqlValue::integer(1);
  if (name == "@@ERROR_LINE") return SqlValue::integer(caughtOrigin_.line);
  // SQL Server names the procedure with its schema.
  if (name == "@@ERROR_PROCEDURE")
    return caughtOrigin_.procedure.empty() ? SqlValue::null()
                                           : SqlValue::text("dbo." + caughtOrigin_.procedure);
  return SqlValue::null();
}

Translator Session::translator(Frame& f) {
  Translator t(
      *catalog_, [this, &f](const std::string& n) { return variableType(f, n); },
      [&f](const std::string& n) {
        auto it = f.tableVars.find(n);
        if (it != f.tableVars.end()) return it->second;
        if (f.trigger && n == "INSERTED") return f.trigger->inserted;
        if (f.trigger && n == "DELETED") return f.trigger->deleted;
        return std::string();
      });
  t.withFunctions([this](const std::string& n) { return functionText(n); });
  t.withTableTypes([this](const std::string& temp) {
    auto it = tableTypes_.find(temp);
    return it == tableTypes_.end() ? std::string() : it->second;
  });
  t.bindLiterals(f.batch && f.batch->literalParams);
  return t;
}

void Session::dropFrameTables(Frame& f) {
  bool any = false;
  auto drop = [&](const std::string& t) {
    any = true;
    if (!sqlite3_get_autocommit(db_)) droppedInTransaction_.push_back(t);
    if (!active_) {
      execSql("DROP TABLE IF EXISTS temp." + quoteIdent(t));
      return;
    }
    // A statement is stepping: the table is renamed out of the way of the
    // next frame and dropped when the batch ends.
    std::string later = "#hr_ended#" + std::to_string(endedTables_.size() + 1);
    if (catalog_->table("temp", t)) {
      execSql("ALTER TABLE temp." + quoteIdent(t) + " RENAME TO " + quoteIdent(later));
      endedTables_.push_back(later);
    }
  };
  for (const std::string& t : f.tempTables) drop(t);
  for (const auto& [name, t] : f.tableVars) {
    if (!releaseTableVariable(t)) drop(t);
  }
  f.tempTables.clear();
  f.tableVars.clear();
  if (any) schemaChanged();
}

CompiledStmt& Session::compiled(const void* node, Frame& f,
                                const std::function<Compiled(Translator&)>& build) {
  auto& slot = f.batch->compiled[node];
  if (!slot || slot->generation != generation_) {
    Translator t = translator(f);
    auto cs = std::make_shared<CompiledStmt>();
    ++translations_;
    cs->c = build(t);
    cs->generation = generation_;
    cs->owner = f.batch;
    cs->bytes = sizeof(CompiledStmt);
    for (const std::string& sql : cs->c.sql) cs->bytes += sql.size();
    if (slot) {
      // A function that calls itself may change the schema (its table
      // variable) while the statement calling it steps: the statement
      // stepping lives on until the batch ends.
      for (sqlite3_stmt* p : slot->prepared) {
        if (sqlite3_stmt_busy(p)) {
          retired_.push_back(slot);
          break;
        }
      }
      uncharge(*f.batch, slot->bytes);
    }
    charge(*f.batch, cs->bytes);
    slot = cs;
  }
  return *slot;
}

void Session::checkDeadline() {
  if (hasDeadline_ && std::chrono::steady_clock::now() > deadline_)
    throw DbError(-2, "Query timeout expired.");
}

bool Session::openedSetUp() {
  // One read of the file for its version, its schema (which the first
  // statement needs anyway) and the schema's version (the catalogue's
  // starting point): the version's statement holds the read open while it
  // has its row.
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr);
  std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> version(st, sqlite3_finalize);
  if (rc != SQLITE_OK) sqliteError(rc, "PRAGMA user_version");
  rc = sqlite3_step(st);
  if (rc != SQLITE_ROW) sqliteError(rc, "PRAGMA user_version");
  if (sqlite3_column_int(st, 0) < kFileVersion) return false;
  // Reads the schema (SQLITE_ERROR only tells the table is not there).
  rc = sqlite3_table_column_metadata(db_, "main", kProcTable, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr);
  if (rc != SQLITE_OK && rc != SQLITE_ERROR) sqliteError(rc, "schema");
  catalog_->refreshIfChanged();
  catalog_->schemaLoaded();
  versionRead_ = true;
  return true;
}

void Session::refreshDatabaseList() {
  if (!databaseListMade_) {
    execSql(std::string("CREATE TEMP TABLE IF NOT EXISTS ") + kDatabasesTable +
            " (name TEXT COLLATE TSQL, dbid INTEGER, filename TEXT, crdate TEXT)");
    databaseListMade_ = true;
  }
  execSql(std::string("DELETE FROM temp.") + kDatabasesTable);
  int id = 0;
  for (const std::string& n : catalog_->databaseNames()) {
    std::string file = foldCase(n) == "MASTER"
                           ? ""
                           : (std::filesystem::path(catalog_->folder()) / (n + ".db")).string();
    execSql(std::string("INSERT INTO temp.") + kDatabasesTable + " VALUES (" + quoteText(n) + ", " +
            std::to_string(++id) + ", " + quoteText(file) + ", '1900-01-01 00:00:00.000')");
  }
}

namespace {

std::vector<std::pair<std::string, std::string>> foreignKeyTriggers(sqlite3* db) {
  std::vector<std::pair<std::string, std::string>> out;  // trigger, parent table
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT name, tbl_name FROM main.sqlite_master WHERE type = 'trigger' AND "
                     "name LIKE 'hr\\_fkp$%' ESCAPE '\\'",
                     -1, &st, nullptr);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
  }
  sqlite3_finalize(st);
  return out;
}

// hr_fkp$<child>$<constraint>$<op>: the child table.
std::string childOf(const std::string& trigger) {
  size_t a = trigger.find('$');
  size_t b = trigger.find('$', a + 1);
  return trigger.substr(a + 1, b - a - 1);
}

}  // namespace

void Session::checkNotReferenced(const std::string& table) {
  for (const auto& [trigger, parent] : foreignKeyTriggers(db_)) {
    std::string child = childOf(trigger);
    if (foldCase(parent) == foldCase(table) && foldCase(child) != foldCase(table)) {
      throw DbError(3726, "Could not drop object '" + table +
                              "' because it is referenced by a FOREIGN KEY constraint.");
    }
  }
}

void Session::dropForeignKeysOfMissingTables() {
  for (const auto& entry : foreignKeyTriggers(db_)) {
    const std::string& trigger = entry.first;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ?1",
                       -1, &st, nullptr);
    std::string child = childOf(trigger);
    sqlite3_bind_text(st, 1, child.c_str(), -1, SQLITE_TRANSIENT);
    bool exists = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    if (!exists) execSql("DROP TRIGGER IF EXISTS main." + quoteIdent(trigger));
  }
}

void Session::registerVariableFunctions() {
  // hr_var(name) and hr_assign(name, value, order): a SELECT that assigns
  // a variable it also reads sees each row's assignment in the next row.
  auto var = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
    std::string name(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    if (!self->active_) return sqlite3_result_null(ctx);
    fnsupport::result(ctx, self->variableValue(*self->active_, name));
  };
  auto assignFn = [](sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* self = static_cast<Session*>(sqlite3_user_data(ctx));
    std::string name(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])));
    if (!self->active_) return sqlite3_result_null(ctx);
    try {
      self->assign(*self->active_, name, fnsupport::arg(argv[1]));
      fnsupport::result(ctx, self->variableValue(*self->active_, name));
    } catch (const DbError& e) {
      fnsupport::fail(ctx, e);
    }
  };
  int rc = sqlite3_create_function(db_, "hr_var", 1, SQLITE_UTF8, this, var, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function(db_, "hr_assign", 3, SQLITE_UTF8, this, assignFn, nullptr, nullptr);
  if (rc != SQLITE_OK) sqliteError(rc, "functions");
}

std::vector<ResultSet> Session::runAll(std::string_view text) {
  allResults_ = true;
  struct Reset {
    Session& s;
    ~Reset() {
      s.allResults_ = false;
      s.later_.clear();
    }
  } reset{*this};
  std::vector<ResultSet> out;
  ResultSet first = run(text);
  if (first.hasColumns()) out.push_back(std::move(first));
  for (ResultSet& r : later_) {
    completeColumnTypes(r);
    out.push_back(std::move(r));
  }
  return out;
}

ResultSet Session::run(std::string_view text) {
  first_.reset();
  later_.clear();
  pending_.reset();
  rowsAffected_ = 0;
  hasDeadline_ = timeoutSeconds_ > 0;
  if (hasDeadline_) {
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
    sqlite3_progress_handler(
        db_, 10000,
        [](void* self) -> int {
          auto* s = static_cast<Session*>(self);
          return std::chrono::steady_clock::now() > s->deadline_ ? 1 : 0;
        },
        this);
  } else {
    sqlite3_progress_handler(db_, 0, nullptr, nullptr);
  }
  CommandDeadline inFunctions(hasDeadline_ ? &deadline_ : nullptr);
  AliasTypeScope aliasTypes([this](const std::string& name) { return aliasType(name); });
  // Nothing is cached yet on the first batch after the open read the
  // schema's version.
  if (versionRead_)
    versionRead_ = false;
  else if (catalog_->refreshIfChanged())
    ++generation_;
  std::vector<SqlValue> literals;
  std::shared_ptr<Batch> batch;
  try {
    batch = sharedOrParsed(std::string(text), literals);
  } catch (const DbError& e) {
    // @@ERROR is the session's: a batch that did not compile leaves its
    // error for the next one.
    lastError_ = e.number();
    throw;
  }
  // The connection's language and date settings hold while its batch runs.
  struct Install {
    DateSettings saved = dateSettings();
    explicit Install(const DateSettings& mine) { dateSettings() = mine; }
    ~Install() { dateSettings() = saved; }
  } install(settings_);
  Frame f;
  f.batch = batch.get();
  if (batch->literalParams) f.literals = &literals;
  if (!functionsReady_) {
    for (const StmtPtr& st : batch->statements) {
      if (st->kind != StmtKind::Select || !st->select || !st->select->into.empty()) {
        ensureFunctions();
        break;
      }
    }
  }
  for (size_t k = 1; k < batch->statements.size(); ++k) {
    if (batch->statements[k]->kind == StmtKind::CreateProcedure) {
      throw DbError(111, "'CREATE/ALTER PROCEDURE' must be the first statement in a query batch." +
                             at(batch->statements[k]->pos));
    }
    if (batch->statements[k]->kind == StmtKind::CreateTrigger) {
      throw DbError(111, "'CREATE TRIGGER' must be the first statement in a query batch." +
                             at(batch->statements[k]->pos));
    }
  }
  auto dropEnded = [this]() {
    for (const std::string& t : endedTables_) execSql("DROP TABLE IF EXISTS temp." + quoteIdent(t));
    if (!endedTables_.empty()) schemaChanged();
    endedTables_.clear();
    retired_.clear();
  };
  try {
    execBody(batch->statements, f);
    if (doomed_) {
      rollbackDoomed();
      throw DbError(3998,
                    "Uncommittable transaction is detected at the end of the batch. The "
                    "transaction is rolled back.");
    }
  } catch (...) {
    if (doomed_) rollbackDoomed();
    if (!errorSeen_) noteBatchError();
    f.tempTables.clear();  // #tables of a batch live on with the connection
    dropFrameTables(f);
    dropEnded();
    trimCache(batch.get());
    reportPendingError();
    throw;
  }
  trimCache(batch.get());
  f.tempTables.clear();
  dropFrameTables(f);
  dropEnded();
  reportPendingError();
  ResultSet out;
  if (first_) out = std::move(*first_);
  first_.reset();
  completeColumnTypes(out);
  return out;
}

}  // namespace hr::db::tsql
