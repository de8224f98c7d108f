// SQLite's file locks in this process, kept past a close() by other code.
#pragma once

namespace hr::db {

// Makes SQLite lock its files (database, write-ahead log index) with locks
// that belong to a descriptor of their own instead of to the process, so
// that a close() of another descriptor on the same file (a file dialog
// reading a file's first bytes, a copy, a checksum) cannot drop them. Runs
// as the program starts and again, doing nothing, before each embedded
// open; it must come before any SQLite file is open in the process.
void keepFileLocksPastForeignCloses();

}  // namespace hr::db
