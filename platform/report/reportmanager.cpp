#include "platform/report/reportmanager.h"

#include <sstream>

#include "platform/core/text.h"
#include "platform/kit/busycursor.h"
#include "platform/kit/detail.h"
#include "platform/report/langres.h"
#include "platform/report/layout.h"
#include "platform/report/paint.h"
#include "platform/report/ui.h"

namespace hr::report {

namespace {

std::function<std::unique_ptr<ReportManager>()>& factory() {
  static std::function<std::unique_ptr<ReportManager>()> f;
  return f;
}

std::vector<std::string> splitFields(const std::string& list) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : list) {
    if (c == ';') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

class EngineManager : public ReportManager {
 public:
  bool LoadLangRes(const std::string& file) override {
    std::string error;
    if (lang_.load(file, error)) return true;
    loadWarnings_.push_back(error + ": se usan los textos de origen");
    return false;
  }

  void SetUserDataSet(const std::string& name, const std::string& fields,
                      std::function<void()> first, std::function<void()> next,
                      std::function<void()> prior, std::function<bool()> eof,
                      std::function<hr::Value(const std::string&)> value) override {
    DataSource d{
        name,           splitFields(fields), std::move(first), std::move(next), std::move(prior),
        std::move(eof), std::move(value)};
    for (auto& existing : data_)
      if (hr::Upper(existing.name) == hr::Upper(name)) {
        existing = std::move(d);
        return;
      }
    data_.push_back(std::move(d));
  }

  bool LoadFromFile(const std::string& path) override {
    path_ = path;
    tpl_.reset();
    prepared_.reset();
    try {
      tpl_ = std::make_shared<Template>(loadTemplate(path));
      loadError_.clear();
      return true;
    } catch (const std::exception& e) {
      loadError_ = e.what();
      error_ = loadError_;
      return false;
    }
  }

  void AddVariable(const std::string& category, const std::string& name,
                   const hr::Value& value) override {
    vars_.push_back({category, name, value});
  }

  bool DesignReport() override {
    DesignInfo info;
    info.templatePath = path_;
    for (auto& d : data_) info.dataSets.push_back({d.name, d.fields});
    for (auto& v : vars_) {
      std::string text = v.value.isText() ? v.value.asText() : RValue::fromValue(v.value).toText();
      info.variables.push_back({v.name, text});
    }
    showDesigner(info, lang_);
    return true;
  }

  bool ShowReport() override {
    if (!PrepareReport()) {
      showReportError(error_, lang_);
      return false;
    }
    std::string title = path_.substr(path_.find_last_of("/\\") + 1);
    showPreview(*prepared_, lang_, title);
    return true;
  }

  bool PrepareReport() override {
    // The template may name any face the kit brings.
    hr::kit::detail::useEveryFontFace();
    error_.clear();
    prepared_.reset();
    if (!tpl_) {
      error_ = loadError_.empty() ? "No se ha cargado ninguna plantilla" : loadError_;
      return false;
    }
    try {
      // Every row is read and laid out before anything shows.
      hr::kit::BusyCursor busy;
      std::vector<Variable> vars;
      for (auto& v : vars_) vars.push_back(makeVariable(v.name, v.value));
      prepared_ = std::make_unique<PreparedReport>(layoutReport(tpl_, data_, vars));
    } catch (const LayoutError& e) {
      error_ = e.what();
      return false;
    } catch (const OverflowError& e) {
      error_ = e.what();
      return false;
    }
    return true;
  }

  void SetProperty(const std::string& object, const std::string& property,
                   const hr::Value& value) override {
    props_[hr::Upper(object) + "." + hr::Upper(property)] = value;
  }

  bool DoExport(const std::string& exportName) override {
    error_.clear();
    if (hr::Upper(exportName) != "PDFEXPORT") {
      error_ = "Exportación no disponible: " + exportName;
      return false;
    }
    if (!prepared_ && !PrepareReport()) return false;
    std::string file = props_["PDFEXPORT.FILENAME"].asText();
    hr::Value dialog = props_["PDFEXPORT.SHOWDIALOG"];
    if (!dialog.isLogical() || dialog.asBool()) {
      file = askPdfFileName(lang_, file);
      if (file.empty()) return false;
    }
    if (file.empty()) {
      error_ = "Falta el nombre del archivo PDF";
      return false;
    }
    return exportPdf(*prepared_, file, error_);
  }

  void ClearDataSets() override {
    prepared_.reset();  // it points at callbacks that are going away
    data_.clear();
  }

  void DestroyFR() override {
    prepared_.reset();
    tpl_.reset();
    data_.clear();
    vars_.clear();
    props_.clear();
  }

  std::string LastError() const override { return error_; }

  std::vector<std::string> Warnings() const override {
    std::vector<std::string> out = loadWarnings_;
    if (tpl_) out.insert(out.end(), tpl_->warnings.begin(), tpl_->warnings.end());
    if (prepared_) out.insert(out.end(), prepared_->warnings.begin(), prepared_->warnings.end());
    return out;
  }

 private:
  struct Var {
    std::string category, name;
    hr::Value value;
  };

  LangRes lang_;
  std::vector<DataSource> data_;
  std::vector<Var> vars_;
  std::map<std::string, hr::Value> props_;
  std::shared_ptr<Template> tpl_;
  std::unique_ptr<PreparedReport> prepared_;
  std::string path_, loadError_, error_;
  std::vector<std::string> loadWarnings_;
};

}  // namespace

std::unique_ptr<ReportManager> CreateEngineReportManager() {
  return std::make_unique<EngineManager>();
}

std::unique_ptr<ReportManager> CreateReportManager() {
  return factory() ? factory()() : CreateEngineReportManager();
}

void SetReportManagerFactory(std::function<std::unique_ptr<ReportManager>()> f) {
  factory() = std::move(f);
}

}  // namespace hr::report
