// Reads .fr3 XML into the typed template. Elements the engine does not know
// are skipped and listed in the template's warnings; unknown attributes are
// never read.
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/core/text.h"
#include "platform/report/template.h"

namespace hr::report {

namespace {

class Attrs {
 public:
  explicit Attrs(const QXmlStreamAttributes& a) {
    for (const auto& x : a)
      map_[x.name().toString().toStdString()] = x.value().toString().toStdString();
  }
  const std::string* find(const char* key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  std::string text(const char* key, std::string def = {}) const {
    auto* v = find(key);
    return v ? *v : def;
  }
  // Some designers write numbers with a decimal comma.
  double number(const char* key, double def = 0) const {
    auto* v = find(key);
    if (!v) return def;
    std::string s = *v;
    std::replace(s.begin(), s.end(), ',', '.');
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    // "nan", "inf" and numbers past a double are no number of a template.
    return end == s.c_str() || !std::isfinite(d) ? def : d;
  }
  bool flag(const char* key, bool def) const {
    auto* v = find(key);
    if (!v) return def;
    std::string u = hr::Upper(*v);
    return u == "TRUE" || u == "1";
  }

 private:
  std::map<std::string, std::string> map_;
};

// Delphi TColor: 0x00BBGGRR; negative values are system colours; clNone
// means no colour at all.
std::optional<uint32_t> color(const Attrs& a, const char* key, std::optional<uint32_t> def) {
  auto* v = a.find(key);
  if (!v) return def;
  char* end = nullptr;
  long long n = std::strtoll(v->c_str(), &end, 10);
  if (end == v->c_str()) {
    std::string u = hr::Upper(*v);
    if (u == "CLNONE") return std::nullopt;
    if (u == "CLWHITE") return 0xFFFFFF;
    if (u == "CLBLACK") return 0;
    return def;
  }
  if (n == 0x1FFFFFFF) return std::nullopt;
  if (n < 0) {
    switch (n & 0xFF) {
      case 5:
        return 0xFFFFFF;  // clWindow
      case 15:
        return 0xF0F0F0;  // clBtnFace
      default:
        return 0x000000;  // text colours
    }
  }
  uint32_t c = static_cast<uint32_t>(n);
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

Rect rectOf(const Attrs& a) {
  return {a.number("Left"), a.number("Top"), a.number("Width"), a.number("Height")};
}

// Bit sets are written as numbers or as Delphi set names.
int bits(const std::string& text, std::initializer_list<std::pair<const char*, int>> names) {
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str()) return static_cast<int>(std::clamp(n, -2147483648L, 2147483647L));
  std::string u = hr::Upper(text);
  int out = 0;
  for (auto& [name, bit] : names)
    if (u.find(name) != std::string::npos) out |= bit;
  return out;
}

Font fontOf(const Attrs& a) {
  Font f;
  f.name = a.text("Font.Name", f.name);
  if (a.find("Font.Height"))
    f.pixelSize = std::abs(a.number("Font.Height", -13));
  else if (a.find("Font.Size"))
    f.pixelSize = a.number("Font.Size", 10) * 96.0 / 72.0;
  if (f.pixelSize < 1) f.pixelSize = 13;
  int style = bits(a.text("Font.Style", "0"),
                   {{"FSBOLD", 1}, {"FSITALIC", 2}, {"FSUNDERLINE", 4}, {"FSSTRIKEOUT", 8}});
  f.bold = style & 1;
  f.italic = style & 2;
  f.underline = style & 4;
  f.strikeOut = style & 8;
  f.color = color(a, "Font.Color", 0).value_or(0);
  return f;
}

Frame frameOf(const Attrs& a) {
  Frame fr;
  fr.sides = bits(a.text("Frame.Typ", "0"), {{"FTLEFT", Frame::Left},
                                             {"FTRIGHT", Frame::Right},
                                             {"FTTOP", Frame::Top},
                                             {"FTBOTTOM", Frame::Bottom}});
  fr.width = a.number("Frame.Width", 1);
  fr.color = color(a, "Frame.Color", 0).value_or(0);
  return fr;
}

std::string fromHex(const std::string& hex) {
  std::string out;
  out.reserve(hex.size() / 2);
  int hi = -1;
  for (char c : hex) {
    int v = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                   : -1;
    if (v < 0) continue;
    if (hi < 0) {
      hi = v;
    } else {
      out += static_cast<char>(hi * 16 + v);
      hi = -1;
    }
  }
  return out;
}

// Delphi stores a picture as its graphic class name (a short string) and
// the graphic's data; bitmaps put a 32-bit length first.
std::string pictureBytes(const std::string& raw) {
  if (raw.empty()) return {};
  size_t len = static_cast<unsigned char>(raw[0]);
  if (len + 1 > raw.size()) return raw;
  std::string cls = raw.substr(1, len);
  if (cls.empty() || cls[0] != 'T') return raw;
  std::string rest = raw.substr(len + 1);
  if (cls == "TBitmap" && rest.size() > 4) return rest.substr(4);
  return rest;
}

std::optional<BandKind> bandKind(QStringView n) {
  static const std::pair<const char16_t*, BandKind> table[] = {
      {u"TfrxReportTitle", BandKind::ReportTitle},
      {u"TfrxReportSummary", BandKind::ReportSummary},
      {u"TfrxPageHeader", BandKind::PageHeader},
      {u"TfrxPageFooter", BandKind::PageFooter},
      {u"TfrxColumnHeader", BandKind::ColumnHeader},
      {u"TfrxColumnFooter", BandKind::ColumnFooter},
      {u"TfrxHeader", BandKind::Header},
      {u"TfrxFooter", BandKind::Footer},
      {u"TfrxMasterData", BandKind::MasterData},
      {u"TfrxDetailData", BandKind::DetailData},
      {u"TfrxGroupHeader", BandKind::GroupHeader},
      {u"TfrxGroupFooter", BandKind::GroupFooter},
  };
  for (auto& [name, kind] : table)
    if (n == QStringView(name)) return kind;
  return std::nullopt;
}

class Loader {
 public:
  Loader(const std::string& bytes, const std::string& name)
      : xml_(QByteArray::fromStdString(bytes)), name_(name) {}

