// What the two executive dashboards share: the dashboard's month, the
// months before it, the figure fields and the "Ver año" links, and the
// report variables of every listing and print.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/value.h"

namespace hr::kit {
class TArrayBrowse;
class TBtnBmp;
class TControl;
class TEdit;
class TGroupBox;
class TLabel;
}  // namespace hr::kit

namespace brisendal {

class mdlNomina;

// A year and a month.
struct MesInforme {
  int vyear = 0;
  int mes = 0;
};
// Reads the dashboard's year and month from the first row of the month
// query (year in column 1, month in column 2) and shows them in the labels;
// without a row both are 0, the labels stay empty and the answer is false.
bool muestraMes(mdlNomina& nomina, int& vyear, int& mes, hr::kit::TLabel& lblMes,
                hr::kit::TLabel& lblAyo);

// The month n months before (n 1 or 2) with its own year.
MesInforme mesAnterior(int vyear, int mes, int n);

// The month's name, "Enero" to "Diciembre"; "" for any other number.
std::string nombreMes(int mes);

// The four variables: the session's report header and "Año" with the text
// of the page's year label.
hr::Array variablesInforme(const std::string& ayo);

// How a figure field shows its value.
enum class Cifra {
  Importe,   // two decimals, thousands marks ("0.00")
  Cantidad,  // whole number ("0")
  Horas,     // one decimal ("0.0")
};
std::string muestraCifra(const hr::Value& value, Cifra kind);

// A figure field: a read-only, right-aligned edit that shows its initial
// zero until a block fills it.
struct CampoCifra {
  hr::kit::TEdit* edit = nullptr;
  Cifra kind = Cifra::Cantidad;
  int column = 0;  // of the block's first row
};
// Fills each field from its column of the block's rows (the first row);
// no rows: every field back to zero.
void llenaCifras(const std::vector<CampoCifra>& fields, const hr::Value& rows);

// Labels and controls of a page, made the same way on both pages.
hr::kit::TGroupBox* grupo(hr::kit::TControl* parent, const char* name, const char* caption,
                          int left, int top, int width, int height);
// The button "Imprimir" with the printer picture.
hr::kit::TBtnBmp* botonImprimir(hr::kit::TControl* parent, int left, int top,
                                std::function<void()> onClick);
hr::kit::TLabel* etiqueta(hr::kit::TControl* parent, const std::string& caption, int left,
                          int top, int width);
hr::kit::TEdit* cifra(hr::kit::TControl* parent, const std::string& name, Cifra kind, int left,
                      int top, int width);
// The link "Ver año" of a block, calling onClick when clicked.
hr::kit::TLabel* verAyo(hr::kit::TControl* parent, const std::string& name, int left, int top,
                        std::function<void()> onClick);
// The "Mes"/"Año" heading: caption labels and the bold blue value labels.
void encabezadoMes(hr::kit::TControl* parent, const std::string& ayoCaption,
                   hr::kit::TLabel** lblMes, hr::kit::TLabel** lblAyo);

// A browse with designer columns {header, picture, width, visible}; rows
// replace its contents only when there are some.
struct ColumnaInforme {
  const char* header;
  const char* picture;
  int width;
  bool visible;
};
void preparaBrowse(hr::kit::TArrayBrowse& browse, const std::vector<ColumnaInforme>& columns);
void llenaBrowse(hr::kit::TArrayBrowse& browse, const std::vector<ColumnaInforme>& columns,
                 const hr::Value& rows);

}  // namespace brisendal
