#include "platform/db/tsql/translate/identity_seed.h"

#include <limits>

#include "platform/db/tsql/parse/ast.h"
#include "platform/db/tsql/translate/catalog.h"
#include "platform/db/tsql/errors.h"

namespace hr::db::tsql {

namespace {

constexpr const char* kMark = "/*IDENTITY(";
constexpr const char* kCounted = "COUNTED*/";
constexpr const char* kCounterTable = "hr_tsql_identity";

// The seed in a table's stored SQL, 1 when none is written.
std::string seedOfSql() {
  return std::string("CASE WHEN instr(sql, '") + kMark + "') > 0 THEN CAST(substr(sql, instr(sql, '" +
         kMark + "') + 11) AS INTEGER) ELSE 1 END";
}

// The increment: the number after the seed's comma.
std::string incrementOfSql() {
  std::string rest = std::string("substr(sql, instr(sql, '") + kMark + "') + 11)";
  return std::string("CASE WHEN instr(sql, '") + kMark + "') > 0 THEN CAST(substr(" + rest +
         ", instr(" + rest + ", ',') + 1) AS INTEGER) ELSE 1 END";
}

std::string counterTable(const std::string& schema) {
  return quoteIdent(schema) + "." + kCounterTable;
}

}  // namespace

bool countedIdentity(long long seed, long long increment, const SqlType& type) {
  bool wide = type.kind == Kind::Int && (type.name == "int" || type.name == "integer" ||
                                          type.name == "bigint" || type.name.empty());
  return increment != 1 || seed < 1 || !wide;
}

IdentityUse identityUse(const std::vector<ColumnDef>& columns) {
  IdentityUse use;
  for (const ColumnDef& c : columns) {
    if (!c.identity) continue;
    use.any = true;
    use.counted = use.counted || countedIdentity(c.identitySeed, c.identityIncrement, c.type);
  }
  return use;
}

void identityRange(const SqlType& type, long long& lowest, long long& highest) {
  lowest = std::numeric_limits<long long>::min();
  highest = std::numeric_limits<long long>::max();
  if (type.kind == Kind::Decimal) {
    if (type.precision > 0 && type.precision < 19) {
      long long p = 1;
      for (int k = 0; k < type.precision; ++k) p *= 10;
      highest = p - 1;
      lowest = -highest;
    }
  } else if (type.name == "tinyint") {
    lowest = 0;
    highest = 255;
  } else if (type.name == "smallint") {
    lowest = -32768;
    highest = 32767;
  } else if (type.name != "bigint") {
    lowest = std::numeric_limits<int>::min();
    highest = std::numeric_limits<int>::max();
  }
}

std::string identitySeedMark(long long seed, long long increment, const SqlType& type) {
  bool plainInt = type.name == "int" || type.name == "integer" || type.name.empty();
  if (seed == 1 && increment == 1 && plainInt) return "";
  std::string mark = std::string(" ") + kMark + std::to_string(seed) + "," +
                     std::to_string(increment) + "," + typeText(type) + ")";
  return mark + (countedIdentity(seed, increment, type) ? kCounted : "*/");
}

bool readIdentityMark(const std::string& tableSql, ColumnInfo& c) {
  size_t at = tableSql.find(kMark);
  if (at == std::string::npos) return false;
  size_t end = tableSql.find("*/", at);
  if (end == std::string::npos) return false;
  std::string body = tableSql.substr(at + 11, end - at - 11);
  c.identityCounted = body.size() >= 7 && body.compare(body.size() - 7, 7, "COUNTED") == 0;
  if (c.identityCounted) body.resize(body.size() - 7);
  if (!body.empty() && body.back() == ')') body.pop_back();
  size_t comma = body.find(',');
  if (comma == std::string::npos) return false;
  size_t second = body.find(',', comma + 1);
  try {
    c.identitySeed = std::stoll(body.substr(0, comma));
    c.identityIncrement = std::stoll(body.substr(comma + 1, second - comma - 1));
  } catch (...) {
    return false;
  }
  // Tables made before the type was written hold an int.
  if (second != std::string::npos) {
    SqlType t = typeFromDecl(body.substr(second + 1));
    if (t.known()) c.type = t;
  }
  return true;
}

std::vector<std::string> identityRestartSql(const std::string& schema, const std::string& table,
                                            bool counted) {
  std::vector<std::string> out = {
      "INSERT INTO " + quoteIdent(schema) + ".sqlite_sequence (name, seq) SELECT name, " +
      seedOfSql() + " - 1 FROM " + quoteIdent(schema) +
      ".sqlite_master WHERE type = 'table' AND name = " + quoteText(table) + " AND instr(sql, '" +
      kMark + "') > 0"};
  if (counted) {
    out.push_back("CREATE TABLE IF NOT EXISTS " + counterTable(schema) +
                  " (name TEXT PRIMARY KEY, seed INTEGER, incr INTEGER, cur INTEGER)");
    // Nothing handed out yet: the counter stands one increment before the seed.
    out.push_back("INSERT OR REPLACE INTO " + counterTable(schema) +
                  " (name, seed, incr, cur) SELECT name, " + seedOfSql() + ", " + incrementOfSql() +
                  ", " + seedOfSql() + " - " + incrementOfSql() + " FROM " + quoteIdent(schema) +
                  ".sqlite_master WHERE type = 'table' AND name = " + quoteText(table));
  }
  return out;
}

std::string identityNextSql(const std::string& schema, const std::string& table,
                            const ColumnInfo& c) {
  long long lowest = 0, highest = 0;
  identityRange(c.type, lowest, highest);
  return "hr_identity((SELECT cur FROM " + counterTable(schema) + " WHERE name = " +
         quoteText(table) + ") + " + std::to_string(c.identityIncrement) +
         " * row_number() OVER (), " + std::to_string(lowest) + ", " + std::to_string(highest) +
         ", " + quoteText(typeText(c.type)) + ")";
}

std::string identityTriggerSql(const std::string& schema, const std::string& table,
                               const std::string& column) {
  // A trigger's body names the tables of its own schema, unqualified.
  std::string name = quoteIdent(std::string(kCounterTable) + "$" + table);
  std::string head = schema == "temp" ? "CREATE TEMP TRIGGER " + name
                                      : "CREATE TRIGGER " + quoteIdent(schema) + "." + name;
  std::string v = "NEW." + quoteIdent(column);
  return head + " AFTER INSERT ON " + quoteIdent(table) + " BEGIN UPDATE " + kCounterTable +
         " SET cur = " + v + " WHERE name = " + quoteText(table) + " AND (" + v +
         " - cur) * incr > 0; END";
}

std::string identitySeedSql(const std::string& nameSql) {
  return "(SELECT " + seedOfSql() +
         " FROM main.sqlite_master WHERE type = 'table' AND name = " + nameSql +
         " COLLATE TSQL AND instr(sql, 'AUTOINCREMENT') > 0)";
}

std::string identityIncrementSql(const std::string& nameSql) {
  return "(SELECT " + incrementOfSql() +
         " FROM main.sqlite_master WHERE type = 'table' AND name = " + nameSql +
         " COLLATE TSQL AND instr(sql, 'AUTOINCREMENT') > 0)";
}

}  // namespace hr::db::tsql
