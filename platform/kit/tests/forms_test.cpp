// Windows: modal runs, closing from handlers, the main-window rule, PNG.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QColor>
#include <QImage>
#include <QTableView>
#include <QWidget>
#include <cmath>
#include <filesystem>

#include "platform/kit/detail.h"
#include "platform/kit/kit.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/textfit.h"
#include "platform/os/paths.h"

using namespace hr::kit;

namespace {

// A dialog with an edit and OK/Cancel buttons, as the programs build them.
class TPicker : public TForm {
 public:
  std::string vCodigo;
  bool lValida = true;
  int nCierres = 0;
  TEdit* edtCodigo = nullptr;

 protected:
  void CreateForm() override {
    SetText("Picker");
    SetClientSize(300, 120);
    edtCodigo = new TEdit(this, "edtCodigo");
    edtCodigo->SetBounds(10, 10, 200, 24);
    auto* ok = new TButton(this, "btnAceptar");
    ok->SetText("Aceptar");
    ok->SetBounds(10, 60, 90, 30);
    ok->SetModalResult(mrOk);
    ok->OnClick = [this] {
      vCodigo = edtCodigo->Text();
      return lValida;  // false keeps the window open
    };
    auto* cancel = new TButton(this, "btnSalir");
    cancel->SetText("Salir");
    cancel->SetBounds(110, 60, 90, 30);
    cancel->SetModalResult(mrCancel);
    OnClose = [this](bool&) { ++nCierres; };
  }
};

TEST(Forms, ShowModalRunsTheScriptAndReturnsTheButtonsModalResult) {
  TestDriver drv;
  drv.OnModal<TPicker>([](TPicker& f) {
    TestDriver::Type(TestDriver::Get(f, "edtCodigo"), "A-17");
    TestDriver::Click(TestDriver::Get(f, "btnAceptar"));
  });
  TPicker dlg;
  dlg.New();
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(dlg.vCodigo, "A-17");
  EXPECT_FALSE(dlg.IsOpen());
  EXPECT_EQ(dlg.nCierres, 1);
  ASSERT_EQ(drv.Modals().size(), 1u);
  EXPECT_EQ(drv.Modals()[0], "TPicker");
  EXPECT_TRUE(drv.UnclosedModals().empty());
}

TEST(Forms, AClickHandlerReturningFalseKeepsTheWindowOpen) {
  TestDriver drv;
  bool stillOpen = false;
  drv.OnModal<TPicker>([&](TPicker& f) {
    f.lValida = false;
    TestDriver::Click(TestDriver::Get(f, "btnAceptar"));
    stillOpen = f.IsOpen();
    TestDriver::Click(TestDriver::Get(f, "btnSalir"));
  });
  TPicker dlg;
  EXPECT_EQ(dlg.ShowModal(), mrCancel);
  EXPECT_TRUE(stillOpen);
}

TEST(Forms, EnterInAnEditPressesTheDefaultButton) {
  TestDriver drv;
  drv.OnModal<TPicker>([](TPicker& f) {
    TestDriver::Get<TButton>(f, "btnAceptar").SetDefault(true);
    TestDriver::Type(*f.edtCodigo, "B-2");
    TestDriver::PressEnter(*f.edtCodigo);
  });
  TPicker dlg;
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_EQ(dlg.vCodigo, "B-2");
}

// The sign-in windows' "Entrar" is a picture button: Enter presses it too.
class TEntrar : public TForm {
 public:
  bool entered = false;

