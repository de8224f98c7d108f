// The printing module: QPrinter, QPrintDialog and QPrinterInfo behind the
// kit's printing.h, built as libhr_kitprint.so and loaded on first use.
#include "platform/kit/printmodule.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

using hr::kit::detail::PagePainter;
using hr::kit::detail::PrintJob;
using hr::kit::detail::PrintOutcome;

QString qs(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

std::vector<std::string> printerNames() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::string defaultPrinterName() { return QPrinterInfo::defaultPrinterName().toStdString(); }

bool printerDialog(QWidget* parent, std::string& printerName) {
  QPrinter printer;
  if (!printerName.empty()) printer.setPrinterName(qs(printerName));
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  printerName = printer.printerName().toStdString();
  return true;
}

PrintOutcome printPages(const PrintJob& job, const PagePainter& paint, std::string& error) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(qs(job.document));
  if (!job.pdfFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(qs(job.pdfFile));
  } else if (!job.printer.empty()) {
    printer.setPrinterName(qs(job.printer));
  }
  if (job.dialog) {
    QPrintDialog dialog(&printer, job.dialogParent);
    dialog.setMinMax(1, job.pages);
    if (dialog.exec() != QDialog::Accepted) return PrintOutcome::Cancelled;
  }
  return paint(printer, printer.fromPage(), printer.toPage(), error) ? PrintOutcome::Printed
                                                                     : PrintOutcome::Failed;
}

const HrKitPrint functions{printerNames, defaultPrinterName, printerDialog, printPages};

}  // namespace

const HrKitPrint* hr_kitprint() { return &functions; }
