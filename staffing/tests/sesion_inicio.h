// A signed-in session of plantillas, through its main window, for the tests of the
// work windows: the main window open for a user and a company, the vacancy
// windows registered, and a way to open one of them as the main window
// would.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/testdriver.h"
#include "platform/core/text.h"
#include "staffing/config.h"
#include "staffing/plantillas.h"
#include "database/testsupport/demofolder.h"
#include "staffing/tests/windows.h"
#include "staffing/tinicio.h"
#include "staffing/vacantes.h"
#include "staffing/ventanas.h"

namespace staffing::test {

class SesionTest : public ::testing::Test {
 protected:
  hr::database::test::DemoFolder folder;
  hr::kit::TestDriver driver;
  TInicio* inicio = nullptr;

  // Signs the user in for the company (slot text, eight places) and shows
  // the main window.
  void abre(const std::string& usuario, const std::string& empresa = "       1") {
    declareSession(usuario);
    registerVacancyWindows();
    hr::kit::AppData()["Empresa"] = empresa;
    writeConfig("VARIABLES", "Empresa", hr::AllTrim(empresa));
    hr::kit::AppData()["NombreEmpresa"] = std::string("MANUFACTURAS EJEMPLO DEL BAJIO, S.A. DE C.V.");
    auto* window = new TInicio;
    window->New(&hr::kit::App());
    window->Show();
    inicio = openWindow<TInicio>();
    ASSERT_NE(inicio, nullptr);
    driver.ClearBoxes();
  }

  // Opens a registered window modally as the main window does; the script
  // given to the driver for its class runs while it is open.
  void ventana(const std::string& clase) {
    ASSERT_TRUE(openStaffingWindow(
        clase, {inicio->CNX, hr::kit::AppData().Get("Empresa").asText(), inicio->NombreEmpresa,
                inicio->objUsuario}));
  }

  // A user with one profile of the staffing system granting these options.
  void usuario(const std::string& nombre, const std::string& email,
               std::initializer_list<const char*> opciones) {
    folder.exec("insert into usuarios (usuario, password, descripcion, email) values ('" +
                sql(nombre) + "', '', 'USUARIO " + sql(nombre) + "', " +
                (email.empty() ? std::string("NULL") : "'" + email + "'") + ")");
    folder.exec("insert into perfiles (descripcion, sistema, empresas) values ('" + sql(nombre) +
                "', 'PL', '{}')");
    folder.exec("insert into perfil_usuarios (idperfil, usuario) select idperfil, '" +
                sql(nombre) + "' from perfiles where descripcion = '" + sql(nombre) + "'");
    for (const char* opcion : opciones)
      folder.exec(
          "insert into perfil_funcion (funcion, opcion, idperfil) select funcion, opcion, "
          "idperfil from opciones o, perfiles p where o.sistema = 'PL' and opcion = '" +
          std::string(opcion) + "' and p.descripcion = '" + sql(nombre) + "'");
  }

  std::vector<std::string> textos() const {
    std::vector<std::string> t;
    for (const auto& b : driver.Boxes()) t.push_back(b.text);
    return t;
  }

  static std::string sql(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out;
  }
};

}  // namespace staffing::test
