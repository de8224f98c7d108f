#include "employer_portal/dashboards/tfldinformeejecutivootros.h"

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

std::shared_ptr<mdlNomina> nomina() { return slotObject<mdlNomina>("oNomina"); }

const std::vector<ColumnaInforme>& columnasAccesos() {
  static const std::vector<ColumnaInforme> columns = {
      {"Año", "99999", 50, true},
      {"Empresa", "", 60, true},
      {"Sistema", "", 60, true},
      {"Accesos", "9999999999", 90, true},
  };
  return columns;
}

// The top-10 lists: the company's picture differs.
std::vector<ColumnaInforme> columnasTop10(const char* empresa) {
  return {{"Empresa", empresa, 50, true},
          {"Lugar", "", 38, true},
          {"Función", "", 80, true},
          {"Accesos", "99999", 52, true}};
}

struct Top10 {
  const char* group;
  const char* caption;
  const char* browse;
  const char* link;
  const char* picture;     // of the company column
  const char* code;        // the system on screen
  const char* cTemplate;   // of its year's listing
  const char* sistema;     // the system value the listing asks for
};
const Top10 kTop10[] = {
    {"grpTopNomina", "Top 10 Nomina", "oBrwTopNomina", "lnkTopNomina", "99999", "NO",
     "listadoInformeEjecutivoTopNomina.fr3", "Nomina"},
    {"grpTopUsuarios", "Top 10 Usuarios", "oBrwTopUsuarios", "lnkTopUsuarios", "99999", "US",
     "listadoInformeEjecutivoTopUsuarios.fr3", "Usuarios"},
    {"grpTopRH", "Top 10 Recursos Humanos", "oBrwTopRH", "lnkTopRH", "9999", "RH",
     "listadoInformeEjecutivoTopRH.fr3", "RH"},
    {"grpTopCapa", "Top 10 Habilidad y Adiestramiento", "oBrwTopCapa", "lnkTopCapa", "9999", "CA",
     "listadoInformeEjecutivoTopCapa.fr3", "CAPA"},
};

}  // namespace

void TFldInformeEjecutivoOtros::CreateForm(bool lCreate) {
  cText = "Informe Ejecutivo Otros";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  encabezadoMes(this, "Year", &lblMes, &lblAyo);

  auto* usuarios = grupo(this, "grpUsuarios", "Usuarios", 6, 36, 200, 218);
  oBrwAccesos = new TArrayBrowse(usuarios, "oBrwAccesos");
  oBrwAccesos->SetBounds(8, 18, 184, 176);
  preparaBrowse(*oBrwAccesos, columnasAccesos());
  verAyo(usuarios, "lnkAccesos", 142, 198, [this] { VerAyoAccesos(); });

  struct Fig {
    const char* caption;
    const char* name;
    TEdit** field;
    Cifra kind;
    int column;
  };
  // Human resources: three counts, then three counts each with its amount.
  auto* rh = grupo(this, "grpRH", "Recursos Humanos", 212, 36, 304, 218);
  const Fig conteos[] = {
      {"Solicitudes Registradas", "txtSolicitudes", &txtSolicitudes, Cifra::Cantidad, 2},
      {"Entrevistas del mes", "txtEntrevistas", &txtEntrevistas, Cifra::Cantidad, 3},
      {"Examenes médicos del mes", "txtExamenes", &txtExamenes, Cifra::Cantidad, 4},
  };
  for (int i = 0; i < 3; ++i) {
    int top = 18 + i * 28;
    etiqueta(rh, conteos[i].caption, 8, top, 150);
    *conteos[i].field = cifra(rh, conteos[i].name, conteos[i].kind, 160, top, 44);
    rh_.push_back({*conteos[i].field, conteos[i].kind, conteos[i].column});
  }
  const Fig resguardos[] = {
      {"Material/Equipo en resguardo", "txtResguardo", &txtResguardo, Cifra::Cantidad, 5},
      {"Resguardo Devuelto", "txtDevuelto", &txtDevuelto, Cifra::Cantidad, 7},
      {"Resguardo No Devuelto", "txtNoDevuelto", &txtNoDevuelto, Cifra::Cantidad, 9},
  };
  TEdit** importes[] = {&txtImporteResguardo, &txtImporteDevuelto, &txtImporteNoDevuelto};
  const char* nombresImporte[] = {"txtImporteResguardo", "txtImporteDevuelto",
                                  "txtImporteNoDevuelto"};
  for (int i = 0; i < 3; ++i) {
    int top = 102 + i * 28;
    etiqueta(rh, resguardos[i].caption, 8, top, 150);
    *resguardos[i].field = cifra(rh, resguardos[i].name, resguardos[i].kind, 160, top, 44);
    etiqueta(rh, "$", 208, top, 10);
    *importes[i] = cifra(rh, nombresImporte[i], Cifra::Importe, 218, top, 80);
    rh_.push_back({*resguardos[i].field, resguardos[i].kind, resguardos[i].column});
    rh_.push_back({*importes[i], Cifra::Importe, resguardos[i].column + 1});
  }
  verAyo(rh, "lnkRH", 246, 198,
         [this] { VerAyo("listadoInformeEjecutivoRH.fr3", "RH"); });

  // Training.
  auto* capa = grupo(this, "grpCapa", "Habilidad y Adiestramiento", 522, 36, 250, 218);
  const Fig cursos[] = {
      {"Instituciones Registradas", "txtInstituciones", &txtInstituciones, Cifra::Cantidad, 3},
      {"Instructores", "txtInstructores", &txtInstructores, Cifra::Cantidad, 4},
      {"Cursos Registrados", "txtCursos", &txtCursos, Cifra::Cantidad, 5},
      {"Cursos Realizadas en el mes", "txtCursosRealizados", &txtCursosRealizados,
       Cifra::Cantidad, 6},
      {"Empleados Inscritos en el mes", "txtInscritos", &txtInscritos, Cifra::Cantidad, 7},
      {"Empleados que Asistieron", "txtAsistieron", &txtAsistieron, Cifra::Cantidad, 8},
      {"Horas hombre invertidas mes", "txtHorasHombre", &txtHorasHombre, Cifra::Horas, 9},
      {"Costo invertido en el mes", "txtCosto", &txtCosto, Cifra::Importe, 10},
  };
  for (int i = 0; i < 8; ++i) {
    int top = 16 + i * 22;
    etiqueta(capa, cursos[i].caption, 6, top, 160);
    *cursos[i].field = cifra(capa, cursos[i].name, cursos[i].kind, 166, top, 78);
    capa_.push_back({*cursos[i].field, cursos[i].kind, cursos[i].column});
  }
  verAyo(capa, "lnkCapa", 194, 198,
         [this] { VerAyo("listadoInformeEjecutivoCapa.fr3", "CAPA"); });

  TArrayBrowse** browses[] = {&oBrwTopNomina, &oBrwTopUsuarios, &oBrwTopRH, &oBrwTopCapa};
  for (int i = 0; i < 4; ++i) {
    const Top10& t = kTop10[i];
    auto* g = grupo(this, t.group, t.caption, 6 + i * 192, 260, 186, 226);
    *browses[i] = new TArrayBrowse(g, t.browse);
    (*browses[i])->SetBounds(6, 18, 174, 184);
    preparaBrowse(**browses[i], columnasTop10(t.picture));
    verAyo(g, t.link, 128, 206, [this, &t] { VerAyoTop10(t.cTemplate, t.sistema); });
  }

  botonImprimir(this, 622, 0, [this] { ImprimirClick(); });
}

