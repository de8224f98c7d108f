#include "employer_portal/gateways/mdldata.h"

#include "employer_portal/gateways/statement.h"

namespace brisendal {

hr::Array mdlData::ObtenAdminSVOtrasOpciones() {
  return rowsOf(" exec dbo.ObtenAdminSVOtrasOpciones ");
}

void mdlData::ModificaAdminSVOtrasOpciones(V cTodas_emps, V cAutoriza) {
  command(call("exec dbo.ModificaAdminSVOtrasOpciones ",
               {quotedTrim(cTodas_emps), quotedTrim(cAutoriza)}));
}

void mdlData::ModificaAdminSVPassword(V cCodigos, V cNewPwd) {
  command(call("exec dbo.ModificaAdminSVPassword ",
               {quotedTrim(cCodigos), quotedTrim(cNewPwd), key()}));
}

hr::Value mdlData::ObtenAdminSVEmpleadosAccesos(V dInicio, V dTermino) {
  return queryOf(
      call(" exec dbo.ObtenAdminSVEmpleadosAccesos ",
           {quotedTrim(dInicio), quotedTrim(dTermino), key()}));
}

hr::Array mdlData::ObtenAdminSVEmpleadosActivos(V nFiltro) {
  return rowsOf(call(" exec dbo.ObtenAdminSVEmpleadosActivos ", {bare(nFiltro), key()}));
}

hr::Array mdlData::ObtienePortalRecibosImpresosTiposNom() {
  return rowsOf(" exec dbo.ObtienePortalRecibosImpresosTiposNom " + key());
}

hr::Array mdlData::ObtienePortalRecibosImpresosEjercicios(V nTipoNom) {
  return rowsOf(call(" exec dbo.ObtienePortalRecibosImpresosEjercicios ", {bare(nTipoNom), key()}));
}

hr::Array mdlData::ObtienePortalRecibosImpresosPeriodos(V nTipoNom, V nAyo) {
  return rowsOf(
      call(" exec dbo.ObtienePortalRecibosImpresosPeriodos ", {bare(nTipoNom), bare(nAyo), key()}));
}

hr::Array mdlData::ObtienePortalRecibosImpresosNominas(V nTipoNom, V nAyo, V nPeriodo) {
  return rowsOf(call(" exec dbo.ObtienePortalRecibosImpresosNominas ",
                     {bare(nTipoNom), bare(nAyo), bare(nPeriodo), key()}));
}

hr::Value mdlData::ObtienePortalRecibosImpresos(V nTipoNom, V nAyo, V nPeriodo, V cNomina, V nGrupo,
                                                V nReporte, V cTodos) {
  return queryOf(call(" exec dbo.ObtienePortalRecibosImpresos ",
                      {bare(nTipoNom), quotedTrim(cNomina), bare(nAyo), bare(nPeriodo),
                       bare(nGrupo), bare(nReporte), quotedTrim(cTodos), key()}));
}

hr::Value mdlData::portalDetalladoConceptos(V nTipoNom, V nAyo, V nPeriodo, V cNomina, V cMes,
                                            V nTipoReporte) {
  return queryOf(
      call(" exec dbo.portalDetalladoConceptos ",
           {bare(nTipoNom), quotedTrim(cNomina), bare(nAyo), bare(nPeriodo), quotedTrim(cMes),
            bare(nTipoReporte), quotedTrim(hr::Value(slot("oEncabezadoNombre"))), key()}));
}

}  // namespace brisendal
