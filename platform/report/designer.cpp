// The designer stand-in: the real designer cannot run here, so the window
// shows what the template can use and writes a starter template.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include "platform/kit/dialogs.h"
#include "platform/kit/msgbox.h"
#include "platform/report/preview.h"

namespace hr::report {

namespace {

void memo(QXmlStreamWriter& x, const QString& name, double left, double width, const QString& text,
          bool bold = false) {
  x.writeEmptyElement("TfrxMemoView");
  x.writeAttribute("Name", name);
  x.writeAttribute("Left", QString::number(left));
  x.writeAttribute("Top", "0");
  x.writeAttribute("Width", QString::number(width));
  x.writeAttribute("Height", "18.89765");
  x.writeAttribute("Font.Name", "Arial");
  x.writeAttribute("Font.Height", "-12");
  x.writeAttribute("Font.Style", bold ? "1" : "0");
  x.writeAttribute("Text", text);
}

void band(QXmlStreamWriter& x, const char* kind, const QString& name, double top, double height) {
  x.writeStartElement(kind);
  x.writeAttribute("Name", name);
  x.writeAttribute("Top", QString::number(top));
  x.writeAttribute("Height", QString::number(height));
  x.writeAttribute("Width", "740.79");
}

}  // namespace

std::string starterTemplate(const DesignInfo& info) {
  QString out;
  QXmlStreamWriter x(&out);
  x.setAutoFormatting(true);
  x.writeStartDocument();
  x.writeStartElement("TfrxReport");
  x.writeAttribute("Version", "4.0");
  x.writeStartElement("TfrxReportPage");
  x.writeAttribute("Name", "Page1");
  x.writeAttribute("PaperWidth", "215.9");
  x.writeAttribute("PaperHeight", "279.4");
  for (const char* m : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
    x.writeAttribute(m, "10");
  double rowHeight = 18.89765;
  band(x, "TfrxPageHeader", "PageHeader1", 18.9,
       rowHeight * std::max<size_t>(1, info.variables.size()));
  for (size_t i = 0; i < info.variables.size(); ++i) {
    QString name = QString::fromStdString(info.variables[i].first);
    x.writeEmptyElement("TfrxMemoView");
    x.writeAttribute("Name", "Var" + QString::number(i + 1));
    x.writeAttribute("Left", "0");
    x.writeAttribute("Top", QString::number(rowHeight * i));
    x.writeAttribute("Width", "600");
    x.writeAttribute("Height", QString::number(rowHeight));
    x.writeAttribute("Font.Name", "Arial");
    x.writeAttribute("Font.Height", "-12");
    x.writeAttribute("Text", name + ": [" + name + "]");
  }
  x.writeEndElement();
  if (!info.dataSets.empty()) {
    auto& [ds, fields] = info.dataSets.front();
    QString dsName = QString::fromStdString(ds);
    double width = fields.empty() ? 100 : std::max(40.0, 740.0 / fields.size());
    band(x, "TfrxColumnHeader", "ColumnHeader1", 100, rowHeight);
    for (size_t i = 0; i < fields.size(); ++i)
      memo(x, "Cab" + QString::number(i + 1), width * i, width, QString::fromStdString(fields[i]),
           true);
    x.writeEndElement();
    band(x, "TfrxMasterData", "MasterData1", 140, rowHeight);
    x.writeAttribute("DataSetName", dsName);
    for (size_t i = 0; i < fields.size(); ++i)
      memo(x, "Campo" + QString::number(i + 1), width * i, width,
           "[" + dsName + ".\"" + QString::fromStdString(fields[i]) + "\"]");
    x.writeEndElement();
  }
  band(x, "TfrxPageFooter", "PageFooter1", 200, rowHeight);
  memo(x, "Pagina", 0, 200, "[Page#] / [TotalPages#]");
  x.writeEndElement();
  x.writeEndElement();
  x.writeEndElement();
  x.writeEndDocument();
  return out.toStdString();
}

TFrDesigner::TFrDesigner(const DesignInfo& info, const LangRes& lang) : info_(info), lang_(lang) {}

void TFrDesigner::CreateForm() {
  SetText(lang_.text("designer.caption") +
          (info_.templatePath.empty() ? "" : " - " + info_.templatePath));
  SetClientSize(620, 420);
  auto* l1 = new hr::kit::TLabel(this, "lblDatos");
  l1->SetText(lang_.text("designer.datasets"));
  l1->SetBounds(10, 8, 290, 20);
  lstDatos = new hr::kit::TListBox(this, "lstDatos");
  lstDatos->SetBounds(10, 30, 290, 330);
  std::vector<std::string> items;
  for (auto& [ds, fields] : info_.dataSets) {
    items.push_back(ds);
    for (auto& f : fields) items.push_back("    " + ds + ".\"" + f + "\"");
  }
  lstDatos->SetItems(items);
  auto* l2 = new hr::kit::TLabel(this, "lblVariables");
  l2->SetText(lang_.text("designer.variables"));
  l2->SetBounds(320, 8, 290, 20);
  lstVariables = new hr::kit::TListBox(this, "lstVariables");
  lstVariables->SetBounds(320, 30, 290, 330);
  items.clear();
  for (auto& [name, value] : info_.variables) items.push_back(name + " = " + value);
  lstVariables->SetItems(items);
  btnGuardar = new hr::kit::TButton(this, "btnGuardar");
  btnGuardar->SetText(lang_.text("designer.save"));
  btnGuardar->SetBounds(10, 375, 200, 30);
  btnGuardar->OnClick = [this] {
    Guardar();
    return true;
  };
  btnCerrar = new hr::kit::TButton(this, "btnCerrar");
  btnCerrar->SetText(lang_.text("designer.close"));
  btnCerrar->SetBounds(520, 375, 90, 30);
  btnCerrar->SetModalResult(hr::kit::mrOk);
  btnCerrar->SetCancel(true);
  btnCerrar->OnClick = [] { return true; };
}

bool TFrDesigner::Guardar() {
  // A new report has no file yet: the user names it, as in a designer's
  // "save as".
  std::string target = info_.templatePath;
  if (target.empty())
    target = hr::kit::FileSaveDialog(this, lang_.text("designer.save"), "nuevo.fr3",
                                     lang_.text("designer.filter"));
  if (target.empty()) return false;
  QString path = QString::fromStdString(target);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  std::string text = starterTemplate(info_);
  if (!f.open(QIODevice::WriteOnly) || f.write(text.data(), static_cast<qint64>(text.size())) < 0) {
    hr::kit::MSGSTOP("No se puede escribir \"" + target + "\"", lang_.text("preview.error"));
    return false;
  }
  hr::kit::MSGINFO(lang_.text("designer.saved") + " " + target, lang_.text("designer.caption"));
  return true;
}

void showDesigner(const DesignInfo& info, const LangRes& lang) {
  TFrDesigner w(info, lang);
  w.New();
  w.ShowModal();
}

}  // namespace hr::report
