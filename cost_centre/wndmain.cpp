/*
 * Builds the cost-centre capture window and two modal helper windows, and runs their database
 * work. The user picks a cost centre in SelecCC, which fills the worker list. Moving the worker
 * row looks up that worker's open payroll period into aNominaAct. The perceptions and deductions
 * pages then load the worker's captured rows lazily, driven by the lCargarPer and lCargarDed
 * flags. Rights come from two places: letters in the "cOpciones" value enable whole pages and
 * buttons, and codes loaded into cOpc enable adding and deleting. CfgConcCap edits the company's
 * list of capturable concepts, which is the same query that fills the two concept combos.
 */
#include "cost_centre/wndmain.h"

#include "cost_centre/acceso.h"
#include "cost_centre/captura.h"
#include "cost_centre/inicio.h"
#include "cost_centre/reportes.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/explorerbar.h"
#include "platform/kit/msgbox.h"
#include "platform/os/files.h"

namespace kolvane {

using hr::kit::App;
using hr::kit::AppData;
using hr::kit::MSGSTOP;

namespace {

// Returns a default font with only the bold flag set, shared by every value label in these
// windows.
hr::kit::Font bold() {
  hr::kit::Font f;
  f.bold = true;
  return f;
}

// Creates a bitmap button with its picture left of the caption and returns it so callers can
// attach OnClick; height defaults to 40 unless given, as with the 28-pixel lupa button.
hr::kit::TBtnBmp* bitmapButton(hr::kit::TControl* parent, const std::string& name,
                               const std::string& caption, const std::string& picture, int left,
                               int top, int width, int height = 40) {
  auto* b = new hr::kit::TBtnBmp(parent, name);
  b->SetText(caption);
  b->SetPicture(picture);
  b->SetPictureLeft(true);
  b->SetBounds(left, top, width, height);
  return b;
}

// Appends the given number of blanks to a header so the browse column is widened; for example,
// pad("Fecha", 15) gives "Fecha" followed by 15 spaces.
std::string pad(const std::string& s, int blanks) { return s + hr::Space(blanks); }

// Formats a date cell for the period label and yields an empty string for a nil cell, so a period
// without a pay date still builds its label.
std::string ddmmyyyy(const hr::Value& v) { return v.isNil() ? "" : hr::DtoC(v.asDate()); }

}  // namespace

// ---- WndMain ----------------------------------------------------------------

void WndMain::CreateForm() {
  // Lays out the window and stores the controls other methods use in members; Initialize is
  // deferred to OnInitialize because it reads data and enables controls that must already exist.
  SetText("Quor-Kolvane");
  SetBounds(168, 0, 905, 745);
  OnInitialize = [this] { Initialize(); };

  auto* bar = new hr::kit::TExplorerBar(this, "oExplorer");
  bar->SetBounds(0, 0, 220, 690);
  auto* centros = bar->AddGroup("Centros de costos", "grpCentros");
  auto* cc = new hr::kit::TLabel(centros);
  cc->SetText("CC:");
  cc->SetBounds(8, 8, 30, 20);
  lblCC = new hr::kit::TLabel(centros, "lblCC");
  lblCC->SetFont(bold());
  lblCC->SetBounds(40, 8, 120, 20);
  bitmapButton(centros, "btnLupa", "", "Lupa", 170, 4, 32, 28)->OnClick = [this] {
    ClicSeleccionaCC();
  };
  auto* nomGroup = new hr::kit::TGroupBox(centros, "grpNomCentro");
  nomGroup->SetText("Nombre del centro de costos");
  nomGroup->SetBounds(4, 36, 200, 48);
  lblNomCC = new hr::kit::TLabel(nomGroup, "lblNomCC");
  lblNomCC->SetFont(bold());
  lblNomCC->SetBounds(8, 20, 186, 20);

  auto* trabajador = bar->AddGroup("Trabajador seleccionado", "grpTrabajador");
  auto* image = new hr::kit::TImage(trabajador, "imgTrabajador");
  image->SetPicture("trabajador");
  image->SetStretch(true);
  image->SetBounds(8, 8, 48, 48);
  auto* codigo = new hr::kit::TLabel(trabajador);
  codigo->SetText("Código:");
  codigo->SetBounds(64, 8, 50, 20);
  lblCodigo = new hr::kit::TLabel(trabajador, "lblCodigo");
  lblCodigo->SetFont(bold());
  lblCodigo->SetText("0");
  lblCodigo->SetBounds(116, 8, 90, 20);
  lblNombre = new hr::kit::TLabel(trabajador, "lblNombre");
  lblNombre->SetFont(bold());
  lblNombre->SetWordWrap(true);
  lblNombre->SetBounds(64, 30, 140, 40);

  auto* opciones = bar->AddGroup("Opciones", "grpOpciones");
  oTree = new hr::kit::TTreeView(opciones, "oTree");
  oTree->SetBounds(4, 4, 200, 90);
  for (const char* item : {"Pre-Nómina de adelantos", "Validación de pre-nómina",
                           "Disquete de enlace bancario", "Listado de errores al importar"})
    oTree->AddItem(item);
  btnImprimir = bitmapButton(opciones, "btnImprimir", "Imprimir reporte", "Print", 4, 100, 200);
  btnImprimir->OnClick = [this] { ClicImprimir(); };
  btnConfig = bitmapButton(opciones, "btnConfig", "Configurar conceptos", "Config", 4, 144, 200);
  btnConfig->OnClick = [this] { ClicconfiguraConc(); };
  btnIncluir = bitmapButton(opciones, "btnIncluir", "Incorporar incidencias a nómina",
                            "incluir", 4, 188, 200);
  btnIncluir->OnClick = [this] { ClickInsertar(); };

  auto* salir = bar->AddGroup("Salir del sistema", "grpSalir");
  bitmapButton(salir, "btnSalir", "Salir del sistema", "salir", 4, 4, 200)->OnClick = [this] {
    onClicSalir();
  };

  lblPeriodo = new hr::kit::TLabel(this, "lblPeriodo");
  lblPeriodo->SetFont(bold());
  lblPeriodo->SetTextColor(hr::kit::clNavy);
  lblPeriodo->SetBounds(230, 6, 660, 20);
  BrwTrab = new hr::kit::TArrayBrowse(this, "BrwTrab");
  BrwTrab->SetFilterBar(true);
  BrwTrab->SetBounds(230, 30, 660, 250);
  BrwTrab->OnChange = [this] { Changetrabajador(); };

  oFolder = new hr::kit::TFolder(this, "oFolder");
  oFolder->SetBounds(230, 290, 660, 400);
  // Page 1 is a blank placeholder, so the perceptions page becomes index 2 and deductions index 3;
  // chagefolder and Initialize rely on those numbers.
  oFolder->AddPage(hr::Space(22), "pagVacia");
  // Holds the member slots one capture page fills, so the loop below builds both pages alike and
  // writes each created control back into its WndMain member.
  struct PageParts {
    hr::kit::TArrayBrowse** browse;
    hr::kit::TComboBox** combo;
    hr::kit::TButton** add;
    hr::kit::TButton** del;
    const char* caption;
    const char* group;
    const char* next;
    bool deduction;
  };
  const PageParts pages[] = {
      {&BrwPer, &cmbPer, &btnAddPer, &btnEliPer, "Percepciones",
       "Percepciones capturadas desde el Kolvane", "Siguente trabajador", false},
      {&BrwDed, &cmbDed, &btnAddDed, &btnEliDed, "Deducciones",
       "Deducciones capturadas desde el Kolvane", "Siguiente trabajador", true}};
  for (const auto& p : pages) {
    std::string tag = p.deduction ? "Ded" : "Per";
    auto* page = oFolder->AddPage(p.caption, "pag" + tag);
    auto* group = new hr::kit::TGroupBox(page, "grp" + tag);
    group->SetText(p.group);
    group->SetBounds(4, 4, 644, 360);
    *p.browse = new hr::kit::TArrayBrowse(group, "Brw" + tag);
    (*p.browse)->SetRecordSelector(true);
    (*p.browse)->SetBounds(8, 20, 628, 220);
    *p.del = new hr::kit::TButton(group, "btnEli" + tag);
    (*p.del)->SetText("Eliminar");
    (*p.del)->SetBounds(8, 246, 100, 28);
    // Copied into a local so the lambdas capture a plain bool by value; the loop variable p does
    // not outlive the loop.
    bool ded = p.deduction;
    (*p.del)->OnClick = [this, ded] { Eliminar(ded); };
    auto* choose = new hr::kit::TGroupBox(group, "grpConcepto" + tag);
    choose->SetText("Seleccione el concepto a agregar");
    choose->SetBounds(8, 280, 628, 70);
    *p.combo = new hr::kit::TComboBox(choose, "cmb" + tag);
    (*p.combo)->SetBounds(8, 24, 380, 26);
    *p.add = new hr::kit::TButton(choose, "btnAdd" + tag);
    (*p.add)->SetText("Agregar");
    (*p.add)->SetBounds(396, 22, 100, 30);
    (*p.add)->OnClick = [this, ded] { Agregar(ded); };
    auto* next = new hr::kit::TButton(choose, "btnSig" + tag);
    next->SetText(p.next);
    next->SetBounds(504, 22, 116, 30);
    // Both pages' next buttons share one handler that moves to the next visible worker.
    next->OnClick = [this] { SiguienteTrabajador(); };
  }
  oFolder->OnChange = [this] { chagefolder(); };
  oStatus = new hr::kit::TStatusBar(this, "oStatus");
}

// Plain substring test on the loaded rights text, so a code such as "A1" counts as granted
// wherever it appears in cOpc.
bool WndMain::tiene(const std::string& code) const {
  return cOpc.find(code) != std::string::npos;
}

// cOpc is reset before loading so that, if the load does not finish, it holds "{}", which contains
// none of the two-character codes tested with tiene.
void WndMain::CHEKAFUN() {
  cOpc = "{}";
  Ejecuta([&] {
    Db db = SesionDb();
    cOpc = CargaDerechos(db, AppData().Get("cUsuario").asText()).cOpc;
  });
}

void WndMain::Initialize() {
  // Both pages start stale, so the first visit to either one queries its rows.
  lCargarPer = lCargarDed = true;
  oFolder->SetEnabled(false);
  std::string letters = AppData().Get("cOpciones").asText();
  auto has = [&](char c) { return letters.find(c) != std::string::npos; };
  // Each letter in "cOpciones" gates one area: 'A' perceptions, 'B' deductions, 'C' printing, 'D'
  // incorporating incidents, 'E' concept configuration.
  oFolder->Page(2)->SetEnabled(has('A'));
  oFolder->Page(3)->SetEnabled(has('B'));
  btnImprimir->SetEnabled(has('C'));
  btnIncluir->SetEnabled(has('D'));
  btnConfig->SetEnabled(has('E'));
  // Must run before the add and delete buttons are set below, since tiene reads the cOpc it fills.
  CHEKAFUN();
  btnAddPer->SetEnabled(tiene("A1"));
  btnEliPer->SetEnabled(tiene("A3"));
  btnAddDed->SetEnabled(tiene("B1"));
  btnEliDed->SetEnabled(tiene("B3"));
  // Starts with an unloaded period, so adding and printing that need a period are refused until a
  // worker with an open period is chosen.
  aNominaAct = Periodo();
  // Shows the blank page first, so no capture page loads before a worker is chosen.
  oFolder->SetIndex(1);

  // The date of the running program's file.
  std::string status = "Kolvane actualizado el ";
  // Appends the date of each entry the directory listing returns, converted from its stored form
  // by StoD and formatted by DtoC.
  for (const auto& f : hr::os::Directory(App().cDirectory + "/Kolvane"))
    status += hr::DtoC(hr::StoD(f.date));
  oStatus->SetText(status);

  // Reads the company array by position: 0 and 1 for the title text, 3 as a month shown
  // zero-padded to two digits (3 becomes "03"), and 4 as a four-digit year.
  const hr::Array& e = AppData().Get("aEmpresa").asArray();
  SetText("Quor-Kolvane :  " + hr::AllTrim(e.at(0).asText()) + ".- " +
          hr::AllTrim(e.at(1).asText()) + " [Mes operación: " +
          hr::StrZero(e.at(3).asNumber(), 2) + "/" + hr::Str(e.at(4).asNumber(), 4) + "]");

  // No centre chosen yet: the list is empty under its headers.
  BrwTrab->SetArray(hr::Value(hr::Array{}),
                    {"Código   ", pad("Nombre del trabajador", 25), pad("Apellido paterno", 25),
                     pad("Apellido materno", 25), "Sueldo", "Horario", "Clase", "SDI",
                     "Horario"});

  Ejecuta([&] {
    Db db = SesionDb();
    // Concept numbers below 100 are perceptions and get a plain item; 100 and above are
    // deductions, whose item also carries the trimmed fifth column. These combos are filled only
    // here, so concepts authorised later in CfgConcCap appear only after the next Initialize.
    for (const auto& r : UnaFilaPorConcepto(db.Rows(ConsultaConceptosCapturables(EmpresaActual())))) {
      int num = static_cast<int>(r[0].asInt());
      std::string name = hr::RTrim(r[3].asText());
      hr::kit::TComboBox* combo = num < 100 ? cmbPer : cmbDed;
      combo->AddItem(num < 100 ? ItemConcepto(num, name)
                               : ItemConMarca(num, name, hr::AllTrim(r[4].asText())));
    }
  });
  // Preselects the first report option so ClicImprimir has an item even if the user never clicks
  // the tree.
  oTree->SetSelected(1);
}

// Runs the picker modally and copies its result. If the user leaves without choosing, or picks the
// blank placeholder row, both labels become empty. The user is warned, and the worker list is
// still reloaded, now empty.
void WndMain::ClicSeleccionaCC() {
  SelecCC picker;
  picker.New(this);
  picker.ShowModal();
  lblCC->SetText(picker.cCentrosel);
  lblNomCC->SetText(picker.cNomCenSel);
  if (lblCC->Text().empty()) MSGSTOP("No selecciono ningún centro de costos", "Centros de costos");
  Cargatrabajadores();
  BrwTrab->SetFocus();
}

// Fills the worker list with the centre's active employees of the current company, ordered by
// code. With no centre it skips the query and shows an empty list.
void WndMain::Cargatrabajadores() {
  hr::Array rows;
  std::string centre = lblCC->Text();
  if (!centre.empty()) {
    Ejecuta([&] {
      Db db = SesionDb();
      for (auto& r : db.Rows(
               "Select a.codigo,a.nombre,a.ap_paterno,a.ap_materno,a.sueldo,c.hrsturno,b.clase,"
               "a.saldiaint,b.horario from empleados as a left join llaves as b on "
               "a.codigo=b.codigo and a.empresa=b.empresa  left join horarios_catalogo as c on "
               "b.horario=c.horario and a.empresa=c.empresa   where a.activo='S' and b.centro=" +
               Txt(centre) + " and a.empresa=" + Empresa(EmpresaActual()) +
               " Order by a.codigo"))
        rows.push_back(hr::Value(hr::Array(r.begin(), r.end())));
    });
  }
  // Column order matters downstream: 1 code, 2 to 4 the name parts, 5 salary, 6 shift hours, 7
  // class, 8 integrated daily salary, 9 schedule; Changetrabajador and Agregar read these
  // positions.
  BrwTrab->SetArray(hr::Value(rows),
                    {"Código   ", pad("Nombre del trabajador", 25), pad("Apellido paterno", 25),
                     pad("Apellido materno", 25), "Sueldo", "Horario", "Clase", "SDI",
                     "Horario"});
  if (auto* c = BrwTrab->Column(1)) c->SetPicture("99999999");
  // Columns 5 to 9 are hidden but stay in the array, so Agregar can still read them with GetValue.
  for (int c = 5; c <= 9; ++c)
    if (auto* col = BrwTrab->Column(c)) col->SetVisible(false);
  if (rows.empty()) {
    // Nobody to capture for: the previous worker is not shown as current.
    lblCodigo->SetText("");
    lblNombre->SetText("");
    oFolder->SetEnabled(false);
  }
  // Called even for an empty list; Changetrabajador then returns at once, leaving the folder
  // disabled as set above.
  Changetrabajador();
}

// Reacts to a new current worker: shows the worker's code and name, loads the payroll period, and
// refreshes the visible capture page. Both pages are marked stale so each reloads for this worker
// when shown.
void WndMain::Changetrabajador() {
  // nArrayAt of 0 means no current row, as after a filter hides everything; nothing is changed
  // then.
  if (BrwTrab->RowCount() == 0 || BrwTrab->nArrayAt() == 0) return;
  oFolder->SetEnabled(true);
  lCargarPer = lCargarDed = true;
  int code = static_cast<int>(BrwTrab->GetValue(1).asInt());
  lblCodigo->SetText(hr::Transform(hr::Value(code), "9999999999"));
  lblNombre->SetText(hr::AllTrim(BrwTrab->GetValue(2).asText()) + " " +
                     hr::AllTrim(BrwTrab->GetValue(3).asText()) + " " +
                     hr::AllTrim(BrwTrab->GetValue(4).asText()));
  if (code != 0) {
    Ejecuta([&] {
      Db db = SesionDb();
      // The query reads the code back from lblCodigo, so the label must be set first. The month
      // column zero-pads mes to six digits and keeps the first two, e.g. 81234 becomes "081234"
      // and gives "08", which Val turns into 8.
      auto row = db.First(
          "Select a.codigo,a.tiponom,b.periodo,b.ayo_operacion,b.inicio,b.cierre,b.pago,"
          "Substring(Replace ( str ( b.mes, 6), ' ', '0' ),1,2) as mes  from llaves as a  left "
          "join periodos as b on a.tiponom=b.tiponom and b.estatus='A' and a.empresa=b.empresa  "
          "Where a.empresa=" +
          Empresa(EmpresaActual()) + " and codigo= " + lblCodigo->Text());
      // With no row for the worker, the lambda ends before aNominaAct or the period label are
      // touched.
      if (!row) return;
      const auto& r = *row;
      Periodo p;
      p.tiponom = static_cast<int>(r[1].asInt());
      std::string label = "Tipo de nomina: " + hr::Transform(hr::Value(p.tiponom), "99");
      if (r[2].isNil()) {
        // The payroll type has no open period: nothing can be captured.
        aNominaAct = Periodo();
        lblPeriodo->SetText(label);
        return;
      }
      p.periodo = static_cast<int>(r[2].asInt());
      p.ayo = static_cast<int>(r[3].asInt());
      p.inicio = r[4].asDate();
      p.cierre = r[5].asDate();
      p.pago = r[6].asDate();
      p.mes = static_cast<int>(hr::Val(r[7].asText()));
      // cargado marks the period usable; chagefolder, Agregar and ClicImprimir all test it before
      // using the period.
      p.cargado = true;
      aNominaAct = p;
      lblPeriodo->SetText(label + " Periodo: " + hr::Transform(hr::Value(p.periodo), "999") +
                          " Fecha de inicio: " + ddmmyyyy(r[4]) + " Fecha de cierre: " +
                          ddmmyyyy(r[5]) + " Fecha de pago: " + ddmmyyyy(r[6]));
    });
  }
  // Resets the delete buttons to the user's rights before chagefolder narrows the button of the
  // page it loads to whether rows exist.
  btnEliPer->SetEnabled(tiene("A3"));
  btnEliDed->SetEnabled(tiene("B3"));
  chagefolder();
}

// Loads only the page now shown, and only if its flag says it is stale, then clears that flag; the
// other page waits until selected. The where clause ties rows to the current worker, company and
// the period's type, number and year.
void WndMain::chagefolder() {
  int page = oFolder->nIndex();
  int code = static_cast<int>(BrwTrab->GetValue(1).asInt());
  // Without a worker or a loaded period, the page is still refreshed, but with an empty array, so
  // rows from the previous worker are not left on screen.
  bool ready = code != 0 && aNominaAct.cargado;
  std::string where = " where codigo=" + Num(code) + " and a.empresa=" +
                      Empresa(EmpresaActual()) + " and a.tiponom=" + Num(aNominaAct.tiponom) +
                      " and a.periodo=" + Num(aNominaAct.periodo) +
                      " and a.ayo_operacion=" + Num(aNominaAct.ayo) + " Order by a.folio";
  if (page == 2 && lCargarPer) {
    hr::Array rows;
    if (ready)
      Ejecuta([&] {
        Db db = SesionDb();
        for (auto& r : db.Rows(
                 "Select a.folio,a.num_conc,b.concepto,a.fch_pago,a.nomina,a.fch_real,a.idper "
                 "from kolvane_per as a left join conceptos as b on a.empresa=b.empresa and "
                 "a.num_conc=b.num_conc and a.centro=b.centro and a.clase=b.clase " +
                 where))
          rows.push_back(hr::Value(hr::Array(r.begin(), r.end())));
      });
    BrwPer->SetArray(hr::Value(rows),
                     {"Folio ", "No. Conc.", pad("Concepto", 35), pad("Fecha", 15),
                      pad("Importe", 10), pad("Fecha de pago", 5), "IdPer"});
    // Delete is offered only when there is a row to delete and the user holds "A3".
    btnEliPer->SetEnabled(!rows.empty() && tiene("A3"));
    lCargarPer = false;
  } else if (page == 3 && lCargarDed) {
    hr::Array rows;
    if (ready)
      Ejecuta([&] {
        Db db = SesionDb();
        for (auto& r : db.Rows(
                 "Select a.folio,a.num_conc,b.concepto,a.fchinicio,a.dias,a.descuento,a.credito,"
                 "a.saldo,a.numeroinc,a.idded, a.justificar  from Kolvane_ded as a  left join "
                 "conceptos as b on a.empresa=b.empresa and a.num_conc=b.num_conc and "
                 "a.centro=b.centro and a.clase=b.clase " +
                 where)) {
          // Concept 108 rows take their description from the eleventh column, the justificar flag:
          // "P", "S" and "T" each replace the concept name with a fixed text; other values keep
          // the catalogue name.
          if (r[1].asInt() == 108) {
            std::string kind = hr::AllTrim(r[10].asText());
            if (kind == "P") r[2] = hr::Value("PERMISO SIN GOCE DE SUELDO");
            if (kind == "S") r[2] = hr::Value("SUSPENCION DICIPLINARIA");
            if (kind == "T") r[2] = hr::Value("DESCUENTO PARO TECNICO");
          }
          // Only the first ten columns are kept, dropping justificar, so IdDed is column 10 of the
          // browse, which Eliminar reads.
          rows.push_back(hr::Value(hr::Array(r.begin(), r.begin() + 10)));
        }
      });
    BrwDed->SetArray(hr::Value(rows),
                     {"Folio ", "No. Conc.", pad("Concepto", 35), pad("Fecha", 15), "Días  ",
                      pad("Descuento", 10), pad("Crédito", 5), "Saldo", "Referencia", "IdDed"});
    btnEliDed->SetEnabled(!rows.empty() && tiene("B3"));
    lCargarDed = false;
  }
}

// Validates the choice, gathers the worker, period and concept into a Captura, and opens the
// capture handler for it. An empty combo shows a message. A missing worker or period returns
// silently.
void WndMain::Agregar(bool deduccion) {
  hr::kit::TComboBox* combo = deduccion ? cmbDed : cmbPer;
  if (combo->Text().empty()) {
    MSGSTOP("Debe seleccionar un concepto", deduccion ? "Agregar Deducción" : "Agregar Percepción");
    return;
  }
  int code = static_cast<int>(BrwTrab->GetValue(1).asInt());
  if (code == 0 || !aNominaAct.cargado) return;
  hr::kit::TArrayBrowse* page = deduccion ? BrwDed : BrwPer;
  Captura c;
  // The rows are held here while they are walked: the browse hands out its
  // array by value.
  const hr::Value rows = page->aArray();
  // The rows copy is iterated, and c.folio is raised to the largest value at position 1 of any
  // row; an empty page leaves Captura's own starting value.
  for (const auto& row : rows.asArray())
    c.folio = std::max(c.folio, static_cast<int>(row.at(1).asInt()));
  c.aPer = aNominaAct;
  c.nCod = code;
  c.cNom = hr::AllTrim(BrwTrab->GetValue(2).asText()) + " " +
           hr::AllTrim(BrwTrab->GetValue(3).asText()) + " " +
           hr::AllTrim(BrwTrab->GetValue(4).asText());
  // Columns 5 to 9 are the hidden worker columns set up in Cargatrabajadores.
  c.nSueldo = BrwTrab->GetValue(5).asNumber();
  c.nHrsTurno = BrwTrab->GetValue(6).asNumber();
  c.cClase = hr::RTrim(BrwTrab->GetValue(7).asText());
  c.nSdI = BrwTrab->GetValue(8).asNumber();
  c.nHor = static_cast<int>(BrwTrab->GetValue(9).asInt());
  c.nNum_Conc = ConceptoDeItem(combo->Text());
  // Afterwards the page is marked stale and reloaded, so whatever the capture stored shows at
  // once.
  AbreCaptura(Despacho(deduccion, combo->Text()), c, this);
  (deduccion ? lCargarDed : lCargarPer) = true;
  chagefolder();
}

// Deletes the current row of the given page by its id column, 10 for deductions and 7 for
// perceptions, then reloads that page; a page with no current row is left alone.
void WndMain::Eliminar(bool deduccion) {
  hr::kit::TArrayBrowse* page = deduccion ? BrwDed : BrwPer;
  if (page->nArrayAt() == 0) return;
  int key = static_cast<int>(page->GetValue(deduccion ? 10 : 7).asInt());
  Ejecuta([&] {
    Db db = SesionDb();
    db.Run(deduccion ? " Delete from kolvane_ded where Idded=" + Num(key)
                     : " Delete from kolvane_per where Idper=" + Num(key));
  });
  (deduccion ? lCargarDed : lCargarPer) = true;
  chagefolder();
}

// Moves to the row after the current one among those the filter leaves visible. If the current row
// is the last visible one or is not visible, nothing moves.
void WndMain::SiguienteTrabajador() {
  auto shown = BrwTrab->VisibleRowNumbers();
  int at = BrwTrab->nArrayAt();
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] == at) {
      BrwTrab->SetArrayAt(shown[i + 1]);
      Changetrabajador();
      return;
    }
  }
}

