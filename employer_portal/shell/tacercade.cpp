#include "employer_portal/shell/tacercade.h"

namespace brisendal {

void TAcercaDe::CreateForm() {
  SetText("Brisendal");
  SetBorderStyle(hr::kit::BorderStyle::Dialog);
  SetClientSize(320, 120);
  SetCentered(true);
  auto* logo = new hr::kit::TImage(this, "oImagen");
  logo->SetPicture("portal");
  logo->SetStretch(true);
  logo->SetBounds(12, 24, 64, 64);
  logo->OnClick = [this] { Close(); };
  auto* texto = new hr::kit::TLabel(this, "lblTexto");
  texto->SetText("Brisendal\nPortal del patrón");
  texto->SetBounds(92, 32, 220, 48);
  texto->OnClick = [this] { Close(); };
  oTimer = new hr::kit::TTimer(this, "oTimer");
  oTimer->SetInterval(1000);
  oTimer->OnTimer = [this] { Close(); };
  OnShow = [this] { oTimer->Start(); };
  OnKeyDown = [this](int, bool& handled) {
    handled = true;
    Close();
  };
  OnSysKeyDown = [this](int, int, bool& handled) {
    handled = true;
    Close();
  };
  OnClose = [this](bool&) { oTimer->Stop(); };
}

}  // namespace brisendal
