#include "history_viewers/tvantrel.h"

#include <algorithm>

#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/db/engine.h"
#include "platform/kit/application.h"
#include "platform/kit/busycursor.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "report_bridges/generafastreports.h"

namespace history_viewers {

using hr::kit::Align;
using hr::kit::App;

std::string VantrelConexion(const QuorAdo& ini) {
  std::string autowin = hr::Upper(hr::AllTrim(ini.autowin));
  if (autowin == ".F.")
    return "Provider=SQLOLEDB.1;OLE DB Services= -2;server=" + hr::db::connectionValue(ini.server) +
           ";database=" + hr::db::connectionValue(ini.bd) +
           ";uid=" + hr::db::connectionValue(ini.user) +
           ";pwd=" + hr::db::connectionValue(ini.pass) + ";";
  return "Provider=SQLOLEDB.1;OLE DB Services= -2;Server=" + hr::db::connectionValue(ini.server) +
         ";database=" + hr::db::connectionValue(ini.bd) + ";Trusted_Connection=yes";
}

std::string VantrelLista(const std::string& empresa, hr::Date inicio, hr::Date cierre, int tipo) {
  return "exec dbo.ObtenHistoricoMovimientos " + empresa + ",'" + hr::DtoS(inicio) + "','" +
         hr::DtoS(cierre) + "'," + std::to_string(tipo);
}

void TVantrel::CreateForm() {
  SetText("Historico de Moviminentos");
  SetClientSize(767, 574);
  SetBorderStyle(hr::kit::BorderStyle::Dialog);
  SetFont({"MS Sans Serif", 8});
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  const hr::kit::Font labelFont{"MS Sans Serif", 10};
  auto label = [&](const char* name, const char* text, int left, int top, int width) {
    auto* l = new hr::kit::TLabel(this, name);
    l->SetText(text);
    l->SetFont(labelFont);
    l->SetTextColor(hr::kit::clNavy);
    l->SetBounds(left, top, width, 20);
  };
  label("oLabel1", "Tipo de movimiento:", 8, 12, 130);
  oCombobox2 = new hr::kit::TComboBox(this, "oCombobox2");
  oCombobox2->SetStyle(hr::kit::ComboStyle::DropDownList);
  oCombobox2->SetItems({"TODOS", "A    - Altas", "B    - Bajas", "MS - Modificaciones de Salario",
                        "RI  - Reingresos"});
  oCombobox2->SetIndex(1);
  oCombobox2->SetBounds(140, 8, 220, 22);
  oCombobox2->OnChange = [this] { Combobox2Change(); };

  label("oLabel2", "Movimientos del:", 380, 12, 110);
  oDatePicker1 = new hr::kit::TDatePicker(this, "oDatePicker1");
  oDatePicker1->SetValue(hr::Date::today());
  oDatePicker1->SetBounds(492, 8, 110, 22);
  oDatePicker1->OnChange = [this] { DatePicker1Change(); };
  label("oLabel3", "al", 612, 12, 20);
  oDatePicker2 = new hr::kit::TDatePicker(this, "oDatePicker2");
  oDatePicker2->SetValue(hr::Date::today());
  oDatePicker2->SetBounds(636, 8, 110, 22);
  oDatePicker2->OnChange = [this] { DatePicker2Change(); };

  oCheckBox1 = new hr::kit::TCheckBox(this, "oCheckBox1");
  oCheckBox1->SetText("Incluir Detalle de Ausentismos");
  oCheckBox1->SetBounds(8, 40, 240, 20);

  oBrw = new hr::kit::TArrayBrowse(this, "oBrw");
  oBrw->SetBounds(8, 68, 751, 440);
  oBrw->SetRecordSelector(true);
  oBrw->SetHeaderHeight(36);
  oBrw->SetFilterBar(true);
  oBrw->SetClickToSort(true);

  auto boton = [&](const char* name, const char* text, int left, std::function<void()> click) {
    auto* b = new hr::kit::TBtnBmp(this, name);
    b->SetText(text);
    b->SetPicture("printer1");
    b->SetPictureLeft(true);
    b->SetBounds(left, 518, 300, 44);
    b->OnClick = std::move(click);
  };
  boton("oButton1", "Imprimir Reporte Ordenado por Fechas", 8, [this] { Button1Click(); });
  boton("oButton2", "Imprimir Reporte Oredenado por Empleado", 320, [this] { Button2Click(); });
}

std::string TVantrel::Lista() const {
  return VantrelLista(EMPRESA, oDatePicker1->Value(), oDatePicker2->Value(), oCombobox2->nIndex());
}

void TVantrel::CargaMovs() {
  auto query = AbreConsulta(Lista());
  // Tens of thousands of rows take a moment to fill (the query shows its own
  // wait cursor, and its error box the normal one).
  hr::kit::BusyCursor busy;
  hr::Array rows;
  if (query->RecCount() > 0) rows = FechasSinHora(query->TakeRows());
  query->Close();
  oBrw->SetArray(
      hr::Value(std::move(rows)),
      {"Fecha", "Codigo", "Nombre", "Mov.", "Sueldo", "S.D.I.", "Sueldo Ant.", "Mot. Baja"}, true);
  const int widths[] = {67, 49, 232, 45, 57, 57, 70, 80};
  for (int c = 1; c <= 8; ++c) oBrw->Column(c)->SetWidth(widths[c - 1]);
  // The rows carry a ninth value (the absence days) that the list does not
  // show.
  for (int c = 9; c <= oBrw->ColumnCount(); ++c) oBrw->Column(c)->SetVisible(false);
  oBrw->Column(4)->SetAlign(Align::Center);
  for (int c = 5; c <= 7; ++c) oBrw->Column(c)->SetAlign(Align::Right);
}

namespace {

// The report by employee needs the rows grouped by employee; the list comes
// ordered by date, which the stable sort keeps within each employee.
hr::Value PorEmpleado(const hr::kit::TSqlQuery& query) {
  hr::Array rows = query.GetRows();
  std::stable_sort(rows.begin(), rows.end(), [](const hr::Value& a, const hr::Value& b) {
    return a[2].asNumber() < b[2].asNumber();
  });
  std::vector<std::string> names;
  for (const auto& name : query.FieldNames()) names.push_back(name.asText());
  return hr::Value(std::make_shared<hr::ArrayQuery>(std::move(names), std::move(rows)));
}

}  // namespace

void TVantrel::FR_Reports(int nReporte) {
  if (nReporte != 1 && nReporte != 2) return;
  auto query = AbreConsulta(Lista());
  if (query->RecCount() == 0) {
    hr::kit::MSGSTOP(kSinInformacion, kAtencion);
    return;
  }
  bool detalle = oCheckBox1->Checked();
  std::string plantilla = nReporte == 1 ? (detalle ? "HistoricoMovsFD.fr3" : "HistoricoMovsF.fr3")
                                        : (detalle ? "HistoricoMovsED.fr3" : "HistoricoMovsE.fr3");
  hr::Date inicio = oDatePicker1->Value(), cierre = oDatePicker2->Value();
  hr::Array variables = VariablesEmpresa();
  auto variable = [&](const char* name, std::string value) {
    variables.push_back(hr::Value(hr::Array{hr::Value("Quor"), hr::Value(name), hr::Value(value)}));
  };
  // The window keeps no period of its own: the titles show the two dates.
  variable("Periodo", "'" + hr::DtoC(inicio) + " al " + hr::DtoC(cierre) + "'");
  variable("Inicio", hr::DtoS(inicio));
  variable("Cierre", hr::DtoS(cierre));
  hr::GENERAFASTREPORTS(plantilla, {}, nReporte == 2 ? PorEmpleado(*query) : hr::Value(query),
                        false, hr::Value(std::move(variables)));
  query->Close();
}

namespace vantrel {

void Inicia(const hr::Value& numempresa) {
  hr::SetCentury(true);
  hr::SetEpoch(1950);
  hr::SetDateFormat("dd/mm/yyyy");
  IniciaPrograma("Vantrel", new TVantrel, numempresa);
}

int MAIN(const hr::Value& numempresa) {
  Inicia(numempresa);
  App().Run();
  return 0;
}

}  // namespace vantrel

}  // namespace history_viewers
