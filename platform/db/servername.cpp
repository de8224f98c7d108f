// The server name FreeTDS understands; shared by the SQL Server client module
// and the database layer.
#include <cctype>
#include <string>

#include "platform/db/sqlserver.h"

namespace hr::db {

std::string freetdsServerName(std::string_view server) {
  std::string name(server);
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string instance;
  if (size_t slash = name.find('\\'); slash != std::string::npos) {
    instance = name.substr(slash);
    lower = lower.substr(0, slash);
    name = name.substr(0, slash);
  }
  if (lower == "(local)" || lower == "." || lower == "(localdb)") name = "localhost";
  if (size_t comma = name.find(','); comma != std::string::npos) name[comma] = ':';
  if (lower.rfind("tcp:", 0) == 0) name = name.substr(4);
  return name + instance;
}

}  // namespace hr::db
