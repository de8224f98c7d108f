/*
 * Builds the utilities menu: four picture buttons in a group, each opening another staffing window
 * for the session's company, plus an exit button. The names in kTools are used both to create the
 * buttons and, in Permisos, to find them again, so each name must match in both places. On
 * initialize, the four tools are enabled only when a user object is set and holds option K1 of K
 * under PL.
 */
#include "staffing/tcatalogos.h"

#include "platform/kit/buttons.h"
#include "platform/kit/statics.h"
#include "staffing/config.h"
#include "staffing/ventanas.h"

namespace staffing {

namespace {

// Order matters: entry i pairs with captions[i] and pictures[i] in CreateForm, where the loop runs
// i from 0 to 3.
constexpr const char* kTools[] = {"btnInicializarPlantillas", "btnVeVacantas", "btnAutorizacion",
                                  "btnConfigMail"};

}  // namespace

void TCatalogos::CreateForm() {
  SetText("Catalogos");
  SetClientSize(340, 335);
  SetColor(hr::kit::clWhite);
  SetBorderStyle(hr::kit::BorderStyle::Single);
  SetIcon("BeUsers");
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto* group = new hr::kit::TGroupBox(this, "grpUtilerias");
  group->SetBounds(20, 8, 300, 252);
  const char* captions[] = {"Generar Plantilla General", "Usuarios que\npueden VER vacantes",
                            "Usuarios que\npueden CONTRATAR candidatos", "Configuración de Mail"};
  const char* pictures[] = {"folderusers", "BeUsers", "BeUsers", "correcto"};
  for (int i = 0; i < 4; ++i) {
    auto* button = new hr::kit::TBtnBmp(group, kTools[i]);
    button->SetText(captions[i]);
    button->SetPicture(pictures[i]);
    button->SetPictureLeft(true);
    // Buttons stand 57 pixels apart from top 20: 20, 77, 134, 191.
    button->SetBounds(14, 20 + i * 57, 272, 50);
  }
  // Handlers are attached after the loop by finding each button by its name inside the group.
  group->Find<hr::kit::TBtnBmp>("btnInicializarPlantillas")->OnClick = [this] {
    btnInicializarPlantillasClick();
  };
  group->Find<hr::kit::TBtnBmp>("btnVeVacantas")->OnClick = [this] { btnVeVacantasClick(); };
  group->Find<hr::kit::TBtnBmp>("btnAutorizacion")->OnClick = [this] { btnAutorizacionClick(); };
  group->Find<hr::kit::TBtnBmp>("btnConfigMail")->OnClick = [this] { btnConfigMailClick(); };

  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetBounds(120, 272, 100, 48);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TCatalogos::FormInitialize() { Permisos(); }

void TCatalogos::Permisos() {
  // With no user object every tool is disabled.
  bool allowed = objusuario && objusuario->TienePermiso("PL", "K", "K1");
  for (const char* tool : kTools) Find(tool)->SetEnabled(allowed);
}

// Empresa is always the session's company, whatever the opener set.
void TCatalogos::btnInicializarPlantillasClick() {
  openStaffingWindow("TInicializa", {CNX, slotText("Empresa"), NombreEmpresa, objusuario}, false);
}

void TCatalogos::btnVeVacantasClick() {
  openStaffingWindow("TPuedeVerVacantes", {CNX, slotText("Empresa"), NombreEmpresa, objusuario});
}

void TCatalogos::btnAutorizacionClick() {
  openStaffingWindow("TPuedeContratarVacantes",
                     {CNX, slotText("Empresa"), NombreEmpresa, objusuario});
}

void TCatalogos::btnConfigMailClick() {
  // This tool is the only one opened without the company name.
  openStaffingWindow("TConfiguraMailPlantillas", {CNX, slotText("Empresa"), {}, objusuario});
}

void TCatalogos::btnSalirClick() { Close(); }

}  // namespace staffing
