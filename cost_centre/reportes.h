// The side bar's reports, the bank-transfer file and the copy into
// payroll. Every report opens modally in the Crystal preview, owned by the
// window that asks for it; the rhreportes rows of a run are deleted when
// its preview closes.
#pragma once

#include <string>

#include "cost_centre/reglas.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"
#include "platform/kit/lists.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"

namespace kolvane {

// "Pre-Nómina de adelantos" for the chosen centre or all the user's.
void ReporteAdelantos(hr::kit::TForm* owner, const std::string& centro);
// "Listado de errores al importar".
void ReporteErrores(hr::kit::TForm* owner, const Periodo& per);

// The centres of the report: every centre of the company, or those of the
// user's profile when it lists some.
std::string InsertaCentros(const std::string& llave);

class CnfReportes : public hr::kit::TForm {
 public:
  int nCual = -1;  // 1 the centre, 2 all, 0 "Cerrar"; -1 closed otherwise

 protected:
  void CreateForm() override;
};

class PrintConc : public hr::kit::TForm {
 public:
  std::string nTipo;
  Periodo aPer, aNominas;

  void CrearArchivo(int concepto, const std::string& llave);

 protected:
  void CreateForm() override;

 private:
  void Initializar();
  void clicimprimir();
  void clicSelecc();
  void validacion(int concepto, const std::string& item, const std::string& llave);
  bool banco() const { return nTipo == "Disquete de enlace bancario"; }
  hr::kit::TListBox* lstConceptos = nullptr;
  hr::kit::TGroupBox* grpRuta = nullptr;
  hr::kit::TEdit* edtRuta = nullptr;
  hr::kit::TMaskEdit *eEmisora = nullptr, *eConsecutivo = nullptr;
  hr::kit::TDatePicker* dPago = nullptr;
};

class IncluirInc : public hr::kit::TForm {
 public:
  Periodo aPer;

 protected:
  void CreateForm() override;

 private:
  void clicincluir();
  hr::kit::TProgressBar* oAvance = nullptr;
};

}  // namespace kolvane
