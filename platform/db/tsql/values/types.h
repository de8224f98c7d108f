// T-SQL data types as the engine knows them: the declared type of a column,
// variable or parameter, and the static type the binder gives an expression.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hr::db::tsql {

enum class Kind {
  Unknown,
  Null,
  Int,
  Bit,
  Decimal,
  Money,
  Float,
  Text,
  DateTime,
  Date,
  Time,
  Binary
};

struct SqlType {
  Kind kind = Kind::Unknown;
  std::string name;  // the T-SQL spelling, lower case ("varchar", "numeric")
  int length = 0;    // characters or bytes; -1 for (max), 0 when not written
  int precision = 0;
  int scale = 0;

  bool isNumeric() const {
    return kind == Kind::Int || kind == Kind::Bit || kind == Kind::Decimal || kind == Kind::Money ||
           kind == Kind::Float;
  }
  bool isText() const { return kind == Kind::Text; }
  bool isTemporal() const { return kind == Kind::DateTime || kind == Kind::Date; }
  bool isFixedText() const { return name == "char" || name == "nchar"; }
  bool known() const { return kind != Kind::Unknown && kind != Kind::Null; }

  static SqlType of(Kind k);
  static SqlType text() { return of(Kind::Text); }
  static SqlType integer() { return of(Kind::Int); }
  static SqlType dateTime() { return of(Kind::DateTime); }
};

// A text literal's type, as SQL Server gives it: varchar(n) or (N'...')
// nvarchar(n), n its characters and at least 1; (max) past 8000 bytes
// (4000 characters of nvarchar).
SqlType textLiteralType(std::string_view text, bool national);

// The type of a name such as "varchar" or "NUMERIC"; nullopt for a name the
// engine does not know (user-defined types).
std::optional<SqlType> typeFromName(std::string_view name);

// The declared type SQLite keeps for a column: the T-SQL spelling, with a
// word added where SQLite's type affinity would otherwise change the stored
// value (a DATETIME column must keep '2020-12-25 ...' as text).
std::string sqliteDeclType(const SqlType& t);
// Reads back what sqliteDeclType wrote; an empty or foreign type is Unknown.
SqlType typeFromDecl(std::string_view decl);

// "varchar(10)", "numeric(10,2)", "int": how error texts name a type.
std::string typeText(const SqlType& t);

}  // namespace hr::db::tsql
