#include "platform/db/tsql/translate/catalog.h"
#include "platform/db/tsql/translate/identity_seed.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <unordered_map>

#include "platform/db/engine.h"
#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/parse/lexer.h"

namespace hr::db::tsql {

std::string quoteIdent(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string quoteText(const std::string& text) {
  // SQLite reads a statement only up to a NUL byte: a text holding one is
  // written as pieces joined to char(0), in parentheses so that it stays one
  // operand wherever a literal stands.
  bool nul = text.find('\0') != std::string::npos;
  std::string out = nul ? "('" : "'";
  for (char c : text) {
    if (c == '\0') {
      out += "'||char(0)||'";
      continue;
    }
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + (nul ? "')" : "'");
}

long long objectIdOf(const std::string& name) {
  std::string f = foldCase(name);
  unsigned h = 2166136261u;
  for (unsigned char c : f) {
    h ^= c;
    h *= 16777619u;
  }
  long long id = h & 0x7FFFFFFF;
  return id == 0 ? 1 : id;
}

namespace {

// A column's type from its declaration, kept per text: a database declares
// few distinct ones, and each table read asks for all of its columns.
SqlType declaredType(const std::string& decl) {
  thread_local std::unordered_map<std::string, SqlType> known;
  auto it = known.find(decl);
  if (it != known.end()) return it->second;
  if (known.size() >= 4096) known.clear();
  return known.emplace(decl, typeFromDecl(decl)).first->second;
}

}  // namespace

const ColumnInfo* TableInfo::column(const std::string& n) const {
  std::string f = foldCase(n);
  for (const ColumnInfo& c : columns) {
    if (foldCase(c.name) == f) return &c;
  }
  return nullptr;
}

Catalog::Catalog(sqlite3* db, std::string folder, std::string database)
    : db_(db), folder_(std::move(folder)), database_(std::move(database)) {}

Catalog::~Catalog() {
  sqlite3_finalize(versionQuery_);
  sqlite3_finalize(dataQuery_);
  for (auto& entry : lookups_) sqlite3_finalize(entry.second);
}

bool Catalog::isMaster() const { return foldCase(database_) == "MASTER"; }

std::string Catalog::schemaFor(const std::string& part) {
  if (part.empty() || foldCase(part) == foldCase(database_)) return "main";
  std::string f = foldCase(part);
  if (f == "TEMPDB") return "temp";
  auto it = attached_.find(f);
  if (it != attached_.end()) return it->second;
  std::filesystem::path file;
  for (const std::string& n : databaseNames()) {
    if (foldCase(n) == f) file = std::filesystem::path(folder_) / (n + ".db");
  }
  if (file.empty()) {
    throw DbError(
        err::kNoDatabase,
        "Database '" + part + "' does not exist. Make sure that the name is entered correctly.");
  }
  std::string alias = "db" + std::to_string(attached_.size() + 1);
  std::string sql = "ATTACH DATABASE " + quoteText(file.string()) + " AS " + quoteIdent(alias);
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    std::string m = msg ? msg : "attach failed";
    sqlite3_free(msg);
    throw DbError(err::kNoDatabase, "Database '" + part + "' cannot be opened: " + m);
  }
  attached_[f] = alias;
  return alias;
}

std::vector<std::string> Catalog::databaseNames() const {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".db")
      out.push_back(e.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  if (std::none_of(out.begin(), out.end(),
                   [](const std::string& n) { return foldCase(n) == "MASTER"; })) {
    out.insert(out.begin(), "master");
  }
  return out;
}

bool Catalog::refreshIfChanged() {
  if (!versionQuery_ && sqlite3_prepare_v2(db_, "PRAGMA main.schema_version", -1, &versionQuery_,
                                           nullptr) != SQLITE_OK) {
    return false;
  }
  int v = sqlite3_step(versionQuery_) == SQLITE_ROW ? sqlite3_column_int(versionQuery_, 0) : -1;
  // The data's version in the same read (the schema's statement holds it
  // open while it has its row).
  if (!dataQuery_ &&
      sqlite3_prepare_v2(db_, "PRAGMA main.data_version", -1, &dataQuery_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(dataQuery_);
    dataQuery_ = nullptr;
  }
  dataVersion_ = v >= 0 && dataQuery_ && sqlite3_step(dataQuery_) == SQLITE_ROW
                     ? sqlite3_column_int64(dataQuery_, 0)
                     : -1;
  if (dataQuery_) sqlite3_reset(dataQuery_);
  sqlite3_reset(versionQuery_);
  if (v == schemaVersion_) return false;
  schemaVersion_ = v;
  tables_.clear();
  return true;
}

void Catalog::pretend(const std::string& schema, TableInfo info) {
  info.schema = schema;
  std::string key = schema + "." + foldCase(info.name);
  pretended_[key] = std::move(info);
}

const TableInfo* Catalog::table(const std::string& schema, const std::string& name) {
  std::string key = schema + "." + foldCase(name);
  if (!pretended_.empty()) {
    auto p = pretended_.find(key);
    if (p != pretended_.end()) return &p->second;
  }
  auto it = tables_.find(key);
  if (it != tables_.end()) return &it->second;
  TableInfo info;
  info.schema = schema;
  if (storedTableName(schema, name, info.name)) return withColumns(key, std::move(info));
  // The lookup of each schema is kept prepared: every statement naming a
  // table not seen yet asks. Its columns are read while the lookup still
  // holds its row: one read of the file for both.
  sqlite3_stmt*& st = lookups_[schema];
  if (!st) {
    std::string master =
        schema == "temp" ? "sqlite_temp_master" : quoteIdent(schema) + ".sqlite_master";
    std::string sql = "SELECT name, type FROM " + master + " WHERE name = ?1 COLLATE TSQL";
    if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
        SQLITE_OK) {
      sqlite3_finalize(st);
      st = nullptr;
      return nullptr;
    }
  }
  struct Reset {
    sqlite3_stmt* s;
    ~Reset() {
      sqlite3_reset(s);
      sqlite3_clear_bindings(s);
    }
  } reset{st};
  sqlite3_bind_text(st, 1, name.c_str(), static_cast<int>(name.size()), SQLITE_STATIC);
  // Indexes and triggers may share the name: the first table or view.
  for (;;) {
    if (sqlite3_step(st) != SQLITE_ROW) return nullptr;
    std::string_view type(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
    if (type == "table" || type == "view") break;
  }
  info.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  info.view = std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) == "view";
  return withColumns(key, std::move(info));
}

bool Catalog::storedTableName(const std::string& schema, const std::string& name,
                              std::string& out) {
  // SQLite's schema in memory answers for a table (not a view) without a
  // read of the file: the temporary one always, the database's own while
  // its version is the one read with it at the open. Its lookup ignores
  // the case of ASCII letters only; any other name goes the long way.
  if (schema != "temp" && (schema != "main" || loadedVersion_ < 0 ||
                           loadedVersion_ != schemaVersion_))
    return false;
  if (sqlite3_table_column_metadata(db_, schema.c_str(), name.c_str(), nullptr, nullptr, nullptr,
                                    nullptr, nullptr, nullptr) != SQLITE_OK)
    return false;
  // The name as the table was made, from a statement only prepared.
  std::string sql = "SELECT rowid FROM " + quoteIdent(schema) + "." + quoteIdent(name);
  sqlite3_stmt* st = nullptr;
  bool found = false;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &st, nullptr) ==
      SQLITE_OK) {
    if (const char* stored = sqlite3_column_table_name(st, 0)) {
      out = stored;
      found = true;
    }
  }
  sqlite3_finalize(st);
  return found;
}

