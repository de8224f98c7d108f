// ADO objects on the real embedded engine, in a fresh folder per test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/sqlliteral.h"
#include "platform/db/ado.h"
#include "platform/db/tsql/embedded.h"

namespace {

namespace fs = std::filesystem;
using hr::ado::AdoError;
using hr::ado::Command;
using hr::ado::Connection;
using hr::ado::CreateObjectAs;
using hr::ado::Recordset;

class AdoEmbedded : public testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("ado_test_" + std::to_string(getpid()) + "_" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    hr::db::tsql::openEmbedded(dir_.string(), "nomina", true);
    cs_ = "provider=SQLOLEDB;OLE DB Services= -2;server=" + dir_.string() +
          ";database=nomina;uid=sa;pwd=x;";
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::shared_ptr<Connection> open() {
    auto cn = CreateObjectAs<Connection>("Adodb.connection");
    cn->ConnectionString = cs_;
    cn->Open();
    return cn;
  }

  static std::string trapped(const std::function<void()>& call) {
    try {
      call();
    } catch (const AdoError& e) {
      return e.what();
    }
    return "(no failure)";
  }

  fs::path dir_;
  std::string cs_;
};

TEST_F(AdoEmbedded, RecordsetWalksRowsCountedFromZero) {
  auto cn = open();
  auto cmd = CreateObjectAs<Command>("Adodb.Command");
  cmd->ActiveConnection = cn;
  cn->Execute("create table puestos (puesto int, nombre varchar(40), sueldo numeric(10,2))");
  cn->Execute(
      "insert into puestos values (2, 'CAJERO', 150.5) insert into puestos values (1, 'GERENTE', "
      "900)");
  auto rs = CreateObjectAs<Recordset>("ADODB.Recordset");
  rs->Open("select nombre, sueldo, puesto from puestos order by puesto", cn);
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(0).Value, hr::Value("GERENTE"));
  EXPECT_EQ(rs->Fields(1).Value, hr::Value(900));
  EXPECT_EQ(rs->Fields(2).Name, "puesto");
  rs->MoveNext();
  EXPECT_EQ(rs->Fields(0).Value, hr::Value("CAJERO"));
  EXPECT_EQ(rs->Fields(1).Value, hr::Value(150.5));
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(trapped([&] { rs->Fields(0); }),
            "Value\r\nEither BOF or EOF is True, or the current record has been deleted. Requested "
            "operation requires a current record.");
  rs->MoveFirst();
  EXPECT_EQ(rs->Fields(0).Value, hr::Value("GERENTE"));
  EXPECT_EQ(
      trapped([&] { rs->Fields(3); }),
      "Fields\r\nItem cannot be found in the collection corresponding to the requested name or "
      "ordinal.");
  rs->Close();
  EXPECT_TRUE(rs->Eof());
}

// Kolvane's way: one recordset, its connection given once, every statement
// through Open, queries and commands alike.
TEST_F(AdoEmbedded, OneRecordsetRunsCommandsAndQueries) {
  auto cn = CreateObjectAs<Connection>("Adodb.connection");
  cn->Open(cs_);
  auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
  rs->ActiveConnection = cn;
  rs->Properties(31).Value = 30;
  rs->Open("create table sistema (sistema char(2), Nombre varchar(60))");
  rs->Open(
      "INSERT INTO [sistema]([sistema], [Nombre]) VALUES('CC', 'PORTAL P/CAPTURA POR CENTRO DE "
      "COSTOS')");
  EXPECT_FALSE(rs->isOpen());
  rs->Open("Select * from sistema where sistema='cc'");
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(1).Value, hr::Value("PORTAL P/CAPTURA POR CENTRO DE COSTOS"));
  EXPECT_EQ(trapped([&] { rs->Open("select 1"); }),
            "Open\r\nOperation is not allowed when the object is open.");
  rs->Close();
  rs->Open("delete from sistema");
  rs->Open("Select * from sistema");
  EXPECT_TRUE(rs->Eof());
}