// Dispatches on the selected tree item's text, so these strings must match the items added in
// CreateForm exactly. The first three reports need rights C1 to C3. The error listing needs none
// but, like the two PrintConc reports, needs a loaded period.
void WndMain::ClicImprimir() {
  int item = oTree->Selected();
  std::string text = item ? oTree->ItemText(item) : "";
  auto denied = [] { MSGSTOP("Usted no tiene derecho a usar esta opción", "Acceso denegado"); };
  if (text == "Pre-Nómina de adelantos") {
    if (!tiene("C1")) return denied();
    ReporteAdelantos(this, lblCC->Text());
  } else if (text == "Validación de pre-nómina") {
    if (!tiene("C2")) return denied();
    if (!aNominaAct.cargado) return MSGSTOP("Seleccione un centro de costos", "Acceso denegado");
    PrintConc w;
    w.nTipo = text;
    w.aPer = w.aNominas = aNominaAct;
    w.New(this);
    w.ShowModal();
  } else if (text == "Disquete de enlace bancario") {
    if (!tiene("C3")) return denied();
    if (!aNominaAct.cargado) return MSGSTOP("Debe seleccionar una sucursal", "Sucursal");
    PrintConc w;
    w.nTipo = text;
    w.aPer = w.aNominas = aNominaAct;
    w.New(this);
    w.ShowModal();
  } else if (text == "Listado de errores al importar") {
    if (!aNominaAct.cargado) return MSGSTOP("Debe seleccionar una sucursal", "Sucursal");
    ReporteErrores(this, aNominaAct);
  }
}

