// One small template per feature, printed to PDF and read back with
// pdftotext: each prints values that only the feature produces, in an order
// only the feature gives.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "platform/report/layout.h"
#include "platform/report/paint.h"
#include "platform/report/tests/fixtures.h"

namespace hr::report {
namespace {

using test::countOf;

std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"')
      out += "&#34;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '&')
      out += "&amp;";
    else
      out += c;
  }
  return out;
}

std::string memo(const std::string& text, double top = 0, const std::string& extra = {},
                 double left = 0, double width = 400) {
  return "<TfrxMemoView Name=\"M" + std::to_string(static_cast<int>(left + top * 7)) +
         "\" Left=\"" + std::to_string(left) + "\" Top=\"" + std::to_string(top) + "\" Width=\"" +
         std::to_string(width) + "\" Height=\"18\" Text=\"" + escape(text) + "\" " + extra + "/>";
}

std::string band(const std::string& cls, const std::string& name, double top, double height,
                 const std::string& attrs, const std::string& content) {
  return "<" + cls + " Name=\"" + name + "\" Top=\"" + std::to_string(top) + "\" Height=\"" +
         std::to_string(height) + "\" " + attrs + ">" + content + "</" + cls + ">";
}

std::string report(const std::string& pages) { return "<TfrxReport>" + pages + "</TfrxReport>"; }

std::string page(const std::string& bands, const std::string& paper = "PaperHeight=\"297\"") {
  return "<TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" " + paper + ">" + bands +
         "</TfrxReportPage>";
}

std::string field(const std::string& ds, const std::string& f) { return "<" + ds + ".\"" + f + "\">"; }

struct Data {
  std::string name;
  test::VectorData rows;
};

Data data(const std::string& name, std::vector<std::string> fields,
          std::vector<std::vector<hr::Value>> rows) {
  Data d{name, {}};
  d.rows.fields = std::move(fields);
  d.rows.rows = std::move(rows);
  return d;
}

hr::Value V(const char* s) { return hr::Value(s); }
hr::Value V(double n) { return hr::Value(n); }

struct Printed {
  PreparedReport prepared;
  std::string text;  // pdftotext -layout of the PDF
  std::vector<std::string> pages;
};

Printed print(const std::string& xml, std::vector<Data>& sets, std::vector<Variable> vars = {}) {
  test::ensureGuiApp();
  test::ScratchDir dir;
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(xml, "prueba.fr3"));
  std::vector<DataSource> sources;
  for (auto& s : sets) sources.push_back(s.rows.source(s.name));
  Printed p{layoutReport(tpl, sources, vars), {}, {}};
  std::string error;
  EXPECT_TRUE(exportPdf(p.prepared, dir.path("r.pdf"), error)) << error;
  p.text = test::pdfText(dir.path("r.pdf"));
  size_t at = 0;
  for (size_t ff = p.text.find('\f'); ff != std::string::npos; ff = p.text.find('\f', at)) {
    p.pages.push_back(p.text.substr(at, ff - at));
    at = ff + 1;
  }
  return p;
}

// Each text found after the one before it; the message says which was not.
::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& seq) {
  size_t at = 0;
  for (auto& s : seq) {
    size_t p = text.find(s, at);
    if (p == std::string::npos)
      return ::testing::AssertionFailure() << "\"" << s << "\" missing or out of order in:\n" << text;
    at = p + s.size();
  }
  return ::testing::AssertionSuccess();
}

