// THorarios: the form in which one weekly schedule is created or changed.
// The calculations live in Horario; the form copies its controls into it
// before each operation and shows the result back.
#pragma once

#include <array>
#include <string>

#include "platform/core/value.h"
#include "platform/kit/form.h"
#include "schedules/horario.h"

namespace hr::kit {
class TCheckBox;
class TComboBox;
class TEdit;
class TMaskEdit;
class TTimePicker;
class TBtnBmp;
}  // namespace hr::kit

namespace schedules {

class THorarios : public hr::kit::TForm {
 public:
  THorarios();

  // Handed in by the catalogue window.
  std::string EMPRESA;
  std::string marca;  // "f" new, "t" modify
  std::string horario;

  std::string hor;       // next free number for a new schedule
  hr::Value JornadaSAT;  // SAT type of the loaded schedule
  int IndexJornada = 0;

  // The schedule as the form holds it (read after each operation).
  const Horario& Modelo() const { return h_; }

  void FormInitialize();
  void Busca();
  void Llena();
  void TipoJornadas();
  void Inserta();
  void BtnBmp1Click();  // "Reiniciar"
  void BtnBmp2Click();  // "Guardar"
  void BtnBmp3Click();  // "Salir"

 protected:
  void CreateForm() override;

 private:
  struct Fila {
    std::array<hr::kit::TTimePicker*, 4> picker{};
    hr::kit::TMaskEdit *minutos = nullptr, *pausa = nullptr, *neto = nullptr, *pagado = nullptr,
                       *horas = nullptr, *factor = nullptr, *promedio = nullptr;
    hr::kit::TCheckBox* desc = nullptr;
  };

  void lee();
  void muestra();
  template <class F>
  void opera(F&& operacion) {
    lee();
    operacion();
    muestra();
  }

  Horario h_;
  std::array<Fila, 7> filas_;
  hr::kit::TMaskEdit* oEdit1 = nullptr;
  hr::kit::TEdit* oEdit2 = nullptr;
  hr::kit::TMaskEdit *oEdit31 = nullptr, *oEdit32 = nullptr, *oEdit33 = nullptr, *oEdit35 = nullptr,
                     *oEdit36 = nullptr, *oEdit37 = nullptr, *oMaskEdit31 = nullptr,
                     *oMaskEdit8 = nullptr;
  hr::kit::TEdit* oNoEdit1 = nullptr;
  hr::kit::TCheckBox* oCheckbox2 = nullptr;
  hr::kit::TComboBox* oCombobox1 = nullptr;
  hr::kit::TBtnBmp *oBtnBmp1 = nullptr, *oBtnBmp2 = nullptr, *oBtnBmp3 = nullptr;
};

}  // namespace schedules
