// The window that brings the database up to date: shown, it runs the update
// scripts of its setting through the session data source oAdo, then closes
// itself, so whoever shows it modally waits for the scripts.
#pragma once

#include "common/actualiza.h"
#include "platform/kit/form.h"
#include "platform/kit/statics.h"

namespace hr::common {

class TActualiza : public hr::kit::TForm {
 public:
  explicit TActualiza(UpdateSetting setting = plantillasUpdates()) : setting_(std::move(setting)) {}

  void Actualiza_BasedeDatos();
  std::string ClassName() const override { return "TActualiza"; }

 protected:
  void CreateForm() override;

 private:
  UpdateSetting setting_;
  hr::kit::TProgressBar* oProgress = nullptr;
};

}  // namespace hr::common
