/*
 * Sets up and starts the application. It fills in the title, icon and artwork folder, then
 * declares the session slots the windows read. It then registers the work windows and shows the
 * company window before entering the message loop.
 */
#include "staffing/plantillas.h"

#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/os/paths.h"
#include "staffing/tempresa.h"
#include "staffing/vacantes.h"
#include "staffing/tplantilla.h"

namespace staffing {

using hr::kit::App;

void declareSession(const hr::Value& usuario) {
  App().cTitle = "Quor Plantillas";
  App().oIcon = "folderusers";
  App().cDirectory = hr::os::programFolder();
  // The artwork ships in res/ beside the program.
  App().AddResourceFolder(App().cDirectory + "/res");

  auto& data = hr::kit::AppData();
  // Only UsuarioGet gets a value here; the other slots are declared empty for later windows to
  // fill.
  data.AddData("UsuarioGet", usuario);
  data.AddData("oAdo");
  data.AddData("Empresa");
  data.AddData("NombreEmpresa");
  data.AddData("RFCEmpresa");
  data.AddData("RegistroPatronalEmpresa");
  data.AddData("oOperacion");
}

void startPlantillas(const hr::Value& usuario) {
  declareSession(usuario);
  registerVacancyWindows();
  registerPlantillaWindows();
  // The company window is created with new and given the application in New. It is the first
  // window shown.
  auto* empresa = new TEmpresa;
  empresa->New(&App());
  empresa->Show();
}

int MAIN(const hr::Value& usuario) {
  startPlantillas(usuario);
  App().Run();
  return 0;
}

}  // namespace staffing
