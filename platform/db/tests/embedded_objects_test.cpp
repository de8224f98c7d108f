// Objects whose definition the engine keeps in the database file (computed
// columns, IDENTITY seeds, alias types) are there for another process on the same file
// and after the file is closed and opened again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/db/engine.h"
#include "platform/db/tests/childprocess.h"
#include "platform/db/tsql/embedded.h"

namespace {

namespace fs = std::filesystem;

// The first column of each row, joined with ",", or the error's number.
std::string firstColumn(hr::db::Connection& db, const std::string& sql) {
  try {
    std::string out;
    for (const auto& row : db.execute(sql).rows) out += (out.empty() ? "" : ",") + row.at(0).asText();
    return out;
  } catch (const hr::db::DbError& e) {
    return "error " + std::to_string(e.number());
  }
}

// The same run in another process on the folder's database.
std::string inChild(const fs::path& folder, const std::string& sql) {
  return hr::db::testing::runChild([&] {
           auto db = hr::db::tsql::openEmbedded(folder.string(), "nomina", false);
           std::string out = firstColumn(*db, sql);
           if (write(1, out.data(), out.size()) != static_cast<ssize_t>(out.size()))
             throw std::runtime_error("write");
         })
      .out;
}

class EmbeddedObjects : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("embedded_objects_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(EmbeddedObjects, AnotherProcessAndALaterOpenSeeThem) {
  auto db = hr::db::tsql::openEmbedded(folder_.string(), "nomina", true);
  db->execute(std::string(
      "create table c (id int identity(100, 1), a int, b int, p as a * b persisted, v as a + b)"));
  // Another process writes through the definitions and reads them back.
  EXPECT_EQ(inChild(folder_, "insert c (a, b) values (3, 4); "
                             "select cast(id as varchar) + ':' + cast(p as varchar) + ':' + "
                             "cast(v as varchar) from c"),
            "100:12:7");
  EXPECT_EQ(inChild(folder_, "insert c (a, b, v) values (1, 1, 1)"), "error 271");
  // This one sees its row and goes on with its IDENTITY.
  EXPECT_EQ(firstColumn(*db, "insert c (a, b) values (5, 6); "
                             "select cast(id as varchar) + ':' + cast(p as varchar) from c "
                             "order by id"),
            "100:12,101:30");
  db.reset();
  auto again = hr::db::tsql::openEmbedded(folder_.string(), "nomina", false);
  EXPECT_EQ(firstColumn(*again, "select cast(v as varchar) from c order by id"), "7,11");
  EXPECT_EQ(firstColumn(*again, "update c set p = 0"), "error 271");
}

TEST_F(EmbeddedObjects, AliasTypesReachAnotherProcessAndALaterOpen) {
  auto db = hr::db::tsql::openEmbedded(folder_.string(), "nomina", true);
  db->execute(std::string("create type codigo from varchar(3) not null"));
  // The other process makes a table of it: NOT NULL and the length hold.
  EXPECT_EQ(inChild(folder_, "create table t (c codigo); insert t values ('abcd')"), "error 8152");
  EXPECT_EQ(inChild(folder_, "insert t values (null)"), "error 515");
  EXPECT_EQ(firstColumn(*db, "insert t values ('ab'); declare @v codigo = 'xyzw'; "
                             "select c + @v from t"),
            "abxyz");
  db.reset();
  auto again = hr::db::tsql::openEmbedded(folder_.string(), "nomina", false);
  EXPECT_EQ(firstColumn(*again, "drop type codigo"), "error 3732");
  EXPECT_EQ(firstColumn(*again, "declare @v codigo = 'abcdef'; select @v"), "abc");
}

}  // namespace
