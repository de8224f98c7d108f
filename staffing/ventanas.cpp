#include "staffing/ventanas.h"

#include <map>

#include "platform/kit/application.h"

namespace staffing {

namespace {

std::map<std::string, StaffingWindowFactory>& registry() {
  static std::map<std::string, StaffingWindowFactory> windows;
  return windows;
}

}  // namespace

void registerStaffingWindow(const std::string& className, StaffingWindowFactory factory) {
  registry()[className] = std::move(factory);
}

bool isStaffingWindowRegistered(const std::string& className) {
  return registry().count(className) > 0;
}

bool openStaffingWindow(const std::string& className, const HandOff& handOff,
                        bool applicationOwner) {
  auto found = registry().find(className);
  if (found == registry().end()) return false;
  std::unique_ptr<StaffingWindow> window = found->second();
  window->CNX = handOff.CNX;
  window->Empresa = handOff.Empresa;
  window->NombreEmpresa = handOff.NombreEmpresa;
  window->objUsuario = handOff.objUsuario;
  if (applicationOwner)
    window->New(&hr::kit::App());
  else
    window->New();
  window->ShowModal();
  return true;
}

}  // namespace staffing
