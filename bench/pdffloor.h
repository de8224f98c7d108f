// The report engine's 10,000-row list (and 1,000 receipts of ten lines
// each) rendered to PDF, and the floor: the same texts at the same
// positions drawn straight onto a QPdfWriter with QPainter.
#pragma once

#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/report/layout.h"
#include "platform/report/paint.h"
#include "platform/report/tests/fixtures.h"

namespace hr::bench::pdf {

using namespace hr::report;

inline const char* kTemplate =
    R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="215.9" PaperHeight="279.4">
  <TfrxPageHeader Name="H" Top="0" Height="24">
    <TfrxMemoView Left="0" Top="0" Width="700" Height="20" Font.Height="-13" Font.Style="1" Text="Listado de personal"/>
  </TfrxPageHeader>
  <TfrxMasterData Name="M" Top="40" Height="18" DataSetName="Datos">
    <TfrxMemoView Left="0" Top="0" Width="60" Height="18" Font.Height="-11" Text="[Datos.&#34;numero.001&#34;]"/>
    <TfrxMemoView Left="70" Top="0" Width="300" Height="18" Font.Height="-11" Text="[Datos.&#34;nombre.002&#34;]"/>
    <TfrxMemoView Left="380" Top="0" Width="120" Height="18" Font.Height="-11" Text="[Datos.&#34;depto.003&#34;]"/>
    <TfrxMemoView Left="510" Top="0" Width="120" Height="18" Font.Height="-11" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Text="[Datos.&#34;importe.004&#34;]"/>
  </TfrxMasterData>
  <TfrxPageFooter Name="F" Top="100" Height="20">
    <TfrxMemoView Left="0" Top="0" Width="300" Height="18" Font.Height="-11" Text="Página [Page#] de [TotalPages#]"/>
  </TfrxPageFooter>
</TfrxReportPage></TfrxReport>)";

// Receipts: 1,000 employees, each with the ten concept lines of its own
// found through the detail band's filter.
inline const char* kMasterDetail =
    R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="215.9" PaperHeight="279.4">
  <TfrxPageHeader Name="H" Top="0" Height="24">
    <TfrxMemoView Left="0" Top="0" Width="700" Height="20" Font.Height="-13" Font.Style="1" Text="Recibos"/>
  </TfrxPageHeader>
  <TfrxMasterData Name="M" Top="40" Height="18" DataSetName="Empleados">
    <TfrxMemoView Left="0" Top="0" Width="60" Height="18" Font.Height="-11" Text="[Empleados.&#34;numero.001&#34;]"/>
    <TfrxMemoView Left="70" Top="0" Width="300" Height="18" Font.Height="-11" Text="[Empleados.&#34;nombre.002&#34;]"/>
  </TfrxMasterData>
  <TfrxDetailData Name="D" Top="70" Height="18" DataSetName="Conceptos" Filter="&lt;Conceptos.&#34;numero.001&#34;&gt; = &lt;Empleados.&#34;numero.001&#34;&gt;">
    <TfrxMemoView Left="70" Top="0" Width="300" Height="18" Font.Height="-11" Text="[Conceptos.&#34;concepto.002&#34;]"/>
    <TfrxMemoView Left="510" Top="0" Width="120" Height="18" Font.Height="-11" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Text="[Conceptos.&#34;importe.003&#34;]"/>
  </TfrxDetailData>
  <TfrxFooter Name="DF" Top="100" Height="18">
    <TfrxMemoView Left="510" Top="0" Width="120" Height="18" Font.Height="-11" HAlign="haRight" DisplayFormat.Kind="fkNumeric" DisplayFormat.FormatStr="%2.2n" Text="[SUM(&lt;Conceptos.&#34;importe.003&#34;&gt;, D)]"/>
  </TfrxFooter>
  <TfrxPageFooter Name="F" Top="140" Height="20">
    <TfrxMemoView Left="0" Top="0" Width="300" Height="18" Font.Height="-11" Text="Página [Page#] de [TotalPages#]"/>
  </TfrxPageFooter>
</TfrxReportPage></TfrxReport>)";

