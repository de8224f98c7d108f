// The utilities menu: four tools, each for holders of option K1.
#pragma once

#include <memory>
#include <string>

#include "platform/kit/form.h"
#include "staffing/clsconexion.h"
#include "staffing/clsusuario.h"

namespace staffing {

class TCatalogos : public hr::kit::TForm {
 public:
  std::shared_ptr<clsConexion> CNX;
  std::string Empresa;
  std::string NombreEmpresa;
  std::shared_ptr<clsUsuario> objusuario;

  void FormInitialize();
  void Permisos();
  void btnInicializarPlantillasClick();
  void btnVeVacantasClick();
  void btnAutorizacionClick();
  void btnConfigMailClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;
};

}  // namespace staffing
