// Duplicate keys as SQL Server reports them. SQLite says only "UNIQUE
// constraint failed: t.a, t.b"; the engine finds the index of those columns,
// tells a key constraint (2627) from a unique index (2601) and names it as
// the script did: CREATE TABLE keeps each key's kind and name in SQLite's
// text of the table (CONSTRAINT "PK$name"), CREATE INDEX and ALTER TABLE
// ADD CONSTRAINT in the index's name. A key declared without a name gets
// SQL Server's generated form, PK__<table>__<16 hex digits>, the digits
// stable for the table and its columns. The duplicate value is the key of
// the row the statement stopped at: the statement runs once more with a
// temporary BEFORE trigger noting each row's key, under a savepoint undone
// afterwards.
#include "platform/db/tsql/run/duplicate_key.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/functions/function_support.h"
#include "platform/db/tsql/parse/lexer.h"
#include "platform/db/tsql/parse/schema_names.h"

namespace hr::db::tsql {

namespace {

constexpr const char* kPrimaryPrefix = "PK$";
constexpr const char* kUniquePrefix = "UQ$";

struct Key {
  bool primary = false;
  std::string name;  // "" when the script gave none
  std::vector<std::string> columns;
};

std::string column(sqlite3_stmt* st, int k) {
  const unsigned char* p = sqlite3_column_text(st, k);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_column_bytes(st, k)))
           : std::string();
}

void each(sqlite3* db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& row) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(st) == SQLITE_ROW) row(st);
  sqlite3_finalize(st);
}

bool sameColumns(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    if (foldCase(a[k]) != foldCase(b[k])) return false;
  }
  return true;
}

// Tokens of SQLite's text of a table: names (quotes taken off), words,
// texts and single symbols, each with its parenthesis depth.
struct DdlToken {
  enum class T { Name, Word, Text, Symbol } t;
  std::string s;
  int depth;
};

std::vector<DdlToken> tokens(const std::string& sql) {
  std::vector<DdlToken> out;
  int depth = 0;
  for (size_t i = 0; i < sql.size();) {
    char c = sql[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '"' || c == '`' || c == '[' || c == '\'') {
      char close = c == '[' ? ']' : c;
      std::string s;
      size_t j = i + 1;
      for (; j < sql.size(); ++j) {
        if (sql[j] == close) {
          if (close != ']' && j + 1 < sql.size() && sql[j + 1] == close) {
            s += close;
            ++j;
            continue;
          }
          break;
        }
        s += sql[j];
      }
      out.push_back({c == '\'' ? DdlToken::T::Text : DdlToken::T::Name, s, depth});
      i = j + 1;
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$') {
      size_t j = i;
      while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_' ||
                                sql[j] == '$'))
        ++j;
      out.push_back({DdlToken::T::Word, sql.substr(i, j - i), depth});
      i = j;
    } else {
      if (c == ')') --depth;
      out.push_back({DdlToken::T::Symbol, std::string(1, c), depth});
      if (c == '(') ++depth;
      ++i;
    }
  }
  return out;
}

bool isWord(const DdlToken& t, const char* w) {
  return t.t == DdlToken::T::Word && foldCase(t.s) == w;
}

// A constraint name as CREATE TABLE writes it: its kind and the script's
// name; a name of another form is taken as it is.
void nameKey(Key& k, const std::string& written) {
  if (written.rfind(kPrimaryPrefix, 0) == 0 || written.rfind(kUniquePrefix, 0) == 0) {
    k.primary = written.rfind(kPrimaryPrefix, 0) == 0;
    k.name = written.substr(3);
  } else {
    k.name = written;
  }
}

