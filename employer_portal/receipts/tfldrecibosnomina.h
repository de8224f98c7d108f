// The payroll receipts page: the receipts of the session's companies for a
// year, payroll type, period range and kind; printed one by one or as a
// list, mailed as PDF, and their stamped CFDI files shown, opened and
// mailed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "employer_portal/receipts/listadorecibos.h"
#include "employer_portal/shell/tformfolder.h"
#include "platform/core/value.h"

namespace hr::kit {
class TArrayBrowse;
class TCheckBox;
class TComboBox;
class TMemo;
class TProgressBar;
class TRadioButton;
}  // namespace hr::kit

namespace brisendal {

class mdlEmpresa;

class TFldRecibosNomina : public TFormFolder {
 public:
  using TFormFolder::TFormFolder;
  void CreateForm(bool lCreate) override;

  void FormInitialize();
  void cargarAyos();
  void cmbYearReciboChange();
  void llenaTiposnom();
  void cmbTipoNominaReciboChange();
  void llenaPeriodos();
  void btnCargaRecibosClick();
  void cargarListado();
  void arregloRecibosChange();
  // The mail text of a receipt: the mail template with its fields filled.
  void GeneraTexto(const std::string& inicio, const std::string& fin);
  // The signature name and post of the mail settings.
  void CargaConfiguracionMail();

  void btnListaRecibosClick();
  void btnImprimirReciboClick();
  void btnenviarRecibosClick();
  void btnEnvia1Click();
  void enviaGrupo();
  void EnviaUnoPorMail();
  // Exports the receipt and mails it; false when nothing was sent (no mail
  // settings, or no PDF written).
  bool EnviaMail(const std::string& correo, const std::string& nombreArchivo,
                 const std::string& texto, const hr::Value& codigo, const hr::Value& periodo,
                 const hr::Value& nomina, int tiponom, const hr::Value& empresa,
                 const std::string& inicio, const std::string& fin);
  // Writes the receipt as "<program folder>/<nombreArchivo>.pdf" (an older
  // file of that name, any letter case, removed first); the path written,
  // or "" when nothing was.
  std::string ExportaArchivo(const std::string& nombreArchivo, const hr::Value& codigo,
                             const hr::Value& periodo, const hr::Value& nomina, int tiponom,
                             const hr::Value& empresa, const std::string& inicio,
                             const std::string& fin);
  std::string lineaConfirmado(const hr::Value& codigo, const hr::Value& nombre,
                              const hr::Value& mail) const;
  // Writes both lists, whole, to ".\RecibosEnviados.rtf".
  void GuardaLista();

  void btnDescargaXMLClick();
  void btnDescargaPDFClick();
  void btnEnviaCFDIClick();
  void btnEnviaTodosXMLClick();
  void btnConfiguraMailClick();
  void EnviaXMLIndividual(const hr::Value& codigo, const hr::Value& nomina, const hr::Value& periodo,
                          const std::string& year, const hr::Value& mail, const hr::Value& empresa);
  bool ValidaEnvio(const hr::Value& empresa, const hr::Value& codigo, const hr::Value& nomina,
                   const hr::Value& periodo, const std::string& year);
  bool ValidaExisteCFDI(const hr::Value& empresa, const hr::Value& codigo, const hr::Value& nomina,
                        const hr::Value& periodo, const std::string& year);
  void ActualizaTablaCFDI(const std::string& columna);

  // The selected receipt.
  hr::Value codigo, nomina, periodo, empresa;
  std::string enviados, noEnviados;
  std::shared_ptr<mdlEmpresa> objEmpresa;
  // The receipts loaded, read by the browse a page of employees at a time;
  // null until a load.
  std::shared_ptr<ListadoRecibos> listado;
  int codigosPorPagina = ListadoRecibos::kCodigosPorPagina;
  std::string NombreMail, PuestoMail;

  hr::kit::TRadioButton* oNomina = nullptr;
  hr::kit::TRadioButton* oAguinaldo = nullptr;
  hr::kit::TRadioButton* oAhorro = nullptr;
  hr::kit::TRadioButton* oOtro = nullptr;
  hr::kit::TComboBox* cmbYearRecibo = nullptr;
  hr::kit::TComboBox* cmbTipoNominaRecibo = nullptr;
  hr::kit::TComboBox* cmbPeriodoRecibo = nullptr;
  hr::kit::TComboBox* cmbPeriodoRecibo2 = nullptr;
  hr::kit::TCheckBox* chkCompactado = nullptr;
  hr::kit::TArrayBrowse* arregloRecibos = nullptr;
  hr::kit::TMemo* txtMensaje = nullptr;
  hr::kit::TProgressBar* oProgreso = nullptr;

 private:
  struct Filtros;
  // The filters as every operation reads them; false when a list is empty.
  bool filtros(Filtros& f) const;
  int tipoNomina() const;
  hr::Array encabezado(const hr::Value& empresa) const;
  bool listaVacia() const;
  // Runs fn on every receipt loaded, in the list's order (not the browse's),
  // reading them a page at a time.
  void cadaRecibo(const std::function<void(const hr::Value&)>& fn) const;
  // The stored files of the selected receipt; none (and the message why)
  // when the list is empty or the receipt has no CFDI.
  hr::Array archivosSeleccionados();
  // A stored file written into XMLtmp under its own last name component:
  // the path written, "" when nothing was.
  std::string escribeCFDI(const hr::Value& contenido, const hr::Value& nombre) const;
};

}  // namespace brisendal
