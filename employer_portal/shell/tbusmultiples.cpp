#include "employer_portal/shell/tbusmultiples.h"

#include "platform/kit/buttons.h"

namespace brisendal {

void TBusMultiples::CreateForm() {
  SetText("BusMultiples");
  SetBorderStyle(hr::kit::BorderStyle::Single);
  SetSysMenu(false);
  SetClientSize(560, 360);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };
  auto browse = [this](const char* name) {
    auto* b = new hr::kit::TArrayBrowse(this, name);
    b->SetBounds(8, 8, 544, 290);
    b->SetRecordSelector(true);
    b->SetRowDividers(true);
    b->SetFilterBar(true);
    b->SetHeaderHeight(36);
    return b;
  };
  arrayEmpresa = browse("arrayEmpresa");
  arrayRP = browse("arrayRP");
  arrayRFC = browse("arrayRFC");
  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetBounds(452, 308, 100, 44);
  salir->OnClick = [this] { Close(); };
}

void TBusMultiples::FormInitialize() {
  objEmpresa = std::make_shared<mdlEmpresa>();
  struct View {
    const char* tipo;
    hr::kit::TArrayBrowse* browse;
    std::vector<std::string> headers;
  };
  const View views[] = {{"Empresa", arrayEmpresa, {"Empresa", "Nombre", "Referencia"}},
                        {"RP", arrayRP, {"Empresa", "Registro Patronal"}},
                        {"RFC", arrayRFC, {"Empresa", "RFC"}}};
  for (const auto& v : views) {
    bool shown = tipo == v.tipo;
    v.browse->SetVisible(shown);
    if (!shown) continue;
    v.browse->SetArray(hr::Value(objEmpresa->obtenEmpresasDeConsulta(hr::Value(tipo))), v.headers);
    if (auto* numero = v.browse->Column(1)) numero->SetPicture("99999");
  }
}

}  // namespace brisendal