TEST(Bands, DataSetNamesWithBlanksAndAccents) {
  std::string xml = report(page(
      band("TfrxReportTitle", "T", 0, 20, "", memo("EJERCICIO [Año Fiscal.\"ejercicio.001\"]")) +
      band("TfrxGroupHeader", "G", 30, 20, "Condition=\"SQL Mestre.&#34;CAMPO.001&#34;\"",
           memo("GRUPO [SQL Mestre.\"CAMPO.001\"]")) +
      band("TfrxMasterData", "D", 60, 20, "DataSetName=\"SQL Mestre\"",
           memo("FILA [SQL Mestre.\"CAMPO.001\"]-[SQL Mestre.\"VALOR.002\"] "
                "[IIF(SQL Mestre.\"VALOR.002\" > 1, 'alto', 'bajo')]")) +
      band("TfrxGroupFooter", "GF", 90, 20, "",
           memo("SUMA [SUM(SQL Mestre.\"VALOR.002\", D)] [Educación.\"x.001\"]"))));
  std::vector<Data> sets{
      data("SQL Mestre", {"CAMPO.001", "VALOR.002"},
           {{V("A"), V(1)}, {V("A"), V(2)}, {V("B"), V(5)}}),
      data("Año Fiscal", {"ejercicio.001"}, {{V(2026)}}),
      data("Educación", {"x.001"}, {{V("ok")}})};
  Printed p = print(xml, sets);
  EXPECT_TRUE(inOrder(p.text, {"EJERCICIO 2026", "GRUPO A", "FILA A-1 bajo", "FILA A-2 alto",
                               "SUMA 3 ok", "GRUPO B", "FILA B-5 alto", "SUMA 5 ok"}));
  EXPECT_TRUE(p.prepared.warnings.empty()) << p.prepared.warnings[0];
}

// Employees with their concept lines, as a receipt prints them.
std::vector<Data> receipts() {
  return {data("Empleados", {"id.001", "nombre.002"}, {{V(1), V("ANA")}, {V(2), V("LUIS")}}),
          data("Conceptos", {"emp.001", "concepto.002", "importe.003"},
               {{V(1), V("SUELDO"), V(100)},
                {V(2), V("SUELDO"), V(200)},
                {V(1), V("BONO"), V(50)},
                {V(9), V("VALES"), V(7)}}),
          data("Empresa", {"nombre.001"}, {{V("ACME")}, {V("OTRA")}})};
}

TEST(Bands, DetailRowsForEachMasterRowWithAHeaderBetween) {
  std::string xml = report(page(
      band("TfrxReportTitle", "T", 0, 20, "", memo("EMPRESA [Empresa.\"nombre.001\"]")) +
      band("TfrxMasterData", "Maestro", 30, 20, "DataSetName=\"Empleados\"",
           memo("EMP [Empleados.\"nombre.002\"]")) +
      band("TfrxHeader", "Cab", 60, 20, "", memo("CONCEPTOS DE [Empleados.\"nombre.002\"]")) +
      band("TfrxDetailData", "Detalle", 90, 20,
           "DataSetName=\"Conceptos\" Filter=\"" +
               escape(field("Conceptos", "emp.001") + " = " + field("Empleados", "id.001")) + "\"",
           memo("[Conceptos.\"concepto.002\"] [Conceptos.\"importe.003\"]")) +
      band("TfrxFooter", "Pie", 120, 20, "",
           memo("TOTAL [Empleados.\"nombre.002\"] [SUM(<Conceptos.\"importe.003\">, Detalle)]"))));
  std::vector<Data> sets = receipts();
  Printed p = print(xml, sets);
  EXPECT_TRUE(inOrder(p.text, {"EMPRESA ACME", "EMP ANA", "CONCEPTOS DE ANA", "SUELDO 100",
                               "BONO 50", "TOTAL ANA 150", "EMP LUIS", "CONCEPTOS DE LUIS",
                               "SUELDO 200", "TOTAL LUIS 200"}));
  EXPECT_EQ(countOf(p.text, "VALES"), 0u);  // no employee 9
  EXPECT_EQ(countOf(p.text, "OTRA"), 0u);   // a data set no band walks shows its first row
}

TEST(Bands, AMasterRowWithoutDetailRowsPrintsOnlyWhenTheBandSaysSo) {
  for (bool shown : {false, true}) {
    std::string xml = report(page(
        band("TfrxMasterData", "Maestro", 0, 20,
             std::string("DataSetName=\"Empleados\" PrintIfDetailEmpty=\"") + (shown ? "True" : "False") + "\"",
             memo("EMP [Empleados.\"nombre.002\"]")) +
        band("TfrxDetailData", "Detalle", 30, 20,
             "DataSetName=\"Conceptos\" Filter=\"" +
                 escape(field("Conceptos", "emp.001") + " = " + field("Empleados", "id.001")) + "\"",
             memo("[Conceptos.\"concepto.002\"]"))));
    std::vector<Data> sets = receipts();
    sets[0].rows.rows.push_back({V(3), V("EVA")});  // no concept lines
    Printed p = print(xml, sets);
    EXPECT_TRUE(inOrder(p.text, {"EMP ANA", "BONO", "EMP LUIS", "SUELDO"}));
    EXPECT_EQ(countOf(p.text, "EMP EVA"), shown ? 1u : 0u) << p.text;
  }
}

