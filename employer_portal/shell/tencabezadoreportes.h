// The report-header editor of a multi-company session: the name, RFC and
// employer registration printed in the reports' headers.
#pragma once

#include "platform/kit/edits.h"
#include "platform/kit/form.h"

namespace brisendal {

class TEncabezadoReportes : public hr::kit::TForm {
 public:
  void FormInitialize();
  void llenaEncabezado();
  void btnGuardarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  hr::kit::TEdit* txtNombreEmpresa = nullptr;
  hr::kit::TEdit* txtRFC = nullptr;
  hr::kit::TEdit* txtRP = nullptr;
};

}  // namespace brisendal
