// How the kit's QApplication is made: every program and every test comes
// through here, so what a window looks like does not depend on the machine's
// language or on which fonts happen to be the desktop's default.
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>

#include <fontconfig/fontconfig.h>

#include "platform/kit/detail.h"

namespace hr::kit::detail {

namespace {

std::string envText(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// Fonts with the metrics of the Windows fonts the windows were drawn with;
// Debian ships them with Wine's fonts (fonts-wine) and Liberation. Reading
// a face costs about as much as laying out a small window, and most windows
// use the dialog font alone: Tahoma's faces are read when a font first
// names Tahoma (useFontFamily).
const char* const kDialogFontFile = "/usr/share/wine/fonts/ms_sans_serif.ttf";
const char* const kTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

void addFontFile(const char* file) {
  if (QFile::exists(QString::fromLatin1(file))) QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

void addTahoma() {
  static bool added = false;
  if (added || !qGuiApp) return;
  added = true;
  for (const char* file : kTahomaFiles) addFontFile(file);
}

struct Substitute {
  const char* family;
  QStringList with;
};

void installFonts(QApplication& app) {
  addFontFile(kDialogFontFile);
  // Without the dialog font's own face, Tahoma stands for it.
  if (!QFile::exists(QString::fromLatin1(kDialogFontFile))) addTahoma();
  // Where a family is not installed, the nearest in width.
  const Substitute substitutes[] = {
      {"MS Sans Serif", {"Tahoma", "Liberation Sans", "DejaVu Sans"}},
      {"MS Shell Dlg", {"MS Sans Serif", "Tahoma", "Liberation Sans"}},
      {"MS Shell Dlg 2", {"Tahoma", "Liberation Sans"}},
      {"Tahoma", {"Liberation Sans", "DejaVu Sans"}},
      {"Arial", {"Liberation Sans", "DejaVu Sans"}},
      {"Helvetica", {"Liberation Sans", "DejaVu Sans"}},
      {"Verdana", {"DejaVu Sans"}},
      {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
      {"Courier", {"Liberation Mono", "DejaVu Sans Mono"}},
      {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
  };
  for (const Substitute& s : substitutes) QFont::insertSubstitutions(QString::fromLatin1(s.family), s.with);
  // The dialog font of the Windows the windows were laid out on.
  app.setFont(windowsFont("MS Sans Serif", 8));
}

void installSpanish(QApplication& app) {
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Mexico));
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* name : {"qtbase_es", "qt_es"}) {
    auto* translator = new QTranslator(&app);
    if (translator->load(QString::fromLatin1(name), folder)) {
      app.installTranslator(translator);
      break;  // qt_es only gathers the modules' files, qtbase_es among them
    }
    delete translator;
  }
}

}  // namespace

void useFontFamily(const std::string& family) {
  const QString name = qs(family).trimmed().toLower();
  if (name == QLatin1String("tahoma") || name == QLatin1String("ms shell dlg") ||
      name == QLatin1String("ms shell dlg 2"))
    addTahoma();
}

void useEveryFontFace() { addTahoma(); }

QFont windowsFont(const std::string& family, int points, bool bold) {
  useFontFamily(family);
  QFont f(qs(family));
  // Windows sizes in points at 96 dots per inch: the windows' coordinates are
  // pixels of that screen, so the text must be too, whatever this screen's DPI.
  if (points > 0) f.setPixelSize((points * 96 + 36) / 72);
  f.setBold(bold);
  return f;
}

std::string missingDisplayMessage(int argc, char** argv) {
  std::string platform = envText("QT_QPA_PLATFORM");
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "-platform") == 0) platform = argv[i + 1];
  const bool x11 = !envText("DISPLAY").empty();
  const bool wayland = !envText("WAYLAND_DISPLAY").empty();
  bool ok;
  if (platform.empty())
    ok = x11 || wayland;
  else if (platform.rfind("xcb", 0) == 0)
    ok = x11;
  else if (platform.rfind("wayland", 0) == 0)
    ok = wayland;
  else
    ok = true;  // offscreen, vnc, eglfs...: Qt needs no display server
  return ok ? std::string() : "no graphical display: set DISPLAY or run it under xvfb-run";
}

namespace {

// Every event reaches the program through here: an exception a handler lets
// escape is shown and the program goes on.
class KitApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    bool handled = false;
    guard([&] { handled = QApplication::notify(receiver, event); });
    return handled;
  }
};

}  // namespace

void makeApplication(int& argc, char** argv) {
  const std::string missing = missingDisplayMessage(argc, argv);
  if (!missing.empty()) {
    std::fprintf(stderr, "%s\n", missing.c_str());
    std::exit(1);
  }
  // Fontconfig reading its configuration and the system's font lists is the
  // largest single cost of a program's start, and nothing before the first
  // font needs it: it is begun on a thread of its own while Qt connects to
  // the display and loads its translation, and waited for before the first
  // font is registered. (Fontconfig makes its configuration once per
  // process, whichever thread asks first.)
  std::thread fontconfig;
  try {
    fontconfig = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: Qt starts fontconfig itself when it first needs it.
  }
  auto* app = new KitApplication(argc, argv);
  app->setQuitOnLastWindowClosed(false);
  installSpanish(*app);
  if (fontconfig.joinable()) fontconfig.join();
  installFonts(*app);
}

}  // namespace hr::kit::detail
