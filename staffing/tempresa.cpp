/*
 * Builds the company-choice window. FormInitialize opens the connection and either hands over to
 * the login window, when the session has no known user, or fills the grid through CargaEmpresas.
 * CargaEmpresas gets the allowed numbers from profileCompanies, which reads the profile's empresas
 * text and parses it with companyList, and then queries those companies, all of them, or none.
 * Accepting writes the chosen company, padded to eight characters, to the config file and to
 * AppData, then opens TInicio and closes this window. The "UsuarioGet" slot is shared state:
 * FormInitialize may clear it and CargaEmpresas reads it.
 */
#include "staffing/tempresa.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/msgbox.h"
#include "staffing/config.h"
#include "staffing/tinicio.h"
#include "staffing/tlogin.h"

namespace staffing {

using hr::kit::App;
using hr::kit::AppData;

// Trims the text, drops the braces and checks each comma-separated item. For example "{ 1, 3 }"
// gives the items "1" and "3" and returns "1,3", while "{1,,2}" and "{1,x}" return nullopt.
std::optional<std::string> companyList(const hr::Value& empresas) {
  if (!empresas.isText()) return std::nullopt;
  std::string braced = hr::AllTrim(empresas.asText());
  if (braced.size() < 2 || braced.front() != '{' || braced.back() != '}') return std::nullopt;
  std::string inner = braced.substr(1, braced.size() - 2);
  if (inner.empty()) return std::string();
  std::string list;
  size_t pos = 0;
  // The loop runs while pos is at most the length, so a trailing comma as in "{1,}" yields one
  // more empty item, which is rejected. After the last item pos becomes length plus one and the
  // loop ends.
  while (pos <= inner.size()) {
    size_t comma = inner.find(',', pos);
    if (comma == std::string::npos) comma = inner.size();
    std::string item = hr::AllTrim(inner.substr(pos, comma - pos));
    // Digits only and at most nine of them, so every item is a plain number that can go into the
    // IN list as it is.
    if (item.empty() || item.size() > 9 ||
        item.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    list += (list.empty() ? "" : ",") + item;
    pos = comma + 1;
  }
  return list;
}

// Only the first column of the first row the query returns is read. A user with no profile row
// gets nullopt and so sees no company.
std::optional<std::string> profileCompanies(clsConexion& cnx, const std::string& user) {
  auto profile = cnx.queryRows(
      " Select p.empresas  from usuarios u, perfiles p, perfil_usuarios pu   where "
      "pu.usuario=u.usuario  and pu.idperfil=p.idperfil  and u.usuario='" +
      hr::SqlText(user) + "'");
  return !profile.empty() && !profile.front().empty() ? companyList(profile.front().front())
                                                      : std::nullopt;
}

void TEmpresa::CreateForm() {
  SetText("Empresas");
  SetClientSize(680, 352);
  SetCentered(true);
  // FormInitialize runs on the OnInitialize event, after the grid and buttons below exist, because
  // CargaEmpresas fills oBrw.
  OnInitialize = [this] { FormInitialize(); };

  oBrw = new hr::kit::TArrayBrowse(this, "oBrw");
  oBrw->SetBounds(8, 8, 664, 280);
  oBrw->SetRecordSelector(true);

  auto* aceptar = new hr::kit::TBtnBmp(this, "btnAceptar");
  aceptar->SetText("Aceptar");
  aceptar->SetPicture("angulo2");
  aceptar->SetPictureLeft(true);
  aceptar->SetToolTip("Entra al sistema con la empresa seleccionada.");
  aceptar->SetBounds(456, 300, 100, 40);
  aceptar->OnClick = [this] { btnAceptarClick(); };

  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetToolTip("Salir del sistema.");
  salir->SetBounds(568, 300, 100, 40);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TEmpresa::FormInitialize() {
  CNX = std::make_shared<clsConexion>();
  objUsuario = std::make_shared<clsUsuario>();
  // A reference to the slot, so the reset below also clears the session's user before the login
  // window opens.
  hr::Value& user = AppData()["UsuarioGet"];
  // A name given on the command line skips the password, but only for a user
  // that exists.
  if (!user.isNil() && CNX->queryRows("Select usuario from usuarios where usuario='" +
                                      hr::SqlText(user.asText()) + "'")
                           .empty())
    user = hr::Value();
  // With no user, the login window takes over and this window closes without loading companies.
  if (user.isNil()) {
    auto* login = new TLogin;
    login->New(&App());
    login->Show();
    Close();
    return;
  }
  CargaEmpresas();
}

void TEmpresa::CargaEmpresas() {
  // The list follows the session's user: the one signed in, or the one
  // named on the command line.
  std::string user = slotText("UsuarioGet");
  hr::Array rows;
  auto allowed = profileCompanies(*CNX, user);
  // When the profile allows nothing, rows stays empty and the grid is set with no rows, which
  // btnAceptarClick then refuses.
  if (allowed) {
    const std::string& list = *allowed;
    std::string sql =
        list.empty()
            ? "Select empresa, nombre_empresa, RFC_empresa,Registro_patronal from empresas "
            : "Select empresa, nombre_empresa, RFC_empresa, Registro_patronal from "
              "empresas where empresa in (" +
                  list + ") ";
    for (auto& r : CNX->queryRows(sql)) {
      hr::Array row;
      // Short rows are padded: a missing number becomes 0 and missing text columns become "", so
      // each grid row has four cells.
      row.push_back(hr::Transform(r.size() > 0 ? r[0] : hr::Value(0), "99999999"));
      for (size_t i = 1; i < 4; ++i) row.push_back(i < r.size() ? r[i] : hr::Value(""));
      rows.push_back(hr::Value(std::move(row)));
    }
  }
  oBrw->SetArray(hr::Value(std::move(rows)), {"Empresa", "Nombre", "RFC", "Reg. Patronal"}, true);
  const int widths[] = {70, 320, 120, 110};
  // Grid columns are numbered from 1, hence i + 1.
  for (int i = 0; i < 4; ++i) oBrw->Column(i + 1)->SetWidth(widths[i]);
}

void TEmpresa::btnAceptarClick() {
  std::string number = hr::AllTrim(oBrw->GetValue(1).asText());
  // A company number of "0" in the first column gets a message and goes no further.
  if (number == "0") {
    hr::kit::MSGINFO("Debe crear una empresa.");
    return;
  }
  if (oBrw->RowCount() == 0 || oBrw->nArrayAt() == 0) {
    hr::kit::MSGINFO(
        "El usuario tiene permisos para ver ninguna empresa. Avise a su administrador de sistemas "
        "Quor.");
    return;
  }
  // Right-aligns the number to eight characters, so "12" becomes six blanks followed by "12".
  std::string empresa = hr::PadL(number, 8);
  // Between quotes, so that the file keeps the leading blanks and reads back
  // as the eight right-aligned characters.
  writeConfig("VARIABLES", "Empresa", "\"" + empresa + "\"");
  AppData()["Empresa"] = empresa;
  AppData()["NombreEmpresa"] = oBrw->GetValue(2);
  AppData()["RFCEmpresa"] = oBrw->GetValue(3);
  AppData()["RegistroPatronalEmpresa"] = oBrw->GetValue(4);
  // The main window is shown before this one closes.
  auto* inicio = new TInicio;
  inicio->New(&App());
  inicio->Show();
  Close();
}

void TEmpresa::btnSalirClick() { Close(); }

}  // namespace staffing
