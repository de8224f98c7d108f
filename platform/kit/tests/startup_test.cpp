// How the kit's application is made: Spanish texts, the Windows fonts the
// windows were laid out for, and a clear exit without a display.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QCoreApplication>
#include <QLocale>
#include <QFontInfo>
#include <QMessageBox>
#include <QProcess>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/kit/detail.h"
#include "platform/kit/kit.h"

using hr::kit::BoxKind;
namespace detail = hr::kit::detail;

namespace {

std::vector<std::string> buttonTexts(BoxKind kind) {
  detail::ensureApp();
  auto box = detail::makeMessageBox(kind, "texto", "Atención!!!");
  std::vector<std::string> texts;
  for (QAbstractButton* b : box->buttons()) texts.push_back(b->text().toStdString());
  std::sort(texts.begin(), texts.end());
  return texts;
}

// Sets an environment variable for one test and puts it back afterwards.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

}  // namespace

TEST(Startup, MessageBoxButtonsAreSpanishForEveryKind) {
  struct Case {
    BoxKind kind;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {BoxKind::Info, {"Aceptar"}},     {BoxKind::Alert, {"Aceptar"}},
      {BoxKind::Stop, {"Aceptar"}},     {BoxKind::YesNo, {"No", "Sí"}},
      {BoxKind::NoYes, {"No", "Sí"}},
  };
  for (const Case& c : cases) EXPECT_EQ(buttonTexts(c.kind), c.buttons) << int(c.kind);
}

TEST(Startup, AMessageBoxIsWideEnoughForItsCaption) {
  detail::ensureApp();
  // Short texts under long captions: a box sized by its text alone leaves
  // the title bar too narrow for the caption.
  for (const char* caption : {"Brisendal", "Atención!!!", "Error al generar el archivo de Excel"}) {
    SCOPED_TRACE(caption);
    auto box = detail::makeMessageBox(BoxKind::Stop, "Ok", caption);
    box->show();
    QFont bold = QApplication::font("QMessageBox");
    bold.setBold(true);
    EXPECT_GT(box->width(), QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(caption)) + 100);
    box->hide();
  }
}

TEST(Startup, QtsOwnTextsAreSpanish) {
  detail::ensureApp();
  // A text of Qt's own dialogs, translated by the Spanish catalogue.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel").toStdString(), "Cancelar");
  EXPECT_EQ(QLocale().language(), QLocale::Spanish);
  EXPECT_EQ(QLocale().territory(), QLocale::Mexico);
}

TEST(Startup, WindowsFontsResolveToFacesOfTheirWidth) {
  detail::ensureApp();
  struct Case {
    const char* asked;
    const char* drawnWith;
  };
  const Case cases[] = {
      {"MS Sans Serif", "MS Sans Serif"}, {"Tahoma", "Tahoma"},
      {"Arial", "Liberation Sans"},       {"Courier New", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
  };
  for (const Case& c : cases) {
    QFontInfo info(detail::windowsFont(c.asked, 8));
    EXPECT_EQ(info.family().toStdString(), c.drawnWith) << c.asked;
  }
  // 8 points on the 96 DPI screen the windows were drawn for: 11 pixels.
  EXPECT_EQ(detail::windowsFont("Tahoma", 8).pixelSize(), 11);
}

// Tahoma's faces are read when a control's font first names them, by name
// or as the face of "MS Shell Dlg 2", whatever the letter case.
TEST(Startup, AControlNamingTahomaIsDrawnWithIt) {
  detail::ensureApp();
  auto* form = new hr::kit::TForm;
  form->New();
  struct Case {
    const char* asked;
    bool bold;
  } cases[] = {{"MS Shell Dlg 2", false}, {"TAHOMA", true}, {"Tahoma", false}};
  for (const Case& c : cases) {
    auto* label = new hr::kit::TLabel(form);
    hr::kit::Font font;
    font.name = c.asked;
    font.bold = c.bold;
    label->SetFont(font);
    QFontInfo info(label->impl().widget->font());
    EXPECT_EQ(info.family().toStdString(), "Tahoma") << c.asked;
    EXPECT_EQ(info.bold(), c.bold) << c.asked;
  }
  form->Close();
}

TEST(Startup, NoDisplayIsOneClearLine) {
  const std::string message = "no graphical display: set DISPLAY or run it under xvfb-run";
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    bool refused;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, true},   {nullptr, ":0", nullptr, false},
      {nullptr, nullptr, "wayland-0", false}, {"xcb", nullptr, "wayland-0", true},
      {"wayland", ":0", nullptr, true},    {"offscreen", nullptr, nullptr, false},
      {"", nullptr, nullptr, true},
  };
  char prog[] = "plantillas";
  char* argv[] = {prog, nullptr};
  for (const Case& c : cases) {
    EnvVar p("QT_QPA_PLATFORM", c.platform);
    EnvVar d("DISPLAY", c.display);
    EnvVar w("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(detail::missingDisplayMessage(1, argv), c.refused ? message : "")
        << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-");
  }
  // "-platform offscreen" on the command line wins over the environment.
  EnvVar p("QT_QPA_PLATFORM", nullptr);
  EnvVar d("DISPLAY", nullptr);
  EnvVar w("WAYLAND_DISPLAY", nullptr);
  char opt[] = "-platform";
  char off[] = "offscreen";
  char* withPlatform[] = {prog, opt, off, nullptr};
  EXPECT_EQ(detail::missingDisplayMessage(3, withPlatform), "");
}

// Start-up timing runs a program as a whole process to its first window: the
// kit ends it there, after the window has been painted, naming the window.
TEST(Startup, ExitAtFirstWindowEndsTheProgramOnceItsWindowIsShown) {
  QProcess sample;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("HR_EXIT_AT_FIRST_WINDOW", "1");
  sample.setProcessEnvironment(env);
  sample.start(QString::fromUtf8(HR_KITSAMPLE), {});
  ASSERT_TRUE(sample.waitForFinished(120000)) << "the sample did not end at its first window";
  EXPECT_EQ(sample.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sample.exitCode(), 0);
  EXPECT_EQ(sample.readAllStandardOutput().toStdString(), "first window: Kit de muestra\n");
}
