// Loads the printing module the first time it is needed (printing.h).
#include "platform/kit/printing.h"

#include <dlfcn.h>

#include <mutex>

#include "platform/kit/printmodule.h"

namespace hr::kit::detail {

namespace {

std::mutex lock;
std::string path = HR_KITPRINT_MODULE;  // where the build puts it
const HrKitPrint* loaded = nullptr;

// The module's functions, or null with the reason.
const HrKitPrint* module(std::string& error) {
  std::lock_guard<std::mutex> guard(lock);
  if (!loaded) {
    // Kept loaded for the rest of the process.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* why = handle ? nullptr : dlerror();
    auto entry = handle ? reinterpret_cast<HrKitPrintEntry>(dlsym(handle, "hr_kitprint")) : nullptr;
    if (entry) loaded = entry();
    if (!loaded) {
      error = "No se puede cargar la impresión desde " + path + ": " +
              (why ? why : "no tiene hr_kitprint") + ".";
      return nullptr;
    }
  }
  return loaded;
}

}  // namespace

std::string printModule() {
  std::lock_guard<std::mutex> guard(lock);
  return path;
}

void setPrintModule(const std::string& file) {
  std::lock_guard<std::mutex> guard(lock);
  path = file;
  loaded = nullptr;
}

PrintOutcome printPages(const PrintJob& job, const PagePainter& paint, std::string& error) {
  const HrKitPrint* m = module(error);
  return m ? m->printPages(job, paint, error) : PrintOutcome::Failed;
}

std::vector<std::string> printerNames() {
  std::string error;
  const HrKitPrint* m = module(error);
  return m ? m->printerNames() : std::vector<std::string>{};
}

std::string defaultPrinterName() {
  std::string error;
  const HrKitPrint* m = module(error);
  return m ? m->defaultPrinterName() : std::string();
}

bool printerDialog(QWidget* parent, std::string& printerName, std::string& error) {
  const HrKitPrint* m = module(error);
  return m && m->printerDialog(parent, printerName);
}

}  // namespace hr::kit::detail
