#include "employer_portal/management/tfldpasivo.h"

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/convenciones.h"
#include "employer_portal/shell/pagecontrols.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/sqlquery.h"

namespace brisendal {

using namespace hr::kit;

namespace {

constexpr const char* kArticulo49 =
    "Articulo 49 de la Ley Federal del Trabajo.- El patrón quedará eximido de la obligación de "
    "reinstalar al trabajador, mediante el pago de las indemnizaciones que se determinan en el "
    "artículo 50 en los casos siguientes:\n"
    "I. Cuando se trate de trabajadores que tengan una antigüedad menor de un año;\n"
    "II. Si comprueba ante la Junta de Conciliación y Arbitraje, que el trabajador, por razón del "
    "trabajo que desempeña o por las características de sus labores, está en contacto directo y "
    "permanente con él y la Junta estima, tomando en consideración las circunstancias del caso, "
    "que no es posible el desarrollo normal de la relación de trabajo;\n"
    "III. En los casos de trabajadores de confianza;\n"
    "IV. En el servicio doméstico; y\n"
    "V. Cuando se trate de trabajadores eventuales.";

// A group of radio buttons, the first chosen.
void label(TControl* parent, const char* text, int left, int top, int width, int height = 18) {
  auto* l = new TLabel(parent);
  l->SetText(text);
  l->SetWordWrap(height > 18);
  l->SetBounds(left, top, width, height);
}

}  // namespace

void TFldPasivo::CreateForm(bool lCreate) {
  cText = "Pasivo Laboral";
  TFormFolder::CreateForm(lCreate);
  label(this, "El pasivo laboral es la deuda implícita acumulada por cada trabajador en caso que la "
              "empresa tuviera que despedirle en un determinado momento.",
        10, 8, 760, 34);

  auto* fecha = group(this, "grpFecha", "Fecha de Calculo", 10, 48, 250, 110);
  optHoy = radio(fecha, "optHoy", "Calcular a la fecha de hoy", 10, 20, 200, true);
  optOtraFecha = radio(fecha, "optOtraFecha", "Calcular con otra fecha", 10, 44, 200);
  dtpFecha = new TDatePicker(fecha, "dtpFecha");
  dtpFecha->SetBounds(30, 72, 120, 22);
  dtpFecha->SetEnabled(false);
  optHoy->OnChange = [this] { dtpFecha->SetEnabled(optOtraFecha->Checked()); };
  optOtraFecha->OnChange = [this] { dtpFecha->SetEnabled(optOtraFecha->Checked()); };

  auto* empleados = group(this, "grpEmpleados", "Empleados", 270, 48, 160, 110);
  optTodos = radio(empleados, "optTodos", "Todos", 10, 20, 140, true);
  optSindicalizados = radio(empleados, "optSindicalizados", "Sindicalizados", 10, 44, 140);
  optConfianza = radio(empleados, "optConfianza", "Confianza", 10, 68, 140);

  auto* salario = group(this, "grpSalario", "Considerar para el cálculo:", 440, 48, 180, 110);
  optSueldo = radio(salario, "optSueldo", "Ultimo Sueldo", 10, 20, 160, true);
  optIntegrado = radio(salario, "optIntegrado", "Ultimo Integrado", 10, 44, 160);
  optLaboral = radio(salario, "optLaboral", "Ultimo Laboral", 10, 68, 160);

  auto* prima = group(this, "grpPrima", "Prima de Antigüedad", 10, 166, 420, 130);
  optPrimaSi = radio(prima, "optPrimaSi", "Considerar Prima de Antigüedad", 10, 20, 380, true);
  optPrimaNo = radio(prima, "optPrimaNo", "No Considerar Prima de Antigüedad", 10, 44, 380);
  label(prima, "La Prima de Antigüedad se calcula en base a lo establecido", 10, 72, 400);
  label(prima, "en el Articulo 162 de la Ley Federal del Trabajo", 10, 90, 400);
  label(prima, "El monto del salario se calcula conforme a lo dispuesto", 10, 108, 400);

  auto* veinte = group(this, "grpVeinte", "20 Días por año", 440, 166, 330, 250);
  optVeinteSi = radio(veinte, "optVeinteSi", "Considerar", 10, 20, 140, true);
  optVeinteNo = radio(veinte, "optVeinteNo", "No Considerar", 160, 20, 140);
  label(veinte, kArticulo49, 10, 46, 310, 196);

  auto* indemnizacion = group(this, "grpIndemnizacion", "Pagar Indemnización:", 10, 304, 200, 56);
  optIndemnizacionSi = radio(indemnizacion, "optIndemnizacionSi", "Si", 10, 24, 80, true);
  optIndemnizacionNo = radio(indemnizacion, "optIndemnizacionNo", "No", 100, 24, 80);

  auto* mes = group(this, "grpMes", "Considerar mes de:", 220, 304, 210, 56);
  opt304 = radio(mes, "opt304", "30.4 días", 10, 24, 90, true);
  opt30 = radio(mes, "opt30", "30 días", 110, 24, 90);

  struct Boton {
    const char* name;
    const char* caption;
    const char* tooltip;
    const char* templ;
    int orden;
  };
  const Boton botones[] = {
      {"btnImprimir", "Imprimir Reporte", "Imprime el pasivo laboral ordenado por codigo de empleado.",
       "pasivoLaboral.fr3", 1},
      {"btnImprimirCC", "Imprimir Por Centro de Costos",
       "Imprime el pasivo laboral agrupado por centros de costos.", "pasivoLaboralxCC.fr3", 2},
      {"btnExcel", "Imprimir en Excel", "", "", 1},
  };
  int left = 10;
  for (const Boton& b : botones) {
    auto* boton = new TBtnBmp(this, b.name);
    boton->SetText(b.caption);
    boton->SetPicture("printer1");
    boton->SetPictureLeft(true);
    if (*b.tooltip) boton->SetToolTip(b.tooltip);
    boton->SetBounds(left, 430, 200, 36);
    std::string templ = b.templ;
    int orden = b.orden;
    boton->OnClick = [this, templ, orden] { Genera(templ, orden); };
    left += 210;
  }
}

hr::Date TFldPasivo::FechaCalculo() const {
  return optOtraFecha->Checked() ? dtpFecha->Value() : hr::Date::today();
}

std::string TFldPasivo::MarcaTiempo() const {
  if (!optOtraFecha->Checked()) return "F";
  return dtpFecha->Value() < hr::Date::today() ? "A" : "F";
}

std::string TFldPasivo::RevisaFechasPasivo(hr::Date fecha) const {
  hr::Array rows = slotObject<mdlNomina>("oNomina")->obtenComparaParaPasivo(hr::DtoS(fecha));
  std::string lista;
  bool falla = false;
  for (const hr::Value& row : rows) {
    lista += "Empresa: " + hr::Str(row.at(1).asNumber(), 9) + " Mes operación: " +
             hr::AllTrim(hr::Str(row.at(2).asNumber())) + " Ejercicio: " +
             hr::AllTrim(hr::Str(row.at(4).asNumber())) + "\r";
    if (hr::AllTrim(row.at(6).asText()) == "N") falla = true;
  }
  if (!falla) return "";
  return "La fecha seleccionada debe ser mayor o igual al ejercicio y mes de operación vigentes.\r\r" +
         lista;
}

void TFldPasivo::Genera(const std::string& cTemplate, int nOrden) {
  hr::Date fecha = FechaCalculo();
  std::string revision = RevisaFechasPasivo(fecha);
  if (!revision.empty()) {
    MSGSTOP(revision, "Atención!!!");
    return;
  }
  std::string tipoEmpleado = optSindicalizados->Checked() ? "2" : optConfianza->Checked() ? "1" : "0";
  std::string tipoSalario = optIntegrado->Checked() ? "2" : optLaboral->Checked() ? "4" : "1";
  hr::Value query = slotObject<mdlNomina>("oNomina")->obtenPasivoLaboral(
      hr::DtoS(fecha), tipoEmpleado, optPrimaSi->Checked() ? "S" : "N",
      optVeinteSi->Checked() ? "S" : "N", optIndemnizacionSi->Checked() ? "S" : "N",
      opt304->Checked() ? "30.4" : "30", tipoSalario, nOrden, MarcaTiempo());
  if (!cTemplate.empty()) {
    printReport(cTemplate, query, {});
    return;
  }
  exportaTabla(query, "pasivoLaboral.xls", "Pasivo Laboral", "");
}

}  // namespace brisendal
