/*
 * Builds the indicators page and its dialogs, all fed by the RH gateway. FormInitialize fills the
 * year list and loads the monthly indicators for the first year, and each year change reloads
 * them. Eight buttons act on that grid: print the year, chart the selected column, or open a
 * dialog. Each dialog built by TIndicadorDialogo shows datos(false) in its browse and prints its
 * template with datos(true) and its variables. TITipoGrafica stores the chart type that the chart
 * button reads back through ObtenTipoGrafica.
 */
#include "employer_portal/records/tfldindicesestadisticas.h"

#include <vector>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlrh.h"
#include "employer_portal/gateways/statement.h"
#include "employer_portal/shell/convenciones.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/lists.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"

namespace brisendal {

namespace {

using hr::kit::Align;

// Templates live beside the program's own folder of reports.
std::string reporte(const std::string& name) { return "..\\Freports\\" + name; }

// Twenty-three columns; their order gives the column numbers used by cargoOf and the chart, so
// column 5 is "Altas".
const std::vector<GridColumn>& mensual() {
  static const std::vector<GridColumn> list = {
      {"Mes", "", 90, Align::Left},
      {"Empleados IM", "999,999", 70, Align::Right},
      {"Empleados Actual", "999,999", 70, Align::Right},
      {"Empleados Totales", "999,999", 70, Align::Right},
      {"Altas", "999,999", 60, Align::Right},
      {"Bajas", "999,999", 60, Align::Right},
      {"Rotación 1", "9,999.9999", 70, Align::Right},
      {"Rotación 2", "9,999.9999", 70, Align::Right},
      {"Mod. Salario", "999,999", 70, Align::Right},
      {"Mod. Sal. x Var", "999,999", 70, Align::Right},
      {"Faltas", "999,999,999", 70, Align::Right},
      {"Incapacidades", "999,999", 70, Align::Right},
      {"Total ausentismo", "9,999,999", 70, Align::Right},
      {"Días laborados", "99,999,999", 70, Align::Right},
      {"Índice de Ausentismo", "99,999.99999", 80, Align::Right},
      {"$ Tiempo Extra", "999,999,999.99", 90, Align::Right},
      {"Sueldos", "999,999,999.99", 90, Align::Right},
      {"% Tiempo Extra", "999.999", 70, Align::Right},
      {"Hrs. Tiempo Extra", "999,999", 70, Align::Right},
      {"Personal Equivalente", "999.99", 70, Align::Right},
      {"$ Lab. Día Descanso", "999,999,999.99", 90, Align::Right},
      {"% Lab. Día Descanso", "999,999,999.99", 90, Align::Right},
      {"Hrs. Día Descanso", "999,999", 70, Align::Right},
  };
  return list;
}

const std::vector<GridColumn>& porCentro() {
  // Built once, on first use, as a copy of the monthly columns with the first column renamed
  // "Centro" and some headers and pictures changed. The count stays 23, so cargoOf's range fits
  // both grids.
  static const std::vector<GridColumn> list = [] {
    std::vector<GridColumn> c = mensual();
    c[0] = {"Centro", "", 90, Align::Left};
    c[2].header = "Empleados Activos";
    c[6].header = "Rotacion 1";
    c[7].header = "Rotacion 2";
    c[9].header = "Mod. Sal. x Var.";
    c[10].picture = "999,999";
    c[12] = {"Total aucentismo", "999,999", 70, Align::Right};
    c[13].picture = "999,999,999";
    c[14] = {"Indice de Aucentismo", "9,999.9999", 80, Align::Right};
    c[17].picture = "9,999.9999";
    c[21] = {"% Lab. Día Descacso", "9,999.9999", 90, Align::Right};
    c[22].picture = "999,999,999";
    return c;
  }();
  return list;
}

hr::kit::TBtnBmp* boton(hr::kit::TControl* parent, const char* name, const char* text, int x, int y,
                        int w, int h) {
  auto* b = new hr::kit::TBtnBmp(parent, name);
  b->SetText(text);
  b->SetBounds(x, y, w, h);
  return b;
}

// Looked up in the "oRH" slot on each call; it can be empty, and every caller checks it before
// use.
std::shared_ptr<mdlRH> rh() { return slotObject<mdlRH>("oRH"); }

}  // namespace

int TFldIndicesEstadisticas::cargoOf(int column) {
  // Maps a browse column to the number sent as the chart column: 1 to 23 pass unchanged, while
  // anything else, such as 0 or 24, gives 0.
  return column >= 1 && column <= 23 ? column : 0;
}

void TFldIndicesEstadisticas::CreateForm(bool lCreate) {
  cText = "Índices y Estadísticas";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  auto* grupoAyo = new hr::kit::TGroupBox(this, "grpYear");
  grupoAyo->SetText("Seleccione el año para mostrar la información");
  grupoAyo->SetBounds(8, 4, 738, 52);
  auto* lbl = new hr::kit::TLabel(grupoAyo);
  lbl->SetText("Años disponibles");
  lbl->SetBounds(12, 24, 100, 16);
  cmbYearIndicadores = new hr::kit::TComboBox(grupoAyo, "cmbYearIndicadores");
  cmbYearIndicadores->SetStyle(hr::kit::ComboStyle::DropDownList);
  cmbYearIndicadores->SetBounds(116, 20, 90, 21);
  cmbYearIndicadores->OnChange = [this] { cmbYearIndicadoresChange(); };
  // Kept hidden except while cmbYearIndicadoresChange runs.
  oProgress = new hr::kit::TProgressBar(grupoAyo, "oProgress");
  oProgress->SetBounds(230, 22, 300, 16);
  oProgress->SetRange(0, 100);
  oProgress->SetVisible(false);

  auto* grupo = new hr::kit::TGroupBox(this, "grpIndicadores");
  grupo->SetText("Indicadores");
  grupo->SetBounds(8, 60, 738, 376);
  arrayIndicadores = new hr::kit::TArrayBrowse(grupo, "arrayIndicadores");
  arrayIndicadores->SetBounds(8, 18, 722, 350);
  arrayIndicadores->SetRecordSelector(false);
  setupGrid(*arrayIndicadores, mensual());

  struct Boton {
    const char* name;
    const char* text;
    void (TFldIndicesEstadisticas::*click)();
  };
  const Boton botones[] = {
      {"btnImprimirIE", "Imprimir \r\nRelación", &TFldIndicesEstadisticas::btnImprimirIEaClick},
      {"btnIGraficarColumna", "Graficar\r\nColumna", &TFldIndicesEstadisticas::btnIGraficarColumnaClick},
      {"btnICentrodeCostos", "Centro de \r\nCostos", &TFldIndicesEstadisticas::btnICentrodeCostosClick},
      {"btnIMotivosBaja", "Motivos\r\nde Baja", &TFldIndicesEstadisticas::btnIMotivosBajaClick},
      {"btnOcupacion", "Ocupación", &TFldIndicesEstadisticas::btnOcupacionClick},
      {"btnIPorEdades", "Por\r\nEdades", &TFldIndicesEstadisticas::btnIPorEdadesClick},
      {"btnINivelSalarial", "Nivel \r\nSalarial", &TFldIndicesEstadisticas::btnINivelSalarialClick},
      {"btnITipoGrafica", "Tipo de \r\nGráfica", &TFldIndicesEstadisticas::btnITipoGraficaClick},
  };
  int x = 8;
  for (const Boton& b : botones) {
    auto* btn = boton(this, b.name, b.text, x, 444, 88, 50);
    // The member pointer is copied into each handler, because b refers into botones, a local array
    // that is gone once CreateForm returns.
    auto click = b.click;
    btn->OnClick = [this, click] { (this->*click)(); };
    // Buttons are 88 wide with a 4-pixel gap, so the eighth starts at 8 + 7 × 92 = 652.
    x += 92;
  }
}

void TFldIndicesEstadisticas::FormInitialize() {
  auto gateway = rh();
  hr::Array years = gateway ? gateway->ObtenAyosPeriodos() : hr::Array{};
  std::vector<std::string> items;
  for (const auto& row : years)
    if (row.isArray() && !row.asArray().empty()) items.push_back(row.asArray().front().asText());
  cmbYearIndicadores->SetItems(items);
  if (items.empty()) return;  // no year: the grid stays empty
  cmbYearIndicadores->SetIndex(1);
  // Called directly after choosing the first year, so the grid loads during initialisation.
  cmbYearIndicadoresChange();
}

std::string TFldIndicesEstadisticas::yearText() const { return cmbYearIndicadores->Text(); }

std::string TFldIndicesEstadisticas::monthText() const {
  // Without rows or a current row there is no month, and the month buttons then do nothing.
  if (arrayIndicadores->RowCount() == 0 || arrayIndicadores->nArrayAt() < 1) return {};
  // Field 1 of the current row is the month cell; callers read its first two characters as the
  // month number.
  return arrayIndicadores->GetValue(1).asText();
}

void TFldIndicesEstadisticas::cmbYearIndicadoresChange() {
  oProgress->SetVisible(true);
  oProgress->SetPosition(50);
  auto gateway = rh();
  hr::Value rows;
  if (gateway && !yearText().empty())
    rows = gateway->obtenIndicadorMensual(hr::Value(yearText()), "PANTALLA", 1);
  fillGrid(*arrayIndicadores, rows, mensual());
  oProgress->SetPosition(100);
  oProgress->SetVisible(false);
}

void TFldIndicesEstadisticas::btnImprimirIEaClick() {
  auto gateway = rh();
  hr::Value query;
  if (gateway && !yearText().empty())
    query = gateway->obtenIndicadorMensual(hr::Value(yearText()), "Reporte", 1);
  printReport(reporte("Indicadores.fr3"), query, headerVariables());
}

void TFldIndicesEstadisticas::btnIGraficarColumnaClick() {
  auto gateway = rh();
  if (!gateway) return;
  hr::Array tipo = gateway->ObtenTipoGrafica();
  // Without a stored chart type nothing prints, and the user is told to configure one.
  if (tipo.empty()) {
    hr::kit::MSGSTOP("Configure el tipo de grafica a imprimir", "Tipo de grafica incorrecto");
    return;
  }
  // An empty grid has no column to chart.
  if (arrayIndicadores->RowCount() == 0) return;
  const int columna = cargoOf(arrayIndicadores->nColumn());
  // cargoOf's 0 (no valid column) and 1 (the month) are both refused; the "Bajas" column, 6,
  // passes and is titled with its header.
  if (columna <= 1) {
    hr::kit::MSGINFO("Seleccione la columna a graficar, la columna mes no se puede graficar.");
    return;
  }
  hr::Value query = gateway->obtenIndicadorMensual(hr::Value(yearText()), "Reporte", columna);
  hr::Array variables = headerVariables();
  variables.push_back(reportVariable("Imprime.Columna", hr::Value(columna), "REPORTE"));
  // The chart is titled with the indicator's name, as its column reads.
  variables.push_back(reportVariable(
      "Imprime.Titulo", hr::Value(mensual()[static_cast<size_t>(columna) - 1].header), "REPORTE"));
  // The chart type is the second field of the first row ObtenTipoGrafica returned; a shorter row
  // sends nil.
  const hr::Array& fila = tipo.front().asArray();
  variables.push_back(hr::Value(
      hr::Array{hr::Value("Quor"), hr::Value("Imprime.Grafica"), fila.size() > 1 ? fila[1] : hr::Value()}));
  printReport(reporte("IndicadoresColumnaGraficas.fr3"), query, variables);
}

void TFldIndicesEstadisticas::btnICentrodeCostosClick() {
  const std::string m = monthText();
  if (m.empty()) return;
  TICentros dialogo;
  // Val of the first two characters of the month cell gives the month number, e.g. a cell starting
  // "03" gives 3; cMes takes the text from position 4.
  dialogo.mes = static_cast<int>(hr::Val(hr::Left(m, 2)));
  dialogo.cMes = hr::SubStr(m, 4, 20);
  // Here the year goes as a number, while the other dialogs keep it as text.
  dialogo.year = static_cast<int>(hr::Val(yearText()));
  dialogo.ShowModal();
}

void TFldIndicesEstadisticas::btnIMotivosBajaClick() {
  const std::string m = monthText();
  if (m.empty()) return;
  TIMotivos dialogo;
  // mes is kept trimmed and nombreMes as the cell reads; this dialog's query and title both read
  // nombreMes.
  dialogo.mes = hr::AllTrim(m);
  dialogo.nombreMes = m;
  dialogo.year = yearText();
  dialogo.ShowModal();
}

void TFldIndicesEstadisticas::btnOcupacionClick() {
  const std::string m = monthText();
  if (m.empty()) return;
  TIOcupacion dialogo;
  // TIOcupacion queries with the trimmed mes and titles with nombreMes.
  dialogo.mes = hr::AllTrim(m);
  dialogo.nombreMes = m;
  dialogo.year = yearText();
  dialogo.ShowModal();
}

void TFldIndicesEstadisticas::btnIPorEdadesClick() {
  // Needs no month, so it opens even with an empty grid.
  TIPorEdades dialogo;
  dialogo.year = yearText();
  dialogo.ShowModal();
}

void TFldIndicesEstadisticas::btnINivelSalarialClick() {
  const std::string m = monthText();
  if (m.empty()) return;
  TINivelSalarial dialogo;
  // Like TIMotivos, TINivelSalarial reads the month number from nombreMes.
  dialogo.mes = hr::AllTrim(m);
  dialogo.nombreMes = m;
  dialogo.year = yearText();
  dialogo.ShowModal();
}

void TFldIndicesEstadisticas::btnITipoGraficaClick() {
  // Opens even without the gateway; the choice is then not stored.
  TITipoGrafica dialogo;
  dialogo.ShowModal();
}

// ---------------------------------------------------------------- dialogs

void TIndicadorDialogo::build(const std::string& caption, int w, int h, bool fixed) {
  // Lays out each dialog from its client size. For Nivel Salarial's 450 × 536, the browse is 430 ×
  // 426 at (10, 52), Imprimir sits at (160, 486) and Salir at (310, 486).
  SetText(caption);
  SetClientSize(w, h);
  SetCentered(true);
  // Fixed dialogs get the dialog border; TIMotivos and TICentros pass false and keep the default.
  if (fixed) SetBorderStyle(hr::kit::BorderStyle::Dialog);
  SetColor(hr::kit::clWhite);
  lblTitulo = new hr::kit::TLabel(this, "lblTitulo");
  lblTitulo->SetFont({"MS Sans Serif", 12});
  lblTitulo->SetTextColor(hr::kit::clNavy);
  lblTitulo->SetBounds(10, 8, w - 20, 40);
  oBrowse = new hr::kit::TArrayBrowse(this, "oBrowse");
  oBrowse->SetBounds(10, 52, w - 20, h - 110);
  oBrowse->SetRecordSelector(true);
  btnImprimir = boton(this, "btnImprimir", "Imprimir Relación", w - 290, h - 50, 140, 40);
  btnImprimir->SetPicture("printer1");
  btnImprimir->SetPictureLeft(true);
  btnImprimir->OnClick = [this] { ImprimirClick(); };
  auto* salir = boton(this, "btnSalir", "Salir", w - 140, h - 50, 130, 40);
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->OnClick = [this] { Close(); };
}

void TIndicadorDialogo::show(const std::vector<GridColumn>& columns) {
  // The screen form of the rows; fillGrid empties the browse when datos gives nil.
  fillGrid(*oBrowse, datos(false), columns);
}

// The default report variables; TIMotivos and TICentros add to them.
hr::Array TIndicadorDialogo::variables() { return headerVariables(); }

void TIndicadorDialogo::ImprimirClick() {
  // When the flag is set, which TICentros does, the button is disabled while printReport runs and
  // enabled again afterwards.
  if (apagaImprimirAlImprimir) btnImprimir->SetEnabled(false);
  // The template is resolved under the reports folder through reporte; plantilla and datos come
  // from the dialog.
  printReport(reporte(plantilla()), datos(true), variables());
  if (apagaImprimirAlImprimir) btnImprimir->SetEnabled(true);
}

namespace {

// The use word each dialog passes to its gateway query: "Reporte" for the printed list, "Pantalla"
// for the browse.
const char* uso(bool reporte) { return reporte ? "Reporte" : "Pantalla"; }

}  // namespace

void TINivelSalarial::CreateForm() {
  build("Nivel Salarial", 450, 536, true);
  // The title takes the month name from position 4 of nombreMes, and the year passes through Val
  // and prints in four places.
  lblTitulo->SetText("Indicadores por nivel salarial del mes de " + hr::SubStr(nombreMes, 4, 15) +
                     " del " + hr::Transform(hr::Value(hr::Val(year)), "9999"));
  show({{"Nivel", "", 150, Align::Right}, {"Empleados", "", 150, Align::Right}});
}

hr::Value TINivelSalarial::datos(bool reporte) {
  auto gateway = rh();
  if (!gateway) return {};
  // The month number is Val of the first two characters of the untrimmed month cell.
  return gateway->obtenIndicadorNivelSalarial(hr::Val(hr::Left(nombreMes, 2)), hr::Value(year),
                                              uso(reporte));
}

void TIOcupacion::CreateForm() {
  build("Indicadores por ocupación", 454, 508, true);
  lblTitulo->SetText("Indicadores por ocupacion  del mes de " + hr::SubStr(nombreMes, 4, 15) +
                     " del " + year);
  show({{"Ocupación", "", 250, Align::Left}, {"Empleados", "999,999.99", 120, Align::Right}});
}

hr::Value TIOcupacion::datos(bool reporte) {
  auto gateway = rh();
  if (!gateway) return {};
  // The gateway keeps the month's first two characters.
  return gateway->obtenIndicadorOcupacion(hr::Val(hr::Left(mes, 2)), hr::Value(year), uso(reporte));
}

void TIPorEdades::CreateForm() {
  build("Indicadores por Edades", 447, 513, true);
  lblTitulo->SetText("Indicadores por edades");
  show({{"Edades", "", 120, Align::Right},
        {"Empleados", "", 90, Align::Right},
        {"Hombres", "", 90, Align::Right},
        {"Mujeres", "", 90, Align::Right}});
}

hr::Value TIPorEdades::datos(bool reporte) {
  auto gateway = rh();
  if (!gateway) return {};
  return gateway->obtenIndicadorEdades(uso(reporte));
}

void TIMotivos::CreateForm() {
  build("Motivos de Baja", 450, 331, false);
  lblTitulo->SetFont({"MS Sans Serif", 12, true});
  lblTitulo->SetText("Bajas registradas en el mes de " + hr::SubStr(nombreMes, 4, 15) + " del " +
                     year);
  show({{"Clave ", "", 50, Align::Left},
        {"Motivo de la baja", "", 250, Align::Left},
        {"Número de bajas", "", 100, Align::Right}});
}

hr::Value TIMotivos::datos(bool reporte) {
  auto gateway = rh();
  if (!gateway) return {};
  return gateway->obtenIndicadorMotivosBaja(hr::Val(hr::Left(nombreMes, 2)), hr::Value(year),
                                            uso(reporte));
}

hr::Array TIMotivos::variables() {
  hr::Array v = headerVariables();
  // The title as shown goes to the report, so the print names the same month and year as the
  // screen.
  v.push_back(reportVariable("Imprime.Titulo", hr::Value(lblTitulo->Text()), "REPORTE"));
  return v;
}

void TICentros::CreateForm() {
  build("Indicadores por ocupacion anual", 798, 520, false);
  // Set after build; it is read only when Imprimir is clicked.
  apagaImprimirAlImprimir = true;
  lblTitulo->SetText("Indicadores del mes de  " + hr::AllTrim(cMes) + " del " +
                     hr::Transform(hr::Value(year), "9999"));
  // Uses the per-centre columns, which have the same count as the monthly grid.
  show(porCentro());
}

hr::Value TICentros::datos(bool reporte) {
  auto gateway = rh();
  if (!gateway) return {};
  // The printed list always asks for column 2; only the chart variable
  // follows the selection.
  return gateway->obtenIndicadorPorCentroCostos(year, mes, uso(reporte), reporte ? 2 : 1);
}

hr::Array TICentros::variables() {
  hr::Array v = headerVariables();
  // The chart column follows the browse's current column through cargoOf, and is 0 when out of
  // range.
  v.push_back(reportVariable("Imprime.Columna",
                             hr::Value(TFldIndicesEstadisticas::cargoOf(oBrowse->nColumn())),
                             "REPORTE"));
  return v;
}

void TITipoGrafica::CreateForm() {
  SetText("Tipo de Gráfica");
  SetClientSize(335, 158);
  SetCentered(true);
  SetColor(hr::kit::clWhite);
  auto* grupo = new hr::kit::TGroupBox(this, "grpTipo");
  grupo->SetText("Seleccionar el tipo de Gráfica");
  grupo->SetBounds(8, 6, 319, 100);
  const char* nombres[] = {"Pay", "Lineas", "Barras", "Puntos"};
  const char* dibujos[] = {"GraficaPay", "GraficaLineas", "GraficaBarras", "GraficaPuntos"};
  for (int i = 0; i < 4; ++i) {
    // Two per row: i 0 and 1 sit on the first row at x 12 and 162, and i 2 and 3 on the second at
    // y 60.
    const int x = 12 + (i % 2) * 150, y = 22 + (i / 2) * 38;
    auto* dibujo = new hr::kit::TImage(grupo);
    dibujo->SetPicture(dibujos[i]);
    dibujo->SetStretch(true);
    dibujo->SetBounds(x, y, 32, 32);
    opciones[i] = new hr::kit::TRadioButton(grupo, std::string("opt") + nombres[i]);
    opciones[i]->SetText(nombres[i]);
    opciones[i]->SetBounds(x + 38, y + 8, 90, 17);
  }
  // One option is checked when the dialog opens.
  opciones[0]->SetChecked(true);
  auto* aceptar = boton(this, "btnAceptar", "Aceptar", 120, 114, 100, 36);
  aceptar->OnClick = [this] { AceptarClick(); };
  auto* salir = boton(this, "btnSalir", "Salir", 226, 114, 100, 36);
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->OnClick = [this] { Close(); };
}

void TITipoGrafica::AceptarClick() {
  int tipo = 1;
  // The type is the 1-based position of the checked option, e.g. Barras gives 3; with none checked
  // it stays 1.
  for (int i = 0; i < 4; ++i)
    if (opciones[i]->Checked()) tipo = i + 1;
  auto gateway = rh();
  // The message says the type was stored only when it was.
  if (gateway && gateway->cabiaTipoGrafica(tipo)) hr::kit::MSGINFO("Tipo de gráfica guardado.");
  // The dialog closes whether or not the type was stored.
  Close();
}

}  // namespace brisendal
