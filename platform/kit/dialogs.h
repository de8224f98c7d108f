// Common dialogs. Under the test driver they take the answers queued in
// advance instead of opening (see testdriver.h).
#pragma once

#include <string>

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

}  // namespace hr::kit
