#include "platform/db/tsql/values/types.h"

#include <cctype>
#include <cstdlib>

#include "platform/db/tsql/values/text.h"

namespace hr::db::tsql {

namespace {

struct TypeFact {
  const char* name;
  Kind kind;
  const char* affinityWord;  // added to the SQLite declared type, or ""
  int precision;             // default precision (numbers) or length (text)
  int scale;
};

// Every type name the programs and the database scripts use.
constexpr TypeFact kTypes[] = {
    {"int", Kind::Int, "", 10, 0},
    {"integer", Kind::Int, "", 10, 0},
    {"smallint", Kind::Int, "", 5, 0},
    {"tinyint", Kind::Int, "", 3, 0},
    {"bigint", Kind::Int, "", 19, 0},
    {"bit", Kind::Bit, " INT", 1, 0},
    {"numeric", Kind::Decimal, "", 18, 0},
    {"decimal", Kind::Decimal, "", 18, 0},
    {"dec", Kind::Decimal, "", 18, 0},
    {"money", Kind::Money, " NUMERIC", 19, 4},
    {"smallmoney", Kind::Money, " NUMERIC", 10, 4},
    {"float", Kind::Float, "", 53, 0},
    {"real", Kind::Float, "", 24, 0},
    {"char", Kind::Text, "", 0, 0},
    {"character", Kind::Text, "", 0, 0},
    {"varchar", Kind::Text, "", 0, 0},
    {"nchar", Kind::Text, "", 0, 0},
    {"nvarchar", Kind::Text, "", 0, 0},
    {"text", Kind::Text, "", -1, 0},
    {"ntext", Kind::Text, "", -1, 0},
    {"sysname", Kind::Text, " TEXT", 128, 0},
    {"uniqueidentifier", Kind::Text, " TEXT", 36, 0},
    {"xml", Kind::Text, " TEXT", -1, 0},
    {"datetime", Kind::DateTime, " TEXT", 0, 0},
    {"smalldatetime", Kind::DateTime, " TEXT", 0, 0},
    {"datetime2", Kind::DateTime, " TEXT", 0, 0},
    {"date", Kind::Date, " TEXT", 0, 0},
    {"time", Kind::Time, " TEXT", 0, 0},
    {"image", Kind::Binary, " BLOB", -1, 0},
    {"varbinary", Kind::Binary, " BLOB", 0, 0},
    {"binary", Kind::Binary, " BLOB", 0, 0},
    {"timestamp", Kind::Binary, " BLOB", 8, 0},
    {"rowversion", Kind::Binary, " BLOB", 8, 0},
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const TypeFact* findFact(std::string_view name) {
  std::string n = lower(name);
  for (const TypeFact& f : kTypes) {
    if (n == f.name) return &f;
  }
  return nullptr;
}

}  // namespace

SqlType textLiteralType(std::string_view text, bool national) {
  SqlType t = SqlType::text();
  if (national) t.name = "nvarchar";
  size_t chars = charCount(text);
  bool max = national ? chars > 4000 : text.size() > 8000;
  t.length = max ? -1 : chars == 0 ? 1 : static_cast<int>(chars);
  return t;
}

SqlType SqlType::of(Kind k) {
  SqlType t;
  t.kind = k;
  switch (k) {
    case Kind::Int:
      t.name = "int";
      break;
    case Kind::Bit:
      t.name = "bit";
      break;
    case Kind::Decimal:
      t.name = "numeric";
      t.precision = 18;
      break;
    case Kind::Money:
      t.name = "money";
      t.scale = 4;
      break;
    case Kind::Float:
      t.name = "float";
      break;
    case Kind::Text:
      t.name = "varchar";
      t.length = -1;
      break;
    case Kind::DateTime:
      t.name = "datetime";
      break;
    case Kind::Date:
      t.name = "date";
      break;
    case Kind::Time:
      t.name = "time";
      t.scale = 7;
      break;
    case Kind::Binary:
      t.name = "varbinary";
      t.length = -1;
      break;
    default:
      break;
  }
  return t;
}

std::optional<SqlType> typeFromName(std::string_view name) {
  const TypeFact* f = findFact(name);
  if (!f) return std::nullopt;
  SqlType t;
  t.kind = f->kind;
  t.name = f->name;
  if (t.name == "integer") t.name = "int";
  if (t.name == "dec") t.name = "decimal";
  if (t.name == "character") t.name = "char";
  if (f->kind == Kind::Decimal || f->kind == Kind::Money) {
    t.precision = f->precision;
    t.scale = f->scale;
  } else if (f->kind == Kind::Text || f->kind == Kind::Binary) {
    t.length = f->precision;
  } else if (t.name == "datetime2" || t.name == "time") {
    t.scale = 7;  // fractional digits
  }
  return t;
}

std::string sqliteDeclType(const SqlType& t) {
  // SQLite takes words first and the size last: "varbinary BLOB(10)".
  std::string out = t.name;
  const TypeFact* f = findFact(t.name);
  if (f) out += f->affinityWord;
  if (t.kind == Kind::Decimal) {
    out += "(" + std::to_string(t.precision) + "," + std::to_string(t.scale) + ")";
  } else if ((t.kind == Kind::Text || t.kind == Kind::Binary) && t.length > 0 &&
             t.name != "sysname" && t.name != "uniqueidentifier") {
    out += "(" + std::to_string(t.length) + ")";
  } else if ((t.name == "datetime2" || t.name == "time") && t.scale != 7) {
    out += "(" + std::to_string(t.scale) + ")";
  }
  return out;
}

SqlType typeFromDecl(std::string_view decl) {
  size_t end = 0;
  while (end < decl.size() &&
         (std::isalnum(static_cast<unsigned char>(decl[end])) || decl[end] == '_')) {
    ++end;
  }
  auto t = typeFromName(decl.substr(0, end));
  if (!t) {
    // Tables made by SQLite itself (CREATE TABLE AS) carry its own names.
    std::string n = lower(decl);
    if (n.find("int") != std::string::npos) return SqlType::of(Kind::Int);
    if (n == "real" || n == "num") return SqlType::of(Kind::Float);
    if (n == "text") return SqlType::text();
    return SqlType{};
  }
  size_t open = decl.find('(', end);
  if (open != std::string_view::npos) {
    const char* p = decl.data() + open + 1;
    char* next = nullptr;
    long a = std::strtol(p, &next, 10);
    long b = 0;
    if (next && *next == ',') b = std::strtol(next + 1, nullptr, 10);
    if (t->kind == Kind::Decimal) {
      t->precision = static_cast<int>(a);
      t->scale = static_cast<int>(b);
    } else if (t->kind == Kind::DateTime || t->kind == Kind::Time) {
      t->scale = static_cast<int>(a);
    } else {
      t->length = static_cast<int>(a);
    }
  } else if (t->kind == Kind::Text || t->kind == Kind::Binary) {
    if (t->name != "sysname" && t->name != "uniqueidentifier") t->length = -1;
  }
  return *t;
}

std::string typeText(const SqlType& t) {
  if (t.name.empty()) return "sql_variant";
  std::string out = t.name;
  if (t.kind == Kind::Decimal) {
    out += "(" + std::to_string(t.precision) + "," + std::to_string(t.scale) + ")";
  } else if ((t.kind == Kind::Text || t.kind == Kind::Binary) && t.length != 0) {
    out += t.length < 0 ? "(max)" : "(" + std::to_string(t.length) + ")";
  }
  return out;
}

}  // namespace hr::db::tsql
