#include "cost_centre/reportes.h"

#include "cost_centre/inicio.h"
#include "cost_centre/nomina.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/buttons.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/msgbox.h"
#include "report_bridges/tcrystalpreview.h"

namespace kolvane {

using hr::kit::AppData;
using hr::kit::MSGINFO;
using hr::kit::MSGSTOP;

namespace {

hr::kit::TBtnBmp* bitmapButton(hr::kit::TControl* parent, const std::string& name,
                               const std::string& caption, const std::string& picture, int left,
                               int top, int width = 130) {
  auto* b = new hr::kit::TBtnBmp(parent, name);
  b->SetText(caption);
  b->SetPicture(picture);
  b->SetPictureLeft(true);
  b->SetBounds(left, top, width, 40);
  return b;
}

std::string llave() { return LlaveCorrida(hr::DateTime::now()); }

// Shows a report with its parameters in order, then drops the run's rows.
void muestra(hr::kit::TForm* owner, const std::string& report,
             const std::vector<std::pair<std::string, hr::Value>>& params,
             const std::string& key) {
  hr::TCrystalPreview w;
  w.New(owner);
  w.cReport = report;
  if (w.Crea()) {
    for (const auto& [name, value] : params) w.Parametro(name, value);
    w.ShowModal();
  }
  if (!key.empty())
    Ejecuta([&] {
      Db db = SesionDb();
      db.Run("Delete from rhreportes Where llave=" + Txt(key));
    });
}

int empresa() { return EmpresaActual(); }

}  // namespace

std::string InsertaCentros(const std::string& key) {
  std::string head = "insert into rhreportes(llave,empresa,centro) Select " + Txt(key) + "," +
                     Empresa(empresa());
  if (AppData().Get("nCentros").asInt() == 0)
    return head + ",centro from centros where empresa=" + Empresa(empresa());
  return head + ",centro from perfil_centro where empresa=" + Empresa(empresa()) +
         " and idperfil= " + Num(AppData().Get("cUsuarioperfil").asNumber());
}

void ReporteAdelantos(hr::kit::TForm* owner, const std::string& centro) {
  std::string key = llave();
  CnfReportes choice;
  choice.New(owner);
  choice.ShowModal();
  std::string sql;
  if (choice.nCual == 1)
    sql = "insert into rhreportes(llave,empresa,centro) values(" + Txt(key) + "," +
          Empresa(empresa()) + "," + Txt(hr::PadR(centro, 15)) + ")";
  else if (choice.nCual == 2)
    sql = InsertaCentros(key);
  else
    return;
  if (!Ejecuta([&] {
        Db db = SesionDb();
        db.Run(sql);
      }))
    return;
  muestra(owner, "./reportes/Adelantos.rpt", {{"empresa", empresa()}, {"llave", key}}, key);
}

void ReporteErrores(hr::kit::TForm* owner, const Periodo& per) {
  muestra(owner, "./reportes/Movtosconbaja.rpt", {{"per", per.periodo}, {"ayo", per.ayo}}, "");
}

// ---- CnfReportes ----------------------------------------------------------------

void CnfReportes::CreateForm() {
  SetText("Generar Impresion de reportes");
  SetClientSize(330, 170);
  SetCentered(true);
  SetMinimizeBox(false);
  SetMaximizeBox(false);
  auto* group = new hr::kit::TGroupBox(this, "grpReporte");
  group->SetText("Generar reporte de :");
  group->SetBounds(8, 8, 314, 90);
  auto* one = new hr::kit::TRadioButton(group, "rbCentro");
  one->SetText("Centro de costos seleccionado");
  one->SetChecked(true);
  one->SetBounds(12, 24, 290, 24);
  auto* all = new hr::kit::TRadioButton(group, "rbTodos");
  all->SetText("Todos mis centros de costos");
  all->SetBounds(12, 54, 290, 24);
  bitmapButton(this, "btnImprimir", "Imprimir", "Print", 40, 112)->OnClick = [this, one] {
    nCual = one->Checked() ? 1 : 2;
    Close();
  };
  bitmapButton(this, "btnCerrar", "Cerrar", "Error", 180, 112)->OnClick = [this] {
    nCual = 0;
    Close();
  };
}

// ---- PrintConc ------------------------------------------------------------------

void PrintConc::CreateForm() {
  SetText("Selecciona los conceptos a imprimir");
  SetClientSize(470, 470);
  SetCentered(true);
  SetSysMenu(false);
  OnInitialize = [this] { Initializar(); };
  auto* catalogo = new hr::kit::TGroupBox(this, "grpCatalogo");
  catalogo->SetText("Catálogo de conceptos");
  catalogo->SetBounds(8, 8, 454, 250);
  lstConceptos = new hr::kit::TListBox(catalogo, "lstConceptos");
  lstConceptos->SetBounds(8, 20, 438, 222);
  grpRuta = new hr::kit::TGroupBox(this, "grpRuta");
  grpRuta->SetText("Ruta donde se generará el archivo");
  grpRuta->SetBounds(8, 264, 454, 140);
  edtRuta = new hr::kit::TEdit(grpRuta, "edtRuta");
  edtRuta->SetBounds(8, 22, 390, 24);
  bitmapButton(grpRuta, "btnSelecc", "", "Lupa", 404, 18, 40)->OnClick = [this] { clicSelecc(); };
  auto* l1 = new hr::kit::TLabel(grpRuta);
  l1->SetText("Emisora :");
  l1->SetBounds(8, 58, 110, 20);
  eEmisora = new hr::kit::TMaskEdit(grpRuta, "eEmisora");
  eEmisora->SetPicture("99999");
  eEmisora->SetValue(0);
  eEmisora->SetBounds(120, 56, 80, 24);
  auto* l2 = new hr::kit::TLabel(grpRuta);
  l2->SetText("Consecutivo :");
  l2->SetBounds(8, 86, 110, 20);
  eConsecutivo = new hr::kit::TMaskEdit(grpRuta, "eConsecutivo");
  eConsecutivo->SetPicture("99");
  eConsecutivo->SetValue(1);
  eConsecutivo->SetBounds(120, 84, 50, 24);
  auto* l3 = new hr::kit::TLabel(grpRuta);
  l3->SetText("Fecha de pago :");
  l3->SetBounds(8, 114, 110, 20);
  dPago = new hr::kit::TDatePicker(grpRuta, "dPago");
  dPago->SetBounds(120, 112, 130, 24);
  grpRuta->SetVisible(false);
  bitmapButton(this, "btnImprimir", "Imprimir", "Print", 180, 420)->OnClick = [this] {
    clicimprimir();
  };
  bitmapButton(this, "btnCerrar", "Cerrar", "Error", 320, 420)->OnClick = [this] { Close(); };
}

void PrintConc::Initializar() {
  Ejecuta([&] {
    Db db = SesionDb();
    for (const auto& r : UnaFilaPorConcepto(db.Rows(ConsultaConceptosCapturables(empresa()))))
      lstConceptos->AddItem(ItemConMarca(static_cast<int>(r[0].asInt()),
                                         hr::RTrim(r[3].asText()), hr::AllTrim(r[4].asText())));
  });
  if (banco()) {
    if (auto* b = Find<hr::kit::TBtnBmp>("btnImprimir")) b->SetText("Generar disco");
    grpRuta->SetVisible(true);
    edtRuta->SetText("C:\\Nomina.PAG");
    dPago->SetValue(hr::Date::today());
  }
}

void PrintConc::clicSelecc() {
  std::string chosen = hr::kit::FileSaveDialog(this, "Guardar como", edtRuta->Text());
  if (!chosen.empty()) edtRuta->SetText(chosen);
}

void PrintConc::clicimprimir() {
  std::string key = llave();
  int idx = lstConceptos->nIndex();
  std::string item = idx ? lstConceptos->Item(idx) : "";
  int conc = ConceptoDeItem(item);
  if (nTipo == "Validación de pre-nómina") validacion(conc, item, key);
  if (banco()) CrearArchivo(conc, key);
  Close();
}

void PrintConc::validacion(int concepto, const std::string& item, const std::string& key) {
  if (!Ejecuta([&] {
        Db db = SesionDb();
        db.Run(InsertaCentros(key));
      }))
    return;
  std::vector<std::pair<std::string, hr::Value>> params = {{"empresa", empresa()},
                                                           {"llave", key},
                                                           {"Conc", concepto},
                                                           {"Per", aNominas.periodo},
                                                           {"ayo", aNominas.ayo}};
  if (concepto > 100) params.push_back({"Prestamo", MarcaDeItem(item)});
  muestra(this, concepto < 100 ? "./reportes/Validacap.rpt" : "./reportes/Validacap2.rpt", params,
          key);
}

void PrintConc::CrearArchivo(int concepto, const std::string& key) {
  Banco b;
  b.empresa = empresa();
  b.per = aPer;
  b.numConc = concepto;
  b.emisora = static_cast<int>(eEmisora->Value().asInt());
  b.consecutivo = static_cast<int>(eConsecutivo->Value().asInt());
  b.fechaPago = dPago->Value();
  b.llave = key;
  ResultadoBanco r;
  if (!Ejecuta([&] {
        Db db = SesionDb();
        r = kolvane::CrearArchivo(db, b);
      }))
    return;
  if (r.estado == ResultadoBanco::Estado::SinFilas) return;
  edtRuta->SetText(r.archivo);
  if (r.estado == ResultadoBanco::Estado::Error) {
    MSGSTOP("Se detecto un error en\rla generación del archivo\rde movimientos", "!! Error !!");
    return;
  }
  MSGINFO("Se genero el archivo de enlace bancario :" + r.archivo + "\rcon " +
              hr::Str(r.registros, 5) + " registros",
          "!! Atención !!");
  const hr::Array& e = AppData().Get("aEmpresa").asArray();
  muestra(this, "./reportes/EnlaceBanco.rpt",
          {{"Titulo1", hr::AllTrim(e.at(1).asText())},
           {"Titulo2", "Disco de pago del periodo " + Num(aPer.periodo) + " del año " +
                           Num(aPer.ayo)},
           {"Llave", key}},
          key);
}

// ---- IncluirInc -----------------------------------------------------------------

void IncluirInc::CreateForm() {
  SetText("Incluir incidencias a nómina");
  SetClientSize(400, 150);
  SetCentered(true);
  SetSysMenu(false);
  auto* group = new hr::kit::TGroupBox(this, "grpAvance");
  group->SetText("Avance");
  group->SetBounds(8, 8, 384, 60);
  oAvance = new hr::kit::TProgressBar(group, "oAvance");
  oAvance->SetRange(0, 100);
  oAvance->SetBounds(8, 24, 368, 24);
  auto* incluir = bitmapButton(this, "btnIncluir", "Incluir incidencias", "correcto", 110, 90, 150);
  incluir->OnClick = [this] { clicincluir(); };
  bitmapButton(this, "btnCerrar", "Cerrar", "Error", 270, 90, 120)->OnClick = [this] { Close(); };
  OnInitialize = [this, incluir] { incluir->SetEnabled(aPer.cargado); };
}

void IncluirInc::clicincluir() {
  if (!aPer.cargado) return;
  if (!Ejecuta([&] {
        Db db = SesionDb();
        IncluirIncidencias(db, empresa(), aPer, AppData().Get("cUsuario").asText(),
                           [&](int p) { oAvance->SetPosition(p); });
      }))
    return;
  MSGINFO("Se incluyeron las incidencias a la nómina", "Incluir incidencias");
  Close();
}

}  // namespace kolvane
