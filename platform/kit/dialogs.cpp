#include "platform/kit/dialogs.h"

#include <QFileDialog>

#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/printing.h"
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
  std::string error;
  if (detail::printerDialog(owner ? owner->impl().widget.data() : nullptr, printerName, error))
    return true;
  if (!error.empty()) MSGSTOP(error);
  return false;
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
  return detail::printerNames();
}

std::string CurrentPrinter() {
  if (!selectedPrinter().empty()) return selectedPrinter();
  if (TestDriver* driver = TestDriver::Active(); driver && driver->HasPrinters())
    return driver->DefaultPrinter();
  return detail::defaultPrinterName();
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
