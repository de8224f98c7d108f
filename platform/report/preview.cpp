/*
 * Shows a prepared report in a modal preview window and sends it to a printer, a PDF file or a
 * mail hook. PageCanvas stacks every page vertically on a grey backdrop at the current zoom and
 * draws through paintPage only the sheets that meet the repaint rectangle; TReportPages puts it in
 * a centred scroll area and owns zoom changes. TFrPreview builds the button row, the warnings bar
 * and the page control, then routes each button to printing, PDF export or mailing. Mailing asks
 * TFrCorreo for an address and subject, writes the PDF into a temporary folder and passes its path
 * to the mailer set by SetPreviewMailer. The optional buttons' visibility comes from process-wide
 * settings read in CreateForm, so SetPreviewButtons and SetPreviewMailer take effect on previews
 * created after them.
 */
#include "platform/report/preview.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <algorithm>

#include "platform/core/text.h"
#include "platform/kit/detail.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/printing.h"
#include "platform/kit/testdriver.h"
#include "platform/report/paint.h"

namespace hr::report {

namespace {

// Also serves as the left margin of every sheet and as the side margins FitWidth subtracts.
constexpr double kGap = 12;  // pixels between pages on screen

// report_ is a reference, so the PreparedReport must outlive the canvas.
class PageCanvas : public QWidget {
 public:
  PageCanvas(const PreparedReport& r, QWidget* parent) : QWidget(parent), report_(r) { relayout(); }

  double zoom = 1;
  // The width is the widest scaled page plus a gap on each side, and the height is one gap above
  // every page plus one below the last. For two pages of 794 by 1123 pixels at zoom 1 that is 818
  // by 12+1123+12+1123+12 = 2282. The fixed size is what gives the scroll area its scroll bars.
  void relayout() {
    double w = 0, h = kGap;
    for (auto& pg : report_.pages) {
      w = std::max(w, pg.width * zoom);
      h += pg.height * zoom + kGap;
    }
    setFixedSize(static_cast<int>(w + 2 * kGap), static_cast<int>(h));
    update();
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    double y = kGap;
    for (size_t i = 0; i < report_.pages.size(); ++i) {
      auto& pg = report_.pages[i];
      QRectF sheet(kGap, y, pg.width * zoom, pg.height * zoom);
      // y moves on before the visibility test, so sheets below keep their places when earlier ones
      // are skipped.
      y += sheet.height() + kGap;
      if (!sheet.intersects(e->rect())) continue;  // only the pages in view
      p.fillRect(sheet, Qt::white);
      // save and restore keep each page's translate, scale and clip from carrying over to the next
      // page. The clip is set after scaling, so it is in template pixels and stops items from
      // spilling past the sheet.
      p.save();
      p.translate(sheet.topLeft());
      p.scale(zoom, zoom);
      p.setClipRect(QRectF(0, 0, pg.width, pg.height));
      paintPage(p, report_, i);
      p.restore();
    }
  }

