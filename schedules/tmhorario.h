// TMhorario: the catalogue of the company's schedules, the program's main
// window. Connects from QuorAdo.ini, lists the schedules and adds,
// modifies, deletes and prints them.
#pragma once

#include <memory>
#include <string>

#include "platform/core/value.h"
#include "platform/kit/form.h"

namespace hr::kit {
class TAdoDataSource;
class TArrayBrowse;
class TExplorerBar;
}  // namespace hr::kit

namespace schedules {

class TMhorario : public hr::kit::TForm {
 public:
  TMhorario();

  std::string EMPRESA;
  std::string horario;
  std::string marca;
  hr::Value nombre_empresa, rfc_empresa, reg_empresa, dig_empresa;
  std::shared_ptr<hr::kit::TAdoDataSource> oAdoDTS;

  void FormInitialize();
  void Conect();
  void DetalleEmpresa();
  void Carga();
  void ArrayBrowse1Change();
  void OptionList1Item1Click();
  void OptionList1Item2Click();
  void OptionList1Item3Click();
  void OptionList1Item5Click();
  void OptionList1Item9Click();
  void FR_Reports(int nRep);

 protected:
  void CreateForm() override;

 private:
  void abreHorario(const std::string& modo);

  hr::kit::TExplorerBar* oExplorerBar1 = nullptr;
  hr::kit::TArrayBrowse* oArrayBrowse1 = nullptr;
};

// The connection string for the slot autowin: exactly ".F." or ".f." signs
// in to SQL Server, anything else asks for Windows sign-in.
std::string CadenaConexion(const std::string& autowin, const std::string& server,
                           const std::string& bd, const std::string& user, const std::string& pass);

// The queries of the program: a kit query on the slot oAdo, opened.
hr::Array Consulta(const std::string& sql);

// A company or schedule number as it goes into a statement: the trimmed
// digits, or empty when the text is not a plain number.
std::string Numero(const std::string& text);

}  // namespace schedules
