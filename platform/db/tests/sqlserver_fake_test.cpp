// The SQL Server engine against a loopback stand-in that speaks TDS, since
// no SQL Server can run here: rows come back typed, server errors keep their
// number and text, and the text goes to the server unchanged.
#include <gtest/gtest.h>

#include "platform/db/engine.h"
#include "platform/db/tests/faketds.h"

namespace {

using namespace hr::db::testing;
using hr::db::DbError;

class SqlServerFake : public ::testing::Test {
 protected:
  // Signs in (again, after the first time) to the stand-in.
  std::unique_ptr<hr::db::Connection> open() {
    server_.start();
    return hr::db::connect(
        hr::db::parseConnectionString("provider=SQLOLEDB;OLE DB Services= -2;server=" +
                                      server_.server() + ";database=quorsistemas;uid=sa;pwd=mirt;"),
        5);
  }
  FakeTdsServer server_;
};

TEST_F(SqlServerFake, RowsComeBackTyped) {
  server_.reply("from puestos",
                colMetadata({intCol("puesto"), varcharCol("nombre"), decimalCol("sueldo", 12, 2),
                             dateTimeCol("alta"), bitCol("activo"), varbinaryCol("foto")}) +
                    row({intVal(7), varVal("A\xF1orve  "), decimalVal(15050),
                         dateTimeVal(45295, 300 * (8 * 3600 + 30 * 60 + 5)), bitVal(true),
                         varVal(std::string("\x00\xFF", 2))}) +
                    row({nullByteLen(), nullVarLen(), nullByteLen(), nullByteLen(), nullByteLen(),
                         nullVarLen()}) +
                    done(0x10, 2));
  auto db = open();
  testing::internal::CaptureStderr();
  hr::db::ResultSet rs = db->execute("select * from puestos where nombre like 'A%'");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(rs.columns,
            (std::vector<std::string>{"puesto", "nombre", "sueldo", "alta", "activo", "foto"}));
  ASSERT_EQ(rs.rows.size(), 2u);
  const auto& r = rs.rows[0];
  EXPECT_EQ(r[0], hr::Value(7));
  EXPECT_EQ(r[1], hr::Value("Añorve  "));  // Windows-1252 on the wire, UTF-8 here
  EXPECT_EQ(r[2], hr::Value(150.5));
  // Day 45295 after 1900-01-01 is 2024-01-06.
  EXPECT_EQ(r[3], hr::Value(hr::DateTime{hr::Date::fromYmd(2024, 1, 6),
                                         (8 * 3600 + 30 * 60 + 5) * 1000}));
  EXPECT_EQ(r[4], hr::Value(true));
  EXPECT_EQ(r[5], hr::Value(hr::Bytes{std::string("\x00\xFF", 2)}));
  for (const auto& cell : rs.rows[1]) EXPECT_TRUE(cell.isNil());
  EXPECT_EQ(server_.batches().back(), "select * from puestos where nombre like 'A%'");
  // Each column's type letter and declared length, as the server sent them.
  EXPECT_EQ(rs.types, (std::vector<hr::db::ColumnType>{
                          {'N', 10}, {'C', 100}, {'N', 12}, {'T', 8}, {'L', 1}, {'C', 100}}));
}

// A batch's result sets come back one by one, in order; execute() keeps
// the first and reads the others off the wire, so the next batch runs.
TEST_F(SqlServerFake, EveryResultSetOfABatchComesBack) {
  const Bytes twoSets = colMetadata({intCol("n")}) + row({intVal(1)}) + done(0x11, 1) +
                        done(0x11, 4) +  // an UPDATE's count between them: no set
                        colMetadata({varcharCol("s")}) + row({varVal("dos")}) +
                        row({varVal("tres")}) + done(0x10, 2);
  server_.reply("from dos", twoSets);
  server_.reply("from uno", colMetadata({intCol("uno")}) + row({intVal(1)}) + done(0x10, 1));
  auto db = open();
  std::vector<hr::db::ResultSet> sets = db->executeAll("select n from dos; select s from dos");
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].columns, std::vector<std::string>{"n"});
  EXPECT_EQ(sets[0].rows, (std::vector<std::vector<hr::Value>>{{hr::Value(1)}}));
  EXPECT_EQ(sets[1].columns, std::vector<std::string>{"s"});
  EXPECT_EQ(sets[1].rows,
            (std::vector<std::vector<hr::Value>>{{hr::Value("dos")}, {hr::Value("tres")}}));
  hr::db::ResultSet first = db->execute("select n from dos; select s from dos");
  EXPECT_EQ(first.columns, std::vector<std::string>{"n"});
  EXPECT_EQ(db->execute("select 1 as uno from uno").rows.size(), 1u);
}

