/*
 * The main window shown after the company is chosen. It has a column of thirteen function buttons,
 * each paired with a stop button at the same spot, plus a folder for the function pages, the
 * company labels and a Functions menu. Opening a function, by button or menu, maps its letter to a
 * table entry whose page key goes to OpenFolderPage. On initialisation the user's rights decide
 * which button of each pair shows and which menu items are enabled, and the base initialisation
 * runs last. Closing clears the temporary folder, deletes the session's selected companies on the
 * server and closes the connection.
 */
#include "employer_portal/shell/tprincipal.h"

#include <filesystem>

#include "employer_portal/brisendal.h"
#include "employer_portal/gateways/mdlgeneraexcel.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/gateways/mdlrh.h"
#include "employer_portal/gateways/statement.h"
#include "employer_portal/shell/mdlconexion.h"
#include "employer_portal/shell/mdlusuario.h"
#include "employer_portal/shell/tacercade.h"
#include "employer_portal/shell/tbusmultiples.h"
#include "employer_portal/shell/tempresa.h"
#include "employer_portal/shell/tencabezadoreportes.h"
#include "platform/core/dates.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/buttons.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/msgbox.h"
#include "platform/kit/statics.h"
#include "platform/os/files.h"

namespace brisendal {

using hr::kit::App;
using hr::kit::AppData;

// Entries run from 'A' to 'M' in letter order, so an entry's index is its letter minus 'A';
// funcion and the button loop rely on this.
const Funcion kFunciones[13] = {
    {'A', "btnInformeEjecutivo", "InformeEjecutivoNomina", "Informe Ejecutivo Nómina",
     "Informe Ejecutivo Nómina"},
    {'B', "btnInformeEjecutivoOtros", "InformeEjecutivoOtros", "Informe Ejecutivo Otros",
     "Informe Ejecutivo Otros"},
    {'C', "btnPasivoLAboral", "Pasivo", "Pasivo Laboral", "Pasivo Laboral"},
    {'D', "btnReportesVarios", "Reportes", "Reportes Varios", "Reportes Varios"},
    {'E', "btnIndices", "IndicesEstadisticas", "Indices y Estadisticas",
     "Índices y Estadísticas"},
    {'F', "btnHorasLaboradas", "HorasLaboradas", "Horas Laboradas", "Horas Laboradas"},
    {'G', "btnUtileriasPortales", "Empleados", "", "Utilerías de Portales"},
    {'H', "btnHistoricoMovimientosIMSS", "HistoricoMovimientosIMSS",
     "Historico de Movimientos del IMSS", "Histórico de Movimientos del IMSS"},
    {'I', "btnIncidencias", "HistoricoIncidencias", "Historico de Incidencias",
     "Histórico de Incidencias"},
    {'J', "btnAuditoria", "Auditoria", "Auditoria de Sueldos", "Auditoría de Sueldos"},
    {'K', "btnRecibos", "RecibosNomina", "Recibos de Nomina", "Recibos de Nómina"},
    {'L', "btnKardex", "Kardex", "Kardex", "Kardex"},
    {'M', "btnExcedentes", "ExcedentesIMSS", "Excedentes IMSS", "Excedentes del IMSS"},
};

namespace {

// The "Funciones" menu: its letters in order, with their hints.
struct ItemMenu {
  char letra;
  const char* hint;
};
// The menu order differs from the letter order, and 'G' has no item, so its function opens only
// from its button.
const ItemMenu kMenuFunciones[] = {
    {'A', "Resumen de Mopers, Variables, etc."},
    {'B', "Resumen de RH, Habilidad y Adiestramiento y Usuarios"},
    {'C', "Cuento cuesta cerrar la empresa."},
    {'D', "Poliza, Impuestos, Gravable, Excento"},
    {'E', "de Recursos Humanos"},
    {'L', "Información completa del trabajador"},
    {'I', "del IMSS de los trabajadores"},
    {'F', "Reportes en Horas e Importes"},
    {'J', "de los trabajadores"},
    {'K', "De los trabajadores"},
    {'H', "de los trabajadores"},
    {'M', "para auditorias de seguro social."},
};

// Precondition: letra is from 'A' to 'M'; any other letter indexes outside the table.
const Funcion& funcion(char letra) { return kFunciones[letra - 'A']; }

hr::kit::TBtnBmp* flatButton(hr::kit::TControl* parent, const std::string& name,
                             const std::string& picture, int left, int top, int w, int h) {
  auto* b = new hr::kit::TBtnBmp(parent, name);
  b->SetFlat(true);
  b->SetPicture(picture);
  b->SetBounds(left, top, w, h);
  return b;
}

}  // namespace

void TPrincipal::CreateForm() {
  SetText("QUORSISTEMAS - Brisendal");
  SetClientSize(1026, 723);
  hr::kit::Font sans;
  sans.name = "MS Sans Serif";
  sans.size = 8;
  SetFont(sans);
  OnActivate = [this] { FormActivate(); };

  // The picture covers the client area under every other control (made
  // first, it lies beneath them).
  auto* imagen = new hr::kit::TImage(this, "oImage1");
  imagen->SetPicture("Index_001");
  imagen->SetStretch(true);
  imagen->SetBounds(0, 0, 1026, 723);
  // Every control below is made on the window itself.
  hr::kit::TControl* fondo = this;

  auto* folder = new hr::kit::TFolder(fondo, "oFolder");
  folder->SetBounds(236, 96, 782, 560);
  folder->SetTabsClosable(true);

  for (int i = 0; i < 13; ++i) {
    const Funcion& f = kFunciones[i];
    // Rows are 43 pixels apart starting at 96: the thirteenth button (i = 12) sits at 612 and ends
    // at 652, inside the folder's span of 96 to 656.
    int top = 96 + i * 43;
    auto* boton = flatButton(fondo, f.boton, std::string("funcion") + f.letra, 8, top, 220, 40);
    boton->SetToolTip(f.tooltip);
    char letra = f.letra;
    boton->OnClick = [this, letra] { abreFuncion(letra); };
    // The stop button shares the function button's bounds and tooltip; ValidaPermisos shows
    // exactly one of the pair.
    flatButton(fondo, std::string("BtnBloquea") + f.letra, "Stop", 8, top, 220, 40)
        ->SetToolTip(f.tooltip);
  }

  hr::kit::Font arial;
  arial.name = "Arial";
  arial.size = 12;
  auto label = [&](const char* name, int left, int top, int width) {
    auto* l = new hr::kit::TLabel(fondo, name);
    l->SetFont(arial);
    l->SetTextColor(hr::kit::clWhite);
    l->SetTransparent(true);
    l->SetBounds(left, top, width, 22);
    return l;
  };
  label("lblEmpresa", 236, 8, 100);
  label("lblNombreEmpresa", 340, 8, 520);
  label("lblRegistroPatronal", 340, 36, 300);
  label("lblRFC", 340, 64, 300);
  // Each Ver button sits on the row of the label it belongs to and calls the member handler passed
  // in.
  auto ver = [&](const char* name, int top, void (TPrincipal::*handler)()) {
    auto* b = new hr::kit::TButton(fondo, name);
    b->SetText("Ver");
    b->SetBounds(870, top, 40, 22);
    b->OnClick = [this, handler] { (this->*handler)(); };
  };
  ver("btnVerEmpresas", 8, &TPrincipal::btnVerEmpresasClick);
  ver("btnVerRP", 36, &TPrincipal::btnVerRPClick);
  ver("btnVerRFC", 64, &TPrincipal::btnVerRFCClick);

  flatButton(fondo, "btnCambiarEmpresa", "cambiarempresa", 960, 8, 56, 56)->OnClick = [this] {
    btnCambiarEmpresaClick();
  };
  // Flat, so its white text stands on the dark band, not on a grey face.
  auto* encabezado = new hr::kit::TBtnBmp(fondo, "btnConfiguracionReportes");
  encabezado->SetFlat(true);
  encabezado->SetText("Encabezado de Reportes");
  hr::kit::Font bold;
  bold.bold = true;
  encabezado->SetFont(bold);
  encabezado->SetTextColor(hr::kit::clWhite);
  encabezado->SetBounds(236, 668, 200, 30);
  encabezado->OnClick = [this] { btnConfiguracionReportesClick(); };
  auto* fecha = new hr::kit::TLabel(fondo, "oLabel1");
  fecha->SetTextColor(hr::kit::clWhite);
  fecha->SetTransparent(true);
  fecha->SetBounds(460, 676, 400, 20);
  flatButton(fondo, "btnSalir", "puertasalida", 960, 660, 56, 56)->OnClick = [this] { Close(); };

  // The menu items call the same handlers as the buttons; the Organigrama item only shows a
  // notice.
  auto* menu = Menu();
  auto* opciones = menu->AddMenu("Opciones");
  opciones->AddItem("Impresora", [this] { mnuImpresoraClick(); })
      ->SetHint("Selección y configruración de la impresora por defecto para todos los informes");
  opciones->AddSeparator();
  opciones->AddItem("Salir\tAlt+F4", [this] { Close(); })->SetHint("Abandonar la aplicación");

  auto* funciones = menu->AddMenu("Funciones");
  bool first = true;
  // A separator goes between items, never before the first.
  for (const auto& item : kMenuFunciones) {
    if (!first) funciones->AddSeparator();
    first = false;
    char letra = item.letra;
    auto* entry = funciones->AddItem(funcion(letra).menu, [this, letra] { abreFuncion(letra); });
    entry->SetHint(item.hint);
    // The slot is indexed by letter so menuDe can look up any letter; the slot of 'G' gets no item
    // here.
    menuItems_[letra - 'A'] = entry;
  }
  funciones->AddSeparator();
  funciones->AddItem("Organigrama", [] { hr::kit::MSGINFO("En Desarrollo."); });

  auto* ayuda = menu->AddMenu("?");
  ayuda->AddItem("Ayuda", [this] { mnuAyudaClick(); })->SetHint("Manual de ayuda");
  ayuda->AddSeparator();
  ayuda->AddItem("Acerca de Brisendal", [this] { mnuAcercaDeClick(); });
}

hr::kit::TMenuItem* TPrincipal::menuDe(char letra) const { return menuItems_[letra - 'A']; }

void TPrincipal::abreFuncion(char letra) { OpenFolderPage(funcion(letra).pagina); }

void TPrincipal::FormInitialize() {
  // The four labels take the company values held by the window.
  Find("lblEmpresa")->SetText(numeroEmpresa);
  Find("lblNombreEmpresa")->SetText(nombreEmpresa);
  Find("lblRegistroPatronal")->SetText(RegistroPatronal);
  Find("lblRFC")->SetText(RFC);
  AppData()["oRH"] = std::make_shared<mdlRH>();
  AppData()["oXLS"] = std::make_shared<mdlGeneraExcel>();
  if (hr::os::File("Brisendal2011.exe")) {
    // Each directory entry overwrites the label, so the last entry's date is the one shown.
    for (const auto& e : hr::os::Directory("Brisendal2011.exe"))
      Find("oLabel1")->SetText("Ultima actualización: " + hr::DtoC(hr::StoD(e.date)));
  }
  // Only a company name of exactly MULTIPLE, after trimming blanks, shows the three Ver buttons
  // and the report-header editor.
  bool multiple = hr::AllTrim(Find("lblNombreEmpresa")->Text()) == "MULTIPLE";
  for (const char* name : {"btnVerEmpresas", "btnVerRP", "btnVerRFC", "btnConfiguracionReportes"})
    Find(name)->SetVisible(multiple);
  llenaEncabezado();
  ValidaPermisos();
  // The base initialisation runs last, so a placement saved in the user's ini then replaces this
  // position.
  Move(170, 5);
  TFrmMainMaster::FormInitialize();
}

// Loads header set 1 into the session copies that the report-header editor also writes; no row, or
// fewer than three columns, leaves them unset.
void TPrincipal::llenaEncabezado() {
  auto nomina = slotObject<mdlNomina>("oNomina");
  if (!nomina) return;
  hr::Array rows = nomina->Obten_BrisendalEncabezados(hr::Value(1));
  if (rows.empty()) return;
  const hr::Array& row = rows.front().asArray();
  if (row.size() < 3) return;
  AppData()["oEncabezadoNombre"] = row[0].asText();
  AppData()["oEncabezadoRFC"] = row[1].asText();
  AppData()["oEncabezadoRP"] = row[2].asText();
}

void TPrincipal::ValidaPermisos() {
  auto usuario = slotObject<mdlUsuario>("oUsuario");
  for (const Funcion& f : kFunciones) {
    std::string letra(1, f.letra);
    // Rights are asked per letter, for 'C' as ("BR", "C", "C1"); with no user object every
    // function stays blocked.
    bool permitido = usuario && usuario->TienePermiso("BR", letra, letra + "1");
    Find(std::string("BtnBloquea") + f.letra)->SetVisible(!permitido);
    Find(f.boton)->SetVisible(permitido);
    // The menu follows the rights: an item of a function the user lacks
    // would open it all the same.
    if (auto* item = menuDe(f.letra)) item->SetEnabled(permitido);
  }
}

void TPrincipal::FormActivate() {
  // A session flag of ".t." closes the window as soon as it becomes active.
  if (slotText("cIniciado") == ".t.") Close();
}

void TPrincipal::LiberaCarpetaTemporal() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::path(App().cDirectory) / "XMLtmp";
  // One pass per extension. Extensions are compared upper-cased, so "a.pdf" and "b.Xml" are
  // removed too, and a missing folder or a failed removal is absorbed by the error code.
  for (const char* ext : {".PDF", ".XML"}) {
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      if (!entry.is_regular_file(ec)) continue;
      if (hr::Upper(entry.path().extension().string()) == ext) fs::remove(entry.path(), ec);
    }
  }
}

