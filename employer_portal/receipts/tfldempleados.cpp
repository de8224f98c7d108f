#include "employer_portal/receipts/tfldempleados.h"
#include "employer_portal/receipts/tfldrecibosnomina.h"

#include <vector>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdldata.h"
#include "employer_portal/shell/convenciones.h"
#include "employer_portal/shell/folderpages.h"
#include "employer_portal/webportal/webportal.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/application.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/explorerbar.h"
#include "platform/kit/lists.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"

namespace brisendal {

using namespace hr::kit;

namespace {

constexpr int kMarca = 5;  // the hidden mark column
constexpr int kSel = 4;    // the column that shows the mark's picture

std::shared_ptr<mdlData> data() { return slotObject<mdlData>("oData"); }

// Opens a window of the portal without waiting; it closes with the main
// window that owns it.
template <class Window>
Window* abre(TForm* owner) {
  auto* w = new Window;
  w->New(owner);
  w->Show();
  return w;
}

// Column 1 of a row as text: a number without decimals, a text trimmed.
std::string firstColumn(const hr::Value& row) {
  const hr::Value& v = row.at(1);
  if (v.isNumber()) return hr::AllTrim(hr::Str(v.asNumber(), 20, 0));
  return hr::AllTrim(v.asText());
}

// The items of a list: column 1 padded on the left with "0" to width, or
// the filler alone when there are no rows. Width 0 keeps the text as it is.
void fill(TComboBox& list, const hr::Array& rows, size_t width, const std::string& filler) {
  std::vector<std::string> items;
  for (const auto& row : rows) {
    std::string text = firstColumn(row);
    items.push_back(width ? hr::PadL(text, width, "0") : text);
  }
  if (items.empty()) items.push_back(filler);
  list.SetItems(items);
  list.SetIndex(1);
}

int valueOf(const TComboBox& list) { return static_cast<int>(hr::Val(list.Text())); }

}  // namespace

void TFldEmpleados::CreateForm(bool lCreate) {
  cText = "FldEmpleados";
  OnInitialize = [this](TFormFolder*) { FormInitialize(); };
  TFormFolder::CreateForm(lCreate);

  oExplorerBar1 = new TExplorerBar(this, "oExplorerBar1");
  oExplorerBar1->SetBounds(4, 4, 180, 520);
  TExplorerGroup* opciones = oExplorerBar1->AddGroup("Opciones:", "oExplorerGroup1");
  oOptionList1 = opciones->Options();
  oOptionList1->SetFont({"Arial Narrow", 12});
  oOptionList1->AddItem("Asignar Password", [this] { OptionList1Item1Click(); });
  oOptionList1->AddItem("Reporte de Accesos", [this] { OptionList1Item2Click(); });
  oOptionList1->AddItem("Reporte Movimientos CFDI", [this] { OptionList1Item3aClick(); });
  oOptionList1->AddItem("Mas opciones", [this] { OptionList1Item3Click(); });
  oOptionList1->AddSeparator();

  auto* mostrar = new TLabel(this, "oLabel1");
  mostrar->SetText("Mostrar:");
  mostrar->SetBounds(196, 14, 50, 18);
  oCombobox1 = new TComboBox(this, "oCombobox1");
  oCombobox1->SetStyle(ComboStyle::DropDownList);
  oCombobox1->SetBounds(250, 10, 120, 22);
  oCombobox1->SetItems({"Activos", "Bajas", "Todos"});
  oCombobox1->SetIndex(1);
  oCombobox1->OnChange = [this] { Combobox1Change(); };

  auto* grupo = new TGroupBox(this, "oGroupBox1");
  grupo->SetText("Empleados Vigentes:");
  grupo->SetBounds(192, 40, 450, 480);
  oArrayBrowse1 = new TArrayBrowse(grupo, "oArrayBrowse1");
  oArrayBrowse1->SetBounds(8, 18, 434, 454);
  oArrayBrowse1->SetRecordSelector(true);
  oArrayBrowse1->SetFilterBar(true);
  oArrayBrowse1->SetToolTip("Seleccion de Empleados\nPara seleccionar a los trabajadores, \"Doble Click\"");
  oArrayBrowse1->OnDblClick = [this] { ArrayBrowse1DblClick(); };
}

void TFldEmpleados::FormInitialize() { Combobox1Change(); }

void TFldEmpleados::Combobox1Change() {
  cCodigos.clear();
  auto gateway = data();
  hr::Array rows = gateway ? gateway->ObtenAdminSVEmpleadosActivos(oCombobox1->nIndex()) : hr::Array{};
  oArrayBrowse1->SetArray(hr::Value(rows), {"Empresa", "Codigo", "Nombre", "Sel.", ""});
  struct Column {
    const char* picture;
    int width;
    Align align;
  };
  const Column columns[] = {{"99999", 50, Align::Right},
                            {"99999999", 64, Align::Right},
                            {"", 250, Align::Left},
                            {"", 30, Align::Center}};
  for (int i = 1; i <= 4; ++i) {
    TBrowseColumn* col = oArrayBrowse1->Column(i);
    if (!col) continue;
    if (*columns[i - 1].picture) col->SetPicture(columns[i - 1].picture);
    col->SetWidth(columns[i - 1].width);
    col->SetAlign(columns[i - 1].align);
  }
  if (TBrowseColumn* sel = oArrayBrowse1->Column(kSel))
    sel->SetImages([](const hr::Value& v) { return v.asText() == "S" ? std::string("ok") : std::string(); });
  if (TBrowseColumn* marca = oArrayBrowse1->Column(kMarca)) marca->SetVisible(false);
}

void TFldEmpleados::ArrayBrowse1DblClick() {
  const int at = oArrayBrowse1->nArrayAt();
  if (at == 0) return;
  // The browse and the page share the rows: the mark changes in place.
  const hr::Value rows = oArrayBrowse1->aArray();
  auto& row = const_cast<hr::Array&>(rows.asArray()[static_cast<size_t>(at - 1)].asArray());
  if (row.size() < kMarca) return;
  const std::string marca = row[kMarca - 1].asText();
  if (marca != "N" && marca != "S") return;
  row[kMarca - 1] = marca == "N" ? "S" : "N";
  row[kSel - 1] = row[kMarca - 1];
  oArrayBrowse1->Refresh();
}

void TFldEmpleados::EmpleadosSeleccionados() {
  cCodigos.clear();
  if (oArrayBrowse1->RowCount() > 0) oArrayBrowse1->SetArrayAt(1);
  const hr::Value rows = oArrayBrowse1->aArray();
  for (const hr::Value& row : rows.asArray()) {
    if (row.at(kMarca).asText() != "S") continue;
    if (!cCodigos.empty()) cCodigos += ",";
    cCodigos += hr::AllTrim(hr::Transform(row.at(2), "99999999"));
  }
}

void TFldEmpleados::OptionList1Item1Click() {
  EmpleadosSeleccionados();
  if (cCodigos.empty()) return MSGSTOP("No ha seleccionado a ningun empleado.", "Atención!!!");
  auto* w = new frmNuevoPassword;
  w->codigos = cCodigos;
  w->New(Form());
  w->Show();
}

void TFldEmpleados::OptionList1Item2Click() { abre<frmBitacora>(Form()); }
void TFldEmpleados::OptionList1Item3aClick() { abre<frmMovimientosCFDI>(Form()); }
void TFldEmpleados::OptionList1Item3Click() { abre<frmOtrasOpciones>(Form()); }

void frmMovimientosCFDI::CreateForm() {
  SetText("Reporte de movmientos de Recibos CFDI");
  SetBorderStyle(BorderStyle::Dialog);
  SetClientSize(428, 273);
  SetCentered(true);
  OnInitialize = [this] { FormInitialize(); };

  auto label = [](TControl* parent, const char* caption, int left, int top) {
    auto* l = new TLabel(parent);
    l->SetText(caption);
    l->SetBounds(left, top + 3, 100, 18);
  };
  auto combo = [](TControl* parent, const char* name, int left, int top, int width) {
    auto* c = new TComboBox(parent, name);
    c->SetStyle(ComboStyle::DropDownList);
    c->SetBounds(left, top, width, 22);
    return c;
  };
  label(this, "Reporte", 14, 12);
  oCombobox1 = combo(this, "oCombobox1", 120, 12, 290);
  oCombobox1->SetItems({"Todos los Movimientos", "Impresos", "No Impresos", "Descargdos",
                        "No Descargados", "Enviados", "No Enviados"});
  oCombobox1->SetIndex(1);

  auto* grupo = new TGroupBox(this, "GroupBox1");
  grupo->SetText("GroupBox1");
  grupo->SetBounds(8, 42, 412, 178);
  label(grupo, "Tipo de nomina:", 8, 20);
  oCombobox2 = combo(grupo, "oCombobox2", 112, 20, 80);
  oCombobox2->OnChange = [this] { Combobox2Change(); };
  label(grupo, "Ejercicio", 8, 50);
  oCombobox3 = combo(grupo, "oCombobox3", 112, 50, 80);
  oCombobox3->OnChange = [this] { Combobox3Change(); };
  label(grupo, "Periodo", 8, 80);
  oCombobox4 = combo(grupo, "oCombobox4", 112, 80, 80);
  oCombobox4->OnChange = [this] { Combobox4Change(); };
  label(grupo, "Nomina:", 8, 110);
  oCombobox5 = combo(grupo, "oCombobox5", 112, 110, 140);
  label(grupo, "Agrupado por:", 8, 140);
  oCombobox6 = combo(grupo, "oCombobox6", 112, 140, 140);
  oCombobox6->SetItems({"Departamentos", "Puestos", "Supervisores"});
  oCombobox6->SetIndex(1);

  auto* imprimir = new TButton(this, "oButton1");
  imprimir->SetText("Imprimir");
  imprimir->SetBounds(226, 232, 90, 30);
  imprimir->OnClick = [this] { Reportes(); };
  auto* cancelar = new TButton(this, "oButton2");
  cancelar->SetText("Cancelar");
  cancelar->SetBounds(326, 232, 90, 30);
  cancelar->OnClick = [this] { Close(); };
}

void frmMovimientosCFDI::FormInitialize() {
  tiposNomina();
  Combobox2Change();
}

void frmMovimientosCFDI::tiposNomina() {
  auto gateway = data();
  fill(*oCombobox2, gateway ? gateway->ObtienePortalRecibosImpresosTiposNom() : hr::Array{}, 2, "00");
}

void frmMovimientosCFDI::ejercicios() {
  auto gateway = data();
  fill(*oCombobox3,
       gateway ? gateway->ObtienePortalRecibosImpresosEjercicios(valueOf(*oCombobox2)) : hr::Array{},
       4, "0000");
}

void frmMovimientosCFDI::periodos() {
  auto gateway = data();
  fill(*oCombobox4,
       gateway ? gateway->ObtienePortalRecibosImpresosPeriodos(valueOf(*oCombobox2), valueOf(*oCombobox3))
               : hr::Array{},
       2, "00");
}

void frmMovimientosCFDI::nominas() {
  auto gateway = data();
  fill(*oCombobox5,
       gateway ? gateway->ObtienePortalRecibosImpresosNominas(valueOf(*oCombobox2), valueOf(*oCombobox3),
                                                              valueOf(*oCombobox4))
               : hr::Array{},
       0, "");
}

void frmMovimientosCFDI::Combobox2Change() {
  ejercicios();
  periodos();
  nominas();
}

void frmMovimientosCFDI::Combobox3Change() {
  periodos();
  nominas();
}

void frmMovimientosCFDI::Combobox4Change() { nominas(); }

void frmMovimientosCFDI::Reportes() {
  struct Kind {
    const char* plantilla;
    const char* todos;
  };
  static const Kind kinds[] = {{"recibosCFDITodos.fr3", "S"},       {"recibosCFDIImpresos.fr3", "S"},
                               {"recibosCFDIImpresos.fr3", "N"},    {"recibosCFDIDescargados.fr3", "S"},
                               {"recibosCFDIDescargados.fr3", "N"}, {"recibosCFDIEnviados.fr3", "S"},
                               {"recibosCFDIEnviados.fr3", "N"}};
  const int tipo = valueOf(*oCombobox2), ayo = valueOf(*oCombobox3), periodo = valueOf(*oCombobox4);
  const std::string nomina = oCombobox5->Text();
  const int grupo = oCombobox6->nIndex();
  const int reporte = oCombobox1->nIndex();
  if (reporte < 1 || reporte > 7) return;
  const Kind& kind = kinds[reporte - 1];
  hr::Array variables{
      reportVariable("subtitulo", "Periodo: " + std::to_string(periodo) + " del " + std::to_string(ayo) +
                                      " Nomina: " + nomina),
      reportVariable("titulo", "MOVIMIENTOS DE RECIBOS CFDI")};
  auto gateway = data();
  hr::Value query;
  if (gateway)
    query = gateway->ObtienePortalRecibosImpresos(tipo, ayo, periodo, nomina, grupo, reporte, kind.todos);
  if (query.isNil())
    return MSGSTOP("El Reporte no puede ser generado, no se encontro información.", "Atención!!!");
  printReport(kind.plantilla, query, variables);
}

void registerReceiptPages() {
  RegisterFolderPage<TFldEmpleados>("TFldEmpleados");
  RegisterFolderPage<TFldRecibosNomina>("TFldRecibosNomina");
}

}  // namespace brisendal
