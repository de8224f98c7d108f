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

std::pair<hr::Array, bool> ListadoRecibos::read(int n, int employees) {
  if (n >= int(after_.size())) {
    if (ended_) return {{}, true};
    throw std::logic_error("ListadoRecibos: page " + std::to_string(n) + " asked before the pages ahead of it");
  }
  const hr::Array& after = after_[size_t(n)];
  const hr::Value nil;
  hr::Array rows;
  if (gateway_)
    rows = gateway_->obtenPaginaRecibos(f_.agi, f_.fdo, f_.otr, f_.tipo, f_.year, f_.desde, f_.hasta,
                                        after.empty() ? nil : after[0], after.empty() ? nil : after[1],
                                        after.empty() ? nil : after[2], employees);
  // Every receipt of each employee comes: fewer employees than asked means
  // the list ends with them.
  int found = 0;
  hr::Array previous;
  for (const hr::Value& row : rows) {
    hr::Array clave = claveDe(row);
    if (clave != previous) ++found;
    previous = std::move(clave);
  }
  const bool end = found < employees;
  if (end) ended_ = true;
  return {std::move(rows), end};
}

hr::kit::TBrowsePage ListadoRecibos::Page(int n) {
  if (n < 0) return {{}, true};
  auto [rows, end] = read(n, codigos_);
  if (!end && n + 1 == int(after_.size())) after_.push_back(claveDe(rows.back()));
  return {std::move(rows), end};
}

std::vector<hr::kit::TBrowsePage> ListadoRecibos::Pages(int first, int count) {
  if (first < 0 || count < 1) return {};
  auto [rows, end] = read(first, codigos_ * count);
  // Cut a page every codigos_ employees, learning each page's key.
  std::vector<hr::kit::TBrowsePage> pages;
  hr::Array previous;
  int found = 0;
  for (hr::Value& row : rows) {
    hr::Array clave = claveDe(row);
    if (clave != previous && found++ % codigos_ == 0) {
      if (!pages.empty() && first + int(pages.size()) == int(after_.size()))
        after_.push_back(claveDe(pages.back().rows.back()));
      pages.emplace_back();
    }
    previous = std::move(clave);
    pages.back().rows.push_back(std::move(row));
  }
  if (end) {
    if (pages.empty() || found % codigos_ == 0) pages.emplace_back();
    pages.back().last = true;
  } else if (first + int(pages.size()) == int(after_.size())) {
    after_.push_back(claveDe(pages.back().rows.back()));
  }
  return pages;
}

long ListadoRecibos::Cuenta() const {
  return gateway_ ? gateway_->cuentaRecibos(f_.agi, f_.fdo, f_.otr, f_.tipo, f_.year, f_.desde, f_.hasta) : 0;
}

}  // namespace brisendal