// Opens the incident-incorporation window modally with the current period, which may be unloaded.
void WndMain::ClickInsertar() {
  IncluirInc w;
  w.aPer = aNominaAct;
  w.New(this);
  w.ShowModal();
}

// Opens the concept configuration modally.
void WndMain::ClicconfiguraConc() {
  CfgConcCap w;
  w.New(this);
  w.ShowModal();
}

void WndMain::onClicSalir() {
  // Closes this window, then opens the company selector modally with the application as its
  // parent.
  Close();
  oSelEmp empresas;
  empresas.New(&App());
  empresas.ShowModal();
}

// ---- SelecCC ----------------------------------------------------------------

void SelecCC::CreateForm() {
  // Builds the centre picker; closing by Regresar or without a current row leaves cCentrosel and
  // cNomCenSel unchanged, which WndMain reads after ShowModal.
  SetText("Catalogo de centros de costos");
  SetClientSize(420, 400);
  SetCentered(true);
  SetSysMenu(false);
  OnInitialize = [this] { initial(); };
  auto* group = new hr::kit::TGroupBox(this, "grpCentro");
  group->SetText("Selecciona el centro de costos");
  group->SetBounds(8, 8, 404, 330);
  BrwCentro = new hr::kit::TArrayBrowse(group, "BrwCentro");
  BrwCentro->SetFilterBar(true);
  BrwCentro->SetHeaderHeight(36);
  BrwCentro->SetBounds(8, 20, 388, 300);
  BrwCentro->OnDblClick = [this] { clicAceptar(); };
  bitmapButton(this, "btnAceptar", "Aceptar", "correcto", 200, 348, 100)->OnClick = [this] {
    clicAceptar();
  };
  bitmapButton(this, "btnRegresar", "Regresar", "Error", 310, 348, 100)->OnClick = [this] {
    Close();
  };
}

