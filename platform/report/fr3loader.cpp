// Reads .fr3 XML into the typed template. Elements the engine does not know
// are skipped and listed in the template's warnings; unknown attributes are
// never read.
#include <QFile>
#include <QXmlStreamReader>
#include <string_view>
#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/core/text.h"
#include "platform/report/template.h"

namespace hr::report {

namespace {

// A value that cannot be taken; the loader adds where it is.
struct AttrError {
  // Holds the message without the element. Loader::run adds the element's name.
  std::string what;
};

// No position, size or count in a template goes past this.
constexpr double kMaxNumber = 1e9;
// The text of one memo: a few hundred pages of words.
constexpr size_t kMaxMemoText = 2 * 1024 * 1024;

// Copies every attribute of one element into a map by name, so each later lookup is a
// case-sensitive map search.
class Attrs {
 public:
  explicit Attrs(const QXmlStreamAttributes& a) {
    for (const auto& x : a)
      map_[x.name().toString().toStdString()] = x.value().toString().toStdString();
  }
  const std::map<std::string, std::string>& all() const { return map_; }
  const std::string* find(const char* key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : &it->second;
  }
  std::string text(const char* key, std::string def = {}) const {
    auto* v = find(key);
    return v ? *v : def;
  }
  // Some designers write numbers with a decimal comma. Sizes and positions
  // beyond any sheet, NaN and infinities stop the load by attribute name.
  double number(const char* key, double def = 0) const {
    auto* v = find(key);
    if (!v) return def;
    std::string s = *v;
    // Accepts a decimal comma, so "12,5" reads as 12.5. strtod stops at the first character it
    // can't read, and text that doesn't start with a number gives def.
    std::replace(s.begin(), s.end(), ',', '.');
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (end == s.c_str()) return def;
    // NaN, infinities and magnitudes above kMaxNumber throw. Run turns that into a load failure
    // that names the element.
    if (!std::isfinite(d) || std::fabs(d) > kMaxNumber)
      throw AttrError{std::string("el atributo ") + key + "=\"" + *v + "\" está fuera de rango"};
    return d;
  }
  // A whole number that must fit an int.
  int integer(const char* key, int def = 0) const {
    // Goes through number() for the same range check, then truncates toward zero, so "3.7" gives
    // 3.
    double d = number(key, def);
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
      throw AttrError{std::string("el atributo ") + key + "=\"" + *find(key) +
                      "\" está fuera de rango"};
    return static_cast<int>(d);
  }
  // Only "TRUE" or "1", in any case, is true. Any other value given, such as "yes", is false, and
  // def is used only when the attribute is absent.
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
  // Reads decimal numbers. Names are matched only for clNone, clWhite and clBlack, and any other
  // name gives def.
  long long n = std::strtoll(v->c_str(), &end, 10);
  if (end == v->c_str()) {
    std::string u = hr::Upper(*v);
    if (u == "CLNONE") return std::nullopt;
    if (u == "CLWHITE") return 0xFFFFFF;
    if (u == "CLBLACK") return 0;
    return def;
  }
  if (n == 0x1FFFFFFF) return std::nullopt;
  // For a negative value only the low byte is looked at. Every system colour except the two named
  // ones prints black.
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
  // Swaps the red and blue bytes and drops the top byte: "255", which is 0x0000FF in Delphi's
  // order, becomes 0xFF0000.
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

Rect rectOf(const Attrs& a) {
  // Each missing side reads as 0.
  return {a.number("Left"), a.number("Top"), a.number("Width"), a.number("Height")};
}

// Bit sets are written as numbers or as Delphi set names.
int bits(const std::string& text, std::initializer_list<std::pair<const char*, int>> names) {
  // A leading number wins. Otherwise every listed name found anywhere in the upper-cased text sets
  // its bit, so "[fsBold,fsItalic]" gives 3.
  char* end = nullptr;
  long n = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str()) return static_cast<int>(n);
  std::string u = hr::Upper(text);
  int out = 0;
  for (auto& [name, bit] : names)
    if (u.find(name) != std::string::npos) out |= bit;
  return out;
}

Font fontOf(const Attrs& a) {
  Font f;
  f.name = a.text("Font.Name", f.name);
  // Font.Height is preferred, and its absolute value is used because heights are often negative.
  // Font.Size is in points and is scaled by 96/72, so 9 pt gives 12 px. The size is then kept
  // between 1 and 1000, and a size below 1 becomes 13.
  if (a.find("Font.Height"))
    f.pixelSize = std::abs(a.number("Font.Height", -13));
  else if (a.find("Font.Size"))
    f.pixelSize = a.number("Font.Size", 10) * 96.0 / 72.0;
  if (f.pixelSize < 1) f.pixelSize = 13;
  if (f.pixelSize > 1000) f.pixelSize = 1000;
  int style = bits(a.text("Font.Style", "0"),
                   {{"FSBOLD", 1}, {"FSITALIC", 2}, {"FSUNDERLINE", 4}, {"FSSTRIKEOUT", 8}});
  f.bold = style & 1;
  f.italic = style & 2;
  f.underline = style & 4;
  f.strikeOut = style & 8;
  // Both a missing colour and clNone print black.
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

// Skips every non-hex character, such as line breaks, and pairs the digits left in order: "0A 0B"
// gives the bytes 0x0A and 0x0B. A trailing odd digit is dropped.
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
  // The first byte is the length of the class name. If the data is too short for that name, or the
  // name doesn't start with 'T', the bytes are returned unchanged. For "TBitmap" the 4 length
  // bytes after the name are dropped too.
  if (raw.empty()) return {};
  size_t len = static_cast<unsigned char>(raw[0]);
  if (len + 1 > raw.size()) return raw;
  std::string cls = raw.substr(1, len);
  if (cls.empty() || cls[0] != 'T') return raw;
  std::string rest = raw.substr(len + 1);
  if (cls == "TBitmap" && rest.size() > 4) return rest.substr(4);
  return rest;
}

// Sub-detail and the fourth to sixth data bands all map to DetailData, and readBand tells them
// apart by level. nullopt is what makes readPage treat an element as an object rather than a band.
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
      {u"TfrxChild", BandKind::Child},
      {u"TfrxSubdetailData", BandKind::DetailData},
      {u"TfrxDataBand4", BandKind::DetailData},
      {u"TfrxDataBand5", BandKind::DetailData},
      {u"TfrxDataBand6", BandKind::DetailData},
  };
  for (auto& [name, kind] : table)
    if (n == QStringView(name)) return kind;
  return std::nullopt;
}

