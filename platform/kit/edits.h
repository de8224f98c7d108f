// Text entry controls.
#pragma once

#include <functional>
#include <string>

#include "platform/core/value.h"
#include "platform/kit/control.h"

namespace hr::kit {

class TEdit : public TControl {
 public:
  explicit TEdit(TControl* parent, std::string name = {});

  void SetMaxLength(int chars);  // 0: no limit
  void SetUpperCase(bool on);    // typed letters become capitals
  void SetDigitsOnly(bool on);   // only 0-9 can be typed
  void SetPassword(bool on);     // shows bullets
  void SetReadOnly(bool on);
  void SetAlign(Align align);
  // The whole text is selected when the focus comes in.
  void SetSelectOnEntry(bool on);

  // Raised after the user changed the text.
  std::function<void()> OnChange;
  // Raised when the user clicks in the edit.
  std::function<void()> OnClick;
  // Raised for each character the user types, before it is applied (the
  // text still holds the old value). Set key to 0 to drop it, or change it.
  std::function<void(char32_t& key)> OnChar;
  // Raised for every key the user presses in the edit, before it acts, with
  // the Windows key code (Enter 13, Backspace 8, Escape 27, Delete 46,
  // digits and letters their capital ASCII code) and the modifier flags.
  std::function<void(int nKey, int nFlags)> OnKeyDown;
};

// A multi-line text area.
class TMemo : public TControl {
 public:
  explicit TMemo(TControl* parent, std::string name = {});
  void SetReadOnly(bool on);
  void SetWordWrap(bool on);
  // Inserts text at the caret (replacing a selection).
  void InsertText(const std::string& text);
  std::function<void()> OnChange;
};

// An edit shaped by an xBase picture.
//
// Numeric pictures ("999,999.99", "99999"): the control holds a number;
// the program's SetValue and the user's edit both show it rounded (half
// away from zero) to the picture, and Value() returns the number as shown.
// Text pictures ("@!", "!!9999999999"): '9' takes a digit, 'A' a letter,
// '!' any character made upper-case, 'X' any character; "@!" upper-cases
// the whole text. Value() is then the text, or a date when the program
// last set a date (shown and read under the program-wide date format).
//
// A picture of digits only ("99999999") holds a number, or a text of digits
// when the program last set a text (SetValue or SetText): the text may then
// be empty, and Value() gives it back as text.
class TMaskEdit : public TControl {
 public:
  explicit TMaskEdit(TControl* parent, std::string name = {});

  void SetPicture(const std::string& picture);
  const std::string& Picture() const;
  bool IsNumeric() const;

  void SetValue(const hr::Value& value);
  hr::Value Value() const;
  void SetPassword(bool on);
  void SetReadOnly(bool on);
  void SetAlign(Align align);
  // The whole text is selected when the focus comes in.
  void SetSelectOnEntry(bool on);

  std::function<void()> OnChange;
  // Raised when the user clicks in the edit.
  std::function<void()> OnClick;
  // Each typed character, before it is applied; key 0 drops it.
  std::function<void(char32_t& key)> OnChar;
};

}  // namespace hr::kit