 protected:
  void CreateForm() override {
    SetClientSize(300, 120);
    auto* pwd = new TEdit(this, "txtPassword");
    pwd->SetBounds(10, 10, 200, 24);
    auto* entrar = new TBtnBmp(this, "btnEntrar");
    entrar->SetText("Entrar");
    entrar->SetBounds(10, 50, 90, 50);
    entrar->SetModalResult(mrOk);
    entrar->SetDefault(true);
    entrar->OnClick = [this] {
      entered = true;
      return true;
    };
  }
};

TEST(Forms, EnterPressesADefaultPictureButton) {
  TestDriver drv;
  bool entered = false;
  drv.OnModal<TEntrar>([&](TEntrar& f) {
    TestDriver::Type(TestDriver::Get(f, "txtPassword"), "secreto");
    TestDriver::PressEnter(TestDriver::Get(f, "txtPassword"));
    entered = f.entered;
  });
  TEntrar dlg;
  EXPECT_EQ(dlg.ShowModal(), mrOk);
  EXPECT_TRUE(entered);
}

TEST(Forms, AStatusBarLiesInsideTheClientSizeAsked) {
  TestDriver drv;
  TForm form;
  form.SetClientSize(400, 300);
  new TStatusBar(&form, "oBarra");
  form.Show();
  // The window is as tall as asked; the status bar takes the foot of it.
  EXPECT_EQ(form.Height(), 300);
  EXPECT_EQ(form.Width(), 400);
  EXPECT_EQ(form.ClientHeight(), 300);
}

TEST(Forms, AnUnscriptedModalWindowIsClosedAndReported) {
  TestDriver drv;
  TPicker dlg;
  EXPECT_EQ(dlg.ShowModal(), 0);
  EXPECT_FALSE(dlg.IsOpen());
  ASSERT_EQ(drv.UnclosedModals().size(), 1u);
  EXPECT_EQ(drv.UnclosedModals()[0], "TPicker");
}

TEST(Forms, OnCloseCanVetoTheCloseBox) {
  TestDriver drv;
  auto* f = new TPicker;
  bool allow = false;
  f->Show();
  f->OnClose = [&](bool& lClose) { lClose = allow; };
  TestDriver::CloseWindow(*f);
  EXPECT_TRUE(f->IsOpen());
  allow = true;
  TestDriver::CloseWindow(*f);
  EXPECT_FALSE(f->IsOpen());
}

// The viewers' pattern: the initialise handler finds nothing to do, says
// so and closes; the window never shows and Run returns at once.
class TSinEmpresa : public TForm {
 public:
  int nShows = 0;

