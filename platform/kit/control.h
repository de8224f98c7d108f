// Base of every window and control of the kit. Controls are made with
// `new TButton(parent, "btnAceptar")`; the parent (a form, a group box, a
// folder page) owns them and deletes them with itself. Positions are in
// pixels relative to the parent's client area.
//
// Values, states and selections written by the program through the setters
// never raise change events; only the user's actions do.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit/types.h"

namespace hr::kit {

class TForm;
namespace detail {
struct ControlImpl;
}

class TControl {
 public:
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // The program's member name ("btnAceptar"), used by tests to find it.
  const std::string& Name() const;
  void SetName(std::string name);

  TControl* Parent() const;
  // The window the control sits in (itself for a form).
  TForm* Form() const;
  // Direct children in creation order.
  const std::vector<TControl*>& Controls() const;
  // Depth-first search among the descendants, name compared without case.
  TControl* Find(std::string_view name) const;
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(Find(name));
  }

  void SetBounds(int left, int top, int width, int height);
  void Move(int left, int top);
  void Resize(int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;

  // Caption of labels, buttons, group boxes and forms; text of edits.
  virtual void SetText(const std::string& text);
  virtual std::string Text() const;

  void SetEnabled(bool enabled);
  bool Enabled() const;
  void SetVisible(bool visible);
  bool Visible() const;  // as set by the program (true even if the window is hidden)
  void SetToolTip(const std::string& text);
  // With the application's Enter as Tab, Enter in this control acts as
  // without it (false): it presses the window's default button.
  void SetEnterAsTab(bool on);
  std::string ToolTip() const;
  void SetFont(const Font& font);
  void SetColor(Color background);
  void SetTextColor(Color foreground);
  void SetFocus();
  // Help context of the control or window; F1 asks the application's
  // OnHelp with the id of the focused control, else of its parents.
  void SetHelpId(std::string id);
  std::string HelpId() const;

  // Raised when the user leaves the control (focus moves elsewhere).
  std::function<void()> OnExit;
  // Raised when the control receives the focus.
  std::function<void()> OnEnter;

  // Kit-internal access to the implementation; not for program code.
  detail::ControlImpl& impl() const { return *d_; }

 protected:
  // The control takes ownership of impl and registers with parent.
  TControl(TControl* parent, std::string name, std::unique_ptr<detail::ControlImpl> impl);

 private:
  std::unique_ptr<detail::ControlImpl> d_;
};

}  // namespace hr::kit
