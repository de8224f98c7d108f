/*
 * Main window base that opens function pages by key through the page factory, reusing a listed
 * entry whose page has gone. It closes tabs through the page's own Close, cycles tabs with the
 * keyboard, and loads the window placement, scale and printer from the user's ini file. It also
 * binds the application's help requests to itself and unbinds them on destruction when it still
 * holds them.
 */
#include "employer_portal/shell/tfrmmainmaster.h"

#include "employer_portal/output/tenviamail.h"
#include "employer_portal/shell/folderpages.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/application.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/ini.h"
#include "platform/kit/msgbox.h"
#include "platform/os/desktop.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "platform/report/preview.h"

namespace brisendal {

using hr::kit::App;

TFrmMainMaster::TFrmMainMaster() {
  cPrinter = hr::kit::CurrentPrinter();
  // The lambdas call the virtual handlers, so a derived window's overrides run without rebinding.
  OnInitialize = [this] { FormInitialize(); };
  OnClose = [this](bool& lClose) { FormClose(lClose); };
  OnKeyDown = [this](int key, bool& handled) { WMKeyDown(key, handled); };
  OnSysKeyDown = [this](int key, int flags, bool& handled) { WMSysKeyDown(key, flags, handled); };
}

namespace {
// The main window that answers the application's help requests.
TFrmMainMaster* helpOwner = nullptr;
}  // namespace

TFrmMainMaster::~TFrmMainMaster() {
  // Only the window that last bound the help handler clears it, so destroying another main window
  // leaves the handler in place.
  if (helpOwner == this) {
    App().OnHelp = nullptr;
    helpOwner = nullptr;
  }
}

hr::kit::TFolder* TFrmMainMaster::folder() const { return Find<hr::kit::TFolder>("oFolder"); }

std::string TFrmMainMaster::cUserFile() const {
  return App().cDirectory + "/UserData/" + hr::os::userName() + ".ini";
}

TFormFolder* TFrmMainMaster::OpenFolderPage(const std::string& cPage) {
  std::string key = hr::Upper(cPage);
  FldPage* entry = nullptr;
  // There is no break, so with duplicate keys the last matching entry is used.
  for (auto& e : aFldPages)
    if (e.key == key) entry = &e;
  if (entry && entry->lOpen()) {
    entry->page->Select();
    return nullptr;
  }
  PageFactory factory = FindFolderPage("TFld" + key);
  hr::kit::TFolder* oFolder = folder();
  if (!factory || !oFolder) return nullptr;
  TFormFolder* page = factory(oFolder);
  if (!page) return nullptr;
  // A stale entry for the key is refreshed in place rather than listed twice.
  if (entry) {
    entry->page = page;
    entry->open = page->openFlag();
  } else {
    aFldPages.push_back(FldPage{key, page, page->openFlag()});
  }
  page->Select();
  return page;
}

void TFrmMainMaster::CloseTab(hr::kit::TFolder* oFolder, int nIndex) {
  // Pages of this base go through Close so their OnClose can keep them; other pages are deleted at
  // once.
  if (auto* page = dynamic_cast<TFormFolder*>(oFolder->Page(nIndex)))
    page->Close();
  else if (oFolder->Page(nIndex))
    oFolder->DeletePage(nIndex);
}

void TFrmMainMaster::WMKeyDown(int nKey, bool& lHandled) {
  hr::kit::TFolder* oFolder = folder();
  // Esc (27) closes the current tab; an index of 0 closes nothing.
  if (nKey != 27 || !oFolder || oFolder->nIndex() == 0) return;
  CloseTab(oFolder, oFolder->nIndex());
  lHandled = true;
}

void TFrmMainMaster::WMSysKeyDown(int nKey, int nFlags, bool& lHandled) {
  hr::kit::TFolder* oFolder = folder();
  if ((nFlags & 8192) || (nKey != 37 && nKey != 39) || !oFolder) return;
  int count = oFolder->PageCount();
  if (count > 0) {
    int at = oFolder->nIndex();
    // Tabs count from 1 and wrap: with 4 pages, 37 from tab 1 goes to tab 4, and 39 from tab 4
    // goes to tab 1.
    int next = nKey == 37 ? (at <= 1 ? count : at - 1) : (at >= count ? 1 : at + 1);
    if (auto* page = dynamic_cast<TFormFolder*>(oFolder->Page(next)))
      page->Select();
    else
      oFolder->SetIndex(next);
  }
  lHandled = true;
}

namespace {

// The preview's mail button: the report's PDF to the address typed, through
// the portal's mail sender and its settings on the server.
std::string mandaReporte(const std::string& pdf, const std::string& address,
                         const std::string& subject) {
  TEnviaMail mail;
  mail.CargaConfiguracionMail();
  if (!mail.ValidaDatosServidor()) return "Faltan datos de configuración del mail de envío";
  mail.titulo = subject;
  mail.correoDeEmpleado = address;
  mail.AddAttach(pdf);
  mail.EnviaMail();
  // An empty string means the report was sent. Otherwise this is the sender's error text, or the
  // settings message when the server data is incomplete.
  return mail.lEnviado ? std::string() : mail.cError;
}

}  // namespace

void TFrmMainMaster::FormInitialize() {
  if (hr::kit::TFolder* oFolder = folder()) {
    oFolder->SetTabsClosable(true);
    oFolder->OnCloseTab = [this](hr::kit::TFolder* f, int i) { CloseTab(f, i); };
  }
  hr::report::SetPreviewButtons(true, true);
  hr::report::SetPreviewMailer(mandaReporte);
  std::string dir = App().cDirectory + "/UserData";
  // The folder is made when missing, so the per-user file has a place to live.
  if (!hr::os::File(dir)) hr::os::MakeDir(dir);
  hr::kit::TIni ini(cUserFile());
  std::string coors = ini.GetEntry("Coors", "FrmCoors", "").asText();
  if (!coors.empty()) SetPlacement(coors);
  lAutoScale = ini.GetEntry("Coors", "AutoEscalado", false).asBool();
  nAutoScale = static_cast<int>(ini.GetEntry("Coors", "Escalado", 100).asNumber());
  cPrinter = ini.GetEntry("Printer", "Name", hr::kit::CurrentPrinter()).asText();
  cPrinter = hr::kit::SelectPrinter(cPrinter);
  // Auto-scaling wins over a saved percentage. A percentage of 100 without auto-scaling leaves the
  // application's scale as it is.
  if (lAutoScale) {
    App().SetAutoScale(true);
  } else if (nAutoScale != 100) {
    App().SetScale(nAutoScale);
    App().SetAutoScale(false);
  }
  App().OnHelp = [this](const std::string& id) { ShowHelp(id); };
  helpOwner = this;
}

void TFrmMainMaster::FormClose(bool&) {}

void TFrmMainMaster::ShowHelp(const std::string& xHelpId) {
  // The file is looked for only until it is found once, and after that the cached path is reused.
  // A missing file raises the alert on every request.
  if (helpFile.empty()) {
    std::string name = App().cDirectory + "/help/" + App().cTitle + ".chm";
    if (!hr::os::File(name)) {
      hr::kit::MSGALERT("No se encontro el fichero de ayuda:\r\n\r\n" + name);
      return;
    }
    helpFile = hr::os::resolvePath(name);
  }
  // An empty id shows the contents; any other opens the context whose
  // number the id is, or begins with.
  long context = xHelpId.empty() ? 0 : static_cast<long>(hr::Val(xHelpId));
  viewer = hr::os::startHelpViewer(helpFile, context);
}

}  // namespace brisendal
