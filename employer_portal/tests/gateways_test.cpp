// The gateways on the demo database: procedures the test creates in place
// of the real ones record the values they receive, so each method is seen
// to send its arguments in order, quoted safely, trimmed, as dates, with
// the session key; and each result kind comes back as the pages expect.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "employer_portal/gateways/mdldata.h"
#include "employer_portal/gateways/mdlempresa.h"
#include "employer_portal/gateways/mdlnomina.h"
#include "employer_portal/gateways/mdlrh.h"
#include "employer_portal/gateways/statement.h"
#include "employer_portal/tests/portalfolder.h"
#include "platform/core/dates.h"
#include "platform/kit/appdata.h"
#include "platform/kit/testdriver.h"
#include "platform/kitdb/sqlquery.h"

namespace brisendal {
namespace {

using hr::kit::AppData;
using hr::kit::TestDriver;
using hr::kit::TSqlQuery;

// Creates procedure `name` taking `params` (named, any type as text) that
// records what it received in eco(procedimiento, vals) and answers one row.
void recorder(test::PortalFolder& f, const std::string& name,
              const std::vector<std::string>& params) {
  // The table outlives each procedure, so every call's values are kept and can be read back by
  // procedure name.
  f.exec(
      "IF OBJECT_ID('eco') IS NULL CREATE TABLE eco (procedimiento VARCHAR(80), vals "
      "VARCHAR(2000))");
  f.exec("IF OBJECT_ID('" + name + "') IS NOT NULL DROP PROCEDURE " + name);
  // Each parameter defaults to NULL, so an argument the gateway leaves out arrives as '<null>'.
  // vals starts from '' so a procedure without parameters records an empty string. For {@p1, @p2},
  // vals is '' + ISNULL(@p1, '<null>') + '|' + ISNULL(@p2, '<null>').
  std::string decl, vals = "''";
  for (size_t i = 0; i < params.size(); ++i) {
    decl += (i ? ", " : " ") + params[i] + " VARCHAR(200) = NULL";
    vals += (i ? " + '|' + " : " + ") + std::string("ISNULL(") + params[i] + ", '<null>')";
  }
  // Each recorder answers one row of 1, 2 and 30, which the result-kind checks read back.
  f.exec("CREATE PROCEDURE " + name + decl + " AS INSERT INTO eco (procedimiento, vals) VALUES ('" +
         name + "', " + vals + ") SELECT 1 AS uno, 2 AS dos, 30 AS tres");
}

// Gives @p1 to @pn for procedures that receive their values by position.
std::vector<std::string> positional(int n) {
  std::vector<std::string> p;
  for (int i = 1; i <= n; ++i) p.push_back("@p" + std::to_string(i));
  return p;
}

struct Call {
  const char* name;
  std::string procedure;
  std::vector<std::string> params;
  std::function<void()> run;
  // The values are listed in the order the procedure declared them.
  std::string expected;  // the values received, '|' between them
};

class Gateways : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!folder.problem().empty()) GTEST_SKIP() << folder.problem();
    folder.connect();
    // The key and the header name are padded with spaces, and the header name has an apostrophe,
    // so the expected values show which ones are trimmed and that quotes arrive intact.
    AppData()["oLlaveTemporal"] = "  123";
    AppData()["oEmpresa"] = "       2";
    AppData()["oEncabezadoNombre"] = "  ACME O'HARA  ";
    saved = hr::currentDateSettings();
  }
  void TearDown() override { hr::restoreDateSettings(saved); }
  void check(const std::vector<Call>& calls) {
    for (const auto& c : calls) {
      SCOPED_TRACE(c.name);
      // Each call gets its recorder created just before it runs, replacing any procedure of that
      // name.
      recorder(folder, c.procedure, c.params);
      c.run();
      EXPECT_EQ(received(c.procedure), c.expected);
    }
    // The message after << is built only when the check fails, so front() is reached only when at
    // least one box exists.
    EXPECT_TRUE(driver.Boxes().empty()) << driver.Boxes().front().text;
  }
  std::string received(const std::string& procedure) {
    return folder.text("SELECT vals FROM eco WHERE procedimiento = '" + procedure + "'");
  }
  test::PortalFolder folder;
  TestDriver driver;
  hr::DateSettings saved;
  mdlNomina nomina;
  mdlRH rh;
  mdlData data;
  mdlEmpresa empresa;
};

