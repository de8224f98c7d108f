// The preview and designer windows, on the kit, so that tests can drive
// them like any other window (TestDriver::OnModal<TFrPreview>).
#pragma once

#include <functional>
#include <string>

#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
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

// Sends a report by mail: the PDF file written for it, the address and the
// subject the user typed. Answers "" when the message went out, else why it
// did not.
using PreviewMailer = std::function<std::string(
    const std::string& pdfFile, const std::string& address, const std::string& subject)>;

// The buttons every preview of the program offers: the PDF export (on
// until the program turns it off) and the mail button, shown once the
// program turns it on and gives the mailer that sends.
void SetPreviewButtons(bool lPdf, bool lMail);
void SetPreviewMailer(PreviewMailer mailer);
bool PreviewPdfButton();
bool PreviewMailButton();

class TFrPreview : public hr::kit::TForm {
 public:
  TFrPreview(const PreparedReport& report, const LangRes& lang, std::string title);
  TReportPages* oPaginas = nullptr;
  hr::kit::TButton *btnImprimir = nullptr, *btnPdf = nullptr, *btnCorreo = nullptr,
                   *btnAcercar = nullptr, *btnAlejar = nullptr, *btnAncho = nullptr,
                   *btnCerrar = nullptr;
  // What the engine could not print of this template, one line each.
  hr::kit::TStatusBar* oAvisos = nullptr;

  void Imprimir();
  void ExportarPdf();
  // Asks for the address and subject (TFrCorreo), writes the report as a
  // PDF file in a folder of its own and hands it to the mailer.
  void EnviarCorreo();

 protected:
  void CreateForm() override;

 private:
  void Acomoda();
  // The title without its extension, the name of the files written.
  std::string baseName() const;
  const PreparedReport& report_;
  const LangRes& lang_;
  std::string title_;
};

// The mail window of the preview: address and subject.
class TFrCorreo : public hr::kit::TForm {
 public:
  TFrCorreo(const LangRes& lang, std::string subject);
  hr::kit::TEdit *txtPara = nullptr, *txtAsunto = nullptr;
  hr::kit::TButton *btnEnviar = nullptr, *btnCancelar = nullptr;
  std::string cPara, cAsunto;  // as typed, once "Enviar" was pressed

 protected:
  void CreateForm() override;

 private:
  const LangRes& lang_;
  std::string subject_;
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