// Makes one forward pass over the XML. Each read function consumes its whole element, either by
// reading its children until readNextStartElement returns false or by calling skipCurrentElement,
// so the reader is always back at the parent's level. run() moves t_ out, so it is called once per
// Loader.
class Loader {
 public:
  Loader(const std::string& bytes, const std::string& name)
      : xml_(QByteArray::fromStdString(bytes)), name_(name) {}

  Template run() {
    // Only the first top-level element is read. Input with no element leaves sawRoot_ false, and
    // the load fails.
    if (xml_.readNextStartElement()) {
      if (xml_.name() != u"TfrxReport")
        fail("el elemento raíz es " + element() + ", no TfrxReport");
      // An AttrError is caught here, while the reader still sits on the element that threw, so the
      // message names that element.
      try {
        readReport();
      } catch (const AttrError& e) {
        fail(e.what + " en " + element());
      }
    }
    // Checked after the read, so a malformed part of the file still fails the load even after
    // everything before it has been taken in.
    if (xml_.hasError()) fail(xml_.errorString().toStdString());
    if (!sawRoot_) fail("el archivo no tiene contenido");
    return std::move(t_);
  }

 private:
  // Every hard error leaves through here, with the template's name and the reader's current line
  // and column.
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
    Attrs a(xml_.attributes());
    // The template's script: an empty one is "begin end." in some spelling.
    std::string script;
    for (char c : a.text("ScriptText.Text"))
      if (!isspace(static_cast<unsigned char>(c))) script += static_cast<char>(tolower(c));
    // "Begin\n  End." becomes "beginend.", which counts as empty.
    if (!script.empty() && script != "beginend.")
      unsupported("el guion de la plantilla (ScriptText) no se ejecuta", "ScriptText");
    noteEvents(a, "TfrxReport");
    if (!a.text("ParentReport").empty())
      unsupported("plantilla heredada de \"" + a.text("ParentReport") +
                      "\": solo se imprime lo que trae esta plantilla",
                  "ParentReport");
    // Only report pages and Variables are kept. Dialog pages are noted, and every other child is
    // skipped whole.
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"TfrxReportPage")
        readPage();
      else if (xml_.name() == u"Variables")
        readVariables();
      else if (xml_.name() == u"TfrxDialogPage") {
        unsupported("páginas de diálogo: no se muestran", "TfrxDialogPage");
        xml_.skipCurrentElement();
      } else
        xml_.skipCurrentElement();  // data pages, data sets, styles: nothing to print
    }
    // These come after any per-page warnings and are in map order, sorted by message, e.g. "No
    // disponible: … (ScriptText, 3 veces, la primera en la línea 12)".
    for (auto& [what, seen] : unsupported_)
      t_.warnings.push_back("No disponible: " + what + " (" + seen.where +
                            (seen.count > 1 ? ", " + std::to_string(seen.count) + " veces" : "") +
                            ", la primera en la línea " + std::to_string(seen.line) + ")");
  }

  // What the engine does not do, listed once per template with how often.
  void unsupported(const std::string& what, const std::string& where) {
    // operator[] creates the entry on its first sighting, which alone records the line and the
    // place. Later sightings only raise the count.
    auto& seen = unsupported_[what];
    if (seen.count++ == 0) {
      seen.line = xml_.lineNumber();
      seen.where = where;
    }
  }

  // OnBeforePrint="Memo1OnBeforePrint" and friends name procedures of the
  // script.
  void noteEvents(const Attrs& a, const std::string& owner) {
    // A key counts when it is "On" plus an upper-case letter and has a non-empty value, so
    // "OnBeforePrint" counts but an empty handler does not.
    for (auto& [key, value] : a.all())
      if (key.size() > 2 && key.compare(0, 2, "On") == 0 && isupper(static_cast<unsigned char>(key[2])) &&
          !value.empty())
        unsupported("los eventos del guion no se ejecutan", key + " en " + owner);
  }

  // An object the engine does not draw: by kind, in words a user knows.
  void unknownObject(const std::string& cls, const std::string& name) {
    // Both barcode classes share one message, so they add to one warning. A class not in the table
    // is named as it stands.
    static const std::pair<const char*, const char*> kinds[] = {
        {"TfrxBarCodeView", "códigos de barras"},
        {"TfrxBarcode2DView", "códigos de barras"},
        {"TfrxCrossView", "tablas cruzadas"},
        {"TfrxDBCrossView", "tablas cruzadas"},
        {"TfrxTableObject", "tablas"},
        {"TfrxRichView", "texto enriquecido (RTF)"},
        {"TfrxCheckBoxView", "casillas"},
        {"TfrxGradientView", "degradados"},
        {"TfrxOLEView", "objetos OLE"},
        {"TfrxMapView", "mapas"},
    };
    std::string what = "objetos " + cls;
    for (auto& [k, words] : kinds)
      if (cls == k) what = words;
    unsupported(what + ": no se imprimen", cls + (name.empty() ? "" : " " + name));
  }

  void readVariables() {
    // Each child is one variable. Its attributes are read before skipCurrentElement, which also
    // drops any children it has.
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
    // The defaults are A4 in millimetres. Margins are millimetres as well, as the pixel conversion
    // below assumes.
    p.paperWidth = a.number("PaperWidth", 210);
    p.paperHeight = a.number("PaperHeight", 297);
    p.leftMargin = a.number("LeftMargin", 10);
    p.rightMargin = a.number("RightMargin", 10);
    p.topMargin = a.number("TopMargin", 10);
    p.bottomMargin = a.number("BottomMargin", 10);
    p.landscape = hr::Upper(a.text("Orientation")) == "POLANDSCAPE";
    // Landscape makes sure the width is the longer side: 210×297 becomes 297×210.
    if (p.landscape && p.paperWidth < p.paperHeight) std::swap(p.paperWidth, p.paperHeight);
    if (p.paperWidth <= 0 || p.paperHeight <= 0 || p.paperWidth > 10000 ||
        p.paperHeight > 10000) {
      warn("página " + p.name + " sin tamaño de papel: se usa carta");
      p.paperWidth = 215.9;
      p.paperHeight = 279.4;
    }
    // Margins that leave less than 10 mm either way are all reset: with a height of 297, top 150
    // and bottom 150, room is -3.
    double room = p.paperHeight - p.topMargin - p.bottomMargin;
    if (p.topMargin < 0 || p.bottomMargin < 0 || p.leftMargin < 0 || p.rightMargin < 0 ||
        room < 10 || p.paperWidth - p.leftMargin - p.rightMargin < 10) {
      warn("página " + p.name + ": márgenes que no dejan dónde imprimir, se usan 10 mm");
      p.leftMargin = p.rightMargin = p.topMargin = p.bottomMargin = 10;
    }
    // "0" or a missing value gives 1 column, and more than 20 gives 20.
    p.columns = std::clamp(a.integer("Columns", 1), 1, 20);
    p.columnWidth = a.number("ColumnWidth");
    std::string positions = a.text("ColumnPositions.Text");
    // CRLF turns into two line breaks, and the empty line between them is rejected by strtod
    // below. Any line that isn't a number is dropped.
    std::replace(positions.begin(), positions.end(), '\r', '\n');
    for (size_t at = 0; at < positions.size();) {
      size_t nl = positions.find('\n', at);
      std::string line = positions.substr(at, nl == std::string::npos ? nl : nl - at);
      at = nl == std::string::npos ? positions.size() : nl + 1;
      std::replace(line.begin(), line.end(), ',', '.');
      char* end = nullptr;
      double v = std::strtod(line.c_str(), &end);
      if (end != line.c_str() && std::isfinite(v)) p.columnPositions.push_back(v);
    }
    // The printable height in pixels at 96 per inch: A4 with 10 mm margins gives 277 mm, about
    // 1047 px. This has to be set before the page's bands are read, since readBand checks each
    // height against it.
    pageRoom_ = (p.paperHeight - p.topMargin - p.bottomMargin) * 96.0 / 25.4;
    while (xml_.readNextStartElement()) {
      // A child that isn't a band is tried as an object lying on the page itself (overlay) before
      // it is reported as unknown.
      if (auto kind = bandKind(xml_.name())) {
        readBand(p, *kind);
      } else if (!readObject(p.overlay)) {
        unknownObject(element(), Attrs(xml_.attributes()).text("Name"));
        xml_.skipCurrentElement();
      }
    }
    // A stable sort, so bands with the same Top keep their order in the file.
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
    // A band's height decides where everything under it goes: a height that
    // is not a number, negative or taller than the page stops the load.
    try {
      b.height = a.number("Height");
    } catch (const AttrError& e) {
      fail("la banda " + b.name + " tiene una altura que no es válida: " + e.what);
    }
    if (b.height < 0)
      fail("la banda " + b.name + " tiene una altura negativa (" + a.text("Height") + ")");
    // The 0.5 allows for rounding: a height of 1047 on a page of 1046.9 px still loads.
    if (b.height > pageRoom_ + 0.5)
      fail("la banda " + b.name + " (altura " + a.text("Height") +
           ") es más alta que el espacio de la página (" + std::to_string(int(pageRoom_)) + ")");
    b.dataSetName = a.text("DataSetName");
    b.rowCount = a.integer("RowCount");
    // cls is compared only before the child loop below, which moves the reader on.
    QStringView cls = xml_.name();
    // Laid out as a horizontal band it would print something else entirely.
    if (a.flag("Vertical", false)) {
      unsupported("bandas verticales (Vertical): no se imprimen", cls.toString().toStdString() + " " + b.name);
      xml_.skipCurrentElement();
      return;
    }
    // Data bands get 1 to 6 from master down to DataBand6, and every other band gets 0.
    b.level = cls == u"TfrxMasterData"      ? 1
              : cls == u"TfrxDetailData"    ? 2
              : cls == u"TfrxSubdetailData" ? 3
              : cls == u"TfrxDataBand4"     ? 4
              : cls == u"TfrxDataBand5"     ? 5
              : cls == u"TfrxDataBand6"     ? 6
                                            : 0;
    b.child = a.text("Child");
    if (b.isData() && a.integer("Columns", 0) > 1)
      unsupported("columnas de una banda de datos (Columns): se imprime en una sola columna", b.name);
    if (b.isData() && !a.text("Filter").empty()) {
      try {
        b.filter = parseExpression(a.text("Filter"));
      } catch (const ParseError& e) {
        fail("el filtro de la banda " + b.name + " no se puede leer: " + e.what());
      }
    }
    b.startNewPage = a.flag("StartNewPage", false);
    b.printOnFirstPage = a.flag("PrintOnFirstPage", true);
    b.printOnLastPage = a.flag("PrintOnLastPage", true);
    if (kind == BandKind::GroupHeader) {
      try {
        b.condition = parseExpression(a.text("Condition"));
      } catch (const LimitError& e) {
        fail("condición del grupo " + b.name + ": " + e.what());
      } catch (const ParseError& e) {
        warn("condición del grupo " + b.name + " ilegible: " + e.what());
      }
    }
    noteEvents(a, b.name);
    b.stretched = a.flag("Stretched", false);
    b.keepTogether = a.flag("KeepTogether", false);
    b.reprintOnNewPage = a.flag("ReprintOnNewPage", false);
    b.allowSplit = a.flag("AllowSplit", false);
    b.printIfDetailEmpty = a.flag("PrintIfDetailEmpty", false);
    // An invisible band is still read through, so the features of its children are counted, but it
    // is not added.
    bool visible = a.flag("Visible", true);
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"TfrxSubreport") {
        Attrs s(xml_.attributes());
        // Page names the page to print there. Invisible subreports are dropped.
        if (s.flag("Visible", true)) b.subreports.push_back({s.text("Name"), rectOf(s), s.text("Page")});
        xml_.skipCurrentElement();
      } else if (!readObject(b.objects)) {
        unknownObject(element(), Attrs(xml_.attributes()).text("Name"));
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
    // Events are noted only for known classes, so an unknown object gets a single unknownObject
    // note.
    if (bandKind(n) || n == u"TfrxMemoView" || n == u"TfrxSysMemoView" || n == u"TfrxLineView" ||
        n == u"TfrxShapeView" || n == u"TfrxPictureView" || n == u"TfrxChartView")
      noteEvents(a, a.text("Name"));
    std::optional<ViewObject> obj;
    // A memo reads its own children, and so does a chart. Both return before the shared
    // skipCurrentElement below, which would otherwise skip past their parent's end.
    if (n == u"TfrxMemoView" || n == u"TfrxSysMemoView") {
      obj = memo(a);
      // The highlight, as an attribute or as child elements of newer designers.
      bool highlight = !a.text("Highlight.Condition").empty();
      while (xml_.readNextStartElement()) {
        highlight = highlight || xml_.name().contains(u"Highlight");
        xml_.skipCurrentElement();
      }
      if (highlight) unsupported("resaltado condicional de memos (Highlight): no se aplica", a.text("Name"));
      if (visible) out.push_back(std::move(*obj));
      return true;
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
      // Picture.PropData is preferred over Picture. The hex is turned into bytes, and then the
      // class header is stripped.
      p.imageBytes = pictureBytes(fromHex(a.text("Picture.PropData", a.text("Picture"))));
      obj = std::move(p);
    } else if (n == u"TfrxChartView") {
      ChartView c = chart(a);  // reads its own children
      if (visible) out.push_back(std::move(c));
      return true;
    } else {
      return false;
    }
    // Lines, shapes and pictures have no children that are read, so their whole element is skipped
    // here.
    xml_.skipCurrentElement();
    if (visible) out.push_back(std::move(*obj));
    return true;
  }

  ShapeView shape(const Attrs& a) {
    ShapeView s;
    s.rect = rectOf(a);
    // Upper-cased so that the match ignores case. A missing Shape reads as a rectangle.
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
    // Fill.BackColor is preferred over Color. A missing colour or clNone leaves the shape
    // unfilled.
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
    // Unknown or missing alignment names fall to Left and Top.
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
    m.autoWidth = a.flag("AutoWidth", false);
    m.allowHtml = a.flag("AllowHTMLTags", false);
    m.displayFormat.format = a.text("DisplayFormat.FormatStr");
    // With no FormatStr the kind keeps its default of Text, whatever DisplayFormat.Kind says.
    if (!m.displayFormat.format.empty()) {
      std::string kind = hr::Upper(a.text("DisplayFormat.Kind", "fkText"));
      m.displayFormat.kind = kind == "FKNUMERIC"    ? DisplayFormat::Kind::Numeric
                             : kind == "FKDATETIME" ? DisplayFormat::Kind::DateTime
                             : kind == "FKBOOLEAN"  ? DisplayFormat::Kind::Boolean
                                                    : DisplayFormat::Kind::Text;
    }
    std::string sep = a.text("DisplayFormat.DecimalSeparator", ".");
    if (!sep.empty()) m.displayFormat.decimalSeparator = sep[0];
    // A decimal comma switches grouping to '.', so numbers print like "1.234,50". An empty
    // attribute keeps '.'.
    if (m.displayFormat.decimalSeparator == ',') m.displayFormat.thousandSeparator = '.';
    std::string text;
    // The first key present wins even if it is empty. An empty text is then replaced by the bound
    // field when there is one.
    for (const char* key : {"Text", "Memo.UTF8W", "Memo.UTF8", "Memo.Text", "Memo"})
      if (auto* t = a.find(key)) {
        text = *t;
        break;
      }
    // A memo bound to a data field without text of its own prints that field.
    if (text.empty() && a.find("DataField") && a.find("DataSetName"))
      text = "[" + a.text("DataSetName") + ".\"" + a.text("DataField") + "\"]";
    // The size is checked before carriage returns are removed, so the limit counts raw bytes.
    if (text.size() > kMaxMemoText)
      throw AttrError{"el memo " + m.name + " tiene " + std::to_string(text.size()) +
                      " bytes de texto (se admiten " + std::to_string(kMaxMemoText) + ")"};
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    if (a.flag("AllowExpressions", true)) {
      std::vector<std::string> errors;
      // ExpressionDelimiters="<%,%>": what opens and closes an expression.
      std::string delims = a.text("ExpressionDelimiters", "[,]");
      size_t comma = delims.find(',');
      // "<%,%>" gives "<%" and "%>". A value without a comma, or with either side empty, falls
      // back to brackets.
      std::string open = comma == std::string::npos ? "[" : delims.substr(0, comma);
      std::string close = comma == std::string::npos ? "]" : delims.substr(comma + 1);
      if (open.empty() || close.empty()) open = "[", close = "]";
      try {
        // Bad expressions come back in errors and become warnings. A LimitError fails the whole
        // load, because run reports the AttrError.
        m.text = parseText(text, errors, open, close);
      } catch (const LimitError& e) {
        throw AttrError{"el memo " + m.name + ": " + e.what()};
      }
      for (auto& e : errors) warn("memo " + m.name + ": expresión " + e);
    } else {
      // With expressions off, the whole text is one literal piece.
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
    // Looks for a series class name at every byte offset. After a match pos jumps past the name,
    // so the types come out in stream order, one per name written.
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
          // An empty X becomes an empty string expression, and an empty Y becomes 0.
          series.x = parseExpression(x.empty() ? "''" : x);
          series.y = parseExpression(y.empty() ? "0" : y);
          if (std::string t = s.text("TypeSource"); !t.empty()) series.typeSource = parseExpression(t);
          if (std::string v = s.text("ValueColumn"); !v.empty())
            series.valueColumn = parseExpression(v);
          // The i-th series takes the i-th type found, and any series past the last type takes the
          // last one.
          size_t i = c.series.size();
          if (i < types.size())
            series.type = types[i];
          else if (!types.empty())
            series.type = types.back();
          c.series.push_back(std::move(series));
        } catch (const LimitError& e) {
          fail("serie de la gráfica " + c.name + ": " + e.what());
        } catch (const ParseError& e) {
          warn("serie de la gráfica " + c.name + " ilegible: " + e.what());
        }
      }
      // Every child is skipped once its attributes are read, series or not.
      xml_.skipCurrentElement();
    }
    if (types.empty() && !c.series.empty())
      warn("gráfica " + c.name + " sin tipo de serie legible: se dibuja de barras");
    return c;
  }

  // Owns its own QByteArray copy of the bytes given to the constructor.
  QXmlStreamReader xml_;
  std::string name_;
  Template t_;
  struct Seen {
    int count = 0;
    long long line = 0;
    std::string where;
  };
  // Keyed by message text, so repeats add to one entry and the summary comes out sorted.
  std::map<std::string, Seen> unsupported_;
  bool sawRoot_ = false;
  // Stays at 1e9, with no limit on band height, until the first page sets it.
  double pageRoom_ = 1e9;  // printable height of the page being read, pixels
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
    case BandKind::Child:
      return "Child";
  }
  // Reached only by a value outside the listed enumerators.
  return "";
}

