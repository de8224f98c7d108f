// A connection begun early (openEarly) and taken by connect().
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/db/engine.h"
#include "platform/db/tsql/embedded.h"

namespace {

namespace fs = std::filesystem;
using hr::db::ConnectionSpec;
using hr::db::DbError;

class EarlyOpen : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("early_open_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const char* name : {"nomina", "otra"}) {
      auto made = hr::db::tsql::openEmbedded(dir_.string(), name, true);
      made->execute(std::string("create table t (n int); insert into t values (1); insert into t values (2)"));
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  ConnectionSpec spec(const std::string& database) const {
    ConnectionSpec s;
    s.provider = "SQLOLEDB";
    s.server = dir_.string();
    s.database = database;
    return s;
  }
  static long long rows(hr::db::Connection& c) {
    return c.execute("select count(*) from t").rows.at(0).at(0).asInt();
  }
  // The error connect() gives for spec, or "" when it connects.
  static std::string connectError(const ConnectionSpec& s) {
    try {
      hr::db::connect(s);
    } catch (const DbError& e) {
      return std::to_string(e.number()) + " " + e.what();
    }
    return "";
  }

  fs::path dir_;
};

TEST_F(EarlyOpen, ConnectTakesTheConnectionBegunForTheSameDatabaseOnce) {
  const long long before = hr::db::earlyConnectionsTaken();
  hr::db::openEarly(spec("nomina"));
  auto first = hr::db::connect(spec("nomina"));
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), before + 1);
  EXPECT_EQ(rows(*first), 2);
  // Rows written after the early open are seen: it is an ordinary connection.
  first->execute("insert into t values (3)");
  auto second = hr::db::connect(spec("nomina"));
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), before + 1);  // opened anew
  EXPECT_EQ(rows(*second), 3);
}

TEST_F(EarlyOpen, OnlyTheSameServerAndDatabaseTakeIt) {
  const long long before = hr::db::earlyConnectionsTaken();
  hr::db::openEarly(spec("otra"));
  auto other = hr::db::connect(spec("nomina"));
  EXPECT_EQ(rows(*other), 2);
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), before);
  // A newer early open replaces one not yet taken.
  hr::db::openEarly(spec("nomina"));
  EXPECT_EQ(rows(*hr::db::connect(spec("otra"))), 2);
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), before);
  EXPECT_EQ(rows(*hr::db::connect(spec("nomina"))), 2);
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), before + 1);
}

TEST_F(EarlyOpen, AFailedEarlyOpenLeavesConnectItsOwnError) {
  const std::string plain = connectError(spec("no_existe"));
  ASSERT_NE(plain, "");
  const long long before = hr::db::earlyConnectionsTaken();
  hr::db::openEarly(spec("no_existe"));
  EXPECT_EQ(connectError(spec("no_existe")), plain);
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), before);
  // Nothing was made by the early attempt.
  EXPECT_FALSE(fs::exists(dir_ / "no_existe.db"));
}

TEST_F(EarlyOpen, ServersThatAreNotAFolderAreLeftToConnect) {
  ConnectionSpec remote = spec("nomina");
  remote.server = "servidor-que-no-existe";
  const long long before = hr::db::earlyConnectionsTaken();
  hr::db::openEarly(spec("nomina"));
  hr::db::openEarly(remote);  // ignored: the early connection stays the one waiting
  EXPECT_EQ(rows(*hr::db::connect(spec("nomina"))), 2);
  EXPECT_EQ(hr::db::earlyConnectionsTaken(), before + 1);
}

}  // namespace
