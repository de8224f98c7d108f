// The SQL Server engine: FreeTDS's db-lib under the connection interface.
// The SQL text goes to the server unchanged.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/db/engine.h"

namespace hr::db {

// Signs in with SQL Server's own user and password, or for Windows sign-in
// with the user's Kerberos ticket (a clear error in Spanish when there is
// none). Throws DbError, also when the client module (sqlserver_module.h)
// cannot be loaded.
std::unique_ptr<Connection> openSqlServer(const ConnectionSpec& spec, int timeoutSeconds);

// Where the client module is loaded from: the build's own file unless set
// (for tests); the next SQL Server connection loads it from there.
std::string sqlServerModule();
void setSqlServerModule(const std::string& path);

// "host", "host,port" (SQL Server's form), "host\instance"; "(local)" and
// "." mean this machine. Gives the name FreeTDS understands.
std::string freetdsServerName(std::string_view server);

}  // namespace hr::db