TEST(Bands, SubDetailRunsForEachDetailRow) {
  std::string xml = report(page(
      band("TfrxMasterData", "Depto", 0, 20, "DataSetName=\"Deptos\"",
           memo("DEPTO [Deptos.\"d.001\"]")) +
      band("TfrxDetailData", "Emp", 30, 20,
           "DataSetName=\"Empleados\" Filter=\"" +
               escape(field("Empleados", "depto.003") + " = " + field("Deptos", "d.001")) + "\"",
           memo("EMP [Empleados.\"nombre.002\"]", 0, "", 20)) +
      band("TfrxSubdetailData", "Con", 60, 20,
           "DataSetName=\"Conceptos\" Filter=\"" +
               escape(field("Conceptos", "emp.001") + " = " + field("Empleados", "id.001")) + "\"",
           memo("CON [Conceptos.\"concepto.002\"]", 0, "", 40)) +
      band("TfrxFooter", "PieCon", 90, 20, "", memo("FIN CON", 0, "", 40)) +
      band("TfrxFooter", "PieEmp", 120, 20, "", memo("FIN EMP", 0, "", 20)) +
      band("TfrxFooter", "PieDepto", 150, 20, "", memo("FIN DEPTO [Deptos.\"d.001\"]"))));
  std::vector<Data> sets = receipts();
  sets[0].rows.fields.push_back("depto.003");
  sets[0].rows.rows[0].push_back(V("X"));
  sets[0].rows.rows[1].push_back(V("Y"));
  sets.push_back(data("Deptos", {"d.001"}, {{V("Y")}, {V("X")}}));
  Printed p = print(xml, sets);
  EXPECT_TRUE(inOrder(p.text, {"DEPTO Y", "EMP LUIS", "CON SUELDO", "FIN CON", "FIN EMP",
                               "DEPTO X", "EMP ANA", "CON SUELDO", "CON BONO", "FIN CON",
                               "FIN EMP", "FIN DEPTO X"}));
  // Each footer closes its own level: the master's once, after all rows.
  EXPECT_EQ(countOf(p.text, "FIN DEPTO"), 1u);
  EXPECT_EQ(countOf(p.text, "FIN EMP"), 2u);
  EXPECT_EQ(countOf(p.text, "CON "), 3u);
}

TEST(Bands, FilterChildBandAndStartNewPage) {
  test::VectorData numbers;
  std::vector<std::vector<hr::Value>> rows;
  for (int i = 1; i <= 50; ++i) rows.push_back({V(i)});
  struct Case {
    const char* name;
    std::string bands;
    std::vector<std::string> order;
    const char* counted;
    size_t count, pages;
  };
  const Case cases[] = {
      {"filtro",
       band("TfrxMasterData", "D", 0, 20, "DataSetName=\"Datos\" Filter=\"&lt;Datos.&#34;n.001&#34;&gt; mod 5 = 0\"",
            memo("FILA [Datos.\"n.001\"].")),
       {"FILA 5.", "FILA 10.", "FILA 45.", "FILA 50."}, "FILA ", 10, 1},
      {"banda hija",
       band("TfrxMasterData", "D", 0, 20, "DataSetName=\"Datos\" Child=\"Hija\" Filter=\"&lt;Datos.&#34;n.001&#34;&gt; &lt; 3\"",
            memo("FILA [Datos.\"n.001\"].")) +
           band("TfrxChild", "Hija", 40, 20, "", memo("HIJA [Datos.\"n.001\"].")),
       {"FILA 1.", "HIJA 1.", "FILA 2.", "HIJA 2."}, "HIJA ", 2, 1},
      {"cada grupo en su página",
       band("TfrxGroupHeader", "G", 0, 20, "StartNewPage=\"True\" Condition=\"&lt;Datos.&#34;n.001&#34;&gt; div 20\"",
            memo("GRUPO [Datos.\"n.001\"]")) +
           band("TfrxMasterData", "D", 30, 20, "DataSetName=\"Datos\"", memo("FILA [Datos.\"n.001\"].")),
       {"GRUPO 1", "FILA 19.", "GRUPO 20", "FILA 39.", "GRUPO 40", "FILA 50."}, "GRUPO ", 3, 3},
  };
  for (auto& c : cases) {
    std::vector<Data> sets{data("Datos", {"n.001"}, rows)};
    Printed p = print(report(page(c.bands)), sets);
    EXPECT_TRUE(inOrder(p.text, c.order)) << c.name;
    EXPECT_EQ(countOf(p.text, c.counted), c.count) << c.name;
    EXPECT_EQ(p.pages.size(), c.pages) << c.name;
  }
}

