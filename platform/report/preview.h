// The preview and designer windows, on the kit, so that tests can drive
// them like any other window (TestDriver::OnModal<TFrPreview>).
#pragma once

#include <string>

#include "platform/kit/buttons.h"
#include "platform/kit/form.h"
#include "platform/kit/lists.h"
#include "platform/kit/statics.h"
#include "platform/report/langres.h"
#include "platform/report/prepared.h"
#include "platform/report/ui.h"

namespace hr::report {

// The pages of a prepared report one under the other, zoomable.
class TReportPages : public hr::kit::TControl {
 public:
  TReportPages(hr::kit::TControl* parent, const PreparedReport& report, std::string name);
  void SetZoom(double zoom);  // 1 = the page at its real size on a 96 dpi screen
  double Zoom() const;
  // Zoom at which a page fills the control's width.
  void FitWidth();
  int PageCount() const;
};

class TFrPreview : public hr::kit::TForm {
 public:
  TFrPreview(const PreparedReport& report, const LangRes& lang, std::string title);
  TReportPages* oPaginas = nullptr;
  hr::kit::TButton *btnImprimir = nullptr, *btnPdf = nullptr, *btnAcercar = nullptr,
                   *btnAlejar = nullptr, *btnAncho = nullptr, *btnCerrar = nullptr;
  hr::kit::TLabel* lblPaginas = nullptr;
  // What the engine could not print of this template, one line each.
  hr::kit::TStatusBar* oAvisos = nullptr;

  void Imprimir();
  void ExportarPdf();

 protected:
  void CreateForm() override;

 private:
  void Acomoda();
  const PreparedReport& report_;
  const LangRes& lang_;
  std::string title_;
};

class TFrDesigner : public hr::kit::TForm {
 public:
  TFrDesigner(const DesignInfo& info, const LangRes& lang);
  hr::kit::TListBox *lstDatos = nullptr, *lstVariables = nullptr;
  hr::kit::TButton *btnGuardar = nullptr, *btnCerrar = nullptr;

  // Writes the starter template to the template's path; false after a
  // message when it cannot.
  bool Guardar();

 protected:
  void CreateForm() override;

 private:
  const DesignInfo& info_;
  const LangRes& lang_;
};

}  // namespace hr::report
