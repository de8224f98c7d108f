#include "platform/db/sqlserver.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/db/engine.h"
#include "platform/db/tests/loopback.h"

namespace {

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
