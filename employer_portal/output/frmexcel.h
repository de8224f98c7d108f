// "Generando Archivo Excel": fills a new workbook cell by cell through
// "Excel.Application" while a progress bar moves, saves it as cFile and
// closes. The caller sets the members, makes the window and shows it
// without waiting.
#pragma once

#include <string>

#include "platform/core/value.h"
#include "platform/kit/form.h"
#include "platform/kit/statics.h"

namespace brisendal {

class frmExcel : public hr::kit::TForm {
 public:
  std::string cFile;
  std::string cTitulo;
  std::string cTitulo2;
  hr::Array aValuesCampos;
  hr::Array aNombreCampos;
  hr::Array aTypesCampos;  // carried, not used
  hr::Array aSizeCampos;   // carried, not used

  hr::kit::TProgressBar* oProgress = nullptr;

  // The export itself; the show handler runs it.
  void Genera();

 protected:
  void CreateForm() override;
};

}  // namespace brisendal
