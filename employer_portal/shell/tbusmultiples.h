// The companies of the session set, by name, employer registration or RFC.
#pragma once

#include <memory>
#include <string>

#include "employer_portal/gateways/mdlempresa.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/form.h"

namespace brisendal {

class TBusMultiples : public hr::kit::TForm {
 public:
  std::shared_ptr<mdlEmpresa> objEmpresa;
  std::string tipo;  // "Empresa", "RP" or "RFC", set before the window is made

  void FormInitialize();

 protected:
  void CreateForm() override;

 private:
  hr::kit::TArrayBrowse* arrayEmpresa = nullptr;
  hr::kit::TArrayBrowse* arrayRP = nullptr;
  hr::kit::TArrayBrowse* arrayRFC = nullptr;
};

}  // namespace brisendal
