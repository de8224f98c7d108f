// The SMTP settings window and the two recipient lists on a demo folder.
#include <gtest/gtest.h>

#include "common/scramble.h"
#include "platform/kit/testdriver.h"
#include "staffing/tconfiguramailplantillas.h"
#include "staffing/tests/sesion_inicio.h"
#include "staffing/tpuedevervacantes.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

class ConfiguraMailTest : public test::SesionTest {
 protected:
  // The stored row, column by column, or nothing.
  std::vector<std::string> fila() {
    auto rows = folder.query("exec getConfiguraMail ");
    std::vector<std::string> out;
    if (rows.rows.empty()) return out;
    for (const auto& v : rows.rows.front()) out.push_back(v.asText());
    return out;
  }

  // Opens the window, runs the script inside it and reports whether the
  // window was still open when the script ended.
  bool conVentana(std::function<void(TConfiguraMailPlantillas&)> script) {
    bool abierta = false;
    driver.OnModal<TConfiguraMailPlantillas>([&](TConfiguraMailPlantillas& w) {
      script(w);
      abierta = true;
      w.Close();
    });
    ventana("TConfiguraMailPlantillas");
    return abierta;
  }

  static void llena(TConfiguraMailPlantillas& w, const std::string& password) {
    TestDriver::Type(*w.txtServidor, "127.0.0.1 ");
    TestDriver::Type(*w.txtDireccion1, " nominas@example.test");
    TestDriver::Type(*w.txtPuerto, "2525");
    TestDriver::Click(*w.chkAutenticacion);
    TestDriver::Select(*w.cmbTipoAut, "AUTH PLAIN");
    TestDriver::Type(*w.txtauser, "nominas ");
    TestDriver::Type(*w.txtPassword, password);
    TestDriver::Click(*w.optSSLNo);
    TestDriver::Type(*w.txtNombre, "  Ana Pérez ");
    TestDriver::Type(*w.txtPuesto, " Jefa de RH ");
    TestDriver::Type(*w.txtRHMail, " rh@example.test ");
  }
};