// Lists the company's centres. When "nCentros" is non-zero, the list is narrowed through
// perfil_centro to the centres of the user's profile.
void SelecCC::initial() {
  hr::Array rows;
  Ejecuta([&] {
    Db db = SesionDb();
    int nCentros = static_cast<int>(AppData().Get("nCentros").asInt());
    std::string join = " ", condition = " ";
    if (nCentros != 0) {
      join = " left join perfil_centro as b on a.centro=b.centro AND a.empresa=b.empresa ";
      condition = " and idperfil=" + Num(AppData().Get("cUsuarioperfil").asNumber());
    }
    for (auto& r : db.Rows("Select a.centro,a.nomdepto  from centros as a  " + join +
                           " where a.empresa=" + Empresa(EmpresaActual()) + " " + condition))
      rows.push_back(hr::Value(hr::Array{r[0], r[1]}));
  });
  // An empty result still gets one blank row. Choosing it yields empty strings after trimming,
  // which makes ClicSeleccionaCC report that no centre was chosen.
  if (rows.empty()) rows.push_back(hr::Value(hr::Array{hr::Value("   "), hr::Value("       ")}));
  BrwCentro->SetArray(hr::Value(rows), {"Cento", "Nombre del centro"}, true);
}

void SelecCC::clicAceptar() {
  // Without a current row the picker stays open.
  if (BrwCentro->nArrayAt() == 0) return;
  cCentrosel = hr::AllTrim(BrwCentro->GetValue(1).asText());
  cNomCenSel = hr::AllTrim(BrwCentro->GetValue(2).asText());
  Close();
}

