/*
 * Builds the fixed-width bank-transfer file from staged amounts and copies staged rows into the
 * payroll movement tables. CrearArchivo reads one summed row per worker. A first pass counts and
 * totals the payable workers for the header, and a second pass writes their detail lines and
 * records every worker in rhreportes. IncluirIncidencias uses one connection transaction: an audit
 * row, then for deducciones and percepciones a delete of origen 'P' rows followed by an insert
 * from the staging table.
 */
#include "cost_centre/nomina.h"

#include "platform/core/dates.h"
#include "platform/core/format.h"
#include "platform/core/text.h"
#include "platform/os/files.h"

namespace kolvane {

// Each field is zero-filled to a fixed width so the line totals 165 characters. A sequence of 0 is
// written as 01, and a sum of 123456 cents becomes 000000000123456.
std::string LineaEncabezado(int emisora, hr::Date pago, int consecutivo, int registros,
                            long long sumaCentavos) {
  return "HNE" + hr::StrZero(emisora, 5) + hr::DtoS(pago) +
         hr::StrZero(consecutivo == 0 ? 1 : consecutivo, 2) + hr::StrZero(registros, 6) +
         hr::StrZero(static_cast<double>(sumaCentavos), 15) + "000000" + std::string(15, '0') +
         "000000" + std::string(15, '0') + "000000" + "0" + hr::Space(77);
}

std::string LineaDetalle(hr::Date pago, int codigo, long long centavos, std::string_view cuenta) {
  // The trimmed account is left-filled with zeros so that 12345 becomes 000000000000012345 in the
  // 18-character field.
  std::string account = hr::Right(hr::PadL(hr::AllTrim(cuenta), 18, "0"), 18);
  return "D" + hr::DtoS(pago) + hr::StrZero(codigo, 10) + hr::Space(80) +
         hr::StrZero(static_cast<double>(centavos), 15) + "072" + "01" + account + "0" + " " +
         "00000000" + hr::Space(18);
}

std::string NombreArchivo(int emisora, int consecutivo) {
  return "C:\\NI" + hr::StrZero(emisora, 5) + hr::StrZero(consecutivo, 2) + ".PAG";
}

long long Centavos(double importe) { return static_cast<long long>(hr::Round(importe * 100, 0)); }

ResultadoBanco CrearArchivo(Db& db, const Banco& b) {
  // Concepts from 100 up are paid from descuento of kolvane_ded, and lower ones from nomina of
  // kolvane_per.
  bool ded = b.numConc >= 100;
  std::string nombre =
      "rtrim(a.ap_paterno)+' '+rtrim(a.ap_materno)+' '+rtrim(a.Nombre)";
  std::string sql = "Select a.codigo," + nombre + " as nombre,a.cta_bco_no,isnull(Sum(b." +
                    (ded ? "descuento" : "nomina") + "),0) as importe from empleados as a " +
                    "left join " + (ded ? "kolvane_ded" : "kolvane_per") +
                    " as b on a.codigo=b.codigo and a.empresa=b.empresa Where b.num_conc=" +
                    Num(b.numConc) + " and b.periodo=" + Num(b.per.periodo) +
                    " and b.ayo_operacion=" + Num(b.per.ayo) + " and b.empresa=" +
                    Empresa(b.empresa) + " and b.tiponom=" + Num(b.per.tiponom) +
                    " Group by a.codigo," + nombre + ",a.cta_bco_no" + " Order by a.codigo";
  auto rows = db.Rows(sql);
  ResultadoBanco out;
  // With no rows, no file is written and nothing is recorded; the result keeps SinFilas and an
  // empty name.
  if (rows.empty()) return out;
  out.archivo = NombreArchivo(b.emisora, b.consecutivo);

  int count = 0;
  long long sum = 0;
  // Only workers with nonzero cents and a nonblank account are counted. These are exactly the ones
  // the second pass writes, so the header's count and total match the detail lines.
  for (const auto& r : rows) {
    long long cents = Centavos(r[3].asNumber());
    if (cents != 0 && !hr::AllTrim(r[2].asText()).empty()) {
      ++count;
      sum += cents;
    }
  }
  std::string text = LineaEncabezado(b.emisora, b.fechaPago, b.consecutivo, count, sum) + "\r\n";
  const std::string insert = "insert into rhreportes(llave,empresa,campo01,dato";
  for (const auto& r : rows) {
    int codigo = static_cast<int>(r[0].asInt());
    double importe = r[3].asNumber();
    std::string cuenta = hr::AllTrim(r[2].asText());
    std::string common = Txt(b.llave) + "," + Empresa(b.empresa) + "," + Num(codigo) + ",";
    // The amount is tested before the account, so a worker with neither is recorded as without
    // amount, and with no campo02.
    if (Centavos(importe) == 0) {
      db.Run(insert + ") values(" + common + "'TRABAJADORES SIN IMPORTES')");
    } else if (cuenta.empty()) {
      db.Run(insert + ",campo02) values(" + common + "'TRABAJADORES SIN CUENTA'," +
             Num(importe) + ")");
    } else {
      text += LineaDetalle(b.fechaPago, codigo, Centavos(importe), cuenta) + "\r\n";
      db.Run(insert + ",campo02) values(" + common + "'TRABAJADORES EN DISCO DE PAGO'," +
             Num(importe) + ")");
      ++out.registros;
    }
  }
  // The rhreportes rows are already inserted, outside any transaction, so they remain whatever the
  // write returns.
  out.estado = hr::os::MemoWrit(out.archivo, text) ? ResultadoBanco::Estado::Escrito
                                                   : ResultadoBanco::Estado::Error;
  return out;
}

namespace {

// The last folio each staged worker already has in the operating month of
// the movements table, as `u.ultimo` beside staged row `a`: one grouped read
// of the staged workers' months, not a lookup per copied row.
std::string lastFolio(const std::string& movements, const std::string& stagedTable,
                      const std::string& staged) {
  // The staged filter, a where clause on alias a, is reused inside the derived table, so only the
  // months of the rows being copied are grouped.
  return "LEFT JOIN (Select x.empresa, x.codigo, x.ayo_operacion, x.mes_operacion, "
         "max(x.folio) as ultimo from " + movements + " as x JOIN (Select distinct a.empresa, "
         "a.codigo, a.ayo_operacion, a.mes_operacion from " + stagedTable + " as a" + staged +
         ") as k ON "
         "k.empresa=x.empresa and k.codigo=x.codigo and k.ayo_operacion=x.ayo_operacion and "
         "k.mes_operacion=x.mes_operacion group by x.empresa, x.codigo, x.ayo_operacion, "
         "x.mes_operacion) as u ON u.empresa=a.empresa and u.codigo=a.codigo and "
         "u.ayo_operacion=a.ayo_operacion and u.mes_operacion=a.mes_operacion ";
}

}  // namespace

void IncluirIncidencias(Db& db, int empresa, const Periodo& per, std::string_view usuario,
                        const std::function<void(int)>& avance) {
  const std::string year = Num(per.ayo), month = Num(per.mes), period = Num(per.periodo);
  // scope starts with " and" to extend the origen filter of the deletes. staged starts with "
  // where" on alias a, as lastFolio and the inserts expect.
  const std::string scope = " and empresa=" + Empresa(empresa) + " and tiponom=" +
                            Num(per.tiponom) + " and ayo_operacion=" + year +
                            " and mes_operacion=" + month + " and periodo=" + period;
  const std::string staged = " where a.ayo_operacion=" + year + " and a.periodo=" + period +
                             " and a.empresa=" + Empresa(empresa) + " and a.tiponom=" +
                             Num(per.tiponom) + " and a.mes_operacion=" + month;
  auto& cn = db.connection();
  // The audit row, both deletes and both inserts share this transaction, so a failure leaves none
  // of them behind.
  cn.BeginTrans();
  try {
    avance(0);
    db.Run("Insert into bitacora values (" + Empresa(empresa) + ", GETDATE()  ,'" + hr::Time() +
           "','D',0,'D1',''," + Txt("Selecciono el Periodo:" + period + " Año:" + year) + "," +
           Txt(hr::AllTrim(usuario)) + ",'','','CC')");
    db.Run("Delete from deducciones where origen='P'" + scope);
    avance(20);
    // The new folio is the staged folio plus the worker's highest folio in that month plus 1:
    // staged 3 with existing 7 gives 11, and with none gives 4. The maximum is read after the
    // delete, so it counts only rows of other origins. The join with empleados drops staged rows
    // of unknown workers.
    db.Run(
        "insert into deducciones (empresa, codigo, folio, num_conc, centro, clase, "
        "mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, "
        "num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, "
        "siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen)  Select "
        "a.empresa, a.codigo, a.folio+isnull(u.ultimo,0)+1, a.num_conc, a.centro, "
        "a.clase, a.mes_operacion, a.ayo_operacion, a.tiponom, a.periodo, a.tipoinc, a.dias, "
        "a.fch_pago, a.numeroinc, a.num_cr, a.fchinicio, a.fchtermino, a.inicsubs, a.credito, "
        "a.plazo, a.descuento, a.saldo, a.justificar, a.siempre, a.varia1, a.varia2, a.varia3, "
        "a.varia4, a.masivo, a.minutos, a.baja, 'P' from kolvane_ded as a  JOIN empleados AS b "
        "ON a.empresa=b.empresa AND a.codigo=b.codigo " +
        lastFolio("deducciones", "kolvane_ded", staged) + staged);
    avance(50);
    db.Run("Delete from percepciones where origen='P'" + scope);
    avance(70);
    db.Run(
        "insert into percepciones (empresa, codigo, folio, num_conc, mes_operacion, "
        "ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, "
        "varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, "
        "varia3, varia4, masivo, baja, destajo, origen) Select a.empresa, a.codigo, "
        "a.folio+isnull(u.ultimo,0)+1, a.num_conc, a.mes_operacion, a.ayo_operacion, a.centro, "
        "a.clase, "
        "a.periodo, a.tiponom, a.fch_real, a.fch_pago, a.variable, a.varia_imss, a.horas_ex, "
        "a.operacion, a.unidades, a.partevaria, a.nomina, a.siempre, a.varia1, a.varia2, "
        "a.varia3, a.varia4, a.masivo, a.baja, a.destajo, 'P' from kolvane_per as a  JOIN "
        "empleados AS b ON a.empresa=b.empresa AND a.codigo=b.codigo " +
        lastFolio("percepciones", "kolvane_per", staged) + staged);
    cn.CommitTrans();
  } catch (...) {
    // A failing rollback is swallowed so that the rethrow below carries the original exception,
    // whatever its type.
    try {
      cn.RollbackTrans();
    } catch (const hr::ado::AdoError&) {
      // The failure already ended the transaction; the first error is the one shown.
    }
    throw;
  }
  // Reached only after the commit; on a failure the last progress value reported is the one before
  // the failing step.
  avance(100);
}

}  // namespace kolvane
