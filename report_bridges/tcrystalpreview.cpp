/*
 * Hosts a report from the hr::crystal library in a kit form. Crea opens the report and logs each
 * of its tables on with the [CONEXION] entries of an ini file, and Parametro sets parameter values
 * on the open report. Show embeds the library's own preview as a child window, which WMSize keeps
 * at the client size. ShowModal instead renders the report and hands the prepared pages to the
 * program's TFrPreview. Each entry point calls New first when CreateForm has not yet run, and Free
 * releases the preview window before the report and application objects.
 */
#include "report_bridges/tcrystalpreview.h"

#include <filesystem>

#include "platform/core/text.h"
#include "platform/kit/control.h"
#include "platform/kit/ini.h"
#include "platform/kit/msgbox.h"
#include "platform/os/paths.h"
#include "platform/report/preview.h"

namespace hr {

namespace {
// The only request that getWindow answers.
constexpr int GW_CHILD = 5;

// GetWindow(form, GW_CHILD): the form's first child window.
hr::crystal::WindowHandle getWindow(const hr::kit::TControl& form, int what) {
  // Any other request, or a form with no controls, gives null, and WMSize then does nothing.
  if (what != GW_CHILD || form.Controls().empty()) return nullptr;
  return form.Controls().front();
}
}  // namespace

void TCrystalPreview::CreateForm() {
  created_ = true;
  SetText(cText);
  SetClientSize(900, 650);
  // Packs the client size as WMSize expects it: 900 by 650 gives (650 << 16) | 900.
  OnResize = [this] {
    WMSize(0, static_cast<long>((ClientHeight() & 0xFFFF) << 16 | (ClientWidth() & 0xFFFF)));
  };
}

bool TCrystalPreview::Crea() {
  if (!created_) New();
  try {
    oCRApp = hr::crystal::CreateCRApplication();
    oCRReport = oCRApp->OpenReport(cReport);
  } catch (const hr::crystal::CrystalError& e) {
    // With no report left, Parametro does nothing and startPreview and ShowModal return at once.
    oCRReport.reset();
    hr::kit::MSGSTOP(std::string(e.what()), cText);
    return false;
  }
  // Both pointers point into objects the report owns; Free clears them before it releases the
  // report.
  oDb = &oCRReport->Database();
  oTablas = &oDb->Tables();
  nTables = oTablas->Count();
  // A missing key reads as an empty string, so without SERVER the tables log on to an empty server
  // name.
  hr::kit::TIni ini(".\\Kolvane.ini");
  std::string autowin = ini.GetEntry("CONEXION", "AUTOWIN", "").asText();
  std::string server = ini.GetEntry("CONEXION", "SERVER", "").asText();
  std::string database = ini.GetEntry("CONEXION", "DATABASE", "").asText();
  std::string user = ini.GetEntry("CONEXION", "USUARIO", "").asText();
  std::string password = ini.GetEntry("CONEXION", "PASSW", "").asText();
  for (nTab = 1; nTab <= nTables; ++nTab) {
    // An empty AUTOWIN, ".F." or ".f." logs on with user and password; any other value uses
    // integrated security with no password.
    if (autowin == ".F." || autowin == ".f." || autowin.empty())
      oTablas->Item(nTab).SetLogOnInfo(server, database, user, hr::Value(password));
    else
      oTablas->Item(nTab).SetLogOnInfo(server, database, hr::crystal::kIntegratedSecurity, {});
  }
  return true;
}

void TCrystalPreview::Parametro(const std::string& cNombre, const hr::Value& xValor) {
  if (oCRReport) oCRReport->ParameterFields(cNombre).SetCurrentValue(xValor);
}

bool TCrystalPreview::startPreview() {
  if (!created_) New();
  if (!oCRReport) return false;
  try {
    oCRReport->Preview("Kolvane", 0, 0, 0, 0, hr::crystal::WS_CHILD, this);
  } catch (const hr::crystal::CrystalError& e) {
    hr::kit::MSGSTOP(std::string(e.what()), cText);
    return false;
  }
  hPreview = getWindow(*this, GW_CHILD);
  // Sizes the preview at once to the current client area instead of waiting for the next resize.
  WMSize(0, static_cast<long>((ClientHeight() & 0xFFFF) << 16 | (ClientWidth() & 0xFFFF)));
  return true;
}

void TCrystalPreview::Show(int nMode, bool lCentre) {
  if (!startPreview()) return;
  if (lCentre) SetCentered(true);
  TForm::Show();
}

// The report is shown in the preview every program prints through: its
// toolbar prints (with the choice of printer) and exports to PDF, and the
// window is centred on the screen.
int TCrystalPreview::ShowModal() {
  if (!created_) New();
  if (!oCRReport) return 0;
  try {
    oCRReport->Render();
  } catch (const hr::crystal::CrystalError& e) {
    hr::kit::MSGSTOP(std::string(e.what()), cText);
    return 0;
  }
  static const hr::report::LangRes lang;
  // Backslashes are turned into slashes first, so ".\\reportes\\Adelantos.rpt" gives
  // "Adelantos.rpt" for the caption.
  const std::string name = std::filesystem::path(hr::os::toSlashes(cReport)).filename().string();
  hr::report::TFrPreview preview(*oCRReport->Prepared(), lang, name);
  preview.New(this);
  preview.SetCentered(true);
  return preview.ShowModal();
}

void TCrystalPreview::WMSize(long wParam, long lParam) {
  if (!hPreview) return;
  // The low half-word is the width and the high half-word is the height.
  hPreview->SetBounds(0, 0, static_cast<int>(lParam & 0xFFFF),
                      static_cast<int>((lParam >> 16) & 0xFFFF));
}

void TCrystalPreview::Free() {
  // The preview shows pages the report owns: it goes first.
  delete hPreview;
  hPreview = nullptr;
  oTablas = nullptr;
  oDb = nullptr;
  oCRReport.reset();
  oCRApp.reset();
  // Close is called only while the window is open.
  if (IsOpen()) Close();
}

}  // namespace hr
