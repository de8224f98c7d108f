// The company window: the companies the user may see, marked one by one or
// all at once; accepting stores the session company set under a new
// session key and opens the main window.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "employer_portal/gateways/mdlempresa.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/form.h"

namespace brisendal {

class TEmpresa : public hr::kit::TForm {
 public:
  std::shared_ptr<mdlEmpresa> objEmpresa;

  void FormInitialize();
  void Conecta();
  void CargaEmpresas();
  void arrayEmpresaColumn5aDataDblClick();
  void chkTodoChange();
  void btnAceptarClick();
  void btnSalirClick();

  // The session key: a whole number from 1 to 10000, right-aligned in five.
  // One not held by the server is looked for (a few draws at most).
  std::string drawKey();
  // The random source of the key, a real number from 1 up to 10000.
  static std::function<double()> Random;

 protected:
  void CreateForm() override;

 private:
  int marcadas() const;
  hr::kit::TArrayBrowse* arrayEmpresa = nullptr;
  hr::kit::TCheckBox* chkTodo = nullptr;
};

// A company-list row's mark: a single blank is marked.
inline bool marcada(const hr::Value& mark) { return mark.asText() == " "; }

}  // namespace brisendal
