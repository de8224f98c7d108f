#include "tools/hrdb/hrdb.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/db/tests/loopback.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exitCode;  // -1 when a signal ended it
  std::string out;
  std::string err;
  int signal = 0;
};

std::string quoted(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class HrdbProcess : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("hrdb_test_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // limits: run the program under a memory bound and a watchdog, so that a
  // crash, a hang or a runaway allocation shows as an exit status of its own.
  // A sanitizer build's shadow memory is far past any such bound: there only
  // the watchdog applies. (The whole command stays below the 128 KB that one
  // exec argument holds.)
  // env: "NAME=value" set for the program alone.
  Outcome hrdb(const std::vector<std::string>& args, bool limits = false, const std::string& env = "") {
#ifdef HR_SANITIZED
    const char* bound = "";
#else
    const char* bound = "ulimit -v 4000000; ";
#endif
    std::string cmd = limits ? std::string(bound) + "exec timeout -s KILL 300 " : "";
    // After the watchdog, env is its command; alone, it replaces the shell.
    if (!env.empty()) cmd += (limits ? "env " : "exec env ") + quoted(env) + " ";
    cmd += quoted(HRDB_PATH);
    for (const auto& a : args) cmd += " " + quoted(a);
    cmd += " >" + quoted((dir_ / "out").string()) + " 2>" + quoted((dir_ / "err").string());
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir_ / "out"), slurp(dir_ / "err"),
            WIFSIGNALED(status) ? WTERMSIG(status) : 0};
  }

  fs::path dir_;
};

TEST(HrdbFormat, ValuesPrintAsTheChecksExpect) {
  hr::DateTime dt{hr::Date::fromYmd(2024, 2, 29), ((13 * 60 + 5) * 60 + 9) * 1000 + 250};
  const std::pair<hr::Value, const char*> cases[] = {
      {hr::Value(), "NULL"},
      {hr::Value(12.5), "12.5"},
      {hr::Value(1234.50), "1234.5"},
      {hr::Value(100), "100"},
      {hr::Value(-0.25), "-0.25"},
      {hr::Value(0.1 + 0.2), "0.30000000000000004"},
      {hr::Value(-0.0), "0"},
      {hr::Value(hr::Date::fromYmd(2023, 12, 1)), "2023-12-01 00:00:00"},
      {hr::Value(dt), "2024-02-29 13:05:09"},
      {hr::Value("O'Brien  "), "O'Brien  "},
      {hr::Value(hr::Bytes{std::string("\x00\xff\x10", 3)}), "0x00FF10"},
  };
  for (const auto& [value, want] : cases) EXPECT_EQ(hrdb::formatValue(value), want) << want;
}

TEST_F(HrdbProcess, WithoutArgumentsShowsUsage) {
  Outcome r = hrdb({});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("hrdb exec TARGET"), std::string::npos) << r.err;
  EXPECT_EQ(hrdb({"frobnicate"}).exitCode, 2);
}

