// Finding the program's windows while a test drives them.
#pragma once

#include <string>
#include <vector>

#include "platform/kit/application.h"
#include "platform/kit/form.h"

namespace staffing::test {

// The newest open window of class T, or null.
template <class T>
T* openWindow() {
  const auto& forms = hr::kit::App().Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (auto* w = dynamic_cast<T*>(*it)) return w;
  return nullptr;
}

// Class names of the open windows, oldest first.
inline std::vector<std::string> openClasses() {
  std::vector<std::string> names;
  for (auto* f : hr::kit::App().Forms()) names.push_back(f->ClassName());
  return names;
}

}  // namespace staffing::test
