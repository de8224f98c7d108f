// User-defined alias types (CREATE TYPE name FROM base [NOT NULL]). They
// live in the database, which the parser does not see: while a session
// runs a batch it installs its lookup here for the parser to ask about a
// type name it does not know.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/db/tsql/values/types.h"

namespace hr::db::tsql {

struct AliasType {
  SqlType type;
  bool notNull = false;
  // A table type (CREATE TYPE name AS TABLE): its column list as written,
  // "(...)"; empty for an alias type.
  std::string table;
};

// The base stored for a table type, before its column list.
inline constexpr const char* kTableTypeBase = "TABLE";

using AliasTypeLookup = std::function<std::optional<AliasType>(const std::string& name)>;

// The lookup for this thread while the scope lasts.
class AliasTypeScope {
 public:
  explicit AliasTypeScope(AliasTypeLookup lookup);
  ~AliasTypeScope();
  AliasTypeScope(const AliasTypeScope&) = delete;
  AliasTypeScope& operator=(const AliasTypeScope&) = delete;

 private:
  AliasTypeLookup lookup_;
  const AliasTypeLookup* previous_;
};

// nullopt without a lookup installed or when the name is no alias type.
std::optional<AliasType> lookupAliasType(const std::string& name);

}  // namespace hr::db::tsql
