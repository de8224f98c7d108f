// The connection factory: the CONFIG settings of the last connection, and
// the shared ADO data source made from them.
#pragma once

#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/kitdb/adodatasource.h"

namespace brisendal {

// The connection string for AUTOWIN as read: ".F." SQL Server sign-in,
// ".T." or ".t." Windows sign-in, anything else none ("").
std::string connectionString(const std::string& server, const std::string& bd,
                             const std::string& id, const std::string& pwd,
                             const std::string& autowin);

class mdlConexion : public hr::Object {
 public:
  std::string cServidor, cBaseDeDatos, cUsuario, cPassword;
  std::string lAutowin;  // the AUTOWIN text as read

  // Reads SERVER, BD, ID, PWD and AUTOWIN of "config.ini" [CONFIG].
  void LeeConfiguracion();
  // A new data source, connected (a failure has shown the kit's alert and
  // leaves it unconnected).
  std::shared_ptr<hr::kit::TAdoDataSource> Conecta();
  // Disconnects AppData:oAdo.
  void CierraConexion();
};

}  // namespace brisendal
