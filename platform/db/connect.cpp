// Which engine serves a connection: a server that names an existing local
// folder is the embedded engine (the database is a file in that folder);
// any other server is a SQL Server reached through FreeTDS.
#include <cctype>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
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

// The connection openEarly began, until connect() takes it.
struct EarlyOpen {
  std::string server, database;
  std::future<std::unique_ptr<Connection>> connection;
};

std::mutex earlyMutex;
std::optional<EarlyOpen> earlyOpen;  // guarded by earlyMutex
long long earlyTaken = 0;            // guarded by earlyMutex

// The early connection to server and database, waited for; null when there
// is none or it could not be opened.
std::unique_ptr<Connection> takeEarly(const std::string& server, const std::string& database) {
  std::future<std::unique_ptr<Connection>> opening;
  {
    std::lock_guard lock(earlyMutex);
    if (!earlyOpen || earlyOpen->server != server || earlyOpen->database != database) return nullptr;
    opening = std::move(earlyOpen->connection);
    earlyOpen.reset();
  }
  try {
    std::unique_ptr<Connection> c = opening.get();
    std::lock_guard lock(earlyMutex);
    ++earlyTaken;
    return c;
  } catch (...) {
    return nullptr;  // opened again by the caller, which reports the error
  }
}

}  // namespace

void openEarly(const ConnectionSpec& spec) {
  if (!isSqlServerProvider(spec.provider) || !isLocalFolder(spec.server)) return;
  std::future<std::unique_ptr<Connection>> replaced;
  {
    std::lock_guard lock(earlyMutex);
    if (earlyOpen) replaced = std::move(earlyOpen->connection);
    earlyOpen.reset();
    try {
      earlyOpen = EarlyOpen{spec.server, spec.database,
                            std::async(std::launch::async, [server = spec.server, database = spec.database] {
                              return tsql::openEmbedded(server, database);
                            })};
    } catch (const std::system_error&) {
      // No thread to be had: connect() opens it when asked, as without this.
    }
  }
  // A connection nobody took is waited for and closed (outside the lock).
}

long long earlyConnectionsTaken() {
  std::lock_guard lock(earlyMutex);
  return earlyTaken;
}

std::unique_ptr<Connection> connect(const ConnectionSpec& spec, int timeoutSeconds) {
  if (spec.provider.empty() && spec.server.empty() && spec.database.empty())
    throw DbError(kProviderError, "The connection string is empty.");
  if (!isSqlServerProvider(spec.provider))
    throw DbError(kProviderError,
                  "The provider '" + spec.provider +
                      "' is not available: only SQL Server providers (SQLOLEDB) are.");
  if (spec.server.empty()) throw DbError(kProviderError, "The connection string names no server.");
  if (isLocalFolder(spec.server)) {
    std::unique_ptr<Connection> c = takeEarly(spec.server, spec.database);
    if (!c) c = tsql::openEmbedded(spec.server, spec.database);
    if (!spec.application.empty()) tsql::setApplicationName(*c, spec.application);
    return c;
  }
  return openSqlServer(spec, timeoutSeconds);
}

}  // namespace hr::db
