#include "platform/crystal/crpe.h"

#include <QFile>
#include <QXmlStreamReader>
#include <cstdio>
#include <filesystem>

#include "platform/core/text.h"
#include "platform/db/engine.h"
#include "platform/os/paths.h"
#include "platform/report/layout.h"
#include "platform/report/preview.h"

namespace hr::crystal {

namespace {

std::string two(int n) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", n);
  return b;
}

std::string sqlLiteral(const hr::Value& v) {
  switch (v.type()) {
    case hr::Value::Type::Nil:
      return "NULL";
    case hr::Value::Type::Logical:
      return v.asBool() ? "1" : "0";
    case hr::Value::Type::Number:
      return report::Decimal::fromDouble(v.asNumber()).toString();
    case hr::Value::Type::Date:
    case hr::Value::Type::DateTime: {
      hr::DateTime t = v.asDateTime();
      if (t.date.empty()) return "NULL";
      std::string s = std::to_string(t.date.year()) + two(t.date.month()) + two(t.date.day());
      if (v.isDateTime()) s += " " + two(t.hour()) + ":" + two(t.minute()) + ":" + two(t.second());
      return "'" + s + "'";
    }
    case hr::Value::Type::Text: {
      std::string out = "'";
      for (char c : v.asText()) out += c == '\'' ? std::string("''") : std::string(1, c);
      return out + "'";
    }
    default:
      throw CrystalError("Un parámetro del reporte no puede ser una lista ni un objeto");
  }
}

bool isBinaryReport(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray head = f.read(4);
  return head == QByteArray("\xD0\xCF\x11\xE0", 4);  // OLE compound file, as .rpt files are
}

bool startsLikeXml(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return false;
  QByteArray head = f.read(64).trimmed();
  if (head.startsWith("\xEF\xBB\xBF")) head = head.mid(3);
  return head.startsWith('<');
}

// The TfrxADOQuery data sets of a definition: name and SQL.
std::vector<std::pair<std::string, std::string>> sqlDataSets(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) throw CrystalError("No se puede abrir \"" + path + "\"");
  QXmlStreamReader xml(&f);
  std::vector<std::pair<std::string, std::string>> out;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"TfrxADOQuery") continue;
    auto a = xml.attributes();
    QString name =
        a.hasAttribute("UserName") ? a.value("UserName").toString() : a.value("Name").toString();
    QString sql =
        a.hasAttribute("SQL.Text") ? a.value("SQL.Text").toString() : a.value("SQL").toString();
    if (sql.trimmed().isEmpty())
      throw CrystalError("El conjunto de datos \"" + name.toStdString() + "\" de \"" + path +
                         "\" no tiene SQL");
    out.emplace_back(name.toStdString(), sql.toStdString());
  }
  if (xml.hasError())
    throw CrystalError("\"" + path + "\" no es una definición de reporte válida: " +
                       xml.errorString().toStdString());
  return out;
}

struct Rows {
  hr::db::ResultSet rs;
  size_t pos = 0;
};

report::DataSource sourceOf(const std::string& name, std::shared_ptr<Rows> rows) {
  report::DataSource d;
  d.name = name;
  d.fields = rows->rs.columns;
  d.first = [rows] { rows->pos = 0; };
  d.next = [rows] { ++rows->pos; };
  d.prior = [rows] {
    if (rows->pos) --rows->pos;
  };
  d.eof = [rows] { return rows->pos >= rows->rs.rows.size(); };
  d.value = [rows](const std::string& field) -> hr::Value {
    if (rows->pos >= rows->rs.rows.size()) return {};
    for (size_t i = 0; i < rows->rs.columns.size(); ++i)
      if (hr::Upper(rows->rs.columns[i]) == hr::Upper(field)) return rows->rs.rows[rows->pos][i];
    return {};
  };
  return d;
}

}  // namespace

struct CRReport::Rendered {
  std::vector<std::shared_ptr<Rows>> rows;
  report::PreparedReport prepared;
};

CRReport::~CRReport() = default;

void CRTable::SetLogOnInfo(const std::string& server, const std::string& database,
                           const std::string& user, const hr::Value& password) {
  logOn_.set = true;
  logOn_.server = server;
  logOn_.database = database;
  logOn_.integrated = user == kIntegratedSecurity;
  logOn_.user = logOn_.integrated ? "" : user;
  logOn_.password = password.asText();
}

CRTable& CRTables::Item(int n) {
  if (n < 1 || n > Count()) throw CrystalError("El reporte no tiene la tabla " + std::to_string(n));
  return *tables_[n - 1];
}

CRParameterField& CRReport::ParameterFields(const std::string& name) {
  for (auto& p : parameters_)
    if (hr::Upper(p->Name()) == hr::Upper(name)) return *p;
  parameters_.push_back(std::make_unique<CRParameterField>(name));
  return *parameters_.back();
}

