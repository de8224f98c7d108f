// Prepares a template without data and writes it as a PDF, the way a
// program's print does, so that tests can run the engine as a process:
//   report_render TEMPLATE OUT.pdf
// What the engine skipped goes to standard error, one line each; a template
// that cannot be printed ends with its message and status 1.
#include <QGuiApplication>
#include <cstdio>
#include <exception>

#include "platform/report/layout.h"
#include "platform/report/paint.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: report_render PLANTILLA SALIDA.pdf\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  try {
    auto tpl = std::make_shared<hr::report::Template>(hr::report::loadTemplate(argv[1]));
    hr::report::PreparedReport r = hr::report::layoutReport(tpl, {}, {});
    for (auto& w : tpl->warnings) std::fprintf(stderr, "%s\n", w.c_str());
    for (auto& w : r.warnings) std::fprintf(stderr, "%s\n", w.c_str());
    std::string error;
    if (!hr::report::exportPdf(r, argv[2], error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