  Template run() {
    if (xml_.readNextStartElement()) {
      if (xml_.name() != u"TfrxReport")
        fail("el elemento raíz es " + element() + ", no TfrxReport");
      readReport();
    }
    if (xml_.hasError()) fail(xml_.errorString().toStdString());
    if (!sawRoot_) fail("el archivo no tiene contenido");
    return std::move(t_);
  }

 private:
  [[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error("La plantilla \"" + name_ + "\" no es un reporte XML válido: " + why +
                             " (línea " + std::to_string(xml_.lineNumber()) + ", columna " +
                             std::to_string(xml_.columnNumber()) + ")");
  }
  void warn(const std::string& what) {
    t_.warnings.push_back(what + " (línea " + std::to_string(xml_.lineNumber()) + ")");
  }
  std::string element() const { return xml_.name().toString().toStdString(); }

  void readReport() {
    sawRoot_ = true;
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"TfrxReportPage")
        readPage();
      else if (xml_.name() == u"Variables")
        readVariables();
      else
        xml_.skipCurrentElement();  // data pages, data sets, styles: nothing to print
    }
  }

  void readVariables() {
    while (xml_.readNextStartElement()) {
      Attrs a(xml_.attributes());
      std::string name = a.text("Name");
      // Names that begin with a blank are categories.
      if (!name.empty() && name[0] != ' ' && a.find("Value"))
        t_.variables.push_back({name, a.text("Value")});
      xml_.skipCurrentElement();
    }
  }