struct Fixture {
  QTemporaryDir dir;
  test::VectorData data;
  std::shared_ptr<Template> tpl;
  test::VectorData employees, concepts;
  std::shared_ptr<Template> receipts;
  Fixture() {
    employees.fields = {"numero.001", "nombre.002"};
    concepts.fields = {"numero.001", "concepto.002", "importe.003"};
    for (int e = 0; e < 1000; ++e) {
      employees.rows.push_back({hr::Value(e + 1), hr::Value("EMPLEADO NUMERO " + std::to_string(e + 1))});
      for (int c = 0; c < 10; ++c)
        concepts.rows.push_back({hr::Value(e + 1), hr::Value("CONCEPTO " + std::to_string(c + 1)),
                                 hr::Value(100.5 * (c + 1))});
    }
    receipts = std::make_shared<Template>(loadTemplateFromBytes(kMasterDetail, "recibos.fr3"));
    data.fields = {"numero.001", "nombre.002", "depto.003", "importe.004"};
    for (int i = 0; i < 10000; ++i)
      data.rows.push_back({hr::Value(i + 1), hr::Value("EMPLEADO NUMERO " + std::to_string(i + 1)),
                           hr::Value("DEPTO " + std::to_string(i % 37)),
                           hr::Value(1000.25 + i * 3.5)});
    tpl = std::make_shared<Template>(loadTemplateFromBytes(kTemplate, "bench.fr3"));
  }
  std::string file(const char* name) { return dir.filePath(name).toStdString(); }
};

inline Fixture& fixture() {
  static Fixture f;
  return f;
}

// The list, or the receipts.
inline PreparedReport prepare(Fixture& f, bool receipts) {
  if (receipts)
    return layoutReport(f.receipts,
                        {f.employees.source("Empleados"), f.concepts.source("Conceptos")}, {});
  return layoutReport(f.tpl, {f.data.source("Datos")}, {});
}

inline void engine(Fixture& f, bool receipts = false) {
  PreparedReport r = prepare(f, receipts);
  std::string error;
  if (!exportPdf(r, f.file("engine.pdf"), error)) throw std::runtime_error(error);
}

// The texts and rectangles of a laid-out report, drawn with no engine at all.
struct Floor {
  struct Text {
    QRectF rect;
    QString text;
    int flags;
    QFont font;
  };
  std::vector<std::vector<Text>> pages;
  QPageSize size;
};

inline Floor floorOf(Fixture& f, bool receipts = false) {
  PreparedReport r = prepare(f, receipts);
  Floor fl;
  fl.size = QPageSize(QSizeF(r.pages[0].widthMm, r.pages[0].heightMm), QPageSize::Millimeter);
  for (auto& pg : r.pages) {
    fl.pages.emplace_back();
    for (auto& it : pg.items) {
      const MemoView& m = it.memo();
      QFont font(QString::fromStdString(m.font.name));
      font.setPixelSize(static_cast<int>(m.font.pixelSize));
      font.setBold(m.font.bold);
      int flags = (m.hAlign == HAlign::Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::TextWordWrap;
      fl.pages.back().push_back({QRectF(it.rect.x + 2, it.rect.y + 1, it.rect.w - 4, it.rect.h - 2),
                                 QString::fromStdString(it.text), flags, font});
    }
  }
  return fl;
}

inline void floorDraw(Fixture& f, const Floor& fl) {
  QPdfWriter w(QString::fromStdString(f.file("floor.pdf")));
  w.setResolution(600);
  w.setPageMargins(QMarginsF(0, 0, 0, 0));
  w.setPageSize(fl.size);
  QPainter p(&w);
  double scale = w.logicalDpiX() / 96.0;
  for (size_t i = 0; i < fl.pages.size(); ++i) {
    if (i) w.newPage();
    p.save();
    p.scale(scale, scale);
    for (auto& t : fl.pages[i]) {
      p.setFont(t.font);
      p.drawText(t.rect, t.flags, t.text);
    }
    p.restore();
  }
}

}  // namespace hr::bench::pdf
