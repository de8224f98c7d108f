#include "staffing/tinicio.h"

#include "common/sqlliteral.h"
#include "common/tactualiza.h"
#include "platform/core/text.h"
#include "platform/db/engine.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/ini.h"
#include "staffing/config.h"
#include "staffing/mdloperacion.h"
#include "staffing/tcatalogos.h"
#include "staffing/ventanas.h"

namespace staffing {

using hr::kit::AppData;

namespace {

struct Area {
  const char* letter;  // "" for the exit
  int left, top, width, height;
  int lockLeft, lockTop;
};

// Rectangles of the areas on the picture, and where each padlock sits.
constexpr Area kAreas[] = {
    {"A", 140, 108, 174, 122, 240, 76},  {"B", 432, 96, 202, 114, 432, 64},
    {"C", 472, 432, 194, 118, 524, 388}, {"D", 316, 480, 146, 126, 284, 468},
    {"E", 84, 292, 134, 134, 220, 360},  {"K", 284, 284, 206, 118, 296, 252},
};

}  // namespace

std::string dataSourceConnectFor(const std::string& server, const std::string& bd,
                                 const std::string& id, const std::string& pwd,
                                 const std::string& autowin) {
  if (hr::Upper(hr::AllTrim(autowin)) == ".F.")
    return "provider=SQLOLEDB;OLE DB Services= -2;server=" + hr::db::connectionValue(server) +
           ";database=" + hr::db::connectionValue(bd) + ";uid=" + hr::db::connectionValue(id) +
           ";pwd=" + hr::db::connectionValue(pwd) + ";";
  return "Provider=SQLOLEDB;OLE DB Services=-2;Server=" + hr::db::connectionValue(server) +
         ";database=" + hr::db::connectionValue(bd) + ";Trusted_Connection=yes";
}

void TInicio::CreateForm() {
  SetText("Plantillas");
  SetClientSize(789, 701);
  SetColor(hr::kit::clWhite);
  SetBorderStyle(hr::kit::BorderStyle::Single);
  SetMaximizeBox(false);
  SetIcon("folderusers");
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  new hr::kit::TStatusBar(this, "oStatusBar");
  auto* picture = new hr::kit::TImage(this, "imgMenu");
  picture->SetPicture("plantillasNominales");
  picture->SetStretch(true);
  picture->SetBounds(0, 0, 770, 666);

  for (const Area& area : kAreas) {
    auto* button = new hr::kit::TBtnBmp(this, std::string("btn") + area.letter);
    button->SetFlat(true);
    button->SetBounds(area.left, area.top, area.width, area.height);
    auto* lock = new hr::kit::TImage(this, std::string("imgCandado") + area.letter);
    lock->SetPicture("Candado");
    lock->SetStretch(true);
    lock->SetBounds(area.lockLeft, area.lockTop, 44, 30);
    lock->SetVisible(false);
  }
  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetFlat(true);
  salir->SetBounds(672, 580, 90, 78);

  Find<hr::kit::TBtnBmp>("btnA")->OnClick = [this] { btnAClick(); };
  Find<hr::kit::TBtnBmp>("btnB")->OnClick = [this] { btnBClick(); };
  Find<hr::kit::TBtnBmp>("btnC")->OnClick = [this] { btnCClick(); };
  Find<hr::kit::TBtnBmp>("btnD")->OnClick = [this] { btnDClick(); };
  Find<hr::kit::TBtnBmp>("btnE")->OnClick = [this] { btnEClick(); };
  Find<hr::kit::TBtnBmp>("btnK")->OnClick = [this] { btnKClick(); };
  salir->OnClick = [this] { btnSalirClick(); };

  auto* fecha = new hr::kit::TLabel(this, "lblActualizacion");
  fecha->SetText(" Ultima Actualización:  18/06/2019");
  fecha->SetTextColor(hr::kit::clWhite);
  fecha->SetTransparent(true);
  fecha->SetBounds(380, 644, 220, 18);
}

void TInicio::FormInitialize() {
  CNX = std::make_shared<clsConexion>();
  objUsuario = std::make_shared<clsUsuario>();
  objUsuario->SetUsuario(slotText("UsuarioGet"));
  AppData()["oOperacion"] = std::make_shared<mdlOperacion>();
  objUsuario->CNX = CNX;
  conecta();
  NombreEmpresa = obtenNombreEmpresa();
  SetText(Text() + " -- " + NombreEmpresa);
  Move(168, 3);
  Actualiza();
  Permisos();
}

void TInicio::conecta() {
  hr::kit::TIni ini("Config.ini");
  auto key = [&](const char* name) { return ini.GetEntry("Config", name, "").asText(); };
  std::string server = key("SERVER"), bd = key("BD"), id = key("ID"), pwd = key("PWD");
  std::string autowin = hr::Upper(hr::AllTrim(ini.GetEntry("Config", "Autowin").asText()));
  oDataSource = std::make_shared<hr::kit::TAdoDataSource>();
  oDataSource->cConnect = dataSourceConnectFor(server, bd, id, pwd, autowin);
  oDataSource->cUser = id;
  oDataSource->cPassword = pwd;
  oDataSource->nConnTimeOut = 0;
  oDataSource->lConnected(true);
  AppData()["oAdo"] = oDataSource;
}

std::string TInicio::obtenNombreEmpresa() {
  std::string empresa = hr::AllTrim(slotText("Empresa"));
  // The slot holds a company number written by the company window; anything
  // else names no company.
  if (empresa.empty() || empresa.find_first_not_of("0123456789") != std::string::npos) return "";
  return hr::AllTrim(
      CNX->firstValue("Select nombre_empresa from empresas where empresa=" + slotText("Empresa"))
          .asText());
}

void TInicio::Actualiza() {
  hr::common::TActualiza window(hr::common::plantillasUpdates());
  window.New(&hr::kit::App());
  window.ShowModal();
}

bool TInicio::VerificaLetra(const std::string& letra) {
  auto opciones = CNX->queryRows(" Select opcion from opciones where sistema='PL' and funcion='" +
                                 hr::SqlText(letra) + "'");
  for (const auto& row : opciones)
    if (!row.empty() && objUsuario->TienePermiso("PL", letra, row.front().asText())) return true;
  return false;
}

void TInicio::Permisos() {
  for (const Area& area : kAreas) {
    bool allowed = VerificaLetra(area.letter);
    Find(std::string("imgCandado") + area.letter)->SetVisible(!allowed);
    Find(std::string("btn") + area.letter)->SetEnabled(allowed);
  }
}

void TInicio::abre(const std::string& className) {
  openStaffingWindow(className, {CNX, slotText("Empresa"), NombreEmpresa, objUsuario});
}

void TInicio::btnAClick() { abre("TPlantilla"); }
void TInicio::btnBClick() { abre("TBoletinar"); }
void TInicio::btnCClick() { abre("TProponer"); }
void TInicio::btnDClick() { abre("TAutorizar"); }
void TInicio::btnEClick() { abre("TReportes"); }

void TInicio::btnKClick() {
  TCatalogos catalogos;
  catalogos.CNX = CNX;
  catalogos.Empresa = slotText("Empresa");
  catalogos.NombreEmpresa = NombreEmpresa;
  catalogos.objusuario = objUsuario;
  catalogos.New(&hr::kit::App());
  catalogos.ShowModal();
}

void TInicio::btnSalirClick() { Close(); }

}  // namespace staffing