// db-lib cuts long text and binary values at its default text size unless
// the session asks for more; the request goes out with the first batch.
TEST_F(SqlServerFake, LongTextAndBinaryAreAskedForWhole) {
  auto db = open();
  db->execute("select xml, pdf from portal_cfdi");
  const auto& sent = server_.batches();
  bool asked = false;
  for (const auto& batch : sent)
    if (batch.find("set textsize 2147483647") != std::string::npos) asked = true;
  EXPECT_TRUE(asked) << sent.front();
}

TEST_F(SqlServerFake, ServerErrorKeepsItsNumberAndText) {
  server_.reply("no_such_table",
                error(208, 16, "Invalid object name 'no_such_table'.") + done(0x02));
  auto db = open();
  try {
    db->execute("select * from no_such_table");
    ADD_FAILURE() << "no error";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 208);
    EXPECT_EQ(e.description(), "Invalid object name 'no_such_table'.");
  }
  // The connection stays usable after a failed batch.
  EXPECT_FALSE(db->execute("update t set x = 1").hasColumns());
}

// The time-out cancels the statement with an attention and keeps the
// session: an open transaction and #temp tables live on, and no second
// sign-in happens behind the caller's back. What the statement had under
// way when cancelled is passed over up to the attention's DONE, so the
// next statement reads its own rows.
TEST_F(SqlServerFake, CommandTimeOutCancelsTheStatementAndKeepsTheSession) {
  server_.silentOn("waitfor", colMetadata({intCol("viejo")}) + row({intVal(99)}) + row({intVal(98)}));
  server_.reply("from #t", colMetadata({intCol("x")}) + row({intVal(1)}) + done(kDoneCount, 1));
  auto db = open();
  db->execute("begin transaction");
  db->setCommandTimeout(1);
  try {
    db->execute("waitfor delay '00:10:00'");
    ADD_FAILURE() << "no time-out";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 20003);
    EXPECT_EQ(e.description(), "The statement did not finish within the command time-out (1 s).");
  }
  EXPECT_EQ(server_.attentions(), 1);
  db->setCommandTimeout(30);
  hr::db::ResultSet rs = db->execute("select x from #t");
  EXPECT_EQ(rs.columns, std::vector<std::string>{"x"});
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0], hr::Value(1));
  db->execute("commit");
  EXPECT_EQ(server_.logins(), 1);
  EXPECT_EQ(server_.batches().back(), "commit");
}