// The PRIMARY KEY and UNIQUE constraints of SQLite's text of a table.
std::vector<Key> keysOf(const std::string& create) {
  std::vector<DdlToken> all = tokens(create);
  std::vector<std::vector<DdlToken>> items(1);
  bool inside = false;
  for (const DdlToken& t : all) {
    if (!inside) {
      inside = t.t == DdlToken::T::Symbol && t.s == "(" && t.depth == 0;
      continue;
    }
    if (t.depth == 0) break;  // the closing parenthesis
    if (t.depth == 1 && t.t == DdlToken::T::Symbol && t.s == ",") {
      items.emplace_back();
      continue;
    }
    items.back().push_back(t);
  }
  std::vector<Key> keys;
  auto listAt = [](const std::vector<DdlToken>& item, size_t from) {
    std::vector<std::string> cols;
    for (size_t k = from; k < item.size(); ++k) {
      if (item[k].t == DdlToken::T::Symbol && item[k].s == ")" && item[k].depth == 1) break;
      if (item[k].depth == 2 && (item[k].t == DdlToken::T::Name ||
                                 (item[k].t == DdlToken::T::Word && !isWord(item[k], "COLLATE") &&
                                  !isWord(item[k], "ASC") && !isWord(item[k], "DESC") &&
                                  !(k > 0 && isWord(item[k - 1], "COLLATE")))))
        cols.push_back(item[k].s);
    }
    return cols;
  };
  for (const std::vector<DdlToken>& item : items) {
    if (item.empty()) continue;
    size_t at = 0;
    std::string written;
    if (isWord(item[0], "CONSTRAINT") && item.size() > 2) {
      written = item[1].s;
      at = 2;
    }
    if (isWord(item[at], "PRIMARY") || isWord(item[at], "UNIQUE")) {
      Key k;
      k.primary = isWord(item[at], "PRIMARY");
      if (!written.empty()) nameKey(k, written);
      k.columns = listAt(item, at + 1);
      keys.push_back(k);
      continue;
    }
    if (at > 0 || isWord(item[0], "CHECK") || isWord(item[0], "FOREIGN")) continue;
    // A column: its own key constraints follow its type.
    std::string pending;
    for (size_t k = 1; k < item.size(); ++k) {
      if (item[k].depth != 1) continue;
      if (isWord(item[k], "CONSTRAINT") && k + 1 < item.size()) {
        pending = item[++k].s;
      } else if (isWord(item[k], "PRIMARY") || isWord(item[k], "UNIQUE")) {
        Key key;
        key.primary = isWord(item[k], "PRIMARY");
        if (!pending.empty()) nameKey(key, pending);
        key.columns = {item[0].s};
        keys.push_back(key);
        pending.clear();
      } else if (item[k].t == DdlToken::T::Word && !isWord(item[k], "KEY")) {
        pending.clear();
      }
    }
  }
  return keys;
}

// The name the script knows the table by: a table variable's copy of a
// frame (#@t#depth#frame) is @t.
std::string shownTable(const std::string& table) {
  if (table.rfind("#@", 0) == 0) {
    size_t end = table.find('#', 2);
    return table.substr(1, end == std::string::npos ? std::string::npos : end - 1);
  }
  return table;
}

std::string generatedName(bool primary, const std::string& table,
                           const std::vector<std::string>& columns) {
  std::string shown = localPart(shownTable(table));
  std::string all = shown;
  for (const std::string& c : columns) all += "," + c;
  char hex[24];
  std::snprintf(hex, sizeof hex, "%08llX%08llX", objectIdOf(shown), objectIdOf(all));
  return std::string(primary ? "PK" : "UQ") + "__" + shown.substr(0, 8) + "__" + hex;
}

std::string keyValueText(const SqlValue& v, const ColumnInfo* c) {
  if (v.isNull()) return "<NULL>";
  if (v.k == SqlValue::K::Blob) {
    std::string out = "0x";
    char b[4];
    for (unsigned char ch : v.s) {
      std::snprintf(b, sizeof b, "%02X", ch);
      out += b;
    }
    return out;
  }
  if (c && v.isNumber() && (c->type.kind == Kind::Decimal || c->type.kind == Kind::Money))
    return numberText(v, c->type.scale);
  if (c && c->type.kind == Kind::Date && v.k == SqlValue::K::Text) return v.s.substr(0, 10);
  return toText(v);
}

thread_local std::vector<SqlValue>* t_noted = nullptr;

void noteKey(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  if (t_noted) {
    t_noted->clear();
    for (int k = 0; k < argc; ++k) t_noted->push_back(fnsupport::arg(argv[k]));
  }
  sqlite3_result_null(ctx);
}