  void readPage() {
    Attrs a(xml_.attributes());
    ReportPage p;
    p.name = a.text("Name");
    p.paperWidth = a.number("PaperWidth", 210);
    p.paperHeight = a.number("PaperHeight", 297);
    p.leftMargin = a.number("LeftMargin", 10);
    p.rightMargin = a.number("RightMargin", 10);
    p.topMargin = a.number("TopMargin", 10);
    p.bottomMargin = a.number("BottomMargin", 10);
    p.landscape = hr::Upper(a.text("Orientation")) == "POLANDSCAPE";
    if (p.landscape && p.paperWidth < p.paperHeight) std::swap(p.paperWidth, p.paperHeight);
    if (p.paperWidth <= 0 || p.paperHeight <= 0) {
      warn("página " + p.name + " sin tamaño de papel: se usa carta");
      p.paperWidth = 215.9;
      p.paperHeight = 279.4;
    }
    while (xml_.readNextStartElement()) {
      if (auto kind = bandKind(xml_.name())) {
        readBand(p, *kind);
      } else if (!readObject(p.overlay)) {
        warn("objeto desconocido " + element() + " omitido");
        xml_.skipCurrentElement();
      }
    }
    std::stable_sort(p.bands.begin(), p.bands.end(),
                     [](const Band& x, const Band& y) { return x.top < y.top; });
    t_.pages.push_back(std::move(p));
  }

  void readBand(ReportPage& p, BandKind kind) {
    Attrs a(xml_.attributes());
    Band b;
    b.kind = kind;
    b.name = a.text("Name");
    b.top = a.number("Top");
    b.height = a.number("Height");
    b.dataSetName = a.text("DataSetName");
    b.rowCount = static_cast<int>(std::clamp(a.number("RowCount"), -2147483648.0, 2147483647.0));
    b.startNewPage = a.flag("StartNewPage", false);
    b.printOnFirstPage = a.flag("PrintOnFirstPage", true);
    b.printOnLastPage = a.flag("PrintOnLastPage", true);
    if (kind == BandKind::GroupHeader) {
      try {
        b.condition = parseExpression(a.text("Condition"));
      } catch (const ParseError& e) {
        warn("condición del grupo " + b.name + " ilegible: " + e.what());
      }
    }
    b.stretched = a.flag("Stretched", false);
    if (a.flag("KeepTogether", false) || a.flag("ReprintOnNewPage", false))
      warn("banda " + b.name + ": KeepTogether y ReprintOnNewPage no están disponibles");
    bool visible = a.flag("Visible", true);
    while (xml_.readNextStartElement()) {
      if (!readObject(b.objects)) {
        warn("objeto desconocido " + element() + " en la banda " + b.name + " omitido");
        xml_.skipCurrentElement();
      }
    }
    if (visible) p.bands.push_back(std::move(b));
  }

  // One view object into out; false when the element is not a known object.
  bool readObject(std::vector<ViewObject>& out) {
    QStringView n = xml_.name();
    Attrs a(xml_.attributes());
    bool visible = a.flag("Visible", true);
    std::optional<ViewObject> obj;
    if (n == u"TfrxMemoView" || n == u"TfrxSysMemoView") {
      obj = memo(a);
    } else if (n == u"TfrxLineView") {
      LineView l;
      l.rect = rectOf(a);
      l.diagonal = a.flag("Diagonal", false);
      l.width = a.number("Frame.Width", 1);
      l.color = color(a, "Frame.Color", 0).value_or(0);
      obj = l;
    } else if (n == u"TfrxShapeView") {
      obj = shape(a);
    } else if (n == u"TfrxPictureView") {
      PictureView p;
      p.rect = rectOf(a);
      p.stretch = a.flag("Stretched", true);
      p.center = a.flag("Center", false);
      p.keepAspect = a.flag("KeepAspectRatio", true);
      p.imageBytes = pictureBytes(fromHex(a.text("Picture.PropData", a.text("Picture"))));
      obj = std::move(p);
    } else if (n == u"TfrxChartView") {
      ChartView c = chart(a);  // reads its own children
      if (visible) out.push_back(std::move(c));
      return true;
    } else {
      return false;
    }
    xml_.skipCurrentElement();
    if (visible) out.push_back(std::move(*obj));
    return true;
  }

