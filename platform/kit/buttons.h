// Buttons, check boxes and radio buttons.
#pragma once

#include <functional>
#include <string>

#include "platform/kit/control.h"

namespace hr::kit {

// A push button. A caption may hold line breaks ("Usuarios que\npueden
// VER vacantes"). A non-zero modal result closes the window with that
// result after OnClick returns, unless OnClick returns false.
class TButton : public TControl {
 public:
  explicit TButton(TControl* parent, std::string name = {});

  void SetModalResult(int result);
  int ModalResult() const;
  void SetDefault(bool on);  // Enter presses it
  void SetCancel(bool on);   // Escape presses it
  // The mouse pointer over the button: a picture resource ("Normal01");
  // one that is not found leaves the usual pointer.
  void SetCursor(const std::string& resource);
  std::string Cursor() const;

  ClickHandler OnClick;

 protected:
  TButton(TControl* parent, std::string name, bool withPicture);
};

// A button with a picture (resource name) above or beside its caption.
class TBtnBmp : public TButton {
 public:
  explicit TBtnBmp(TControl* parent, std::string name = {});
  void SetPicture(const std::string& resource);
  void SetFlat(bool flat);
  void SetPictureLeft(bool left);  // default: picture above the caption
};

class TCheckBox : public TControl {
 public:
  explicit TCheckBox(TControl* parent, std::string name = {});
  void SetChecked(bool checked);
  bool Checked() const;
  // Raised when the user toggles it.
  std::function<void()> OnChange;
};

// Radio buttons with the same parent form one group.
class TRadioButton : public TControl {
 public:
  explicit TRadioButton(TControl* parent, std::string name = {});
  void SetChecked(bool checked);
  bool Checked() const;
  // Raised when the user picks this button.
  std::function<void()> OnChange;
};

}  // namespace hr::kit