TEST_F(AdoEmbedded, EngineFailureReachesTheTrapAsOperationAndDescription) {
  auto cn = open();
  std::string shown = trapped([&] { cn->Execute("insert into no_such_table values (1)"); });
  EXPECT_EQ(shown.rfind("Execute\r\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("no_such_table"), std::string::npos) << shown;
  auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
  shown = trapped([&] { rs->Open("select * from no_such_table", cn); });
  EXPECT_EQ(shown.rfind("Open\r\n", 0), 0u) << shown;
  EXPECT_FALSE(rs->isOpen());
}

TEST_F(AdoEmbedded, QuotedTextRoundTripsThroughTheLiteralHelper) {
  auto cn = open();
  cn->Execute("create table personas (nombre varchar(40))");
  std::string typed = "O'Brien'); delete from personas; --";
  cn->Execute("insert into personas values ('" + hr::SqlText(typed) + "')");
  auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
  rs->Open("select nombre from personas where nombre = '" + hr::SqlText(typed) + "'", cn);
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(0).Value, hr::Value(typed));
}

// A server naming a folder is the embedded engine; its master lists the
// databases found there.
TEST_F(AdoEmbedded, MasterOfTheFolderListsItsDatabases) {
  hr::db::tsql::openEmbedded(dir_.string(), "Empresa2", true);
  auto cn = CreateObjectAs<Connection>("Adodb.connection");
  cn->Open("Provider=SQLOLEDB;OLE DB Services=-2;Server=" + dir_.string() +
           ";database=master;Trusted_Connection=yes");
  auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
  rs->Open("select name from sysdatabases order by name", cn);
  std::vector<std::string> names;
  for (; !rs->Eof(); rs->MoveNext()) names.push_back(rs->Fields(0).Value.asText());
  EXPECT_EQ(names, (std::vector<std::string>{"Empresa2", "master", "nomina"}));
}

// The programs open several connections on one database at once.
TEST_F(AdoEmbedded, SeveralConnectionsWriteOneDatabase) {
  auto first = open();
  first->Execute("create table bitacora (origen varchar(10), n int)");
  std::vector<std::shared_ptr<Connection>> others = {open(), open(), open()};
  for (int round = 0; round < 5; ++round) {
    first->Execute("insert into bitacora values ('first', " + std::to_string(round) + ")");
    for (size_t i = 0; i < others.size(); ++i)
      others[i]->Execute("insert into bitacora values ('other" + std::to_string(i) + "', " +
                         std::to_string(round) + ")");
  }
  others[1]->Execute("update bitacora set n = n + 100 where origen = 'first'");
  auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
  rs->Open("select count(*), sum(n) from bitacora", others[2]);
  ASSERT_FALSE(rs->Eof());
  EXPECT_EQ(rs->Fields(0).Value, hr::Value(20));
  EXPECT_EQ(rs->Fields(1).Value, hr::Value(4 * 10 + 500));
}

// A batch's result sets one after another through NextRecordset, as ADO
// hands them: the first on Open, each next one open at its first row (an
// empty one open too), then null; a statement without rows gives none.
TEST_F(AdoEmbedded, NextRecordsetReadsTheBatchsLaterResultSets) {
  auto cn = open();
  cn->Execute("create table t (n int, s varchar(5))");
  cn->Execute("insert into t values (1, 'uno'), (2, 'dos'), (3, 'tres')");
  cn->Execute(
      "create procedure tres as\n"
      "select count(*) as cuantos from t\n"
      "update t set s = 'TRES' where n = 3\n"
      "select s from t where n > 1 order by n\n"
      "select s from t where n > 9");
  struct Case {
    const char* sql;
    std::vector<std::vector<std::string>> sets;  // each set: its column's name, then its values
  };
  const Case cases[] = {
      {"select s from t where n = 1; select n from t where n >= 2 order by n desc",
       {{"s", "uno"}, {"n", "3", "2"}}},
      {"exec tres", {{"cuantos", "3"}, {"s", "dos", "TRES"}, {"(empty)"}}},
      {"delete from t where n = 0; select s from t where n = 2", {{"s", "dos"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
    rs->Open(c.sql, cn);
    std::vector<std::vector<std::string>> got;
    for (std::shared_ptr<Recordset> at = rs; at; at = at->NextRecordset()) {
      ASSERT_TRUE(at->isOpen());
      std::vector<std::string>& set = got.emplace_back();
      if (at->Eof()) {
        set.push_back("(empty)");
        continue;
      }
      set.push_back(at->Fields(0).Name);
      for (; !at->Eof(); at->MoveNext()) {
        const hr::Value v = at->Fields(0).Value;
        set.push_back(v.isText() ? v.asText() : std::to_string(v.asInt()));
      }
    }
    EXPECT_EQ(got, c.sets);
  }
  // Read past its last set, the recordset is closed: ADO's 3704.
  auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
  rs->Open("select 1 as uno", cn);
  EXPECT_EQ(rs->NextRecordset(), nullptr);
  EXPECT_FALSE(rs->isOpen());
  EXPECT_EQ(trapped([&] { rs->NextRecordset(); }),
            "NextRecordset\r\nOperation is not allowed when the object is closed.");
}

}  // namespace

// A transaction spans the batches run after BeginTrans, through Execute and
// through a recordset alike; rolling back undoes them all, and a connection
// closed with one still open leaves nothing behind.
TEST_F(AdoEmbedded, TransactionSpansBatchesUntilCommitOrRollback) {
  auto cn = open();
  cn->Execute("create table movs (folio int)");
  auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
  rs->ActiveConnection = cn;
  auto count = [&](const std::shared_ptr<Connection>& on) {
    auto q = CreateObjectAs<Recordset>("Adodb.RecordSet");
    q->Open("select count(*) from movs", on);
    return q->Fields(0).Value.asInt();
  };

  cn->BeginTrans();
  cn->Execute("insert into movs values (1)");
  rs->Open("insert into movs values (2)");
  EXPECT_EQ(count(cn), 2);
  cn->RollbackTrans();
  EXPECT_EQ(count(cn), 0);

  cn->BeginTrans();
  rs->Open("insert into movs values (3)");
  cn->Execute("insert into movs values (4)");
  cn->CommitTrans();
  EXPECT_EQ(count(open()), 2);

  auto other = open();
  other->BeginTrans();
  other->Execute("delete from movs");
  other->Close();
  EXPECT_EQ(count(cn), 2);

  EXPECT_EQ(trapped([&] { cn->CommitTrans(); }).rfind("CommitTrans\r\n", 0), 0u);
  EXPECT_EQ(trapped([&] { cn->RollbackTrans(); }).rfind("RollbackTrans\r\n", 0), 0u);
}
