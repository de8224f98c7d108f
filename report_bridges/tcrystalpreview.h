// TCrystalPreview: opens a Crystal report, logs every table of the main
// report on with the settings of ".\Kolvane.ini" [CONEXION], takes the
// report's parameters and shows the preview inside itself, following the
// window's size.
//
//   TCrystalPreview w;  w.New(this);  w.cReport = "./reportes/Adelantos.rpt";
//   w.Crea();  w.Parametro("empresa", 3);  w.ShowModal();
#pragma once

#include <memory>
#include <string>

#include "platform/crystal/crpe.h"
#include "platform/kit/form.h"

namespace hr {

class TCrystalPreview : public hr::kit::TForm {
 public:
  std::string cText = "Kolvane";
  std::string cReport;

  std::shared_ptr<hr::crystal::CRApplication> oCRApp;
  std::shared_ptr<hr::crystal::CRReport> oCRReport;
  hr::crystal::WindowHandle hPreview = nullptr;
  hr::crystal::CRDatabase* oDb = nullptr;
  hr::crystal::CRTables* oTablas = nullptr;
  int nTables = 0;
  int nTab = 0;

  // Starts the preview inside the window, then shows it (returns at once).
  void Show(int nMode = 0, bool lCentre = false);
  // Lays the report out and shows it in the program's report preview
  // (TFrPreview), waiting until the user closes it. A report that could not
  // be opened or read shows nothing and returns 0.
  int ShowModal();
  // Drops the report and the automation object, then closes the window.
  void Free();
  // Focus never moves between controls of this window.
  void GoNextControl() {}
  void GoPrevControl() {}
  // The size message: width in the low, height in the high half-word of
  // lParam. Moves the preview to fill the client area.
  void WMSize(long wParam, long lParam);
  // Opens the report and logs its tables on. False, after a message, when
  // the report cannot be opened.
  bool Crea();
  // Sets a report parameter; the value keeps its type.
  void Parametro(const std::string& cNombre, const hr::Value& xValor);

 protected:
  void CreateForm() override;

 private:
  bool startPreview();
  bool created_ = false;
};

}  // namespace hr
