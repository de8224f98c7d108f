/*
 * A menu of seven buttons opens filter windows. Faltantes and Excedentes get a TFiltroAuditoria
 * and the other five get a TFiltro, each tagged with a report key. A filter loads the template
 * list when it opens. plantilla() turns the radio choice into an id, and genera dispatches on the
 * key to a method that fetches rows through the mdlOperacion stored in AppData. imprime then sends
 * the rows to GENERAFASTREPORTS with three company variables. Reporte must be set before the user
 * presses Generar, and abreFiltro does so before showing the window.
 */
#include "staffing/treportes.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/adodatasource.h"
#include "report_bridges/generafastreports.h"
#include "staffing/config.h"
#include "staffing/mdloperacion.h"
#include "staffing/vacantes.h"

namespace staffing {

namespace {

// The two no-data texts differ only by one accent. ReporteAuditoria and ReporteFAltantes show the
// accented one and the other reports show the plain one.
constexpr const char* kSinInfoAcento =
    "El Reporte no puede ser generado, no se encontró información.";
constexpr const char* kSinInfo = "El Reporte no puede ser generado, no se encontro información.";
constexpr const char* kAtencion = "Atención!!!";

// This can be null when the slot holds no mdlOperacion. CargaPlantillas checks for that; the
// report methods call through it directly.
std::shared_ptr<mdlOperacion> operacion() {
  return hr::kit::AppData().Get("oOperacion").asObject<mdlOperacion>();
}

// A report variable: category "Quor", the text between single quotes with
// its own quotes doubled so the report's expression reads it back whole.
hr::Value variable(const char* nombre, const std::string& valor) {
  // Example: a company name Luz's becomes the literal 'Luz''s'.
  return hr::Value(hr::Array{hr::Value("Quor"), hr::Value(nombre),
                             hr::Value("'" + hr::SqlText(valor) + "'")});
}

}  // namespace

// ---- menu

void TReportes::CreateForm() {
  SetText("Reportes");
  SetColor(hr::kit::clWhite);
  SetIcon("folderusers");
  SetCentered(true);
  SetClientSize(480, 390);
  OnInitialize = [this] { FormInitialize(); };

  struct Boton {
    const char* nombre;
    const char* texto;
    const char* imagen;
    bool auditoria;
    const char* reporte;
  };
  // Each report key must equal a string compared in TFiltro::genera or TFiltroAuditoria::genera,
  // or Generar does nothing. "Auditoria" has the flag false, so it goes to
  // TFiltro::ReporteAuditoria.
  const Boton botones[] = {
      {"btnAuditoria", "Auditoria \r\nde Plazas", "trabajador", false, "Auditoria"},
      {"btnAuditoriaFaltantes", "Auditoria \r\nde Plazas\r\nFaltantes", "trabajador", true,
       "Faltantes"},
      {"btnAuditoriaExcedente", "Auditoria \r\nde Plazas\r\nExcedentes", "trabajador", true,
       "Excedentes"},
      {"oBtnBmp3", "Empleados \r\npor Plantilla", "centro", false, "EmpleadosPorPlantilla"},
      {"btnImprimirR", "Centros de Costos \r\npor Plantilla", "figuras", false, "CentroDeCostos"},
      {"oBtnBmp2", "General \r\nde Plantillas", "emp", false, "GeneralDePlantillas"},
      {"oBtnBmp1", "Puestos \r\nde la Plantilla", "BeUsers", false, "PuestosPlantillas"},
  };
  // Three rows: three buttons, then two, then two.
  const int fila[] = {0, 0, 0, 1, 1, 2, 2};
  const int columna[] = {0, 1, 2, 0, 1, 0, 1};
  for (int i = 0; i < 7; ++i) {
    const Boton& b = botones[i];
    auto* boton = new hr::kit::TBtnBmp(this, b.nombre);
    boton->SetText(b.texto);
    boton->SetPicture(b.imagen);
    // Example for i = 4 (column 1, row 1): x = 15 + 155 = 170 and y = 10 + 100 = 110. The third
    // row ends at 10 + 200 + 90 = 300, above Salir at 318.
    boton->SetBounds(15 + columna[i] * 155, 10 + fila[i] * 100, 145, 90);
    bool auditoria = b.auditoria;
    std::string reporte = b.reporte;
    // The flag and key are copied into the lambda because the table entry and the loop locals are
    // gone when the click happens.
    boton->OnClick = [this, auditoria, reporte] { abreFiltro(auditoria, reporte); };
  }
  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("exit");
  salir->SetBounds(170, 318, 140, 60);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TReportes::FormInitialize() { permisos(); }

void TReportes::permisos() {
  // The lookup is by name, so it must match "btnImprimirR" in the table. Without a user object the
  // button is disabled too.
  if (!objUsuario || !objUsuario->TienePermiso("PL", "E", "E1"))
    Find("btnImprimirR")->SetEnabled(false);
}

void TReportes::abreFiltro(bool auditoria, const std::string& reporte) {
  // Both branches are cast to the base because the conditional operator needs one common type.
  TFiltroBase* filtro = auditoria ? static_cast<TFiltroBase*>(new TFiltroAuditoria)
                                  : static_cast<TFiltroBase*>(new TFiltro);
  // The key is set before New and Show, so genera already sees it on the first Generar. Show does
  // not block, so abreFiltro returns at once.
  filtro->Reporte = reporte;
  filtro->New(this);
  filtro->Show();
}

void TReportes::btnSalirClick() { Close(); }

// ---- filters

void TFiltroBase::creaControles(const char* todas, const char* una, bool enGrupo) {
  SetIcon("folderusers");
  SetCentered(true);
  SetClientSize(420, 360);
  OnInitialize = [this] { FormInitialize(); };
  hr::kit::TControl* padre = this;
  // The radio buttons' offsets are relative to their parent, so they get smaller offsets inside
  // the group box than directly on the form.
  if (enGrupo) {
    auto* grupo = new hr::kit::TGroupBox(this, "grpPlantillas");
    grupo->SetText("Plantillas");
    grupo->SetBounds(10, 6, 400, 48);
    padre = grupo;
  }
  optTodas = new hr::kit::TRadioButton(padre, "optTodas");
  optTodas->SetText(todas);
  optTodas->SetBounds(enGrupo ? 10 : 20, enGrupo ? 18 : 14, 170, 22);
  // "All" starts checked, so plantilla() returns "0" until the user picks the single-template
  // option.
  optTodas->SetChecked(true);
  optUna = new hr::kit::TRadioButton(padre, "optUna");
  optUna->SetText(una);
  optUna->SetBounds(enGrupo ? 200 : 210, enGrupo ? 18 : 14, 170, 22);

  arrayPlantillas = new hr::kit::TArrayBrowse(this, "arrayPlantillas");
  arrayPlantillas->SetRecordSelector(true);
  arrayPlantillas->SetBounds(10, 60, 400, 220);

  auto* generar = new hr::kit::TBtnBmp(this, "btnGenerar");
  generar->SetText("Generar");
  generar->SetPicture("impresora");
  generar->SetCursor("Normal01");
  generar->SetBounds(100, 290, 100, 60);
  generar->OnClick = [this] { btnGenerarClick(); };
  auto* salir = new hr::kit::TBtnBmp(this, "btnsalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetBounds(220, 290, 100, 60);
  salir->OnClick = [this] { btnsalirClick(); };
}

void TFiltroBase::FormInitialize() { CargaPlantillas(); }

void TFiltroBase::CargaPlantillas() {
  auto op = operacion();
  // Without an mdlOperacion the list is left empty rather than failing.
  hr::Array rows = op ? op->CargaArray(" Exec plantillasCargaListadoPlantillas  " + empresaSesion())
                      : hr::Array{};
  hr::Array list;
  // The number is formatted with the "99999999" picture, and plantilla() later reads this text
  // back from the grid's first column.
  for (const auto& r : rows) list.push_back(hr::Array{hr::Transform(r[1], "99999999"), r[2]});
  arrayPlantillas->SetArray(hr::Value(std::move(list)), {"Plantilla", "Nombre"});
}

std::string TFiltroBase::plantilla() const {
  // Example: a cell "  42" passes numeroSql as "42" and is padded left to eight characters. A cell
  // "4a" gives "", and every report method then returns without printing.
  if (optTodas->Checked()) return "0";
  if (arrayPlantillas->nArrayAt() == 0) return "";
  std::string numero = numeroSql(arrayPlantillas->GetValue(1).asText());
  return numero.empty() ? "" : hr::PadL(numero, 8);
}

void TFiltroBase::btnGenerarClick() { genera(); }

void TFiltroBase::btnsalirClick() { Close(); }

void TFiltroBase::imprime(const std::string& archivo,
                          const std::shared_ptr<hr::kit::TSqlQuery>& datos, const char* mensaje,
                          const char* titulo) {
  // A null query means no rows. consultaCatalogo returns null when RecCount is zero.
  if (!datos) {
    hr::kit::MSGSTOP(mensaje, titulo);
    return;
  }
  hr::Array variables{variable("NombreE", slotText("NombreEmpresa")),
                      variable("RegPatE", slotText("RegistroPatronalEmpresa")),
                      variable("RFCE", slotText("RFCEmpresa"))};
  hr::GENERAFASTREPORTS(archivo, {}, hr::Value(datos), false, hr::Value(std::move(variables)));
}

void TFiltro::CreateForm() {
  SetText("frmFiltro");
  creaControles("Todas las Plantillas", "Por Plantilla", false);
}

void TFiltro::genera() {
  // A key matched by none of the branches does nothing.
  if (Reporte == "Auditoria") ReporteAuditoria();
  else if (Reporte == "CentroDeCostos") CentrosDeCostosPorPlantilla();
  else if (Reporte == "GeneralDePlantillas") GeneralDePlantillas();
  else if (Reporte == "EmpleadosPorPlantilla") EmpleadosPorPlantilla();
  else if (Reporte == "PuestosPlantillas") PuestosDeLaPlantilla();
}

void TFiltro::ReporteAuditoria() {
  std::string id = plantilla();
  if (id.empty()) return;
  imprime("plantillasAuditoriaDePlazas.fr3", operacion()->obtenReportePlantillaAuditoriaDePlazas(id),
          kSinInfoAcento, kAtencion);
}

void TFiltro::CentrosDeCostosPorPlantilla() {
  std::string id = plantilla();
  if (id.empty()) return;
  imprime("CentrosDeCostosPorPlantilla.fr3",
          operacion()->obtenReporteCentrosDeCostosPorPlantilla(id), kSinInfo, kAtencion);
}

void TFiltro::GeneralDePlantillas() {
  std::string id = plantilla();
  if (id.empty()) return;
  imprime("GeneralDePlantillas.fr3", operacion()->obtenReporteGeneralDePlantillas(id), kSinInfo,
          kAtencion);
}

void TFiltro::PuestosDeLaPlantilla() {
  std::string id = plantilla();
  if (id.empty()) return;
  imprime("PuestosDeLaPlantilla.fr3", operacion()->obtenReportePuestosDeLaPlantilla(id), kSinInfo,
          kAtencion);
}

std::shared_ptr<hr::kit::TSqlQuery> TFiltro::consultaCatalogo(const std::string& sql) {
  auto query = std::make_shared<hr::kit::TSqlQuery>();
  query->oDataSource = hr::kit::AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
  query->cProcess = " GENERAL";
  query->cSelect = sql;
  query->lOpen = true;
  query->Create();
  // With zero records the query object is dropped and null is returned, so imprime shows the
  // no-data box.
  if (query->RecCount() > 0) return query;
  return nullptr;
}

void TFiltro::EmpleadosPorPlantilla() {
  std::string id = plantilla();
  if (id.empty()) return;
  // numeroSql trims the padded id back to digits for the procedure. "      42" becomes "42", and
  // "0" for every template stays "0".
  auto query = consultaCatalogo("exec plantillasReporteCaja " + empresaSesion() + "," +
                                numeroSql(id));
  imprime("plantillasReporteCaja.fr3", query, kSinInfo, "¡Atención!");
  // The query is closed only after printing, and only when one was returned.
  if (query) query->Close();
}

void TFiltroAuditoria::CreateForm() {
  SetText("Filtro Auditoria de Plazas");
  creaControles("Todas", "Seleccionada", true);
}

void TFiltroAuditoria::genera() {
  // Only these two keys are handled here, matching the two buttons whose audit flag is true.
  if (Reporte == "Excedentes") ReporteExcedentes();
  else if (Reporte == "Faltantes") ReporteFAltantes();
}

void TFiltroAuditoria::ReporteExcedentes() {
  std::string id = plantilla();
  if (id.empty()) return;
  // One operacion call serves both audit reports, and the mode string picks the rows.
  imprime("plantillasAuditoriaExcedentes.fr3",
          operacion()->obtenReporteAuditoriaExcedentesFaltantes(id, "Excedentes"), kSinInfo,
          kAtencion);
}

void TFiltroAuditoria::ReporteFAltantes() {
  std::string id = plantilla();
  if (id.empty()) return;
  imprime("plantillasAuditoriaFaltantes.fr3",
          operacion()->obtenReporteAuditoriaExcedentesFaltantes(id, "Faltantes"), kSinInfoAcento,
          kAtencion);
}

}  // namespace staffing
