// The about box: closes itself after a second, or at a click or a key.
#pragma once

#include "platform/kit/form.h"
#include "platform/kit/statics.h"

namespace brisendal {

class TAcercaDe : public hr::kit::TForm {
 public:
  hr::kit::TTimer* oTimer = nullptr;

 protected:
  void CreateForm() override;
};

}  // namespace brisendal