// A bare argument is a number or NULL, read in one pass whatever its
// length: a settings file may hold a text of any size.
TEST(Statement, BareArgumentsOfAnyLength) {
  // A run of 28000 digits checks that the reading does not depend on the text's length.
  const std::string many(28000, '7');
  // Accepted forms are an optional sign, digits, and an optional dot followed by more digits, with
  // whitespace around them. Accepted text is sent unchanged, whitespace included, and anything
  // else becomes NULL: a dot with no digit on one side, an exponent, a doubled sign, inner spaces,
  // or an empty or all-space text.
  const std::pair<hr::Value, std::string> cases[] = {
      {hr::Value(" -12.50 "), " -12.50 "},
      {hr::Value("+3"), "+3"},
      {hr::Value("\t42\r\n"), "\t42\r\n"},
      {hr::Value("1."), "NULL"},
      {hr::Value(".5"), "NULL"},
      {hr::Value("1e5"), "NULL"},
      {hr::Value("--1"), "NULL"},
      {hr::Value("1 2"), "NULL"},
      {hr::Value("1;drop table x"), "NULL"},
      {hr::Value(""), "NULL"},
      {hr::Value(many), many},
      {hr::Value(many + "." + many), many + "." + many},
      {hr::Value(many + "x"), "NULL"},
      {hr::Value(std::string(28000, ' ')), "NULL"},
  };
  for (const auto& [value, sent] : cases) EXPECT_EQ(bare(value), sent) << value.asText().substr(0, 20);
  // Eight digits are quoted as they stand.
  EXPECT_EQ(quotedDate(hr::Value("20260131")), "'20260131'");
  // Not eight digits: read as a date, which it is not (an empty date).
  EXPECT_EQ(quotedDate(hr::Value(std::string(28000, '2'))), "'        '");
}

