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
  std::function<void()> OnChange;
};

}  // namespace hr::kit
