/*
 * Implements the shared picker window and its four variants. CreateForm lays out the list and
 * buttons and wires the events. FormInitialize can refresh the company from config, then calls the
 * variant's Carga, which fills the list through cargaConMensaje or, for employees, through a
 * stored-procedure call. Leaving through either button calls the variant's choose or cancel and
 * sets decided_, so the close handler applies cancel values only when the window closes some other
 * way. Each choose reads the selected row by 1-based column and gives empty text where the row is
 * shorter.
 */
#include "staffing/buscadores.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "staffing/config.h"
#include "staffing/consultas.h"

namespace staffing {

namespace {

using hr::kit::TArrayBrowse;
using hr::kit::TBtnBmp;

// A column as text: a number as the picture shows it, trimmed.
std::string trimmed(const hr::Value& v) {
  // A number goes through the nine-digit picture and is then trimmed, so it shows as its digits
  // without surrounding spaces.
  return hr::AllTrim(v.isNumber() ? hr::Transform(v, "999999999") : v.asText());
}

}  // namespace

void TBuscador::CreateForm() {
  SetText(caption());
  SetBorderStyle(hr::kit::BorderStyle::Dialog);
  SetSysMenu(false);
  SetCentered(true);
  SetFont({"MS Sans Serif", 8});
  SetClientSize(520, 380);
  OnInitialize = [this] { FormInitialize(); };
  // When the close box or Escape comes first, nothing is decided yet, so the cancel values are
  // set. After a button, the flag is already true and the chosen values stay.
  OnClose = [this](bool&) {
    if (!decided_) cancel();
    decided_ = true;
  };

  oBrowse = new TArrayBrowse(this, browseName());
  oBrowse->SetBounds(8, 8, 504, 300);
  oBrowse->SetRecordSelector(true);
  oBrowse->SetRowDividers(true);
  oBrowse->SetFilterBar(true);
  oBrowse->SetClickToSort(true);
  oBrowse->OnDblClick = [this] { arrayDblClick(); };

  // With Aceptar, the two 100-wide buttons sit at 150 and 270; without it, Salir alone sits at
  // 210. Both layouts centre on x=260.
  int left = hasAceptar() ? 150 : 210;
  if (hasAceptar()) {
    auto* aceptar = new TBtnBmp(this, "btnAceptar");
    aceptar->SetText("Aceptar");
    aceptar->SetPicture("correcto");
    aceptar->SetPictureLeft(true);
    aceptar->SetBounds(left, 318, 100, 48);
    aceptar->OnClick = [this] { btnAceptarClick(); };
    left += 120;
  }
  auto* salir = new TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetBounds(left, 318, 100, 48);
  salir->OnClick = [this] { btnSalirClick(); };
  salir->SetCancel(true);  // Escape leaves as "Salir" does
  // decorate runs after everything is built, so a variant can move what already exists, as
  // TBusEmpleados does when it shrinks the list under its title.
  decorate();
}

void TBuscador::FormInitialize() {
  // The company from config.ini goes into the shared Empresa slot before loading, so company() in
  // the queries reads the fresh value.
  if (rereadsCompany()) hr::kit::AppData()["Empresa"] = readConfig("VARIABLES", "Empresa");
  Carga();
}

void TBuscador::cargaConMensaje(const std::string& sql, const std::string& failure,
                                hr::Array (*makeRow)(const std::vector<hr::Value>&)) {
  hr::Array rows;
  // A missing CNX and a failed query both count as failure. tryQuery shows nothing, so the failure
  // text passed in is the only message.
  auto read = CNX ? CNX->tryQuery(sql) : std::nullopt;
  if (!read) {
    hr::kit::MSGINFO(failure);
  } else {
    for (const auto& row : *read) rows.push_back(makeRow(row));
  }
  // The list is set even after a failure, then with no rows, so earlier contents never remain.
  oBrowse->SetArray(hr::Value(rows), headers(), true);
}

void TBuscador::btnAceptarClick() {
  // nArrayAt is 1-based, and 0 means no row is selected (an empty or fully filtered list), which
  // leads to the cancel values.
  int at = oBrowse->nArrayAt();
  if (at > 0)
    choose(oBrowse->aArray().asArray().at(size_t(at - 1)).asArray());
  else
    cancel();
  decided_ = true;
  Close();
}

// A double click acts as Aceptar. This is the only way to choose in TCatTabulador, which has no
// Aceptar button.
void TBuscador::arrayDblClick() { btnAceptarClick(); }

void TBuscador::btnSalirClick() {
  cancel();
  decided_ = true;
  Close();
}

// ---- TBusPlantilla

namespace {

hr::Array plantillaRow(const std::vector<hr::Value>& r) {
  // Unlike trimmed, the id always goes through the picture, whatever type the column comes back
  // as.
  return {hr::AllTrim(hr::Transform(r.at(0), "999999999")), trimmed(r.at(1))};
}

hr::Array centroRow(const std::vector<hr::Value>& r) {
  return {trimmed(r.at(0)), trimmed(r.at(1))};
}

hr::Array puestoRow(const std::vector<hr::Value>& r) {
  // Plazas and Disponibles keep the picture's width and are not trimmed.
  return {trimmed(r.at(0)), trimmed(r.at(1)), hr::Transform(r.at(2), "999999999"),
          hr::Transform(r.at(3), "999999999")};
}

// The Empresa slot text, made into a SQL number for the queries.
std::string company() { return hr::SqlNumber(slotText("Empresa")); }

std::string cell(const hr::Array& row, size_t n) {
  // n is 1-based: cell(row, 2) reads row.at(1), and an n past the end gives empty text.
  return n <= row.size() ? row.at(n - 1).asText() : std::string();
}

}  // namespace

void TBusPlantilla::Carga() {
  cargaConMensaje(" select plantilla_id, nombre from plantillas where empresa= " + company(),
                  "Las plantillas no pudieron cargarse.", plantillaRow);
}

void TBusPlantilla::choose(const hr::Array& row) {
  vCodigo = cell(row, 1);
  vNombre = cell(row, 2);
}

void TBusPlantilla::cancel() { vCodigo = vNombre = ""; }

// ---- TBuscc

void TBuscc::decorate() { SetIcon("BeUsers"); }

void TBuscc::Carga() {
  // Centres with an empty code are left out.
  cargaConMensaje(" select t.centro, t.nomdepto  from centros t  where t.empresa= " + company() +
                      " and t.centro<>''",
                  "Los centros de costos no pudieron cargarse.", centroRow);
}

void TBuscc::choose(const hr::Array& row) {
  vCodigo = cell(row, 1);
  vNombre = cell(row, 2);
}

void TBuscc::cancel() { vCodigo = vNombre = ""; }

// ---- TCatTabulador

void TCatTabulador::Carga() {
  cargaConMensaje(
      " select t.ocupacion, t.actividad, p.cantidad, p.disponibles from tabulador t, "
      "plantillas_puestos p  where t.empresa= " +
          company() + " and t.empresa=p.empresa " + " and t.ocupacion = p.ocupacion" +
          " and p.plantilla_id=" + hr::SqlNumber(plantilla),
      "Los puestos no pudieron cargarse.", puestoRow);
  // The hidden column keeps its value in the row, and choose still reads all four cells.
  oBrowse->Column(4)->SetVisible(false);
}

void TCatTabulador::choose(const hr::Array& row) {
  vCodigo = cell(row, 1);
  vNombre = cell(row, 2);
  vPlazas = cell(row, 3);
  vDisponibles = cell(row, 4);
}

void TCatTabulador::cancel() {
  // Cancel gives "0" for code and counts, so a caller reading them as numbers gets zero rather
  // than empty text.
  vCodigo = vPlazas = vDisponibles = "0";
  vNombre = "";
}

// ---- TBusEmpleados

void TBusEmpleados::decorate() {
  auto* titulo = new hr::kit::TLabel(this, "lblTitulo");
  titulo->SetText("CATALOGO DE EMPLEADOS");
  titulo->SetFont({"MS Sans Serif", 12, true});
  titulo->SetTextColor(hr::kit::clNavy);
  titulo->SetBounds(8, 6, 504, 22);
  oBrowse->SetBounds(8, 32, 504, 276);
  // Even rows get a pale blue background; odd rows keep the default.
  oBrowse->OnDrawRow = [](int row, hr::kit::Color& background, hr::kit::Color&) {
    if (row % 2 == 0) background = hr::kit::Color::Rgb(232, 240, 250);
  };
}

hr::Array TBusEmpleados::consultaCatalogoData(const std::string& sql) {
  auto query = consultaGeneral(sql);
  // A missing or failed query gives an empty list with no message.
  if (!query) return {};
  hr::Array rows = query->GetRows();
  query->Close();
  return rows;
}

void TBusEmpleados::CargaEmpleados() {
  // This picker runs a stored procedure with company and job as two arguments, and it does not
  // reread the company from config.
  hr::Array rows = consultaCatalogoData(" exec  plantillasBusquedaEmpleado " + company() + "," +
                                        hr::SqlNumber(idPuesto));
  oBrowse->SetArray(hr::Value(rows), headers(), true);
  // Two columns are hidden but stay in each row; choose skips columns 5 and 6 and reads status
  // from column 7.
  oBrowse->Column(5)->SetVisible(false);
  oBrowse->Column(6)->SetVisible(false);
}

void TBusEmpleados::choose(const hr::Array& row) {
  auto text = [&](size_t n) {
    if (n > row.size()) return std::string();
    const hr::Value& v = row.at(n - 1);
    // Numbers here use an eight-digit picture and are then trimmed.
    return v.isNumber() ? hr::AllTrim(hr::Transform(v, "99999999")) : v.asText();
  };
  vCodigo = text(1);
  vNombre = text(2);
  vPaterno = text(3);
  vMaterno = text(4);
  vEstatus = text(7);
}

void TBusEmpleados::cancel() { vCodigo = vNombre = vPaterno = vMaterno = vEstatus = ""; }

}  // namespace staffing
