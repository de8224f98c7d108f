// The work window: centre and worker choice, the worker's staged
// perceptions and deductions of his active period, the side bar's reports,
// copy into payroll and concept authorisation; the centre picker and the
// concept authorisation window.
#pragma once

#include <string>

#include "cost_centre/reglas.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/folder.h"
#include "platform/kit/form.h"
#include "platform/kit/lists.h"
#include "platform/kit/statics.h"

namespace kolvane {

class WndMain : public hr::kit::TForm {
 public:
  Periodo aNominaAct;
  bool lCargarPer = true, lCargarDed = true;
  std::string cOpc = "{}";

  void CHEKAFUN();
  void Cargatrabajadores();
  void Changetrabajador();
  void chagefolder();

 protected:
  void CreateForm() override;

 private:
  void Initialize();
  void ClicSeleccionaCC();
  void Agregar(bool deduccion);
  void Eliminar(bool deduccion);
  void SiguienteTrabajador();
  void ClicImprimir();
  void ClickInsertar();
  void ClicconfiguraConc();
  void onClicSalir();
  bool tiene(const std::string& code) const;
  void dejaEliminar();

  hr::kit::TLabel *lblCC = nullptr, *lblNomCC = nullptr, *lblCodigo = nullptr,
                  *lblNombre = nullptr, *lblPeriodo = nullptr;
  hr::kit::TArrayBrowse *BrwTrab = nullptr, *BrwPer = nullptr, *BrwDed = nullptr;
  hr::kit::TFolder* oFolder = nullptr;
  hr::kit::TComboBox *cmbPer = nullptr, *cmbDed = nullptr;
  hr::kit::TButton *btnAddPer = nullptr, *btnAddDed = nullptr, *btnEliPer = nullptr,
                   *btnEliDed = nullptr;
  hr::kit::TTreeView* oTree = nullptr;
  hr::kit::TBtnBmp *btnImprimir = nullptr, *btnConfig = nullptr, *btnIncluir = nullptr;
  hr::kit::TStatusBar* oStatus = nullptr;
};

class SelecCC : public hr::kit::TForm {
 public:
  std::string cCentrosel, cNomCenSel;

 protected:
  void CreateForm() override;

 private:
  void initial();
  void clicAceptar();
  hr::kit::TArrayBrowse* BrwCentro = nullptr;
};

class CfgConcCap : public hr::kit::TForm {
 protected:
  void CreateForm() override;

 private:
  void Initializar();
  void llenaAutorizados();
  void ClicAddconc();
  void DelConc();
  hr::kit::TListBox *lstConceptos = nullptr, *lstAutorizados = nullptr;
};

}  // namespace kolvane
