// The settings files point at the folder they sit in (server "."): the
// programs run with that folder as their current folder, so the database
// is found there and the folder can be moved as a whole.
#include <fstream>
#include <stdexcept>

#include "database/initfolder.h"

namespace hr::database {

namespace fs = std::filesystem;

namespace {

void write(const fs::path& file, const std::string& text) {
  // CR LF: the settings files are Windows INI files in their own right.
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!(out << crlf)) throw std::runtime_error("Cannot write " + file.string());
}

}  // namespace

void writeSettingsFiles(const fs::path& dir) {
  const std::string db = kDatabaseName;
  // plantillas and Brisendal; AUTOWIN ".F.": SQL Server sign-in, which the
  // embedded engine accepts with any login.
  write(dir / "config.ini",
        "[CONFIG]\nSERVER=.\nBD=" + db +
            "\nID=sa\nPWD=\nAUTOWIN=.F.\n\n[VARIABLES]\nUsuario=Administrador\nEmpresa=1\n");
  // Kolvane, keys in the order the program itself writes a new file.
  write(dir / "Kolvane.ini", "[CONEXION]\nPROVIDER=SQLOLEDB\nSERVER=.\nDATABASE=" + db +
                                 "\nMOTOR=SQLSERVER\nUSUARIO=sa\nPASSW=\nSERVERREL=\nDATABASEREL="
                                 "\nUSUARIOREL=\nPASSWREL=\n");
  // Horarios.
  write(dir / "QuorAdo.ini", "[ADO]\nSERVER=.\nBD=" + db + "\nUSER=sa\nPASS=\nAutoWin=.F.\n");
  // Vantrel and Tavrilo.
  write(dir / "quorado.ini", "[ADO]\nSERVER=.\nBD=" + db + "\nUSER=sa\nPASS=\nAUTOWIN=.F.\n");
}

}  // namespace hr::database