TEST(Bands, SubreportPrintsItsPageInline) {
  std::string sub = "<TfrxSubreport Name=\"Sub\" Left=\"40\" Top=\"20\" Width=\"300\" Height=\"20\" Page=\"Page2\"/>";
  std::string xml = report(
      page(band("TfrxReportTitle", "T", 0, 20, "", memo("ANTES")) +
           band("TfrxMasterData", "D", 30, 40, "DataSetName=\"Empleados\"",
                memo("EMP [Empleados.\"nombre.002\"]") + sub) +
           band("TfrxReportSummary", "S", 100, 20, "", memo("DESPUES"))) +
      "<TfrxReportPage Name=\"Page2\">" +
      band("TfrxMasterData", "SD", 0, 20,
           "DataSetName=\"Conceptos\" Filter=\"" +
               escape(field("Conceptos", "emp.001") + " = " + field("Empleados", "id.001")) + "\"",
           memo("LINEA [Conceptos.\"concepto.002\"]")) +
      "</TfrxReportPage>");
  std::vector<Data> sets = receipts();
  Printed p = print(xml, sets);
  EXPECT_TRUE(inOrder(p.text, {"ANTES", "EMP ANA", "LINEA SUELDO", "LINEA BONO", "EMP LUIS",
                               "LINEA SUELDO", "DESPUES"}));
  EXPECT_EQ(p.pages.size(), 1u);  // the sub-report's page is not a page of its own
  // The lines sit where the object is: 40 pixels in from the margin.
  for (auto& it : p.prepared.pages[0].items) {
    if (it.text.rfind("LINEA", 0) == 0) {
      EXPECT_NEAR(it.rect.x, 10 * kPixelsPerMm + 40, 0.01);
    }
  }
}

TEST(Bands, ASubreportInTheTitleIsToldNotDropped) {
  std::string xml = report(
      page(band("TfrxReportTitle", "T", 0, 40, "",
                memo("TITULO") + "<TfrxSubreport Name=\"SubTitulo\" Top=\"20\" Page=\"Page2\"/>")) +
      "<TfrxReportPage Name=\"Page2\">" + band("TfrxMasterData", "SD", 0, 20, "RowCount=\"1\"", memo("DENTRO")) +
      "</TfrxReportPage>");
  std::vector<Data> none;
  Printed p = print(xml, none);
  EXPECT_NE(p.text.find("TITULO"), std::string::npos);
  ASSERT_EQ(p.prepared.warnings.size(), 1u);
  EXPECT_NE(p.prepared.warnings[0].find("subreporte SubTitulo en la banda T"), std::string::npos)
      << p.prepared.warnings[0];
}

TEST(Bands, SubreportThatIncludesItselfStops) {
  std::string xml = report(
      page(band("TfrxMasterData", "D", 0, 20, "RowCount=\"1\"",
                memo("X") + "<TfrxSubreport Name=\"Otro\" Page=\"Page2\"/>")) +
      "<TfrxReportPage Name=\"Page2\">" +
      band("TfrxMasterData", "D2", 0, 20, "RowCount=\"1\"",
           memo("Y") + "<TfrxSubreport Name=\"Yo\" Page=\"Page2\"/>") +
      "</TfrxReportPage>");
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(xml, "t.fr3"));
  try {
    layoutReport(tpl, {}, {});
    ADD_FAILURE() << "laid out";
  } catch (const LayoutError& e) {
    EXPECT_NE(std::string(e.what()).find("El subreporte Yo se anida a más de 8 niveles"),
              std::string::npos)
        << e.what();
  }
}

