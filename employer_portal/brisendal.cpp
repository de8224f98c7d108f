/*
 * Starts the employer portal. declareSession sets the application's title, icon, artwork folder
 * and scaling, declares the session slots in AppData and registers the function pages.
 * startBrisendal then shows the sign-in window, and MAIN enters the message loop. conecta fills
 * the connection slots later.
 */
#include "employer_portal/brisendal.h"

#include "employer_portal/shell/folderpages.h"

#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/statement.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/shell/mdlconexion.h"
#include "employer_portal/shell/mdlusuario.h"
#include "employer_portal/shell/tlogin.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/os/paths.h"

namespace brisendal {

using hr::kit::App;
using hr::kit::AppData;

void declareSession(const hr::Value& usuario) {
  App().cTitle = "Brisendal";
  App().oIcon = "portal";
  App().cDirectory = hr::os::programFolder();
  // The artwork ships in res/ beside the program.
  App().AddResourceFolder(App().cDirectory + "/res");

  auto& data = AppData();
  data.AddData("oAdo");
  data.AddData("UsuarioGet", usuario);
  data.AddData("oConexion");
  data.AddData("oUsuario");
  data.AddData("oNomina");
  data.AddData("oRH");
  data.AddData("oEmpresa");
  data.AddData("oLlaveTemporal");
  data.AddData("oEncabezadoNombre");
  data.AddData("oEncabezadoRFC");
  data.AddData("oEncabezadoRP");
  data.AddData("cIniciado", ".f.");
  data.AddData("oXLS");
  data.AddData("oData");
  data.AddData("Encrypt");

  App().SetAutoScale(true);
  registerPortalPages();
}

void startBrisendal(const hr::Value& usuario) {
  declareSession(usuario);
  registerPortalPages();
  auto* login = new TLogin;
  login->New(&App());
  login->Show();
}

int MAIN(const hr::Value& usuario) {
  startBrisendal(usuario);
  App().Run();
  return 0;
}

void conecta(bool newObjects) {
  auto& data = AppData();
  // A missing oConexion also forces fresh objects, so oUsuario and oConexion are replaced
  // together; otherwise the existing ones are reused.
  if (newObjects || !slotObject<mdlConexion>("oConexion")) {
    data["oUsuario"] = std::make_shared<mdlUsuario>();
    data["oConexion"] = std::make_shared<mdlConexion>();
  }
  auto conexion = slotObject<mdlConexion>("oConexion");
  conexion->LeeConfiguracion();
  // Each call stores the result of a new Conecta in oAdo, replacing whatever the slot held.
  data["oAdo"] = conexion->Conecta();
}

std::string slotText(const char* name) { return slot(name); }

}  // namespace brisendal
