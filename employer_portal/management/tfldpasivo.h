// "Pasivo Laboral": the labour liability of the session's companies at a
// date, printed by employee or by cost centre, or written to a workbook.
#pragma once

#include <string>

#include "employer_portal/shell/tformfolder.h"
#include "platform/core/value.h"
#include "platform/kit/buttons.h"
#include "platform/kit/pickers.h"

namespace brisendal {

class TFldPasivo : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;

  hr::kit::TRadioButton* optHoy = nullptr;
  hr::kit::TRadioButton* optOtraFecha = nullptr;
  hr::kit::TDatePicker* dtpFecha = nullptr;
  hr::kit::TRadioButton* optTodos = nullptr;
  hr::kit::TRadioButton* optSindicalizados = nullptr;
  hr::kit::TRadioButton* optConfianza = nullptr;
  hr::kit::TRadioButton* optSueldo = nullptr;
  hr::kit::TRadioButton* optIntegrado = nullptr;
  hr::kit::TRadioButton* optLaboral = nullptr;
  hr::kit::TRadioButton* optPrimaSi = nullptr;
  hr::kit::TRadioButton* optPrimaNo = nullptr;
  hr::kit::TRadioButton* optVeinteSi = nullptr;
  hr::kit::TRadioButton* optVeinteNo = nullptr;
  hr::kit::TRadioButton* optIndemnizacionSi = nullptr;
  hr::kit::TRadioButton* optIndemnizacionNo = nullptr;
  hr::kit::TRadioButton* opt304 = nullptr;
  hr::kit::TRadioButton* opt30 = nullptr;

  void CreateForm(bool lCreate) override;

  // The calculation date: today, or the picker's with "Calcular con otra
  // fecha".
  hr::Date FechaCalculo() const;
  // "F" for today or a later date, "A" for an earlier one.
  std::string MarcaTiempo() const;
  // The stop message for a date before some company's operating month,
  // listing every company; "" when the date passes.
  std::string RevisaFechasPasivo(hr::Date fecha) const;
  // Checks the date, then prints the template or (empty template) writes
  // "pasivoLaboral.xls".
  void Genera(const std::string& cTemplate, int nOrden);
};

}  // namespace brisendal
