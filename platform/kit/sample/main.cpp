// A small window on the kit, for a first look at how programs build forms:
// edits, a masked numeric edit, a combo, a check box, an array browse with
// a filter bar and two buttons.
#include "platform/kit/kit.h"

using namespace hr::kit;

namespace {

class TMuestra : public TForm {
 protected:
  void CreateForm() override {
    SetText("Kit de muestra");
    SetClientSize(520, 380);
    SetBorderStyle(BorderStyle::Single);
    SetCentered(true);

    auto* grp = new TGroupBox(this, "grpDatos");
    grp->SetText("Datos");
    grp->SetBounds(10, 10, 500, 110);
    auto* lbl = new TLabel(grp, "lblNombre");
    lbl->SetText("Nombre:");
    lbl->SetBounds(10, 25, 70, 22);
    edtNombre = new TEdit(grp, "edtNombre");
    edtNombre->SetBounds(90, 25, 200, 22);
    edtNombre->SetUpperCase(true);
    auto* lblSueldo = new TLabel(grp, "lblSueldo");
    lblSueldo->SetText("Sueldo:");
    lblSueldo->SetBounds(10, 55, 70, 22);
    mskSueldo = new TMaskEdit(grp, "mskSueldo");
    mskSueldo->SetPicture("999,999.99");
    mskSueldo->SetBounds(90, 55, 120, 22);
    mskSueldo->SetValue(1234.5);
    cmbTipo = new TComboBox(grp, "cmbTipo");
    cmbTipo->SetStyle(ComboStyle::DropDownList);
    cmbTipo->SetItems({"01 Semanal", "02 Quincenal", "03 Mensual"});
    cmbTipo->Select("02");
    cmbTipo->SetBounds(300, 25, 180, 24);
    chkActivo = new TCheckBox(grp, "chkActivo");
    chkActivo->SetText("Activo");
    chkActivo->SetChecked(true);
    chkActivo->SetBounds(300, 55, 120, 22);

    arrayEmpleados = new TArrayBrowse(this, "arrayEmpleados");
    arrayEmpleados->SetBounds(10, 130, 500, 190);
    arrayEmpleados->SetRecordSelector(true);
    arrayEmpleados->SetFilterBar(true);
    arrayEmpleados->SetArray(
        hr::Array{hr::Array{101, "ANA LOPEZ", 8500.0}, hr::Array{102, "JUAN PEREZ", 12750.25},
                  hr::Array{215, "MARIA SOTO", 9900.5}},
        {"Clave", "Nombre", "Sueldo"}, true);
    arrayEmpleados->Column(3)->SetPicture("999,999.99");
    arrayEmpleados->OnDblClick = [this] { MSGINFO(arrayEmpleados->GetValue(2)); };

    auto* btnAceptar = new TButton(this, "btnAceptar");
    btnAceptar->SetText("Aceptar");
    btnAceptar->SetBounds(320, 335, 90, 32);
    btnAceptar->OnClick = [this] {
      MSGINFO(edtNombre->Text() + "\r" + cmbTipo->Text() + "\rSueldo: " + mskSueldo->Text());
    };
    auto* btnSalir = new TButton(this, "btnSalir");
    btnSalir->SetText("Salir");
    btnSalir->SetBounds(420, 335, 90, 32);
    btnSalir->SetModalResult(mrCancel);
  }

 private:
  TEdit* edtNombre = nullptr;
  TMaskEdit* mskSueldo = nullptr;
  TComboBox* cmbTipo = nullptr;
  TCheckBox* chkActivo = nullptr;
  TArrayBrowse* arrayEmpleados = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  Application::Init(argc, argv);
  App().cTitle = "Kit de muestra";
  auto* w = new TMuestra;
  w->New(&App());
  w->Show();
  App().Run();
  return 0;
}