void TPrincipal::FormClose(bool& lClose) {
  LiberaCarpetaTemporal();
  // The session's selected companies are deleted on the server under this session's key.
  command(" exec BrisendalBorraEmpresasSeleccionadas " + key());
  if (auto conexion = slotObject<mdlConexion>("oConexion")) conexion->CierraConexion();
  TFrmMainMaster::FormClose(lClose);
  // The window always closes; the base handler does not keep it.
  lClose = true;
}

void TPrincipal::btnCambiarEmpresaClick() {
  command(" exec BrisendalBorraEmpresasSeleccionadas " + key());
  // Close runs FormClose, which closes the connection, so the connection is made again before the
  // company window is shown.
  Close();
  brisendal::conecta(true);
  AppData()["oXLS"] = std::make_shared<mdlGeneraExcel>();
  TEmpresa empresa;
  empresa.New(&App());
  // Modal: this call returns only when the company window is done.
  empresa.ShowModal();
}

// tipo picks what the modal list shows: "Empresa", "RP" or "RFC", from the three Ver buttons.
void TPrincipal::verEmpresas(const std::string& tipo) {
  TBusMultiples lista;
  lista.tipo = tipo;
  lista.New(this);
  lista.ShowModal();
}

void TPrincipal::btnVerEmpresasClick() { verEmpresas("Empresa"); }
void TPrincipal::btnVerRPClick() { verEmpresas("RP"); }
void TPrincipal::btnVerRFCClick() { verEmpresas("RFC"); }

void TPrincipal::btnConfiguracionReportesClick() {
  TEncabezadoReportes editor;
  editor.New(this);
  editor.ShowModal();
}

void TPrincipal::mnuImpresoraClick() {
  std::string printer = hr::kit::CurrentPrinter();
  // The printer changes only when the dialog is accepted.
  if (hr::kit::PrinterSetupDialog(this, printer)) cPrinter = hr::kit::SelectPrinter(printer);
}

void TPrincipal::mnuAyudaClick() {
  hr::kit::MSGINFO("Archivo no encontrado.\rManual en desarrollo.");
}

void TPrincipal::mnuAcercaDeClick() {
  // The window is disabled around the modal About window and enabled again afterwards.
  SetEnabled(false);
  TAcercaDe about;
  about.New(this);
  about.ShowModal();
  SetEnabled(true);
}

}  // namespace brisendal
