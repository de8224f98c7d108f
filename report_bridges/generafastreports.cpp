#include "report_bridges/generafastreports.h"

#include <cstdio>
#include <filesystem>

#include "platform/core/text.h"
#include "platform/kit/msgbox.h"
#include "platform/os/paths.h"
#include "platform/report/reportmanager.h"

namespace hr {

namespace {

enum class Output { Preview, Pdf };
enum class Binding { Named, Numbered };

// Field "nombre.002" reads column 2. The position is in the name, so two
// columns with the same name each print their own value.
hr::Value fieldValue(const ReportQuery& q, const std::string& field) {
  if (field.size() > 4 && field[field.size() - 4] == '.') {
    int pos = 0;
    bool digits = true;
    for (size_t i = field.size() - 3; i < field.size(); ++i) {
      if (!isdigit(static_cast<unsigned char>(field[i])))
        digits = false;
      else
        pos = pos * 10 + (field[i] - '0');
    }
    if (digits && pos >= 1) return q.FieldGet(pos);
    std::string name = hr::Upper(field.substr(0, field.size() - 4));
    auto names = q.FieldNames();
    for (size_t i = 0; i < names.size(); ++i)
      if (hr::Upper(names[i]) == name) return q.FieldGet(static_cast<int>(i) + 1);
  }
  return {};
}

void bindQuery(report::ReportManager& fr, const std::string& name, std::shared_ptr<ReportQuery> q) {
  fr.SetUserDataSet(
      name, FastReportFieldList(*q), [q] { q->GoTop(); }, [q] { q->Skip(1); }, [q] { q->Skip(-1); },
      [q] { return q->Eof(); }, [q](const std::string& field) { return fieldValue(*q, field); });
}

// Binds pairs {name, query}; pairs without a query are left out.
void bindNamed(report::ReportManager& fr, const hr::Array& pairs) {
  for (auto& pair : pairs) {
    if (!pair.isArray()) continue;
    if (auto q = AsReportQuery(pair[2])) bindQuery(fr, pair[1].asText(), q);
  }
}

// Binds the data the caller gave; false when there is none to bind.
bool bindData(report::ReportManager& fr, Binding binding, const hr::Value& aQuerys,
              const hr::Value& oDatos) {
  if (binding == Binding::Numbered) {
    if (!oDatos.isArray()) return false;
    const hr::Array& list = oDatos.asArray();
    for (size_t k = 1; k <= list.size(); ++k) {
      const hr::Value& element = list[k - 1];
      auto q = AsReportQuery(element.isArray() ? element[1] : element);
      if (q) bindQuery(fr, "Datos" + std::to_string(k), q);
    }
    return true;
  }
  if (aQuerys.isArray() && !aQuerys.asArray().empty()) {
    bindNamed(fr, aQuerys.asArray());
    return true;
  }
  if (auto q = AsReportQuery(oDatos)) {
    bindQuery(fr, "Datos", q);
    return true;
  }
  if (oDatos.isArray()) {  // an empty list: the template prints without data
    bindNamed(fr, oDatos.asArray());
    return true;
  }
  return false;
}

bool run(const std::string& cReporte, Binding binding, const hr::Value& aQuerys,
         const hr::Value& oDatos, bool lDisenar, const hr::Value& aVariables, Output output,
         const std::string& cArchivo, std::vector<std::string>* aAvisos = nullptr) {
  std::string path = hr::os::resolvePath("FReports/" + hr::os::toSlashes(cReporte));
  std::error_code ec;
  bool exists = std::filesystem::is_regular_file(path, ec);
  bool design = false;
  if (!exists) {
    if (!hr::kit::MSGYESNO("¿ No Existe el reporte, desea crear uno nuevo ?", "Seleccione")) {
      hr::kit::MSGSTOP("Proceso Cancelado", "Atencion");
      return false;
    }
    design = true;
  }
  if (lDisenar) design = true;

  auto fr = report::CreateReportManager();
  fr->LoadLangRes("spanish.xml");
  if (!bindData(*fr, binding, aQuerys, oDatos)) {
    hr::kit::MSGSTOP("No paso datos a imprimir", "Proceso cancelado");
    fr->ClearDataSets();
    fr->DestroyFR();
    return false;
  }
  if (exists) fr->LoadFromFile(path);
  if (aVariables.isArray())
    for (auto& v : aVariables.asArray())
      if (v.isArray()) fr->AddVariable(v[1].asText(), v[2].asText(), v[3]);

  bool ok = true;
  if (design) {
    fr->DesignReport();
  } else if (output == Output::Preview) {
    // A template that could not be read or laid out shows the engine's
    // message and is not reported as shown.
    ok = fr->ShowReport();
  } else {
    fr->PrepareReport();
    fr->SetProperty("PDFExport", "ShowDialog", hr::Value(false));
    fr->SetProperty("PDFExport", "FileName", hr::Value(cArchivo + ".PDF"));
    // A file that was not written is not reported as written.
    if (!fr->DoExport("PDFExport")) {
      hr::kit::MSGSTOP(fr->LastError(), "Atencion");
      ok = false;
    }
  }
  // What the engine could not print of the template is never silent: a
  // line each on standard error, and the list to the caller that logs it.
  if (!design) {
    std::vector<std::string> avisos = fr->Warnings();
    for (auto& w : avisos) std::fprintf(stderr, "%s: %s\n", cReporte.c_str(), w.c_str());
    if (aAvisos) *aAvisos = std::move(avisos);
  }
  fr->ClearDataSets();
  fr->DestroyFR();
  return ok;
}

}  // namespace

std::string FastReportFieldList(const ReportQuery& query) {
  std::string out;
  auto names = query.FieldNames();
  for (size_t i = 0; i < names.size(); ++i) {
    char num[24];
    std::snprintf(num, sizeof num, "%03zu", i + 1);
    out += names[i] + "." + num + ";";
  }
  return out;
}

bool GENERAFASTREPORTS(const std::string& cReporte, const hr::Value& aQuerys,
                       const hr::Value& oDatos, bool lDisenar, const hr::Value& aVariables) {
  return run(cReporte, Binding::Named, aQuerys, oDatos, lDisenar, aVariables, Output::Preview, {});
}

bool GENERAFASTREPORTSMULTIPLE(const std::string& cReporte, const hr::Value& xIgnorado,
                               const hr::Value& aDatos, bool lDisenar,
                               const hr::Value& aVariables) {
  return run(cReporte, Binding::Numbered, {}, aDatos, lDisenar, aVariables, Output::Preview, {});
}

bool GENERAFASTREPORTSPDF(const std::string& cReporte, const hr::Value& aQuerys,
                          const hr::Value& oDatos, bool lDisenar, const hr::Value& aVariables,
                          const std::string& cArchivo, std::vector<std::string>* aAvisos) {
  return run(cReporte, Binding::Named, aQuerys, oDatos, lDisenar, aVariables, Output::Pdf,
             cArchivo, aAvisos);
}

}  // namespace hr
