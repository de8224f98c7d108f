// Date and time pickers.
#pragma once

#include <functional>
#include <string>

#include "platform/core/value.h"
#include "platform/kit/control.h"

namespace hr::kit {

class TDatePicker : public TControl {
 public:
  explicit TDatePicker(TControl* parent, std::string name = {});
  void SetValue(hr::Date date);  // an empty date shows today
  hr::Date Value() const;
  void SetFormat(const std::string& format);  // e.g. "dd/MM/yyyy" (the default)
  std::function<void()> OnChange;
};

// The value is the time as text "hh:mm:ss" (24 hours).
class TTimePicker : public TControl {
 public:
  explicit TTimePicker(TControl* parent, std::string name = {});
  // Accepts "hh:mm:ss" or "hh:mm"; anything else throws std::invalid_argument.
  void SetValue(const std::string& hhmmss);
  std::string Value() const;
  void SetShowSeconds(bool on);
  // Display format: Qt's time letters, and "tt" for the AM/PM designator
  // ("HH:mm tt"). The value stays "hh:mm:ss".
  void SetFormat(const std::string& format);
  std::function<void()> OnChange;
  // The user's keys and clicks in the picker: OnChar for each character
  // typed (before the picker applies it), OnKeyUp when a key is released,
  // OnClick when the mouse button is released over it.
  std::function<void(char32_t key)> OnChar;
  std::function<void()> OnKeyUp;
  std::function<void()> OnClick;
};

}  // namespace hr::kit
