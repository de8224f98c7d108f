// Running the database's T-SQL scripts: a script is split into batches at
// its GO lines and each batch goes to the engine as it stands.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/engine.h"

namespace hr::database {

// A line whose trimmed text is GO (any case), alone or followed by blanks,
// ends a batch; text after the last GO line is a batch too. Blank batches
// are dropped. Stricter than "begins with GO" so that a line starting with
// GOBIERNO in a script never splits it.
std::vector<std::string> splitBatches(std::string_view script);

// Runs every batch of a script file. A failing batch throws DbError whose
// text names the file and the line where the batch starts.
void runScriptFile(hr::db::Connection& db, const std::filesystem::path& file);

// The .sql files of a folder and its subfolders, in the order of their
// paths below the folder (none when the folder is missing).
std::vector<std::filesystem::path> scriptFiles(const std::filesystem::path& folder);

// Runs the .sql files of folder in name order: the loader of schema/,
// procedures/ and demo/.
void runScriptFolder(hr::db::Connection& db, const std::filesystem::path& folder);

// The folder that holds schema/, procedures/ and demo/: $HR_DATABASE_DIR
// when set; else an installed copy next to the running binary
// (<bin>/../share/hrsuite/database); else this source tree's database/.
// Throws std::runtime_error when none has a schema folder.
std::filesystem::path scriptsRoot();

}  // namespace hr::database