bool exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The key of the row `failed` stops at, found by running it once more.
std::optional<std::vector<SqlValue>> failedKey(sqlite3* db, sqlite3_stmt* failed,
                                               const std::string& table,
                                               const std::vector<std::string>& columns) {
  // Made once per connection; SQLite refuses to make it again while
  // statements run, and then it is there already.
  sqlite3_create_function(db, "hr_keynote", -1, SQLITE_UTF8, nullptr, noteKey, nullptr, nullptr);
  std::string args;
  for (size_t k = 0; k < columns.size(); ++k)
    args += (k ? ", new." : "new.") + quoteIdent(columns[k]);
  const char* actions[] = {"INSERT", "UPDATE"};
  std::vector<std::string> made;
  for (const char* action : actions) {
    std::string name = std::string("hr_keyprobe$") + action;
    if (exec(db, "CREATE TEMP TRIGGER " + quoteIdent(name) + " BEFORE " + action + " ON " +
                     quoteIdent(table) + " BEGIN SELECT hr_keynote(" + args + "); END"))
      made.push_back(name);
  }
  std::vector<SqlValue> noted;
  if (made.size() == 2 && exec(db, "SAVEPOINT hr_keyprobe")) {
    t_noted = &noted;
    while (sqlite3_step(failed) == SQLITE_ROW) {
    }
    sqlite3_reset(failed);
    t_noted = nullptr;
    exec(db, "ROLLBACK TO hr_keyprobe");
    exec(db, "RELEASE hr_keyprobe");
  }
  for (const std::string& name : made) exec(db, "DROP TRIGGER IF EXISTS temp." + quoteIdent(name));
  if (noted.size() != columns.size()) return std::nullopt;
  return noted;
}

}  // namespace

bool isDuplicateKey(sqlite3* db) {
  int ext = sqlite3_extended_errcode(db);
  return ext == SQLITE_CONSTRAINT_PRIMARYKEY || ext == SQLITE_CONSTRAINT_UNIQUE;
}

std::string keyConstraintSql(bool primary, const std::string& name) {
  return " CONSTRAINT " + quoteIdent((primary ? kPrimaryPrefix : kUniquePrefix) + name);
}

std::string keyIndexName(const std::string& table, bool primary, const std::string& name, int n) {
  return table + "$#" + (primary ? kPrimaryPrefix : kUniquePrefix) +
         (name.empty() ? "$" + std::to_string(n) : name);
}

namespace {

// hr_keyerror(number, text, key values...): the statement fails with
// "#<number> <text> The duplicate key value is (<values>)."
void keyError(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
  std::string value;
  for (int k = 2; k < argc; ++k)
    value += (k > 2 ? ", " : "") + keyValueText(fnsupport::arg(argv[k]), nullptr);
  std::string m = "#" + std::to_string(argc > 0 ? sqlite3_value_int(argv[0]) : 0) + " " +
                  (argc > 1 ? toText(fnsupport::arg(argv[1])) : std::string()) +
                  " The duplicate key value is (" + value + ").";
  sqlite3_result_error(ctx, m.c_str(), -1);
}

std::string nullKeyTriggerName(const std::string& table, const std::string& name,
                               const char* action) {
  return "hr_uqn$" + table + "$" + name + "$" + action;
}

}  // namespace

int registerKeyFunctions(sqlite3* db) {
  return sqlite3_create_function(db, "hr_keyerror", -1, SQLITE_UTF8, nullptr, keyError, nullptr,
                                 nullptr);
}

std::vector<std::string> nullKeyTriggersSql(const std::string& schema, const std::string& table,
                                            const std::vector<std::string>& columns, bool index,
                                            const std::string& name) {
  std::string object = qualifiedName(shownTable(table));
  std::string own = name.empty() ? generatedName(false, table, columns) : name;
  std::string number = index ? "2601" : "2627";
  std::string text = index ? "Cannot insert duplicate key row in object '" + object +
                                 "' with unique index '" + own + "'."
                           : "Violation of UNIQUE KEY constraint '" + own +
                                 "'. Cannot insert duplicate key in object '" + object + "'.";
  std::string anyNull, same, values, list;
  for (size_t k = 0; k < columns.size(); ++k) {
    std::string c = quoteIdent(columns[k]);
    anyNull += (k ? " OR new." : "new.") + c + " IS NULL";
    same += (k ? " AND " : "") + std::string("o.") + c + " IS new." + c;
    values += ", new." + c;
    list += (k ? ", " : "") + c;
  }
  std::vector<std::string> out;
  for (const char* action : {"INSERT", "UPDATE"}) {
    bool update = action[0] == 'U';
    out.push_back("CREATE TRIGGER " + quoteIdent(schema) + "." +
                  quoteIdent(nullKeyTriggerName(table, own, action)) + " BEFORE " + action +
                  (update ? " OF " + list : std::string()) + " ON " + quoteIdent(table) +
                  " WHEN (" + anyNull + ") AND EXISTS (SELECT 1 FROM " + quoteIdent(table) +
                  " AS o WHERE " + same + (update ? " AND o.rowid <> old.rowid" : "") +
                  ") BEGIN SELECT hr_keyerror(" + number + ", " + quoteText(text) + values +
                  "); END");
  }
  return out;
}

