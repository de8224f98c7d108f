// Common dialogs. Under the test driver they take the answers queued in
// advance instead of opening (see testdriver.h).
#pragma once

#include <string>
#include <vector>

namespace hr::kit {

class TForm;

// The file-save dialog. filter as "Excel (*.xls);;All files (*)". Returns
// the chosen path, or "" when the user cancelled.
std::string FileSaveDialog(TForm* owner, const std::string& title, const std::string& fileName = {},
                           const std::string& filter = {});

// The printer's set-up dialog. printerName comes in as the preselected
// printer ("" for the default) and goes out as the chosen one. False when
// the user cancelled.
bool PrinterSetupDialog(TForm* owner, std::string& printerName);

// The installed printers, and the printer the program's reports use
// (the system's default until the program selects another).
std::vector<std::string> InstalledPrinters();
std::string CurrentPrinter();
// Selects a printer by name; a name that is not installed selects the
// first installed printer. Gives the printer selected ("" when none).
std::string SelectPrinter(const std::string& name);

}  // namespace hr::kit
