// The main window: the picture menu of the program's six areas, each behind
// the user's rights, with the company in the caption.
#pragma once

#include <memory>
#include <string>

#include "platform/kit/buttons.h"
#include "platform/kit/form.h"
#include "platform/kit/statics.h"
#include "platform/kitdb/adodatasource.h"
#include "staffing/clsconexion.h"
#include "staffing/clsusuario.h"

namespace staffing {

// The data source's connection string for the CONFIG keys: SQL Server
// sign-in for ".F.", Windows sign-in otherwise (as clsConexion does, so the
// two connections of the program never disagree).
std::string dataSourceConnectFor(const std::string& server, const std::string& bd,
                                 const std::string& id, const std::string& pwd,
                                 const std::string& autowin);

class TInicio : public hr::kit::TForm {
 public:
  std::shared_ptr<clsConexion> CNX;
  std::shared_ptr<clsUsuario> objUsuario;
  std::string NombreEmpresa;

  void FormInitialize();
  std::string obtenNombreEmpresa();
  void Permisos();
  bool VerificaLetra(const std::string& letra);
  void Actualiza();
  void conecta();

  void btnAClick();
  void btnBClick();
  void btnCClick();
  void btnDClick();
  void btnEClick();
  void btnKClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

 private:
  void abre(const std::string& className);
  std::shared_ptr<hr::kit::TAdoDataSource> oDataSource;
};

}  // namespace staffing
