// Windows sign-in to SQL Server: the user's Kerberos ticket, checked by the
// stand-in with the service's key from a local KDC, in place of a password.
#include <gssapi/gssapi.h>
#include <gssapi/gssapi_krb5.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/db/engine.h"
#include "platform/db/tests/faketds.h"
#include "platform/db/tests/localkdc.h"

namespace {

using namespace hr::db::testing;
using hr::db::DbError;

// The server's half of a Kerberos sign-in: the token accepted with the
// service's key for spn, the client's principal told back.
std::optional<Bytes> acceptToken(const std::string& spn, const Bytes& token, std::string& client) {
  OM_uint32 minor = 0;
  gss_buffer_desc nameText{spn.size(), const_cast<char*>(spn.data())};
  gss_name_t service = GSS_C_NO_NAME;
  if (gss_import_name(&minor, &nameText, GSS_KRB5_NT_PRINCIPAL_NAME, &service) != GSS_S_COMPLETE)
    return std::nullopt;
  gss_cred_id_t cred = GSS_C_NO_CREDENTIAL;
  OM_uint32 major = gss_acquire_cred(&minor, service, GSS_C_INDEFINITE, GSS_C_NO_OID_SET,
                                     GSS_C_ACCEPT, &cred, nullptr, nullptr);
  gss_release_name(&minor, &service);
  if (major != GSS_S_COMPLETE) return std::nullopt;
  gss_ctx_id_t context = GSS_C_NO_CONTEXT;
  gss_buffer_desc in{token.size(), const_cast<char*>(token.data())};
  gss_buffer_desc out{0, nullptr};
  gss_name_t source = GSS_C_NO_NAME;
  major = gss_accept_sec_context(&minor, &context, cred, &in, GSS_C_NO_CHANNEL_BINDINGS, &source,
                                 nullptr, &out, nullptr, nullptr, nullptr);
  std::optional<Bytes> answer;
  if (major == GSS_S_COMPLETE) {
    gss_buffer_desc shown{0, nullptr};
    gss_display_name(&minor, source, &shown, nullptr);
    client.assign(static_cast<char*>(shown.value), shown.length);
    gss_release_buffer(&minor, &shown);
    answer = Bytes(static_cast<char*>(out.value), out.length);
  }
  gss_release_buffer(&minor, &out);
  gss_release_name(&minor, &source);
  gss_delete_sec_context(&minor, &context, GSS_C_NO_BUFFER);
  gss_release_cred(&minor, &cred);
  return answer;
}

class SqlServerWindowsSignIn : public ::testing::Test {
 protected:
  void SetUp() override {
    try {
      kdc_ = std::make_unique<LocalKdc>();
    } catch (const std::exception& e) {
      FAIL() << e.what();
    }
    // FreeTDS asks for the service "MSSQLSvc/host:port".
    spn_ = "MSSQLSvc/127.0.0.1:" + server_.server().substr(server_.server().find(',') + 1);
    server_.windowsSignInOnly(
        [this](const Bytes& token) { return acceptToken(spn_, token, client_); });
    server_.start();
  }
  // As the programs connect: Windows sign-in, their user and password beside it.
  hr::db::ConnectionSpec spec() {
    hr::db::ConnectionSpec s = hr::db::parseConnectionString(
        "Provider=SQLOLEDB;OLE DB Services=-2;Server=" + server_.server() +
        ";database=nomina;Trusted_Connection=yes");
    s.user = "sa";
    s.password = "Secreto99";
    return s;
  }
  std::unique_ptr<LocalKdc> kdc_;
  FakeTdsServer server_;
  std::string spn_;
  std::string client_;  // the principal the stand-in accepted
};

TEST_F(SqlServerWindowsSignIn, SignsInWithTheUsersTicketAndNoPassword) {
  kdc_->addUser("ana.rios");
  kdc_->addService(spn_);
  kdc_->signIn("ana.rios");
  auto db = hr::db::connect(spec(), 5);
  EXPECT_EQ(client_, std::string("ana.rios@") + LocalKdc::kRealm);
  ASSERT_EQ(server_.loginRecords().size(), 1u);
  Login7 login = parseLogin7(server_.loginRecords()[0]);
  EXPECT_TRUE(login.integrated);
  EXPECT_EQ(login.user, "");
  EXPECT_EQ(login.password, "");
  // The session is set up as any other, and serves.
  db->execute("select 1");
  EXPECT_EQ(server_.batches().back(), "select 1");
  EXPECT_NE(server_.batches()[1].find("SET ANSI_DEFAULTS ON"), std::string::npos);
}

TEST_F(SqlServerWindowsSignIn, WithoutATicketSaysSoInSpanishAndSendsNothing) {
  kdc_->addService(spn_);
  try {
    hr::db::connect(spec(), 5);
    ADD_FAILURE() << "signed in without a ticket";
  } catch (const DbError& e) {
    EXPECT_NE(e.description().find("no tiene un vale de Kerberos vigente"), std::string::npos)
        << e.description();
    EXPECT_NE(e.description().find(server_.server()), std::string::npos) << e.description();
  }
  EXPECT_TRUE(server_.loginRecords().empty());
}

// A ticket for a service the domain does not know (its name not registered
// for this server) signs no one in.
TEST_F(SqlServerWindowsSignIn, AServerTheDomainDoesNotKnowIsRefusedPlainly) {
  kdc_->addUser("ana.rios");
  kdc_->signIn("ana.rios");
  try {
    hr::db::connect(spec(), 5);
    ADD_FAILURE() << "signed in";
  } catch (const DbError& e) {
    EXPECT_NE(e.description().find(spn_), std::string::npos) << e.description();
  }
  EXPECT_EQ(server_.logins(), 0);
}

}  // namespace
