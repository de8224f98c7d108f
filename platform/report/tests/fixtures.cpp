#include "platform/report/tests/fixtures.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <fstream>

namespace hr::report::test {

DataSource VectorData::source(const std::string& name) {
  DataSource d;
  d.name = name;
  d.fields = fields;
  d.first = [this] {
    pos = 0;
    ++firstCalls;
  };
  d.next = [this] { ++pos; };
  d.prior = [this] {
    if (pos) --pos;
  };
  d.eof = [this] { return pos >= rows.size(); };
  d.value = [this](const std::string& f) -> hr::Value {
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i] == f && pos < rows.size()) return rows[pos][i];
    return {};
  };
  return d;
}

ScratchDir::ScratchDir() {
  QTemporaryDir t;
  t.setAutoRemove(false);
  dir_ = t.path().toStdString();
}
ScratchDir::~ScratchDir() { QDir(QString::fromStdString(dir_)).removeRecursively(); }
std::string ScratchDir::path(const std::string& name) const { return dir_ + "/" + name; }
std::string ScratchDir::write(const std::string& name, const std::string& content) const {
  std::ofstream(path(name), std::ios::binary) << content;
  return path(name);
}

void ensureGuiApp() {
  static int argc = 1;
  static char name[] = "report_tests";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

std::string pdfText(const std::string& pdfFile) {
  QProcess p;
  p.start("pdftotext", {"-layout", QString::fromStdString(pdfFile), "-"});
  if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
  return p.readAllStandardOutput().toStdString();
}

size_t countOf(const std::string& s, const std::string& needle) {
  size_t n = 0;
  for (size_t p = s.find(needle); p != std::string::npos; p = s.find(needle, p + needle.size()))
    ++n;
  return n;
}

std::string groupedTemplate() {
  return R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.9">
  <Datasets><item DataSetName="Datos"/></Datasets>
  <Variables><item Name=" Quor"/><item Name="NombreE" Value="'SIN NOMBRE'"/></Variables>
  <TfrxReportPage Name="Page1" PaperWidth="215.9" PaperHeight="279.4" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Top="10" Height="30" Width="740">
      <TfrxMemoView Name="Titulo" Left="0" Top="0" Width="700" Height="24" Font.Height="-16" Font.Style="1" HAlign="haCenter" Text="Plantilla de [NombreE]"/>
    </TfrxReportTitle>
    <TfrxPageHeader Name="PageHeader1" Top="50" Height="22" Width="740">
      <TfrxMemoView Name="Cab" Left="0" Top="0" Width="300" Height="18" Frame.Typ="8" Text="ENCABEZADO [RFCE]"/>
    </TfrxPageHeader>
    <TfrxGroupHeader Name="GroupHeader1" Top="90" Height="20" Width="740" Condition="Datos.&#34;depto.001&#34;">
      <TfrxMemoView Name="GH" Left="0" Top="0" Width="300" Height="18" Text="Depto: [Datos.&#34;depto.001&#34;]"/>
    </TfrxGroupHeader>
    <TfrxMasterData Name="MasterData1" Top="130" Height="18" Width="740" DataSetName="Datos" RowCount="0">
      <TfrxMemoView Name="Nom" Left="0" Top="0" Width="300" Height="18" Text="[&#60;Datos.&#34;nombre.002&#34;&#62;]"/>
      <TfrxMemoView Name="Imp" Left="320" Top="0" Width="120" Height="18" HAlign="haRight" DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric" Text="[Datos.&#34;importe.003&#34;]"/>
    </TfrxMasterData>
    <TfrxGroupFooter Name="GroupFooter1" Top="170" Height="20" Width="740">
      <TfrxMemoView Name="GF" Left="0" Top="0" Width="440" Height="18" Text="Total [Datos.&#34;depto.001&#34;]: [FormatFloat('#,##0.00', SUM(&#60;Datos.&#34;importe.003&#34;&#62;, MasterData1))]"/>
    </TfrxGroupFooter>
    <TfrxReportSummary Name="ReportSummary1" Top="210" Height="20" Width="740">
      <TfrxMemoView Name="RS" Left="0" Top="0" Width="440" Height="18" Text="Gran total: [FormatFloat('#,##0.00', SUM(&#60;Datos.&#34;importe.003&#34;&#62;, MasterData1))] en [COUNT(MasterData1)] registros"/>
    </TfrxReportSummary>
    <TfrxPageFooter Name="PageFooter1" Top="250" Height="20" Width="740">
      <TfrxMemoView Name="PF" Left="0" Top="0" Width="300" Height="18" Text="Página [Page#] de [TotalPages#]"/>
    </TfrxPageFooter>
  </TfrxReportPage>
</TfrxReport>
)";
}

}  // namespace hr::report::test