// ---- CfgConcCap ---------------------------------------------------------------

void CfgConcCap::CreateForm() {
  // Builds the two-list editor: the left list holds every concept eligible for capture, and the
  // right list holds those the company has authorised.
  SetText("Configurar conceptos para permitir captura");
  SetClientSize(720, 420);
  SetCentered(true);
  SetSysMenu(false);
  OnInitialize = [this] { Initializar(); };
  auto* todos = new hr::kit::TGroupBox(this, "grpConceptos");
  todos->SetText("Conceptos de Nómina");
  todos->SetBounds(8, 8, 300, 360);
  lstConceptos = new hr::kit::TListBox(todos, "lstConceptos");
  lstConceptos->SetBounds(8, 20, 284, 330);
  auto* autorizados = new hr::kit::TGroupBox(this, "grpAutorizados");
  autorizados->SetText("Conceptos autorizados");
  autorizados->SetBounds(412, 8, 300, 360);
  lstAutorizados = new hr::kit::TListBox(autorizados, "lstAutorizados");
  lstAutorizados->SetBounds(8, 20, 284, 330);
  auto* add = new hr::kit::TButton(this, "btnAgregar");
  add->SetText("Agregar");
  add->SetBounds(316, 120, 88, 30);
  add->OnClick = [this] { ClicAddconc(); };
  auto* del = new hr::kit::TButton(this, "btnQuitar");
  del->SetText("Quitar");
  del->SetBounds(316, 160, 88, 30);
  del->OnClick = [this] { DelConc(); };
  bitmapButton(this, "btnRegresar", "Regresar al menú principal", "Error", 480, 376, 230)
      ->OnClick = [this] { Close(); };
}

