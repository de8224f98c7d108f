#include "platform/db/ado.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>

namespace {

using hr::ado::AdoError;
using hr::ado::Command;
using hr::ado::Connection;
using hr::ado::CreateObject;
using hr::ado::CreateObjectAs;
using hr::ado::Recordset;

// What a caller's error trap shows: the operation, CR LF, the description.
std::string trapped(const std::function<void()>& call) {
  try {
    call();
  } catch (const AdoError& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(Ado, ObjectsAreMadeByProgIdInAnyCase) {
  EXPECT_TRUE(std::dynamic_pointer_cast<Connection>(CreateObject("Adodb.connection")));
  EXPECT_TRUE(std::dynamic_pointer_cast<Command>(CreateObject("Adodb.Command")));
  EXPECT_TRUE(std::dynamic_pointer_cast<Recordset>(CreateObject("Adodb.RecordSet")));
  EXPECT_TRUE(std::dynamic_pointer_cast<Recordset>(CreateObject("ADODB.Recordset")));
  EXPECT_TRUE(std::dynamic_pointer_cast<Connection>(CreateObject("ADODB.Connection.6")));
  // A session slot holds them as any other object.
  hr::Value slot = CreateObject("Adodb.connection");
  EXPECT_TRUE(slot.asObject<Connection>());
}

TEST(Ado, UnknownProgIdFailsClearly) {
  EXPECT_EQ(trapped([] { CreateObject("Excel.Application"); }),
            "CreateObject\r\nThe class \"Excel.Application\" is not registered: only "
            "ADODB.Connection, ADODB.Command and ADODB.Recordset are available.");
  EXPECT_THROW(CreateObjectAs<Connection>("ADODB.Recordset"), AdoError);
}

TEST(Ado, MisuseFailsWithAdoOwnTexts) {
  auto cn = CreateObjectAs<Connection>("Adodb.connection");
  auto rs = CreateObjectAs<Recordset>("Adodb.RecordSet");
  EXPECT_EQ(trapped([&] { cn->Execute("select 1"); }),
            "Execute\r\nOperation is not allowed when the object is closed.");
  EXPECT_EQ(trapped([&] { rs->Open("select 1", cn); }),
            "Open\r\nThe connection cannot be used to perform this operation. It is either closed "
            "or invalid in this context.");
  EXPECT_EQ(trapped([&] { rs->Open("select 1"); }),
            trapped([&] { rs->Open("select 1", nullptr); }));
  EXPECT_EQ(trapped([&] { rs->Fields(0); }),
            "Fields\r\nOperation is not allowed when the object is closed.");
  EXPECT_EQ(trapped([&] { rs->Properties(7); }),
            "Properties\r\nItem cannot be found in the collection corresponding to the requested "
            "name or ordinal.");
  EXPECT_TRUE(rs->Eof());
  rs->Properties(31).Value = 45;
  EXPECT_EQ(rs->Properties(31).Value.asInt(), 45);
}

TEST(Ado, FailedOpenCarriesTheProviderDescription) {
  // Windows sign-in by a user without a Kerberos ticket.
  setenv("KRB5CCNAME", "FILE:/nonexistent/hr-no-ticket", 1);
  auto cn = CreateObjectAs<Connection>("Adodb.connection");
  cn->ConnectionString =
      "Provider=SQLOLEDB;OLE DB Services=-2;Server=SRV;database=d;Trusted_Connection=yes";
  std::string shown = trapped([&] { cn->Open(); });
  EXPECT_EQ(shown.rfind("Open\r\nNo se puede iniciar la sesión de Windows en SQL Server 'SRV'", 0),
            0u)
      << shown;
  EXPECT_FALSE(cn->isOpen());
  EXPECT_EQ(trapped([&] { cn->Open("server=s;pwd:Secreto99"); }),
            "Open\r\nThe connection string is not valid: its part 2 is not of the form key=value.");
}

}  // namespace
