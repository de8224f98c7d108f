// The OUTPUT clause against triggers, as SQL Server rules: a statement
// whose OUTPUT sends rows to the client (no INTO) may not change a table
// with an enabled trigger for its action (334), and the table of OUTPUT
// ... INTO may have no enabled trigger at all (331). The rows the client
// would see could differ from what the triggers leave in the table.
#include <cctype>

#include "platform/db/tsql/errors.h"
#include "platform/db/tsql/run/session.h"

namespace hr::db::tsql {

void Session::refuseOutputWithTriggers(const Compiled& c) {
  if (!c.outputToClient && c.outputIntoTable.empty()) return;
  loadTriggers();
  auto triggered = [&](const std::string& table, const std::string& actions) {
    auto it = triggers_.find(foldCase(table));
    if (it == triggers_.end()) return false;
    // AFTER triggers are listed by INSERT/UPDATE/DELETE's initial, INSTEAD
    // OF ones by its lower case.
    for (const auto& trigger : it->second) {
      char action = static_cast<char>(std::toupper(static_cast<unsigned char>(trigger.second)));
      if (actions.find(action) != std::string::npos) return true;
    }
    return false;
  };
  if (c.outputToClient && !c.changedTable.empty() && triggered(c.changedTable, c.changeKinds)) {
    throw DbError(334, "The target table '" + c.changedTable +
                           "' of the DML statement cannot have any enabled triggers if the "
                           "statement contains an OUTPUT clause without INTO clause.");
  }
  if (!c.outputIntoTable.empty() && triggered(c.outputIntoTable, "IUD")) {
    throw DbError(331, "The target table '" + c.outputIntoTable +
                           "' of the OUTPUT INTO clause cannot have any enabled triggers.");
  }
}

}  // namespace hr::db::tsql
