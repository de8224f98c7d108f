#include "history_viewers/tincidencias.h"

#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/engine.h"
#include "platform/kit/application.h"
#include "platform/kit/busycursor.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "report_bridges/generafastreports.h"

namespace history_viewers {

using hr::kit::Align;
using hr::kit::App;

std::string TavriloConexion(const QuorAdo& ini) {
  return "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=" +
         hr::db::connectionValue(ini.user) + ";Initial Catalog=" + hr::db::connectionValue(ini.bd) +
         ";Data Source=" + hr::db::connectionValue(ini.server) +
         ";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Use Encryption for "
         "Data=False;Tag with column collation when possible=False";
}

long long ConceptoDeItem(const std::string& item) {
  std::string text = hr::AllTrim(item);
  if (text == kTodos) return 0;
  size_t digits = text.find_first_not_of("0123456789");
  std::string number = text.substr(0, digits);
  // Only the digits go into the statement; a long run cannot overflow.
  if (number.empty() || number.size() > 9) return 0;
  return std::stoll(number);
}

void TIncidencias::CreateForm() {
  SetText("Historico de Ausentismos");
  SetClientSize(782, 588);
  SetBorderStyle(hr::kit::BorderStyle::Dialog);
  SetFont({"MS Sans Serif", 8});
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto* grupo = new hr::kit::TGroupBox(this, "oGroupBox1");
  grupo->SetText("Filtros:");
  grupo->SetBounds(8, 4, 560, 56);
  auto* ayo = new hr::kit::TLabel(grupo, "oLabel1");
  ayo->SetText("Año:");
  ayo->SetBounds(12, 24, 32, 20);
  oCombobox1 = new hr::kit::TComboBox(grupo, "oCombobox1");
  oCombobox1->SetStyle(hr::kit::ComboStyle::DropDownList);
  oCombobox1->SetBounds(48, 20, 120, 22);
  oCombobox1->OnChange = [this] { Combobox1Change(); };
  auto* concepto = new hr::kit::TLabel(grupo, "oLabel2");
  concepto->SetText("Concepto:");
  concepto->SetBounds(188, 24, 60, 20);
  oCombobox2 = new hr::kit::TComboBox(grupo, "oCombobox2");
  oCombobox2->SetStyle(hr::kit::ComboStyle::DropDownList);
  oCombobox2->SetBounds(252, 20, 296, 22);
  oCombobox2->OnChange = [this] { Combobox2Change(); };

  auto* imprimir = new hr::kit::TBtnBmp(this, "oBtnBmp2");
  imprimir->SetText("Imprimir");
  imprimir->SetFont({"MS Sans Serif", 14});
  imprimir->SetTextColor(hr::kit::clNavy);
  imprimir->SetPicture("printer1");
  imprimir->SetPictureLeft(true);
  imprimir->SetBounds(600, 8, 174, 52);
  imprimir->OnClick = [this] { BtnBmp2Click(); };

  oBrw = new hr::kit::TArrayBrowse(this, "oBrw");
  oBrw->SetBounds(8, 68, 766, 512);
  oBrw->SetRecordSelector(true);
}

void TIncidencias::IniciaFiltros() {
  auto years = AbreConsulta("exec ObtenAñosHistoricoAusentismos " + EMPRESA);
  std::vector<std::string> items;
  if (years->RecCount() > 0)
    for (const auto& row : years->GetRows()) items.push_back(hr::Transform(row[1], "9999"));
  years->Close();
  if (items.empty()) {
    oCombobox1->SetItems({kNoHayInformacion});
    oCombobox1->SetIndex(1);
    return;
  }
  oCombobox1->SetItems(items);
  oCombobox1->SetIndex(1);

  auto conceptos = AbreConsulta("exec ObtenConceptosHistoricoAusentismos " + EMPRESA);
  items = {kTodos};
  if (conceptos->RecCount() > 0)
    for (const auto& row : conceptos->GetRows()) items.push_back(hr::AllTrim(row[1].asText()));
  else
    items.push_back(kNoHayInformacion);
  conceptos->Close();
  oCombobox2->SetItems(items);
  oCombobox2->SetIndex(1);
  CargaFiltro();
}

std::string TIncidencias::Lista() const {
  // The year item is what the server gave, shown in four digits; it goes
  // into the statement only when it is one.
  std::string ayo = hr::AllTrim(oCombobox1->Text());
  if (ayo.empty() || ayo.find_first_not_of("0123456789") != std::string::npos) return "";
  return "exec ObtenHistoricoAusentismos " + EMPRESA + "," +
         std::to_string(ConceptoDeItem(oCombobox2->Text())) + "," + ayo;
}

void TIncidencias::CargaFiltro() {
  std::string sql = Lista();
  if (sql.empty()) return;  // no absence years: the list stays as it is
  auto query = AbreConsulta(sql);
  // Tens of thousands of absences take a moment to fill (the query shows its
  // own wait cursor, and its error box the normal one).
  hr::kit::BusyCursor busy;
  hr::Array rows;
  if (query->RecCount() > 0) rows = FechasSinHora(query->TakeRows());
  query->Close();
  if (rows.empty()) {
    hr::Array placeholder{hr::Value("0")};
    for (int i = 0; i < 6; ++i) placeholder.push_back(hr::Value(""));
    rows.push_back(hr::Value(std::move(placeholder)));
  }
  oBrw->SetArray(hr::Value(std::move(rows)), {"Codigo", "Nombre", "Clave", "Concepto", "Inicio",
                                              "Termino", "Dias", "Justificar"});
  const int widths[] = {48, 242, 49, 117, 78, 77, 51, 70};
  for (int c = 1; c <= 8; ++c) oBrw->Column(c)->SetWidth(widths[c - 1]);
  oBrw->Column(1)->SetAlign(Align::Right);
  oBrw->Column(7)->SetAlign(Align::Right);
}

void TIncidencias::FR_Reports(int nReporte) {
  if (nReporte != 1) return;
  std::string sql = Lista();
  auto query = sql.empty() ? nullptr : AbreConsulta(sql);
  if (!query || query->RecCount() == 0) {
    hr::kit::MSGSTOP(kSinInformacion, kAtencion);
    return;
  }
  hr::Array variables = VariablesEmpresa();
  variables.push_back(hr::Value(hr::Array{hr::Value("Quor"), hr::Value("Periodo"),
                                          hr::Value(hr::AllTrim(oCombobox1->Text()))}));
  hr::Value datos(hr::Array{hr::Value(hr::Array{hr::Value("Datos"), hr::Value(query)})});
  hr::GENERAFASTREPORTS("HistoricoA.fr3", {}, datos, false, hr::Value(std::move(variables)));
  query->Close();
}

namespace tavrilo {

void Inicia(const hr::Value& numempresa) {
  IniciaPrograma("Tavrilo", new TIncidencias, numempresa);
}

int MAIN(const hr::Value& numempresa) {
  Inicia(numempresa);
  App().Run();
  return 0;
}

}  // namespace tavrilo

}  // namespace history_viewers
