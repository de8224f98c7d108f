// The pickers: small modal lists of one company's records that hand the
// chosen row back in result members read after ShowModal returns.
//
//   TBusPlantilla busca;  busca.CNX = CNX;  busca.Empresa = slotText("Empresa");
//   busca.New(this);  busca.ShowModal();  ... busca.vCodigo, busca.vNombre
//
// Leaving with "Salir", the close box or Escape, or choosing while no row is
// selected (an empty list, or the filter bar hiding every row), gives the
// picker's cancel values.
#pragma once

#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/kit/arraybrowse.h"
#include "staffing/ventanas.h"

namespace staffing {

// The shape every picker shares: the list filling the window, "Aceptar"
// (where the picker has it) and "Salir" below.
class TBuscador : public StaffingWindow {
 public:
  void FormInitialize();
  void btnAceptarClick();
  void btnSalirClick();

 protected:
  void CreateForm() override;

  // What a picker tells the shared shape.
  virtual std::string caption() const = 0;
  virtual std::vector<std::string> headers() const = 0;
  virtual bool hasAceptar() const { return true; }
  virtual std::string browseName() const { return "arrayPlantillas"; }
  // The template, centre and job pickers take the company from config.ini.
  virtual bool rereadsCompany() const { return true; }
  virtual void Carga() = 0;
  // Fills the result members from the selected row, or the cancel values.
  virtual void choose(const hr::Array& row) = 0;
  virtual void cancel() = 0;
  virtual void decorate() {}

  // Runs the picker's query inside an error trap: each row read becomes a
  // list row through makeRow; a failure shows the message and empties the
  // list.
  void cargaConMensaje(const std::string& sql, const std::string& failure,
                       hr::Array (*makeRow)(const std::vector<hr::Value>&));
  void arrayDblClick();

  hr::kit::TArrayBrowse* oBrowse = nullptr;

 private:
  bool decided_ = false;
};

class TBusPlantilla : public TBuscador {
 public:
  std::string vCodigo, vNombre;

 protected:
  std::string caption() const override { return "Plantillas Base"; }
  std::vector<std::string> headers() const override { return {"Clave", "Nombre"}; }
  void Carga() override;
  void choose(const hr::Array& row) override;
  void cancel() override;
};

class TBuscc : public TBuscador {
 public:
  std::string vCodigo, vNombre;

 protected:
  std::string caption() const override { return "Centros de Costos"; }
  std::vector<std::string> headers() const override { return {"Clave", "Nombre"}; }
  void Carga() override;
  void choose(const hr::Array& row) override;
  void cancel() override;
  void decorate() override;
};

// The jobs of one template, chosen by double click only.
class TCatTabulador : public TBuscador {
 public:
  std::string plantilla;  // template number, set by the opener
  std::string vCodigo, vNombre, vPlazas, vDisponibles;

 protected:
  std::string caption() const override { return "Puestos"; }
  std::vector<std::string> headers() const override {
    return {"Clave", "Nombre", "Plazas", "Disponibles"};
  }
  bool hasAceptar() const override { return false; }
  void Carga() override;
  void choose(const hr::Array& row) override;
  void cancel() override;
};

// The employees who hold a job, for a seat.
class TBusEmpleados : public TBuscador {
 public:
  std::string idPuesto;  // job number, set by the opener
  std::string vCodigo, vNombre, vPaterno, vMaterno, vEstatus;

  void CargaEmpleados();
  hr::Array consultaCatalogoData(const std::string& sql);

 protected:
  std::string caption() const override { return "Empleado"; }
  std::vector<std::string> headers() const override {
    return {"Código", "Nombre", "Paterno", "Materno", "Empresa", "Nombre", "Estatus"};
  }
  bool rereadsCompany() const override { return false; }
  std::string browseName() const override { return "arrayEmpleados"; }
  void Carga() override { CargaEmpleados(); }
  void choose(const hr::Array& row) override;
  void cancel() override;
  void decorate() override;
};

}  // namespace staffing
