// Objects of a schema other than dbo: one SQLite name each, the schema and
// the object's own name joined by kSchemaMark (a control character no
// T-SQL name holds, so `s.t` and a dbo table named [s.t] stay apart). A
// dbo object keeps its name as it is, so every existing file and program
// is unchanged. The parser joins the parts as it reads an object's name;
// every later stage sees one name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/tsql/parse/lexer.h"

namespace hr::db::tsql {

inline constexpr char kSchemaMark = '\x1f';

// The schemas every database has: they are not user schemas.
inline bool isSystemSchema(std::string_view schema) {
  std::string f = foldCase(schema);
  return f == "DBO" || f == "SYS" || f == "INFORMATION_SCHEMA" || f == "GUEST";
}

// [db.]schema.name as the engine stores it: dbo's (or no schema) the name
// alone; sys and INFORMATION_SCHEMA names stay two parts for the system
// tables; any other schema joined to the name.
inline void joinSchema(std::vector<std::string>& parts) {
  if (parts.size() < 2 || parts.back().empty() || parts.back()[0] == '#') return;
  const std::string& schema = parts[parts.size() - 2];
  std::string f = foldCase(schema);
  if (f.empty() || f == "DBO" || f == "SYS" || f == "INFORMATION_SCHEMA") return;
  parts.back() = schema + kSchemaMark + parts.back();
}

// The schema part of a stored name ("" for dbo) and the name without it.
inline std::string schemaPart(std::string_view stored) {
  size_t at = stored.find(kSchemaMark);
  return at == std::string_view::npos ? std::string() : std::string(stored.substr(0, at));
}
inline std::string localPart(std::string_view stored) {
  size_t at = stored.find(kSchemaMark);
  return std::string(at == std::string_view::npos ? stored : stored.substr(at + 1));
}

// A stored name as T-SQL writes it: s.t.
inline std::string shownName(std::string text) {
  for (char& c : text)
    if (c == kSchemaMark) c = '.';
  return text;
}

// schema.name as SQL Server's messages write an object: dbo.t, s.t.
inline std::string qualifiedName(const std::string& stored) {
  return stored.find(kSchemaMark) == std::string::npos ? "dbo." + stored : shownName(stored);
}

}  // namespace hr::db::tsql
