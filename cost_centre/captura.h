// The seven capture windows: each stages one incident of the selected
// worker for his active period, after its checks, and closes; "Salir"
// closes without writing.
#pragma once

#include <string>
#include <vector>

#include "cost_centre/reglas.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"
#include "platform/kit/lists.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"

namespace kolvane {

// What the main window hands to a capture window.
struct Captura {
  Periodo aPer;
  int nCod = 0;
  std::string cNom;
  double nSueldo = 0;
  double nHrsTurno = 0;
  std::string cClase;
  double nSdI = 0;
  int nHor = 0;
  int nNum_Conc = 0;
  int folio = 0;  // the highest folio on the page
};

// Makes the window, hands it the values and shows it modally.
void AbreCaptura(Ventana ventana, const Captura& datos, hr::kit::TForm* owner);

// What the capture windows share.
class TCaptura : public hr::kit::TForm {
 public:
  Captura d;

 protected:
  // The date edit (initially the period's start date), the amount edits,
  // and the "Grabar"/"Salir" buttons.
  hr::kit::TDatePicker* fecha(hr::kit::TControl* parent, const std::string& caption, int top);
  hr::kit::TMaskEdit* importe(hr::kit::TControl* parent, const std::string& name,
                              const std::string& caption, int top,
                              const std::string& picture = "999,999.99");
  void botones(int top, const std::function<void()>& grabar);
  double valor(hr::kit::TMaskEdit* e) const { return e->Value().asNumber(); }
  // An amount edit the user types or the window works out, named by its
  // caption (or by the label that shows it) in the refusal of a bad value.
  hr::kit::TMaskEdit* campo(hr::kit::TMaskEdit* e, std::string caption,
                            const hr::kit::TLabel* label = nullptr);
  // The amounts are neither negative nor beyond their pictures; false
  // (after a stop box naming the first bad one) when one is.
  bool valoresValidos();
  // The termination check; false (after its stop box) when refused.
  bool sinBaja(hr::Date date, const std::string& texto);
  // Runs the insert and closes; a failure leaves the window open.
  void graba(const std::string& sql);
  MovPer basePer(hr::Date date) const;
  MovDed baseDed(hr::Date date) const;

 private:
  struct Campo {
    hr::kit::TMaskEdit* edit;
    std::string caption;
    const hr::kit::TLabel* label;
  };
  std::vector<Campo> campos_;
};

class WndAddVac : public TCaptura {
 protected:
  void CreateForm() override;

 private:
  void onexitdias();
  void ClicGrabar();
  hr::kit::TDatePicker* dFecha = nullptr;
  hr::kit::TMaskEdit *eSueldo = nullptr, *eDias = nullptr, *eTotal = nullptr;
};

class WndTpoExtra : public TCaptura {
 protected:
  void CreateForm() override;

 private:
  void Exithtsturno();
  void Exit();
  void ClicGrabar();
  hr::kit::TDatePicker* dFecha = nullptr;
  hr::kit::TMaskEdit *eTurno = nullptr, *eHoras = nullptr, *eSueldo = nullptr,
                     *eValorHora = nullptr, *eTotal = nullptr;
};

// Other perceptions and other deductions: the concept's formula.
class TFormula : public TCaptura {
 protected:
  void formula(bool deduccion);
  void EvaluaFor();
  double valores(int i) const { return valor(eVar[i]); }
  std::optional<Concepto> aConcepto;
  double nDiaPer = 15;
  hr::kit::TDatePicker* dFecha = nullptr;
  hr::kit::TMaskEdit* eVar[4] = {nullptr, nullptr, nullptr, nullptr};
  hr::kit::TMaskEdit* eTotal = nullptr;
};

class WndOtrosP : public TFormula {
 public:
  double Calc_IMSS_NoInt();

 protected:
  void CreateForm() override;

 private:
  void Clickgrabar();
};

class OtrosDesc : public TFormula {
 protected:
  void CreateForm() override;

 private:
  void Clickgrabar();
};

class WndFaltas : public TCaptura {
 public:
  double nFactor = 0;

 protected:
  void CreateForm() override;

 private:
  void onExit();
  void Exitdias();
  void ClicGrabar();
  hr::kit::TDatePicker* dFecha = nullptr;
  hr::kit::TMaskEdit *eDias = nullptr, *eTipo = nullptr, *eImporte = nullptr;
};

class WndInca : public TCaptura {
 public:
  std::string cTpoInc;

 protected:
  void CreateForm() override;

 private:
  void onrexit();
  void ClicGrabar();
  hr::kit::TDatePicker* dFecha = nullptr;
  hr::kit::TMaskEdit *eDias = nullptr, *eFolio = nullptr, *eImporte = nullptr;
  hr::kit::TComboBox *cmbRiesgo = nullptr, *cmbSecuela = nullptr, *cmbControl = nullptr;
};

class WndPrest : public TCaptura {
 protected:
  void CreateForm() override;

 private:
  void Exitmeses();
  void ExitPeriodos();
  void ClickGrabar();
  hr::kit::TDatePicker* dFecha = nullptr;
  hr::kit::TMaskEdit *eCredito = nullptr, *eReferencia = nullptr, *eImporte = nullptr,
                     *eMeses = nullptr, *ePeriodos = nullptr, *eCada = nullptr, *eAbono = nullptr;
};

}  // namespace kolvane
