// Hostile templates run through the engine as a process: each ends with its
// message, never with a crash, a hang or memory without end.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <sys/resource.h>

#include "platform/report/tests/fixtures.h"

namespace hr::report {
namespace {

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

std::string page(const std::string& bands, const std::string& variables = {}) {
  return "<TfrxReport><Variables>" + variables +
         "</Variables><TfrxReportPage Name=\"P\" PaperWidth=\"210\" PaperHeight=\"297\">" + bands +
         "</TfrxReportPage></TfrxReport>";
}

std::string title(const std::string& text) {
  return "<TfrxReportTitle Name=\"Titulo\" Top=\"0\" Height=\"40\"><TfrxMemoView Name=\"M\" "
         "Left=\"0\" Top=\"0\" Width=\"400\" Height=\"20\" Text=\"" +
         text + "\"/></TfrxReportTitle>";
}

std::string rows(const std::string& count, const std::string& height, bool memo) {
  return "<TfrxMasterData Name=\"Filas\" Top=\"60\" Height=\"" + height + "\" RowCount=\"" +
         count + "\">" +
         (memo ? "<TfrxMemoView Left=\"0\" Top=\"0\" Width=\"200\" Height=\"18\" Text=\"[Line#]\"/>"
               : "") +
         "</TfrxMasterData>";
}

std::string variable(const std::string& name, const std::string& value) {
  return "<item Name=\"" + name + "\" Value=\"" + value + "\"/>";
}

struct Outcome {
  bool crashed = true;
  int status = -1;
  std::string err;
};

// The engine in its own process under a 2 GB address-space limit.
Outcome render(const std::string& templateFile, const std::string& pdf) {
  QProcess p;
  p.setChildProcessModifier([] {
    rlimit as{2048ull << 20, 2048ull << 20};
    setrlimit(RLIMIT_AS, &as);
  });
  p.start(HR_REPORT_RENDER, {QString::fromStdString(templateFile), QString::fromStdString(pdf)});
  Outcome r;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    r.err = "no terminó";
    return r;
  }
  r.crashed = p.exitStatus() != QProcess::NormalExit;
  r.status = p.exitCode();
  r.err = p.readAllStandardError().toStdString();
  return r;
}

TEST(Hostile, EachTemplateEndsWithItsMessage) {
  test::ScratchDir dir;
  std::string var12;
  var12 += variable("V0", "1");
  for (int i = 1; i <= 12; ++i) {
    std::string prev = "&lt;V" + std::to_string(i - 1) + "&gt;";
    var12 += variable("V" + std::to_string(i), prev + "+" + prev + "+" + prev + "+" + prev);
  }
  std::string chain;
  chain += variable("C0", "1");
  for (int i = 1; i <= 5000; ++i)
    chain += variable("C" + std::to_string(i), "&lt;C" + std::to_string(i - 1) + "&gt; + 1");
  struct Case {
    const char* name;
    std::string xml;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"2000 paréntesis", page(title("[" + repeat("(", 2000) + "1" + repeat(")", 2000) + "]")), 1,
       "el memo M: expresión anidada a más de 200 niveles"},
      {"suma de 50000 términos", page(title("[1" + repeat("+1", 50000) + "]")), 1,
       "el memo M: expresión demasiado larga: más de 1000 operaciones encadenadas"},
      {"condición de grupo anidada",
       page("<TfrxGroupHeader Name=\"G\" Height=\"20\" Condition=\"" + repeat("-", 5000) + "1\"/>"),
       1, "condición del grupo G: expresión anidada"},
      {"variable anidada", page(title("[A]"), variable("A", repeat("(", 3000) + "1" + repeat(")", 3000))),
       1, "La variable A: expresión anidada"},
      {"RowCount de cien millones", page(rows("100000000", "60", true)), 1,
       "pasa de 20000 páginas"},
      {"cien millones de bandas vacías", page(rows("100000000", "0", false)), 1,
       "pasa de 1000000 bandas"},
      {"RowCount fuera de rango", page(rows("1e20", "18", true)), 1,
       "RowCount=\"1e20\" está fuera de rango"},
      {"variable que se usa a sí misma", page(title("[A]"), variable("A", "&lt;A&gt; + 1")), 1,
       "La variable A se refiere a sí misma"},
      {"A = A+A+A+A", page(title("[A]"), variable("A", "A+A+A+A")), 1,
       "La variable A se refiere a sí misma"},
      {"dos variables en círculo",
       page(title("[A]"), variable("A", "&lt;B&gt;") + variable("B", "&lt;A&gt;")), 1,
       "(A -> B -> A)"},
      {"variables que se multiplican", page(title("[V12]"), var12), 1,
       "demasiado grande"},
      {"cadena de 5000 variables", page(title("[C5000]"), chain), 1,
       "cadena de más de 100 variables"},
      {"altura negativa", page(rows("3", "-5", true)), 1,
       "la banda Filas tiene una altura negativa (-5)"},
      {"altura NaN", page(rows("3", "NaN", true)), 1,
       "la banda Filas tiene una altura que no es válida"},
      {"banda más alta que la página", page(rows("3", "5000", true)), 1,
       "la banda Filas (altura 5000) es más alta"},
      {"memo de 10 MB", page(title(repeat("palabra ", 10 * 1024 * 1024 / 8))), 1,
       "el memo M tiene 10485760 bytes de texto"},
  };
  for (auto& c : cases) {
    std::string file = dir.write("hostil.fr3", c.xml);
    Outcome r = render(file, dir.path("hostil.pdf"));
    EXPECT_FALSE(r.crashed) << c.name << ": " << r.err;
    EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
  }
}

