/*
 * Shows a small dialog with a label and a progress bar. Once shown, it runs the update scripts of
 * its setting through the session data source, reports any scripts that failed, and closes.
 * SessionDatabase and BarProgress adapt the session's ADO source and the bar to the interfaces the
 * runner expects.
 */
#include "common/tactualiza.h"

#include "platform/kit/appdata.h"
#include "platform/kit/msgbox.h"
#include "platform/kitdb/adodatasource.h"
#include "platform/kitdb/sqlquery.h"

namespace hr::common {

namespace {

// The runner's view of the session data source.
class SessionDatabase : public UpdateDatabase {
 public:
  explicit SessionDatabase(std::shared_ptr<hr::kit::TAdoDataSource> ado) : ado_(std::move(ado)) {}

  bool Execute(const std::string& sql) override {
    // Without a data source every statement answers false, so any script with a batch is reported
    // as failed.
    if (!ado_) return false;
    return ado_->Execute(sql);
  }

  std::vector<Value> firstRow(const std::string& sql) override {
    hr::kit::TSqlQuery query;
    query.oDataSource = ado_;
    query.cSelect = sql;
    query.lOpen = true;
    query.Create();
    if (query.RecCount() == 0) return {};
    hr::Array rows = query.GetRows();
    query.Close();
    const hr::Array& first = rows.front().asArray();
    // Only the first row is copied out, with its columns in select order, so index 4 is CheckSum
    // for the runner's query.
    return std::vector<Value>(first.begin(), first.end());
  }

 private:
  std::shared_ptr<hr::kit::TAdoDataSource> ado_;
};

class BarProgress : public UpdateProgress {
 public:
  explicit BarProgress(hr::kit::TProgressBar* bar) : bar_(bar) {}
  void setRange(int maximum) override {
    bar_->SetRange(0, maximum);
    bar_->SetPosition(0);
  }
  void step() override { bar_->Step(1); }

 private:
  hr::kit::TProgressBar* bar_;
};

}  // namespace

void TActualiza::CreateForm() {
  SetText("Actualizando Base de Datos");
  SetClientSize(332, 81);
  SetBorderStyle(hr::kit::BorderStyle::Dialog);
  SetCentered(true);
  // The scripts run from OnShow, so the window and its bar are on screen before the work starts.
  // Close follows whether or not a script failed.
  OnShow = [this] {
    Actualiza_BasedeDatos();
    Close();
  };

  auto* label = new hr::kit::TLabel(this, "lblEspere");
  label->SetText("Espere un momento, se está actualizando la base de datos.");
  hr::kit::Font bold;
  bold.bold = true;
  label->SetFont(bold);
  label->SetTextColor(hr::kit::clNavy);
  label->SetBounds(8, 10, 316, 20);
  oProgress = new hr::kit::TProgressBar(this, "oProgress");
  oProgress->SetBounds(8, 44, 316, 22);
}

void TActualiza::Actualiza_BasedeDatos() {
  SessionDatabase db(hr::kit::AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>());
  BarProgress progress(oProgress);
  // The base "." makes the scripts folder ./ActualDB, relative to the current folder.
  auto failed = hr::common::Actualiza_BasedeDatos(setting_, ".", db, &progress);
  if (failed.empty()) return;
  std::string names;
  for (const auto& name : failed) names += "\r\n" + name;
  hr::kit::MSGSTOP(
      "No se completó la actualización de la base de datos; estos scripts volverán a ejecutarse "
      "la próxima vez:" +
          names,
      "Actualizando Base de Datos");
}

}  // namespace hr::common