// Groups of six rows on a page with room for about two groups.
std::vector<Data> groupsOfSix(int groups) {
  std::vector<std::vector<hr::Value>> rows;
  for (int g = 0; g < groups; ++g)
    for (int i = 1; i <= 6; ++i)
      rows.push_back({hr::Value(std::string(1, static_cast<char>('A' + g))),
                      hr::Value(std::string(1, static_cast<char>('A' + g)) + std::to_string(i))});
  return {data("Datos", {"g.001", "n.002"}, rows)};
}

TEST(Bands, KeepTogetherMovesAWholeGroupToTheNextPage) {
  for (bool keep : {false, true}) {
    std::string xml = report(page(
        band("TfrxReportTitle", "T", 0, 100, "", memo("TITULO")) +
            band("TfrxGroupHeader", "G", 120, 20,
                 std::string("Condition=\"Datos.&#34;g.001&#34;\" KeepTogether=\"") +
                     (keep ? "True" : "False") + "\"",
                 memo("GRUPO [Datos.\"g.001\"]")) +
            band("TfrxMasterData", "D", 150, 20, "DataSetName=\"Datos\"", memo("FILA [Datos.\"n.002\"]")) +
            band("TfrxGroupFooter", "GF", 180, 20, "", memo("FIN [Datos.\"g.001\"]")),
        "PaperHeight=\"100\" TopMargin=\"5\" BottomMargin=\"5\""));
    std::vector<Data> sets = groupsOfSix(3);
    Printed p = print(xml, sets);
    ASSERT_GE(p.pages.size(), 2u);
    if (keep) {
      EXPECT_EQ(countOf(p.pages[0], "GRUPO B"), 0u) << p.text;
      EXPECT_TRUE(inOrder(p.pages[1], {"GRUPO B", "FILA B1", "FILA B6", "FIN B"}));
    } else {
      EXPECT_EQ(countOf(p.pages[0], "GRUPO B"), 1u) << p.text;  // the break falls inside B
      EXPECT_EQ(countOf(p.pages[0], "FIN B"), 0u);
    }
    EXPECT_EQ(countOf(p.text, "FILA "), 18u);
  }
}

TEST(Bands, ReprintedGroupHeaderHeadsEveryPageOfItsGroup) {
  std::string xml = report(page(
      band("TfrxGroupHeader", "G", 0, 20, "Condition=\"Datos.&#34;g.001&#34;\" ReprintOnNewPage=\"True\"",
           memo("ENCABEZADO [Datos.\"g.001\"]")) +
          band("TfrxMasterData", "D", 30, 20, "DataSetName=\"Datos\"", memo("FILA [Datos.\"n.002\"]")),
      "PaperHeight=\"100\" TopMargin=\"5\" BottomMargin=\"5\""));
  std::vector<std::vector<hr::Value>> rows;
  for (int i = 1; i <= 40; ++i) rows.push_back({V("A"), hr::Value("A" + std::to_string(i))});
  std::vector<Data> sets{data("Datos", {"g.001", "n.002"}, rows)};
  Printed p = print(xml, sets);
  ASSERT_GE(p.pages.size(), 3u);
  for (auto& pg : p.pages) EXPECT_TRUE(inOrder(pg, {"ENCABEZADO A", "FILA A"}));
  EXPECT_EQ(countOf(p.text, "ENCABEZADO A"), p.pages.size());
  EXPECT_EQ(countOf(p.text, "FILA A"), 40u);
}

TEST(Bands, TwoColumnsFillTheFirstColumnThenTheSecond) {
  std::string xml = report(page(
      band("TfrxPageHeader", "PH", 0, 20, "", memo("CABECERA")) +
          band("TfrxMasterData", "D", 30, 20, "RowCount=\"30\"", memo("R[Line#].", 0, "", 0, 200)),
      "PaperHeight=\"150\" Columns=\"2\" ColumnWidth=\"95\""));
  std::vector<Data> none;
  Printed p = print(xml, none);
  ASSERT_EQ(p.prepared.pages.size(), 1u) << p.text;  // one column would need two pages
  size_t first = 0;
  double left = 10 * kPixelsPerMm, second = left + 95 * kPixelsPerMm;
  for (auto& it : p.prepared.pages[0].items) {
    if (it.text.rfind("R", 0) != 0) continue;
    if (std::abs(it.rect.x - left) < 0.01) {
      ++first;
    } else {
      EXPECT_NEAR(it.rect.x, second, 0.01) << it.text;
    }
  }
  ASSERT_GT(first, 5u);
  ASSERT_LT(first, 30u);
  // Side by side on the sheet: row 1 and the first row of column two.
  std::string line1 = p.text.substr(p.text.find("R1."), p.text.find('\n', p.text.find("R1.")) - p.text.find("R1."));
  EXPECT_NE(line1.find("R" + std::to_string(first + 1) + "."), std::string::npos) << p.text;
}

