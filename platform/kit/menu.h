// A form's menu bar, its menus and items (plain, checkable and radio
// items; radio items of one menu exclude each other). Indexes are 1-based;
// separators are not counted. The menu bar owns its menus and items.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace hr::kit {

namespace detail {
struct MenuItemImpl;
struct MenuImpl;
struct MenuBarImpl;
}  // namespace detail

class TMenuItem {
 public:
  explicit TMenuItem(std::unique_ptr<detail::MenuItemImpl> d);
  ~TMenuItem();
  void SetEnabled(bool on);
  bool Enabled() const;
  void SetChecked(bool on);  // no event
  bool Checked() const;
  void SetText(const std::string& text);
  std::string Text() const;
  // The line shown in the status bar while the item is highlighted.
  void SetHint(const std::string& text);
  std::string Hint() const;
  std::function<void()> OnClick;
  detail::MenuItemImpl& impl() const { return *d_; }

 private:
  std::unique_ptr<detail::MenuItemImpl> d_;
};

class TMenu {
 public:
  explicit TMenu(std::unique_ptr<detail::MenuImpl> d);
  ~TMenu();
  TMenuItem* AddItem(const std::string& caption, std::function<void()> onClick = {});
  TMenuItem* AddCheckItem(const std::string& caption, std::function<void()> onClick = {});
  TMenuItem* AddRadioItem(const std::string& caption, std::function<void()> onClick = {});
  TMenu* AddSubMenu(const std::string& caption);
  void AddSeparator();
  int ItemCount() const;
  TMenuItem* Item(int index) const;
  // First item whose caption (without '&') matches, any case; null if none.
  TMenuItem* Find(const std::string& caption) const;
  detail::MenuImpl& impl() const { return *d_; }

 private:
  std::unique_ptr<detail::MenuImpl> d_;
};

class TMenuBar {
 public:
  explicit TMenuBar(std::unique_ptr<detail::MenuBarImpl> d);
  ~TMenuBar();
  TMenu* AddMenu(const std::string& caption);
  int MenuCount() const;
  TMenu* Menu(int index) const;

 private:
  std::unique_ptr<detail::MenuBarImpl> d_;
};

}  // namespace hr::kit
