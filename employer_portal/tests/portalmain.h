// The smallest main window a function page opens in: a TFrmMainMaster
// whose folder oFolder fills it.
#pragma once

#include "employer_portal/shell/tfrmmainmaster.h"
#include "platform/kit/folder.h"

namespace brisendal::test {

class TPortalMain : public TFrmMainMaster {
 protected:
  void CreateForm() override {
    SetClientSize(782, 560);
    auto* tabs = new hr::kit::TFolder(this, "oFolder");
    tabs->SetBounds(0, 0, 782, 560);
    OnInitialize = [this] { FormInitialize(); };
  }
};

}  // namespace brisendal::test
