/*
 * Shared helpers of the executive dashboards: reading and showing the dashboard's month, stepping
 * back months, formatting figures, and making the controls both pages lay out alike. Figures flow
 * from a gateway's rows through llenaCifras into muestraCifra, which turns each value into text
 * for its Cifra kind. preparaBrowse gives a browse its columns, and llenaBrowse fills it later.
 */
#include "employer_portal/dashboards/informeejecutivo.h"

#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/shell/convenciones.h"
#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/statics.h"

namespace brisendal {

using namespace hr::kit;

bool muestraMes(mdlNomina& nomina, int& vyear, int& mes, TLabel& lblMes, TLabel& lblAyo) {
  hr::Array rows = nomina.obtenInformeEjecutivoMes();
  // Both are zeroed first, so a false answer leaves them at 0 and the callers skip their queries.
  vyear = mes = 0;
  if (rows.empty() || !rows.front().isArray() || rows.front().len() < 2) return false;
  vyear = static_cast<int>(rows.front()[1].asNumber());
  mes = static_cast<int>(rows.front()[2].asNumber());
  lblAyo.SetText(hr::AllTrim(hr::Str(vyear, 4)));
  lblMes.SetText(nombreMes(mes));
  return true;
}

MesInforme mesAnterior(int vyear, int mes, int n) {
  MesInforme m{vyear, mes - n};
  // One wrap is enough for n of 1 or 2: month 1 with n 2 gives -1, which becomes 11 of the
  // previous year.
  if (m.mes < 1) {
    m.mes += 12;
    m.vyear -= 1;
  }
  return m;
}

std::string nombreMes(int mes) { return hr::MonthName(mes); }

hr::Array variablesInforme(const std::string& ayo) {
  hr::Array variables = headerVariables();
  variables.push_back(reportVariable("Año", hr::Value(ayo)));
  return variables;
}

std::string muestraCifra(const hr::Value& value, Cifra kind) {
  // Text values are turned into numbers through Val, so a figure that arrives as text still
  // formats.
  double n = value.isNumber() ? value.asNumber() : hr::Val(value.asText());
  switch (kind) {
    case Cifra::Importe:
      return hr::AllTrim(hr::Transform(hr::Value(n), "999,999,999,999.99"));
    case Cifra::Horas:
      return hr::AllTrim(hr::Transform(hr::Value(n), "999999999999.9"));
    case Cifra::Cantidad:
      break;
  }
  return hr::AllTrim(hr::Transform(hr::Value(n), "999,999,999,999"));
}

void llenaCifras(const std::vector<CampoCifra>& fields, const hr::Value& rows) {
  const hr::Value* first = nullptr;
  // Only the first row is read. first stays null for a non-array, an empty array or a non-array
  // first row, and then each field shows zero.
  if (rows.isArray() && rows.len() > 0 && rows[1].isArray()) first = &rows[1];
  for (const CampoCifra& f : fields) {
    hr::Value v;
    if (first && f.column >= 1 && static_cast<size_t>(f.column) <= first->len())
      v = (*first)[static_cast<size_t>(f.column)];
    f.edit->SetText(muestraCifra(first ? v : hr::Value(0), f.kind));
  }
}

TGroupBox* grupo(TControl* parent, const char* name, const char* caption, int left, int top,
                 int width, int height) {
  auto* g = new TGroupBox(parent, name);
  g->SetText(caption);
  g->SetBounds(left, top, width, height);
  return g;
}

TBtnBmp* botonImprimir(TControl* parent, int left, int top, std::function<void()> onClick) {
  auto* b = new TBtnBmp(parent, "btnImprimir");
  b->SetText("Imprimir");
  b->SetPicture("printer1");
  b->SetPictureLeft(true);
  b->SetBounds(left, top, 150, 34);
  b->OnClick = std::move(onClick);
  return b;
}

TLabel* etiqueta(TControl* parent, const std::string& caption, int left, int top, int width) {
  auto* l = new TLabel(parent);
  l->SetText(caption);
  // The label is moved down 3, so a 16-high label lines up with a 21-high figure edit given the
  // same top.
  l->SetBounds(left, top + 3, width, 16);
  return l;
}

TEdit* cifra(TControl* parent, const std::string& name, Cifra kind, int left, int top, int width) {
  auto* e = new TEdit(parent, name);
  e->SetBounds(left, top, width, 21);
  e->SetReadOnly(true);
  e->SetAlign(Align::Right);
  // The field starts at a formatted zero, so it reads correctly before any block fills it.
  e->SetText(muestraCifra(hr::Value(0), kind));
  return e;
}

TLabel* verAyo(TControl* parent, const std::string& name, int left, int top,
               std::function<void()> onClick) {
  auto* l = new TLabel(parent, name);
  l->SetText("Ver año");
  l->SetBounds(left, top, 50, 16);
  l->SetFont(Font{"MS Sans Serif", 8, false, false, true});
  l->SetTextColor(clBlue);
  l->SetToolTip("Imprime el año del bloque");
  l->OnClick = std::move(onClick);
  return l;
}

void encabezadoMes(TControl* parent, const std::string& ayoCaption, TLabel** lblMes,
                   TLabel** lblAyo) {
  const Font plain{"MS Sans Serif", 12, false};
  const Font bold{"MS Sans Serif", 12, true};
  auto caption = [&](const char* name, const std::string& text, int left, int width) {
    auto* l = new TLabel(parent, name);
    l->SetText(text);
    l->SetFont(plain);
    l->SetBounds(left, 8, width, 22);
  };
  auto value = [&](const char* name, int left, int width) {
    auto* l = new TLabel(parent, name);
    l->SetFont(bold);
    l->SetTextColor(clBlue);
    l->SetBounds(left, 8, width, 22);
    return l;
  };
  // Captions use the plain font. The value labels go back through the out-parameters so that
  // muestraMes can set the month and year text later.
  caption("lblMesTitulo", "Mes", 12, 40);
  *lblMes = value("lblMes", 56, 130);
  caption("lblAyoTitulo", ayoCaption, 200, 48);
  *lblAyo = value("lblAyo", 252, 70);
}

void preparaBrowse(TArrayBrowse& browse, const std::vector<ColumnaInforme>& columns) {
  std::vector<std::string> headers;
  for (const auto& c : columns) headers.push_back(c.header);
  // Setting an empty array with the headers creates the columns, which the loop then adjusts by
  // position.
  browse.SetArray(hr::Value(hr::Array{}), headers, true);
  for (size_t i = 0; i < columns.size(); ++i) {
    // Browse columns are numbered from 1; a column the browse does not have is skipped.
    TBrowseColumn* col = browse.Column(static_cast<int>(i) + 1);
    if (!col) continue;
    if (*columns[i].picture) col->SetPicture(columns[i].picture);
    col->SetWidth(columns[i].width);
    col->SetVisible(columns[i].visible);
  }
}

void llenaBrowse(TArrayBrowse& browse, const std::vector<ColumnaInforme>& columns,
                 const hr::Value& rows) {
  // Empty or non-array rows return early, so the browse keeps whatever it showed before.
  if (!rows.isArray() || rows.len() == 0) return;
  std::vector<std::string> headers;
  for (const auto& c : columns) headers.push_back(c.header);
  showRows(browse, rows, headers);
}

}  // namespace brisendal
