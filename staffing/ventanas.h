// The work windows that the main window and the utilities menu open, and
// what every one of them is handed before it shows.
//
// Windows register themselves by class name when the program starts
// (registerStaffingWindow); a button whose window is not registered in
// this build opens nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/kit/form.h"
#include "staffing/clsconexion.h"
#include "staffing/clsusuario.h"

namespace staffing {

// Base of the windows opened from the main window: the hand-off members
// set by the opener before New and ShowModal.
class StaffingWindow : public hr::kit::TForm {
 public:
  std::shared_ptr<clsConexion> CNX;
  std::string Empresa;
  std::string NombreEmpresa;
  std::shared_ptr<clsUsuario> objUsuario;
};

using StaffingWindowFactory = std::function<std::unique_ptr<StaffingWindow>()>;

void registerStaffingWindow(const std::string& className, StaffingWindowFactory factory);
bool isStaffingWindowRegistered(const std::string& className);

// Makes the window, sets the hand-off members, shows it modally with the
// application as owner (or none) and returns when it closes. False when the
// class is not registered.
struct HandOff {
  std::shared_ptr<clsConexion> CNX;
  std::string Empresa;
  std::string NombreEmpresa;
  std::shared_ptr<clsUsuario> objUsuario;
};
bool openStaffingWindow(const std::string& className, const HandOff& handOff,
                        bool applicationOwner = true);

}  // namespace staffing