TEST(Bands, AStretchedMemoSplitsAcrossPagesWithoutLosingAWord) {
  std::string words;
  for (int i = 1; i <= 20000; ++i) {
    char w[16];
    std::snprintf(w, sizeof w, "w%05d ", i);
    words += w;
  }
  std::string xml = report(page(
      band("TfrxReportTitle", "T", 0, 20, "", memo("INICIO")) +
      band("TfrxMasterData", "D", 30, 20, "RowCount=\"1\" Stretched=\"True\"",
           memo(words, 0, "StretchMode=\"smActualHeight\"", 0, 500)) +
      band("TfrxReportSummary", "S", 60, 20, "", memo("FIN"))));
  std::vector<Data> none;
  Printed p = print(xml, none);
  EXPECT_GT(p.pages.size(), 10u);
  std::regex word("w(\\d{5})");
  int expected = 1;
  bool ordered = true;
  for (auto it = std::sregex_iterator(p.text.begin(), p.text.end(), word); it != std::sregex_iterator(); ++it)
    ordered = ordered && std::stoi((*it)[1]) == expected++;
  EXPECT_TRUE(ordered);
  EXPECT_EQ(expected - 1, 20000);
  EXPECT_TRUE(inOrder(p.text, {"INICIO", "w00001", "w20000", "FIN"}));
}

TEST(Bands, HeaderTotalsAreTheirOwnGroupsNotThePreviousOne) {
  std::string xml = report(page(
      band("TfrxReportTitle", "T", 0, 20, "", memo("TOTAL GENERAL [SUM(<Datos.\"v.002\">, D)] EN [COUNT(D)]")) +
      band("TfrxGroupHeader", "G", 30, 20, "Condition=\"Datos.&#34;g.001&#34;\"",
           memo("CABECERA [Datos.\"g.001\"] SUMA [SUM(<Datos.\"v.002\">, D)]")) +
      band("TfrxMasterData", "D", 60, 20, "DataSetName=\"Datos\"", memo("FILA [Datos.\"v.002\"]")) +
      band("TfrxGroupFooter", "GF", 90, 20, "", memo("PIE [SUM(<Datos.\"v.002\">, D)]")) +
      band("TfrxPageHeader", "PH", 120, 20, "", memo("HOJA [Page#] SUMA [SUM(<Datos.\"v.002\">, D)]"))));
  std::vector<Data> sets{data("Datos", {"g.001", "v.002"},
                              {{V("A"), V(1)}, {V("A"), V(2)}, {V("B"), V(5)}, {V("C"), V(10)}})};
  Printed p = print(xml, sets);
  EXPECT_TRUE(inOrder(p.text, {"TOTAL GENERAL 18 EN 4", "HOJA 1 SUMA 18", "CABECERA A SUMA 3", "FILA 1", "FILA 2",
                               "PIE 3", "CABECERA B SUMA 5", "FILA 5", "PIE 5",
                               "CABECERA C SUMA 10", "PIE 10"}));
}

TEST(Bands, AMasterPrintsTheTotalOfItsOwnDetailRows) {
  std::string xml = report(page(
      band("TfrxMasterData", "Maestro", 0, 20, "DataSetName=\"Empleados\"",
           memo("EMP [Empleados.\"nombre.002\"] NETO [SUM(<Conceptos.\"importe.003\">, Detalle)]")) +
      band("TfrxDetailData", "Detalle", 30, 20,
           "DataSetName=\"Conceptos\" Filter=\"" +
               escape(field("Conceptos", "emp.001") + " = " + field("Empleados", "id.001")) + "\"",
           memo("[Conceptos.\"concepto.002\"]"))));
  std::vector<Data> sets = receipts();
  Printed p = print(xml, sets);
  EXPECT_TRUE(inOrder(p.text, {"EMP ANA NETO 150", "SUELDO", "BONO", "EMP LUIS NETO 200", "SUELDO"}));
}