 protected:
  void CreateForm() override {
    OnInitialize = [this] {
      MSGSTOP("No puede ejecutarse", "Atención!!!");
      Close();
    };
    OnShow = [this] { ++nShows; };
  }
};

TEST(Forms, CloseInsideTheInitialiseHandlerEndsShowModalAndRun) {
  TestDriver drv;
  TSinEmpresa modal;
  EXPECT_EQ(modal.ShowModal(), 0);
  EXPECT_EQ(modal.nShows, 0);
  EXPECT_FALSE(modal.IsOpen());
  EXPECT_EQ(drv.Modals(), std::vector<std::string>{"TSinEmpresa"});

  auto* main = new TSinEmpresa;
  main->New(&App());
  main->Show();
  EXPECT_TRUE(App().Forms().empty());
  App().Run();  // returns: no window is left
  ASSERT_EQ(drv.Boxes().size(), 2u);
  EXPECT_EQ(drv.Boxes()[1].text, "No puede ejecutarse");
  EXPECT_EQ(drv.Boxes()[1].caption, "Atención!!!");
  EXPECT_TRUE(drv.UnclosedModals().empty());
}

TEST(Forms, CloseInsideTheShowHandlerClosesTheModalWindow) {
  TestDriver drv;
  TPicker dlg;
  dlg.New();
  dlg.OnShow = [&] {
    dlg.SetModalResult(mrAbort);
    dlg.Close();
  };
  EXPECT_EQ(dlg.ShowModal(), mrAbort);
  EXPECT_TRUE(drv.UnclosedModals().empty());
}

class TVentana : public TForm {
 protected:
  void CreateForm() override { SetClientSize(200, 100); }
};

TEST(Forms, TheNextVisibleWindowBecomesTheMainWindowAndTheLastOneEndsRun) {
  TestDriver drv;
  auto* first = new TVentana;
  auto* second = new TVentana;
  first->Show();
  second->Show();
  ASSERT_EQ(App().MainForm(), first);

  bool runningAfterFirst = false;
  TForm* mainAfterFirst = nullptr;
  TestDriver::RunLater([&] {
    first->Close();
    runningAfterFirst = App().IsRunning();
    mainAfterFirst = App().MainForm();
    TestDriver::RunLater([&] { second->Close(); });
  });
  App().Run();
  EXPECT_TRUE(runningAfterFirst);
  EXPECT_EQ(mainAfterFirst, second);
  EXPECT_FALSE(App().IsRunning());
  EXPECT_TRUE(App().Forms().empty());
  EXPECT_EQ(App().MainForm(), nullptr);
}

TEST(Forms, AWindowOpenedBeforeTheMainOneClosesIsTheNextMainWindow) {
  // The sign-in chain: each window opens the next and closes itself.
  TestDriver drv;
  auto* login = new TVentana;
  login->Show();
  auto* empresa = new TVentana;
  TestDriver::RunLater([&] {
    empresa->Show();
    login->Close();
    TestDriver::RunLater([&] {
      EXPECT_EQ(App().MainForm(), empresa);
      empresa->Close();
    });
  });
  App().Run();
  EXPECT_TRUE(App().Forms().empty());
}

TEST(Forms, SavedPngShowsTheWindowAndItsControls) {
  TestDriver drv;
  auto* f = new TVentana;
  f->New();
  f->SetClientSize(320, 200);
  f->SetColor(clWhite);
  auto* box = new TGroupBox(f, "grp");
  box->SetText("Datos");
  box->SetBounds(10, 10, 300, 120);
  auto* lbl = new TLabel(box, "lbl");
  lbl->SetText("Usuario");
  lbl->SetBounds(10, 30, 80, 20);
  auto* img = new TPanel(f, "pnlRojo");
  img->SetBounds(20, 150, 60, 30);
  img->SetColor(clRed);
  f->Show();

  std::string path = (std::filesystem::temp_directory_path() / "kit_forms_test.png").string();
  ASSERT_TRUE(TestDriver::SavePng(*f, path));
  QImage png(QString::fromStdString(path));
  ASSERT_FALSE(png.isNull());
  EXPECT_GE(png.width(), 320);
  EXPECT_GE(png.height(), 200);
  // The red panel sits at its place on the white client area.
  QColor panel = png.pixelColor(50, 165);
  EXPECT_EQ(panel, QColor(255, 0, 0));
  QColor background = png.pixelColor(150, 170);
  EXPECT_EQ(background, QColor(255, 255, 255));
  // The label's text leaves dark pixels inside the group box.
  int dark = 0;
  for (int y = 40; y < 60; ++y)
    for (int x = 20; x < 90; ++x)
      if (png.pixelColor(x, y).lightness() < 100) ++dark;
  EXPECT_GT(dark, 10);
  std::filesystem::remove(path);
}

}  // namespace

namespace {

TEST(Forms, PlacementTextRestoresPositionAndSize) {
  TestDriver drv;
  auto* a = new TVentana;
  a->New();
  a->Show();
  a->Move(40, 60);
  a->Resize(300, 150);
  std::string saved = a->Placement();
  EXPECT_FALSE(saved.empty());
  auto* b = new TVentana;
  b->New();
  b->SetPlacement(saved);
  b->Show();
  EXPECT_EQ(b->Width(), 300);
  EXPECT_EQ(b->Height(), 150);
  b->SetPlacement("not a placement");  // ignored
  EXPECT_EQ(b->Width(), 300);
}

}  // namespace

namespace {

// The picture menu's areas: flat picture buttons without a picture of
// their own, standing over the window's background picture.
class TMenuDibujado : public TForm {
 protected:
  void CreateForm() override {
    SetClientSize(200, 120);
    SetPicture("fondo_rojo");
    auto* area = new TBtnBmp(this, "btnA");
    area->SetFlat(true);
    area->SetBounds(20, 20, 120, 80);
  }
};

}  // namespace