void TFldInformeEjecutivoOtros::FormInitialize() {
  auto gateway = nomina();
  if (!gateway) return;
  // Without a month row there is nothing to ask for: the blocks keep their
  // zeros.
  if (!muestraMes(*gateway, vyear, mes, *lblMes, *lblAyo)) return;

  llenaBrowse(*oBrwAccesos, columnasAccesos(),
              gateway->obtenInformeEjecutivoAccesos(vyear, mes, false));
  llenaCifras(rh_, gateway->obtenInformeEjecutivo(vyear, mes, "RH", false));
  llenaCifras(capa_, gateway->obtenInformeEjecutivo(vyear, mes, "Capa", false));
  // The lists load in the order US, RH, CA, NO.
  TArrayBrowse* browses[] = {oBrwTopNomina, oBrwTopUsuarios, oBrwTopRH, oBrwTopCapa};
  for (int i : {1, 2, 3, 0})
    llenaBrowse(*browses[i], columnasTop10(kTop10[i].picture),
                gateway->obtenInformeEjecutivoTop10(vyear, mes, kTop10[i].code, false));
}

void TFldInformeEjecutivoOtros::VerAyoAccesos() {
  auto gateway = nomina();
  if (!gateway) return;
  printReport("listadoInformeEjecutivoAccesos.fr3",
              gateway->obtenInformeEjecutivoAccesos(vyear, mes, true),
              variablesInforme(lblAyo->Text()));
}

void TFldInformeEjecutivoOtros::VerAyo(const std::string& cTemplate, const std::string& cBloque) {
  auto gateway = nomina();
  if (!gateway) return;
  printReport(cTemplate, gateway->obtenInformeEjecutivo(vyear, mes, cBloque, true),
              variablesInforme(lblAyo->Text()));
}

void TFldInformeEjecutivoOtros::VerAyoTop10(const std::string& cTemplate,
                                            const std::string& cSistema) {
  auto gateway = nomina();
  if (!gateway) return;
  printReport(cTemplate, gateway->obtenInformeEjecutivoTop10(vyear, mes, cSistema, true),
              variablesInforme(lblAyo->Text()));
}

void TFldInformeEjecutivoOtros::ImprimirClick() {
  auto gateway = nomina();
  if (!gateway) return;
  std::vector<DataSet> sets;
  sets.push_back({gateway->obtenInformeEjecutivoAccesos(vyear, mes, true),
                  [gateway] { return gateway->obtenInformeEjecutivoAccesosVacio(); }});
  for (const char* bloque : {"RH", "Capa"}) {
    std::string name = bloque;
    sets.push_back({gateway->obtenInformeEjecutivo(vyear, mes, name, true),
                    [gateway, name] { return gateway->obtenInformeEjecutivoVacio(name); }});
  }
  for (const char* sistema : {"NO", "CA", "US", "RH"}) {
    std::string code = sistema;
    sets.push_back({gateway->obtenInformeEjecutivoTop10(vyear, mes, code, true),
                    [gateway, code] { return gateway->obtenInformeEjecutivoTop10Vacio(code); }});
  }
  printReportMultiple("listadoInformeEjecutivoOtros.fr3", std::move(sets),
                      variablesInforme(lblAyo->Text()));
}

}  // namespace brisendal
