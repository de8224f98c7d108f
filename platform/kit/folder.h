// Folders (tab controls) with pages. Page numbers are 1-based.
// A page may be a class of the program derived from TFolderPage; the page's
// controls are made with the page as their parent.
#pragma once

#include <functional>
#include <string>

#include "platform/kit/control.h"

namespace hr::kit {

class TFolder;

class TFolderPage : public TControl {
 public:
  // Adds itself as the last page of folder, with caption as its tab text.
  TFolderPage(TFolder* folder, std::string caption, std::string name = {});
  TFolder* Folder() const;
  int Index() const;  // its 1-based position
  void Select();      // makes it the current page (no change event)
  void SetText(const std::string& caption) override;
  std::string Text() const override;
  // The page's client size changed (the folder was resized).
  std::function<void(int nWidth, int nHeight)> OnResize;
};

class TFolder : public TControl {
 public:
  explicit TFolder(TControl* parent, std::string name = {});

  TFolderPage* AddPage(const std::string& caption, std::string name = {});
  int PageCount() const;
  TFolderPage* Page(int index) const;
  // Removes and deletes the page.
  void DeletePage(int index);

  int nIndex() const;  // current page, 0 when none
  void SetIndex(int index);
  TFolderPage* CurrentPage() const;

  // Shows a close button on every tab; pressing it raises OnCloseTab
  // (the handler decides whether to delete the page).
  void SetTabsClosable(bool on);

  std::function<void()> OnChange;  // the user changed the page
  std::function<void(TFolder* folder, int index)> OnCloseTab;
};

}  // namespace hr::kit
