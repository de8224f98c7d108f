/*
 * Edits the report header of session set 1. It loads the name, RFC and employer registration from
 * the payroll gateway into three upper-cased edits. On save it checks all three, writes them back
 * to the server and mirrors them into the application data keys that the main window also fills.
 * Nothing is written unless the user confirms and every field is non-blank.
 */
#include "employer_portal/shell/tencabezadoreportes.h"

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/buttons.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"

namespace brisendal {

using hr::kit::AppData;

void TEncabezadoReportes::CreateForm() {
  SetText("Encabezado de Reportes");
  SetClientSize(520, 220);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto* grupo = new hr::kit::TGroupBox(this, "grpEncabezado");
  grupo->SetBounds(8, 8, 504, 150);
  auto* aviso = new hr::kit::TLabel(grupo, "lblAviso");
  aviso->SetText("Escriba el nombre de la empresa que aparecerá en el encabezado de los reportes.");
  aviso->SetBounds(10, 16, 484, 20);
  // Makes a caption and its edit. The caption's name drops the first three characters of the
  // edit's name, so "txtRFC" gets "lblRFC", and it sits 3 pixels lower to line up with the edit's
  // text.
  auto edit = [grupo](const char* name, const char* caption, int top, int chars, int width) {
    auto* l = new hr::kit::TLabel(grupo, std::string("lbl") + (name + 3));
    l->SetText(caption);
    l->SetBounds(10, top + 3, 90, 20);
    auto* e = new hr::kit::TEdit(grupo, name);
    e->SetUpperCase(true);  // picture "@!"
    e->SetMaxLength(chars);
    e->SetBounds(104, top, width, 24);
    return e;
  };
  txtNombreEmpresa = edit("txtNombreEmpresa", "Nombre", 46, 70, 390);
  txtRFC = edit("txtRFC", "RFC", 80, 15, 150);
  txtRP = edit("txtRP", "Reg. Patronal", 114, 15, 150);

  auto* guardar = new hr::kit::TBtnBmp(this, "btnGuardar");
  guardar->SetText("Guardar");
  guardar->SetPicture("editar");
  guardar->SetPictureLeft(true);
  guardar->SetBounds(300, 168, 100, 42);
  guardar->OnClick = [this] { btnGuardarClick(); };
  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetBounds(412, 168, 100, 42);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TEncabezadoReportes::FormInitialize() { llenaEncabezado(); }

void TEncabezadoReportes::llenaEncabezado() {
  auto nomina = slotObject<mdlNomina>("oNomina");
  if (!nomina) return;
  hr::Array rows = nomina->Obten_BrisendalEncabezados(hr::Value(1));
  // No row, or fewer than three columns, leaves the edits blank rather than reading past the row.
  if (rows.empty() || rows.front().asArray().size() < 3) return;
  const hr::Array& row = rows.front().asArray();
  txtNombreEmpresa->SetText(row[0].asText());
  txtRFC->SetText(row[1].asText());
  txtRP->SetText(row[2].asText());
}

void TEncabezadoReportes::btnGuardarClick() {
  if (!hr::kit::MSGYESNO("¿Desea Guardar los Cambios?", "Atención!!!")) return;
  // These are checked in this order after the confirmation. The first field that is blank once
  // trimmed stops the save with its own message, so nothing is stored partly.
  const std::pair<hr::kit::TEdit*, const char*> requeridos[] = {
      {txtNombreEmpresa, "No asigno el nombre."},
      {txtRFC, "No asigno el RFC."},
      {txtRP, "No asigno el Registro Patronal."}};
  for (const auto& [edit, mensaje] : requeridos) {
    if (hr::AllTrim(edit->Text()).empty()) {
      hr::kit::MSGSTOP(mensaje, "Atención!!!");
      return;
    }
  }
  slotObject<mdlNomina>("oNomina")->Guarda_BrisendalEncabezados(
      hr::Value(1), txtNombreEmpresa->Text(), txtRFC->Text(), txtRP->Text());
  // Keeps the session copies in step with what was just saved, without reloading them from the
  // server.
  AppData()["oEncabezadoNombre"] = txtNombreEmpresa->Text();
  AppData()["oEncabezadoRFC"] = txtRFC->Text();
  AppData()["oEncabezadoRP"] = txtRP->Text();
  hr::kit::MSGINFO("Datos Guardados", "Atención!!!");
  Close();
}

void TEncabezadoReportes::btnSalirClick() { Close(); }

}  // namespace brisendal
