// Every text of the template windows fits its control, in the font it is
// drawn in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "staffing/buscadores.h"
#include "staffing/tbustabulador.h"
#include "staffing/tcaja.h"
#include "staffing/tdetalleplantilla.h"
#include "staffing/tests/sesion.h"
#include "staffing/tinicializa.h"
#include "staffing/tnuevaplantilla.h"
#include "staffing/tplantilla.h"

namespace staffing {
namespace {

using hr::kit::TestDriver;

TEST(Textos, EveryTextOfTheTemplateWindowsFitsItsControl) {
  test::Sesion s;
  std::vector<std::function<std::unique_ptr<StaffingWindow>()>> makers = {
      [] { return std::make_unique<TPlantilla>(); },
      [] { return std::make_unique<TNuevaPlantilla>(); },
      [] {
        auto w = std::make_unique<TDetallePlantilla>();
        w->ClaveP = "       1";
        w->NombreP = "PLANTILLA ANUAL";
        return w;
      },
      [] { return std::make_unique<TBusTabulador>(); },
      [] { return std::make_unique<TPuestoMod>(); },
      [] { return std::make_unique<TCaja>(); },
      [] { return std::make_unique<TInicializa>(); },
      [] { return std::make_unique<TBusPlantilla>(); },
      [] { return std::make_unique<TBuscc>(); },
      [] { return std::make_unique<TCatTabulador>(); },
      [] { return std::make_unique<TBusEmpleados>(); },
  };
  for (auto& make : makers) {
    auto w = make();
    s.handOff(*w);
    std::vector<std::string> overflowing;
    s.driver.OnModal(w->ClassName(), [&](hr::kit::TForm& f) {
      overflowing = TestDriver::OverflowingTexts(f);
      f.Close();
    });
    w->New();
    w->ShowModal();
    EXPECT_EQ(overflowing, std::vector<std::string>{}) << w->ClassName();
  }
}

}  // namespace
}  // namespace staffing
