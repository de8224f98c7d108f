// The IMSS surplus page: prints the surplus the database computes for a
// date range within one year.
#pragma once

#include <string>

#include "employer_portal/shell/tformfolder.h"

namespace hr::kit {
class TDatePicker;
}

namespace brisendal {

class TFldExcedentesIMSS : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  void btnTodosExcedentesClick();
  // "Enero" ... "Diciembre" for 1 to 12, "" otherwise.
  static std::string ObtenNombreMes(int nMes);

  hr::kit::TDatePicker* dtpExDe = nullptr;
  hr::kit::TDatePicker* dtpExA = nullptr;
};

}  // namespace brisendal
