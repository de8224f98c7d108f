#include "employer_portal/receipts/tfldrecibosnomina.h"

#include <filesystem>
#include <vector>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlempresa.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/output/formatomail.h"
#include "employer_portal/output/tconfiguramail.h"
#include "employer_portal/output/tenviamail.h"
#include "employer_portal/receipts/listadorecibos.h"
#include "employer_portal/receipts/recibostexto.h"
#include "employer_portal/shell/convenciones.h"
#include "employer_portal/webportal/webportal.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/application.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/lists.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/sqlquery.h"
#include "platform/os/desktop.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"
#include "report_bridges/generafastreports.h"

namespace brisendal {

namespace fs = std::filesystem;
using namespace hr::kit;

namespace {

constexpr const char* kDebeCargar =
    "Debe cargar los datos a consultar, aplicar el filto y presionar el boton Cargar Recibos";
constexpr const char* kCrearTexto =
    "Debe Crear el texto para enviar en el correo electronico, ver Configura Mail.";
constexpr const char* kSinRecibo = "No ha seleccionado ningun recibo a imprimir.";
constexpr const char* kSinRecibos = "No existen recibos para enviar";
constexpr const char* kSinCargar = "No ha seleccionado un recibo a cargar.";
constexpr const char* kFaltanDatos = "Faltan datos de configuración del mail de envío";
constexpr const char* kTitulo = "Recibo de Nomina";

// The receipt row's columns.
enum Col {
  cNomina = 1, cPeriodo, cCodigo, cNombre, cInicio, cCierre, cDias, cSueldo, cPercepciones,
  cDeducciones, cISR, cIMSS, cNeto, cMail, cEmpresa
};

struct Columna {
  const char* header;
  const char* picture;
  int width;
  Align align;
};

const std::vector<Columna>& columnas() {
  static const std::vector<Columna> list = {
      {"Nómina", "", 60, Align::Right},         {"Periodo", "", 44, Align::Right},
      {"Código", "999999999", 64, Align::Right}, {"Nombre", "", 200, Align::Left},
      {"Inicio", "", 70, Align::Right},          {"Cierre", "", 70, Align::Right},
      {"Días a Pagar", "", 76, Align::Right},    {"Total Sueldo", "9,999,999.99", 80, Align::Right},
      {"Total Perc.", "9,999,999.99", 80, Align::Right},
      {"Total Ded.", "9,999,999.99", 80, Align::Right},
      {"Total ISR", "9,999,999.99", 80, Align::Right},
      {"Total IMSS", "9,999,999.99", 80, Align::Right},
      {"Neto", "9,999,999.99", 80, Align::Right}, {"Mail", "", 180, Align::Left},
      {"Empresa", "", 50, Align::Right}};
  return list;
}

std::vector<std::string> headers() {
  std::vector<std::string> out;
  for (const auto& c : columnas()) out.push_back(c.header);
  return out;
}

std::shared_ptr<mdlNomina> gateway() { return slotObject<mdlNomina>("oNomina"); }

// A value as the page shows it in texts: numbers without decimals when
// whole, texts as they are.
std::string texto(const hr::Value& v) {
  if (v.isNumber()) {
    const double n = v.asNumber();
    return hr::AllTrim(n == static_cast<double>(static_cast<long long>(n)) ? hr::Str(n, 20, 0)
                                                                            : hr::Str(n, 20, 2));
  }
  return v.asText();
}

// A mail column that holds no address a message can go to.
bool sinCorreo(const hr::Value& mail) {
  const std::string m = hr::AllTrim(mail.asText());
  return m.empty() || m == "NIL";
}

std::string carpetaPrograma() { return App().cDirectory; }
fs::path carpetaXML() { return fs::path(carpetaPrograma()) / "XMLtmp"; }

void cierra(const hr::Value& q) {
  if (auto query = q.asObject<TSqlQuery>()) query->Close();
}

TBtnBmp* boton(TControl* parent, const char* name, const char* caption, const char* picture,
               int left, int top, int width, std::function<void()> click) {
  auto* b = new TBtnBmp(parent, name);
  b->SetText(caption);
  b->SetPicture(picture);
  b->SetPictureLeft(true);
  b->SetBounds(left, top, width, 34);
  b->OnClick = std::move(click);
  return b;
}

}  // namespace

struct TFldRecibosNomina::Filtros {
  std::string year;  // as the list shows it
  int tipo = 0, desde = 0, hasta = 0;
  std::string agi, fdo, otr;
};

void TFldRecibosNomina::CreateForm(bool lCreate) {
  cText = "Recibos de Nomina";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  auto* tipo = new TGroupBox(this, "oGroupBox3");
  tipo->SetText("Recibo De");
  tipo->SetBounds(6, 2, 150, 98);
  auto radio = [tipo](const char* name, const char* caption, int top) {
    auto* r = new TRadioButton(tipo, name);
    r->SetText(caption);
    r->SetBounds(10, top, 130, 18);
    return r;
  };
  oNomina = radio("oNomina", "Nómina", 16);
  oAguinaldo = radio("oAguinaldo", "Aguinaldo", 36);
  oAhorro = radio("oAhorro", "Fondo de Ahorro", 56);
  oOtro = radio("oOtro", "Otro", 76);
  oNomina->SetChecked(true);

  auto* filtrosGrupo = new TGroupBox(this, "oGroupBox4");
  filtrosGrupo->SetText("Filtros");
  filtrosGrupo->SetBounds(162, 2, 444, 98);
  auto label = [filtrosGrupo](const char* caption, int left, int top, int width) {
    auto* l = new TLabel(filtrosGrupo);
    l->SetText(caption);
    l->SetBounds(left, top + 3, width, 18);
  };
  auto combo = [filtrosGrupo](const char* name, int left, int top, int width) {
    auto* c = new TComboBox(filtrosGrupo, name);
    c->SetStyle(ComboStyle::DropDownList);
    c->SetBounds(left, top, width, 22);
    return c;
  };
  label("Año", 10, 18, 30);
  cmbYearRecibo = combo("cmbYearRecibo", 44, 18, 70);
  cmbYearRecibo->OnChange = [this] { cmbYearReciboChange(); };
  label("Tipo Nómina", 126, 18, 70);
  cmbTipoNominaRecibo = combo("cmbTipoNominaRecibo", 200, 18, 234);
  cmbTipoNominaRecibo->OnChange = [this] { cmbTipoNominaReciboChange(); };
  label("Periodo", 10, 46, 44);
  cmbPeriodoRecibo = combo("cmbPeriodoRecibo", 58, 46, 60);
  label("al", 126, 46, 16);
  cmbPeriodoRecibo2 = combo("cmbPeriodoRecibo2", 146, 46, 60);
  chkCompactado = new TCheckBox(filtrosGrupo, "chkCompactado");
  chkCompactado->SetText("Imprimir Recibo Compactado");
  chkCompactado->SetToolTip("Recibo con conceptos compactados");
  chkCompactado->SetBounds(10, 74, 200, 18);

  boton(this, "btnCargaRecibos", "Cargar Recibos", "buscar2", 614, 10, 156,
        [this] { btnCargaRecibosClick(); });
  boton(this, "btnConfiguraMail", "Configura Mail\nde Envío", "menuRecibosdeNomina", 614, 52, 156,
        [this] { btnConfiguraMailClick(); })
      ->SetBounds(614, 50, 156, 46);

  arregloRecibos = new TArrayBrowse(this, "arregloRecibos");
  arregloRecibos->SetBounds(6, 106, 765, 220);
  arregloRecibos->SetRecordSelector(true);
  arregloRecibos->SetFilterBar(true);
  arregloRecibos->SetArray(hr::Value(hr::Array{}), headers(), true);
  for (size_t i = 0; i < columnas().size(); ++i) {
    const Columna& c = columnas()[i];
    TBrowseColumn* col = arregloRecibos->Column(static_cast<int>(i) + 1);
    if (!col) continue;
    if (*c.picture) col->SetPicture(c.picture);
    col->SetWidth(c.width);
    col->SetAlign(c.align);
  }
  arregloRecibos->OnChange = [this] { arregloRecibosChange(); };

  txtMensaje = new TMemo(this, "txtMensaje");
  txtMensaje->SetWordWrap(true);
  txtMensaje->SetBounds(6, 332, 314, 140);

  auto* progreso = new TLabel(this, "oLabel95");
  progreso->SetText("Progreso de Envío:");
  progreso->SetBounds(6, 482, 110, 18);
  oProgreso = new TProgressBar(this, "oProgreso");
  oProgreso->SetBounds(120, 480, 200, 20);

  auto* recibo = new TGroupBox(this, "ReciboNomina");
  recibo->SetText("Recibo de Nómina");
  recibo->SetBounds(326, 330, 445, 92);
  boton(recibo, "btnenviarRecibos", "Enviar Mail a Todos", "entrar", 8, 16, 210,
        [this] { btnenviarRecibosClick(); });
  boton(recibo, "btnEnvia1", "Envia Mail Seleccionado", "entrar", 224, 16, 213,
        [this] { btnEnvia1Click(); });
  boton(recibo, "btnImprimirRecibo", "Recibo  Seleccionado", "printer1", 8, 54, 210,
        [this] { btnImprimirReciboClick(); });
  boton(recibo, "btnListaRecibos", "Lista Recibos", "printer1", 224, 54, 213,
        [this] { btnListaRecibosClick(); });

  auto* cfdi = new TGroupBox(this, "grupoCFDI");
  cfdi->SetText("CFDI");
  cfdi->SetBounds(326, 426, 445, 92);
  boton(cfdi, "btnDescargaPDF", "Descarga PDF", "filtro", 8, 16, 262, [this] { btnDescargaPDFClick(); });
  boton(cfdi, "btnDescargaXML", "Descarga XML", "filtro", 276, 16, 161, [this] { btnDescargaXMLClick(); });
  boton(cfdi, "btnEnviaCFDI", "Envía Archivos seleccionado por Mail", "entrar", 8, 54, 262,
        [this] { btnEnviaCFDIClick(); });
  boton(cfdi, "btnEnviaTodosXML", "Envía todos por Mail", "entrar", 276, 54, 161,
        [this] { btnEnviaTodosXMLClick(); });
}

void TFldRecibosNomina::FormInitialize() {
  // The folder may exist already; either way the files go there.
  hr::os::MakeDir(carpetaXML().string());
  cargarAyos();
  cmbYearReciboChange();
  objEmpresa = std::make_shared<mdlEmpresa>();
  enviados.clear();
  noEnviados.clear();
  // The signature fields of the mail text have their values from the start.
  CargaConfiguracionMail();
}

void TFldRecibosNomina::cargarAyos() {
  std::vector<std::string> items;
  if (auto g = gateway())
    for (const hr::Value& row : g->obtenAyosRecibos()) items.push_back(hr::Transform(row.at(1), "9999"));
  cmbYearRecibo->SetItems(items);
  if (!items.empty()) cmbYearRecibo->SetIndex(1);
}

void TFldRecibosNomina::cmbYearReciboChange() {
  llenaTiposnom();
  cmbTipoNominaReciboChange();
}

void TFldRecibosNomina::llenaTiposnom() {
  std::vector<std::string> items;
  auto g = gateway();
  if (g && cmbYearRecibo->nIndex() > 0)
    for (const hr::Value& row : g->obtenTiposnomRecibos(hr::Val(cmbYearRecibo->Text())))
      items.push_back(hr::AllTrim(texto(row.at(1))));
  cmbTipoNominaRecibo->SetItems(items);
  if (!items.empty()) cmbTipoNominaRecibo->SetIndex(1);
}

void TFldRecibosNomina::cmbTipoNominaReciboChange() { llenaPeriodos(); }

void TFldRecibosNomina::llenaPeriodos() {
  std::vector<std::string> items;
  auto g = gateway();
  if (g && cmbYearRecibo->nIndex() > 0 && cmbTipoNominaRecibo->nIndex() > 0)
    for (const hr::Value& row :
         g->obtenPeriodosRecibos(hr::Val(cmbYearRecibo->Text()), tipoNomina()))
      items.push_back(hr::AllTrim(texto(row.at(1))));
  for (TComboBox* list : {cmbPeriodoRecibo, cmbPeriodoRecibo2}) {
    list->SetItems(items);
    if (!items.empty()) list->SetIndex(1);
  }
}

int TFldRecibosNomina::tipoNomina() const { return codeOf(cmbTipoNominaRecibo->Text()); }

bool TFldRecibosNomina::filtros(Filtros& f) const {
  f.year = cmbYearRecibo->Text();
  f.tipo = tipoNomina();
  f.desde = codeOf(cmbPeriodoRecibo->Text());
  f.hasta = codeOf(cmbPeriodoRecibo2->Text());
  f.agi = oAguinaldo->Checked() ? "AGI" : "";
  f.fdo = oAhorro->Checked() ? "FDO" : "";
  f.otr = oOtro->Checked() ? "OTR" : "";
  // Without a year, a type or periods there is nothing to ask for.
  return cmbYearRecibo->nIndex() > 0 && cmbTipoNominaRecibo->nIndex() > 0 &&
         cmbPeriodoRecibo->nIndex() > 0 && cmbPeriodoRecibo2->nIndex() > 0;
}

void TFldRecibosNomina::btnCargaRecibosClick() { cargarListado(); }

void TFldRecibosNomina::cargarListado() {
  Filtros f;
  auto g = gateway();
  if (g && filtros(f)) {
    listado = std::make_shared<ListadoRecibos>(
        g,
        ListadoRecibos::Filtros{f.agi, f.fdo, f.otr, f.tipo, static_cast<int>(hr::Val(f.year)), f.desde, f.hasta},
        codigosPorPagina);
    arregloRecibos->SetSource(listado, headers(), true);
  } else {
    listado.reset();
    showRows(*arregloRecibos, hr::Value(hr::Array{}), headers());
  }
  arregloRecibosChange();
}

bool TFldRecibosNomina::listaVacia() const { return arregloRecibos->nArrayAt() == 0; }

void TFldRecibosNomina::cadaRecibo(const std::function<void(const hr::Value&)>& fn) const {
  if (!listado) return;
  for (int n = 0;; ++n) {
    const hr::kit::TBrowsePage page = listado->Page(n);
    for (const hr::Value& row : page.rows) fn(row);
    if (page.last) return;
  }
}

void TFldRecibosNomina::arregloRecibosChange() {
  if (listaVacia()) return;
  codigo = arregloRecibos->GetValue(cCodigo);
  nomina = hr::AllTrim(texto(arregloRecibos->GetValue(cNomina)));
  periodo = arregloRecibos->GetValue(cPeriodo);
  empresa = arregloRecibos->GetValue(cEmpresa);
  if (hr::os::File(kFormatoMail))
    GeneraTexto(texto(arregloRecibos->GetValue(cInicio)), texto(arregloRecibos->GetValue(cCierre)));
  else
    MSGINFO(kCrearTexto);
}

void TFldRecibosNomina::GeneraTexto(const std::string& inicio, const std::string& fin) {
  CamposMail campos{slotText("oEncabezadoNombre"), inicio, fin, cmbTipoNominaRecibo->Text(),
                    NombreMail, PuestoMail};
  txtMensaje->SetText(llenaCampos(leeFormatoMail().value_or(""), campos));
}

void TFldRecibosNomina::CargaConfiguracionMail() {
  TEnviaMail m;
  m.CargaConfiguracionMail();
  NombreMail = m.NombreMail;
  PuestoMail = m.PuestoMail;
}

hr::Array TFldRecibosNomina::encabezado(const hr::Value& empresa) const {
  const std::string numero = hr::Transform(empresa, "999999");
  return {reportVariable("Nombre.Empresa", objEmpresa->obtenDatosEmpresaRecibo(numero, "1")),
          reportVariable("RFC.Empresa", objEmpresa->obtenDatosEmpresaRecibo(numero, "3")),
          reportVariable("REG_PAT.Empresa", objEmpresa->obtenDatosEmpresaRecibo(numero, "2"))};
}

void TFldRecibosNomina::btnListaRecibosClick() {
  if (listaVacia()) return MSGINFO(kDebeCargar);
  hr::Array variables = encabezado(arregloRecibos->GetValue(cEmpresa));
  Filtros f;
  hr::Value query;
  auto g = gateway();
  if (g && filtros(f))
    query = g->obtenReportesListadoRecibos(f.agi, f.fdo, f.otr, f.tipo, hr::Val(f.year), f.desde, f.hasta);
  printReport("listadoRecibos.fr3", query, variables);
}

void TFldRecibosNomina::btnImprimirReciboClick() {
  const std::string plantilla = oAhorro->Checked() ? "ReciboPortalFDO.fr3" : "ReciboPortal.fr3";
  if (listaVacia()) return MSGINFO(kDebeCargar);
  hr::Array variables = encabezado(empresa);
  variables.push_back(reportVariable("PeriodoDE", texto(arregloRecibos->GetValue(cInicio))));
  variables.push_back(reportVariable("PeriodoA", texto(arregloRecibos->GetValue(cCierre))));
  variables.push_back(reportVariable("TipoNomina", "FDO"));
  variables.push_back(reportVariable("NombreNomina", texto(arregloRecibos->GetValue(cNomina))));
  variables.push_back(reportVariable("Periodo", hr::AllTrim(texto(periodo))));
  variables.push_back(reportVariable("PaperSize", "256"));
  if (codigo.isNil() || codigo.asNumber() <= 0) return MSGSTOP(kSinRecibo, "Atención!!");
  hr::Value query;
  if (auto g = gateway())
    query = g->obtenReportesRecibo(nomina, hr::Val(cmbYearRecibo->Text()), periodo, codigo, tipoNomina(),
                                   empresa);
  printReport(plantilla, query, variables);
}

std::string TFldRecibosNomina::ExportaArchivo(const std::string& nombreArchivo, const hr::Value& codigo,
                                              const hr::Value& periodo, const hr::Value& nomina,
                                              int tiponom, const hr::Value& empresa,
                                              const std::string& inicio, const std::string& fin) {
  // One file per employee code in the program's folder: an older one, in
  // whatever letter case, goes first, so a failed export leaves nothing
  // that could be mailed in its place.
  std::error_code ec;
  const std::string buscado = hr::Upper(nombreArchivo + ".PDF");
  for (const auto& entry : fs::directory_iterator(carpetaPrograma(), ec))
    if (hr::Upper(entry.path().filename().string()) == buscado) fs::remove(entry.path(), ec);
  const std::string plantilla = oAhorro->Checked() ? "ReciboPortalFDO.fr3" : "ReciboPortal.fr3";
  hr::Array variables = encabezado(empresa);
  variables.push_back(reportVariable("PeriodoDE", inicio));
  variables.push_back(reportVariable("PeriodoA", fin));
  variables.push_back(reportVariable("TipoNomina", cmbTipoNominaRecibo->Text()));
  variables.push_back(reportVariable("Nomi", nombreCortoNomina(hr::Left(cmbTipoNominaRecibo->Text(), 2))));
  variables.push_back(reportVariable("Periodo", hr::AllTrim(texto(periodo))));
  if (codigo.isNil() || codigo.asNumber() <= 0) {
    MSGSTOP(kSinRecibo, "Atención!!");
    return "";
  }
  hr::Value query;
  if (auto g = gateway())
    query = g->obtenReportesRecibo(nomina, hr::Val(cmbYearRecibo->Text()), periodo, codigo, tiponom, empresa);
  if (query.isNil()) {
    MSGSTOP(kSinInformacion, "Atención!!!");
    return "";
  }
  const std::string base = (fs::path(carpetaPrograma()) / nombreArchivo).string();
  const bool escrito = hr::GENERAFASTREPORTSPDF(plantilla, {}, query, false, hr::Value(variables), base);
  cierra(query);
  // The runner writes ".PDF"; the receipt travels as ".pdf".
  const std::string escritoComo = base + ".PDF", archivo = base + ".pdf";
  if (!escrito || !fs::is_regular_file(escritoComo, ec) || fs::file_size(escritoComo, ec) == 0) return "";
  fs::rename(escritoComo, archivo, ec);
  if (ec) return "";
  return archivo;
}

bool TFldRecibosNomina::EnviaMail(const std::string& correo, const std::string& nombreArchivo,
                                  const std::string& texto, const hr::Value& codigo,
                                  const hr::Value& periodo, const hr::Value& nomina, int tiponom,
                                  const hr::Value& empresa, const std::string& inicio,
                                  const std::string& fin) {
  TEnviaMail mail;
  mail.CargaConfiguracionMail();
  if (!mail.ValidaDatosServidor()) {
    MSGINFO(kFaltanDatos);
    return false;
  }
  mail.titulo = kTitulo;
  mail.correoDeEmpleado = correo;
  mail.TextoMail = texto;
  const std::string archivo = ExportaArchivo(nombreArchivo, codigo, periodo, nomina, tiponom, empresa, inicio, fin);
  // A receipt that could not be written is not mailed without it.
  if (archivo.empty()) return false;
  mail.AddAttach(archivo);
  mail.EnviaMail();
  return true;
}

std::string TFldRecibosNomina::lineaConfirmado(const hr::Value& codigo, const hr::Value& nombre,
                                               const hr::Value& mail) const {
  return lineaLista(hr::DtoS(hr::Date::today()), texto(codigo), texto(nombre), texto(mail));
}

void TFldRecibosNomina::GuardaLista() {
  if (!hr::os::MemoWrit(hr::os::resolvePath(".\\RecibosEnviados.rtf"), textoListas(enviados, noEnviados)))
    MSGINFO("No se pudo crear el archivo RecibosEnviados.rtf");
}

void TFldRecibosNomina::btnenviarRecibosClick() {
  if (listaVacia()) return MSGINFO(kSinRecibos);
  if (!hr::os::File(kFormatoMail)) return MSGINFO(kCrearTexto);
  CargaConfiguracionMail();
  enviaGrupo();
}

void TFldRecibosNomina::enviaGrupo() {
  const int tiponom = tipoNomina();
  oProgreso->SetRange(0, static_cast<int>(listado ? listado->Cuenta() : 0) + 10);
  int posicion = 1;
  oProgreso->SetPosition(posicion);
  cadaRecibo([&](const hr::Value& row) {
    oProgreso->SetPosition(++posicion);
    const hr::Value& mail = row.at(cMail);
    const std::string code = hr::AllTrim(texto(row.at(cCodigo)));
    if (mail.isNil()) {
      MSGINFO("El empleado " + code + " no tiene registrado su correo electronico");
      return;
    }
    const std::string linea = lineaConfirmado(row.at(cCodigo), row.at(cNombre), mail);
    if (sinCorreo(mail)) {
      noEnviados += linea;
      return;
    }
    const std::string inicio = texto(row.at(cInicio)), fin = texto(row.at(cCierre));
    GeneraTexto(inicio, fin);
    const bool enviado = EnviaMail(mail.asText(), "ReciboQuor_" + code, txtMensaje->Text(), row.at(cCodigo),
                                   texto(row.at(cPeriodo)), texto(row.at(cNomina)), tiponom,
                                   texto(row.at(cEmpresa)), inicio, fin);
    (enviado ? enviados : noEnviados) += linea;
  });
  if (!noEnviados.empty())
    MSGINFO(" Los siguientes correos electronicos no pudieron ser enviados,\r revise que el empleado tenga "
            "una cuenta de correo valida,\r y vuelva a enviarlo.\r" +
            noEnviados + "\r Revise la lista en el archivo RecibosEnviados.rtf");
  else
    MSGINFO(" Correos electronicos enviados. \r Revise la lista en el archivo RecibosEnviados.rtf");
  GuardaLista();
}

void TFldRecibosNomina::btnEnvia1Click() { EnviaUnoPorMail(); }

void TFldRecibosNomina::EnviaUnoPorMail() {
  if (listaVacia()) return MSGINFO(kSinRecibos);
  const int tiponom = tipoNomina();
  const hr::Value mail = arregloRecibos->GetValue(cMail);
  const std::string code = hr::AllTrim(texto(codigo));
  if (mail.isNil()) return MSGINFO("El empleado " + code + " no tiene registrado su correo electronico");
  const std::string linea =
      lineaConfirmado(codigo, arregloRecibos->GetValue(cNombre), mail);
  if (sinCorreo(mail)) {
    noEnviados += linea;
    return;
  }
  const std::string inicio = texto(arregloRecibos->GetValue(cInicio));
  const std::string fin = texto(arregloRecibos->GetValue(cCierre));
  GeneraTexto(inicio, fin);
  if (oAguinaldo->Checked()) MSGINFO(code);
  if (!EnviaMail(mail.asText(), "ReciboQuor_" + code, txtMensaje->Text(), codigo, periodo, nomina, tiponom,
                 empresa, inicio, fin)) {
    noEnviados += linea;
    return;
  }
  enviados += linea;
  MSGINFO("Recibo enviado.", "Atención!!!");
}

bool TFldRecibosNomina::ValidaExisteCFDI(const hr::Value& empresa, const hr::Value& codigo,
                                         const hr::Value& nomina, const hr::Value& periodo,
                                         const std::string& year) {
  auto g = gateway();
  return g && g->existeRecibo(empresa, codigo, nomina, periodo, hr::Val(year));
}

bool TFldRecibosNomina::ValidaEnvio(const hr::Value& empresa, const hr::Value& codigo,
                                    const hr::Value& nomina, const hr::Value& periodo,
                                    const std::string& year) {
  if (ValidaExisteCFDI(empresa, codigo, nomina, periodo, year)) return true;
  MSGINFO("No existe archivo CFDI para este registro. ");
  return false;
}

std::string TFldRecibosNomina::escribeCFDI(const hr::Value& contenido, const hr::Value& nombre) const {
  const std::string bytes = contenido.asText();
  const std::string archivo = nombreArchivoCFDI(nombre.asText());
  if (bytes.empty() || archivo.empty()) return "";
  const std::string ruta = (carpetaXML() / archivo).string();
  if (!hr::os::MemoWrit(ruta, bytes)) {
    MSGINFO("No se pudo crear el archivo " + ruta);
    return "";
  }
  return ruta;
}

hr::Array TFldRecibosNomina::archivosSeleccionados() {
  if (listaVacia()) {
    MSGINFO(kSinCargar);
    return {};
  }
  const hr::Value nom = arregloRecibos->GetValue(cNomina), per = arregloRecibos->GetValue(cPeriodo);
  const std::string year = cmbYearRecibo->Text();
  auto g = gateway();
  if (!g || !ValidaExisteCFDI(empresa, codigo, nom, per, year)) {
    MSGINFO("No existe archivo CFDI para este registro.");
    return {};
  }
  return g->obtenArchivosCFDI(empresa, codigo, nom, per, hr::Val(year));
}

void TFldRecibosNomina::btnDescargaXMLClick() {
  const hr::Array rows = archivosSeleccionados();
  if (rows.empty()) return;
  const std::string xml = rows.front().at(8).asText();
  if (xml.empty()) return;
  TMuestraXML visor;
  visor.datos = xml;
  visor.ShowModal();
  ActualizaTablaCFDI("xmlDescargado");
}

void TFldRecibosNomina::btnDescargaPDFClick() {
  const hr::Array rows = archivosSeleccionados();
  if (rows.empty()) return;
  const std::string ruta = escribeCFDI(rows.front().at(10), rows.front().at(11));
  if (ruta.empty()) return;
  if (!hr::os::openWithViewer(ruta)) archivoGuardado(ruta);
  ActualizaTablaCFDI("descargado");
}

void TFldRecibosNomina::ActualizaTablaCFDI(const std::string& columna) {
  auto g = gateway();
  if (!g || !g->ModificaPortalMarcasRecibos(empresa, codigo, arregloRecibos->GetValue(cNomina),
                                            arregloRecibos->GetValue(cPeriodo),
                                            hr::Val(cmbYearRecibo->Text()), columna))
    MSGINFO("Error al actualizar las marcar del recibo");
}

void TFldRecibosNomina::btnEnviaCFDIClick() {
  if (listaVacia()) return MSGINFO(kSinCargar);
  EnviaXMLIndividual(arregloRecibos->GetValue(cCodigo), arregloRecibos->GetValue(cNomina),
                     arregloRecibos->GetValue(cPeriodo), cmbYearRecibo->Text(),
                     arregloRecibos->GetValue(cMail), empresa);
  MSGINFO("Proceso terminado, revisar el archivo " + TEnviaMail::logPath());
}

void TFldRecibosNomina::btnEnviaTodosXMLClick() {
  if (listaVacia()) return MSGINFO(kSinRecibos);
  cadaRecibo([&](const hr::Value& row) {
    EnviaXMLIndividual(row.at(cCodigo), row.at(cNomina), row.at(cPeriodo), cmbYearRecibo->Text(),
                       row.at(cMail), row.at(cEmpresa));
  });
  MSGINFO("Proceso terminado, revisar el archivo " + TEnviaMail::logPath());
}

void TFldRecibosNomina::EnviaXMLIndividual(const hr::Value& codigo, const hr::Value& nomina,
                                           const hr::Value& periodo, const std::string& year,
                                           const hr::Value& mail, const hr::Value& empresa) {
  const std::string correo = hr::AllTrim(mail.asText());
  if (mail.isNil() || sinCorreo(mail)) return MSGINFO("El trabajador no tiene un correo electronico registrado");
  if (!ValidaEnvio(empresa, codigo, nomina, periodo, year)) return;
  auto g = gateway();
  hr::Array rows = g ? g->obtenArchivosCFDI(empresa, codigo, nomina, periodo, hr::Val(year)) : hr::Array{};
  if (rows.empty()) return;
  const std::string xml = escribeCFDI(rows.front().at(8), rows.front().at(9));
  const std::string pdf = escribeCFDI(rows.front().at(10), rows.front().at(11));
  TEnviaMail envio;
  envio.CargaConfiguracionMail();
  if (!envio.ValidaDatosServidor()) return MSGINFO(kFaltanDatos);
  envio.titulo = kTitulo;
  envio.correoDeEmpleado = correo;
  if (!pdf.empty()) envio.AddAttach(pdf);
  if (!xml.empty()) envio.AddAttach(xml);
  envio.EnviaMail();
}

void TFldRecibosNomina::btnConfiguraMailClick() {
  TConfiguraMail configura;
  configura.ShowModal();
}

}  // namespace brisendal
