#include "platform/report/tests/fixtures.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

namespace hr::report::test {

DataSource VectorData::source(const std::string& name) {
  DataSource d;
  d.name = name;
  d.fields = fields;
  d.first = [this] {
    pos = 0;
    ++firstCalls;
  };
  d.next = [this] { ++pos; };
  d.prior = [this] {
    if (pos) --pos;
  };
  d.eof = [this] { return pos >= rows.size(); };
  d.value = [this](const std::string& f) -> hr::Value {
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i] == f && pos < rows.size()) return rows[pos][i];
    return {};
  };
  return d;
}

ScratchDir::ScratchDir() {
  QTemporaryDir t;
  t.setAutoRemove(false);
  dir_ = t.path().toStdString();
}
ScratchDir::~ScratchDir() { QDir(QString::fromStdString(dir_)).removeRecursively(); }
std::string ScratchDir::path(const std::string& name) const { return dir_ + "/" + name; }
std::string ScratchDir::write(const std::string& name, const std::string& content) const {
  std::ofstream(path(name), std::ios::binary) << content;
  return path(name);
}

void ensureGuiApp() {
  static int argc = 1;
  static char name[] = "report_tests";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

namespace {

// What a tool prints; empty when it fails.
std::string outputOf(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

}  // namespace

std::string pdfText(const std::string& pdfFile) {
  return outputOf("pdftotext", {"-layout", QString::fromStdString(pdfFile), "-"});
}

std::string pdfFonts(const std::string& pdfFile) {
  return outputOf("pdffonts", {QString::fromStdString(pdfFile)});
}

size_t countOf(const std::string& s, const std::string& needle) {
  size_t n = 0;
  for (size_t p = s.find(needle); p != std::string::npos; p = s.find(needle, p + needle.size()))
    ++n;
  return n;
}

std::string sampleTemplate(const std::string& name) {
  std::ifstream in(std::string(HR_REPORT_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string groupedTemplate() { return sampleTemplate("agrupado.fr3"); }

}  // namespace hr::report::test
