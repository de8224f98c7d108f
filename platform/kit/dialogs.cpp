#include "platform/kit/dialogs.h"

#include <stdexcept>

#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMimeDatabase>

#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/printing.h"
#include "platform/kit/testdriver.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

namespace {

// Files told apart by their names alone. Qt's own provider opens a file to
// read its first bytes when the name does not tell its type (a database's
// -wal and -shm files among them), and closing it again would drop every
// lock this process holds on that file.
class NameOnlyIcons : public QFileIconProvider {
 public:
  using QFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (!info.isFile()) return QFileIconProvider::type(info);
    QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
  }
};

// Under the test driver the dialog shows until its folder is listed, as a
// user sees it, and then takes the driver's answer.
std::string answerShownDialog(TestDriver& driver, QFileDialog& dialog, const std::string& title) {
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!model) throw std::logic_error("file dialog without its file list");
  QEventLoop listed;
  const QString folder = dialog.directory().absolutePath();
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &listed, [&](const QString& path) {
    if (QFileInfo(path).absoluteFilePath() == folder) listed.quit();
  });
  dialog.show();
  listed.exec();
  dialog.reject();
  return driver.TakeFileSave(title);
}

}  // namespace

std::string FileSaveDialog(TForm* owner, const std::string& title, const std::string& fileName,
                           const std::string& filter) {
  TestDriver* driver = TestDriver::Active();
  if (driver && !driver->ShowsFileDialogs()) return driver->TakeFileSave(title);
  QWidget* parent = owner ? owner->impl().widget.data() : nullptr;
  QFileInfo suggested(qs(fileName));
  const QString folder = fileName.find_first_of("/\\") == std::string::npos
                             ? QDir::currentPath()
                             : suggested.absolutePath();
  // Qt's own dialog, never the desktop's, so that what reads the folder is
  // known: names and sizes, never the files' contents.
  QFileDialog dialog(parent, qs(title), folder, qs(filter));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  NameOnlyIcons icons;
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  if (!fileName.empty()) dialog.selectFile(suggested.fileName());
  if (driver) return answerShownDialog(*driver, dialog, title);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return ss(dialog.selectedFiles().front());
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