 private:
  const PreparedReport& report_;
};

struct PagesImpl : hr::kit::detail::ControlImpl {
  const PreparedReport* report = nullptr;
  QScrollArea* area = nullptr;
  PageCanvas* canvas = nullptr;
};

PagesImpl& pagesImpl(const hr::kit::TControl& c) { return static_cast<PagesImpl&>(c.impl()); }

}  // namespace

// The lambda builds the impl before the TControl base is constructed. The scroll area is parented
// to the parent's container and becomes the control's widget, and the canvas sits inside it.
TReportPages::TReportPages(hr::kit::TControl* parent, const PreparedReport& report,
                           std::string name)
    : TControl(parent, std::move(name), [&] {
        auto d = std::make_unique<PagesImpl>();
        d->report = &report;
        d->area = new QScrollArea(hr::kit::detail::containerOf(parent));
        d->area->setAlignment(Qt::AlignHCenter);
        d->canvas = new PageCanvas(report, d->area);
        d->area->setWidget(d->canvas);
        d->widget = d->area;
        return d;
      }()) {}

void TReportPages::SetZoom(double zoom) {
  auto& d = pagesImpl(*this);
  // Clamped to 0.1–8, so zooming in repeatedly stops at 8 and zooming out stops at 0.1.
  d.canvas->zoom = std::clamp(zoom, 0.1, 8.0);
  d.canvas->relayout();
}

double TReportPages::Zoom() const { return pagesImpl(*this).canvas->zoom; }

// widest starts at 1 so a report with no pages cannot divide by zero. A viewport under 74 pixels
// leaves room at 50 or less and falls back to zoom 1. Example: a viewport of 818 gives room 794,
// and a widest page of 794 gives zoom 1.
void TReportPages::FitWidth() {
  auto& d = pagesImpl(*this);
  double widest = 1;
  for (auto& pg : d.report->pages) widest = std::max(widest, pg.width);
  double room = d.area->viewport()->width() - 2 * kGap;
  SetZoom(room > 50 ? room / widest : 1);
}

int TReportPages::PageCount() const {
  return static_cast<int>(pagesImpl(*this).report->pages.size());
}

namespace {
// A single static instance shared by every preview: the PDF button is shown by default and the
// mail button is hidden.
struct PreviewSettings {
  bool pdf = true;
  bool mail = false;
  PreviewMailer mailer;
};
PreviewSettings& previewSettings() {
  static PreviewSettings settings;
  return settings;
}
}  // namespace

void SetPreviewButtons(bool lPdf, bool lMail) {
  previewSettings().pdf = lPdf;
  previewSettings().mail = lMail;
}
void SetPreviewMailer(PreviewMailer mailer) { previewSettings().mailer = std::move(mailer); }
bool PreviewPdfButton() { return previewSettings().pdf; }
// The mail button needs both the switch and a mailer.
bool PreviewMailButton() { return previewSettings().mail && previewSettings().mailer != nullptr; }

TFrPreview::TFrPreview(const PreparedReport& report, const LangRes& lang, std::string title)
    : report_(report), lang_(lang), title_(std::move(title)) {}

void TFrPreview::CreateForm() {
  SetText(lang_.text("preview.caption") + (title_.empty() ? "" : " - " + title_));
  SetClientSize(900, 680);
  // x only advances for shown buttons, so hidden ones leave no hole. With the PDF button hidden,
  // mail starts at 6+90+6 = 102.
  int x = 6;
  // The buttons the program offers, side by side.
  auto button = [&](const char* name, const char* key, int width, bool shown = true) {
    auto* b = new hr::kit::TButton(this, name);
    b->SetText(lang_.text(key));
    b->SetBounds(x, 6, width, 28);
    b->SetVisible(shown);
    if (shown) x += width + 6;
    return b;
  };
  btnImprimir = button("btnImprimir", "preview.print", 90);
  btnPdf = button("btnPdf", "preview.pdf", 120, PreviewPdfButton());
  btnCorreo = button("btnCorreo", "preview.mail", 120, PreviewMailButton());
  btnAcercar = button("btnAcercar", "preview.zoomin", 80);
  btnAlejar = button("btnAlejar", "preview.zoomout", 80);
  btnAncho = button("btnAncho", "preview.fitwidth", 120);
  btnCerrar = button("btnCerrar", "preview.close", 80);
  // Close ends the modal loop with mrOk and answers Escape as the cancel button.
  btnCerrar->SetModalResult(hr::kit::mrOk);
  btnCerrar->SetCancel(true);
  oPaginas = new TReportPages(this, report_, "oPaginas");
  oAvisos = new hr::kit::TStatusBar(this, "oAvisos");
  std::string avisos;
  // Warnings are joined on one line with " | " between them.
  for (auto& w : reportWarnings(report_)) avisos += (avisos.empty() ? "" : " | ") + w;
  oAvisos->SetText(avisos.empty() ? lang_.text("preview.nowarnings") : avisos);
  // The page count at the bar's right end: the row of buttons keeps to the
  // width of the narrowest screen the preview is fitted to.
  oAvisos->SetPanels({-1, 110});
  oAvisos->SetPanelText(2, lang_.text("preview.pages") + ": " + std::to_string(oPaginas->PageCount()));
  btnImprimir->OnClick = [this] {
    Imprimir();
    return true;
  };
  btnPdf->OnClick = [this] {
    ExportarPdf();
    return true;
  };
  btnCorreo->OnClick = [this] {
    EnviarCorreo();
    return true;
  };
  btnAcercar->OnClick = [this] {
    oPaginas->SetZoom(oPaginas->Zoom() * 1.25);
    return true;
  };
  btnAlejar->OnClick = [this] {
    oPaginas->SetZoom(oPaginas->Zoom() / 1.25);
    return true;
  };
  btnAncho->OnClick = [this] {
    oPaginas->FitWidth();
    return true;
  };
  // Returning false, as TFrCorreo's send button does, would keep the window open; here true lets
  // the modal result close it.
  btnCerrar->OnClick = [] { return true; };
  OnResize = [this] { Acomoda(); };
  // Called once here for the first layout; OnResize repeats it on every resize.
  Acomoda();
}

void TFrPreview::Acomoda() {
  // The page control sits below the 40-pixel button row and leaves 24 pixels at the bottom for the
  // status bar. The null check skips the call until the control exists.
  if (oPaginas) oPaginas->SetBounds(0, 40, ClientWidth(), std::max(0, ClientHeight() - 64));
}

void TFrPreview::Imprimir() {
  hr::kit::detail::PrintJob job;
  job.document = title_;
  if (hr::kit::TestDriver::Active()) {
    // Under the test driver the kit's printer dialog takes the queued
    // answer; a name ending in .pdf stands for Qt's "print to file".
    std::string printer = hr::kit::CurrentPrinter();
    if (!hr::kit::PrinterSetupDialog(this, printer)) return;
    // The name is upper-cased so any case of ".pdf" matches, and the length test rejects a bare
    // ".pdf".
    if (hr::Upper(printer).size() > 4 && hr::Upper(printer).ends_with(".PDF"))
      job.pdfFile = printer;
    else
      job.printer = printer;
  } else {
    // Qt's own dialog on our printer keeps the user's copies, page range
    // and print-to-file choices; it starts on the program's printer.
    job.printer = hr::kit::CurrentPrinter();
    job.dialog = true;
    job.dialogParent = impl().widget.data();
    // The callback receives from and to, which paintAll reads as 1-based, with 0 meaning the first
    // or last page.
    job.pages = oPaginas->PageCount();
  }
  std::string error;
  auto paint = [this](QPagedPaintDevice& device, int from, int to, std::string& why) {
    return paintAll(device, report_, why, from, to);
  };
  // Only a failed outcome shows a message; any other outcome passes silently.
  if (hr::kit::detail::printPages(job, paint, error) == hr::kit::detail::PrintOutcome::Failed)
    hr::kit::MSGSTOP(error, lang_.text("preview.error"));
}

void TFrPreview::ExportarPdf() {
  std::string file = askPdfFileName(lang_, baseName() + ".pdf");
  // An empty name ends the export with no message.
  if (file.empty()) return;
  std::string error;
  if (!exportPdf(report_, file, error)) hr::kit::MSGSTOP(error, lang_.text("preview.error"));
}

std::string TFrPreview::baseName() const {
  // The title is cut at its last dot, and a title with no dot is kept whole. "ventas.rep" gives
  // "ventas", while ".rep" gives an empty base, which becomes "reporte".
  std::string base = title_.substr(0, title_.find_last_of('.'));
  return base.empty() ? "reporte" : base;
}

void TFrPreview::EnviarCorreo() {
  // The mailer is copied at click time, so clearing it after the form was built turns the click
  // into a no-op.
  PreviewMailer mailer = previewSettings().mailer;
  if (!mailer) return;
  TFrCorreo correo(lang_, baseName());
  correo.New(this);
  if (correo.ShowModal() != hr::kit::mrOk) return;
  // The attachment keeps the report's name; its folder goes with it.
  QTemporaryDir folder;
  if (!folder.isValid()) {
    hr::kit::MSGSTOP(lang_.text("preview.mailfailed") + "\r" + folder.errorString().toStdString(),
                     lang_.text("preview.error"));
    return;
  }
  std::string file = folder.filePath(QString::fromStdString(baseName() + ".pdf")).toStdString();
  std::string error;
  if (!exportPdf(report_, file, error)) {
    hr::kit::MSGSTOP(error, lang_.text("preview.error"));
    return;
  }
  // An empty string from the mailer means the mail was sent; anything else is the reason it
  // failed.
  error = mailer(file, correo.cPara, correo.cAsunto);
  if (error.empty())
    hr::kit::MSGINFO(lang_.text("preview.mailsent") + " " + correo.cPara);
  else
    hr::kit::MSGSTOP(lang_.text("preview.mailfailed") + "\r" + error, lang_.text("preview.error"));
}

TFrCorreo::TFrCorreo(const LangRes& lang, std::string subject)
    : lang_(lang), subject_(std::move(subject)) {}

void TFrCorreo::CreateForm() {
  SetText(lang_.text("mail.caption"));
  SetClientSize(420, 130);
  SetBorderStyle(hr::kit::BorderStyle::Dialog);
  SetCentered(true);
  auto label = [&](const char* name, const char* key, int top) {
    auto* l = new hr::kit::TLabel(this, name);
    l->SetText(lang_.text(key));
    l->SetBounds(10, top + 4, 70, 20);
  };
  label("lblPara", "mail.to", 10);
  txtPara = new hr::kit::TEdit(this, "txtPara");
  txtPara->SetBounds(84, 10, 326, 24);
  label("lblAsunto", "mail.subject", 42);
  txtAsunto = new hr::kit::TEdit(this, "txtAsunto");
  txtAsunto->SetBounds(84, 42, 326, 24);
  // The subject starts as the report's base name.
  txtAsunto->SetText(subject_);
  btnEnviar = new hr::kit::TButton(this, "btnEnviar");
  btnEnviar->SetText(lang_.text("mail.send"));
  btnEnviar->SetBounds(224, 88, 90, 30);
  btnEnviar->SetDefault(true);
  btnEnviar->SetModalResult(hr::kit::mrOk);
  btnCancelar = new hr::kit::TButton(this, "btnCancelar");
  btnCancelar->SetText(lang_.text("mail.cancel"));
  btnCancelar->SetBounds(320, 88, 90, 30);
  btnCancelar->SetModalResult(hr::kit::mrCancel);
  btnCancelar->SetCancel(true);
  btnEnviar->OnClick = [this] {
    // The address is trimmed, so blanks alone count as no address; the subject is kept as typed.
    cPara = hr::AllTrim(txtPara->Text());
    cAsunto = txtAsunto->Text();
    // Nothing goes out without an address; the window stays.
    if (cPara.empty()) {
      hr::kit::MSGINFO(lang_.text("mail.noaddress"));
      txtPara->SetFocus();
      return false;
    }
    return true;
  };
}

// Blocks until the window closes; the report must outlive that time.
void showPreview(const PreparedReport& report, const LangRes& lang, const std::string& title) {
  TFrPreview w(report, lang, title);
  w.New();
  w.ShowModal();
}

std::string askPdfFileName(const LangRes& lang, const std::string& suggested) {
  return hr::kit::FileSaveDialog(nullptr, lang.text("preview.pdf"), suggested,
                                 lang.text("preview.pdffilter"));
}

void showReportError(const std::string& text, const LangRes& lang) {
  hr::kit::MSGSTOP(text, lang.text("preview.error"));
}

}  // namespace hr::report
