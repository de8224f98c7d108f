/*
 * Builds the IMSS surplus page: two date pickers and a print button. The click checks that both
 * dates fall in one year. It fetches the surplus with obtenExcedentesIMSS, passing the dates
 * through DtoS. It prints excedentesIMSS.fr3, or noExcedentesIMSS.fr3 with no rows when the
 * gateway is missing or answers nil. Both reports get the header variables plus the two dates
 * written out by fechaTexto.
 */
#include "employer_portal/records/tfldexcedentesimss.h"

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/convenciones.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/sqlquery.h"
#include "report_bridges/generafastreports.h"

namespace brisendal {

namespace {

// '  5 / Marzo /  2012': the day in three places, the month's name, the
// year in five.
std::string fechaTexto(hr::Date d) {
  return hr::Str(d.day(), 3) + " / " + TFldExcedentesIMSS::ObtenNombreMes(d.month()) + " / " +
         hr::Str(d.year(), 5);
}

}  // namespace

void TFldExcedentesIMSS::CreateForm(bool lCreate) {
  cText = "Excedentes del IMSS";
  TFormFolder::CreateForm(lCreate);

  auto* aviso = new hr::kit::TLabel(this, "lblAviso");
  aviso->SetText("Recuerde que debe tener generada la liquidación para generar este reporte.");
  aviso->SetBounds(12, 12, 500, 16);

  auto* fechas = new hr::kit::TGroupBox(this, "grpFechas");
  fechas->SetText("Fechas");
  fechas->SetBounds(12, 40, 300, 90);
  const hr::Date inicio = hr::Date::fromYmd(2012, 10, 24);
  auto* lblDe = new hr::kit::TLabel(fechas);
  lblDe->SetText("De");
  lblDe->SetBounds(12, 26, 20, 16);
  dtpExDe = new hr::kit::TDatePicker(fechas, "dtpExDe");
  dtpExDe->SetBounds(40, 22, 110, 22);
  // Both pickers open on the same fixed day, so the range is a single day until the user moves
  // them.
  dtpExDe->SetValue(inicio);
  auto* lblA = new hr::kit::TLabel(fechas);
  lblA->SetText("A");
  lblA->SetBounds(12, 56, 20, 16);
  dtpExA = new hr::kit::TDatePicker(fechas, "dtpExA");
  dtpExA->SetBounds(40, 52, 110, 22);
  dtpExA->SetValue(inicio);

  auto* imprimir = new hr::kit::TBtnBmp(this, "btnTodosExcedentes");
  imprimir->SetText("Imprimir");
  imprimir->SetPicture("printer1");
  imprimir->SetPictureLeft(true);
  imprimir->SetBounds(330, 60, 130, 40);
  imprimir->OnClick = [this] { btnTodosExcedentesClick(); };
}

std::string TFldExcedentesIMSS::ObtenNombreMes(int nMes) {
  static const char* const nombres[] = {"Enero",      "Febrero", "Marzo",     "Abril",
                                        "Mayo",       "Junio",   "Julio",     "Agosto",
                                        "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  // Months count from 1: 3 gives nombres[2], "Marzo"; 0, 13 or a negative number gives "", and the
  // date text then shows no month name.
  return nMes >= 1 && nMes <= 12 ? nombres[nMes - 1] : "";
}

void TFldExcedentesIMSS::btnTodosExcedentesClick() {
  const hr::Date de = dtpExDe->Value(), a = dtpExA->Value();
  // A range that crosses years stops here with a message, before any query runs.
  if (de.year() != a.year()) {
    hr::kit::MSGINFO("El rango de fechas no puede pertenecer a años distintos.");
    return;
  }
  auto nomina = slotObject<mdlNomina>("oNomina");
  hr::Value query;
  if (nomina) query = nomina->obtenExcedentesIMSS(hr::DtoS(de), hr::DtoS(a));
  hr::Array variables = headerVariables();
  variables.push_back(reportVariable("FechaDe", hr::Value(fechaTexto(de))));
  variables.push_back(reportVariable("FechaA", hr::Value(fechaTexto(a))));
  // Nil comes from a missing gateway or from the gateway itself; either way the empty report still
  // carries the two dates.
  if (query.isNil()) {
    hr::GENERAFASTREPORTS("noExcedentesIMSS.fr3", {}, hr::Value(hr::Array{}), false,
                          hr::Value(variables));
    return;
  }
  hr::GENERAFASTREPORTS("excedentesIMSS.fr3", {}, query, false, hr::Value(variables));
  // Only a query object needs closing; other non-nil values go to the report as they are.
  if (auto q = query.asObject<hr::kit::TSqlQuery>()) q->Close();
}

}  // namespace brisendal
