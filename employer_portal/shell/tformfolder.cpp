/*
 * A folder page that builds its form once, records the controls registered on it and tears itself
 * down on Close unless OnClose vetoes. The shared alive flag drops to false when the page is freed
 * or destroyed.
 */
#include "employer_portal/shell/tformfolder.h"

#include <algorithm>

#include "platform/kit/types.h"

namespace brisendal {

TFormFolder::TFormFolder(hr::kit::TFolder* parent) : hr::kit::TFolderPage(parent, "") {
  TFolderPage::OnResize = [this](int w, int h) {
    if (OnSize) OnSize(this, 0, w, h);
  };
}

TFormFolder::~TFormFolder() { *alive_ = false; }

void TFormFolder::build() {
  CreateForm(true);
  // A CreateForm override that never calls Create still ends open, with its caption set.
  if (!lOpen) Create();
  if (OnInitialize) OnInitialize(this);
}

void TFormFolder::CreateForm(bool) {
  hr::kit::Font font;
  font.name = "MS Sans Serif";
  font.size = 8;
  SetFont(font);
  Create();
}

void TFormFolder::Create() {
  SetText(cText);
  lOpen = true;
}

bool TFormFolder::Close() {
  // Guards against re-entry. A veto resets it so the page can still be closed later.
  if (lClosing) return false;
  lClosing = true;
  bool lClose = true;
  if (OnClose && (!OnClose(this, lClose) || !lClose)) {
    lClosing = false;
    return false;
  }
  Free();
  return true;
}

void TFormFolder::Select() {
  TFolderPage::Select();
  SetFocus();
}

void TFormFolder::InsertComponent(hr::kit::TControl* o) {
  if (std::find(aComponents.begin(), aComponents.end(), o) == aComponents.end())
    aComponents.push_back(o);
}

void TFormFolder::RemoveComponent(hr::kit::TControl* o) {
  aComponents.erase(std::remove(aComponents.begin(), aComponents.end(), o), aComponents.end());
}

void TFormFolder::Free() {
  while (!aComponents.empty()) {
    hr::kit::TControl* last = aComponents.back();
    aComponents.pop_back();
    delete last;
  }
  lOpen = false;
  *alive_ = false;
  // DeletePage destroys this page, so nothing of it may be touched after this line.
  Folder()->DeletePage(Index());  // deletes this page
}

}  // namespace brisendal