// Seed, increment and type of an IDENTITY column, from its table's SQL.
void Catalog::readIdentityOf(const std::string& schema, const std::string& table, ColumnInfo& c) {
  std::string sql = "SELECT sql FROM " + quoteIdent(schema) +
                    ".sqlite_master WHERE type = 'table' AND name = ?1";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(st, 0);
      if (text) readIdentityMark(reinterpret_cast<const char*>(text), c);
    }
  }
  sqlite3_finalize(st);
}

const TableInfo* Catalog::withColumns(const std::string& key, TableInfo info) {
  const std::string& schema = info.schema;
  if (info.view && beforeView_) beforeView_();
  // table_xinfo also lists generated (computed) columns, hidden 2 or 3.
  std::string sql = "PRAGMA " + quoteIdent(schema) + ".table_xinfo(" + quoteIdent(info.name) + ")";
  sqlite3_stmt* columns = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &columns, nullptr) != SQLITE_OK) {
    sqlite3_finalize(columns);
    return nullptr;
  }
  struct Finalize {
    sqlite3_stmt* s;
    ~Finalize() { sqlite3_finalize(s); }
  } finalize{columns};
  while (sqlite3_step(columns) == SQLITE_ROW) {
    ColumnInfo c;
    c.name = reinterpret_cast<const char*>(sqlite3_column_text(columns, 1));
    const unsigned char* decl = sqlite3_column_text(columns, 2);
    std::string d = decl ? reinterpret_cast<const char*>(decl) : "";
    c.notNull = sqlite3_column_int(columns, 3) != 0;
    bool pk = sqlite3_column_int(columns, 5) != 0;
    c.computed = sqlite3_column_int(columns, 6) >= 2;
    // IDENTITY columns are made the table's INTEGER PRIMARY KEY, and only
    // they are declared with that exact type name.
    if (pk && d == "INTEGER") {
      c.identity = true;
      c.type = SqlType::integer();
    } else {
      c.type = declaredType(d);
    }
    info.columns.push_back(c);
  }
  for (ColumnInfo& c : info.columns) {
    if (c.identity) readIdentityOf(schema, info.name, c);
  }
  if (info.view) info.insteadOf = insteadOfActions(db_, schema, info.name);
  return &tables_.emplace(key, std::move(info)).first->second;
}

}  // namespace hr::db::tsql