TEST_F(ConfiguraMailTest, NeverSavedOpensEmpty) {
  abre("Administrador");
  conVentana([](TConfiguraMailPlantillas& w) {
    for (auto* e : {w.txtServidor, w.txtDireccion1, w.txtPuerto, w.txtauser, w.txtPassword,
                    w.txtNombre, w.txtPuesto, w.txtRHMail})
      EXPECT_EQ(e->Text(), "") << e->Name();
    EXPECT_EQ(w.cmbTipoAut->Text(), "Automatically");
    EXPECT_EQ(w.cmbTipoAut->ItemCount(), 6);
    EXPECT_FALSE(w.chkAutenticacion->Checked());
    EXPECT_FALSE(w.optSSLSi->Checked());
    EXPECT_FALSE(w.optSSLNo->Checked());
  });
  EXPECT_TRUE(fila().empty());
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(ConfiguraMailTest, SavedRowKeepsWhatWasTypedAndTheScrambledPassword) {
  abre("Administrador");
  const std::string password = "O'Brien ,-./ ";
  EXPECT_TRUE(conVentana([&](TConfiguraMailPlantillas& w) { llena(w, password); TestDriver::Click(TestDriver::Get(w, "Guardar")); }));
  EXPECT_EQ(textos(), std::vector<std::string>{"Datos Guardados"});
  std::vector<std::string> esperada{"127.0.0.1 ",  " nominas@example.test", "2525", "No",
                                    "nominas ",    hr::common::EncriptaPWD(password).text,
                                    "Si",          "AUTH PLAIN", "Ana Pérez", "Jefa de RH",
                                    "No",          "Si",          "rh@example.test"};
  EXPECT_EQ(fila(), esperada);
  EXPECT_NE(fila()[5], password);

  // Opened again, every field shows what was saved, the password in clear.
  driver.ClearBoxes();
  conVentana([&](TConfiguraMailPlantillas& w) {
    EXPECT_EQ(w.txtServidor->Text(), "127.0.0.1 ");
    EXPECT_EQ(w.txtPassword->Text(), password);
    EXPECT_EQ(w.cmbTipoAut->Text(), "AUTH PLAIN");
    EXPECT_TRUE(w.chkAutenticacion->Checked());
    EXPECT_FALSE(w.optSSLSi->Checked());
    EXPECT_TRUE(w.optSSLNo->Checked());
    EXPECT_EQ(w.txtNombre->Text(), "Ana Pérez");
    EXPECT_EQ(w.txtRHMail->Text(), "rh@example.test");
    // Saving again keeps one row.
    TestDriver::Click(TestDriver::Get(w, "Guardar"));
  });
  EXPECT_EQ(folder.value("select count(*) from configuracion_mail").asInt(), 1);
  EXPECT_TRUE(driver.Boxes().size() == 1 && driver.Boxes()[0].text == "Datos Guardados");
}

TEST_F(ConfiguraMailTest, FailedSaveStoresNothingAndStaysOpen) {
  struct Case {
    const char* what;
    std::string password;
    bool dropProcedure;
    std::vector<std::string> boxes;
  };
  std::vector<Case> cases{
      {"a character outside Windows-1252", "clave✓", false,
       {"encripta\ncharacter 6 is not in Windows-1252", "No se pudo actualizar la configuracion del mail"}},
      {"procedure missing", "clave", true, {"", "No se pudo actualizar la configuracion del mail"}},
  };
  for (const auto& c : cases) {
    abre("Administrador");
    if (c.dropProcedure) folder.exec("drop procedure updateConfiguraMail");
    bool abierta = conVentana([&](TConfiguraMailPlantillas& w) {
      llena(w, c.password);
      TestDriver::Click(TestDriver::Get(w, "Guardar"));
      EXPECT_EQ(w.txtServidor->Text(), "127.0.0.1 ") << c.what;
    });
    EXPECT_TRUE(abierta) << c.what;
    EXPECT_TRUE(fila().empty()) << c.what;
    ASSERT_EQ(driver.Boxes().size(), 2u) << c.what;
    if (c.dropProcedure) {
      EXPECT_EQ(driver.Boxes()[0].caption, "Xailer: DataControls error");
    } else {
      EXPECT_EQ(driver.Boxes()[0].caption, "ENCRIPTACION INCOMPLETA");
      EXPECT_EQ(driver.Boxes()[0].text, c.boxes[0]);
      EXPECT_EQ(driver.Boxes()[0].text.find("clave"), std::string::npos);
    }
    EXPECT_EQ(driver.Boxes()[1].text, c.boxes[1]) << c.what;
    inicio->Close();
  }
}

// AUTH MSN cannot be used to send here: saving with it is refused in Spanish
// and nothing is stored; the window stays open to choose another.
TEST_F(ConfiguraMailTest, AuthMsnIsRefusedWhenSaving) {
  abre("Administrador");
  bool abierta = conVentana([&](TConfiguraMailPlantillas& w) {
    llena(w, "clave");
    TestDriver::Select(*w.cmbTipoAut, "AUTH MSN");
    TestDriver::Click(TestDriver::Get(w, "Guardar"));
    EXPECT_EQ(w.cmbTipoAut->Text(), "AUTH MSN");
  });
  EXPECT_TRUE(abierta);
  EXPECT_TRUE(fila().empty());
  ASSERT_EQ(driver.Boxes().size(), 1u);
  EXPECT_EQ(driver.Boxes()[0].kind, hr::kit::BoxKind::Stop);
  EXPECT_EQ(driver.Boxes()[0].text,
            "La autenticación AUTH MSN no está disponible en este sistema.\nElija otro tipo de "
            "autenticación; no se guardó nada.");
}

TEST_F(ConfiguraMailTest, RowOfTheOtherProgramWithAnUnreadablePasswordIsReported) {
  // Bytes that are no UTF-8 cannot be a scramble this program wrote.
  folder.exec("exec updateConfiguraMail 's','a','25','No','u','" + std::string("\xff\xfe") +
              "','Si','AUTH LOGIN','n','p','No','No','r'");
  abre("Administrador");
  conVentana([](TConfiguraMailPlantillas& w) { EXPECT_EQ(w.txtauser->Text(), "u"); });
  ASSERT_FALSE(driver.Boxes().empty());
  EXPECT_EQ(driver.Boxes()[0].caption, "DESENCRIPTAR INCOMPLETO");
}

// ---- recipient lists

class ListasTest : public test::SesionTest {
 protected:
  std::vector<std::string> lista(const char* tabla, int empresa) {
    auto rows = folder.query(std::string("select usuario from ") + tabla +
                             " where idempresa=" + std::to_string(empresa) + " order by usuario");
    std::vector<std::string> out;
    for (const auto& r : rows.rows) out.push_back(r[0].asText());
    return out;
  }
  // Selects a user of the system list by name.
  static void elige(hr::kit::TArrayBrowse& browse, const std::string& usuario) {
    const hr::Value shown = browse.aArray();
    const auto& rows = shown.asArray();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i][1].asText() == usuario) return TestDriver::SelectRow(browse, int(i) + 1);
    FAIL() << usuario << " is not listed";
  }
  static std::vector<std::string> mostrados(hr::kit::TArrayBrowse& browse) {
    std::vector<std::string> out;
    const hr::Value shown = browse.aArray();
    for (const auto& r : shown.asArray()) out.push_back(r[1].asText());
    return out;
  }
};

