#include "platform/kit/dialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/kit/testdriver.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

std::string FileSaveDialog(TForm* owner, const std::string& title, const std::string& fileName,
                           const std::string& filter) {
  if (TestDriver* driver = TestDriver::Active()) return driver->TakeFileSave(title);
  QWidget* parent = owner ? owner->impl().widget.data() : nullptr;
  return ss(QFileDialog::getSaveFileName(parent, qs(title), qs(fileName), qs(filter)));
}

bool PrinterSetupDialog(TForm* owner, std::string& printerName) {
  if (TestDriver* driver = TestDriver::Active()) return driver->TakePrinterSetup(printerName);
  QPrinter printer;
  if (!printerName.empty()) printer.setPrinterName(qs(printerName));
  QPrintDialog dialog(&printer, owner ? owner->impl().widget.data() : nullptr);
  if (dialog.exec() != QDialog::Accepted) return false;
  printerName = ss(printer.printerName());
  return true;
}

namespace {
std::string& selectedPrinter() {
  static std::string name;
  return name;
}
}  // namespace

std::vector<std::string> InstalledPrinters() {
  if (TestDriver* driver = TestDriver::Active(); driver && driver->HasPrinters())
    return driver->Printers();
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(ss(n));
  return names;
}

std::string CurrentPrinter() {
  if (!selectedPrinter().empty()) return selectedPrinter();
  if (TestDriver* driver = TestDriver::Active(); driver && driver->HasPrinters())
    return driver->DefaultPrinter();
  return ss(QPrinterInfo::defaultPrinterName());
}

std::string SelectPrinter(const std::string& name) {
  auto names = InstalledPrinters();
  std::string chosen = names.empty() ? std::string() : names.front();
  for (const auto& n : names)
    if (n == name) chosen = n;
  selectedPrinter() = chosen;
  return chosen;
}

}  // namespace hr::kit