TEST_F(Gateways, SendEveryValueInOrder) {
  hr::Date mar1 = hr::Date::fromYmd(2012, 3, 1), mar31 = hr::Date::fromYmd(2012, 3, 31);
  const std::vector<Call> calls = {
      {"encabezado", "Obten_BrisendalEncabezados", positional(2),
       [&] { nomina.Obten_BrisendalEncabezados(1); }, "1|123"},
      {"guarda_trimmed_quote", "Guarda_BrisendalEncabezados", positional(4),
       [&] { nomina.Guarda_BrisendalEncabezados(1, "  O'Brien  ", " RFC ", "RP"); },
       "1|O'Brien|RFC|RP"},
      {"informe_block", "getInformeEjecutivoNomina", positional(4),
       [&] { nomina.obtenInformeEjecutivo(2012, 3, "Nomina", true); }, "2012|3|123|S"},
      {"top10", "getInformeEjecutivoTop10", positional(5),
       [&] { nomina.obtenInformeEjecutivoTop10(2012, "3", "P'L", false); }, "2012|3|P'L|123|N"},
      {"pasivo_key_quoted", "GetPasivoLaboralCorporate", positional(10),
       [&] { nomina.obtenPasivoLaboral("20120301", "T", "S", "N", "S", 20, "D", 1, "A"); },
       "123|20120301|T|S|N|S|20|D|1|A"},
      {"auditoria_dates", "BrisendalGetAuditoriaDeSueldos", positional(8),
       [&] { nomina.obtenAuditoriaDeSueldos("S", mar1, "31/03/2012", "A", "N", 2012, 1, false); },
       "S|20120301|20120331|A|N|2012|1|123"},
      {"anos_enye", "Obten_BrisendalAñosReportes", positional(2),
       [&] { nomina.obtenReportesAyos(4); }, "123|4"},
      {"comparativo_zeros", "Obten_BrisendalComparativo", positional(7),
       [&] { nomina.obtenReportesComparativo(2, 5); }, "2|0|0|0|0|5|123"},
      {"bare_not_a_number", "Obten_BrisendalUltimaMS", positional(3),
       [&] { nomina.obtenReportesUltimoMS("1; drop table empresas", 2012); }, "<null>|2012|123"},
      {"historico_movs", "Obten_BrisendalHistoricoMovimientos", positional(7),
       [&] { nomina.obtenHistoricoMovs(mar1, mar31, 2, 0, 1, 3, 4); },
       "20120301|20120331|2|0|3|4|123"},
      {"recibo_no_key", "BrisendalObtenDetalleRecibosFunU", positional(6),
       [&] { nomina.obtenReportesRecibo(" Q1 ", 2012, 5, 1001, 1, 2); }, "Q1|2012|5|1001|1|2"},
      {"mail_thirteen", "updateConfiguraMail", positional(13),
       [&] {
         nomina.updateConfiguraEmail("smtp", "a@b", "25", "", "u", "p'w", "S", "LOGIN", "RH", "J",
                                     "N", "S", "rh@b");
       },
       "smtp|a@b|25||u|p'w|S|LOGIN|RH|J|N|S|rh@b"},
      {"rh_mensual",
       "BrisendalGetTotalIndicatorsMensuales",
       {"@ayo", "@llave", "@columnaGraficar"},
       [&] { rh.obtenIndicadorMensual(2012, "Pantalla", 3); },
       "2012|123|3"},
      {"rh_ocupacion",
       "BrisendalGetOccupationalIndicators",
       {"@mes", "@ayo", "@llave"},
       [&] { rh.obtenIndicadorOcupacion(7, "2012", "Pantalla"); },
       "7|2012|123"},
      {"rh_centros_december",
       "ObtenIndicadoresCentros",
       {"@fechaInicio", "@fechatermino", "@llave", "@columnaGraficar"},
       [&] { rh.obtenIndicadorPorCentroCostos(2012, 12, "Pantalla", 2); },
       "20121201|20121231|123|2"},
      {"rh_kardex_pagos",
       "BrisendalKardexGetKardexEmployee",
       {"@llave", "@afiliacion", "@mes_operacion_ini", "@mes_operacion_fin", "@ayo_operacion_ini",
        "@ayo_operacion_fin", "@Filtro", "@detalle"},
       [&] { rh.obtenTrabajadoresKardexPagos("Pantalla", "123'45", 1, 12, 2011, 2012, "T", "S"); },
       "123|123'45|1|12|2011|2012|T|S"},
      {"rh_tipo_grafica", "BrisendalGetTypeGraph", positional(2), [&] { rh.cabiaTipoGrafica(4); },
       "4|2"},
      {"data_detallado_header", "portalDetalladoConceptos", positional(8),
       [&] { data.portalDetalladoConceptos(1, 2012, 3, " Q1 ", " 03 ", 2); },
       "1|Q1|2012|3|03|2|ACME O'HARA|123"},
      {"data_otras_no_key", "ModificaAdminSVOtrasOpciones", positional(2),
       [&] { data.ModificaAdminSVOtrasOpciones(" S ", "N "); }, "S|N"},
      {"empresa_inserta", "BrisendalInsertaEmpresasSeleccionadas", positional(2),
       [&] { empresa.insertaEmpresasSeleccionadas("3"); }, "123|3"},
      {"empresa_vista", "BrisendalGetCompanyViewList", positional(2),
       [&] { empresa.obtenEmpresasDeConsulta("RFC"); }, "123|RFC"},
      {"empresa_lista_user", "BrisendalGetCompanyList", positional(1),
       [&] { empresa.obtenListaEmpresas(); }, "Administrador"},
  };
  check(calls);
}

