#include "platform/db/sqlserver_tls.h"

#include <dlfcn.h>
#include <gnutls/gnutls.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "platform/db/engine.h"
#include "platform/db/sqlserver_module.h"

namespace hr::db {

namespace {

constexpr int kProviderError = -2147467259;  // ADO's "unspecified error"

// A value that would break out of its line of the entry (or start a
// comment) is refused rather than written.
void checkValue(std::string_view what, const std::string& value) {
  if (value.find_first_of("\r\n;#") != std::string::npos || value.find('\0') != std::string::npos)
    throw DbError(kProviderError, "The " + std::string(what) +
                                      " of an encrypted connection cannot hold a line break, ';' "
                                      "or '#'.");
}

}  // namespace

EncryptedServerEntry::EncryptedServerEntry(const std::string& freetdsServer,
                                           const std::string& caFile) {
  std::string host = freetdsServer, port, instance;
  if (size_t slash = host.find('\\'); slash != std::string::npos) {
    instance = host.substr(slash + 1);
    host.resize(slash);
  } else if (size_t colon = host.rfind(':'); colon != std::string::npos) {
    port = host.substr(colon + 1);
    host.resize(colon);
  }
  checkValue("server name", freetdsServer);
  checkValue("CA file", caFile);
  if (!caFile.empty() && !std::filesystem::is_regular_file(caFile))
    throw DbError(kProviderError, "The CA file " + caFile + " of the encrypted connection cannot be read.");
  std::string entry = std::string("[") + kName + "]\n\thost = " + host + "\n";
  if (!port.empty()) entry += "\tport = " + port + "\n";
  if (!instance.empty()) entry += "\tinstance = " + instance + "\n";
  entry +=
      "\ttds version = 7.4\n"
      "\tencryption = require\n"
      "\tca file = " + (caFile.empty() ? std::string("system") : caFile) + "\n"
      "\tcheck certificate hostname = yes\n"
      "\tenable tls v1 = no\n";
  std::string pattern =
      (std::filesystem::temp_directory_path() / "hrsuite-tds-XXXXXX").string();
  int fd = mkstemp(pattern.data());
  if (fd < 0) throw DbError(kProviderError, "The settings of the encrypted connection cannot be written.");
  file_ = pattern;
  bool written = write(fd, entry.data(), entry.size()) == static_cast<ssize_t>(entry.size());
  close(fd);
  if (!written) {
    unlink(file_.c_str());
    throw DbError(kProviderError, "The settings of the encrypted connection cannot be written.");
  }
}

EncryptedServerEntry::~EncryptedServerEntry() { unlink(file_.c_str()); }

}  // namespace hr::db

// FreeTDS 1.3 lets GnuTLS agree on TLS 1.1 (only 1.0 can be switched off).
// Its sessions get their priorities through this function, which the
// module defines before GnuTLS in FreeTDS's lookup: every version below
// TLS 1.2 is taken off whatever FreeTDS asks for.
extern "C" HR_SQLSERVER_EXPORT int gnutls_priority_set_direct(gnutls_session_t session,
                                                              const char* priorities,
                                                              const char** errorAt) {
  using Set = int (*)(gnutls_session_t, const char*, const char**);
  static const Set next = reinterpret_cast<Set>(dlsym(RTLD_NEXT, "gnutls_priority_set_direct"));
  if (!next) return GNUTLS_E_INTERNAL_ERROR;
  std::string floor = std::string(priorities ? priorities : "NORMAL") +
                      ":-VERS-SSL3.0:-VERS-TLS1.0:-VERS-TLS1.1";
  int rc = next(session, floor.c_str(), nullptr);
  if (rc != 0 && errorAt) *errorAt = priorities;
  return rc;
}
