// openSqlServer: loads the SQL Server client module the first time it is
// needed and signs in through it.
#include <dlfcn.h>

#include <mutex>

#include "platform/db/sqlserver.h"
#include "platform/db/sqlserver_module.h"

namespace hr::db {

namespace {

constexpr int kProviderError = -2147467259;  // ADO's "unspecified error"

std::mutex lock;
std::string path = HR_SQLSERVER_MODULE;  // where the build puts it
HrSqlServerOpen open = nullptr;

}  // namespace

std::string sqlServerModule() {
  std::lock_guard<std::mutex> guard(lock);
  return path;
}

void setSqlServerModule(const std::string& file) {
  std::lock_guard<std::mutex> guard(lock);
  path = file;
  open = nullptr;  // a module loaded before stays mapped for its connections
}

std::unique_ptr<Connection> openSqlServer(const ConnectionSpec& spec, int timeoutSeconds) {
  HrSqlServerOpen entry;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (!open) {
      // Kept loaded for the rest of the process: its connections live on.
      void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      const char* why = module ? nullptr : dlerror();
      if (module) open = reinterpret_cast<HrSqlServerOpen>(dlsym(module, "hr_sqlserver_open"));
      if (!open)
        throw DbError(kProviderError, "The SQL Server client could not be loaded from " +
                                          path + ": " +
                                          (why ? why : "it has no hr_sqlserver_open") + ".");
    }
    entry = open;
  }
  return std::unique_ptr<Connection>(entry(spec, timeoutSeconds));
}

}  // namespace hr::db
