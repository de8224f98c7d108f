// Explorer bar: a column of titled groups, each holding an option list of
// clickable items with separators between them. Item numbers are 1-based
// and count separators too, as the designer numbers them.
#pragma once

#include <functional>
#include <string>

#include "platform/kit/control.h"

namespace hr::kit {

class TExplorerBar;

class TOptionList : public TControl {
 public:
  TOptionList(TControl* parent, std::string name = {});
  int AddItem(const std::string& text, std::function<void()> onClick = {});
  int AddSeparator();
  int ItemCount() const;
  std::string ItemText(int item) const;
  bool IsSeparator(int item) const;
  void SetItemEnabled(int item, bool enabled);
  // Raised for every item click after the item's own handler; item is 1-based.
  std::function<void(int item)> OnItemClick;
};

class TExplorerGroup : public TControl {
 public:
  TExplorerGroup(TExplorerBar* bar, const std::string& title, std::string name = {});
  // The group's option list (made on first use).
  TOptionList* Options();
  void SetExpanded(bool on);
};

class TExplorerBar : public TControl {
 public:
  explicit TExplorerBar(TControl* parent, std::string name = {});
  TExplorerGroup* AddGroup(const std::string& title, std::string name = {});
  int GroupCount() const;
  TExplorerGroup* Group(int index) const;
};

}  // namespace hr::kit