std::vector<std::string> dropNullKeyTriggersSql(const std::string& schema, const std::string& table,
                                                const std::string& index) {
  std::vector<std::string> out;
  for (const char* action : {"INSERT", "UPDATE"})
    out.push_back("DROP TRIGGER IF EXISTS " + quoteIdent(schema) + "." +
                  quoteIdent(nullKeyTriggerName(table, index, action)));
  return out;
}

DbError duplicateKeyError(sqlite3* db, Catalog& catalog, sqlite3_stmt* failed) {
  // "UNIQUE constraint failed: t.a, t.b"
  const std::string message = sqlite3_errmsg(db);
  const bool rowidKey = sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_PRIMARYKEY;
  std::string table;
  std::vector<std::string> columns;
  size_t colon = message.find(": ");
  std::string list = colon == std::string::npos ? "" : message.substr(colon + 2);
  for (size_t from = 0; from < list.size();) {
    size_t end = list.find(", ", from);
    std::string part = list.substr(from, end == std::string::npos ? std::string::npos : end - from);
    size_t dot = part.find('.');
    if (dot != std::string::npos) {
      table = part.substr(0, dot);
      columns.push_back(part.substr(dot + 1));
    }
    if (end == std::string::npos) break;
    from = end + 2;
  }
  std::string schema = catalog.table("main", table) ? "main" : "temp";
  const TableInfo* info = catalog.table(schema, table);

  // The constraint or index: CREATE INDEX ones are 2601.
  std::optional<Key> key;
  std::string index;  // a unique index's name, for 2601
  each(db, "PRAGMA " + quoteIdent(schema) + ".index_list(" + quoteIdent(table) + ")",
       [&](sqlite3_stmt* st) {
         if (key || !index.empty() || sqlite3_column_int(st, 2) == 0) return;
         std::string name = column(st, 1), origin = column(st, 3);
         std::vector<std::string> cols;
         each(db, "PRAGMA " + quoteIdent(schema) + ".index_info(" + quoteIdent(name) + ")",
              [&](sqlite3_stmt* c) { cols.push_back(column(c, 2)); });
         if (!sameColumns(cols, columns)) return;
         if (origin != "c") {
           key = Key{origin == "pk", "", cols};
           return;
         }
         std::string own = name;
         if (foldCase(own.substr(0, table.size() + 1)) == foldCase(table + "$"))
           own = own.substr(table.size() + 1);
         if (own.rfind("#PK$", 0) == 0 || own.rfind("#UQ$", 0) == 0) {
           key = Key{own[1] == 'P', own[4] == '$' ? "" : own.substr(4), cols};
         } else {
           index = own;
         }
       });
  if (!key && index.empty() && rowidKey) key = Key{true, "", columns};
  if (key && key->name.empty()) {
    // Its kind and name as CREATE TABLE wrote them.
    std::string create;
    std::string master =
        schema == "temp" ? "sqlite_temp_master" : quoteIdent(schema) + ".sqlite_master";
    each(db, "SELECT sql FROM " + master + " WHERE type = 'table' AND name = " + quoteText(table),
         [&](sqlite3_stmt* st) { create = column(st, 0); });
    for (const Key& k : keysOf(create)) {
      if (!sameColumns(k.columns, key->columns)) continue;
      key->primary = k.primary;
      key->name = k.name;
      break;
    }
    if (key->name.empty()) key->name = generatedName(key->primary, table, key->columns);
  }

  std::string value;
  if (failed) {
    if (auto noted = failedKey(db, failed, table, columns)) {
      for (size_t k = 0; k < noted->size(); ++k) {
        value += (k ? ", " : "") +
                 keyValueText((*noted)[k], info ? info->column(columns[k]) : nullptr);
      }
      value = " The duplicate key value is (" + value + ").";
    }
  }
  std::string object = qualifiedName(shownTable(table));
  if (!key && !index.empty()) {
    return DbError(2601, "Cannot insert duplicate key row in object '" + object +
                             "' with unique index '" + index + "'." + value);
  }
  if (!key) key = Key{false, generatedName(false, table, columns), columns};
  return DbError(2627, std::string("Violation of ") + (key->primary ? "PRIMARY KEY" : "UNIQUE KEY") +
                           " constraint '" + key->name + "'. Cannot insert duplicate key in object '" +
                           object + "'." + value);
}

}  // namespace hr::db::tsql
