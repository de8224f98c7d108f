#include "platform/db/tsql/parse/alias_types.h"

namespace hr::db::tsql {

namespace {
thread_local const AliasTypeLookup* current = nullptr;
}  // namespace

AliasTypeScope::AliasTypeScope(AliasTypeLookup lookup)
    : lookup_(std::move(lookup)), previous_(current) {
  current = &lookup_;
}

AliasTypeScope::~AliasTypeScope() { current = previous_; }

std::optional<AliasType> lookupAliasType(const std::string& name) {
  if (!current || !*current) return std::nullopt;
  return (*current)(name);
}

}  // namespace hr::db::tsql
