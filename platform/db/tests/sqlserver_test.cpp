#include "platform/db/sqlserver.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/db/engine.h"
#include "platform/db/tests/loopback.h"
#include "platform/os/tests/mapped.h"

namespace {

using hr::os::testing::mapped;

using hr::db::DbError;

TEST(SqlServer, ServerNamesBecomeFreetdsNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"SRV01", "SRV01"},
      {"10.0.0.5,1433", "10.0.0.5:1433"},
      {"(local)", "localhost"},
      {"(LOCAL)\\SQLEXPRESS", "localhost\\SQLEXPRESS"},
      {".", "localhost"},
      {"tcp:srv,1500", "srv:1500"},
      {"srv\\NOMINAS", "srv\\NOMINAS"},
  };
  for (const auto& [given, want] : cases)
    EXPECT_EQ(hr::db::freetdsServerName(given), want) << given;
}

TEST(SqlServer, NothingListeningFailsClearlyAndQuietly) {
  std::string server = hr::db::testing::deadServer();
  auto spec =
      hr::db::parseConnectionString("provider=SQLOLEDB;OLE DB Services= -2;server=" + server +
                                    ";database=quorsistemas;uid=sa;pwd=Secreto99;");
  testing::internal::CaptureStderr();
  try {
    hr::db::connect(spec, 5);
    ADD_FAILURE() << "connected to a port where nothing listens";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 20009);
    EXPECT_NE(e.description().find("Cannot connect to SQL Server '" + server + "'"),
              std::string::npos)
        << e.description();
    EXPECT_NE(e.description().find("unavailable or does not exist"), std::string::npos)
        << e.description();
    EXPECT_EQ(e.description().find("Secreto99"), std::string::npos);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The client is a module: a program loads FreeTDS only with its first SQL
// Server connection, and a missing module fails that connection clearly.
TEST(SqlServer, TheClientModuleIsLoadedOnTheFirstConnection) {
  if (!mapped("libhr_sqlserver")) {
    EXPECT_FALSE(mapped("libsybdb")) << "FreeTDS is loaded before any SQL Server connection";
  }
  const std::string built = hr::db::sqlServerModule();
  const auto spec = hr::db::parseConnectionString("server=" + hr::db::testing::deadServer() +
                                                  ";uid=sa;pwd=x");
  hr::db::setSqlServerModule("/nonexistent/libhr_sqlserver.so");
  try {
    hr::db::connect(spec, 5);
    ADD_FAILURE() << "connected without the client module";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), -2147467259);
    EXPECT_EQ(e.description().rfind("The SQL Server client could not be loaded from "
                                    "/nonexistent/libhr_sqlserver.so: ",
                                    0),
              0u)
        << e.description();
  }
  hr::db::setSqlServerModule(built);
  testing::internal::CaptureStderr();
  try {
    hr::db::connect(spec, 5);
    ADD_FAILURE() << "connected to a port where nothing listens";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 20009) << e.description();  // db-lib's own, through the module
  }
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(mapped("libhr_sqlserver"));
  EXPECT_TRUE(mapped("libsybdb"));
}

TEST(SqlServer, SilentServerFailsWhenTheTimeOutEnds) {
  // Listening but never answering, as a server behind a dead link.
  int port = 0;
  int fd = hr::db::testing::boundLoopbackSocket(port);
  ASSERT_EQ(listen(fd, 4), 0);
  std::string server = "127.0.0.1," + std::to_string(port);
  testing::internal::CaptureStderr();
  try {
    hr::db::connect(hr::db::parseConnectionString("server=" + server + ";uid=sa;pwd=x"), 1);
    ADD_FAILURE() << "connected to a server that never answers";
  } catch (const DbError& e) {
    EXPECT_EQ(e.number(), 20003);
    EXPECT_EQ(e.description(),
              "Cannot connect to SQL Server '" + server +
                  "': the server did not answer within the connection time-out (1 s).");
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  close(fd);
}

}  // namespace
