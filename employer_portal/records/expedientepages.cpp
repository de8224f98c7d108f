/*
 * Registers four record page classes with the folder shell through RegisterFolderPage, each under
 * a string equal to its own class name.
 */
#include "employer_portal/records/expedientepages.h"

#include "employer_portal/records/tfldexcedentesimss.h"
#include "employer_portal/records/tfldhistoricomovimientosimss.h"
#include "employer_portal/records/tfldindicesestadisticas.h"
#include "employer_portal/records/tfldkardex.h"
#include "employer_portal/shell/folderpages.h"

namespace brisendal {

void registerExpedientePages() {
  RegisterFolderPage<TFldHistoricoMovimientosIMSS>("TFldHistoricoMovimientosIMSS");
  RegisterFolderPage<TFldExcedentesIMSS>("TFldExcedentesIMSS");
  RegisterFolderPage<TFldIndicesEstadisticas>("TFldIndicesEstadisticas");
  RegisterFolderPage<TFldKardex>("TFldKardex");
}

}  // namespace brisendal
