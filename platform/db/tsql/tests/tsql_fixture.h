// A fresh database in a temp folder per test, and a row printer that makes
// expected rows readable: numbers as %g, texts quoted (trailing blanks
// show), dates as yyyy-mm-dd, date-times with milliseconds, NULL, T/F.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/db/tsql/embedded.h"

namespace hr::db::tsql::testing {

inline std::string show(const hr::Value& v) {
  char buf[64];
  switch (v.type()) {
    case hr::Value::Type::Nil:
      return "NULL";
    case hr::Value::Type::Logical:
      return v.asBool() ? "T" : "F";
    case hr::Value::Type::Number:
      std::snprintf(buf, sizeof buf, "%.10g", v.asNumber());
      return buf;
    case hr::Value::Type::Text:
      return "'" + v.asText() + "'";
    case hr::Value::Type::Date: {
      hr::Date d = v.asDate();
      std::snprintf(buf, sizeof buf, "d%04d-%02d-%02d", d.year(), d.month(), d.day());
      return buf;
    }
    case hr::Value::Type::DateTime: {
      hr::DateTime t = v.asDateTime();
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.date.year(),
                    t.date.month(), t.date.day(), t.hour(), t.minute(), t.second(), t.msecs % 1000);
      return buf;
    }
    case hr::Value::Type::Binary:
      return "0x" + std::to_string(v.asBytes().data.size()) + "bytes";
    default:
      return "?";
  }
}

inline std::string show(const ResultSet& r) {
  std::string out;
  for (size_t i = 0; i < r.rows.size(); ++i) {
    if (i) out += "; ";
    for (size_t k = 0; k < r.rows[i].size(); ++k) out += (k ? "|" : "") + show(r.rows[i][k]);
  }
  return out;
}

class TempFolder {
 public:
  TempFolder() {
    char tmpl[] = "/tmp/tsqltestXXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// One statement run in a sequence on the same connection: the rows it must
// give, or the error number it must fail with.
struct Step {
  const char* sql;
  const char* rows;  // expected rows, or nullptr when `error` is expected
  int error;
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { db = openEmbedded(folder.path(), "nomina", true); }
  ResultSet q(const std::string& sql) { return db->execute(sql); }
  std::string rows(const std::string& sql) { return show(db->execute(sql)); }
  int errorOf(const std::string& sql) {
    try {
      db->execute(sql);
    } catch (const DbError& e) {
      lastError = e.description();
      return e.number();
    }
    return 0;
  }
  // Runs the steps in order on the one connection; rows are printed with
  // `print`.
  void runSteps(const std::vector<Step>& steps, std::string (*print)(const ResultSet&) = show) {
    for (const Step& s : steps) {
      SCOPED_TRACE(s.sql);
      if (s.error) {
        EXPECT_EQ(errorOf(s.sql), s.error) << lastError;
      } else {
        EXPECT_EQ(print(q(s.sql)), s.rows);
      }
    }
  }
  // Runs every batch but the last, failing the test on the first error.
  // Callers check HasFatalFailure() before going on to the last batch.
  void runAllButLast(const std::vector<std::string>& batches) {
    for (size_t k = 0; k + 1 < batches.size(); ++k) {
      try {
        q(batches[k]);
      } catch (const DbError& e) {
        FAIL() << e.number() << " " << e.description() << "\n" << batches[k];
      }
    }
  }

  TempFolder folder;
  std::unique_ptr<Connection> db;
  std::string lastError;
};

}  // namespace hr::db::tsql::testing