namespace {

// Length of the valid UTF-8 sequence at i, 0 when the byte there does not
// start one.
size_t utf8Length(const std::string& s, size_t i) {
  unsigned char c = s[i];
  // Lead bytes 110xxxxx, 1110xxxx and 11110xxx give 2, 3 and 4, and each following byte must be
  // 10xxxxxx. A lone 0xE9 before an ASCII letter gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  // 0xC0 and 0xC1 can only start an overlong two-byte form.
  if (n == 2 && c < 0xC2) return 0;  // overlong
  return n;
}

// A template saved by an old designer may hold Windows-1252 bytes in a file
// that says (or takes by default) UTF-8. Each byte that is not UTF-8 is read
// as Windows-1252; the first one is reported with its line and column.
std::string repairEncoding(const std::string& bytes, const std::string& name,
                           std::vector<std::string>& warnings) {
  // UTF-16, told by its byte-order mark or by "<?" in two-byte units: the
  // XML reader decodes it.
  auto startsWith = [&](std::string_view p) { return bytes.compare(0, p.size(), p) == 0; };
  using namespace std::string_view_literals;
  // UTF-16 input, with or without a byte-order mark, is returned unchanged.
  if (startsWith("\xFF\xFE"sv) || startsWith("\xFE\xFF"sv) || startsWith("<\0?\0"sv) ||
      startsWith("\0<\0?"sv))
    return bytes;
  size_t head = bytes.find("?>");
  // Only the text before the first "?>" is searched. With no "?>" the declaration is empty, and
  // the bytes are checked as UTF-8.
  std::string decl = hr::Lower(bytes.substr(0, head == std::string::npos ? 0 : head));
  size_t enc = decl.find("encoding");
  if (enc != std::string::npos && decl.find("utf-8", enc) == std::string::npos &&
      decl.find("utf8", enc) == std::string::npos)
    return bytes;  // another declared encoding: the XML reader decodes it
  std::string out;
  size_t line = 1, column = 1, bad = 0;
  std::string first;
  // out stays empty until the first bad byte, so a file that is all UTF-8 is returned without a
  // copy.
  for (size_t i = 0; i < bytes.size();) {
    size_t n = utf8Length(bytes, i);
    if (n == 0) {
      if (bad++ == 0) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned char>(bytes[i]));
        first = std::string(hex) + " en la línea " + std::to_string(line) + ", columna " +
                std::to_string(column);
      }
      // On the first bad byte the valid prefix is copied. After that every byte goes into out.
      if (out.empty()) out = bytes.substr(0, i);
      // Each bad byte is converted on its own, which is why later bad bytes can't join up with it.
      out += hr::fromCp1252(bytes.substr(i, 1));
      ++i;
    } else {
      if (bad) out.append(bytes, i, n);
      // Columns count characters, not bytes. A bad byte takes one column, and a line break starts
      // the next line at column 1.
      if (bytes[i] == '\n') {
        ++line;
        column = 0;
      }
      i += n;
    }
    ++column;
  }
  if (!bad) return bytes;
  warnings.push_back("La plantilla \"" + name + "\" tiene " +
                     (bad == 1 ? std::string("un byte") : std::to_string(bad) + " bytes") +
                     " que no son UTF-8 (el primero, " + first + "): se leen como Windows-1252");
  return out;
}

}  // namespace

Template loadTemplateFromBytes(const std::string& bytes, const std::string& nameForMessages) {
  std::vector<std::string> warnings;
  std::string text = repairEncoding(bytes, nameForMessages, warnings);
  Template t = Loader(text, nameForMessages).run();
  // Encoding warnings come first, ahead of everything the loader added.
  t.warnings.insert(t.warnings.begin(), warnings.begin(), warnings.end());
  return t;
}

Template loadTemplate(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error("No se puede abrir la plantilla \"" + path + "\"");
  // The whole file is read into memory, and its path is the name used in every message.
  return loadTemplateFromBytes(f.readAll().toStdString(), path);
}

}  // namespace hr::report