TEST(Bands, AutoWidthWidensTheMemoToItsText) {
  std::string xml = report(page(band("TfrxReportTitle", "T", 0, 20, "",
                                     memo("UN TEXTO BASTANTE LARGO", 0, "AutoWidth=\"True\" WordWrap=\"False\"", 0, 20) +
                                         memo("CORTO", 0, "", 300, 20))));
  std::vector<Data> none;
  Printed p = print(xml, none);
  auto& items = p.prepared.pages[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_GT(items[0].rect.w, 100);
  EXPECT_DOUBLE_EQ(items[1].rect.w, 20);
}

// The layout of a master–detail template with groups, compared with a
// stored copy; HR_UPDATE_GOLDEN=1 rewrites it after a deliberate change.
TEST(Bands, MasterDetailWithGroupsKeepsItsLayout) {
  std::string xml = report(page(
      band("TfrxPageHeader", "Cabecera", 0, 20, "", memo("RECIBOS [Page#]")) +
      band("TfrxGroupHeader", "Depto", 30, 20, "Condition=\"Empleados.&#34;depto.003&#34;\"",
           memo("DEPTO [Empleados.\"depto.003\"] NETO [SUM(<Conceptos.\"importe.003\">, Detalle)]")) +
      band("TfrxMasterData", "Maestro", 60, 20, "DataSetName=\"Empleados\"",
           memo("EMP [Empleados.\"nombre.002\"]")) +
      band("TfrxHeader", "CabDetalle", 90, 16, "", memo("CONCEPTO", 0, "", 20)) +
      band("TfrxDetailData", "Detalle", 110, 16,
           "DataSetName=\"Conceptos\" Filter=\"" +
               escape(field("Conceptos", "emp.001") + " = " + field("Empleados", "id.001")) + "\"",
           memo("[Conceptos.\"concepto.002\"] [Conceptos.\"importe.003\"]", 0, "", 20)) +
      band("TfrxFooter", "PieDetalle", 130, 16, "", memo("NETO [SUM(<Conceptos.\"importe.003\">, Detalle)]", 0, "", 20)) +
      band("TfrxGroupFooter", "PieDepto", 150, 20, "", memo("FIN DEPTO [Empleados.\"depto.003\"]"))));
  std::vector<Data> sets{
      data("Empleados", {"id.001", "nombre.002", "depto.003"},
           {{V(1), V("ANA"), V("VENTAS")}, {V(2), V("LUIS"), V("VENTAS")}, {V(3), V("EVA"), V("TALLER")}}),
      data("Conceptos", {"emp.001", "concepto.002", "importe.003"},
           {{V(1), V("SUELDO"), V(100)}, {V(2), V("SUELDO"), V(200)}, {V(1), V("BONO"), V(50)},
            {V(3), V("SUELDO"), V(300)}, {V(3), V("DESPENSA"), V(30)}})};
  std::vector<DataSource> sources;
  for (auto& s : sets) sources.push_back(s.rows.source(s.name));
  auto tpl = std::make_shared<Template>(loadTemplateFromBytes(xml, "recibos.fr3"));
  std::string actual = dump(layoutReport(tpl, sources, {}));
  std::string golden = std::string(HR_REPORT_SOURCE_DIR) + "/tests/golden/maestro_detalle.txt";
  if (std::getenv("HR_UPDATE_GOLDEN")) std::ofstream(golden, std::ios::binary) << actual;
  std::ifstream in(golden, std::ios::binary);
  EXPECT_EQ(actual, std::string(std::istreambuf_iterator<char>(in), {}));
  EXPECT_TRUE(inOrder(actual, {"DEPTO VENTAS NETO 350", "EMP ANA", "CONCEPTO", "SUELDO 100",
                               "BONO 50", "NETO 150", "EMP LUIS", "SUELDO 200", "NETO 200",
                               "FIN DEPTO VENTAS", "DEPTO TALLER NETO 330", "EMP EVA"}));
}

}  // namespace
}  // namespace hr::report