  ShapeView shape(const Attrs& a) {
    ShapeView s;
    s.rect = rectOf(a);
    std::string k = hr::Upper(a.text("Shape", "skRectangle"));
    static const std::pair<const char*, ShapeView::Kind> kinds[] = {
        {"SKRECTANGLE", ShapeView::Kind::Rectangle},
        {"SKROUNDRECTANGLE", ShapeView::Kind::RoundRectangle},
        {"SKELLIPSE", ShapeView::Kind::Ellipse},
        {"SKTRIANGLE", ShapeView::Kind::Triangle},
        {"SKDIAMOND", ShapeView::Kind::Diamond},
        {"SKDIAGONAL1", ShapeView::Kind::Diagonal1},
        {"SKDIAGONAL2", ShapeView::Kind::Diagonal2}};
    bool known = false;
    for (auto& [name, kind] : kinds)
      if (k == name) s.kind = kind, known = true;
    if (!known) warn("forma " + k + " desconocida: se dibuja un rectángulo");
    s.fill = color(a, a.find("Fill.BackColor") ? "Fill.BackColor" : "Color", std::nullopt);
    s.width = a.number("Frame.Width", 1);
    s.color = color(a, "Frame.Color", 0).value_or(0);
    return s;
  }

  MemoView memo(const Attrs& a) {
    MemoView m;
    m.name = a.text("Name");
    m.rect = rectOf(a);
    m.font = fontOf(a);
    m.frame = frameOf(a);
    m.fill = color(a, a.find("Fill.BackColor") ? "Fill.BackColor" : "Color", std::nullopt);
    std::string h = hr::Upper(a.text("HAlign", "haLeft"));
    m.hAlign = h == "HARIGHT"    ? HAlign::Right
               : h == "HACENTER" ? HAlign::Center
               : h == "HABLOCK"  ? HAlign::Block
                                 : HAlign::Left;
    std::string v = hr::Upper(a.text("VAlign", "vaTop"));
    m.vAlign = v == "VACENTER" ? VAlign::Center : v == "VABOTTOM" ? VAlign::Bottom : VAlign::Top;
    m.wordWrap = a.flag("WordWrap", true);
    m.hideZeros = a.flag("HideZeros", false);
    std::string stretch = hr::Upper(a.text("StretchMode", "smDontStretch"));
    m.stretch = stretch == "SMACTUALHEIGHT" ? MemoView::Stretch::ActualHeight
                : stretch == "SMMAXHEIGHT"  ? MemoView::Stretch::MaxHeight
                                            : MemoView::Stretch::None;
    if (a.flag("AutoWidth", false))
      warn("memo " + m.name + ": AutoWidth no está disponible, se imprime con su ancho");
    m.displayFormat.format = a.text("DisplayFormat.FormatStr");
    if (!m.displayFormat.format.empty()) {
      std::string kind = hr::Upper(a.text("DisplayFormat.Kind", "fkText"));
      m.displayFormat.kind = kind == "FKNUMERIC"    ? DisplayFormat::Kind::Numeric
                             : kind == "FKDATETIME" ? DisplayFormat::Kind::DateTime
                             : kind == "FKBOOLEAN"  ? DisplayFormat::Kind::Boolean
                                                    : DisplayFormat::Kind::Text;
    }
    std::string sep = a.text("DisplayFormat.DecimalSeparator", ".");
    if (!sep.empty()) m.displayFormat.decimalSeparator = sep[0];
    if (m.displayFormat.decimalSeparator == ',') m.displayFormat.thousandSeparator = '.';
    std::string text;
    for (const char* key : {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text", "Memo"})
      if (auto* t = a.find(key)) {
        text = *t;
        break;
      }
    // A memo bound to a data field without text of its own prints that field.
    if (text.empty() && a.find("DataField") && a.find("DataSetName"))
      text = "[" + a.text("DataSetName") + ".\"" + a.text("DataField") + "\"]";
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    if (a.flag("AllowExpressions", true)) {
      std::vector<std::string> errors;
      m.text = parseText(text, errors);
      for (auto& e : errors) warn("memo " + m.name + ": expresión " + e);
    } else {
      m.text.pieces.push_back({text, nullptr, {}});
    }
    return m;
  }

  ChartView chart(const Attrs& a) {
    ChartView c;
    c.name = a.text("Name");
    c.rect = rectOf(a);
    // The series classes are named inside the chart's binary stream.
    std::string stream = fromHex(a.text("Chart"));
    std::vector<ChartType> types;
    static const std::pair<const char*, ChartType> names[] = {
        {"THorizBarSeries", ChartType::HorizBar}, {"TBarSeries", ChartType::Bar},
        {"TFastLineSeries", ChartType::Line},     {"TLineSeries", ChartType::Line},
        {"TPieSeries", ChartType::Pie},           {"TPointSeries", ChartType::Points},
        {"TAreaSeries", ChartType::Area}};
    for (size_t pos = 0; pos < stream.size(); ++pos) {
      for (auto& [name, type] : names) {
        if (stream.compare(pos, std::strlen(name), name) == 0) {
          types.push_back(type);
          pos += std::strlen(name) - 1;
          break;
        }
      }
    }
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"TfrxSeriesItem") {
        Attrs s(xml_.attributes());
        ChartSeries series;
        series.dataSetName = s.text("DataSetName");
        std::string x = s.text("Source1", s.text("XSource"));
        std::string y = s.text("Source2", s.text("YSource"));
        try {
          series.x = parseExpression(x.empty() ? "''" : x);
          series.y = parseExpression(y.empty() ? "0" : y);
          size_t i = c.series.size();
          if (i < types.size())
            series.type = types[i];
          else if (!types.empty())
            series.type = types.back();
          c.series.push_back(std::move(series));
        } catch (const ParseError& e) {
          warn("serie de la gráfica " + c.name + " ilegible: " + e.what());
        }
      }
      xml_.skipCurrentElement();
    }
    if (types.empty() && !c.series.empty())
      warn("gráfica " + c.name + " sin tipo de serie legible: se dibuja de barras");
    return c;
  }

