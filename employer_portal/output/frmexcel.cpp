#include "employer_portal/output/frmexcel.h"

#include <algorithm>

#include "platform/kit/messages.h"
#include "platform/kit/msgbox.h"
#include "platform/sheets/excel.h"

namespace brisendal {

using hr::kit::ProcessMessages;
using hr::sheets::ExcelError;

void frmExcel::CreateForm() {
  SetText("Generando Archivo Excel");
  SetBorderStyle(hr::kit::BorderStyle::Dialog);
  SetClientSize(285, 115);
  SetCentered(true);
  oProgress = new hr::kit::TProgressBar(this, "oProgress");
  oProgress->SetBounds(16, 44, 253, 24);
  OnShow = [this] { Genera(); };
}

void frmExcel::Genera() {
  ProcessMessages();
  std::shared_ptr<hr::sheets::ExcelApplication> excel;
  try {
    excel = hr::sheets::GetActiveExcel();
  } catch (const ExcelError&) {
    try {
      excel = hr::sheets::CreateExcel();
    } catch (const ExcelError& e) {
      hr::kit::MSGALERT(std::string("ERROR! Excel not available. [") + e.what() + "]");
      return;
    }
  }
  ProcessMessages();

  std::shared_ptr<hr::sheets::ExcelWorkbook> book;
  std::shared_ptr<hr::sheets::ExcelWorksheet> sheet;
  try {
    book = excel->Workbooks().Add();
    sheet = book->Worksheets(1);
  } catch (const ExcelError& e) {
    hr::kit::MSGALERT(std::string("ERROR! Excel worksheet not available. [") + e.what() + "]");
    return;
  }
  ProcessMessages();

  oProgress->SetRange(0, static_cast<int>(aValuesCampos.size()));
  oProgress->SetPosition(0);
  ProcessMessages();

  for (int row : {1, 2}) {
    auto& c = sheet->Cells(row, 2);
    c.Font().Bold(true).Size(10).Name("Arial");
    c.Value = row == 1 ? cTitulo : cTitulo2;
    oProgress->Step();
  }
  oProgress->Step();
  ProcessMessages();

  for (size_t col = 1; col <= aNombreCampos.size(); ++col)
    sheet->Cells(4, static_cast<int>(col)).Value = aNombreCampos[col - 1];
  oProgress->Step(2);
  ProcessMessages();

  // The bar moves a percent of the rows at a time: redrawing it, and
  // letting events through, for each of tens of thousands of rows costs
  // more than the rows.
  const size_t total = aValuesCampos.size();
  const size_t stride = std::max<size_t>(1, total / 100);
  size_t done = 0, shown = 0;
  int row = 5;
  for (const hr::Value& values : aValuesCampos) {
    for (size_t col = 1; col <= aNombreCampos.size(); ++col)
      sheet->Cells(row, static_cast<int>(col)).Value = values.at(col);
    ++row;
    if (++done - shown == stride || done == total) {
      oProgress->Step(static_cast<int>(done - shown));
      shown = done;
      ProcessMessages();
    }
  }

  try {
    book->SaveAs(cFile);
  } catch (const ExcelError& e) {
    book->Close();
    hr::kit::MSGALERT(std::string("ERROR! Excel workbook not saved. [") + e.what() + "]");
    return;
  }
  book->Close();
  sheet.reset();
  book.reset();
  excel.reset();
  ProcessMessages();

  hr::kit::MSGINFO("Se genero correctamente el archivo: " + cFile, "Atención!!!");
  Close();
}

}  // namespace brisendal
