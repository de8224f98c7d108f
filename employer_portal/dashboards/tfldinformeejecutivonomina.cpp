/*
 * The "Informe Ejecutivo Nómina" page of the portal. CreateForm lays out the group boxes with
 * their figure fields, a browse and "Ver año" links, and records which columns feed which fields
 * in trabajadores_ and variables_. When the folder initialises, FormInitialize reads the month
 * through muestraMes. It then asks the oNomina gateway for each block of that month, filling
 * fields through llenaCifras and the browse through llenaBrowse. VerAyo and ImprimirClick ask the
 * same gateway again for the printed listings.
 */
#include "employer_portal/dashboards/tfldinformeejecutivonomina.h"

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/convenciones.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/statics.h"

namespace brisendal {

using namespace hr::kit;

namespace {

// The gateway is looked up in the session on each call and can be null; FormInitialize, VerAyo and
// ImprimirClick check for that first.
std::shared_ptr<mdlNomina> nomina() { return slotObject<mdlNomina>("oNomina"); }

TMaskEdit* movimiento(TControl* parent, const char* name, int left, int top) {
  auto* e = new TMaskEdit(parent, name);
  // A three-digit mask that shows 0 until llenaMopers sets it.
  e->SetPicture("999");
  e->SetValue(hr::Value(0));
  e->SetBounds(left, top, 40, 21);
  return e;
}

const std::vector<ColumnaInforme>& columnasIntegracion() {
  // Year and month come first but are hidden; only the other four columns show.
  static const std::vector<ColumnaInforme> columns = {
      {"Año", "", 40, false},          {"Mes", "", 30, false},    {"Empresa", "99999", 55, true},
      {"Clase", "", 60, true},         {"Errores", "", 55, true}, {"Nombre Empresa", "", 220, true},
  };
  return columns;
}

// Row captions of the payments block: the month, one month back and two months back.
const char* const kLineas[3] = {"Actual", "-1", "-2"};

}  // namespace

void TFldInformeEjecutivoNomina::CreateForm(bool lCreate) {
  cText = "Informe Ejecutivo Nómina";
  // The handler is set before the base class builds the form, and it calls FormInitialize to fill
  // the blocks.
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  encabezadoMes(this, "Año", &lblMes, &lblAyo);

  // Personnel movements.
  auto* mopers = grupo(this, "grpMopers", "MOVIMIENTOS DE PERSONAL  -   MOPERS", 6, 36, 380, 112);
  struct Mov {
    const char* caption;
    const char* name;
    TMaskEdit** field;
  };
  // Each entry holds the address of its member field, so the loop below stores every new edit in
  // the member it names.
  const Mov movs[] = {
      {"Asegurados", "txtAsegurados", &txtAsegurados},
      {"Altas", "txtAltas", &txtAltas},
      {"Bajas", "txtBajas", &txtBajas},
      {"Vigentes", "txtVigentes", &txtVigentes},
      {"Mod. Salario", "txtModSalario", &txtModSalario},
      {"Avisos Var. Bim.", "txtAvisosVarBim", &txtAvisosVarBim},
  };
  for (int i = 0; i < 6; ++i) {
    // Two fields per row: i%2 picks left 10 or 190, and i/2 picks the row. So i 3 lands at left
    // 190, top 44.
    int left = 10 + (i % 2) * 180, top = 18 + (i / 2) * 26;
    etiqueta(mopers, movs[i].caption, left, top, 96);
    *movs[i].field = movimiento(mopers, movs[i].name, left + 100, top);
  }
  verAyo(mopers, "lnkMopers", 320, 92,
         [this] { VerAyo("listadoInformeEjecutivoMopers.fr3", "Mopers"); });

  // Salary integration.
  auto* integracion =
      grupo(this, "grpIntegracion", "INFORME DE INTEGRACION DE SALARIOS", 392, 36, 380, 226);
  oBrwIntegracion = new TArrayBrowse(integracion, "oBrwIntegracion");
  oBrwIntegracion->SetBounds(8, 20, 364, 178);
  preparaBrowse(*oBrwIntegracion, columnasIntegracion());
  verAyo(integracion, "lnkIntegracion", 320, 204,
         [this] { VerAyo("listadoInformeEjecutivoIntegracion.fr3", "Integracion"); });

  // Payments and deductions of the month and the two before.
  auto* pagos = grupo(this, "grpPagos", "PAGOS Y DESCUENTOS", 6, 152, 380, 130);
  etiqueta(pagos, "Percepciones", 62, 14, 100);
  etiqueta(pagos, "Deducciones", 166, 14, 100);
  etiqueta(pagos, "Provisiones", 270, 14, 100);
  for (int l = 0; l < 3; ++l) {
    int top = 36 + l * 24;
    std::string n = std::to_string(l);
    etiqueta(pagos, kLineas[l], 10, top, 48);
    txtPercepciones[l] = cifra(pagos, "txtPercepciones" + n, Cifra::Importe, 62, top, 100);
    txtDeducciones[l] = cifra(pagos, "txtDeducciones" + n, Cifra::Importe, 166, top, 100);
    txtProvisiones[l] = cifra(pagos, "txtProvisiones" + n, Cifra::Importe, 270, top, 100);
  }
  verAyo(pagos, "lnkPagos", 320, 110,
         [this] { VerAyo("listadoInformeEjecutivoPagosyDescuentos.fr3", "PagosyDescuentos"); });

  // Workers.
  auto* trabajadores = grupo(this, "grpTrabajadores", "TRABAJADORES", 392, 266, 380, 90);
  etiqueta(trabajadores, "No pagan nomina", 10, 20, 116);
  txtNoPaganNomina = cifra(trabajadores, "txtNoPaganNomina", Cifra::Cantidad, 130, 20, 50);
  etiqueta(trabajadores, "No pagan IMSS", 196, 20, 110);
  txtNoPaganIMSS = cifra(trabajadores, "txtNoPaganIMSS", Cifra::Cantidad, 310, 20, 50);
  etiqueta(trabajadores, "Con crédito Infonavit", 10, 46, 116);
  txtConInfonavit = cifra(trabajadores, "txtConInfonavit", Cifra::Cantidad, 130, 46, 50);
  verAyo(trabajadores, "lnkTrabajadores", 320, 70,
         [this] { VerAyo("listadoInformeEjecutivoTrabajadores.fr3", "Trabajadores"); });
  // The first row of the Trabajadores block carries these three counts in columns 3, 4 and 5.
  trabajadores_ = {{txtNoPaganNomina, Cifra::Cantidad, 3},
                   {txtNoPaganIMSS, Cifra::Cantidad, 4},
                   {txtConInfonavit, Cifra::Cantidad, 5}};

  // Incidents of the month and overtime: one block.
  auto* incidencias = grupo(this, "grpIncidencias", "Incidencias del Mes", 6, 286, 380, 112);
  struct Fig {
    const char* caption;
    const char* name;
    TEdit** field;
    Cifra kind;
    int column;
  };
  const Fig incs[] = {
      {"Riesgo Trabajo", "txtRiesgoTrabajo", &txtRiesgoTrabajo, Cifra::Cantidad, 3},
      {"Maternidad", "txtMaternidad", &txtMaternidad, Cifra::Cantidad, 4},
      {"Enfermedad General", "txtEnfermedad", &txtEnfermedad, Cifra::Cantidad, 5},
      {"Faltas", "txtFaltas", &txtFaltas, Cifra::Cantidad, 6},
      {"Lab. en dia Descanso", "txtLabDescanso", &txtLabDescanso, Cifra::Cantidad, 7},
  };
  for (int i = 0; i < 5; ++i) {
    // The same two-column grid, 186 apart: the fifth field, i 4, goes to left 10, top 70.
    int left = 10 + (i % 2) * 186, top = 18 + (i / 2) * 26;
    etiqueta(incidencias, incs[i].caption, left, top, 116);
    *incs[i].field = cifra(incidencias, incs[i].name, incs[i].kind, left + 118, top, 56);
  }
  auto* extra = grupo(this, "grpTiempoExtra", "Tiempo Extra", 392, 360, 380, 90);
  const Fig horas[] = {
      {"Tiempo Extra", "txtTiempoExtra", &txtTiempoExtra, Cifra::Horas, 8},
      {"Tiempo Extra Doble", "txtTiempoExtraDoble", &txtTiempoExtraDoble, Cifra::Horas, 9},
      {"Tiempo Extra Triple", "txtTiempoExtraTriple", &txtTiempoExtraTriple, Cifra::Horas, 10},
  };
  for (int i = 0; i < 3; ++i) {
    int left = 10 + (i % 2) * 186, top = 18 + (i / 2) * 26;
    etiqueta(extra, horas[i].caption, left, top, 110);
    *horas[i].field = cifra(extra, horas[i].name, horas[i].kind, left + 112, top, 62);
  }
  verAyo(extra, "lnkVariables", 320, 70,
         [this] { VerAyo("listadoInformeEjecutivoVariables.fr3", "Variables"); });
  // Incidents and overtime are filled from one query, the Variables block, so both tables go into
  // one list that covers columns 3 to 10.
  for (const Fig& f : incs) variables_.push_back({*f.field, f.kind, f.column});
  for (const Fig& f : horas) variables_.push_back({*f.field, f.kind, f.column});

  botonImprimir(this, 622, 458, [this] { ImprimirClick(); });
}

void TFldInformeEjecutivoNomina::FormInitialize() {
  auto gateway = nomina();
  if (!gateway) return;
  // Without a month row there is nothing to ask for: the blocks keep their
  // zeros.
  if (!muestraMes(*gateway, vyear, mes, *lblMes, *lblAyo)) return;

  // By this point muestraMes has set vyear and mes, which this call, every query below and both
  // print paths use.
  llenaMopers();
  llenaBrowse(*oBrwIntegracion, columnasIntegracion(),
              gateway->obtenInformeEjecutivo(vyear, mes, "Integracion", false));
  // Each payments line is its own query, for the month and for the two months before it.
  for (int l = 0; l < 3; ++l) llenaPagos(l);
  llenaCifras(trabajadores_, gateway->obtenInformeEjecutivo(vyear, mes, "Trabajadores", false));
  llenaCifras(variables_, gateway->obtenInformeEjecutivo(vyear, mes, "Variables", false));
}

void TFldInformeEjecutivoNomina::llenaMopers() {
  // Called only from FormInitialize, after the gateway was found there.
  hr::Value rows = nomina()->obtenInformeEjecutivo(vyear, mes, "Mopers", false);
  TMaskEdit* fields[] = {txtAsegurados, txtAltas, txtBajas, txtVigentes, txtModSalario};
  bool any = rows.isArray() && rows.len() > 0 && rows[1].isArray();
  for (int i = 0; i < 5; ++i) {
    // Columns 3 to 7 feed the five fields in order. A missing column or a non-number value shows
    // 0.
    size_t column = static_cast<size_t>(i) + 3;
    hr::Value v = any && rows[1].len() >= column ? rows[1][column] : hr::Value(0);
    fields[i]->SetValue(hr::Value(v.isNumber() ? v.asNumber() : 0.0));
  }
}

void TFldInformeEjecutivoNomina::llenaPagos(int linea) {
  MesInforme m = linea == 0 ? MesInforme{vyear, mes} : mesAnterior(vyear, mes, linea);
  hr::Value rows = nomina()->obtenInformeEjecutivo(m.vyear, m.mes, "PagosyDescuentos", false);
  llenaCifras({{txtPercepciones[linea], Cifra::Importe, 3},
               {txtDeducciones[linea], Cifra::Importe, 4},
               {txtProvisiones[linea], Cifra::Importe, 5}},
              rows);
}

void TFldInformeEjecutivoNomina::VerAyo(const std::string& cTemplate, const std::string& cBloque) {
  auto gateway = nomina();
  if (!gateway) return;
  // The report's "Año" variable takes the year label's text as shown, which is the year muestraMes
  // read.
  hr::Array variables = variablesInforme(lblAyo->Text());
  // The block's rows are asked for with the last argument true, whereas the screen fills pass
  // false.
  printReport(cTemplate, gateway->obtenInformeEjecutivo(vyear, mes, cBloque, true), variables);
}

void TFldInformeEjecutivoNomina::ImprimirClick() {
  auto gateway = nomina();
  if (!gateway) return;
  hr::Array variables = variablesInforme(lblAyo->Text());
  std::vector<DataSet> sets;
  for (const char* bloque :
       {"Mopers", "Integracion", "PagosYDescuentos", "Trabajadores", "Variables"}) {
    std::string name = bloque;
    // Each set pairs the block's rows with a function that asks the gateway for the block's empty
    // set. The lambda copies the shared gateway pointer and the name, so it still works after this
    // loop ends and the local name is gone.
    sets.push_back({gateway->obtenInformeEjecutivo(vyear, mes, name, true),
                    [gateway, name] { return gateway->obtenInformeEjecutivoVacio(name); }});
  }
  printReportMultiple("listadoInformeEjecutivoNomina.fr3", std::move(sets), variables);
}

}  // namespace brisendal
