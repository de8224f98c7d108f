// What Kolvane hands to payroll: the bank-transfer file of a concept's
// staged amounts, and the copy of the staged rows into the payroll
// movement tables.
#pragma once

#include <functional>
#include <string>

#include "cost_centre/reglas.h"

namespace kolvane {

// ---- bank-transfer file ---------------------------------------------------
// Lines of 165 characters, without the CR LF.
std::string LineaEncabezado(int emisora, hr::Date pago, int consecutivo, int registros,
                            long long sumaCentavos);
std::string LineaDetalle(hr::Date pago, int codigo, long long centavos, std::string_view cuenta);
// "C:\NI" + issuer in 5 digits + sequence in 2 digits + ".PAG".
std::string NombreArchivo(int emisora, int consecutivo);
long long Centavos(double importe);

struct Banco {
  int empresa = 0;
  Periodo per;  // the period and payroll type whose rows are paid
  int numConc = 0;
  int emisora = 0;
  int consecutivo = 0;
  hr::Date fechaPago;
  std::string llave;  // run key of the rhreportes rows
};

struct ResultadoBanco {
  enum class Estado { SinFilas, Error, Escrito } estado = Estado::SinFilas;
  std::string archivo;  // the name as the program writes it ("C:\NI...")
  int registros = 0;
};

// Sums the company's staged amounts of the concept for the period and
// payroll type by worker, writes the file and records every worker in
// rhreportes under the run key (in the disc, without amount, without
// account). Statement failures come out as hr::ado::AdoError.
ResultadoBanco CrearArchivo(Db& db, const Banco& b);

// ---- copy into payroll ------------------------------------------------------
// Replaces the company's earlier copies of the period (origen 'P') in
// deducciones and percepciones by fresh copies of the staged rows, with the
// audit row, all in one transaction: a failure rolls everything back and
// comes out as hr::ado::AdoError. avance gets 0, 20, 50, 70 and 100.
void IncluirIncidencias(Db& db, int empresa, const Periodo& per, std::string_view usuario,
                        const std::function<void(int)>& avance);

}  // namespace kolvane
