// Printing comes from a module the kit loads the first time a program
// prints, so a program that never prints does not load Qt's printing half.
#include <gtest/gtest.h>

#include <QFont>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "platform/kit/detail.h"
#include "platform/kit/printing.h"
#include "platform/os/tests/mapped.h"

namespace {

using hr::kit::detail::PrintJob;
using hr::kit::detail::PrintOutcome;
using hr::os::testing::mapped;

// Two pages, "HOJA n" on each page painted.
bool twoPages(QPagedPaintDevice& device, int from, int to, std::string& error) {
  QPainter painter;
  if (!painter.begin(&device)) {
    error = "no painter";
    return false;
  }
  painter.setFont(QFont("DejaVu Sans", 14));
  const int first = from < 1 ? 1 : from, last = to < 1 ? 2 : to;
  for (int page = first; page <= last; ++page) {
    if (page > first) device.newPage();
    painter.drawText(1000, 2000, QString("HOJA %1").arg(page));
  }
  return painter.end();
}

std::string pdfText(const QString& file) {
  QProcess p;
  p.start("pdftotext", {"-layout", file, "-"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

TEST(Printing, TheModuleComesWithTheFirstPrintAndPrintsEveryPage) {
  hr::kit::detail::ensureApp();
  if (!mapped("libhr_kitprint")) {
    EXPECT_FALSE(mapped("libQt6PrintSupport")) << "printing is loaded before anything was printed";
  }
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  PrintJob job;
  job.document = "prueba";
  job.pdfFile = folder.filePath("impreso.pdf").toStdString();
  std::string error;
  EXPECT_EQ(hr::kit::detail::printPages(job, twoPages, error), PrintOutcome::Printed) << error;
  EXPECT_TRUE(mapped("libhr_kitprint"));
  EXPECT_TRUE(mapped("libQt6PrintSupport"));
  std::string text = pdfText(folder.filePath("impreso.pdf"));
  size_t one = text.find("HOJA 1"), two = text.find("HOJA 2");
  ASSERT_NE(one, std::string::npos) << text;
  ASSERT_NE(two, std::string::npos) << text;
  EXPECT_NE(text.find('\f', one), std::string::npos);  // on pages of their own
  EXPECT_LT(text.find('\f', one), two);
}

TEST(Printing, AMissingModuleFailsThePrintClearly) {
  hr::kit::detail::ensureApp();
  const std::string built = hr::kit::detail::printModule();
  hr::kit::detail::setPrintModule("/nonexistent/libhr_kitprint.so");
  QTemporaryDir folder;
  PrintJob job;
  job.pdfFile = folder.filePath("nunca.pdf").toStdString();
  std::string error;
  bool painted = false;
  auto paint = [&](QPagedPaintDevice&, int, int, std::string&) { return painted = true; };
  EXPECT_EQ(hr::kit::detail::printPages(job, paint, error), PrintOutcome::Failed);
  EXPECT_FALSE(painted);
  EXPECT_EQ(error.rfind("No se puede cargar la impresión desde /nonexistent/libhr_kitprint.so: ", 0), 0u)
      << error;
  EXPECT_TRUE(hr::kit::detail::printerNames().empty());
  hr::kit::detail::setPrintModule(built);
  error.clear();
  EXPECT_EQ(hr::kit::detail::printPages(job, twoPages, error), PrintOutcome::Printed) << error;
  EXPECT_NE(pdfText(folder.filePath("nunca.pdf")).find("HOJA 2"), std::string::npos);
}

}  // namespace
