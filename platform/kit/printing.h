// Printing. Qt's printing half (QPrinter, QPrintDialog, QPrinterInfo and the
// CUPS plug-in behind them) lives in the module libhr_kitprint.so, which the
// kit loads with dlopen the first time a program prints, lists its printers
// or opens a printer dialog, so a program that never prints never loads it.
// The kit and the module meet at one C entry point (printmodule.h). For the
// kit and the windows built on it (the report preview); Qt types only by
// declaration.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QWidget;

namespace hr::kit::detail {

// A print job: on a printer, or into a PDF file.
struct PrintJob {
  std::string document;  // the job's name
  std::string printer;   // "" for the system's default
  std::string pdfFile;   // not "": written into this PDF file, no printer
  // Qt's print dialog first, on dialogParent, starting on printer (the
  // user's copies, page range and print-to-file choices), pages 1 to pages.
  bool dialog = false;
  QWidget* dialogParent = nullptr;
  int pages = 0;
};

// Paints the pages from to to (1-based, 0 for every page) on the device;
// false with the reason when it cannot.
using PagePainter = std::function<bool(QPagedPaintDevice& device, int from, int to, std::string& error)>;

enum class PrintOutcome { Printed, Cancelled, Failed };

// Runs the job; Failed with the reason in error (the module missing too).
PrintOutcome printPages(const PrintJob& job, const PagePainter& paint, std::string& error);

// The installed printers and the system's default ("" when none); empty when
// printing cannot be loaded (printing then fails with the reason).
std::vector<std::string> printerNames();
std::string defaultPrinterName();

// Qt's printer dialog: printerName in as the preselected printer ("" the
// default), out as the chosen one. False when cancelled; false with the
// reason in error when printing cannot be loaded.
bool printerDialog(QWidget* parent, std::string& printerName, std::string& error);

// Where the module is loaded from (the build's own by default); tests point
// it elsewhere. A module loaded before stays in use.
std::string printModule();
void setPrintModule(const std::string& file);

}  // namespace hr::kit::detail
