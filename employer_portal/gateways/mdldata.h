// The web-portal and printed-receipt gateway held in AppData:oData.
// Arguments by position, the session key last where it is sent.
#pragma once

#include "platform/core/value.h"

namespace brisendal {

class mdlData : public hr::Object {
 public:
  using V = const hr::Value&;

  hr::Array ObtenAdminSVOtrasOpciones();
  void ModificaAdminSVOtrasOpciones(V cTodas_emps, V cAutoriza);
  void ModificaAdminSVPassword(V cCodigos, V cNewPwd);
  hr::Value ObtenAdminSVEmpleadosAccesos(V dInicio, V dTermino);
  hr::Array ObtenAdminSVEmpleadosActivos(V nFiltro);
  hr::Array ObtienePortalRecibosImpresosTiposNom();
  hr::Array ObtienePortalRecibosImpresosEjercicios(V nTipoNom);
  hr::Array ObtienePortalRecibosImpresosPeriodos(V nTipoNom, V nAyo_operacion);
  hr::Array ObtienePortalRecibosImpresosNominas(V nTipoNom, V nAyo_operacion, V nPeriodo);
  hr::Value ObtienePortalRecibosImpresos(V nTipoNom, V nAyo_operacion, V nPeriodo, V cNomina,
                                         V nGrupo, V nReporte, V cTodos);
  hr::Value portalDetalladoConceptos(V nTipoNom, V nAyo_operacion, V nPeriodo, V cNomina, V cMes,
                                     V nTipoReporte);
};

}  // namespace brisendal
