// Whether a trigger is disabled (ENABLE / DISABLE TRIGGER,
// trigger_state.cpp), as its do-nothing SQLite triggers keep it.
#pragma once

#include <sqlite3.h>

#include <string>

namespace hr::db::tsql {

// The CREATE text of one of a trigger's do-nothing SQLite triggers says
// the trigger is disabled.
bool disabledMarker(const char* sql);
// 1 disabled, 0 enabled, -1 no trigger of that name.
int triggerDisabled(sqlite3* db, const std::string& trigger);

}  // namespace hr::db::tsql
