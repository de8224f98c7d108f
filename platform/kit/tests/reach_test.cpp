// The test programs' rule that every control a window shows lies where the
// user can see and reach it: inside its parent's visible area and under no
// sibling.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/kit/kit.h"
#include "platform/kit/reach.h"
#include "platform/kit/testdriver.h"
#include "platform/kit/testsupport/textfitlistener.h"
#include "platform/kit/textfit.h"

using namespace hr::kit;

namespace {

using Build = std::function<void(TControl* client)>;

// A 300x200 window whose controls the case lays out.
class TVentana : public TForm {
 public:
  explicit TVentana(Build build) : build_(std::move(build)) {}

 protected:
  void CreateForm() override {
    SetClientSize(300, 200);
    build_(this);
  }

 private:
  Build build_;
};

// A program page 400 wide in a folder 200 wide.
class TPaginaAncha : public TFolderPage {
 public:
  explicit TPaginaAncha(TFolder* folder) : TFolderPage(folder, "Datos") {
    SetBounds(0, 0, 400, 100);
    auto* b = new TButton(this, "btnLejos");
    b->SetText("Ir");
    b->SetBounds(250, 10, 40, 24);
  }
};

TButton* button(TControl* parent, const char* name, int left, int top, int w = 60, int h = 24) {
  auto* b = new TButton(parent, name);
  b->SetText("Ok");
  b->SetBounds(left, top, w, h);
  return b;
}

TLabel* label(TControl* parent, const char* name, const char* text, int left, int top, int w) {
  auto* l = new TLabel(parent, name);
  l->SetText(text);
  l->SetBounds(left, top, w, 16);
  return l;
}

struct Case {
  const char* how;
  Build build;
  std::vector<std::string> expected;  // the failures, in the listener's words
};

TEST(Reach, TheTestMainsListenerFailsATestForEveryControlOutOfSight) {
  const std::string ventana = "window TVentana, control ";
  const std::vector<Case> cases = {
      {"controls inside the window, a label beside its edit, controls in and on a group box",
       [](TControl* c) {
         auto* fondo = new TImage(c, "oFondo");  // a backdrop under everything
         fondo->SetBounds(0, 0, 300, 200);
         // The label's box reaches under the edit; its text does not.
         label(c, "lblNombre", "Nombre", 10, 12, 120);
         auto* e = new TEdit(c, "txtNombre");
         e->SetBounds(70, 10, 150, 21);
         auto* g = new TGroupBox(c, "grpOpciones");
         g->SetText("Opciones");
         g->SetBounds(10, 40, 280, 100);
         button(g, "btnDentro", 10, 20);        // a child of the box
         button(c, "btnEncima", 100, 70);       // a sibling laid on its face
         button(c, "btnSalir", 240, 176, 60, 24);  // to the last pixel
       },
       {}},
      {"a button past the right edge",
       [](TControl* c) { button(c, "btnDerecha", 250, 10, 80); },
       {ventana + "btnDerecha: out of sight, past the right edge by 30 px"}},
      {"an edit past the bottom",
       [](TControl* c) {
         auto* e = new TEdit(c, "txtAbajo");
         e->SetBounds(10, 190, 100, 21);
       },
       {ventana + "txtAbajo: out of sight, past the bottom edge by 11 px"}},
      {"a button inside a group box, past the box's bottom",
       [](TControl* c) {
         auto* g = new TGroupBox(c, "grpDatos");
         g->SetBounds(10, 10, 200, 60);
         button(g, "btnGuardar", 10, 50);
       },
       {ventana + "btnGuardar: out of sight, past the bottom edge by 14 px"}},
      {"a button under a button made after it",
       [](TControl* c) {
         button(c, "btnAbajo", 10, 10);
         button(c, "btnArriba", 50, 20);
       },
       {ventana + "btnAbajo: out of sight, under btnArriba"}},
      {"a label's text under an edit",
       [](TControl* c) {
         label(c, "lblTapada", "Nombre del trabajador", 10, 12, 140);
         auto* e = new TEdit(c, "txtEncima");
         e->SetBounds(40, 10, 150, 21);
       },
       {ventana + "lblTapada: out of sight, under txtEncima"}},
      {"a group box's caption under a button",
       [](TControl* c) {
         auto* g = new TGroupBox(c, "grpTitulo");
         g->SetText("Periodo");
         g->SetBounds(10, 40, 200, 100);
         button(c, "btnSobreTitulo", 12, 36);
       },
       {ventana + "grpTitulo: out of sight, under btnSobreTitulo"}},
      {"a button under a group box made after it",
       [](TControl* c) {
         button(c, "btnDebajo", 30, 70);
         auto* g = new TGroupBox(c, "grpTapa");
         g->SetBounds(10, 40, 200, 100);
       },
       {ventana + "btnDebajo: out of sight, under grpTapa"}},
      {"a disabled button under the padlock that marks it",
       [](TControl* c) {
         button(c, "btnBloqueado", 10, 10)->SetEnabled(false);
         auto* candado = new TImage(c, "imgCandado");
         candado->SetBounds(40, 14, 30, 20);
       },
       {}},
      {"a hidden control is not seen",
       [](TControl* c) { button(c, "btnOculto", 280, 190)->SetVisible(false); },
       {}},
      {"a page's control past the folder's page area",
       [](TControl* c) {
         auto* folder = new TFolder(c, "oFolder");
         folder->SetBounds(10, 10, 200, 150);
         new TPaginaAncha(folder);
       },
       {"window TVentana/TPaginaAncha, control btnLejos: out of sight, past the right edge"}},
  };
  WatchTextOverflows(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    std::vector<std::string> failures;
    {
      TestDriver driver;
      auto* f = new TVentana(c.build);
      f->Show();
      f->Close();
      failures = test::OutOfSightFailures();
    }
    EXPECT_EQ(test::OutOfSightFailures(), std::vector<std::string>{});
    ASSERT_EQ(failures.size(), c.expected.size()) << testing::PrintToString(failures);
    for (size_t i = 0; i < failures.size(); ++i)
      EXPECT_EQ(failures[i].substr(0, c.expected[i].size()), c.expected[i]);
  }
}

}  // namespace
