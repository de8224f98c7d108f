/*
 * Edits one slot ("caja") of a template's job: the employee who holds it, the period, the salary
 * and the status. The caller sets idCaja, idPlantilla, idPuesto and idcentro. FormInitialize
 * blanks the form when idCaja is "0" and otherwise loads it through plantillasCargaCaja. The
 * employee is set by typing a number (txtIdEmpleadoClick looks up the name for this job and
 * centre) or through TBusEmpleados. Guardar calls plantillasInsertaCaja; for a new slot (id "0")
 * it then reads the id back.
 */
#include "staffing/tcaja.h"

#include "common/sqlliteral.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/lists.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/pickers.h"
#include "platform/kit/statics.h"
#include "staffing/buscadores.h"
#include "staffing/config.h"

namespace staffing {

namespace {

using namespace hr::kit;

std::string company() { return hr::SqlNumber(slotText("Empresa")); }

TLabel* label(TControl* parent, const char* text, int left, int top, int width = 110) {
  auto* l = new TLabel(parent);
  l->SetText(text);
  l->SetBounds(left, top, width, 18);
  return l;
}

}  // namespace

void TCaja::CreateForm() {
  SetText("Caja");
  SetBorderStyle(BorderStyle::Dialog);
  SetCentered(true);
  SetClientSize(520, 330);
  OnInitialize = [this] { FormInitialize(); };

  auto* grupo = new TGroupBox(this, "grpCaja");
  grupo->SetBounds(12, 8, 496, 250);
  label(grupo, "No. Identificación", 12, 22);
  auto* caja = new TEdit(grupo, "txtIdCaja");
  caja->SetBounds(130, 20, 100, 22);
  caja->SetEnabled(false);
  // The id is filled in after the first successful save.
  label(grupo, "Este número se generará automáticamente", 240, 22, 250);

  label(grupo, "Empleado", 12, 56);
  auto* numero = new TMaskEdit(grupo, "txtIdEmpleado");
  numero->SetPicture("99999999");
  numero->SetValue(0);
  numero->SetBounds(130, 54, 100, 22);
  // Clicking the number edit looks up the employee's name.
  numero->OnClick = [this] { txtIdEmpleadoClick(); };
  auto* busca = new TBtnBmp(grupo, "btnBuscaEmpleado");
  busca->SetPicture("buscar2");
  busca->SetBounds(236, 50, 32, 30);
  busca->OnClick = [this] { btnBuscaEmpleadoClick(); };
  auto* nombre = new TEdit(grupo, "txtNombreEmpleado");
  nombre->SetBounds(130, 86, 350, 22);
  nombre->SetEnabled(false);

  label(grupo, "Fecha Inicio", 12, 122);
  (new TDatePicker(grupo, "dtpFechaInicio"))->SetBounds(130, 120, 130, 22);
  label(grupo, "Fecha Final", 270, 122, 80);
  (new TDatePicker(grupo, "dtpFechaFinal"))->SetBounds(350, 120, 130, 22);

  label(grupo, "Sueldo", 12, 158);
  auto* sueldo = new TMaskEdit(grupo, "txtSueldo");
  sueldo->SetPicture("9999999999.99");
  sueldo->SetAlign(Align::Right);
  sueldo->SetSelectOnEntry(true);
  sueldo->SetValue(0);
  sueldo->SetBounds(130, 156, 130, 22);

  label(grupo, "Estatus", 12, 194);
  auto* estatus = new TComboBox(grupo, "cmbEstatus");
  estatus->SetStyle(ComboStyle::DropDownList);
  estatus->SetItems({"Activo", "Vacante"});
  // New slots start as "Vacante".
  estatus->SetIndex(1);
  estatus->SetBounds(130, 192, 130, 24);

  auto* guardar = new TBtnBmp(this, "btn_guardar");
  guardar->SetText("Guardar");
  guardar->SetPicture("save");
  guardar->SetPictureLeft(true);
  guardar->SetBounds(140, 270, 100, 48);
  guardar->OnClick = [this] { btn_guardarClick(); };
  auto* salir = new TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("exit");
  salir->SetPictureLeft(true);
  salir->SetBounds(280, 270, 100, 48);
  salir->OnClick = [this] { btnSalirClick(); };
  salir->SetCancel(true);  // Escape leaves as "Salir" does
}

void TCaja::FormInitialize() {
  Find("txtIdCaja")->SetText(idCaja);
  // An id of "0", after trimming, means a new slot.
  if (hr::AllTrim(idCaja) == "0")
    limpiaCaja();
  else
    cargaCaja();
}

void TCaja::limpiaCaja() {
  // The empty value makes empleado() return "", so Guardar refuses until an employee is set.
  Find<TMaskEdit>("txtIdEmpleado")->SetValue(std::string());
  Find("txtNombreEmpleado")->SetText("");
  Find<TDatePicker>("dtpFechaInicio")->SetValue(hr::Date::today());
  Find<TDatePicker>("dtpFechaFinal")->SetValue(hr::Date::today());
  Find<TMaskEdit>("txtSueldo")->SetValue(0);
  Find<TComboBox>("cmbEstatus")->SetIndex(1);
}

void TCaja::cargaCaja() {
  limpiaCaja();
  // Procedure arguments, in order: caja, plantilla, company, puesto and the quoted, trimmed
  // centre.
  for (const auto& r :
       CNX->queryRows(" exec plantillasCargaCaja " + hr::SqlNumber(idCaja) + "," +
                      hr::SqlNumber(idPlantilla) + "," + company() + "," + hr::SqlNumber(idPuesto) +
                      ",'" + hr::SqlText(hr::AllTrim(idcentro)) + "'")) {
    // Rows with fewer than nine columns are ignored. Each later row overwrites the form, so the
    // last one stays shown. Columns used: 1 employee, 2 name, 5 salary, 6 status, 7 and 8 the
    // dates.
    if (r.size() < 9) continue;
    Find<TMaskEdit>("txtIdEmpleado")->SetValue(hr::Transform(r[1], "99999999"));
    Find("txtNombreEmpleado")->SetText(r[2].asText());
    Find<TDatePicker>("dtpFechaInicio")->SetValue(r[7].asDate());
    Find<TDatePicker>("dtpFechaFinal")->SetValue(r[8].asDate());
    Find<TMaskEdit>("txtSueldo")->SetValue(r[5].asNumber());
    Find<TComboBox>("cmbEstatus")->Select(r[6].asText());
  }
}

std::string TCaja::empleado() const {
  hr::Value v = Find<TMaskEdit>("txtIdEmpleado")->Value();
  // A number goes through SqlNumber; anything else is trimmed text. An empty edit gives "".
  return hr::AllTrim(v.isNumber() ? hr::SqlNumber(v) : v.asText());
}

std::string TCaja::obtenidCaja() {
  // The company's highest idcaja is read back as the slot's id; with no rows, isnull yields 1. An
  // empty result gives "0".
  auto rows = CNX->queryRows("Select isnull(max(idcaja),1) from plantillas_caja where idempresa=" +
                             company());
  if (rows.empty() || rows.front().empty()) return "0";
  return hr::Transform(rows.front().front(), "999999999");
}

void TCaja::btnBuscaEmpleadoClick() {
  TBusEmpleados busca;
  busca.CNX = CNX;
  busca.Empresa = slotText("Empresa");
  busca.NombreEmpresa = NombreEmpresa;
  busca.idPuesto = idPuesto;
  busca.New(this);
  busca.ShowModal();
  // The search's outputs are read after ShowModal returns. The name is built from three trimmed
  // parts joined by single spaces.
  Find<TMaskEdit>("txtIdEmpleado")->SetValue(busca.vCodigo);
  Find("txtNombreEmpleado")
      ->SetText(hr::AllTrim(busca.vNombre) + " " + hr::AllTrim(busca.vPaterno) + " " +
                hr::AllTrim(busca.vMaterno));
}

void TCaja::txtIdEmpleadoClick() {
  std::string numero = empleado();
  // With no number, no lookup runs and the shown name is kept.
  if (numero.empty()) return;
  auto* nombre = Find("txtNombreEmpleado");
  nombre->SetText("");
  auto rows =
      CNX->queryRows("  exec plantillasObtenNombreEmpleado " + company() + "," +
                     hr::SqlNumber(hr::Transform(hr::Val(numero), "9999999999")) + "," +
                     hr::SqlNumber(idPuesto) + ",'" + hr::SqlText(hr::AllTrim(idcentro)) + "'");
  if (!rows.empty() && !rows.front().empty()) nombre->SetText(rows.front().front().asText());
  // An empty name after the lookup means no match for this job and centre.
  if (hr::AllTrim(nombre->Text()).empty())
    MSGINFO("El empleado no existe o no tiene asignado el puesto: " + idPuesto + "\r" +
            "Intente buscar al empleado con el catalogo de busqueda");
}

void TCaja::btn_guardarClick() {
  std::string numero = empleado();
  if (numero.empty()) {
    MSGINFO("Debe indicar un empleado");
    return;
  }
  double sueldo = Find<TMaskEdit>("txtSueldo")->Value().asNumber();
  // A zero salary is refused, the same as a missing employee.
  if (sueldo == 0) {
    MSGINFO("Debe indicar un sueldo");
    return;
  }
  std::string inicio = hr::DtoS(Find<TDatePicker>("dtpFechaInicio")->Value());
  std::string fin = hr::DtoS(Find<TDatePicker>("dtpFechaFinal")->Value());
  std::string estatus = hr::SqlText(Find("cmbEstatus")->Text());
  std::string centro = "'" + hr::SqlText(hr::AllTrim(idcentro)) + "'";
  auto* caja = Find("txtIdCaja");
  // Common prefix for both cases; it is followed by salary, slot id, status, centre and job.
  std::string llamada = " exec plantillasInsertaCaja " + company() + "," +
                        hr::SqlNumber(idPlantilla) + "," + hr::SqlNumber(numero) + ",'" + inicio +
                        "','" + fin + "',";
  if (hr::AllTrim(caja->Text()) == "0") {
    // New slot: the salary is unquoted and the slot id is 0.
    if (!CNX->Ejecuta(llamada + hr::SqlNumber(sueldo) + ",0,'" + estatus + "'," + centro + "," +
                      hr::SqlNumber(idPuesto)))
      return;
    caja->SetText(obtenidCaja());
  } else {
    // Existing slot: the salary is quoted and the id comes from the edit.
    if (!CNX->Ejecuta(llamada + "'" + hr::SqlNumber(sueldo) + "'," + hr::SqlNumber(caja->Text()) +
                      ",'" + estatus + "'," + centro + "," + hr::SqlNumber(idPuesto)))
      return;
  }
  MSGINFO("Datos guardados");
  Close();
}

void TCaja::btnSalirClick() { Close(); }

}  // namespace staffing