TEST_F(Gateways, EveryOtherMethodSendsItsValuesToo) {
  hr::Date jan2 = hr::Date::fromYmd(2012, 1, 2);
  const std::vector<Call> calls = {
      {"mail_get", "getConfiguraMail", {}, [&] { nomina.obtenConfiguraEmail(); }, ""},
      {"informe_mes", "getInformeEjecutivoMes", positional(1),
       [&] { nomina.obtenInformeEjecutivoMes(); }, "123"},
      {"informe_vacio",
       "getInformeEjecutivoOtrosVacio",
       {},
       [&] { nomina.obtenInformeEjecutivoVacio("Otros"); },
       ""},
      {"accesos", "getInformeEjecutivoAccesos", positional(4),
       [&] { nomina.obtenInformeEjecutivoAccesos(2012, 2, true); }, "2012|2|123|S"},
      {"accesos_vacio",
       "getInformeEjecutivoAccesosVacio",
       {},
       [&] { nomina.obtenInformeEjecutivoAccesosVacio(); },
       ""},
      {"top10_vacio",
       "getInformeEjecutivoTop10Vacio",
       {},
       [&] { nomina.obtenInformeEjecutivoTop10Vacio("PL"); },
       ""},
      {"tiposnom", "Obten_BrisendalTiposnomReportes", positional(3),
       [&] { nomina.obtenReportesTiposnom(2012, 4); }, "123|2012|4"},
      {"meses", "Obten_BrisendalMesesReportes", positional(3),
       [&] { nomina.obtenReportesMeses(2012, 4); }, "2012|123|4"},
      {"periodos", "Obten_BrisendalPeriodosReportes", positional(4),
       [&] { nomina.obtenReportesPeriodos(1, 2012, 4); }, "1|2012|123|4"},
      {"impuesto_untrimmed", "Obten_BrisendalImpuestoSobreNomina", positional(5),
       [&] { nomina.obtenReportesImpuestoEstatal(1, 2, 2012, " 03 "); }, "1|2|2012| 03 |123"},
      {"gravable", "Obten_BrisendalGravaExenISR", positional(5),
       [&] { nomina.obtenReportesGravableExentoISR(1, 2, 2012, " 03 "); }, "1|2|2012|03|123"},
      {"sabana", "Obten_BrisendalSabanaxCentros", positional(7),
       [&] { nomina.obtenReportesSabanaCentros(1, 2, 2012, "03", " D ", " Q1 "); },
       "1|2|2012|03|D|Q1|123"},
      {"extra_empleado", "Obten_BrisendalTiempoExtraxEmpelado", positional(6),
       [&] { nomina.obtenReportesTiempoExtraEmpleado(1, 2, 2012, "03", 1); }, "1|2|2012|03|1|123"},
      {"extra_anual", "Obten_BrisendalTiempoExtraAnual", positional(5),
       [&] { nomina.obtenReportesTiempoExtraAnual(1, 2, 2012, 1); }, "1|2|2012|1|123"},
      {"ausentismos", "Obten_BrisendalIncapacidadesAnuales", positional(5),
       [&] { nomina.obtenReportesAusentismos(1, 2, 2012, 2); }, "1|2|2012|2|123"},
      {"empleados_dates", "Obten_BrisendalReporteEmpleados", positional(4),
       [&] { nomina.obtenReportesEmpleados(jan2, "20121231", 2); }, "20120102|20121231|2|123"},
      {"quince_por_once", "BrisendalObtenNomina15x11", positional(9),
       [&] { nomina.BrisendalObtenNomina15x11(1, 2, 3, 2012, " D ", " Q1 ", " 03 ", 1); },
       "1|2|3|2012|D|Q1|03|1|123"},
      {"horas_key_first", "BrisendalGetHorasLaboradas", positional(11),
       [&] { nomina.obtenHorasLaboradas(1, 2, 3, 2012, 1, 2, "S", "N", "PRO1", "S"); },
       "123|1|2|3|2012|1|2|S|N|PRO1|S"},
      {"anos_recibos_enye", "BrisendalObtenListadoAñosRecibos", positional(1),
       [&] { nomina.obtenAyosRecibos(); }, "123"},
      {"tiposnom_recibos", "BrisendalObtenTiposnomRecibos", positional(2),
       [&] { nomina.obtenTiposnomRecibos(2012); }, "2012|123"},
      {"periodos_recibos", "BrisendalObtenPeriodosRecibos", positional(3),
       [&] { nomina.obtenPeriodosRecibos(2012, 1); }, "2012|1|123"},
      {"listado_recibos", "BrisendalObtenListadoRecibos", positional(8),
       [&] { nomina.obtenListadoRecibos("S", "N", "S", 1, 2012, 3, 4); }, "1|2012|3|4|S|N|S|123"},
      {"existe_recibo", "existeReciboCFDI", positional(5),
       [&] { nomina.existeRecibo(2, 1001, "QUI'5", 5, 2012); }, "2|1001|QUI'5|5|2012"},
      {"marcas", "ModificaPortalMarcasRecibos", positional(6),
       [&] { nomina.ModificaPortalMarcasRecibos(2, 1001, "QUI'5", 5, 2012, "impreso"); },
       "2|1001|QUI'5|5|2012|impreso"},
      {"tipos_nomina", "Obten_BrisendalTiposNomina", positional(1),
       [&] { nomina.Obten_BrisendalTiposNomina(); }, "123"},
      {"excedentes", "CalcularExcedentesImss", positional(3),
       [&] { nomina.obtenExcedentesIMSS("20120101", "20120131"); }, "123|20120101|20120131"},
      {"rfc", "BrisendalObtenRFC", positional(1), [&] { nomina.BrisendalObtenRFC(); }, "123"},
      {"sat", "BrisendalObtenListadoSAT", positional(3),
       [&] { nomina.BrisendalObtenListadoSAT2(2, " AAA010101AAA "); }, "2|AAA010101AAA|123"},
      {"conceptos",
       "BrisendalGetConceptosDeIncidencias",
       {},
       [&] { nomina.obtenConceptosDeIncidencias(); },
       ""},
      {"years", "BrisendalGetOperationYears", {}, [&] { nomina.obtenYearsOperacion(); }, ""},
      {"incidencias", "BrisendalGetHistoricoIncidencias", positional(3),
       [&] { nomina.obtenHistoricoDeIncidencias(2012, 7, false); }, "7|2012|123"},
      {"rh_bajas",
       "BrisendalGetReasonLow",
       {"@mes_operacion", "@ayo_operacion", "@llave"},
       [&] { rh.obtenIndicadorMotivosBaja(3, 2012, "Pantalla"); },
       "3|2012|123"},
      {"rh_edades",
       "BrisendalGetAgeIndicators",
       {"@llave"},
       [&] { rh.obtenIndicadorEdades("Reporte"); },
       "123"},
      {"rh_salarios",
       "BrisendalGetWageIndicators",
       {"@mes_operacion", "@ayo_operacion", "@llave"},
       [&] { rh.obtenIndicadorNivelSalarial(3, 2012, "Pantalla"); },
       "3|2012|123"},
      {"rh_empleado",
       "BrisendalKardexGetEmployeeData",
       {"@llave", "@afiliacion"},
       [&] { rh.obtenDatosTrabajadorKardex("Pantalla", "0123"); },
       "123|0123"},
      {"rh_avisos",
       "BrisendalKardexGetImssNotifications",
       {"@llave", "@afiliacion", "@mes_operacion_ini", "@mes_operacion_fin", "@ayo_operacion_ini",
        "@ayo_operacion_fin"},
       [&] { rh.obtenTrabajadoresKardexAvisosImss("Pantalla", "0123", 1, 6, 2011, 2012); },
       "123|0123|1|6|2011|2012"},
      {"rh_idiomas",
       "BrisendalKardexGetEmployeeLanguages",
       {"@llave", "@afiliacion"},
       [&] { rh.obtenTrabajadoresKardexIdiomas("Pantalla", "0123"); },
       "123|0123"},
      {"rh_estudios",
       "BrisendalKardexGetEmployeeEducationalLevel",
       {"@llave", "@afiliacion"},
       [&] { rh.obtenTrabajadoresKardexNivelEstudios("Pantalla", "0123"); },
       "123|0123"},
      {"rh_cursos",
       "BrisendalKardexGetEmployeeCoursesTaken",
       {"@llave", "@afiliacion"},
       [&] { rh.obtenTrabajadoresKardexCursos("Pantalla", "0123"); },
       "123|0123"},
      {"data_opciones",
       "ObtenAdminSVOtrasOpciones",
       {},
       [&] { data.ObtenAdminSVOtrasOpciones(); },
       ""},
      {"data_password", "ModificaAdminSVPassword", positional(3),
       [&] { data.ModificaAdminSVPassword(" 1001,1002 ", " n'ueva "); }, "1001,1002|n'ueva|123"},
      {"data_accesos", "ObtenAdminSVEmpleadosAccesos", positional(3),
       [&] { data.ObtenAdminSVEmpleadosAccesos(" 01/03/2012 ", "31/03/2012"); },
       "01/03/2012|31/03/2012|123"},
      {"data_activos", "ObtenAdminSVEmpleadosActivos", positional(2),
       [&] { data.ObtenAdminSVEmpleadosActivos(1); }, "1|123"},
      {"data_tiposnom", "ObtienePortalRecibosImpresosTiposNom", positional(1),
       [&] { data.ObtienePortalRecibosImpresosTiposNom(); }, "123"},
      {"data_ejercicios", "ObtienePortalRecibosImpresosEjercicios", positional(2),
       [&] { data.ObtienePortalRecibosImpresosEjercicios(1); }, "1|123"},
      {"data_periodos", "ObtienePortalRecibosImpresosPeriodos", positional(3),
       [&] { data.ObtienePortalRecibosImpresosPeriodos(1, 2012); }, "1|2012|123"},
      {"data_nominas", "ObtienePortalRecibosImpresosNominas", positional(4),
       [&] { data.ObtienePortalRecibosImpresosNominas(1, 2012, 5); }, "1|2012|5|123"},
      {"data_impresos", "ObtienePortalRecibosImpresos", positional(8),
       [&] { data.ObtienePortalRecibosImpresos(1, 2012, 5, " Q1 ", 2, 3, " S "); },
       "1|Q1|2012|5|2|3|S|123"},
      {"empresa_borra", "BrisendalBorraEmpresasSeleccionadas", positional(1),
       [&] { empresa.eliminaEmpresasSeleccionadas(); }, "123"},
  };
  check(calls);
}

