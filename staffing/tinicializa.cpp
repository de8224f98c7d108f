#include "staffing/tinicializa.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "staffing/config.h"

namespace staffing {

namespace {

using namespace hr::kit;

std::string company() { return hr::SqlNumber(slotText("Empresa")); }

// A number of the generation as it is written: to the whole unit, NULL
// when the payroll holds none.
std::string whole(const hr::Value& v) {
  if (v.isNil()) return "NULL";
  return hr::SqlNumber(hr::Transform(v, "99999999"));
}

std::string quoted(const hr::Value& v) { return "'" + hr::SqlText(hr::AllTrim(v.asText())) + "'"; }

}  // namespace

void TInicializa::CreateForm() {
  SetText("Inicializa");
  SetBorderStyle(BorderStyle::Single);
  SetCentered(true);
  SetClientSize(420, 230);

  auto* grupo = new TGroupBox(this, "grpInicializa");
  grupo->SetBounds(12, 8, 396, 164);
  auto* inicio = new TBtnBmp(grupo, "btnInicio");
  inicio->SetText("Carga la Plantilla Actual de la Nómina");
  inicio->SetPicture("emp");
  inicio->SetPictureLeft(true);
  inicio->SetBounds(16, 20, 364, 56);
  inicio->OnClick = [this] { btnInicioClick(); };
  auto* etiqueta = new TLabel(grupo, "lblInicializa");
  etiqueta->SetText("Inicializando Plantilla...");
  etiqueta->SetBounds(16, 94, 364, 18);
  auto* barra = new TProgressBar(grupo, "pbInicializa");
  barra->SetRange(0, 100);
  barra->SetBounds(16, 118, 364, 22);

  auto* salir = new TButton(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetBounds(160, 186, 100, 30);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TInicializa::progreso(int position) {
  Find<TProgressBar>("pbInicializa")->SetPosition(position);
}

void TInicializa::btnInicioClick() {
  if (ExisteActual()) {
    MSGINFO("Ya existe la plantilla de inicio.");
    return;
  }
  const bool ok = CNX->EnTransaccion([&] {
    progreso(10);
    if (!CreaPlantillaGeneral()) return false;
    progreso(30);
    if (!AgregaCC()) return false;
    progreso(60);
    return AgregaPuestos() && insertaempleados();
  });
  if (!ok) {
    progreso(0);
    return;
  }
  progreso(100);
  MSGINFO("Plantilla Inicial Creada");
  Close();
}

bool TInicializa::ExisteActual() {
  return !CNX->queryRows("Select plantilla_id from plantillas where nombre='ACTUAL' and empresa=" +
                         company())
              .empty();
}

bool TInicializa::CreaPlantillaGeneral() {
  if (!CNX->Ejecuta("Insert into PLANTILLAs (empresa,NOMBRE, idtipo, fechainicio,fechafinal,"
                    "staffing) values (" +
                    company() + "," + "'ACTUAL'," + "'P'," + "GETDATE()," + "GETDATE(),'N')"))
    return false;
  auto id = obtenidPlantilla();
  if (!id) return false;
  plantilla = *id;
  return true;
}

std::optional<std::string> TInicializa::obtenidPlantilla() {
  auto rows = CNX->queryRowsChecked(
      "Select isnull(max(plantilla_id),0) from plantillas where empresa=" + company());
  if (!rows) return std::nullopt;
  if (rows->empty() || rows->front().empty()) return "0";
  return hr::SqlNumber(rows->front().front());
}

bool TInicializa::AgregaCC() {
  auto centros =
      CNX->queryRowsChecked("Select distinct(centro) from llaves where empresa=" + company());
  if (!centros) return false;
  for (const auto& r : *centros)
    if (!CNX->Ejecuta(" insert into plantillas_centros values(" + company() + "," + "'" +
                      hr::SqlText(r.at(0).asText()) + "'," + plantilla + ")"))
      return false;
  return true;
}

std::optional<std::string> TInicializa::primero(const std::string& sql, bool number) {
  auto rows = CNX->queryRowsChecked(sql);
  if (!rows) return std::nullopt;
  if (rows->empty() || rows->front().empty()) return number ? "0" : "";
  const hr::Value& v = rows->front().front();
  return number ? hr::SqlNumber(v) : hr::AllTrim(v.asText());
}

std::optional<std::string> TInicializa::obtenClase() {
  return primero(" Select clase from clases where empresa=" + company() + " and clase<>''", false);
}

std::optional<std::string> TInicializa::obtenidhorario() {
  return primero("Select horario from horarios_catalogo where empresa=" + company(), true);
}

std::optional<std::string> TInicializa::obtenCentro() {
  return primero("Select centro from centros where empresa=" + company() + " and centro<>''",
                 false);
}

std::optional<std::string> TInicializa::obtenTipoNomina() {
  return primero("Select tiponom from nominas where empresa=" + company(), true);
}

bool TInicializa::AgregaPuestos() {
  auto puestos = CNX->queryRowsChecked(
      " Select distinct(ll.ocupacion), t.garantia  from tabulador t, llaves ll  where "
      "ll.empresa=t.empresa and t.ocupacion=ll.ocupacion and ll.empresa=" +
      company() + " order by ll.ocupacion");
  if (!puestos) return false;
  for (const auto& r : *puestos) {
    auto clase = obtenClase();
    auto horario = obtenidhorario();
    auto centro = obtenCentro();
    auto nomina = obtenTipoNomina();
    if (!clase || !horario || !centro || !nomina) return false;
    if (!CNX->Ejecuta(" insert into plantillas_puestos values(" + company() + "," + plantilla +
                      "," + whole(r.at(0)) + ",1,1," + "'" + hr::SqlText(*clase) + "'," + *horario +
                      ",1," + hr::SqlNumber(hr::Transform(r.at(1), "99999999.99")) + "," +
                      "'S',0,'N',1,'','','','','" + hr::SqlText(*centro) + "'," + *nomina + ")"))
      return false;
  }
  return true;
}

bool TInicializa::insertaempleados() {
  auto empleados = CNX->queryRowsChecked(
      " Select ll.ocupacion, 'E', ll.codigo, 'S', ll.tiponom, ll.clase,ll.horario, "
      "e.tiposal,e.sueldo,e.sindicato,e.varia_imss,ll.centro  from llaves ll, empleados e where "
      "e.empresa=" +
      company() + " and e.empresa=ll.empresa" + " and e.codigo=ll.codigo");
  if (!empleados) return false;
  for (const auto& r : *empleados) {
    if (r.size() < 12) return false;
    std::string values = company() + "," + plantilla + "," + whole(r[0]) + "," + quoted(r[1]) +
                         "," + whole(r[2]) + "," + quoted(r[3]) + "," + whole(r[4]) + "," +
                         quoted(r[5]) + "," + whole(r[6]) + "," + whole(r[7]) + "," + whole(r[8]) +
                         "," + quoted(r[9]) + "," + whole(r[10]) + "," + quoted(r[11]);
    if (!CNX->Ejecuta(" insert into plantilla_propuestos values(" + values + ")")) return false;
  }
  return ACtualizaPlazas();
}

bool TInicializa::ACtualizaPlazas() {
  auto puestos = CNX->queryRowsChecked(
      " select ocupacion,centro,isnull(cantidad,0)  from plantillas_Puestos where plantilla_id=" +
      plantilla + " and empresa=" + company());
  if (!puestos) return false;
  for (const auto& r : *puestos) {
    std::string puesto = hr::SqlNumber(hr::Transform(r.at(0), "9999999"));
    auto cuenta = CNX->queryRowsChecked(
        " select isnull(count(clave),0) from plantilla_propuestos where autorizado='S' and "
        "idplantilla=" +
        plantilla + " and empresa=" + company() + " and ocupacion= " + puesto);
    if (!cuenta) return false;
    for (const auto& c : *cuenta)
      if (!CNX->Ejecuta(" Update plantillas_Puestos set   cantidad= " + hr::SqlNumber(c.at(0)) +
                        " , " + " disponibles= 0" + " where plantilla_id=" + plantilla +
                        " and ocupacion=" + puesto + " and centro='" +
                        hr::SqlText(r.at(1).asText()) + "'" + " and empresa=" + company()))
        return false;
  }
  return true;
}

void TInicializa::btnSalirClick() { Close(); }

}  // namespace staffing
