/*
 * Shows and saves the shared mail-sending settings: server, account, port, authentication, SSL/TLS
 * choice, sender name and title, and a copy address. CargaDatos fills the controls from the first
 * row of getConfiguraMail and turns the stored password back into text. GuardarClick gathers the
 * controls into a MailSettings, scrambles the password and writes everything with one statement.
 * The write goes through the ADO source kept in the application data under "oAdo". A scramble
 * failure is passed through scrambleFailed_, which GuardarClick clears before encripta and reads
 * after it.
 */
#include "staffing/tconfiguramailplantillas.h"

#include "common/mailsettings.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/adodatasource.h"
#include "platform/kitdb/sqlquery.h"

namespace staffing {

namespace {

// GuardarClick tests the returned pointer before executing; CargaDatos hands it to the query as it
// comes.
std::shared_ptr<hr::kit::TAdoDataSource> dataSource() {
  return hr::kit::AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
}

}  // namespace

void TConfiguraMailPlantillas::CreateForm() {
  SetText("Configuración de envío de correo electrónico");
  SetClientSize(430, 420);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto label = [this](const char* caption, int left, int top, int width) {
    auto* l = new hr::kit::TLabel(this);
    l->SetText(caption);
    l->SetBounds(left, top + 3, width, 20);
  };
  auto edit = [this](const char* name, int left, int top, int width) {
    auto* e = new hr::kit::TEdit(this, name);
    e->SetBounds(left, top, width, 24);
    return e;
  };
  label("Servidor Correo", 12, 12, 110);
  txtServidor = edit("txtServidor", 130, 12, 280);
  label("Cuenta", 12, 42, 110);
  txtDireccion1 = edit("txtDireccion1", 130, 42, 280);
  label("Puerto", 12, 72, 110);
  txtPuerto = edit("txtPuerto", 130, 72, 80);

  chkAutenticacion = new hr::kit::TCheckBox(this, "chkAutenticacion");
  chkAutenticacion->SetText("Requiere Autenticación");
  chkAutenticacion->SetBounds(12, 104, 200, 22);
  label("Tipo Aut", 12, 132, 110);
  cmbTipoAut = new hr::kit::TComboBox(this, "cmbTipoAut");
  cmbTipoAut->SetStyle(hr::kit::ComboStyle::DropDownList);
  cmbTipoAut->SetBounds(130, 132, 280, 24);
  cmbTipoAut->SetItems(std::vector<std::string>(std::begin(hr::common::kTiposAutenticacion),
                                                std::end(hr::common::kTiposAutenticacion)));
  // The second entry is the default shown when no settings row exists; a loaded row selects its
  // own type.
  cmbTipoAut->SetIndex(1);
  label("Usuario", 12, 162, 110);
  txtauser = edit("txtauser", 130, 162, 280);
  txtauser->SetMaxLength(50);
  label("Password", 12, 192, 110);
  txtPassword = edit("txtPassword", 130, 192, 280);
  txtPassword->SetPassword(true);

  label("Tipo de Conexión", 12, 224, 110);
  optSSLSi = new hr::kit::TCheckBox(this, "optSSLSi");
  optSSLSi->SetText("SSL");
  optSSLSi->SetBounds(130, 224, 60, 22);
  optSSLNo = new hr::kit::TCheckBox(this, "optSSLNo");
  optSSLNo->SetText("TSL");
  optSSLNo->SetBounds(200, 224, 60, 22);

  label("Nombre de quien envía:", 12, 256, 150);
  txtNombre = edit("txtNombre", 170, 256, 240);
  label("Puesto:", 12, 286, 150);
  txtPuesto = edit("txtPuesto", 170, 286, 240);
  label("Copia para:", 12, 316, 150);
  txtRHMail = edit("txtRHMail", 170, 316, 240);

  auto* guardar = new hr::kit::TBtnBmp(this, "Guardar");
  guardar->SetText("Guardar");
  guardar->SetPicture("angulo2");
  guardar->SetBounds(110, 354, 100, 52);
  guardar->OnClick = [this] { GuardarClick(); };
  auto* salir = new hr::kit::TBtnBmp(this, "btnSalir");
  salir->SetText("Salir");
  salir->SetPicture("puertasalida");
  salir->SetBounds(220, 354, 100, 52);
  salir->OnClick = [this] { btnSalirClick(); };
}

void TConfiguraMailPlantillas::FormInitialize() { CargaDatos(); }

void TConfiguraMailPlantillas::CargaDatos() {
  hr::kit::TSqlQuery query;
  query.oDataSource = dataSource();
  query.cProcess = "GENERAL";
  query.cSelect = "exec getConfiguraMail ";
  query.lOpen = true;
  query.Create();
  // Only the first row is used; with no rows the controls keep their defaults.
  if (query.RecCount() > 0) {
    hr::Array rows = query.GetRows();
    auto s = hr::common::mailSettingsFromRow(rows.front());
    txtServidor->SetText(s.ServidorMail);
    txtDireccion1->SetText(s.Mail);
    txtPuerto->SetText(s.Puerto);
    txtauser->SetText(s.mail_user);
    // A password that cannot be fully restored raises a stop message, and the edit gets the part
    // recovered.
    txtPassword->SetText(Desencripta(s.mail_pwd));
    // rfind at position 0 is a prefix test: "Si" checks the box, "No" leaves it clear.
    chkAutenticacion->SetChecked(s.autenticacion.rfind("Si", 0) == 0);
    cmbTipoAut->Select(s.tipoAutenticacion);
    optSSLSi->SetChecked(s.SSL.rfind("Si", 0) == 0);
    optSSLNo->SetChecked(s.TSL.rfind("Si", 0) == 0);
    txtRHMail->SetText(s.MailRH);
    txtPuesto->SetText(s.PuestoMail);
    txtNombre->SetText(s.NombreMail);
  }
  query.Close();
}

void TConfiguraMailPlantillas::GuardarClick() {
  // The mail sender here has no MSN sign-in: every notice would fail later,
  // so the settings are not kept with it.
  if (chkAutenticacion->Checked() && hr::AllTrim(cmbTipoAut->Text()) == "AUTH MSN") {
    hr::kit::MSGSTOP("La autenticación AUTH MSN no está disponible en este sistema.\r"
                     "Elija otro tipo de autenticación; no se guardó nada.",
                     "Configuración del correo");
    return;
  }
  bool saved = false;
  try {
    hr::common::MailSettings s;
    s.ServidorMail = txtServidor->Text();
    s.Mail = txtDireccion1->Text();
    s.Puerto = txtPuerto->Text();
    // The copy flag is always stored as "No"; the copy address travels in MailRH.
    s.ConCopiaPara = "No";
    s.mail_user = txtauser->Text();
    // Must be reset before encripta, which only ever sets it. Otherwise a failure from an earlier
    // save would block this one.
    scrambleFailed_ = false;
    s.mail_pwd = encripta(txtPassword->Text());
    s.autenticacion = chkAutenticacion->Checked() ? "Si" : "No";
    s.tipoAutenticacion = cmbTipoAut->Text();
    s.NombreMail = hr::AllTrim(txtNombre->Text());
    s.PuestoMail = hr::AllTrim(txtPuesto->Text());
    s.SSL = optSSLSi->Checked() ? "Si" : "No";
    s.TSL = optSSLNo->Checked() ? "Si" : "No";
    s.MailRH = hr::AllTrim(txtRHMail->Text());
    // A password only partly scrambled would not give the typed one back.
    if (!scrambleFailed_) {
      auto source = dataSource();
      saved = source && source->Execute(hr::common::updateConfiguraMailSql(s));
    }
  } catch (const std::exception&) {
    saved = false;
  }
  hr::kit::MSGINFO(saved ? "Datos Guardados" : "No se pudo actualizar la configuracion del mail");
}

void TConfiguraMailPlantillas::btnSalirClick() { Close(); }

std::string TConfiguraMailPlantillas::encripta(const std::string& text) {
  auto r = hr::common::mailPasswordToStore(text);
  // The partial text is still returned; GuardarClick discards it by not writing when the flag is
  // set.
  if (!r.complete()) {
    scrambleFailed_ = true;
    hr::kit::MSGSTOP("encripta\r\n" + r.error, "ENCRIPTACION INCOMPLETA");
  }
  return r.text;
}

std::string TConfiguraMailPlantillas::Desencripta(const std::string& text) {
  auto r = hr::common::mailPasswordFromStore(text);
  if (!r.complete()) hr::kit::MSGSTOP("Desencripta\r\n" + r.error, "DESENCRIPTAR INCOMPLETO");
  return r.text;
}

}  // namespace staffing
