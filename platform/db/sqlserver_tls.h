// Encrypted connections to SQL Server. FreeTDS takes its TLS settings (CA
// file, encryption required) only from a freetds.conf entry, so an
// encrypted sign-in names an entry written for it alone, in a file db-lib
// reads in place of freetds.conf for that sign-in.
#pragma once

#include <string>

namespace hr::db {

class EncryptedServerEntry {
 public:
  // The entry for FreeTDS's server name ("host", "host:port",
  // "host\instance"): the whole session encrypted, the certificate checked
  // against caFile's authorities (the system's when empty) and its host
  // name, TLS 1.0 and 1.1 refused. Throws DbError.
  EncryptedServerEntry(const std::string& freetdsServer, const std::string& caFile);
  ~EncryptedServerEntry();
  EncryptedServerEntry(const EncryptedServerEntry&) = delete;
  EncryptedServerEntry& operator=(const EncryptedServerEntry&) = delete;

  const std::string& file() const { return file_; }
  // The name to sign in to.
  static constexpr const char* kName = "hrsuite-encrypted";

 private:
  std::string file_;
};

}  // namespace hr::db
