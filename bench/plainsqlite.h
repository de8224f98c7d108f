// What the benches need to run the programs' work on plain SQLite over the
// same payroll file: the engine's text collation, and the history list's
// query written for SQLite.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/db/tsql/values/text.h"

namespace hr::bench {

// The engine's `TSQL` collation, for a plain SQLite connection to a file
// whose text columns are declared with it.
inline int tsqlCollation(void*, int na, const void* a, int nb, const void* b) {
  return hr::db::tsql::collate(std::string_view(static_cast<const char*>(a), size_t(na)),
                               std::string_view(static_cast<const char*>(b), size_t(nb)));
}

inline void addTsqlCollation(sqlite3* db) {
  sqlite3_create_collation(db, "TSQL", SQLITE_UTF8, nullptr, tsqlCollation);
}

// ObtenHistoricoMovimientos' query for every notice type of `company`
// from `from` up to (not including) `before`, both quoted date literals
// such as "'2015-01-01 00:00:00.000'".
inline std::string historySqlite(int company, const std::string& from, const std::string& before) {
  const std::string c = std::to_string(company);
  return "SELECT a.fch_mov AS fecha, a.codigo, "
         "rtrim(ifnull(e.ap_paterno, '')) || ' ' || rtrim(ifnull(e.ap_materno, '')) || ' ' || "
         "rtrim(ifnull(e.nombre, '')) AS nombre, a.mov, "
         "coalesce((SELECT h.sueldo_nuevo FROM historico_sueldos h WHERE h.empresa = a.empresa AND "
         "h.codigo = a.codigo AND h.fecha <= a.fch_mov ORDER BY h.fecha DESC LIMIT 1), "
         "(SELECT h.sueldo_anterior FROM historico_sueldos h WHERE h.empresa = a.empresa AND "
         "h.codigo = a.codigo AND h.fecha > a.fch_mov ORDER BY h.fecha LIMIT 1), e.sueldo, 0) AS sueldo, "
         "ifnull(a.salario, 0) AS sdi, "
         "CASE WHEN EXISTS (SELECT 1 FROM Avisos_imss p WHERE p.empresa = a.empresa AND p.codigo = "
         "a.codigo AND p.fch_mov < a.fch_mov) THEN "
         "coalesce((SELECT h.sueldo_nuevo FROM historico_sueldos h WHERE h.empresa = a.empresa AND "
         "h.codigo = a.codigo AND h.fecha < a.fch_mov ORDER BY h.fecha DESC LIMIT 1), "
         "(SELECT h.sueldo_anterior FROM historico_sueldos h WHERE h.empresa = a.empresa AND "
         "h.codigo = a.codigo AND h.fecha >= a.fch_mov ORDER BY h.fecha LIMIT 1), e.sueldo, 0) "
         "ELSE 0 END AS sueldo_ant, "
         "'' AS mot_baja, ifnull(x.dias, 0) AS dias_ausentismo "
         "FROM Avisos_imss a JOIN empleados e ON e.empresa = a.empresa AND e.codigo = a.codigo "
         "LEFT JOIN (SELECT d.codigo, sum(d.dias) AS dias FROM deducciones d WHERE d.empresa = " +
         c + " AND d.tipoinc IN ('F', 'E', 'M', 'T') AND d.fchinicio >= " + from +
         " AND d.fchinicio < " + before + " GROUP BY d.codigo) x ON x.codigo = a.codigo WHERE a.empresa = " +
         c + " AND a.fch_mov >= " + from + " AND a.fch_mov < " + before +
         " ORDER BY a.fch_mov, a.codigo, a.mov";
}

}  // namespace hr::bench
