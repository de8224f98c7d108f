// Windows sign-in of the SQL Server client: FreeTDS sends the user's
// Kerberos ticket for the server's service; these tell the user, in the
// programs' words, why that cannot happen.
#pragma once

#include <string>

namespace hr::db {

// Whether this user holds a Kerberos ticket that has not expired.
bool hasKerberosTicket();

// Why no ticket for SQL Server's service on FreeTDS's server name
// ("host:port", "host" for port 1433) can be had: the service name
// FreeTDS asks for and Kerberos's reason; empty when one can be had, or
// the name names an instance (its port is the server's to tell).
std::string kerberosServiceRefusal(const std::string& freetdsServer);

}  // namespace hr::db
