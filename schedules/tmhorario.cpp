#include "schedules/tmhorario.h"

#include "common/sqlliteral.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/db/engine.h"
#include "platform/kit/kit.h"
#include "platform/kitdb/adodatasource.h"
#include "platform/kitdb/sqlquery.h"
#include "report_bridges/generafastreports.h"
#include "schedules/thorarios.h"

namespace schedules {

using hr::kit::AppData;

namespace {

constexpr const char* kMantenimiento = "Mantenimiento a Horarios";

std::string slot(const char* name) {
  const hr::Value& v = AppData().Get(name);
  if (v.isNumber()) return hr::AllTrim(hr::Str(v.asNumber(), 12, 0));
  return v.asText();
}

hr::Value quoted(const hr::Value& v) { return "'" + hr::SqlText(v.asText()) + "'"; }

}  // namespace

std::string CadenaConexion(const std::string& autowin, const std::string& server,
                           const std::string& bd, const std::string& user,
                           const std::string& pass) {
  if (autowin == ".F." || autowin == ".f.")
    return "provider=SQLOLEDB;OLE DB Services= -2;server=" + hr::db::connectionValue(server) +
           ";database=" + hr::db::connectionValue(bd) + ";uid=" + hr::db::connectionValue(user) +
           ";pwd=" + hr::db::connectionValue(pass) + ";";
  return "Provider=SQLOLEDB;OLE DB Services=-2;Server=" + hr::db::connectionValue(server) +
         ";database=" + hr::db::connectionValue(bd) + ";Trusted_Connection=yes";
}

hr::Array Consulta(const std::string& sql) {
  hr::kit::TSqlQuery query;
  query.oDataSource = AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
  query.cProcess = "GENERAL";
  query.cSelect = sql;
  query.lOpen = true;
  query.Create();
  hr::Array rows;
  if (query.RecCount() > 0) rows = query.GetRows();
  query.Close();
  return rows;
}

std::string Numero(const std::string& text) {
  std::string t = hr::AllTrim(text);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return "";
  return t;
}

TMhorario::TMhorario() {
  OnInitialize = [this] { FormInitialize(); };
}

void TMhorario::CreateForm() {
  SetText("Horarios");
  SetClientSize(527, 204);
  SetBorderStyle(hr::kit::BorderStyle::Single);
  SetFont({"MS Sans Serif", 8});

  oExplorerBar1 = new hr::kit::TExplorerBar(this, "oExplorerBar1");
  oExplorerBar1->SetBounds(0, 0, 166, 204);
  auto* opciones = oExplorerBar1->AddGroup("Elije una opción", "oExplorerGroup1")->Options();
  opciones->SetName("oOptionList1");
  opciones->AddItem("Agregar horario", [this] { OptionList1Item1Click(); });
  opciones->AddItem("Modificar horario", [this] { OptionList1Item2Click(); });
  opciones->AddItem("Eliminar horario", [this] { OptionList1Item3Click(); });
  opciones->AddSeparator();
  opciones->AddItem("Imprimir Catalogo", [this] { OptionList1Item5Click(); });
  opciones->AddSeparator();
  opciones->AddItem("Salir", [this] { OptionList1Item9Click(); });

  oArrayBrowse1 = new hr::kit::TArrayBrowse(this, "oArrayBrowse1");
  oArrayBrowse1->SetBounds(166, 0, 361, 202);
  oArrayBrowse1->SetRecordSelector(true);
  oArrayBrowse1->SetArray(hr::Array{}, {"No. Horario", "Nombre"});
  oArrayBrowse1->Column(1)->SetWidth(78);
  oArrayBrowse1->Column(2)->SetWidth(255);
  oArrayBrowse1->OnChange = [this] { ArrayBrowse1Change(); };
}

void TMhorario::FormInitialize() {
  hr::kit::TIni ini(".\\QuorAdo.ini");
  AppData()["server"] = ini.GetEntry("ADO", "SERVER", "");
  AppData()["bd"] = ini.GetEntry("ADO", "BD", "");
  AppData()["user"] = ini.GetEntry("ADO", "USER", "");
  AppData()["pass"] = ini.GetEntry("ADO", "PASS", "");
  AppData()["autowin"] = ini.GetEntry("ADO", "AutoWin");

  // The company number goes into every statement: only a plain number is
  // taken, anything else is as good as none.
  if (Numero(slot("empresa")).empty()) {
    hr::kit::MSGSTOP("No puede ejecutarse", "Atención!!!");
    Close();
    return;
  }
  Conect();
  EMPRESA = Numero(slot("empresa"));
  DetalleEmpresa();
  Carga();
  ArrayBrowse1Change();
}

void TMhorario::Conect() {
  oAdoDTS = std::make_shared<hr::kit::TAdoDataSource>();
  oAdoDTS->cConnect =
      CadenaConexion(slot("autowin"), slot("server"), slot("bd"), slot("user"), slot("pass"));
  oAdoDTS->cUser = slot("user");
  oAdoDTS->cPassword = slot("pass");
  oAdoDTS->nConnTimeOut = 0;
  oAdoDTS->nCommandTimeOut = 0;
  oAdoDTS->lConnected(true);
  AppData()["oAdo"] = oAdoDTS;
}

void TMhorario::DetalleEmpresa() {
  hr::Array rows = Consulta("exec ObtenDetalleEmpresaHistoricos " + EMPRESA);
  if (rows.empty()) return;
  const hr::Value& r = rows.front();
  nombre_empresa = r.at(1);
  rfc_empresa = r.at(2);
  reg_empresa = r.at(3);
  dig_empresa = r.at(4);
}

void TMhorario::Carga() {
  hr::Array rows = Consulta("exec ObtenCatalogoHorarios " + EMPRESA);
  if (rows.empty()) rows.push_back(hr::Array{0, ""});
  oArrayBrowse1->SetArray(rows, {"No. Horario", "Nombre"});
}

void TMhorario::ArrayBrowse1Change() {
  hr::Value v = oArrayBrowse1->GetValue(1);
  horario = v.isNumber() ? hr::AllTrim(hr::Str(v.asNumber(), 12, 0)) : hr::AllTrim(v.asText());
}

void TMhorario::abreHorario(const std::string& modo) {
  marca = modo;
  THorarios form;
  form.EMPRESA = EMPRESA;
  form.marca = marca;
  if (modo == "t") form.horario = horario;
  form.New(this);
  form.ShowModal();
  Carga();
  ArrayBrowse1Change();
}

void TMhorario::OptionList1Item1Click() { abreHorario("f"); }

void TMhorario::OptionList1Item2Click() { abreHorario("t"); }

void TMhorario::OptionList1Item3Click() {
  if (!hr::kit::MSGYESNO("¿Desea eliminar el horario?", kMantenimiento)) return;
  std::string numero = Numero(horario);
  if (!Consulta("select * from llaves where EMPRESA=" + EMPRESA + " and horario=" + numero)
           .empty()) {
    hr::kit::MSGINFO(
        "No se pudo eliminar el horario:\ra)Existen empleados con este horario asignado\r"
        "b)El horario tiene información historica registrada",
        kMantenimiento);
    return;
  }
  // A failed delete has shown its alert; it is not reported as done.
  if (AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>()->Execute("exec EliminaHorario " +
                                                                         EMPRESA + "," + numero))
    hr::kit::MSGINFO("Horario Eliminado", kMantenimiento);
  Carga();
  ArrayBrowse1Change();
}

void TMhorario::OptionList1Item5Click() { FR_Reports(1); }

void TMhorario::OptionList1Item9Click() { Close(); }

void TMhorario::FR_Reports(int nRep) {
  if (nRep != 1) return;
  auto query = std::make_shared<hr::kit::TSqlQuery>();
  query->oDataSource = AppData().Get("oAdo").asObject<hr::kit::TAdoDataSource>();
  query->cProcess = "GENERAL";
  query->cSelect = "exec ObtenHorarioConDetalle " + EMPRESA;
  query->lOpen = true;
  query->Create();
  if (query->RecCount() == 0) {
    hr::kit::MSGSTOP("No hay información para imprimir", "Atención!!!");
    return;
  }
  hr::Array variables{
      hr::Array{"Quor", "Nombre.Empresa", quoted(nombre_empresa)},
      hr::Array{"Quor", "Registro.Patronal", quoted(reg_empresa)},
      hr::Array{"Quor", "Digito.Verficador", quoted(dig_empresa)},
      hr::Array{"Quor", "R.F.C.Empresa", quoted(rfc_empresa)},
  };
  hr::GENERAFASTREPORTS("Horarios.fr3", hr::Value(), hr::Value(query), false, variables);
  query->Close();
}

}  // namespace schedules
