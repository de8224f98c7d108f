#include "employer_portal/shell/mdlconexion.h"

#include "employer_portal/shell/config.h"
#include "platform/db/engine.h"
#include "platform/kit/appdata.h"

namespace brisendal {

std::string connectionString(const std::string& server, const std::string& bd,
                             const std::string& id, const std::string& pwd,
                             const std::string& autowin) {
  // Values quoted as OLE DB reads them: a password holding ';' stays one.
  using hr::db::connectionValue;
  if (autowin == ".F.")
    return "provider=SQLOLEDB;OLE DB Services= -2;server=" + connectionValue(server) +
           ";database=" + connectionValue(bd) + ";uid=" + connectionValue(id) +
           ";pwd=" + connectionValue(pwd) + ";";
  if (autowin == ".T." || autowin == ".t.")
    return "Provider=SQLOLEDB;OLE DB Services=-2;Server=" + connectionValue(server) +
           ";database=" + connectionValue(bd) + ";Trusted_Connection=yes";
  return "";
}

void mdlConexion::LeeConfiguracion() {
  cServidor = readConfig("Config", "Server");
  cBaseDeDatos = readConfig("Config", "BD");
  cUsuario = readConfig("Config", "ID");
  cPassword = readConfig("Config", "PWD");
  lAutowin = readConfig("Config", "Autowin");
}

std::shared_ptr<hr::kit::TAdoDataSource> mdlConexion::Conecta() {
  auto ado = std::make_shared<hr::kit::TAdoDataSource>();
  ado->cConnect = connectionString(cServidor, cBaseDeDatos, cUsuario, cPassword, lAutowin);
  ado->cUser = cUsuario;
  ado->cPassword = cPassword;
  ado->nConnTimeOut = 0;
  ado->nCommandTimeOut = 0;
  ado->lConnected(true);
  return ado;
}

void mdlConexion::CierraConexion() {
  auto& data = hr::kit::AppData();
  if (!data.IsData("oAdo")) return;
  if (auto ado = data.Get("oAdo").asObject<hr::kit::TAdoDataSource>()) ado->lConnected(false);
}

}  // namespace brisendal
