#include "employer_portal/receipts/listadorecibos.h"

#include <stdexcept>

#include "employer_portal/gateways/mdlnomina.h"

namespace brisendal {

namespace {
// The list's columns that key a page: company, period, employee code.
constexpr int kEmpresa = 15, kPeriodo = 2, kCodigo = 3;

hr::Array claveDe(const hr::Value& row) { return {row.at(kEmpresa), row.at(kPeriodo), row.at(kCodigo)}; }
}  // namespace

ListadoRecibos::ListadoRecibos(std::shared_ptr<mdlNomina> gateway, Filtros filtros, int codigosPorPagina)
    : gateway_(std::move(gateway)), f_(std::move(filtros)), codigos_(codigosPorPagina) {}

hr::kit::TBrowsePage ListadoRecibos::Page(int n) {
  if (n < 0) return {{}, true};
  if (n >= int(after_.size())) {
    if (ended_) return {{}, true};
    throw std::logic_error("ListadoRecibos: page " + std::to_string(n) + " asked before the pages ahead of it");
  }
  const hr::Array& after = after_[size_t(n)];
  const hr::Value nil;
  hr::kit::TBrowsePage page;
  if (gateway_)
    page.rows = gateway_->obtenPaginaRecibos(f_.agi, f_.fdo, f_.otr, f_.tipo, f_.year, f_.desde, f_.hasta,
                                             after.empty() ? nil : after[0], after.empty() ? nil : after[1],
                                             after.empty() ? nil : after[2], codigos_);
  // A page holds every receipt of its employees: fewer employees than asked
  // means the list ends with it.
  int employees = 0;
  hr::Array previous;
  for (const hr::Value& row : page.rows) {
    hr::Array clave = claveDe(row);
    if (clave != previous) ++employees;
    previous = std::move(clave);
  }
  page.last = employees < codigos_;
  if (page.last)
    ended_ = true;
  else if (n + 1 == int(after_.size()))
    after_.push_back(claveDe(page.rows.back()));
  return page;
}

long ListadoRecibos::Cuenta() const {
  return gateway_ ? gateway_->cuentaRecibos(f_.agi, f_.fdo, f_.otr, f_.tipo, f_.year, f_.desde, f_.hasta) : 0;
}

}  // namespace brisendal
