// The group boxes and radio buttons the function pages lay out by hand.
#pragma once

#include "platform/kit/buttons.h"
#include "platform/kit/statics.h"

namespace brisendal {

inline hr::kit::TGroupBox* group(hr::kit::TControl* parent, const char* name, const char* caption, int left,
                                 int top, int width, int height) {
  auto* g = new hr::kit::TGroupBox(parent, name);
  g->SetText(caption);
  g->SetBounds(left, top, width, height);
  return g;
}

inline hr::kit::TRadioButton* radio(hr::kit::TControl* parent, const char* name, const char* caption, int left,
                                    int top, int width, bool chosen = false) {
  auto* r = new hr::kit::TRadioButton(parent, name);
  r->SetText(caption);
  r->SetBounds(left, top, width, 20);
  r->SetChecked(chosen);
  return r;
}

}  // namespace brisendal
