// The job dialogs: what they load, the authorisation rules, and the values
// they hand back (they write nothing themselves).
#include <gtest/gtest.h>

#include <functional>

#include "platform/kit/lists.h"
#include "staffing/tbustabulador.h"
#include "staffing/tests/sesion.h"

namespace staffing {
namespace {

using hr::kit::TComboBox;
using hr::kit::TestDriver;

// Fixture that runs the job dialogs on a test::Sesion, scripting each one while it is shown
// modally.
class PuestoTest : public ::testing::Test {
 protected:
  test::Sesion s;

  template <class T>
  void abre(T& d, std::function<void(T&)> script) {
    // The script is registered before ShowModal, so by the time this returns it has run and the
    // dialog's output fields can be read.
    s.handOff(d);
    s.driver.OnModal<T>(script);
    d.New();
    d.ShowModal();
  }
  static TComboBox& combo(hr::kit::TForm& d, const char* name) {
    return TestDriver::Get<TComboBox>(d, name);
  }
  static std::string enabled(hr::kit::TForm& d) {
    // Gives a mask of the four authoriser lists in order. For example, "1110" means the first
    // three lists are on and the fourth is off.
    std::string e;
    for (const char* name : {"cmbPrimer", "cmbSegundo", "cmbTercero", "cmbCuarta"})
      e += TestDriver::Get(d, name).Enabled() ? "1" : "0";
    return e;
  }
};

TEST_F(PuestoTest, OpensWithTheCompanysListsAndTheirFirstChoices) {
  TBusTabulador d;
  // The cost centre is set with a trailing space before the dialog loads.
  d.centroCostos = "PRO1 ";
  abre<TBusTabulador>(d, [&](TBusTabulador& w) {
    EXPECT_EQ(w.Text(), "Puestos");
    EXPECT_EQ(combo(w, "cmbPuesto").ItemCount(),
              s.folder.value("select count(*) from tabulador where empresa = 1").asInt());
    EXPECT_EQ(combo(w, "cmbPuesto").nIndex(), 1);
    EXPECT_EQ(combo(w, "cmbClases").nIndex(), 3);
    EXPECT_EQ(combo(w, "cmbTipoNomina").nIndex(), 3);
    EXPECT_EQ(combo(w, "cmbHorarios").nIndex(), 1);
    EXPECT_EQ(combo(w, "cmbNivelAutorizacion").Text(), "0-Ninguna");
    EXPECT_EQ(combo(w, "cmbPrimer").ItemCount(),
              s.folder.value("select count(*) from usuarios").asInt());
    EXPECT_EQ(combo(w, "cmbPrimer").nIndex(), 0);
    EXPECT_FALSE(TestDriver::Get(w, "cmbNivelAutorizacion").Enabled());
    EXPECT_EQ(enabled(w), "0000");
    // Loading chose job index 1 without running its change handler, so the pay stays "0" until a
    // job is picked by hand.
    EXPECT_EQ(TestDriver::Get(w, "txtSueldo").Text(), "0");  // no change handler ran
    // An item is the code, "-" and the name.
    auto first = s.folder.query("select ocupacion, actividad from tabulador where empresa = 1");
    EXPECT_EQ(combo(w, "cmbPuesto").Item(1),
              std::to_string(first.rows[0][0].asInt()) + "-" + first.rows[0][1].asText());
    // Picking job 104 runs the handler. The returned pay equals the garantia of job 104 in
    // tabulador.
    TestDriver::Select(TestDriver::Get(w, "cmbPuesto"), "104-");
    TestDriver::Click(TestDriver::Get(w, "btnGuardar"));
  });
  EXPECT_FALSE(d.Sincambios);
  EXPECT_EQ(d.vPuesto.substr(0, 4), "104-");
  EXPECT_EQ(std::stod(d.vSueldo),
            s.folder.value("select garantia from tabulador where empresa = 1 and ocupacion = 104")
                .asNumber());
  EXPECT_EQ(d.vPlazas, "0");
  EXPECT_EQ(d.vSindicalizado, "No");
  EXPECT_EQ(d.vRequiereAut, "No");
  EXPECT_EQ(d.vNivelAutoriza, "0-Ninguna");
  EXPECT_EQ(d.vAutoriza1, "");
}

TEST_F(PuestoTest, FewerThanThreeClassesOrPayrollsReturnEmptyTexts) {
  // Removing the smallest class and payroll type 3 leaves too few items for the default third
  // choice. Nothing is selected, and empty texts come back.
  s.folder.exec(
      "delete from clases where empresa = 1 and clase in (select min(clase) from clases where "
      "empresa = 1)");
  s.folder.exec("delete from nominas where empresa = 1 and tiponom = 3");
  TBusTabulador d;
  abre<TBusTabulador>(d, [&](TBusTabulador& w) {
    EXPECT_EQ(combo(w, "cmbClases").nIndex(), 0);
    TestDriver::Click(TestDriver::Get(w, "btnGuardar"));
  });
  EXPECT_EQ(d.vClase, "");
  EXPECT_EQ(d.vTipoNomina, "");
  // No job was picked by hand, so the pay stays "0".
  EXPECT_EQ(d.vSueldo, "0");
}

TEST_F(PuestoTest, AuthorisationLevelsEnableTheirAuthorisers) {
  struct Step {
    const char* what;
    std::function<void(TBusTabulador&)> act;
    const char* level;
    const char* lists;
  };
  TBusTabulador d;
  abre<TBusTabulador>(d, [&](TBusTabulador& w) {
    // Each step is checked on the level text and the mask of enabled authoriser lists. Going back
    // to one level turns lists two and three off, yet their picks still come back when saved.
    Step steps[] = {
        {"tick", [](TBusTabulador& x) { TestDriver::Click(TestDriver::Get(x, "chkAutorizacion")); },
         "1-Autorizacion", "1000"},
        {"three",
         [](TBusTabulador& x) {
           TestDriver::Select(TestDriver::Get(x, "cmbNivelAutorizacion"), "3-");
         },
         "3-Autorizaciones", "1110"},
        {"pick two and three",
         [](TBusTabulador& x) {
           TestDriver::Select(TestDriver::Get(x, "cmbPrimer"), "Administrador");
           TestDriver::Select(TestDriver::Get(x, "cmbSegundo"), "supervisor");
           TestDriver::Select(TestDriver::Get(x, "cmbTercero"), "Administrador");
         },
         "3-Autorizaciones", "1110"},
        {"back to one",
         [](TBusTabulador& x) {
           TestDriver::Select(TestDriver::Get(x, "cmbNivelAutorizacion"), "1-");
         },
         "1-Autorizacion", "1000"},
    };
    for (auto& step : steps) {
      SCOPED_TRACE(step.what);
      step.act(w);
      EXPECT_EQ(combo(w, "cmbNivelAutorizacion").Text(), step.level);
      EXPECT_EQ(enabled(w), step.lists);
    }
    TestDriver::Click(TestDriver::Get(w, "btnGuardar"));
  });
  EXPECT_EQ(d.vRequiereAut, "Si");
  EXPECT_EQ(d.vNivelAutoriza, "1-Autorizacion");
  EXPECT_EQ(d.vAutoriza1, "Administrador");
  EXPECT_EQ(d.vAutoriza2, "supervisor");
  EXPECT_EQ(d.vAutoriza3, "Administrador");
  EXPECT_EQ(d.vAutoriza4, "");

  TBusTabulador u;
  abre<TBusTabulador>(u, [&](TBusTabulador& w) {
    // Unticking after choosing a level and an authoriser turns every list off and returns empty
    // authorisers. The chosen level text "2-Autorizaciones" is still returned.
    TestDriver::Click(TestDriver::Get(w, "chkAutorizacion"));
    TestDriver::Select(TestDriver::Get(w, "cmbNivelAutorizacion"), "2-");
    TestDriver::Select(TestDriver::Get(w, "cmbPrimer"), "supervisor");
    TestDriver::Click(TestDriver::Get(w, "chkAutorizacion"));  // untick
    EXPECT_EQ(enabled(w), "0000");
    EXPECT_FALSE(TestDriver::Get(w, "cmbNivelAutorizacion").Enabled());
    TestDriver::Click(TestDriver::Get(w, "optSindicalizado"));
    TestDriver::Click(TestDriver::Get(w, "btnGuardar"));
  });
  EXPECT_EQ(u.vRequiereAut, "No");
  EXPECT_EQ(u.vNivelAutoriza, "2-Autorizaciones");
  EXPECT_EQ(u.vAutoriza1 + u.vAutoriza2 + u.vAutoriza3 + u.vAutoriza4, "");
  EXPECT_EQ(u.vSindicalizado, "Si");
}

TEST_F(PuestoTest, LeavingWithoutSavingChangesNothing) {
  struct Case {
    const char* what;
    std::function<void(hr::kit::TForm&)> leave;
  } cases[] = {
      {"Salir", [](hr::kit::TForm& w) { TestDriver::Click(TestDriver::Get(w, "btnSalir")); }},
      {"close box", [](hr::kit::TForm& w) { TestDriver::CloseWindow(w); }},
  };
  // Both the Salir button and the close box must leave sincambios true and plazas at its old "4",
  // although "9" was typed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPuestoMod d;
    d.puesto = "103-OPERADOR DE MAQUINA";
    d.plazas = "4";
    abre<TPuestoMod>(d, [&](TPuestoMod& w) {
      TestDriver::Type(TestDriver::Get(w, "txtPlazas"), "9");
      c.leave(w);
    });
    EXPECT_TRUE(d.sincambios);
    EXPECT_EQ(d.plazas, "4");
  }
}

TEST_F(PuestoTest, TheChangeDialogShowsTheRowWithoutRunningItsHandlers) {
  // The stored class and authoriser are matched whatever their case. An empty or unknown class
  // selects nothing, and an unknown authoriser comes back empty. The tick follows requiereaut, but
  // the level and authoriser lists stay off.
  struct Case {
    const char* what;
    const char* clase;
    const char* autoriza1;
    const char* requiere;
    int claseIndex;  // 0: nothing selected
    bool ticked;
  } cases[] = {
      {"stored texts", "EVEN-PERSONAL EVENTUAL", "supervisor", "Si", -1, true},
      {"in lower case", "even-", "SUPERVISOR", "No", -1, false},
      {"empty class", "", "", "Si", 0, true},
      {"unknown class", "ZZZ-NADA", "nadie", "No", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TPuestoMod d;
    d.puesto = "103-OPERADOR DE MAQUINA ";
    d.sueldo = "380.5";
    d.plazas = "8";
    d.clase = c.clase;
    d.horario = "1-";
    d.sindicalizado = "Si";
    d.requiereaut = c.requiere;
    d.nivelautoriza = "2-Autorizaciones";
    d.autoriza1 = c.autoriza1;
    d.tiponomina = "1-";
    abre<TPuestoMod>(d, [&](TPuestoMod& w) {
      EXPECT_EQ(w.Text(), "PuestoMod");
      EXPECT_FALSE(TestDriver::Get(w, "cmbPuesto").Enabled());
      EXPECT_EQ(
          TestDriver::Get(w, "cmbPuesto").ToolTip(),
          "El puesto es un campo llave y no puede ser modificado, solamente se puede eliminar.");
      // The trailing space of the key is not shown, yet the key is returned unchanged.
      EXPECT_EQ(combo(w, "cmbPuesto").Text(), "103-OPERADOR DE MAQUINA");
      EXPECT_EQ(TestDriver::Get(w, "txtSueldo").Text(), "380.5");
      EXPECT_EQ(TestDriver::Get(w, "txtPlazas").Text(), "8");
      if (c.claseIndex == 0)
        EXPECT_EQ(combo(w, "cmbClases").nIndex(), 0);
      else
        EXPECT_EQ(combo(w, "cmbClases").Text(), "EVEN-PERSONAL EVENTUAL");
      EXPECT_EQ(TestDriver::Get<hr::kit::TCheckBox>(w, "chkAutorizacion").Checked(), c.ticked);
      EXPECT_FALSE(TestDriver::Get(w, "cmbNivelAutorizacion").Enabled());
      EXPECT_EQ(enabled(w), "0000");
      EXPECT_EQ(combo(w, "cmbNivelAutorizacion").Text(), "2-Autorizaciones");
      EXPECT_EQ(TestDriver::Get<hr::kit::TRadioButton>(w, "optSindicalizado").Checked(), true);
      TestDriver::Click(TestDriver::Get(w, "btnGuardar"));
    });
    EXPECT_FALSE(d.sincambios);
    EXPECT_EQ(d.puesto, "103-OPERADOR DE MAQUINA ");  // the key comes back as it came
    EXPECT_EQ(d.autoriza1, std::string(c.autoriza1).empty() || std::string(c.autoriza1) == "nadie"
                               ? ""
                               : "supervisor");
    EXPECT_EQ(d.requiereaut, c.ticked ? "Si" : "No");
  }
}

}  // namespace
}  // namespace staffing