TEST_F(ListasTest, EachWindowKeepsItsOwnTableAndCompany) {
  usuario("anabel", "anabel@example.test", {});
  usuario("ana", "", {});
  usuario("O'Brien", "obrien@example.test", {});
  struct Case {
    const char* clase;
    const char* tabla;
    const char* caption;
    const char* yaAsignado;
  } cases[] = {
      {"TPuedeVerVacantes", "plantillas_VacanteVe", "Usuarios que pueden ver vacantes disponibles",
       "El usuario ya fue asignado para ver vacantes."},
      {"TPuedeContratarVacantes", "plantillas_VacanteContrata",
       "Usuarios que pueden contratar vacantes disponibles",
       "El usuario ya fue asignado para contratar vacantes."},
  };
  for (const auto& c : cases) {
    // Company 1 starts with an empty list; company 2 lists anabel already.
    folder.exec(std::string("delete from ") + c.tabla);
    folder.exec(std::string("insert into ") + c.tabla + " values (2, 'anabel')");
    abre("Administrador");
    driver.OnModal(c.clase, [&](hr::kit::TForm& f) {
      auto& w = dynamic_cast<TListaVacantes&>(f);
      EXPECT_EQ(w.Text(), c.caption);
      EXPECT_EQ(TestDriver::Get(w, "btnAgregar").ToolTip(), "Agregar CC\r\n");
      EXPECT_EQ(TestDriver::OverflowingTexts(w), std::vector<std::string>{}) << c.clase;
      EXPECT_TRUE(mostrados(*w.arrayAutorizan).empty());  // company 2's row is not ours
      // Eliminar on an empty list does nothing.
      TestDriver::Click(TestDriver::Get(w, "btnEliminar"));
      for (const char* u : {"anabel", "ana", "O'Brien", "ana"}) {
        elige(*w.arrayEmpleados, u);
        TestDriver::Click(TestDriver::Get(w, "btnAgregar"));
      }
      EXPECT_EQ(mostrados(*w.arrayAutorizan), (std::vector<std::string>{"ana", "anabel", "O'Brien"}));
      // O'Brien comes out again.
      elige(*w.arrayAutorizan, "O'Brien");
      TestDriver::Click(TestDriver::Get(w, "btnEliminar"));
      EXPECT_EQ(mostrados(*w.arrayAutorizan), (std::vector<std::string>{"ana", "anabel"}));
      w.Close();
    });
    ventana(c.clase);
    EXPECT_EQ(textos(), std::vector<std::string>{c.yaAsignado}) << c.clase;
    EXPECT_EQ(lista(c.tabla, 1), (std::vector<std::string>{"ana", "anabel"})) << c.clase;
    EXPECT_EQ(lista(c.tabla, 2), (std::vector<std::string>{"anabel"})) << c.clase;

    // A user removed from the system drops out of the list; his row stays.
    folder.exec("delete from usuarios where usuario='ana'");
    driver.OnModal(c.clase, [&](hr::kit::TForm& f) {
      auto& w = dynamic_cast<TListaVacantes&>(f);
      EXPECT_EQ(mostrados(*w.arrayAutorizan), (std::vector<std::string>{"anabel"}));
      w.Close();
    });
    ventana(c.clase);
    EXPECT_EQ(lista(c.tabla, 1), (std::vector<std::string>{"ana", "anabel"})) << c.clase;
    folder.exec("insert into usuarios (usuario, password) values ('ana', '')");
    inicio->Close();
  }
}

}  // namespace
}  // namespace staffing
