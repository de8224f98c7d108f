// The SAT employee files window: lists the employees to report and
// writes one file per company tax id of the session, then prints a list
// per company. Opens without waiting, so several may stand at once.
#pragma once

#include <string>

#include "platform/kit/form.h"

namespace hr::kit {
class TArrayBrowse;
class TComboBox;
}  // namespace hr::kit

namespace brisendal {

class TarchivoSAT : public hr::kit::TForm {
 public:
  void Button1Click();
  // "Generar Archivo".
  void ArchivoSAT();

  hr::kit::TComboBox* oCombobox1 = nullptr;
  hr::kit::TArrayBrowse* oArrayBrowse1 = nullptr;

 protected:
  void CreateForm() override;
};

}  // namespace brisendal
