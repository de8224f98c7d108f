// The two recipient lists of the vacancy notices, one window over two
// tables: who may see vacancies (the bulletin) and who may hire (the
// authorisation notice), per company.
#pragma once

#include <string>

#include "platform/kit/arraybrowse.h"
#include "platform/kit/statics.h"
#include "staffing/ventanas.h"

namespace staffing {

struct ListaVacantes {
  const char* tabla;
  const char* caption;
  const char* agregar;
  const char* eliminar;
  const char* etiqueta;
  const char* yaAsignado;
};

class TListaVacantes : public StaffingWindow {
 public:
  explicit TListaVacantes(const ListaVacantes& textos) : textos_(textos) {}

  hr::kit::TArrayBrowse* arrayEmpleados = nullptr;
  hr::kit::TArrayBrowse* arrayAutorizan = nullptr;

  void FormInitialize();
  void CArgaUsuarios();
  void Llenar();
  void btnAgregarClick();
  void btnEliminarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  std::string empresa() const;
  const ListaVacantes& textos_;
};

class TPuedeVerVacantes : public TListaVacantes {
 public:
  TPuedeVerVacantes();
};

class TPuedeContratarVacantes : public TListaVacantes {
 public:
  TPuedeContratarVacantes();
};

}  // namespace staffing
