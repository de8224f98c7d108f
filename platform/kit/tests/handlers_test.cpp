// A handler that throws: the program goes on, the user reads the message in
// an "Atención" box, and the window stays usable.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"

using namespace hr::kit;

namespace {

// A window whose handlers throw while `failing` is set; "btnContar"
// always works.
class TFalla : public TForm {
 public:
  bool failing = true;
  int counted = 0;
  TTimer* timer = nullptr;

 protected:
  void CreateForm() override {
    SetText("Falla");
    SetClientSize(300, 120);
    auto* fail = new TButton(this, "btnFalla");
    fail->SetText("Falla");
    fail->SetBounds(10, 10, 90, 30);
    fail->SetModalResult(mrOk);
    fail->OnClick = [this] { check("clic"); };
    auto* count = new TButton(this, "btnContar");
    count->SetText("Contar");
    count->SetBounds(110, 10, 90, 30);
    count->OnClick = [this] { ++counted; };
    timer = new TTimer(this, "tmr");
    timer->SetInterval(1000);
    timer->OnTimer = [this] { check("reloj"); };
    OnKeyDown = [this](int, bool&) { check("tecla"); };
    OnClose = [this](bool&) { check("cierre"); };
  }

 private:
  void check(const std::string& what) {
    if (failing) throw std::runtime_error("falló " + what);
  }
};

// An object outside the kit's controls that fails on its own events: the
// exception still stops at the application.
class Raro : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("falló evento");
    return QObject::event(e);
  }
};

TEST(Handlers, AnExceptionIsShownAndTheWindowGoesOn) {
  struct Case {
    const char* what;
    std::function<void(TFalla&)> act;
    const char* message;
  };
  const Case cases[] = {
      {"click", [](TFalla& w) { TestDriver::Click(TestDriver::Get(w, "btnFalla")); },
       "falló clic"},
      {"key", [](TFalla& w) { TestDriver::PressKey(w, 27); }, "falló tecla"},
      {"timer", [](TFalla& w) { TestDriver::FireTimer(*w.timer); }, "falló reloj"},
      {"close box", [](TFalla& w) { TestDriver::CloseWindow(w); }, "falló cierre"},
      {"close from the program", [](TFalla& w) { EXPECT_FALSE(w.Close()); }, "falló cierre"},
      {"other event",
       [](TFalla&) {
         Raro raro;
         QEvent e(QEvent::User);
         QCoreApplication::sendEvent(&raro, &e);
       },
       "falló evento"},
  };
  for (const Case& c : cases) {
    TestDriver drv;
    auto* w = new TFalla;
    w->New();
    w->Show();
    w->timer->Start();
    c.act(*w);
    ASSERT_EQ(drv.Boxes().size(), 1u) << c.what;
    EXPECT_EQ(drv.Boxes()[0].kind, BoxKind::Alert) << c.what;
    EXPECT_EQ(drv.Boxes()[0].caption, "Atención") << c.what;
    EXPECT_EQ(drv.Boxes()[0].text, c.message) << c.what;
    // The window is still there and answers.
    EXPECT_TRUE(w->IsOpen()) << c.what;
    TestDriver::Click(TestDriver::Get(*w, "btnContar"));
    EXPECT_EQ(w->counted, 1) << c.what;
    EXPECT_EQ(drv.Boxes().size(), 1u) << c.what;
    w->failing = false;
  }
}

// A failed click does not give the window its button's modal result.
TEST(Handlers, AFailedClickLeavesTheModalWindowOpen) {
  TestDriver drv;
  bool openAfter = false;
  drv.OnModal<TFalla>([&](TFalla& w) {
    TestDriver::Click(TestDriver::Get(w, "btnFalla"));
    openAfter = w.IsOpen();
    w.failing = false;
    TestDriver::Click(TestDriver::Get(w, "btnFalla"));
  });
  TFalla w;
  w.New();
  EXPECT_EQ(w.ShowModal(), mrOk);
  EXPECT_TRUE(openAfter);
  ASSERT_EQ(drv.Boxes().size(), 1u);
  EXPECT_EQ(drv.Boxes()[0].text, "falló clic");
}

}  // namespace
