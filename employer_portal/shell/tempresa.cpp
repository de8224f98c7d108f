#include "employer_portal/shell/tempresa.h"

#include <random>

#include "common/tactualiza.h"
#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/statement.h"
#include "employer_portal/shell/config.h"
#include "employer_portal/shell/tprincipal.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"

namespace brisendal {

using hr::kit::App;
using hr::kit::AppData;

std::function<double()> TEmpresa::Random = [] {
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(1.0, 10000.0)(engine);
};

namespace {

// Row n of the array the browse shows, changed in place (the browse and
// the window share it; a write through Value would copy it first).
hr::Array& sharedRow(const hr::Value& rows, int n) {
  return const_cast<hr::Array&>(rows.asArray()[n - 1].asArray());
}

}  // namespace

void TEmpresa::CreateForm() {
  SetText("Empresa");
  SetBorderStyle(hr::kit::BorderStyle::Single);
  SetClientSize(720, 420);
  SetCentered(true);
  SetColor(hr::kit::clWhite);
  OnInitialize = [this] { FormInitialize(); };

  auto* titulo = new hr::kit::TLabel(this, "oLabel1");
  titulo->SetText("Brisendal\nCORPORATIVO");
  hr::kit::Font lucida;
  lucida.name = "Lucida Console";
  lucida.size = 24;
  titulo->SetFont(lucida);
  titulo->SetBounds(8, 8, 420, 80);

  chkTodo = new hr::kit::TCheckBox(this, "chkTodo");
  chkTodo->SetText("Seleccionar Todos");
  chkTodo->SetBounds(8, 96, 200, 22);
  chkTodo->OnChange = [this] { chkTodoChange(); };

  arrayEmpresa = new hr::kit::TArrayBrowse(this, "arrayEmpresa");
  arrayEmpresa->SetBounds(8, 122, 704, 240);
  arrayEmpresa->SetRecordSelector(true);
  arrayEmpresa->SetFilterBar(true);
  arrayEmpresa->SetHeaderHeight(36);
  arrayEmpresa->OnDblClick = [this] { arrayEmpresaColumn5aDataDblClick(); };

  auto* aceptar = new hr::kit::TBtnBmp(this, "btnAceptar");
  aceptar->SetText("Aceptar");
  aceptar->SetPicture("angulo2");
  aceptar->SetPictureLeft(true);
  aceptar->SetToolTip("Entra al sistema con la empresa seleccionada.");
  aceptar->SetBounds(500, 372, 100, 40);
  aceptar->OnClick = [this] { btnAceptarClick(); };
  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetBounds(612, 372, 100, 40);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TEmpresa::Conecta() {
  brisendal::conecta(true);
  AppData()["oXLS"] = std::make_shared<mdlGeneraExcel>();
  AppData()["oEmpresa"] = readConfig("VARIABLES", "Empresa");
}

void TEmpresa::FormInitialize() {
  objEmpresa = std::make_shared<mdlEmpresa>();
  if (slotText("cIniciado") == ".f." && AppData().Get("oAdo").isNil()) Conecta();
  auto* actualiza = new hr::common::TActualiza(hr::common::brisendalUpdates());
  actualiza->New(this);
  actualiza->SetCentered(true);
  actualiza->Show();
  CargaEmpresas();
}

void TEmpresa::CargaEmpresas() {
  arrayEmpresa->SetArray(hr::Value(objEmpresa->obtenListaEmpresas()),
                         {"Selecionar", "Empresa", "Nombre", "Registro Patronal", "R.F.C"}, true);
  if (auto* mark = arrayEmpresa->Column(1)) {
    mark->SetImages([](const hr::Value& v) { return marcada(v) ? "angulo2" : "tacha33"; });
    mark->SetWidth(70);
  }
  if (auto* numero = arrayEmpresa->Column(2)) numero->SetPicture("999999");
  const int widths[] = {70, 70, 300, 120, 120};
  for (int i = 2; i <= 5; ++i)
    if (auto* c = arrayEmpresa->Column(i)) c->SetWidth(widths[i - 1]);
}

void TEmpresa::arrayEmpresaColumn5aDataDblClick() {
  int row = arrayEmpresa->nArrayAt();
  if (row == 0) return;
  hr::Array& fila = sharedRow(arrayEmpresa->aArray(), row);
  fila[0] = fila[0].asText().empty() ? hr::Value(" ") : hr::Value("");
  arrayEmpresa->Refresh();
}

void TEmpresa::chkTodoChange() {
  hr::Value rows = arrayEmpresa->aArray();
  for (int i = 1; i <= arrayEmpresa->RowCount(); ++i)
    sharedRow(rows, i)[0] = chkTodo->Checked() ? hr::Value(" ") : hr::Value("");
  arrayEmpresa->Refresh();
}

int TEmpresa::marcadas() const {
  int n = 0;
  hr::Value rows = arrayEmpresa->aArray();
  for (const auto& r : rows.asArray())
    if (marcada(r.asArray()[0])) ++n;
  return n;
}

std::string TEmpresa::drawKey() {
  std::string llave;
  for (int attempt = 0; attempt < 20; ++attempt) {
    llave = hr::Str(hr::Round(Random(), 0), 5);
    // Another session holding rows under the key would share them.
    if (!hasRows(" select llave from tmpAccesoBrisendal where llave=" + bare(hr::Value(llave))))
      break;
  }
  return llave;
}

void TEmpresa::btnAceptarClick() {
  hr::Value shown = arrayEmpresa->aArray();
  const hr::Array& rows = shown.asArray();
  if (rows.empty()) {
    hr::kit::MSGINFO(
        "El usuario no tiene permisos para ver alguna empresa. Avise a su administrador de "
        "sistemas Quor.");
    return;
  }
  int count = marcadas();
  if (count == 0) {
    hr::kit::MSGSTOP("No ha seleccionado ninguna empresa.", "Atención!!!");
    return;
  }
  AppData()["oLlaveTemporal"] = drawKey();
  objEmpresa->eliminaEmpresasSeleccionadas();

  auto* principal = new TPrincipal;
  if (count == 1) {
    for (const auto& r : rows) {
      const hr::Array& row = r.asArray();
      if (!marcada(row[0])) continue;
      principal->numeroEmpresa = hr::Transform(row[1], "99999999");
      principal->nombreEmpresa = row[2].asText();
      principal->RegistroPatronal = row[3].asText();
      principal->RFC = row[4].asText();
    }
    AppData()["oEmpresa"] = principal->numeroEmpresa;
  } else {
    principal->numeroEmpresa = "";
    principal->nombreEmpresa = principal->RFC = principal->RegistroPatronal = "MULTIPLE";
    AppData()["oEmpresa"] = "0";
  }
  AppData()["oEncabezadoNombre"] = principal->nombreEmpresa;
  AppData()["oEncabezadoRFC"] = principal->RFC;
  AppData()["oEncabezadoRP"] = principal->RegistroPatronal;
  for (const auto& r : rows)
    if (marcada(r.asArray()[0])) objEmpresa->insertaEmpresasSeleccionadas(r.asArray()[1]);

  principal->New(&App());
  principal->Show();
  Close();
}

void TEmpresa::btnSalirClick() {
  if (marcadas() == 0) AppData()["cIniciado"] = ".t.";
  Close();
}

}  // namespace brisendal
