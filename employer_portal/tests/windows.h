// Finding the portal's windows while a test drives them.
#pragma once

#include <string>

#include "platform/kit/application.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/form.h"

namespace brisendal::test {

// The newest open window of class T, or null.
template <class T>
T* openWindow() {
  const auto& forms = hr::kit::App().Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if (auto* w = dynamic_cast<T*>(*it)) return w;
  return nullptr;
}

// Element col of row of the array a browse shows (1-based).
inline hr::Value cell(const hr::kit::TArrayBrowse& browse, int row, int col) {
  const hr::Value rows = browse.aArray();
  return rows.at(row).at(col);
}

}  // namespace brisendal::test
