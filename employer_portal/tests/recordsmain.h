// The main window the record pages' tests open pages in: a folder
// "oFolder" filling a 1000 x 700 client area, the base initialisation.
#pragma once

#include "employer_portal/shell/tfrmmainmaster.h"
#include "platform/kit/folder.h"

namespace brisendal::test {

class TRecordsMain : public TFrmMainMaster {
 protected:
  void CreateForm() override {
    SetClientSize(1000, 700);
    auto* tabs = new hr::kit::TFolder(this, "oFolder");
    tabs->SetBounds(0, 0, 1000, 700);
    OnInitialize = [this] { FormInitialize(); };
  }
};

}  // namespace brisendal::test
