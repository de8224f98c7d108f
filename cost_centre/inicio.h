// Kolvane from MAIN to the main window: the sign-in window, the settings
// window and the company window, and the session slots they fill.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "cost_centre/reglas.h"
#include "platform/kit/arraybrowse.h"
#include "platform/kit/buttons.h"
#include "platform/kit/edits.h"
#include "platform/kit/form.h"

namespace kolvane {

// The program: date settings, title, the slot cUsuNom with the command
// line's user, the sign-in window; runs until the last window closes.
int MAIN(const hr::Value& usuario);
// MAIN without the message loop (the tests drive the windows).
void IniciaKolvane(const hr::Value& usuario);

// Runs a step of the program; a statement that fails shows the operation,
// CR LF and the description in a stop box and the step ends there. False
// when it failed.
bool Ejecuta(const std::function<void()>& step);

// The session's connection and statements (slot oOdbc).
std::shared_ptr<hr::ado::Connection> Odbc();
Db SesionDb();
// The chosen company's number (first element of aEmpresa).
int EmpresaActual();

// The settings of "Kolvane.ini" with their defaults.
struct Conexion;
Conexion LeeConexion();

class WLogin : public hr::kit::TForm {
 public:
  int nIntentos = 0;
  std::string encriptado;

  void ClickBtnAcceder();
  std::string EncriptaPWD();

 protected:
  void CreateForm() override;

 private:
  void inicia();
  void ClickBtnCnf();
  void fallo();
  hr::kit::TEdit* edtUsuario = nullptr;
  hr::kit::TEdit* edtPassword = nullptr;
};

class WndCnfig : public hr::kit::TForm {
 public:
  std::string cProvaider, cMotor;

 protected:
  void CreateForm() override;

 private:
  void initial();
  void click_ok();
  hr::kit::TEdit *edtServidor = nullptr, *edtBase = nullptr, *edtUsuario = nullptr,
                 *edtPassword = nullptr;
};

class oSelEmp : public hr::kit::TForm {
 public:
  hr::Value aEmpresas = hr::Value(hr::Array{});

  void CHEKAFUN();
  void ClickEntrar();

 protected:
  void CreateForm() override;

 private:
  void InitialWnd();
  hr::kit::TArrayBrowse* BrwEmpresas = nullptr;
};

}  // namespace kolvane