TEST_F(HrdbProcess, ServerErrorGoesToStandardErrorWithItsNumber) {
  std::string target = "provider=SQLOLEDB;server=" + hr::db::testing::deadServer() +
                       ";database=d;uid=sa;pwd=Secreto99";
  Outcome r = hrdb({"exec", target, "select 1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("hrdb: error 20009: Cannot connect to SQL Server", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find("Secreto99"), std::string::npos);
}

TEST_F(HrdbProcess, RunsAScriptThenPrintsRows) {
  std::string db = (dir_ / "nomina.db").string();
  std::ofstream(dir_ / "setup.sql")
      << "create table puestos (puesto int, nombre varchar(30),\n"
         "  sueldo numeric(10,2), alta datetime, foto varbinary(10))\n"
         "  go  \n"
         "insert into puestos values (1, 'CAJERO', 150.50, '20240105', 0x00FF10)\n"
         "insert into puestos values (2, 'O''Brien', 900, NULL, NULL)\n"
         "Go\n"
         "\n"
         "insert into puestos values (3, 'ULTIMO', 0.25, '20241231 08:30', NULL)\n";
  Outcome r = hrdb({"run", db, (dir_ / "setup.sql").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
  r = hrdb({"exec", db, "select puesto, nombre, sueldo, alta, foto from puestos order by puesto"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "puesto\tnombre\tsueldo\talta\tfoto\n"
            "1\tCAJERO\t150.5\t2024-01-05 00:00:00\t0x00FF10\n"
            "2\tO'Brien\t900\tNULL\tNULL\n"
            "3\tULTIMO\t0.25\t2024-12-31 08:30:00\tNULL\n");
  // The same database named by a connection string whose server is its folder.
  Outcome viaString =
      hrdb({"exec",
            "provider=SQLOLEDB;OLE DB Services= -2;server=" + dir_.string() +
                ";database=nomina;uid=sa;pwd=x;",
            "select puesto, nombre, sueldo, alta, foto from puestos order by puesto"});
  EXPECT_EQ(viaString.out, r.out) << viaString.err;
  // A statement without rows prints nothing.
  r = hrdb({"exec", db, "delete from puestos where puesto = 3"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

// Every result set of a batch, in order, an empty line between two: the
// batch's own queries, a procedure's two, and a statement without rows
// (the UPDATE) giving none.
TEST_F(HrdbProcess, ExecPrintsEveryResultSetOfTheBatch) {
  std::string db = (dir_ / "nomina.db").string();
  std::ofstream(dir_ / "setup.sql") << "create table t (n int, s varchar(5))\n"
                                       "insert into t values (1, 'uno'), (2, 'dos')\nGO\n"
                                       "create procedure dos as\n"
                                       "select count(*) as cuantos from t\n"
                                       "select s from t where n = 2\n";
  ASSERT_EQ(hrdb({"run", db, (dir_ / "setup.sql").string()}).exitCode, 0);
  Outcome r = hrdb({"exec", db,
                    "select n, s from t order by n; update t set s = 'UNO' where n = 1; "
                    "select s from t where n = 1"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "n\ts\n1\tuno\n2\tdos\n\ns\nUNO\n");
  r = hrdb({"exec", db, "exec dos"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "cuantos\n2\n\ns\ndos\n");
}

TEST_F(HrdbProcess, FailingBatchStopsTheScriptWithItsLine) {
  std::string db = (dir_ / "nomina.db").string();
  std::ofstream(dir_ / "bad.sql")
      << "create table t (n int)\nGO\ninsert into nowhere values (1)\nGO\n"
         "insert into t values (1)\nGO\n";
  Outcome r = hrdb({"run", db, (dir_ / "bad.sql").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("the batch from line 3 failed"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("hrdb: error 208: "), std::string::npos) << r.err;
  r = hrdb({"exec", db, "select count(*) as n from t"});
  EXPECT_EQ(r.out, "n\n0\n");
  r = hrdb({"exec", (dir_ / "absent.db").string(), "select 1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("hrdb: error 4060: "), std::string::npos) << r.err;
}

// Hostile statements end in their error and exit status 1: never a crash
// (134, 139), a kill by the watchdog or the memory bound.
TEST_F(HrdbProcess, HostileInputEndsInAnError) {
  std::string db = (dir_ / "nomina.db").string();
  std::ofstream(dir_ / "setup.sql")
      << "create table t (v varchar(20))\nGO\ninsert into t values ('aaaa')\nGO\n";
  ASSERT_EQ(hrdb({"run", db, (dir_ / "setup.sql").string()}).exitCode, 0);
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  struct Case {
    std::string sql;
    const char* error;
  } cases[] = {
      {"select " + times("(", 10000) + "1" + times(")", 10000), "error 191: "},
      {"select 1" + times("+1", 50000), "error 191: "},
      {times("select (", 5000) + "select 1" + times(")", 5000), "error 191: "},
      {"select " + times("case when 1 = 1 then ", 5000) + "1" + times(" end", 5000), "error 191: "},
      {times("if 1 = 1 begin ", 5000) + "select 1" + times(" end", 5000), "error 191: "},
      {"select 1 where " + times("not ", 20000) + "1 = 2", "error 191: "},
      {"select " + times("- ", 20000) + "1", "error 191: "},
      {"select " + times("/*", 20000) + " 1", "error 113: "},
  };
  for (const auto& c : cases) {
    Outcome r = hrdb({"exec", db, c.sql}, true);
    EXPECT_EQ(r.exitCode, 1) << c.sql.substr(0, 40) << ": " << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << c.sql.substr(0, 40) << ": " << r.err;
  }
  // Inputs that once ran away but have an answer.
  const std::pair<std::string, const char*> answered[] = {
      {"select len(replicate('', 2000000000)) as n", "n\n0\n"},
      {"select count(*) as n from t where v like '" + times("%a", 30000) + "b'", "n\n0\n"},
      {"select count(*) as n from t where v like '" + times("%a", 4) + "'", "n\n1\n"},
  };
  for (const auto& [sql, out] : answered) {
    Outcome r = hrdb({"exec", db, sql}, true);
    EXPECT_EQ(r.exitCode, 0) << sql.substr(0, 40) << ": " << r.err;
    EXPECT_EQ(r.out, out) << sql.substr(0, 40);
  }
}

// Every entry below a folder, folders ending in '/'.
std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    out.insert(fs::relative(e.path(), dir).string() + (e.is_directory() ? "/" : ""));
  return out;
}

// Entries of the folder whose names start with prefix.
std::vector<std::string> namesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().filename());
  return out;
}

// An init killed as any of its steps ends leaves no folder (or the folder
// it found, without a database), and the next init makes the same whole
// folder an uninterrupted one makes. The program kills itself at the step
// named in HRDB_INIT_KILL_AFTER, as a user's kill would.
TEST_F(HrdbProcess, AKilledInitLeavesNothingAndTheNextOneMakesTheWholeFolder) {
  const std::string employees = "30";
  const std::string counts =
      "select (select count(*) from empleados where empresa = 9) as grande, "
      "(select count(*) from deducciones) as deducciones, (select count(*) from sysobjects) as objetos";
  const fs::path reference = dir_ / "referencia";
  Outcome made = hrdb({"init", reference.string(), "--employees", employees});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::set<std::string> whole = listing(reference);
  ASSERT_TRUE(whole.count("nomina.db") && whole.count("config.ini") && whole.count("FReports/"));
  const std::string wholeCounts = hrdb({"exec", (reference / "nomina.db").string(), counts}).out;
  ASSERT_EQ(wholeCounts.substr(0, wholeCounts.find('\t', wholeCounts.find('\n'))),
            "grande\tdeducciones\tobjetos\n" + employees);

  struct Case {
    const char* step;
    bool folderExists;  // holding a file of the user's
  };
  const Case cases[] = {{"schema", false}, {"demo", false}, {"shipped", false}, {"placed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    const std::string name = std::string("demo-") + c.step;
    const fs::path folder = dir_ / name;
    if (c.folderExists) {
      fs::create_directory(folder);
      std::ofstream(folder / "notas.txt") << "mías";
    }
    Outcome killed = hrdb({"init", folder.string(), "--employees", employees}, false,
                          std::string("HRDB_INIT_KILL_AFTER=") + c.step);
    ASSERT_EQ(killed.signal, SIGKILL) << killed.exitCode << " " << killed.err;
    if (c.folderExists) {
      EXPECT_FALSE(fs::exists(folder / "nomina.db"));
      EXPECT_TRUE(fs::exists(folder / "notas.txt"));
    } else {
      EXPECT_FALSE(fs::exists(folder));
    }
    Outcome again = hrdb({"init", folder.string(), "--employees", employees});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    std::set<std::string> expected = whole;
    if (c.folderExists) expected.insert("notas.txt");
    EXPECT_EQ(listing(folder), expected);
    EXPECT_EQ(hrdb({"exec", (folder / "nomina.db").string(), counts}).out, wholeCounts);
    // The half-built folder the killed init left beside it is gone.
    EXPECT_EQ(namesStartingWith(dir_, "." + name + ".init-"), std::vector<std::string>{});
  }
  // A folder that holds a database is still refused.
  Outcome refused = hrdb({"init", reference.string()});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("already holds a database"), std::string::npos) << refused.err;
}

TEST_F(HrdbProcess, MissingScriptFails) {
  Outcome r = hrdb({"run", (dir_ / "x.db").string(), (dir_ / "none.sql").string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
}

}  // namespace
