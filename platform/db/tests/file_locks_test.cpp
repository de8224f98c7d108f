// Two processes on one WAL database: no write of either is lost when other
// code in one of them opens and closes the database's files, and the locks
// one connection of a process takes still serve its other connections.
// Plain SQLite on both sides; the other process runs Python's sqlite3.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/db/filelocks.h"
#include "platform/db/tests/childprocess.h"

namespace {

namespace fs = std::filesystem;

sqlite3* openDb(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK)
    throw std::runtime_error("open " + file.string());
  return db;
}

int exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// The values of t in order, joined with ",".
std::string values(sqlite3* db) {
  std::string out;
  sqlite3_exec(
      db, "SELECT group_concat(x, ',') FROM (SELECT x FROM t ORDER BY x)",
      [](void* o, int, char** v, char**) {
        *static_cast<std::string*>(o) = v[0] ? v[0] : "";
        return 0;
      },
      &out, nullptr);
  return out;
}

// Runs statements in another process, Python's sqlite3 on the system's
// SQLite (autocommit, waiting up to `wait` seconds for a lock). Gives the
// rows of the last statement that had any, as "v1,v2", or "error: ...".
std::string other(const fs::path& file, const std::string& statements, const char* wait = "60") {
  static const char* script =
      "import sqlite3, sys\n"
      "db = sqlite3.connect(sys.argv[1], timeout=float(sys.argv[3]), isolation_level=None)\n"
      "out = ''\n"
      "try:\n"
      "    for s in sys.argv[2].split(';'):\n"
      "        rows = db.execute(s).fetchall()\n"
      "        if rows: out = ','.join(str(r[0]) for r in rows)\n"
      "except sqlite3.Error as e:\n"
      "    out = 'error: ' + str(e)\n"
      "db.close()\n"
      "print(out, end='')\n";
  auto r = hr::db::testing::runChild([&] {
    execlp("python3", "python3", "-c", script, file.c_str(), statements.c_str(), wait,
           static_cast<char*>(nullptr));
    _exit(127);
  });
  return r.ok ? r.out : "error: the other process failed: " + r.out;
}

const char* kAll = "SELECT x FROM t ORDER BY x";

std::string insertThenAll(const std::string& x) {
  return "INSERT INTO t VALUES ('" + x + "');" + kAll;
}

class FileLocks : public testing::Test {
 protected:
  void SetUp() override {
    hr::db::keepFileLocksPastForeignCloses();
    dir_ = fs::temp_directory_path() /
           ("file_locks_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "nomina.db";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  fs::path file_;
};

TEST_F(FileLocks, TheDatabaseReadAndClosedByOtherCodeLosesNoWrite) {
  sqlite3* db = openDb(file_);
  ASSERT_EQ(exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('a1')"),
            SQLITE_OK);
  // Other code in this process reads the file's head and closes it.
  {
    std::ifstream in(file_, std::ios::binary);
    ASSERT_TRUE(in);
    char head[16];
    in.read(head, sizeof head);
  }
  EXPECT_EQ(other(file_, insertThenAll("b")), "a1,b");
  EXPECT_EQ(values(db), "a1,b");
  EXPECT_EQ(exec(db, "INSERT INTO t VALUES ('a2')"), SQLITE_OK);
  EXPECT_EQ(other(file_, kAll), "a1,a2,b");
  sqlite3_close(db);
  EXPECT_EQ(other(file_, kAll), "a1,a2,b");
}

TEST_F(FileLocks, ALockTakenByOneConnectionServesTheProcessUntilItsLastConnectionLetsGo) {
  // Without a write-ahead log a write needs every reader gone: here the
  // lock one connection took is released by another.
  sqlite3* setup = openDb(file_);
  ASSERT_EQ(exec(setup, "CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('a1')"), SQLITE_OK);
  sqlite3_close(setup);
  sqlite3* one = openDb(file_);
  sqlite3* two = openDb(file_);
  ASSERT_EQ(exec(one, "BEGIN; SELECT count(*) FROM t"), SQLITE_OK);
  ASSERT_EQ(exec(two, "BEGIN; SELECT count(*) FROM t"), SQLITE_OK);
  ASSERT_EQ(exec(one, "COMMIT"), SQLITE_OK);
  // A reader of this process remains: the other process may not write.
  EXPECT_EQ(other(file_, insertThenAll("b"), "0"), "error: database is locked");
  ASSERT_EQ(exec(two, "COMMIT"), SQLITE_OK);
  EXPECT_EQ(other(file_, insertThenAll("b")), "a1,b");
  // This process writes through either connection, the one that did not
  // take the lock first too.
  EXPECT_EQ(exec(one, "INSERT INTO t VALUES ('a2')"), SQLITE_OK);
  EXPECT_EQ(exec(two, "INSERT INTO t VALUES ('a3')"), SQLITE_OK);
  sqlite3_close(one);
  EXPECT_EQ(exec(two, "INSERT INTO t VALUES ('a4')"), SQLITE_OK);
  EXPECT_EQ(other(file_, insertThenAll("c")), "a1,a2,a3,a4,b,c");
  sqlite3_close(two);
}

TEST_F(FileLocks, TheLogStaysWhileAConnectionOfTheProcessRemainsAndGoesWithTheLast) {
  const fs::path wal = file_.string() + "-wal";
  sqlite3* one = openDb(file_);
  ASSERT_EQ(exec(one, "PRAGMA journal_mode=WAL; CREATE TABLE t (x TEXT); INSERT INTO t VALUES ('a1')"),
            SQLITE_OK);
  sqlite3* two = openDb(file_);
  EXPECT_EQ(values(two), "a1");
  {
    std::ifstream in(file_, std::ios::binary);
    char head[16];
    in.read(head, sizeof head);
  }
  sqlite3_close(one);
  // The other process, last to close on its side, finds this one still
  // there: it leaves the log alone.
  EXPECT_EQ(other(file_, insertThenAll("b")), "a1,b");
  EXPECT_TRUE(fs::exists(wal));
  EXPECT_EQ(values(two), "a1,b");
  EXPECT_EQ(exec(two, "INSERT INTO t VALUES ('a2')"), SQLITE_OK);
  EXPECT_EQ(other(file_, kAll), "a1,a2,b");
  sqlite3_close(two);
  // Closing the last connection released every lock of this process: each
  // closer after it is alone and folds the log into the file.
  EXPECT_FALSE(fs::exists(wal));
  EXPECT_EQ(other(file_, insertThenAll("c")), "a1,a2,b,c");
  EXPECT_FALSE(fs::exists(wal));
}

}  // namespace
