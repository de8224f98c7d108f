#include "platform/db/fileaccess.h"

#include <sqlite3.h>

#include <filesystem>

namespace hr::db {

bool fileAccessFailure(int sqliteCode) {
  switch (sqliteCode & 0xFF) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
      return true;
    default:
      return false;
  }
}

std::string readOnlyUri(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path log = path + "-wal";
  if (std::filesystem::exists(log, ec) && std::filesystem::file_size(log, ec) != 0) return {};
  if (ec) return {};
  // A URI's path: '%', '?' and '#' would be read as its syntax.
  std::string uri = "file:";
  for (char c : std::filesystem::absolute(path, ec).string()) {
    if (c == '%' || c == '?' || c == '#') {
      static const char hex[] = "0123456789ABCDEF";
      uri += '%';
      uri += hex[static_cast<unsigned char>(c) >> 4];
      uri += hex[c & 0x0F];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

FileFailure fileFailure(int sqliteCode, const std::string& database, bool readOnly) {
  // SQL Server's numbers for a read-only database and a full one.
  if (readOnly || (sqliteCode & 0xFF) == SQLITE_READONLY)
    return {3906, "La base de datos " + database +
                      " está abierta sólo para consulta: su carpeta no admite escritura (es de "
                      "sólo lectura o el disco está lleno). No se guardó el cambio."};
  if ((sqliteCode & 0xFF) == SQLITE_FULL)
    return {1105, "No hay espacio en el disco para guardar en la base de datos " + database +
                      ". No se guardó el cambio."};
  return {5120, "No se pudo leer o escribir el archivo de la base de datos " + database +
                    ": revise que su carpeta admita escritura y que el disco tenga espacio."};
}

}  // namespace hr::db