TEST(Forms, AFlatPictureButtonUnderThePointerKeepsThePictureBehindIt) {
  TestDriver drv;
  const std::string folder = (std::filesystem::temp_directory_path() / "kit-fondo").string();
  std::filesystem::create_directories(folder);
  QImage fondo(200, 120, QImage::Format_RGB32);
  fondo.fill(QColor(200, 30, 30));
  ASSERT_TRUE(fondo.save(QString::fromStdString(folder + "/fondo_rojo.png")));
  App().AddResourceFolder(folder);

  auto* menu = new TMenuDibujado;
  menu->Show();
  QWidget* area = TestDriver::Get(*menu, "btnA").impl().widget;
  area->setAttribute(Qt::WA_UnderMouse, true);
  QImage shot = menu->impl().widget->grab().toImage();
  // The middle of the hovered area still shows the red picture.
  QColor middle = shot.pixelColor(80, 60 + (shot.height() - 120));
  EXPECT_GT(middle.red(), 150);
  EXPECT_LT(middle.green(), 80);
  menu->Close();
}

namespace hr::kit {
namespace {

// With Enter as Tab, Enter in an edit moves on to the next control that
// takes the focus (a disabled one is passed over) and presses no button;
// on a button it presses it.
TEST(Forms, EnterAsTabMovesToTheNextControl) {
  TestDriver drv;
  App().lEnterAsTab = true;
  TForm form;
  form.SetClientSize(300, 200);
  auto* a = new TEdit(&form, "a");
  auto* off = new TEdit(&form, "off");
  off->SetEnabled(false);
  auto* b = new TMaskEdit(&form, "b");
  b->SetPicture("999");
  auto* ok = new TButton(&form, "ok");
  ok->SetDefault(true);
  int pressed = 0;
  ok->OnClick = [&] { ++pressed; };
  std::vector<std::string> moves;
  int top = 10;
  for (TControl* c : std::vector<TControl*>{a, off, b, ok}) {
    c->SetBounds(10, top, 120, 22);
    top += 30;
  }
  for (TControl* c : std::vector<TControl*>{a, off, b}) {
    c->OnEnter = [&moves, c] { moves.push_back("enter " + c->Name()); };
    c->OnExit = [&moves, c] { moves.push_back("exit " + c->Name()); };
  }
  form.Show();
  TestDriver::PressEnter(*a);
  EXPECT_EQ(moves, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
  EXPECT_EQ(pressed, 0);
  TestDriver::PressEnter(*b);
  EXPECT_EQ(moves.back(), "exit b");
  EXPECT_EQ(pressed, 0);
  App().lEnterAsTab = false;
  TestDriver::PressEnter(*a);
  EXPECT_EQ(pressed, 1);
}

}  // namespace
}  // namespace hr::kit
namespace {

class TApretado : public TForm {
 protected:
  void CreateForm() override {
    SetClientSize(300, 200);
    auto* cabe = new TLabel(this, "lblCabe");
    cabe->SetText("Total");
    cabe->SetBounds(10, 10, 80, 16);
    auto* corta = new TLabel(this, "lblCorta");
    corta->SetText("Tipo de movimiento:");
    corta->SetBounds(10, 30, 40, 16);
    auto* dos = new TLabel(this, "lblDosLineas");
    dos->SetText("Total \npagado");
    dos->SetBounds(10, 50, 80, 12);
    auto* boton = new TButton(this, "btnLargo");
    boton->SetText("Generar Plantilla General");
    boton->SetBounds(10, 70, 60, 24);
    auto* caja = new TCheckBox(this, "chkCabe");
    caja->SetText("Activo");
    caja->SetBounds(10, 100, 120, 20);
    auto* oculta = new TCheckBox(this, "chkOculta");
    oculta->SetText("Descanso");
    oculta->SetBounds(10, 130, 30, 20);
    oculta->SetVisible(false);
  }
};

}  // namespace

TEST(Forms, TextsWiderOrTallerThanTheirControlsAreFound) {
  TestDriver drv;
  auto* f = new TApretado;
  f->Show();
  std::vector<std::string> names;
  for (const std::string& line : TestDriver::OverflowingTexts(*f))
    names.push_back(line.substr(0, line.find(':')));
  EXPECT_EQ(names, (std::vector<std::string>{"lblCorta", "lblDosLineas", "btnLargo", "chkOculta"}));
  // The driver checked the window when it showed, and left its picture.
  EXPECT_EQ(drv.WindowsSeen(), std::vector<std::string>{"TApretado"});
  ASSERT_EQ(drv.TextOverflowsSeen().size(), 4u);
  EXPECT_EQ(drv.TextOverflowsSeen()[0].rfind("TApretado: lblCorta: Tipo de movimiento:", 0), 0u);
  EXPECT_TRUE(std::filesystem::exists(hr::os::programFolder() + "/windows/TApretado.png"));
  f->Close();
  // Shown on purpose: its findings are taken, so the test main's rule does
  // not fail the test for them.
  std::vector<std::string> kept;
  for (const TextOverflow& o : TakeTextOverflows()) kept.push_back(o.window + " " + o.control);
  EXPECT_EQ(kept, (std::vector<std::string>{"TApretado lblCorta", "TApretado lblDosLineas",
                                            "TApretado btnLargo", "TApretado chkOculta"}));
}

namespace {

// A window laid out in design pixels, with a bold label and a browse.
class TEscalada : public TForm {
 protected:
  void CreateForm() override {
    SetClientSize(400, 200);
    auto* label = new TLabel(this, "lblTitulo");
    label->SetText("Total pagado");
    Font bold;
    bold.name = "Tahoma";
    bold.size = 10;
    bold.bold = true;
    label->SetFont(bold);
    label->SetBounds(10, 10, 120, 20);
    auto* browse = new TArrayBrowse(this, "brwDatos");
    browse->SetBounds(10, 40, 300, 120);
    browse->SetArray(hr::Value(hr::Array{hr::Value(hr::Array{hr::Value("uno")})}), {"Columna"});
    browse->Column(1)->SetWidth(100);
  }
};

struct Screen {
  QRect client, label, browse;
  int labelPixels, column;
};

Screen onScreen(TForm& w) {
  auto* label = TestDriver::Get(w, "lblTitulo").impl().widget.data();
  auto* browse = TestDriver::Get(w, "brwDatos").impl().widget.data();
  auto* view = browse->findChild<QTableView*>();
  return {w.impl().container->geometry(), label->geometry(), browse->geometry(),
          label->font().pixelSize(), view->columnWidth(0)};
}

// Back to the designed size whatever a test left.
struct ScaleGuard {
  ~ScaleGuard() {
    App().SetAutoScale(false);
    App().SetScale(100);
  }
};

TEST(Forms, TheApplicationsScaleLaysOutOpenAndNewWindows) {
  TestDriver driver;
  ScaleGuard guard;
  App().SetAutoScale(false);
  App().SetScale(100);
  auto* antes = new TEscalada;
  antes->New();
  antes->Show();
  Screen normal = onScreen(*antes);
  EXPECT_EQ(normal.client.size(), QSize(400, 200));
  EXPECT_EQ(normal.label, QRect(10, 10, 120, 20));
  int appFont = QApplication::font().pixelSize();

  App().SetScale(125);
  // The open window follows: positions, sizes and fonts.
  Screen grande = onScreen(*antes);
  EXPECT_EQ(grande.client.size(), QSize(500, 250));
  EXPECT_EQ(grande.label, QRect(13, 13, 150, 25));
  EXPECT_EQ(grande.browse, QRect(13, 50, 375, 150));
  EXPECT_EQ(grande.labelPixels, std::lround(normal.labelPixels * 1.25));
  EXPECT_EQ(grande.column, 125);
  EXPECT_EQ(QApplication::font().pixelSize(), std::lround(appFont * 1.25));
  // The program still sees what it asked for.
  EXPECT_EQ(antes->ClientWidth(), 400);
  EXPECT_EQ(TestDriver::Get(*antes, "lblTitulo").Left(), 10);
  EXPECT_EQ(TestDriver::Get<TArrayBrowse>(*antes, "brwDatos").Column(1)->Width(), 100);

  // A window made now is built at the scale.
  auto* despues = new TEscalada;
  despues->New();
  despues->Show();
  Screen nueva = onScreen(*despues);
  EXPECT_EQ(nueva.client, grande.client);
  EXPECT_EQ(nueva.label, grande.label);
  EXPECT_EQ(nueva.labelPixels, grande.labelPixels);
  EXPECT_EQ(nueva.column, grande.column);

  // Automatic: the designed size in the screen's logical pixels, whatever
  // the per cent says.
  App().SetAutoScale(true);
  EXPECT_EQ(onScreen(*antes).client.size(), QSize(400, 200));
  EXPECT_EQ(onScreen(*despues).label, normal.label);
  EXPECT_EQ(onScreen(*despues).labelPixels, normal.labelPixels);
  EXPECT_EQ(QApplication::font().pixelSize(), appFont);
}

}  // namespace

namespace {

// A status text of any length is cut at the window's edge: a preview whose
// bar lists many warnings keeps the width it was given.
TEST(Forms, AStatusTextNeverWidensItsWindow) {
  TestDriver drv;
  auto* form = new TForm;
  form->New();
  form->SetClientSize(300, 200);
  auto* bar = new TStatusBar(form, "sbAvisos");
  form->Show();
  const int width = form->impl().widget->width();
  std::string avisos;
  for (int i = 1; i <= 60; ++i) avisos += (i > 1 ? " | " : "") + std::string("Falta el conjunto Datos") + std::to_string(i);
  bar->SetText(avisos);
  TestDriver::ProcessEvents();
  EXPECT_EQ(form->impl().widget->width(), width);
  EXPECT_EQ(bar->Text(), avisos);
  form->Close();
}

// Windows larger than the screen, or placed off it: the free area of the
// offscreen screen holds them after they show.
TEST(Forms, AWindowShowsInsideTheScreen) {
  TestDriver drv;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // One that lays itself out again when resized is made to fit.
  auto* preview = new TForm;
  preview->New();
  preview->SetClientSize(screen.width() + 300, screen.height() + 200);
  int resized = 0;
  preview->OnResize = [&] { ++resized; };
  preview->Show();
  TestDriver::ProcessEvents();
  EXPECT_TRUE(screen.contains(preview->impl().widget->frameGeometry()))
      << preview->impl().widget->frameGeometry().width() << "x" << preview->impl().widget->frameGeometry().height();
  EXPECT_GT(resized, 0);
  // One whose controls sit at fixed places keeps its size, its corner on the screen.
  auto* fixed = new TForm;
  fixed->New();
  fixed->SetClientSize(screen.width() + 300, 100);
  fixed->impl().widget->move(screen.right() - 50, screen.bottom() - 20);
  fixed->Show();
  EXPECT_EQ(fixed->impl().widget->width(), detail::scaled(screen.width() + 300));
  const QRect frame = fixed->impl().widget->frameGeometry();
  EXPECT_EQ(frame.left(), screen.left());  // too wide: its left edge shows
  EXPECT_LE(frame.bottom(), screen.bottom());
  EXPECT_GE(frame.top(), screen.top());
  preview->Close();
  fixed->Close();
}

// A window opened without waiting, owned by another, closes with it.
TEST(Forms, OwnedWindowsCloseWithTheirOwner) {
  TestDriver drv;
  auto* owner = new TForm;
  owner->New();
  owner->SetClientSize(200, 100);
  owner->Show();
  auto* owned = new TForm;
  owned->New(owner);
  owned->SetClientSize(100, 50);
  owned->Show();
  auto* other = new TForm;  // owned by no window
  other->New();
  other->SetClientSize(100, 50);
  other->Show();
  ASSERT_TRUE(owned->IsOpen());
  owner->Close();
  EXPECT_FALSE(owned->IsOpen());
  EXPECT_TRUE(other->IsOpen());
  other->Close();
}

}  // namespace
