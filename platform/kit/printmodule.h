// The entry point of the printing module libhr_kitprint.so (printing.h):
// the only code that links Qt's PrintSupport.
#pragma once

#include "platform/kit/printing.h"

#define HR_KITPRINT_EXPORT __attribute__((visibility("default")))

struct HrKitPrint {
  std::vector<std::string> (*printerNames)();
  std::string (*defaultPrinterName)();
  bool (*printerDialog)(QWidget* parent, std::string& printerName);
  hr::kit::detail::PrintOutcome (*printPages)(const hr::kit::detail::PrintJob& job,
                                              const hr::kit::detail::PagePainter& paint,
                                              std::string& error);
};

// The module's functions; they live as long as the process.
extern "C" HR_KITPRINT_EXPORT const HrKitPrint* hr_kitprint();
using HrKitPrintEntry = decltype(&hr_kitprint);