TEST_F(Gateways, AnswerWithTheirResultKinds) {
  recorder(folder, "Obten_BrisendalTiposNomina", positional(1));
  // A row list: the third column of the recorder's row reads back as 30.
  hr::Array rows = nomina.Obten_BrisendalTiposNomina();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].asArray()[2].asNumber(), 30);

  recorder(folder, "Obten_BrisendalPoliza", positional(7));
  // A report form comes back as an open query, closed here by the test.
  auto poliza = nomina.obtenReportesPoliza(1, 2, 2012, "03", "Q1", 1).asObject<TSqlQuery>();
  ASSERT_NE(poliza, nullptr);
  EXPECT_EQ(poliza->RecCount(), 1);
  poliza->Close();

  // Rows for the screen, the query for a report; XLS always the query.
  recorder(folder, "BrisendalGetAuditoriaDeSueldos", positional(8));
  EXPECT_TRUE(nomina.obtenAuditoriaDeSueldos("S", "20120101", "20120131", "A", "N", 2012, 1, false)
                  .isArray());
  EXPECT_NE(nomina.obtenAuditoriaDeSueldosXLS("S", "20120101", "20120131", "A", "N", 2012, 1, false)
                .asObject<TSqlQuery>(),
            nullptr);
  EXPECT_NE(nomina.obtenAuditoriaDeSueldos("S", "20120101", "20120131", "A", "N", 2012, 1, true)
                .asObject<TSqlQuery>(),
            nullptr);
  recorder(folder, "Obten_BrisendalHistoricoMovimientos", positional(7));
  EXPECT_NE(nomina.obtenHistoricoMovs("20120101", "20120131", 1, 0, 2, 1, 1).asObject<TSqlQuery>(),
            nullptr);
  EXPECT_TRUE(nomina.existeRecibo(1, 2, 3, 4, 2012) == false);  // no such receipt
  // Boxes are cleared here so the final check covers only the calls on empty results.
  driver.ClearBoxes();

  // No rows: report forms give nothing, lists an empty array, the IMSS
  // history an empty array whatever its flag.
  for (const char* p : {"Obten_BrisendalPoliza", "BrisendalGetAuditoriaDeSueldos",
                        "Obten_BrisendalHistoricoMovimientos", "BrisendalGetHistoricoIncidencias",
                        "BrisendalKardexGetEmployees", "Obten_BrisendalTiposNomina"}) {
    // Each procedure is replaced by one that takes up to eight positional values plus @llave and
    // returns no rows.
    folder.exec(std::string("IF OBJECT_ID('") + p + "') IS NOT NULL DROP PROCEDURE " + p);
    folder.exec(std::string("CREATE PROCEDURE ") + p +
                " @a VARCHAR(200) = NULL, @b VARCHAR(200) = NULL, @c VARCHAR(200) = NULL, @d "
                "VARCHAR(200) = NULL,"
                " @e VARCHAR(200) = NULL, @f VARCHAR(200) = NULL, @g VARCHAR(200) = NULL, @h "
                "VARCHAR(200) = NULL, @llave VARCHAR(200) = NULL"
                " AS SELECT 1 AS uno WHERE 1 = 0");
  }
  EXPECT_TRUE(nomina.obtenReportesPoliza(1, 2, 2012, "03", "Q1", 1).isNil());
  EXPECT_TRUE(nomina.obtenAuditoriaDeSueldos("S", "20120101", "20120131", "A", "N", 2012, 1, false)
                  .isNil());
  // The movement history gives an empty array for both flag values, not nil.
  for (int flag : {1, 2}) {
    hr::Value movs = nomina.obtenHistoricoMovs("20120101", "20120131", 1, 0, flag, 1, 1);
    EXPECT_TRUE(movs.isArray() && movs.asArray().empty()) << flag;
  }
  EXPECT_TRUE(nomina.obtenHistoricoDeIncidencias(2012, 1, true).isNil());
  EXPECT_TRUE(nomina.Obten_BrisendalTiposNomina().empty());
  // The same call gives nil for a report and an empty array for the screen.
  EXPECT_TRUE(rh.obtenTrabajadoresKardex("Reporte").isNil());
  hr::Value screen = rh.obtenTrabajadoresKardex("Pantalla");
  EXPECT_TRUE(screen.isArray() && screen.asArray().empty());
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(Gateways, CommandsAnswerFalseWhenTheServerRefuses) {
  recorder(folder, "ModificaPortalMarcasRecibos", positional(6));
  // true while the procedure exists. Once it is dropped, the call answers false.
  EXPECT_TRUE(nomina.ModificaPortalMarcasRecibos(1, 2, 3, 4, 2012, "impreso"));
  folder.exec("DROP PROCEDURE ModificaPortalMarcasRecibos");
  EXPECT_FALSE(nomina.ModificaPortalMarcasRecibos(1, 2, 3, 4, 2012, "impreso"));
  EXPECT_TRUE(
      nomina.updateConfiguraEmail("smtp", "", "25", "", "", "", "N", "", "", "", "N", "N", ""));
  folder.exec("IF OBJECT_ID('updateConfiguraMail') IS NOT NULL DROP PROCEDURE updateConfiguraMail");
  EXPECT_FALSE(
      nomina.updateConfiguraEmail("smtp", "", "25", "", "", "", "N", "", "", "", "N", "N", ""));
  // Each refused command shows one box, so two failures give two boxes.
  ASSERT_EQ(driver.Boxes().size(), 2u);
  EXPECT_EQ(driver.Boxes()[0].caption, "Xailer: DataControls error");
}

