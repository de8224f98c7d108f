// The job dialogs of the template editor: TBusTabulador gathers a new job
// of a centre, TPuestoMod changes one. Neither writes anything: the values
// come back in members and the editor builds the statement.
#pragma once

#include <string>

#include "staffing/ventanas.h"

namespace staffing {

class TBusTabulador : public StaffingWindow {
 public:
  std::string centroCostos;  // shown, not used in the queries

  std::string vPuesto, vSueldo, vPlazas, vClase, vHorario, vTipoNomina;
  std::string vSindicalizado, vRequiereAut, vNivelAutoriza;
  std::string vAutoriza1, vAutoriza2, vAutoriza3, vAutoriza4;
  // False after "Guardar"; "Salir", the close box or Escape leave it true.
  bool Sincambios = true;

  void FormInitialize();
  void CargaPuestos();
  void cargaClases();
  void cargaTipoNomina();
  void CargaHorarios();
  void cargaUsuarios();
  // The code before the first "-" of the selected text.
  std::string NumPuesto() const;
  std::string NumClase() const;
  std::string NumHorarios() const;
  std::string NumTipoNomina() const;
  void cmbPuestoChange();
  void chkAutorizacionChange();
  void cmbNivelAutorizacionChange();
  void btnGuardarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;
  // Copies the controls into the out members (TPuestoMod into its own).
  virtual void devuelve();
  void cargaLista(const char* combo, const std::string& sql, int initial);
};

class TPuestoMod : public TBusTabulador {
 public:
  // The row in, the values out, under the same names.
  std::string puesto, sueldo, plazas, clase, horario, sindicalizado, requiereaut, nivelautoriza;
  std::string autoriza1, autoriza2, autoriza3, autoriza4, tiponomina;
  bool sincambios = true;

 protected:
  void CreateForm() override;
  void devuelve() override;

 private:
  void muestraRenglon();
};

}  // namespace staffing
