// A signed-in session of the program on a demo folder, as the main window
// leaves it: session slots, the data source in oAdo, the query object in
// oOperacion, and the connection and user objects a work window is handed.
#pragma once

#include <memory>
#include <string>

#include "platform/kit/appdata.h"
#include "platform/kit/testdriver.h"
#include "staffing/clsconexion.h"
#include "staffing/clsusuario.h"
#include "staffing/config.h"
#include "staffing/mdloperacion.h"
#include "staffing/plantillas.h"
#include "database/testsupport/demofolder.h"
#include "staffing/tinicio.h"
#include "staffing/tplantilla.h"
#include "staffing/ventanas.h"

namespace staffing::test {

class Sesion {
 public:
  hr::database::test::DemoFolder folder;
  hr::kit::TestDriver driver;
  std::shared_ptr<clsConexion> cnx = std::make_shared<clsConexion>();
  std::shared_ptr<clsUsuario> usuario = std::make_shared<clsUsuario>();

  // The company as the company window leaves it: eight places in the slot,
  // the number in config.ini.
  explicit Sesion(int empresa = 1, const std::string& user = "Administrador") {
    declareSession(user);
    registerPlantillaWindows();
    selectCompany(empresa);
    TInicio inicio;
    inicio.conecta();
    hr::kit::AppData()["oOperacion"] = std::make_shared<mdlOperacion>();
    usuario->SetUsuario(user);
  }

  void selectCompany(int empresa) {
    std::string n = std::to_string(empresa);
    hr::kit::AppData()["Empresa"] = std::string(8 - n.size(), ' ') + n;
    writeConfig("VARIABLES", "Empresa", n);
  }

  // Hands the session to a window as its opener does.
  template <class W>
  void handOff(W& w) {
    w.CNX = cnx;
    w.Empresa = slotText("Empresa");
    w.NombreEmpresa = "EMPRESA";
    w.objUsuario = usuario;
  }

  // The texts of the boxes shown so far, then forgets them.
  std::vector<std::string> takeBoxes() {
    std::vector<std::string> texts;
    for (const auto& b : driver.Boxes()) texts.push_back(b.text);
    driver.ClearBoxes();
    return texts;
  }
};

// The program's clock stopped at one moment while it lives: dates the
// program writes as today are then a literal the test expects, and a run
// across midnight cannot fail.
struct RelojFijo {
  hr::DateTime ahora;
  explicit RelojFijo(hr::DateTime at) : ahora(at) { hr::FixClock(at); }
  ~RelojFijo() { hr::ReleaseClock(); }
  RelojFijo(const RelojFijo&) = delete;
  RelojFijo& operator=(const RelojFijo&) = delete;
};

}  // namespace staffing::test
