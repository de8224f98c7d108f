// Which engine serves a connection: a server that names an existing local
// folder is the embedded engine (the database is a file in that folder);
// any other server is a SQL Server reached through FreeTDS.
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/db/engine.h"
#include "platform/db/sqlserver.h"
#include "platform/db/tsql/embedded.h"

namespace hr::db {

namespace {

constexpr int kProviderError = -2147467259;  // ADO's "unspecified error"

std::string lower(std::string_view s) {
  std::string out;
  for (char c : s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The OLE DB providers that reach SQL Server; any of them means the same here.
bool isSqlServerProvider(std::string_view provider) {
  std::string p = lower(provider);
  return p.empty() || p.rfind("sqloledb", 0) == 0 || p.rfind("sqlncli", 0) == 0 ||
         p.rfind("msoledbsql", 0) == 0;
}

bool isLocalFolder(const std::string& server) {
  std::error_code ec;
  return !server.empty() && std::filesystem::is_directory(server, ec);
}

}  // namespace

std::unique_ptr<Connection> connect(const ConnectionSpec& spec, int timeoutSeconds) {
  if (spec.provider.empty() && spec.server.empty() && spec.database.empty())
    throw DbError(kProviderError, "The connection string is empty.");
  if (!isSqlServerProvider(spec.provider))
    throw DbError(kProviderError,
                  "The provider '" + spec.provider +
                      "' is not available: only SQL Server providers (SQLOLEDB) are.");
  if (spec.server.empty()) throw DbError(kProviderError, "The connection string names no server.");
  if (isLocalFolder(spec.server)) {
    return tsql::openEmbedded(spec.server, spec.database);
  }
  return openSqlServer(spec, timeoutSeconds);
}

}  // namespace hr::db
