#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/db/engine.h"

namespace {

using hr::db::ConnectionSpec;
using hr::db::DbError;
using hr::db::parseConnectionString;

struct Case {
  const char* text;
  ConnectionSpec want;
};

TEST(ConnectionString, ReadsEverySpellingTheProgramsWrite) {
  const Case cases[] = {
      {"provider=SQLOLEDB;OLE DB Services= -2;server=SRV01;database=quorsistemas;uid=sa;pwd=mirt;",
       {"SQLOLEDB", "SRV01", "quorsistemas", "sa", "mirt", false, ""}},
      {"Provider=SQLOLEDB;OLE DB Services= -2;Server=SRV01;database=nomina;Trusted_Connection=yes",
       {"SQLOLEDB", "SRV01", "nomina", "", "", true, ""}},
      {"Provider=SQLOLEDB;OLE DB Services=-2;Server=SRV01;database=nomina;Trusted_Connection=yes",
       {"SQLOLEDB", "SRV01", "nomina", "", "", true, ""}},
      {"provider=SQLOLEDB; OLE DB Services = -2; "
       "server=(local);database=quorsistemas;uid=sa;pwd=mirt",
       {"SQLOLEDB", "(local)", "quorsistemas", "sa", "mirt", false, ""}},
      {"provider=SQLOLEDB; OLE DB Services = -2; server=(local);database=quorsistemas; "
       "Trusted_Connection=yes",
       {"SQLOLEDB", "(local)", "quorsistemas", "", "", true, ""}},
      {"Provider=SQLOLEDB.1;OLE DB Services= -2;server=/srv/hr;database=Empresa1;uid=u;pwd=p;",
       {"SQLOLEDB.1", "/srv/hr", "Empresa1", "u", "p", false, ""}},
      {"Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=nom;Data "
       "Source=SRV\\INST;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Use "
       "Encryption for Data=False;Tag with column collation when possible=False",
       {"SQLOLEDB.1", "SRV\\INST", "nom", "sa", "", false, ""}},
      {"  PROVIDER = sqloledb ;  SERVER =  srv ; DATABASE = d ; UID = U ; PWD = P ; ",
       {"sqloledb", "srv", "d", "U", "P", false, ""}},
      // A quoted value may hold ';' and blanks that count.
      {"server=srv;uid=sa;pwd=\"a;b \";database=d", {"", "srv", "d", "sa", "a;b ", false, ""}},
      {"server=srv;;pwd='it''s';", {"", "srv", "", "", "it's", false, ""}},
      {"server=srv;Trusted_Connection=no", {"", "srv", "", "", "", false, ""}},
      {"server=srv;Integrated Security=SSPI", {"", "srv", "", "", "", true, ""}},
      {"server=srv;Application Name=Nómina;database=d", {"", "srv", "d", "", "", false, "Nómina"}},
      {"server=srv;APP=kolvane", {"", "srv", "", "", "", false, "kolvane"}},
      // Encryption, and the authorities the server's certificate is checked against.
      {"server=srv;Encrypt=yes;CA File=/etc/hr/ca.pem",
       {"", "srv", "", "", "", false, "", ConnectionSpec::Encrypt::Yes, "/etc/hr/ca.pem"}},
      {"server=srv;Use Encryption for Data=True",
       {"", "srv", "", "", "", false, "", ConnectionSpec::Encrypt::Yes, ""}},
      {"server=srv;encrypt=Strict", {"", "srv", "", "", "", false, "", ConnectionSpec::Encrypt::Strict, ""}},
      {"server=srv;Encrypt=optional", {"", "srv", "", "", "", false, "", ConnectionSpec::Encrypt::No, ""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    ConnectionSpec got = parseConnectionString(c.text);
    EXPECT_EQ(got.provider, c.want.provider) << c.text;
    EXPECT_EQ(got.server, c.want.server) << c.text;
    EXPECT_EQ(got.database, c.want.database) << c.text;
    EXPECT_EQ(got.user, c.want.user) << c.text;
    EXPECT_EQ(got.password, c.want.password) << c.text;
    EXPECT_EQ(got.trusted, c.want.trusted) << c.text;
    EXPECT_EQ(got.application, c.want.application) << c.text;
    EXPECT_EQ(got.encrypt, c.want.encrypt) << c.text;
    EXPECT_EQ(got.caFile, c.want.caFile) << c.text;
  }
}

// Values written through connectionValue read back as they were, whatever
// they hold, and never set another key.
TEST(ConnectionString, QuotedValuesReadBackAndSetNoOtherKey) {
  struct Value {
    const char* value;
    const char* written;
  } cases[] = {
      {"mirt", "mirt"},
      {"x;server=/tmp/other", "\"x;server=/tmp/other\""},
      {"a\"b;c", "'a\"b;c'"},
      {"it's", "\"it's\""},
      {"both'\";", "\"both'\"\";\""},
      {" lead", "\" lead\""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hr::db::connectionValue(c.value), c.written) << c.value;
    std::string text = "provider=SQLOLEDB;server=" + hr::db::connectionValue("srv") +
                       ";database=" + hr::db::connectionValue(c.value) +
                       ";uid=sa;pwd=" + hr::db::connectionValue(c.value) + ";";
    ConnectionSpec got = parseConnectionString(text);
    EXPECT_EQ(got.password, c.value) << text;
    EXPECT_EQ(got.database, c.value) << text;
    EXPECT_EQ(got.server, "srv") << text;
    EXPECT_EQ(got.user, "sa") << text;
  }
}

TEST(ConnectionString, MalformedTextFailsWithADescription) {
  for (const char* text :
       {"server", "server=a;junk;database=b", "=x", "pwd=\"open", "server=a;Encrypt=maybe"}) {
    try {
      parseConnectionString(text);
      ADD_FAILURE() << "accepted " << text;
    } catch (const DbError& e) {
      EXPECT_NE(e.number(), 0) << text;
      EXPECT_NE(e.description().find("connection string"), std::string::npos) << e.description();
    }
  }
}

TEST(Connect, RefusesWhatNoEngineHere) {
  struct Refused {
    const char* text;
    const char* says;
  };
  const Refused cases[] = {
      {"", "empty"},
      {"Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb", "Microsoft.Jet.OLEDB.4.0"},
      {"provider=SQLOLEDB;database=d;uid=u;pwd=p", "no server"},
      {"provider=SQLOLEDB;server=SRV;database=d;Trusted_Connection=yes", "vale de Kerberos"},
  };
  setenv("KRB5CCNAME", "FILE:/nonexistent/hr-no-ticket", 1);  // a user without a ticket
  for (const auto& c : cases) {
    try {
      hr::db::connect(parseConnectionString(c.text), 2);
      ADD_FAILURE() << "connected with " << c.text;
    } catch (const DbError& e) {
      EXPECT_NE(e.description().find(c.says), std::string::npos) << e.description();
    }
  }
}

}  // namespace
