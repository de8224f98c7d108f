// Base of the portal's main window: the folder of function pages opened by
// key, closing tabs (close button, Esc), moving between tabs with the
// system Left/Right keys, the per-user settings and the help file.
//
// The derived window owns a folder named "oFolder" and calls
// TFrmMainMaster::FormInitialize at the end of its own initialisation.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "employer_portal/shell/tformfolder.h"
#include "platform/kit/folder.h"
#include "platform/kit/form.h"

namespace brisendal {

class TFrmMainMaster : public hr::kit::TForm {
 public:
  struct FldPage {
    std::string key;  // upper-cased page key
    TFormFolder* page = nullptr;
    std::shared_ptr<const bool> open;  // false once the page is gone
    bool lOpen() const { return open && *open && page && page->lOpen; }
  };

  TFrmMainMaster();
  ~TFrmMainMaster() override;

  std::vector<FldPage> aFldPages;
  std::string cPrinter;
  int nAutoScale = 100;
  bool lAutoScale = false;
  std::string helpFile;         // the help file once found
  std::optional<pid_t> viewer;  // the help viewer last started

  // The program's folder, "UserData/", the user name and ".ini".
  std::string cUserFile() const;

  // Opens the page of key cPage, or selects it when it is open (then null).
  // A key without a page class opens nothing (null).
  TFormFolder* OpenFolderPage(const std::string& cPage);
  void CloseTab(hr::kit::TFolder* folder, int nIndex);
  void ShowHelp(const std::string& xHelpId);
  // The base handlers. Until the derived window binds OnInitialize or
  // OnClose itself, they are bound to these, so a window that only
  // overrides them gets its own handler called.
  virtual void FormInitialize();
  virtual void FormClose(bool& lClose);

  void WMKeyDown(int nKey, bool& lHandled);
  void WMSysKeyDown(int nKey, int nFlags, bool& lHandled);

  hr::kit::TFolder* folder() const;
};

}  // namespace brisendal
