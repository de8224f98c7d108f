// AppData: the program-wide session slots. A slot is declared once with
// AddData and then read and written by name; names ignore letter case.
// Reading or writing a slot that was never declared throws
// std::out_of_range naming the slot.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/value.h"

namespace hr::kit {

class TAppData {
 public:
  // Declares a slot; declaring it again resets its value.
  void AddData(std::string_view name, hr::Value initial = {});
  bool IsData(std::string_view name) const;

  hr::Value& operator[](std::string_view name);
  const hr::Value& Get(std::string_view name) const;
  void Set(std::string_view name, hr::Value value);

  // Drops every slot (tests start each case clean).
  void Clear();

 private:
  struct Slot {
    std::string key;  // upper-cased name
    hr::Value value;
  };
  Slot* find(std::string_view name);
  const Slot* find(std::string_view name) const;
  std::vector<Slot> slots_;
};

TAppData& AppData();

}  // namespace hr::kit
