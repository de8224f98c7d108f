// Encrypted connections to SQL Server as a careful client makes them: the
// stand-in speaks TLS inside the pre-login with a certificate of a test
// authority; the client signs in only when that authority is the one it
// was given, the certificate names the server, and TLS is 1.2 or later.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/db/engine.h"
#include "platform/db/tests/childprocess.h"
#include "platform/db/tests/faketds.h"
#include "platform/db/tsql/tests/tsql_fixture.h"

namespace {

using namespace hr::db::testing;
using hr::db::DbError;

// Test authorities and a server certificate for 127.0.0.1, made with the
// openssl tool in a scratch folder.
class TestAuthorities {
 public:
  TestAuthorities() {
    std::ofstream(path("server.ext")) << "subjectAltName=IP:127.0.0.1\n";
    authority("ca", "Autoridad de prueba");
    authority("otra", "Otra autoridad");
    openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1"});
    openssl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.pem"), "-CAkey",
             path("ca.key"), "-CAcreateserial", "-days", "2", "-extfile", path("server.ext"),
             "-out", path("server.pem")});
  }
  std::string path(const std::string& name) const { return folder_.path() + "/" + name; }

 private:
  void authority(const std::string& name, const std::string& cn) {
    openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-days", "2", "-keyout", path(name + ".key"), "-out", path(name + ".pem"),
             "-subj", "/CN=" + cn});
  }
  static void openssl(std::vector<std::string> args) {
    args.insert(args.begin(), "openssl");
    ChildOutput r = runChild([&] {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("openssl", argv.data());
      printf("openssl cannot run: %s\n", strerror(errno));
      throw std::runtime_error("exec");
    });
    if (!r.ok) throw std::runtime_error("the test certificates could not be made: " + r.out);
  }
  hr::db::tsql::testing::TempFolder folder_;
};

class SqlServerEncrypted : public ::testing::Test {
 protected:
  std::unique_ptr<hr::db::Connection> open(const std::string& options) {
    server_.start();
    return hr::db::connect(
        hr::db::parseConnectionString("provider=SQLOLEDB;server=" + server_.server() +
                                      ";database=nomina;uid=sa;pwd=mirt;" + options),
        5);
  }
  // The failure of an open that must not sign in.
  DbError refused(const std::string& options) {
    try {
      open(options);
    } catch (const DbError& e) {
      return e;
    }
    ADD_FAILURE() << "signed in with " << options;
    return DbError(0, "");
  }
  TestAuthorities pki_;
  FakeTdsServer server_;
};

TEST_F(SqlServerEncrypted, SignsInOverTlsWhenTheCertificateIsOfTheGivenAuthority) {
  server_.useTls(pki_.path("server.pem"), pki_.path("server.key"));
  auto db = open("Encrypt=yes;CA File=" + pki_.path("ca.pem"));
  EXPECT_EQ(db->execute("select 1").hasColumns(), false);
  EXPECT_EQ(server_.batches().back(), "select 1");
  ASSERT_EQ(server_.loginRecords().size(), 1u);  // the login came over TLS
  EXPECT_EQ(server_.tlsVersion(), "TLSv1.2");
}

TEST_F(SqlServerEncrypted, ACertificateOfAnotherAuthorityIsRefusedBeforeTheLogin) {
  server_.useTls(pki_.path("server.pem"), pki_.path("server.key"));
  DbError e = refused("Encrypt=yes;CA File=" + pki_.path("otra.pem"));
  EXPECT_NE(e.description().find("no encrypted connection could be made"), std::string::npos)
      << e.description();
  EXPECT_NE(e.description().find(pki_.path("otra.pem")), std::string::npos) << e.description();
  EXPECT_TRUE(server_.loginRecords().empty());
}

TEST_F(SqlServerEncrypted, TlsBelowOnePointTwoIsRefused) {
  server_.useTls(pki_.path("server.pem"), pki_.path("server.key"), TLS1_1_VERSION);
  DbError e = refused("Encrypt=yes;CA File=" + pki_.path("ca.pem"));
  EXPECT_NE(e.description().find("TLS 1.2 or later"), std::string::npos) << e.description();
  EXPECT_TRUE(server_.loginRecords().empty());
}

// Settings that cannot be honoured fail before anything is sent.
TEST_F(SqlServerEncrypted, WhatCannotBeDoneIsSaidBeforeConnecting) {
  struct Case {
    std::string options;
    const char* says;
  } cases[] = {
      {"Encrypt=strict", "strict encryption (TDS 8.0) is not available"},
      {"Encrypt=yes;CA File=" + pki_.path("ninguna.pem"), "cannot be read"},
      {"Encrypt=yes;CA File=\"" + pki_.path("ca.pem") + "\n\tencryption = off\"", "line break"},
  };
  for (const auto& c : cases) {
    DbError e = refused(c.options);
    EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
  }
  EXPECT_TRUE(server_.loginRecords().empty());
}

}  // namespace
