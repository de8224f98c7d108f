// Combo boxes, list boxes and tree views. Indexes are 1-based; 0 means
// nothing selected.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/kit/control.h"

namespace hr::kit {

enum class ComboStyle {
  DropDown,     // csDROPDOWN: the user may type
  DropDownList  // csDROPDOWNLIST: the user may only pick
};

class TComboBox : public TControl {
 public:
  explicit TComboBox(TControl* parent, std::string name = {});

  void SetStyle(ComboStyle style);
  void SetItems(const std::vector<std::string>& items);  // selects nothing
  void AddItem(const std::string& item);
  void Clear();
  std::vector<std::string> Items() const;
  int ItemCount() const;
  std::string Item(int index) const;

  int nIndex() const;
  void SetIndex(int index);  // 0 clears the selection
  // Selects the first item that begins with text, letter case ignored;
  // returns false (and leaves the selection) when none does.
  bool Select(const std::string& text);
  // Text() is the selected item (or the typed text of a DropDown);
  // SetText selects by prefix like Select, or, for a DropDown with no
  // matching item, shows the text as typed.
  void SetText(const std::string& text) override;
  std::string Text() const override;

  // Raised when the user picks an item (or edits the text of a DropDown).
  std::function<void()> OnChange;
};

class TListBox : public TControl {
 public:
  explicit TListBox(TControl* parent, std::string name = {});

  void SetMultiSelect(bool on);
  void SetItems(const std::vector<std::string>& items);
  void AddItem(const std::string& item);
  void Clear();
  std::vector<std::string> Items() const;
  int ItemCount() const;
  std::string Item(int index) const;

  int nIndex() const;  // the current item
  void SetIndex(int index);
  bool Select(const std::string& text);  // first item beginning with text, any case
  bool IsSelected(int index) const;
  void SetSelected(int index, bool selected);
  std::vector<int> SelectedIndexes() const;  // ascending

  std::function<void()> OnChange;
  std::function<void()> OnDblClick;
};

// A tree; items are addressed by the id AddItem returns (ids start at 1).
class TTreeView : public TControl {
 public:
  explicit TTreeView(TControl* parent, std::string name = {});

  int AddItem(const std::string& text, int parentItem = 0, hr::Value data = {});
  void Clear();
  int ItemCount() const;
  std::string ItemText(int item) const;
  hr::Value ItemData(int item) const;
  int ItemParent(int item) const;
  std::vector<int> Children(int item) const;  // 0: the top-level items
  void Expand(int item, bool expanded = true);
  void ExpandAll();

  int Selected() const;  // 0: none
  void SetSelected(int item);

  std::function<void()> OnChange;
  std::function<void()> OnDblClick;
};

}  // namespace hr::kit