namespace hr::report {
namespace {

TEST(Functions, EachFamilyPrintsWhatTheDesignerDocuments) {
  const std::pair<const char*, const char*> cases[] = {
      // dates: the row's date is Saturday 31/01/2026
      {"[YearOf(<D.\"f.001\">)]-[MonthOf(<D.\"f.001\">)]-[DayOf(<D.\"f.001\">)]", "2026-1-31"},
      {"[DateToStr(IncMonth(<D.\"f.001\">, 1))]", "28/02/2026"},
      {"[DateToStr(IncMonth(<D.\"f.001\">, -13))]", "31/12/2024"},
      {"[DayOfWeek(<D.\"f.001\">)]", "7"},
      {"[DateToStr(StrToDate('15/09/2026') + 1)]", "16/09/2026"},
      {"[IIF(YearOf(Date) >= 2026, 'hoy', 'antes')] [Length(Time)] [YearOf(Now) = YearOf(Date())]",
       "hoy 8 True"},
      // texts
      {"[Pos('de', 'maría de la o')] [Pos('x', 'abc')]", "7 0"},
      {"[Copy('Nómina', 2, 3)] [Length('Año')]", "ómi 3"},
      {"<[Trim('  x  ')]> [UpperCase('josé')] [LowerCase('ÑU')]", "<x> JOSÉ ñu"},
      {"[NameCase('maría DE la o')]", "María De La O"},
      {"[StringReplace('a-b-c', '-', '+', [rfReplaceAll])] [StringReplace('a-b-c', '-', '+', [])] "
       "[StringReplace('A-b', 'a', 'x', [rfIgnoreCase])]",
       "a+b+c a+b-c x-b"},
      // numbers, with the suite's Mexican conventions
      {"[StrToInt('42') + 1] [StrToFloat('2.5') * 2] [IntToStr(7)] [FloatToStr(1.5)]", "43 5 7 1.5"},
      {"[Format('%s debe %2.2m', ['ANA', <D.\"n.002\">])]", "ANA debe $1,234.57"},
      {"[Format('%n y %d%%', [1234567.891, 15])]", "1,234,567.89 y 15%"},
      {"[Round(2.5)] [Trunc(-2.7)] [Frac(2.75)] [Abs(-3)]", "3 -2 0.75 3"},
      {"[Min(4, 9)] [Max(<D.\"n.002\">, 10)] [Min(<D.\"n.002\">, <D.\"m.003\">)]", "4 1234.567 -1234.567"},
  };
  std::string memos;
  double top = 0;
  for (size_t i = 0; i < std::size(cases); ++i, top += 20)
    memos += memo("F" + std::to_string(i + 10) + " " + cases[i].first, top, "", 0, 700);
  memos += memo("MONEDA [D.\"m.003\"]", top, "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2m\"");
  memos += memo("Total <%1+1%> [sin expresión]", top += 20, "ExpressionDelimiters=\"&lt;%,%&gt;\"");
  memos += memo("<b>negrita</b> y <font color=\"red\">rojo</font><br>otra línea", top += 20,
                "AllowHTMLTags=\"True\"");
  std::string xml = report(page(band("TfrxReportTitle", "T", 0, top + 60, "", memos)));
  std::vector<Data> sets{data("D", {"f.001", "n.002", "m.003"},
                              {{hr::Value(hr::Date::fromYmd(2026, 1, 31)), V(1234.567), V(-1234.567)}})};
  Printed p = print(xml, sets);
  std::vector<std::string> expected;
  for (size_t i = 0; i < std::size(cases); ++i)
    expected.push_back("F" + std::to_string(i + 10) + " " + cases[i].second);
  expected.push_back("MONEDA -$1,234.57");
  expected.push_back("Total 2 [sin expresión]");
  expected.push_back("negrita y rojo");
  expected.push_back("otra línea");
  EXPECT_TRUE(inOrder(p.text, expected));
  EXPECT_EQ(countOf(p.text, "<b>"), 0u);
  EXPECT_TRUE(p.prepared.warnings.empty()) << p.prepared.warnings[0];
}

}  // namespace
}  // namespace hr::report
