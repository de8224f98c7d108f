/*
 * One window class serves two recipient tables, and the ListaVacantes text bundle passed by each
 * subclass picks which one. kVer selects plantillas_VacanteVe and kContratar selects
 * plantillas_VacanteContrata. On opening, FormInitialize fills the left grid with every system
 * user and then the right grid with the users already in the table for the session company.
 * Agregar inserts the selected user and Eliminar deletes the selected row. Both then reload the
 * right grid through Llenar, so it always shows what the database holds.
 */
#include "staffing/tpuedevervacantes.h"

#include "common/sqlliteral.h"
#include "platform/core/text.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "staffing/vacantes.h"

namespace staffing {

namespace {

// The fields follow the struct's order: table, caption, add text, remove text, label, duplicate
// message. The object must have static storage because TListaVacantes keeps only a reference to
// it.
const ListaVacantes kVer{"plantillas_VacanteVe",
                         "Usuarios que pueden ver vacantes disponibles",
                         "Agregar a la lista de empleados que autorizan",
                         "Eliminar de la lista de empleados que autorizan",
                         "Usuarios que pueden Autorizar",
                         "El usuario ya fue asignado para ver vacantes."};
const ListaVacantes kContratar{"plantillas_VacanteContrata",
                               "Usuarios que pueden contratar vacantes disponibles",
                               "Agregar a la lista de empleados que contratan",
                               "Eliminar de la lista de empleados que contratan",
                               "Usuarios que pueden Contratar",
                               "El usuario ya fue asignado para contratar vacantes."};

// Every cell becomes trimmed text, numbers included. The duplicate check in btnAgregarClick
// compares trimmed text, so padding from fixed-width columns never hides a match.
hr::Value trimmedRows(const std::vector<std::vector<hr::Value>>& rows) {
  hr::Array out;
  for (const auto& row : rows) {
    hr::Array r;
    for (const auto& v : row) r.push_back(hr::AllTrim(v.asText()));
    out.push_back(std::move(r));
  }
  return hr::Value(std::move(out));
}

}  // namespace

// Each subclass differs only in the constant it passes, so one CreateForm and one set of handlers
// serve both tables.
TPuedeVerVacantes::TPuedeVerVacantes() : TListaVacantes(kVer) {}
TPuedeContratarVacantes::TPuedeContratarVacantes() : TListaVacantes(kContratar) {}

void TListaVacantes::CreateForm() {
  SetText(textos_.caption);
  SetIcon("BeUsers");
  SetClientSize(720, 380);
  OnInitialize = [this] { FormInitialize(); };

  auto* usuarios = new hr::kit::TLabel(this);
  usuarios->SetText("Usuarios del Sistema");
  usuarios->SetBounds(10, 8, 300, 20);
  arrayEmpleados = new hr::kit::TArrayBrowse(this, "arrayEmpleados");
  arrayEmpleados->SetRecordSelector(true);
  arrayEmpleados->SetBounds(10, 30, 380, 230);

  auto* agregar = new hr::kit::TBtnBmp(this, "btnAgregar");
  agregar->SetText(textos_.agregar);
  agregar->SetPicture("agregar");
  agregar->SetToolTip("Agregar CC\r\n");
  agregar->SetPictureLeft(true);
  // Under their lists: the captions are a whole sentence each.
  agregar->SetBounds(10, 268, 380, 40);
  agregar->OnClick = [this] { btnAgregarClick(); };
  auto* eliminar = new hr::kit::TBtnBmp(this, "btnEliminar");
  eliminar->SetText(textos_.eliminar);
  eliminar->SetPicture("eliminar");
  eliminar->SetToolTip("Eliminar CC");
  eliminar->SetPictureLeft(true);
  eliminar->SetBounds(400, 268, 310, 40);
  eliminar->OnClick = [this] { btnEliminarClick(); };

  auto* etiqueta = new hr::kit::TLabel(this, "lblAutorizan");
  etiqueta->SetText(textos_.etiqueta);
  etiqueta->SetBounds(400, 8, 310, 20);
  arrayAutorizan = new hr::kit::TArrayBrowse(this, "arrayAutorizan");
  arrayAutorizan->SetRecordSelector(true);
  arrayAutorizan->SetBounds(400, 30, 310, 230);

  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetBounds(610, 320, 100, 50);
  salir->OnClick = [this] { btnSalirClick(); };
}

// empresaSesion returns only digits, or "0" when the slot is not a number. That lets the value be
// spliced into the SQL below as a bare number.
std::string TListaVacantes::empresa() const { return empresaSesion(); }

void TListaVacantes::FormInitialize() {
  CArgaUsuarios();
  Llenar();
  // The window moves only after both grids are loaded.
  Move(220, 112);
}

void TListaVacantes::CArgaUsuarios() {
  // When there is no connection the grid gets an empty array, so it shows only its headers. isnull
  // turns NULL columns into '' so that trimming never meets a null.
  auto rows = CNX ? CNX->queryRows(
                        " Select isnull(usuario,''), isnull(descripcion,''),isnull(email,'') "
                        "from usuarios order by usuario")
                  : std::vector<std::vector<hr::Value>>{};
  arrayEmpleados->SetArray(trimmedRows(rows), {"Usuario", "Nombre", "Email"});
}

void TListaVacantes::Llenar() {
  // The table name comes from the constant bundle, never from user input. The join keeps only
  // users present in usuarios, and the filter keeps only rows of the session company.
  auto rows = CNX ? CNX->queryRows(std::string(" Select  isnull(u.usuario,''), "
                                               "isnull(u.descripcion,'')   from usuarios u, ") +
                                   textos_.tabla + " p  where u.usuario=p.usuario" +
                                   " and p.idempresa=" + empresa() + " order by u.usuario ")
                  : std::vector<std::vector<hr::Value>>{};
  arrayAutorizan->SetArray(trimmedRows(rows), {"Codigo", "Nombre"});
}

void TListaVacantes::btnAgregarClick() {
  // When the grid's current position is zero, nothing is read and nothing is inserted.
  if (arrayEmpleados->nArrayAt() == 0) return;
  std::string usuario = hr::AllTrim(arrayEmpleados->GetValue(1).asText());
  const hr::Value listados = arrayAutorizan->aArray();
  // The scan runs over the grid's in-memory array, not the database, so it is only as current as
  // the last Llenar.
  for (const auto& row : listados.asArray()) {
    if (hr::AllTrim(row[1].asText()) == usuario) {
      hr::kit::MSGINFO(textos_.yaAsignado);
      return;
    }
  }
  // The values are positional, so the table's columns must be the company first and the user
  // second. SqlText doubles embedded quotes, so a user O'Neil is stored as 'O''Neil'.
  CNX->Ejecuta(std::string("Insert into ") + textos_.tabla + " values (" + empresa() + "," + "'" +
               hr::SqlText(usuario) + "')");
  Llenar();
}

void TListaVacantes::btnEliminarClick() {
  // This guards both an empty grid and a zero position before GetValue is read.
  if (arrayAutorizan->RowCount() == 0 || arrayAutorizan->nArrayAt() == 0) return;
  std::string usuario = hr::AllTrim(arrayAutorizan->GetValue(1).asText());
  // The delete is scoped to the session company, so the same user stays assigned in other
  // companies.
  CNX->Ejecuta(std::string("Delete  from ") + textos_.tabla + "   where usuario='" +
               hr::SqlText(usuario) + "'" + " and idempresa=" + empresa());
  Llenar();
}

void TListaVacantes::btnSalirClick() { Close(); }

}  // namespace staffing