std::string bindParameters(const std::string& sql,
                           const std::vector<std::unique_ptr<CRParameterField>>& params) {
  std::string out;
  char quote = 0;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;
      out += c;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      out += c;
      continue;
    }
    bool startsName = i + 1 < sql.size() &&
                      (isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_');
    if (c != ':' || !startsName || (i > 0 && sql[i - 1] == ':')) {
      out += c;
      continue;
    }
    size_t end = i + 1;
    while (end < sql.size() && (isalnum(static_cast<unsigned char>(sql[end])) || sql[end] == '_'))
      ++end;
    std::string name = sql.substr(i + 1, end - i - 1);
    const CRParameterField* found = nullptr;
    for (auto& p : params)
      if (hr::Upper(p->Name()) == hr::Upper(name)) found = p.get();
    if (!found || !found->IsSet())
      throw CrystalError("Falta el valor del parámetro \"" + name + "\" del reporte");
    out += sqlLiteral(found->CurrentValue());
    i = end - 1;
  }
  return out;
}

void CRReport::Preview(const std::string& title, int left, int top, int width, int height,
                       long style, WindowHandle parent) {
  if (!parent) throw CrystalError("La vista previa necesita una ventana");
  Render();
  auto* pages = new report::TReportPages(parent, rendered_->prepared, "oCrystalPreview");
  // Always a child of parent here: the title and the style of a free-standing
  // preview window have nothing to act on.
  pages->SetBounds(left, top, width, height);
  preview_ = pages;
}

const report::PreparedReport* CRReport::Prepared() const {
  return rendered_ ? &rendered_->prepared : nullptr;
}

void CRReport::Render() {
  auto tpl = std::make_shared<report::Template>(report::loadTemplate(definition_));
  auto rendered = std::make_unique<Rendered>();
  std::vector<report::DataSource> data;
  std::map<std::string, std::unique_ptr<hr::db::Connection>> connections;
  for (auto& t : database_.Tables().all()) {
    const auto& l = t->LogOnInfo();
    if (!l.set) throw CrystalError("La tabla \"" + t->Name() + "\" no tiene datos de conexión");
    std::string key =
        l.server + "\x1f" + l.database + "\x1f" + l.user + "\x1f" + (l.integrated ? "1" : "0");
    auto& conn = connections[key];
    try {
      if (!conn) {
        hr::db::ConnectionSpec spec;
        spec.provider = "SQLOLEDB";
        spec.server = l.server;
        spec.database = l.database;
        spec.user = l.user;
        spec.password = l.password;
        spec.trusted = l.integrated;
        conn = hr::db::connect(spec);
      }
      auto rows = std::make_shared<Rows>();
      rows->rs = conn->execute(bindParameters(t->Sql(), parameters_));
      rendered->rows.push_back(rows);
      data.push_back(sourceOf(t->Name(), rows));
    } catch (const hr::db::DbError& e) {
      throw CrystalError("La tabla \"" + t->Name() + "\" no se pudo leer: " + e.description());
    }
  }
  // Parameters print by name, as {?name} fields do.
  std::vector<report::Variable> vars;
  for (auto& p : parameters_) {
    report::Variable v{p->Name(), std::make_unique<report::Expr>()};
    v.expr->literal = report::RValue::fromValue(p->CurrentValue());
    vars.push_back(std::move(v));
  }
  rendered->prepared = report::layoutReport(tpl, data, vars);
  // A preview of the pages laid out before goes with them.
  delete preview_;
  preview_ = nullptr;
  rendered_ = std::move(rendered);
}

std::string CRReport::RenderedText() const {
  if (!rendered_) return {};
  std::string out;
  for (auto& pg : rendered_->prepared.pages) out += report::pageText(pg) + "\f";
  return out;
}

std::shared_ptr<CRReport> CRApplication::OpenReport(const std::string& path) {
  std::string real = hr::os::resolvePath(hr::os::toSlashes(path));
  std::filesystem::path p(real);
  std::string definition = hr::os::resolvePath((p.parent_path() / p.stem()).string() + ".fr3");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(definition, ec)) {
    if (std::filesystem::is_regular_file(real, ec) && startsLikeXml(real)) {
      definition = real;  // the definition itself under the .rpt name
    } else if (std::filesystem::is_regular_file(real, ec)) {
      std::string kind =
          isBinaryReport(real) ? "un reporte binario de Crystal Reports" : "un archivo";
      throw CrystalError("\"" + path + "\" es " + kind +
                         " que aquí no se puede leer: falta su definición \"" + definition + "\"");
    } else {
      throw CrystalError("No existe el reporte \"" + path + "\"");
    }
  }
  auto report = std::make_shared<CRReport>();
  report->definition_ = definition;
  for (auto& [name, sql] : sqlDataSets(definition))
    report->database_.Tables().all().push_back(std::make_unique<CRTable>(name, sql));
  return report;
}

std::shared_ptr<CRApplication> CreateCRApplication() { return std::make_shared<CRApplication>(); }

}  // namespace hr::crystal