// db-lib's own defaults differ from the OLE DB provider's (ANSI_NULLS,
// CONCAT_NULL_YIELDS_NULL and the rest off); each session is set up as the
// provider sets it, in the engine's language, before its first statement:
// also the one opened after the server dropped the first.
TEST_F(SqlServerFake, EverySessionIsSetUpAsTheOleDbProviderSetsItBeforeAnyStatement) {
  server_.dropOn("select 2");
  auto db = open();
  db->execute("select 1");
  EXPECT_THROW(db->execute("select 2"), DbError);
  EXPECT_THROW(db->execute("select 3"), DbError);  // never signed in again behind the caller
  db = open();
  db->execute("select 4");
  const auto& sessions = server_.sessions();
  ASSERT_EQ(sessions.size(), 2u);
  const char* first[] = {"select 1", "select 4"};
  for (size_t k = 0; k < 2; ++k) {
    const auto& sent = sessions[k];
    ASSERT_GE(sent.size(), 3u);
    // db-lib sends its text size request on its own first.
    EXPECT_EQ(sent[0].find("set textsize"), 0u) << sent[0];
    const std::string& setup = sent[1];
    size_t at = 0;
    for (const char* line : {"SET ANSI_DEFAULTS ON", "SET CURSOR_CLOSE_ON_COMMIT OFF",
                             "SET IMPLICIT_TRANSACTIONS OFF", "SET CONCAT_NULL_YIELDS_NULL ON",
                             "SET LANGUAGE N'Espa\xF1ol'", "SET DATEFORMAT dmy"}) {
      size_t found = setup.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << " missing or out of order in: " << setup;
      if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(sent[2], first[k]);
  }
  // Each sign-in is a SQL Server one, as TDS 7.4, with the user given.
  ASSERT_EQ(server_.loginRecords().size(), 2u);
  for (const Bytes& record : server_.loginRecords()) {
    EXPECT_EQ(record.substr(4, 4), std::string("\x04\x00\x00\x74", 4));
    Login7 login = parseLogin7(record);
    EXPECT_FALSE(login.integrated);
    EXPECT_EQ(login.user, "sa");
    EXPECT_EQ(login.password.size(), 8u);  // "mirt", scrambled
  }
}

// What a procedure's tokens give the caller: its first result set whatever
// comes before it (a PRINT) or after it, its count, its return status
// passed over, and an error after rows raised as ADO raises it.
TEST_F(SqlServerFake, ProcedureTokenShapes) {
  struct Case {
    const char* call;
    Bytes tokens;
    int error;                  // 0: none
    std::vector<int> rows;      // the first result set's column n
    long long affected;
  };
  const Bytes colN = colMetadata({intCol("n")});
  const Case cases[] = {
      {"exec info_antes", info(0, "Calculando") + colN + row({intVal(1)}) + row({intVal(2)}) +
                              doneInProc(kDoneMore | kDoneCount, 2) + returnStatus(0) + doneProc(0),
       0, {1, 2}, 0},
      {"exec solo_cuenta", doneInProc(kDoneMore | kDoneCount, 3) + returnStatus(0) + doneProc(0), 0,
       {}, 3},
      // A DONEINPROC without DONE_MORE ends the reply.
      {"exec ultimo_en_proc", colN + row({intVal(8)}) + doneInProc(kDoneCount, 1), 0, {8}, 0},
      {"exec dos_conjuntos", colN + row({intVal(5)}) + doneInProc(kDoneMore | kDoneCount, 1) +
                                 colMetadata({intCol("m")}) + row({intVal(6)}) +
                                 doneInProc(kDoneMore | kDoneCount, 1) + returnStatus(0) + doneProc(0),
       0, {5}, 0},
      {"exec estado_uno", returnStatus(1) + doneProc(0), 0, {}, 0},
      {"exec falla_despues", colN + row({intVal(7)}) + doneInProc(kDoneMore | kDoneCount, 1) +
                                 error(8134, 16, "Divide by zero error encountered.") +
                                 doneInProc(kDoneMore | kDoneError) + returnStatus(-6) +
                                 doneProc(kDoneError),
       8134, {}, 0},
  };
  for (const auto& c : cases) server_.reply(c.call, c.tokens);
  auto db = open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    testing::internal::CaptureStderr();
    try {
      hr::db::ResultSet rs = db->execute(c.call);
      EXPECT_EQ(c.error, 0) << "no error";
      std::vector<int> got;
      for (const auto& r : rs.rows) got.push_back(static_cast<int>(r[0].asNumber()));
      EXPECT_EQ(got, c.rows);
      EXPECT_EQ(rs.hasColumns(), !c.rows.empty());
      EXPECT_EQ(db->rowsAffected(), c.affected);
    } catch (const DbError& e) {
      EXPECT_EQ(e.number(), c.error) << e.description();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // The session serves on after each.
  EXPECT_FALSE(db->execute("update t set x = 1").hasColumns());
  EXPECT_EQ(server_.logins(), 1);
}

TEST_F(SqlServerFake, ASessionThatCannotBeSetUpIsNotHandedOut) {
  server_.reply("SET LANGUAGE", error(2743, 16, "SET LANGUAGE option requires a valid language.") +
                                    done(0x02));
  try {
    open();
    ADD_FAILURE() << "signed in";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 2743);
  }
}

TEST_F(SqlServerFake, RefusedSignInSaysWhyWithoutThePassword) {
  server_.refuseLogin(error(18456, 14, "Login failed for user 'sa'."));
  try {
    open();
    ADD_FAILURE() << "signed in";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 18456);
    EXPECT_EQ(e.description(), "Login failed for user 'sa'.");
  }
}

}  // namespace
