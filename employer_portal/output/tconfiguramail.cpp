#include "employer_portal/output/tconfiguramail.h"

#include <iterator>
#include <vector>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/output/formatomail.h"
#include "platform/core/text.h"
#include "platform/kit/ini.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"

namespace brisendal {

using namespace hr::kit;

namespace {

constexpr const char* kNoActualizada = "No se pudo actualizar la configuracion del mail";

TLabel* label(TControl* parent, const char* caption, int left, int top, int width) {
  auto* l = new TLabel(parent);
  l->SetText(caption);
  l->SetBounds(left, top + 3, width, 18);
  return l;
}

TEdit* edit(TControl* parent, const char* name, int left, int top, int width) {
  auto* e = new TEdit(parent, name);
  e->SetBounds(left, top, width, 22);
  return e;
}

bool beginsWithSi(const std::string& text) { return text.rfind("Si", 0) == 0; }
std::string siNo(const TCheckBox& box) { return box.Checked() ? "Si" : "No"; }

}  // namespace

void TConfiguraMail::CreateForm() {
  SetText("Configuración de Mail");
  SetBorderStyle(BorderStyle::Dialog);
  SetClientSize(800, 470);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto* grupo = new TGroupBox(this, "grpConfiguracion");
  grupo->SetText("Configuración Mail");
  grupo->SetBounds(8, 6, 420, 456);
  label(grupo, "Servidor Correo", 12, 22, 100);
  txtServidor = edit(grupo, "txtServidor", 116, 22, 290);
  label(grupo, "Dir. Correo", 12, 50, 100);
  txtDireccion1 = edit(grupo, "txtDireccion1", 116, 50, 290);
  label(grupo, "Nombre Firma", 12, 78, 100);
  txtFirma = edit(grupo, "txtFirma", 116, 78, 290);
  label(grupo, "Puesto", 12, 106, 100);
  txtPuesto = edit(grupo, "txtPuesto", 116, 106, 290);
  label(grupo, "Puerto", 12, 134, 100);
  txtPuerto = edit(grupo, "txtPuerto", 116, 134, 70);
  chkCC = new TCheckBox(grupo, "chkCC");
  chkCC->SetText("Enviar a esta dirección una copia del recibo enviado al trabajador.");
  chkCC->SetBounds(12, 162, 400, 22);

  auto* autenticacion = new TGroupBox(grupo, "grpAutenticacion");
  autenticacion->SetBounds(10, 188, 400, 128);
  chkAutenticacion = new TCheckBox(autenticacion, "chkAutenticacion");
  chkAutenticacion->SetText("Requiera Autenticación");
  chkAutenticacion->SetBounds(10, 14, 200, 20);
  label(autenticacion, "Tipo Aut", 10, 40, 90);
  cmbTipoAut = new TComboBox(autenticacion, "cmbTipoAut");
  cmbTipoAut->SetStyle(ComboStyle::DropDownList);
  cmbTipoAut->SetBounds(104, 40, 286, 22);
  cmbTipoAut->SetItems(std::vector<std::string>(std::begin(hr::common::kTiposAutenticacion),
                                                std::end(hr::common::kTiposAutenticacion)));
  cmbTipoAut->SetIndex(1);
  label(autenticacion, "Usuario", 10, 68, 90);
  txtauser = edit(autenticacion, "txtauser", 104, 68, 286);
  txtauser->SetMaxLength(50);
  label(autenticacion, "Password", 10, 96, 90);
  txtPassword = edit(autenticacion, "txtPassword", 104, 96, 286);
  txtPassword->SetPassword(true);

  auto* conexion = new TGroupBox(grupo, "grpConexion");
  conexion->SetText("Tipo de Conexion");
  conexion->SetBounds(10, 322, 400, 48);
  optSSLSi = new TCheckBox(conexion, "optSSLSi");
  optSSLSi->SetText("SSL");
  optSSLSi->SetBounds(16, 20, 80, 20);
  optSSLNo = new TCheckBox(conexion, "optSSLNo");
  optSSLNo->SetText("TSL");
  optSSLNo->SetBounds(120, 20, 80, 20);

  label(grupo, "Correo RH", 12, 380, 100);
  txtCorreoRH = edit(grupo, "txtCorreoRH", 116, 380, 290);
  txtCorreoRH->SetToolTip("Correo electronico de la pesona encargada del departamento de RH");

  auto* texto = new TGroupBox(this, "grpTexto");
  texto->SetText("Texto Recibos");
  texto->SetBounds(436, 6, 356, 226);
  label(texto, "Mensaje", 10, 18, 80);
  txtMensaje = new TMemo(texto, "txtMensaje");
  txtMensaje->SetWordWrap(true);
  txtMensaje->SetBounds(10, 40, 336, 176);

  auto* valores = new TGroupBox(this, "grpValores");
  valores->SetText("Valores");
  valores->SetBounds(436, 236, 356, 170);
  arrayCampos = new TArrayBrowse(valores, "arrayCampos");
  arrayCampos->SetBounds(10, 20, 220, 140);
  arrayCampos->OnDblClick = [this] { arrayCamposDblClick(); };
  auto* agregar = new TButton(valores, "btnAgregar");
  agregar->SetText("Agregar al mensaje");
  agregar->SetBounds(238, 20, 110, 28);
  agregar->OnClick = [this] { btnAgregarClick(); };

  auto* guardar = new TBtnBmp(this, "btnGuardar");
  guardar->SetText("Guardar");
  guardar->SetPicture("angulo2");
  guardar->SetPictureLeft(true);
  guardar->SetBounds(590, 420, 96, 36);
  guardar->OnClick = [this] { GuardarClick(); };
  auto* salir = new TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetPictureLeft(true);
  salir->SetBounds(696, 420, 96, 36);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TConfiguraMail::FormInitialize() {
  CargaDatos();
  CargaArreglo();
  if (std::optional<std::string> texto = leeFormatoMail())
    txtMensaje->SetText(*texto);
  else
    MSGINFO("No existe el archivo Formato Mail");
}

void TConfiguraMail::muestra(const hr::common::MailSettings& s) {
  txtServidor->SetText(s.ServidorMail);
  txtDireccion1->SetText(s.Mail);
  txtPuerto->SetText(s.Puerto);
  txtauser->SetText(s.mail_user);
  txtPassword->SetText(s.mail_pwd);
  cmbTipoAut->Select(s.tipoAutenticacion);
  txtFirma->SetText(s.NombreMail);
  txtPuesto->SetText(s.PuestoMail);
  txtCorreoRH->SetText(s.MailRH);
}

void TConfiguraMail::CargaDatos() {
  auto nomina = slotObject<mdlNomina>("oNomina");
  hr::Array rows = nomina ? nomina->obtenConfiguraEmail() : hr::Array{};
  if (!rows.empty()) {
    hr::common::MailSettings s = hr::common::mailSettingsFromRow(rows.front());
    s.mail_pwd = hr::common::mailPasswordFromStore(s.mail_pwd).text;
    muestra(s);
    chkCC->SetChecked(s.ConCopiaPara == "Si");
    chkAutenticacion->SetChecked(beginsWithSi(s.autenticacion));
    optSSLSi->SetChecked(beginsWithSi(s.SSL));
    optSSLNo->SetChecked(beginsWithSi(s.TSL));
    return;
  }
  // Never stored on the server: the mail keys of the settings file move
  // there once; SSL, TLS and the HR address have no keys.
  TIni ini(".\\config.ini");
  auto key = [&ini](const char* name) { return ini.GetEntry("VARIABLES", name).asText(); };
  hr::common::MailSettings s;
  s.ServidorMail = key("MailServer");
  s.Mail = key("MailAddress");
  s.Puerto = key("Puerto");
  s.ConCopiaPara = key("CC");
  s.mail_user = key("a_user");
  s.mail_pwd = key("a_pwd");
  s.autenticacion = key("Autenticacion");
  s.tipoAutenticacion = key("tipoAutenticacion");
  s.NombreMail = key("NombreMail");
  s.PuestoMail = key("PuestoMail");
  muestra(s);
  chkCC->SetChecked(s.ConCopiaPara == "Si");
  chkAutenticacion->SetChecked(s.autenticacion == "Si");
  if (!guardaConfiguracion()) MSGINFO(kNoActualizada);
}

void TConfiguraMail::CargaArreglo() {
  hr::Array campos = {
      hr::Array{"Nombre Empresa", "NombreEmpresa"}, hr::Array{"Periodo Inicial", "PeriodoInicial"},
      hr::Array{"Periodo Final", "PeriodoFinal"},   hr::Array{"Tipo de nomina", "TipoNomina"},
      hr::Array{"Autor del Mail", "AutorMail"},     hr::Array{"Puesto Autor", "PuestoAutor"}};
  arrayCampos->SetArray(hr::Value(campos), {"Valor", "Campo"});
  if (TBrowseColumn* valor = arrayCampos->Column(1)) valor->SetWidth(196);
  if (TBrowseColumn* clave = arrayCampos->Column(2)) clave->SetVisible(false);
}

void TConfiguraMail::insertaCampo() {
  if (arrayCampos->nArrayAt() == 0) return;
  txtMensaje->InsertText(" <" + hr::AllTrim(arrayCampos->GetValue(2).asText()) + "> ");
}

void TConfiguraMail::arrayCamposDblClick() { insertaCampo(); }
void TConfiguraMail::btnAgregarClick() { insertaCampo(); }

bool TConfiguraMail::guardaConfiguracion() {
  auto nomina = slotObject<mdlNomina>("oNomina");
  hr::common::ScrambleResult pwd = hr::common::mailPasswordToStore(txtPassword->Text());
  // A password only partly scrambled would not give the typed one back.
  if (!nomina || !pwd.complete()) return false;
  return nomina->updateConfiguraEmail(
      txtServidor->Text(), txtDireccion1->Text(), txtPuerto->Text(), siNo(*chkCC),
      txtauser->Text(), pwd.text, siNo(*chkAutenticacion), cmbTipoAut->Text(), txtFirma->Text(),
      txtPuesto->Text(), siNo(*optSSLSi), siNo(*optSSLNo), txtCorreoRH->Text());
}

void TConfiguraMail::GuardarClick() {
  const bool guardada = guardaConfiguracion();
  const bool escrito = guardaFormatoMail(txtMensaje->Text());
  // Either failure is told and the window stays open with what was typed.
  if (!guardada) return MSGINFO(kNoActualizada);
  if (!escrito) return MSGINFO(std::string("No se pudo crear el archivo ") + kFormatoMail);
  MSGINFO("Datos Guardados");
  Close();
}

void TConfiguraMail::btnSalirClick() { Close(); }

}  // namespace brisendal
