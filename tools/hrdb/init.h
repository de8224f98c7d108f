// hrdb init DIR [--employees N]: lays out a working folder for the programs
// (embedded demo database, settings files, report and script folders).
#pragma once

#include "tools/hrdb/hrdb.h"

namespace hrdb {

int initCommand(const Args& args);

}  // namespace hrdb
