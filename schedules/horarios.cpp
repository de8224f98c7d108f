#include "schedules/horarios.h"

#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/os/paths.h"
#include "schedules/tmhorario.h"

namespace schedules {

using hr::kit::App;

void DeclaraSesion(const hr::Value& empresa) {
  App().cTitle = "Turnexa";
  App().oIcon = "Application";
  App().cDirectory = hr::os::programFolder();
  App().AddResourceFolder(App().cDirectory + "/res");
  auto& data = hr::kit::AppData();
  for (const char* slot : {"oAdo", "empresa", "server", "bd", "user", "pass", "autowin"})
    data.AddData(slot);
  data["empresa"] = empresa;
}

void IniciaHorarios(const hr::Value& empresa) {
  DeclaraSesion(empresa);
  auto* ventana = new TMhorario;
  ventana->New(&App());
  ventana->Show();
}

int MAIN(const hr::Value& EMPRESA) {
  IniciaHorarios(EMPRESA);
  App().Run();
  return 0;
}

}  // namespace schedules
