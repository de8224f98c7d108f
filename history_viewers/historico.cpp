#include "history_viewers/historico.h"

#include <cmath>

#include "common/sqlliteral.h"
#include "platform/core/text.h"
#include "platform/kit/appdata.h"
#include "platform/kit/application.h"
#include "platform/kit/ini.h"
#include "platform/kit/msgbox.h"
#include "platform/os/paths.h"

namespace history_viewers {

using hr::kit::AppData;

QuorAdo LeeQuorAdo() {
  hr::kit::TIni ini(".\\quorado.ini");
  auto key = [&](const char* name) { return ini.GetEntry("ADO", name, "").asText(); };
  return {key("SERVER"), key("BD"), key("USER"), key("PASS"), key("AUTOWIN")};
}

std::string EmpresaDeSesion() {
  const hr::Value& slot = AppData().Get("numempresa");
  if (!slot.isText() && !slot.isNumber()) return "";
  // A company number is an int of the database: anything past its range is
  // no company number at all.
  constexpr double kMayor = 2147483647;
  if (slot.isNumber()) {
    double n = slot.asNumber();
    if (!(n >= 0 && n <= kMayor) || n != std::floor(n)) return "";
    return std::to_string(static_cast<long long>(n));
  }
  std::string empresa = hr::AllTrim(slot.asText());
  if (empresa.empty() || empresa.find_first_not_of("0123456789") != std::string::npos) return "";
  size_t inicio = empresa.find_first_not_of('0');
  std::string cifras = inicio == std::string::npos ? "0" : empresa.substr(inicio);
  if (cifras.size() > 10 || std::stod(cifras) > kMayor) return "";
  return empresa;
}

void IniciaPrograma(const char* titulo, THistorico* ventana, const hr::Value& numempresa) {
  hr::kit::App().cTitle = titulo;
  hr::kit::App().oIcon = "Application";
  hr::kit::App().AddResourceFolder(hr::os::programFolder() + "/res");
  AppData().AddData("oAdo");
  AppData().AddData("numempresa", numempresa);
  ventana->AbreConexionTemprana();
  ventana->New(&hr::kit::App());
  ventana->Show();
}

std::shared_ptr<hr::kit::TSqlQuery> AbreConsulta(const std::string& sql) {
  auto query = std::make_shared<hr::kit::TSqlQuery>();
  query->oDataSource = AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
  query->cProcess = "GENERAL";
  query->cSelect = sql;
  query->lOpen = true;
  query->Create();
  return query;
}

hr::Array FechasSinHora(hr::Array rows) {
  for (auto& row : rows)
    if (row.isArray())
      for (auto& cell : row.asArray())
        if (cell.isDateTime()) cell = hr::Value(cell.asDate());
  return rows;
}

void THistorico::FormInitialize() {
  EMPRESA = EmpresaDeSesion();
  if (EMPRESA.empty()) {
    hr::kit::MSGSTOP(kSinAcceso, kAtencion);
    Close();
    return;
  }
  Conect();
  DetalleEmpresa();
  IniciaFiltros();
}

void THistorico::AbreConexionTemprana() const {
  // Without an employer number the window closes unconnected (FormInitialize).
  if (EmpresaDeSesion().empty()) return;
  const QuorAdo ini = LeeQuorAdo();
  hr::kit::OpenEarly(CadenaConexion(ini), ini.user, ini.pass);
}

void THistorico::Conect() {
  QuorAdo ini = LeeQuorAdo();
  oAdoDTS->cConnect = CadenaConexion(ini);
  oAdoDTS->cUser = ini.user;
  oAdoDTS->cPassword = ini.pass;
  oAdoDTS->nConnTimeOut = 0;
  oAdoDTS->lConnected(true);
  AppData()["oAdo"] = oAdoDTS;
}

void THistorico::DetalleEmpresa() {
  auto query = AbreConsulta(ProcDetalle() + EMPRESA);
  if (query->RecCount() > 0) {
    hr::Array rows = query->GetRows();
    const hr::Value& row = rows.front();
    nombre_empresa = row[1];
    rfc_empresa = row[2];
    reg_empresa = row[3];
    dig_empresa = row[4];
  }
  query->Close();
}

hr::Array THistorico::VariablesEmpresa() const {
  // An employer without a header row prints blanks rather than failing.
  auto quoted = [](const hr::Value& v) {
    return hr::Value("'" + hr::SqlText(hr::AllTrim(v.asText())) + "'");
  };
  auto variable = [](const char* name, hr::Value value) {
    return hr::Value(hr::Array{hr::Value("Quor"), hr::Value(name), std::move(value)});
  };
  return {variable("Nombre.Empresa", quoted(nombre_empresa)),
          variable("Registro.Patronal", quoted(reg_empresa)),
          variable("Digito.Verficador", quoted(dig_empresa)),
          variable("R.F.C.Empresa", quoted(rfc_empresa))};
}

}  // namespace history_viewers