TEST_F(Gateways, ABlockNameOfOtherThanLettersSendsNothing) {
  recorder(folder, "getInformeEjecutivoNomina", positional(4));
  // A block name with anything other than letters, and an empty one too, returns nil without
  // calling the procedure, so nothing is recorded.
  EXPECT_TRUE(nomina.obtenInformeEjecutivo(2012, 1, "Nomina 1;--", false).isNil());
  EXPECT_TRUE(nomina.obtenInformeEjecutivoVacio("").isNil());
  EXPECT_EQ(received("getInformeEjecutivoNomina"), "");
  EXPECT_TRUE(driver.Boxes().empty());
}

TEST_F(Gateways, HrCallsLeaveDatesDayFirstWithYearsFrom1930) {
  // Starting from epoch 1900 shows that the kardex call itself moves the epoch.
  hr::SetEpoch(1900);
  recorder(folder, "BrisendalKardexGetEmployees", {"@llave"});
  rh.obtenTrabajadoresKardex("Pantalla");
  // With the epoch at 1930, "29" falls on 2029 and "30" on 1930.
  EXPECT_EQ(hr::Year(hr::CtoD("01/01/29")), 2029);
  EXPECT_EQ(hr::Year(hr::CtoD("01/01/30")), 1930);
  EXPECT_EQ(hr::DtoC(hr::Date::fromYmd(2012, 3, 4)), "04/03/2012");
  // The chart-type calls leave the settings alone.
  hr::SetEpoch(1900);
  rh.ObtenTipoGrafica();
  // "29" still reads as 1929, so the epoch is still 1900.
  EXPECT_EQ(hr::Year(hr::CtoD("01/01/29")), 1929);
}

