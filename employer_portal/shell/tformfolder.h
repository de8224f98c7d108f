// Base of every function page: a folder page that builds its form, keeps
// the components registered on it and can veto its own closing.
//
//   class TFldKardex : public TFormFolder {
//     using TFormFolder::TFormFolder;
//     void CreateForm(bool lCreate) override;  // cText, OnInitialize, controls
//   };
//   auto* page = TFormFolder::New<TFldKardex>(oFolder);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit/folder.h"

namespace brisendal {

class TFormFolder : public hr::kit::TFolderPage {
 public:
  explicit TFormFolder(hr::kit::TFolder* parent);
  ~TFormFolder() override;

  // Builds the page on the folder (its tab added), runs CreateForm(true)
  // and fires OnInitialize.
  template <class Page>
  static Page* New(hr::kit::TFolder* parent) {
    auto* page = new Page(parent);
    page->build();
    return page;
  }

  std::vector<hr::kit::TControl*> aComponents;
  bool lOpen = false;     // from Create until the page is freed
  bool lClosing = false;  // while the page is being torn down
  std::string cText;      // the tab caption CreateForm sets

  // The page's designer-built form: sets cText and the events, calls
  // Create(), then makes its controls.
  virtual void CreateForm(bool lCreate);
  void Create();
  // Tears the page down (its tab goes) unless OnClose vetoes; true when gone.
  bool Close();
  // Makes the page the current tab and gives it the focus.
  void Select();
  void InsertComponent(hr::kit::TControl* o);
  void RemoveComponent(hr::kit::TControl* o);

  std::function<void(TFormFolder* oSender)> OnInitialize;
  std::function<int(TFormFolder* oSender, int nSizeType, int nClientWidth, int nClientHeight)>
      OnSize;
  // Return false, or set lClose false, to keep the page.
  std::function<bool(TFormFolder* oSender, bool& lClose)> OnClose;

  // Shared with the page list of the main window: false once the page is
  // gone, so a stale entry is never touched.
  std::shared_ptr<const bool> openFlag() const { return alive_; }

 private:
  void build();
  // Ends the registered components last to first, then the page.
  void Free();
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace brisendal