// Fills the eligible list once: concepts in use, captured manually, numbered below 200 and not in
// the excluded set. It then loads the authorised list.
void CfgConcCap::Initializar() {
  Ejecuta([&] {
    Db db = SesionDb();
    for (const auto& r : UnaFilaPorConcepto(db.Rows(
             " Select num_conc,clase,centro,concepto from conceptos  where "
             "Uso='S' and captura='M' and num_conc not in "
             "(125,126,127,136,36)  and num_conc<200 and empresa=" +
             Empresa(EmpresaActual()))))
      lstConceptos->AddItem(
          ItemConcepto(static_cast<int>(r[0].asInt()), hr::RTrim(r[3].asText())));
  });
  llenaAutorizados();
}

// Clears and refills the authorised list from the same query WndMain uses for its concept combos,
// so it is rerun after every insert or delete.
void CfgConcCap::llenaAutorizados() {
  lstAutorizados->Clear();
  Ejecuta([&] {
    Db db = SesionDb();
    for (const auto& r : UnaFilaPorConcepto(db.Rows(ConsultaConceptosCapturables(EmpresaActual()))))
      lstAutorizados->AddItem(
          ItemConcepto(static_cast<int>(r[0].asInt()), hr::RTrim(r[3].asText())));
  });
}

// Adds the selected eligible concept to the company's authorisations. Index 0 means no selection,
// and an item that yields concept 0 is ignored.
void CfgConcCap::ClicAddconc() {
  int idx = lstConceptos->nIndex();
  int num = idx ? ConceptoDeItem(lstConceptos->Item(idx)) : 0;
  if (num == 0) return;
  Ejecuta([&] {
    Db db = SesionDb();
    // The company's authorisations are keyed: an authorised concept stays one row.
    if (db.First("Select num_conc from Kolvane_conf where empresa=" + Empresa(EmpresaActual()) +
                 " and num_conc=" + Num(num)))
      return;
    // Reached only when the lookup above found no row for this company and concept.
    db.Run("Insert into Kolvane_conf(empresa,num_conc) values(" + Empresa(EmpresaActual()) +
           "," + Num(num) + ")");
  });
  llenaAutorizados();
}

// Removes every authorisation row for the selected concept in the current company, then reloads
// the list; no selection does nothing.
void CfgConcCap::DelConc() {
  int idx = lstAutorizados->nIndex();
  int num = idx ? ConceptoDeItem(lstAutorizados->Item(idx)) : 0;
  if (num == 0) return;
  Ejecuta([&] {
    Db db = SesionDb();
    db.Run("Delete from Kolvane_conf where empresa=" + Empresa(EmpresaActual()) +
           " and num_conc=" + Num(num));
  });
  llenaAutorizados();
}

}  // namespace kolvane
