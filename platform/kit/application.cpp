#include "platform/kit/application.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <algorithm>

#include "platform/kit/detail.h"
#include "platform/kit/form.h"
#include "platform/os/paths.h"

namespace hr::kit {

using detail::qs;
using detail::ss;

Application& Application::Instance() {
  static Application app;
  return app;
}

Application::Application() {
  detail::ensureApp();
  cDirectory = hr::os::programFolder();
}

void Application::Init(int& argc, char** argv) {
  if (!QApplication::instance()) detail::makeApplication(argc, argv);
  Instance();
}

void Application::Run() {
  if (forms_.empty()) return;
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
}

bool Application::IsRunning() const { return loop_ != nullptr; }

TForm* Application::MainForm() const { return main_; }

const std::vector<TForm*>& Application::Forms() const { return forms_; }

void Application::FormOpened(TForm* form) {
  if (std::find(forms_.begin(), forms_.end(), form) == forms_.end()) forms_.push_back(form);
  if (!main_) main_ = form;
}

void Application::FormClosed(TForm* form) {
  std::erase(forms_, form);
  if (form == main_) {
    main_ = nullptr;
    for (TForm* f : forms_) {
      if (f->Visible()) {
        main_ = f;
        break;
      }
    }
  }
  // The program ends when no main window is left.
  if (!main_ && loop_) static_cast<QEventLoop*>(loop_)->quit();
}

void Application::SetScale(int nPercent) {
  if (nPercent > 0) scale_ = nPercent;
  applyScale();
}

void Application::SetAutoScale(bool lAuto) {
  autoScale_ = lAuto;
  applyScale();
}

void Application::applyScale() { detail::setScaleFactor(autoScale_ ? 1.0 : scale_ / 100.0); }

void Application::AddResourceFolder(const std::string& folder) {
  resourceFolders_.push_back(folder);
}

std::string Application::ResourcePath(const std::string& name) const {
  if (name.empty()) return {};
  if (QFileInfo::exists(qs(name)) && QFileInfo(qs(name)).isFile()) return name;
  static const char* exts[] = {"", ".png", ".bmp", ".ico", ".jpg", ".jpeg", ".gif", ".svg"};
  for (const std::string& folder : resourceFolders_) {
    QDir dir(qs(folder));
    const QStringList entries = dir.entryList(QDir::Files);
    for (const char* ext : exts) {
      QString want = qs(name) + ext;
      for (const QString& e : entries)
        if (e.compare(want, Qt::CaseInsensitive) == 0) return ss(dir.filePath(e));
    }
  }
  return {};
}

}  // namespace hr::kit