  QXmlStreamReader xml_;
  std::string name_;
  Template t_;
  bool sawRoot_ = false;
};

}  // namespace

const char* bandKindName(BandKind k) {
  switch (k) {
    case BandKind::ReportTitle:
      return "ReportTitle";
    case BandKind::ReportSummary:
      return "ReportSummary";
    case BandKind::PageHeader:
      return "PageHeader";
    case BandKind::PageFooter:
      return "PageFooter";
    case BandKind::ColumnHeader:
      return "ColumnHeader";
    case BandKind::ColumnFooter:
      return "ColumnFooter";
    case BandKind::Header:
      return "Header";
    case BandKind::Footer:
      return "Footer";
    case BandKind::MasterData:
      return "MasterData";
    case BandKind::DetailData:
      return "DetailData";
    case BandKind::GroupHeader:
      return "GroupHeader";
    case BandKind::GroupFooter:
      return "GroupFooter";
  }
  return "";
}

Template loadTemplateFromBytes(const std::string& bytes, const std::string& nameForMessages) {
  return Loader(bytes, nameForMessages).run();
}

Template loadTemplate(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("No se puede abrir la plantilla \"" + path + "\"");
  return loadTemplateFromBytes(f.readAll().toStdString(), path);
}

}  // namespace hr::report
