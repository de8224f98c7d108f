// The portal's function pages, registered by class name for the main
// window's OpenFolderPage. Each group of pages adds its registrations here.
#include "employer_portal/dashboards/tfldinformeejecutivonomina.h"
#include "employer_portal/dashboards/tfldinformeejecutivootros.h"
#include "employer_portal/management/tfldauditoria.h"
#include "employer_portal/management/tfldpasivo.h"
#include "employer_portal/records/expedientepages.h"
#include "employer_portal/receipts/tfldempleados.h"
#include "employer_portal/records/tfldhistoricoincidencias.h"
#include "employer_portal/reports/tfldreportes.h"
#include "employer_portal/shell/folderpages.h"

namespace brisendal {

void registerPortalPages() {
  RegisterFolderPage<TFldInformeEjecutivoNomina>("TFldInformeEjecutivoNomina");
  RegisterFolderPage<TFldInformeEjecutivoOtros>("TFldInformeEjecutivoOtros");
  RegisterFolderPage<TFldPasivo>("TFldPasivo");
  RegisterFolderPage<TFldAuditoria>("TFldAuditoria");
  registerRecordPages();
  registerReportPages();
  registerExpedientePages();
  registerReceiptPages();
}

}  // namespace brisendal
