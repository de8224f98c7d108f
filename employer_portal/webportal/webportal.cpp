#include "employer_portal/webportal/webportal.h"

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdldata.h"
#include "employer_portal/shell/mdlusuario.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "employer_portal/shell/convenciones.h"

namespace brisendal {

using namespace hr::kit;

namespace {

constexpr const char* kAtencion = "Atención!!!";

std::shared_ptr<mdlData> data() { return slotObject<mdlData>("oData"); }

TButton* button(TForm* form, const char* name, const char* caption, int left, int top) {
  auto* b = new TButton(form, name);
  b->SetText(caption);
  b->SetBounds(left, top, 90, 28);
  return b;
}

TLabel* label(TControl* parent, const char* caption, int left, int top, int width = 110) {
  auto* l = new TLabel(parent);
  l->SetText(caption);
  l->SetBounds(left, top, width, 20);
  return l;
}

// yyyymmdd as dd/mm/yyyy.
std::string dayMonthYear(const std::string& ymd) {
  return ymd.substr(6, 2) + "/" + ymd.substr(4, 2) + "/" + ymd.substr(0, 4);
}

}  // namespace

void frmNuevoPassword::CreateForm() {
  SetText("Asigna el nuevo password");
  SetBorderStyle(BorderStyle::Dialog);
  SetClientSize(330, 190);
  SetCentered(true);
  auto* grupo = new TGroupBox(this, "grpPassword");
  grupo->SetText("Nuevo Pasword:");
  grupo->SetBounds(10, 8, 310, 130);
  label(grupo, "Nuevo Password:", 12, 26);
  txtPassword = new TEdit(grupo, "txtPassword");
  txtPassword->SetPassword(true);
  txtPassword->SetBounds(130, 24, 160, 22);
  label(grupo, "Confirmar:", 12, 58);
  txtConfirmar = new TEdit(grupo, "txtConfirmar");
  txtConfirmar->SetPassword(true);
  txtConfirmar->SetBounds(130, 56, 160, 22);
  chkRFC = new TCheckBox(grupo, "chkRFC");
  chkRFC->SetText("Asignar RFC como password");
  chkRFC->SetBounds(12, 94, 280, 22);
  button(this, "btnAceptar", "Aceptar", 130, 150)->OnClick = [this] { AceptarClick(); };
  button(this, "btnSalir", "Salir", 230, 150)->OnClick = [this] { Close(); };
}

void frmNuevoPassword::AceptarClick() {
  std::string nuevo = hr::AllTrim(txtPassword->Text());
  std::string confirmado = hr::AllTrim(txtConfirmar->Text());
  if (!chkRFC->Checked()) {
    if (nuevo.empty()) return MSGSTOP("No ha indicado el nuevo password.", kAtencion);
    if (confirmado.empty()) return MSGSTOP("No ha confirmado el nuevo password.", kAtencion);
    if (nuevo != confirmado) return MSGSTOP("Los password no coinciden.", kAtencion);
  }
  std::string valor = "Null";
  if (!chkRFC->Checked()) valor = slotObject<mdlEncrypta>("Encrypt")->Encryptedstring(nuevo);
  if (!MSGYESNO("¿Desea cambiar el password?", "Atención!")) return;
  data()->ModificaAdminSVPassword(codigos, valor);
  Close();
}

void frmBitacora::CreateForm() {
  SetText("Accesos");
  SetBorderStyle(BorderStyle::Dialog);
  SetClientSize(300, 150);
  SetCentered(true);
  auto* grupo = new TGroupBox(this, "grpBitacora");
  grupo->SetText("Bitacora de Accesos:");
  grupo->SetFont({"Arial Narrow", 10});
  grupo->SetBounds(10, 8, 280, 90);
  label(grupo, "Del:", 12, 26, 40);
  dtpDel = new TDatePicker(grupo, "dtpDel");
  dtpDel->SetBounds(60, 24, 120, 22);
  label(grupo, "Al:", 12, 56, 40);
  dtpAl = new TDatePicker(grupo, "dtpAl");
  dtpAl->SetBounds(60, 54, 120, 22);
  button(this, "btnImprimir", "Imprimir", 100, 110)->OnClick = [this] { ImprimirClick(); };
  button(this, "btnSalir", "Salir", 200, 110)->OnClick = [this] { Close(); };
}

void frmBitacora::ImprimirClick() {
  std::string del = hr::DtoS(dtpDel->Value());
  std::string al = hr::DtoS(dtpAl->Value());
  std::string titulo = "ACCESOS SELVARA WEB";
  std::string subtitulo = "DEL: " + dayMonthYear(del) + " AL: " + dayMonthYear(al);
  hr::Value query = data()->ObtenAdminSVEmpleadosAccesos(del, al);
  if (query.isNil()) {
    MSGSTOP("El Reporte no puede ser generado, no se encontro información.", kAtencion);
    return;
  }
  hr::Array variables{reportVariable("subtitulo", subtitulo), reportVariable("titulo", titulo),
                      reportVariable("fechaInicio", del), reportVariable("fechaTermino", al)};
  printReport("bitacoraAccesosSelvaraWeb.fr3", query, variables);
}

void frmOtrasOpciones::CreateForm() {
  SetText("Otras Opciones");
  SetBorderStyle(BorderStyle::Dialog);
  SetClientSize(360, 230);
  SetCentered(true);
  auto* empleados = new TGroupBox(this, "grpEmpleados");
  empleados->SetText("Información Empleados:");
  empleados->SetBounds(10, 8, 340, 80);
  optSoloActiva = new TRadioButton(empleados, "optSoloActiva");
  optSoloActiva->SetText("Solo información de empresa donde esta activo");
  optSoloActiva->SetBounds(12, 22, 320, 22);
  optSoloActiva->SetChecked(true);
  optTodas = new TRadioButton(empleados, "optTodas");
  optTodas->SetText("De todas las empresas");
  optTodas->SetBounds(12, 48, 320, 22);
  auto* vacaciones = new TGroupBox(this, "grpVacaciones");
  vacaciones->SetText("Solicitud de vacaciones:");
  vacaciones->SetBounds(10, 96, 340, 80);
  optQuor = new TRadioButton(vacaciones, "optQuor");
  optQuor->SetText("Quor");
  optQuor->SetBounds(12, 22, 320, 22);
  optQuor->SetChecked(true);
  optOtro = new TRadioButton(vacaciones, "optOtro");
  optOtro->SetText("OTRO MODULO");
  optOtro->SetBounds(12, 48, 320, 22);
  button(this, "btnAceptar", "Aceptar", 160, 190)->OnClick = [this] { AceptarClick(); };
  button(this, "btnSalir", "Salir", 260, 190)->OnClick = [this] { Close(); };
  OnInitialize = [this] { FormInitialize(); };
}

void frmOtrasOpciones::FormInitialize() {
  hr::Array rows = data()->ObtenAdminSVOtrasOpciones();
  if (rows.empty()) {
    optSoloActiva->SetChecked(false);
    return;
  }
  const hr::Value& row = rows[0];
  std::string todas = hr::AllTrim(row.at(1).asText());
  std::string autoriza = hr::AllTrim(row.at(2).asText());
  if (todas == "N") optSoloActiva->SetChecked(true);
  if (todas == "S") optTodas->SetChecked(true);
  if (autoriza == "A") optQuor->SetChecked(true);
  if (autoriza == "O") optOtro->SetChecked(true);
}

void frmOtrasOpciones::AceptarClick() {
  std::string todas = optTodas->Checked() ? "S" : "N";
  std::string autoriza = optQuor->Checked() ? "A" : "O";
  if (!MSGYESNO("¿Desea realizar los cambios?", kAtencion)) return;
  data()->ModificaAdminSVOtrasOpciones(todas, autoriza);
  Close();
}

void TMuestraXML::CreateForm() {
  SetText("Muestra XML");
  SetClientSize(640, 480);
  SetCentered(true);
  txtXML = new TMemo(this, "txtXML");
  txtXML->SetReadOnly(true);
  txtXML->SetFont({"Arial", 10});
  txtXML->SetBounds(8, 8, 624, 420);
  auto* salir = new TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);  // 36 high: the caption goes beside the picture
  salir->SetBounds(542, 436, 90, 36);
  salir->OnClick = [this] { Close(); };
  OnInitialize = [this] { txtXML->SetText(datos); };
}

}  // namespace brisendal
