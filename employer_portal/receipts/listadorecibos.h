// The receipts list of the payroll receipts page as its browse reads it: a
// page of employees at a time, each page found again by the key of the row
// before it, so a year of a large company is never held whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/value.h"
#include "platform/kit/browsesource.h"

namespace brisendal {

class mdlNomina;

class ListadoRecibos : public hr::kit::TBrowseSource {
 public:
  // The filters of the list, as the gateway takes them.
  struct Filtros {
    std::string agi, fdo, otr;
    int tipo = 0, year = 0, desde = 0, hasta = 0;
  };
  // Employees per page unless told otherwise.
  static constexpr int kCodigosPorPagina = 500;

  ListadoRecibos(std::shared_ptr<mdlNomina> gateway, Filtros filtros, int codigosPorPagina = kCodigosPorPagina);
  hr::kit::TBrowsePage Page(int n) override;
  // Several pages in one query, cut where Page would cut them.
  std::vector<hr::kit::TBrowsePage> Pages(int first, int count) override;
  // How many receipts the list holds (one query; the pages are not read).
  long Cuenta() const;

 private:
  // The receipts of up to employees employees after page n's key, and
  // whether the list ends with them.
  std::pair<hr::Array, bool> read(int n, int employees);

  std::shared_ptr<mdlNomina> gateway_;
  Filtros f_;
  int codigos_;
  // after_[n]: company, period and code of the row before page n (nil for
  // the first page); ended_ once the last page was read.
  std::vector<hr::Array> after_{hr::Array{}};
  bool ended_ = false;
};

}  // namespace brisendal