TEST(Hostile, AByteThatIsNotUtf8LoadsAsWindows1252WithItsPlace) {
  // "Año" written by an old designer: 0xF1 where UTF-8 needs two bytes.
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>\n"
                    "<TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"40\">\n"
                    "  <TfrxMemoView Name=\"M\" Width=\"300\" Height=\"20\" Text=\"A\xF1o y "
                    "se\xF1or\"/>\n</TfrxReportTitle></TfrxReportPage></TfrxReport>";
  Template t = loadTemplateFromBytes(xml, "viejo.fr3");
  ASSERT_FALSE(t.warnings.empty());
  EXPECT_NE(t.warnings[0].find("2 bytes que no son UTF-8 (el primero, 0xF1 en la línea 4, columna 57)"),
            std::string::npos)
      << t.warnings[0];
  PreparedReport r = layoutReport(std::make_shared<Template>(std::move(t)), {}, {});
  EXPECT_EQ(pageText(r.pages[0]), "Año y señor\n");
}

// What the engine does not draw is listed, once each, with the other
// features it leaves out: a memo's conditional highlight (attribute or
// child element), a data band's own columns and a vertical band, which is
// left out rather than laid out as a horizontal one (100 rows of 900
// pixels would be a hundred pages under the title).
TEST(Hostile, HighlightsBandColumnsAndVerticalBandsAreListed) {
  std::string xml = "<TfrxReport><TfrxReportPage Name=\"P\">"
                    "<TfrxReportTitle Name=\"T\" Height=\"40\">"
                    "<TfrxMemoView Name=\"M1\" Width=\"300\" Height=\"20\" Text=\"titulo\" "
                    "Highlight.Condition=\"1 = 1\" Highlight.Font.Color=\"255\"/>"
                    "<TfrxMemoView Name=\"M2\" Top=\"20\" Width=\"300\" Height=\"20\" Text=\"otro\">"
                    "<TfrxHighlight Condition=\"2 = 2\"/></TfrxMemoView>"
                    "</TfrxReportTitle>"
                    "<TfrxMasterData Name=\"Cols\" Height=\"20\" RowCount=\"1\" Columns=\"3\">"
                    "<TfrxMemoView Name=\"M3\" Width=\"100\" Height=\"20\" Text=\"fila\"/></TfrxMasterData>"
                    "<TfrxMasterData Name=\"Vert\" Height=\"900\" RowCount=\"100\" Vertical=\"True\">"
                    "<TfrxMemoView Name=\"M4\" Width=\"100\" Height=\"20\" Text=\"vertical\"/></TfrxMasterData>"
                    "</TfrxReportPage></TfrxReport>";
  Template t = loadTemplateFromBytes(xml, "faltan.fr3");
  const std::pair<const char*, int> listed[] = {
      {"No disponible: resaltado condicional de memos (Highlight): no se aplica (M1, 2 veces", 1},
      {"No disponible: columnas de una banda de datos (Columns): se imprime en una sola columna (Cols", 1},
      {"No disponible: bandas verticales (Vertical): no se imprimen (TfrxMasterData Vert", 1},
  };
  std::string all;
  for (const auto& w : t.warnings) all += w + "\n";
  for (const auto& [text, times] : listed) EXPECT_EQ(test::countOf(all, text), size_t(times)) << text << "\n" << all;
  PreparedReport r = layoutReport(std::make_shared<Template>(std::move(t)), {}, {});
  ASSERT_EQ(r.pages.size(), 1u);
  EXPECT_EQ(pageText(r.pages[0]), "titulo\notro\nfila\n");
}

// A template saved as UTF-16, with its byte-order mark, in either byte
// order, declaring its encoding or not: read as written, without a warning.
TEST(Hostile, AUtf16TemplateLoadsAsWritten) {
  auto utf16 = [](const std::string& utf8, bool littleEndian) {
    std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : QString::fromStdString(utf8).toStdU16String()) {
      char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
      out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return out;
  };
  const std::string body = "<TfrxReport>\n<TfrxReportPage Name=\"P\"><TfrxReportTitle Name=\"T\" Height=\"40\">\n"
                           "  <TfrxMemoView Name=\"M\" Width=\"300\" Height=\"20\" Text=\"Año y señor\"/>\n"
                           "</TfrxReportTitle></TfrxReportPage></TfrxReport>";
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"UTF-16LE declarado", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + body, true)},
      {"UTF-16BE declarado", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + body, false)},
      {"UTF-16LE sin declaración", utf16(body, true)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Template t;
    ASSERT_NO_THROW(t = loadTemplateFromBytes(c.bytes, "unicode.fr3"));
    EXPECT_TRUE(t.warnings.empty()) << t.warnings.front();
    PreparedReport r = layoutReport(std::make_shared<Template>(std::move(t)), {}, {});
    ASSERT_FALSE(r.pages.empty());
    EXPECT_EQ(pageText(r.pages[0]), "Año y señor\n");
  }
}

}  // namespace
}  // namespace hr::report