TEST_F(Gateways, MonthBoundsEndOnTheMonthsLastDay) {
  setHrDateSettings();
  struct Case {
    int year, month;
    const char *first, *last;
  };
  for (const Case& c :
       {Case{2012, 12, "20121201", "20121231"}, Case{2012, 2, "20120201", "20120229"},
        Case{2013, 2, "20130201", "20130228"}, Case{2012, 1, "20120101", "20120131"}}) {
    auto [first, last] = mdlRH::monthBounds(c.year, c.month);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last) << c.year << "/" << c.month;
  }
}

TEST_F(Gateways, KardexPaymentsSplitIntoVacationsAndAbsences) {
  folder.exec("CREATE TABLE pagos (a INT, b INT, tipo INT)");
  for (int t : {30, 107, 108, 111, 112})
    folder.exec("INSERT INTO pagos VALUES (1, 2, " + std::to_string(t) + ")");
  // The split is the gateway's, whatever the procedure returns.
  folder.exec("DROP PROCEDURE BrisendalKardexGetKardexEmployee");
  folder.exec(
      "CREATE PROCEDURE BrisendalKardexGetKardexEmployee @llave INT = NULL, @afiliacion "
      "VARCHAR(20) = NULL,"
      " @mes_operacion_ini INT = NULL, @mes_operacion_fin INT = NULL, @ayo_operacion_ini INT = "
      "NULL,"
      " @ayo_operacion_fin INT = NULL, @Filtro VARCHAR(5) = NULL, @detalle VARCHAR(5) = NULL"
      " AS SELECT a, b, tipo FROM pagos ORDER BY tipo");
  hr::Value lists = rh.obtenTrabajadoresKardexPagos("Pantalla", "1", 1, 12, 2012, 2012, "T", "S");
  auto kinds = [&](int i) {
    std::vector<int> out;
    for (const auto& r : lists.asArray()[i].asArray())
      out.push_back(int(r.asArray()[2].asNumber()));
    return out;
  };
  // Three lists come back: every row, then type 30 alone, then types 108 and 111.
  ASSERT_EQ(lists.asArray().size(), 3u);
  EXPECT_EQ(kinds(0), (std::vector<int>{30, 107, 108, 111, 112}));
  EXPECT_EQ(kinds(1), (std::vector<int>{30}));
  EXPECT_EQ(kinds(2), (std::vector<int>{108, 111}));
  folder.exec("DELETE FROM pagos");
  lists = rh.obtenTrabajadoresKardexPagos("Pantalla", "1", 1, 12, 2012, 2012, "T", "S");
  // With no rows, all three lists are still returned, each of them empty.
  for (const auto& l : lists.asArray()) EXPECT_TRUE(l.asArray().empty());
  EXPECT_EQ(lists.asArray().size(), 3u);
}

}  // namespace
}  // namespace brisendal
