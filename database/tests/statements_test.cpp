// Statements the programs send, in their own shapes (blanks, letter case and
// all), with demo values in place of the program's variables: each must run
// on the demo database, and the look-ups that the demo is meant to answer
// must find rows.
#include <gtest/gtest.h>

#include "database/tests/testdb.h"

namespace hr::database {
namespace {

// Rows sets how strict the check on a statement is. Any means the statement only has to run
// without throwing a DbError. Some also needs at least one result row. Writes such as Insert,
// Update, Delete and the CREATE TABLE script use Any. So do look-ups the demo data need not
// answer, such as the deducciones search by '20260105' BETWEEN fchinicio AND fchtermino.
enum Rows { Any, Some };

// Statement is one entry of kStatements. The fixture's test sends it, in array order, over one
// shared connection. The program label and the text are attached to any failure it causes.
struct Statement {
  // program is used only in the SCOPED_TRACE label, for example "Kolvane: Select * from sistema
  // ...". Nothing else reads it, so a misspelt label changes no result.
  const char* program;
  // rows is read once per statement, after execute returns. Only Some adds the non-empty check.
  // Any passes as long as execute does not throw.
  Rows rows;
  // sql is passed unchanged to one execute call, leading blanks and runs of spaces included. So it
  // must be a whole batch the engine accepts at once. For example, the Brisendal entry declares
  // @Fecha, sets it to '20261130' and selects with it in a single string.
  const char* sql;
};

// In order: later statements may use rows that earlier ones wrote.
const Statement kStatements[] = {
    // Staffing program: sign-in, rights, company choice, update scripts.
    {"plantillas", Some,
     " Select usuario from usuarios  where usuario='Administrador' and password='[]edh+(-0'"},
    {"plantillas", Some, " Select expiracion from Usuarios  where usuario='Administrador'"},
    {"plantillas", Some, "Select dias_aviso from ctrl_usuarios"},
    {"plantillas", Some, " Select dias_Vigencia from ctrl_usuarios"},
    {"plantillas", Some, " Select longitud_password from ctrl_usuarios "},
    {"plantillas", Some, " Select requiere_numeros from ctrl_usuarios "},
    {"plantillas", Some,
     "select u.usuario, p.sistema, pu.idPerfil, p.descripcion,pf.funcion, pf.opcion from usuarios "
     "u, perfil_usuarios "
     "pu, perfiles p, perfil_funcion pf  where u.usuario=pu.usuario  and pf.idPerfil=pu.idPerfil  "
     "and "
     "pf.idPerfil=p.idPerfil  and p.sistema='PL' and pf.opcion='A1' and pf.Funcion='A' and "
     "u.usuario='Administrador'"},
    {"plantillas", Some,
     " Select p.empresas  from usuarios u, perfiles p, perfil_usuarios pu   where "
     "pu.usuario=u.usuario  and "
     "pu.idperfil=p.idperfil  and u.usuario='supervisor'"},
    {"plantillas", Some,
     "Select empresa, nombre_empresa, RFC_empresa,Registro_patronal from empresas "},
    {"plantillas", Some,
     "Select empresa, nombre_empresa, RFC_empresa, Registro_patronal from empresas where empresa "
     "in (1,2) "},
    {"plantillas", Some, "select nombre_empresa from empresas"},
    {"plantillas", Some, " select name from sysdatabases "},
    {"plantillas", Some,
     " select [name] from [nomina].[dbo].[sysobjects] where [name]='capa_lugar'"},
    {"plantillas", Some, "Select nombre_empresa from empresas where empresa=       1"},
    {"plantillas", Some, " Select opcion from opciones where sistema='PL' and funcion='A'"},
    {"plantillas", Any,
     " Update usuarios set  password='mnh`l+(-0', expiracion= getdate() + 90 where "
     "usuario='supervisor'"},
    {"plantillas", Any,
     " if not exists (select * from dbo.sysobjects   where id = object_id(N'ActualizaDB') and "
     "OBJECTPROPERTY(id, N'IsUserTable') = 1)  CREATE TABLE dbo.ActualizaDB (Script   "
     "VARCHAR(100), Fecha    "
     "DATETIME, Hora     VARCHAR(20), Longitud NUMERIC(10,0), CheckSum NUMERIC(15,0) ) ON "
     "[Primary]"},
    {"plantillas", Any,
     "insert into dbo.ActualizaDB "
     "(Script,Longitud,Fecha,Hora,CheckSum)Values('ActualDB_Plantillas01.Sql','120',"
     "'20260105','10:11:12','3735928559')"},
    {"plantillas", Some,
     "select  Script,Longitud,Fecha,Hora,CheckSum from dbo.ActualizaDB  where "
     "script='ActualDB_Plantillas01.Sql'"},
    // Staffing templates.
    {"plantillas", Some,
     " Select plantilla_id, nombre, idtipo,  convert(varchar(10),fechaInicio,103), "
     "convert(varchar(10),fechaFinal,103), "
     "  fechainicio,fechafinal,isnull(staffing,'N'), isnull(activa,'N') from plantillas  where "
     "empresa=       1 order by "
     "plantilla_id"},
    {"plantillas", Some,
     " Select count(plantilla_id) from plantillas  where empresa=       1 and nombre='PLANTILLA "
     "ANUAL'"},
    {"plantillas", Any,
     "Insert into PLANTILLAs (empresa,NOMBRE, idtipo, fechainicio,fechafinal,staffing,ACTIVA) "
     "values (1,'TEMPORADA "
     "ALTA','T','20260601','20260831','N','S')"},
    {"plantillas", Some,
     "Select isnull(max(plantilla_id),1) from plantillas where empresa=       1"},
    {"plantillas", Any, " Update plantillas set activa='N' where plantilla_id <> 1"},
    {"plantillas", Some,
     " Select c.centro, c.nomdepto   from centros c  left join plantillas_centros pc on "
     "pc.empresa=c.empresa and "
     "c.centro=pc.centro   where c.empresa=        1 and pc.plantilla_id= 1 and c.centro<>''  "
     "order by c.centro "},
    {"plantillas", Some,
     " select rtrim(plantillas_centros.centro) + ' - ' + rtrim(centros.nomdepto) as centro  from "
     "plantillas_centros  "
     "left join centros on centros.centro=Plantillas_Centros.centro  and "
     "centros.empresa=Plantillas_Centros.empresa  "
     "where plantilla_id=1 and plantillas_centros.empresa =        1"},
    {"plantillas", Some,
     " select rtrim(plantillas_puestos.ocupacion) + ' - ' + rtrim(tabulador.actividad) as "
     "ocupacion  from "
     "plantillas_puestos  left join tabulador on tabulador.ocupacion=plantillas_puestos.ocupacion  "
     "and "
     "tabulador.empresa=plantillas_puestos.empresa  where plantilla_id=1 and "
     "plantillas_puestos.centro= 'PRO1' and "
     "plantillas_puestos.empresa =        1"},
    {"plantillas", Some,
     " select isnull(count(clave),0) from plantilla_propuestos where autorizado='S' and "
     "idplantilla=1 and "
     "empresa=       1 and centro= 'PRO1' and ocupacion= 103"},
    {"plantillas", Some,
     " Select cantidad  from plantillas_puestos  where empresa=       1 and plantilla_id=1 and "
     "ocupacion=103 and "
     "centro='PRO1'"},
    {"plantillas", Any,
     " update plantillas_puestos set  cantidad =12, disponibles =11, clase ='SIND', horario =1, "
     "tiposal=1, sueldo "
     "=380.50, sindicato='S', reqAutorizacion='S', nivelAutorizacion =1, "
     "autorizador1='Administrador', "
     "autorizador2='', autorizador3='', autorizador4='', centro='PRO1', tiponom='1' where empresa "
     "=       1 and "
     "plantilla_id =1 and ocupacion = 103 and centro='PRO1'"},
    {"plantillas", Some, "Select ocupacion, actividad from tabulador where empresa =        1"},
    {"plantillas", Some, "Select clase , nombre from clases where empresa =        1"},
    {"plantillas", Some, "Select tiponom ,nomina from nominas where empresa =        1"},
    {"plantillas", Some, "Select horario , nombre from horarios_catalogo where empresa =        1"},
    {"plantillas", Some, "Select usuario from usuarios"},
    {"plantillas", Some,
     " Select garantia from tabulador where empresa =        1 and ocupacion=103"},
    {"plantillas", Some,
     "Select plantilla_id from plantillas where nombre='PLANTILLA ANUAL' and empresa=       1"},
    {"plantillas", Some, "Select distinct(centro) from llaves where empresa=       1"},
    {"plantillas", Some,
     " Select distinct(ll.ocupacion), t.garantia  from tabulador t, llaves ll  where "
     "ll.empresa=t.empresa and "
     "t.ocupacion=ll.ocupacion and ll.empresa=       1 order by ll.ocupacion"},
    {"plantillas", Some,
     " Select ll.ocupacion, 'E', ll.codigo, 'S', ll.tiponom, ll.clase,ll.horario, "
     "e.tiposal,e.sueldo,e.sindicato,e.varia_imss,ll.centro  from llaves ll, empleados e where "
     "e.empresa=       1 and "
     "e.empresa=ll.empresa and e.codigo=ll.codigo"},
    {"plantillas", Some, " Select clase from clases where empresa=       1 and clase<>''"},
    {"plantillas", Some, " Select centro from centros where empresa=       1 and centro<>''"},
    {"plantillas", Some,
     " select ocupacion,centro,isnull(cantidad,0)  from plantillas_Puestos where plantilla_id=1 "
     "and empresa=       1"},
    {"plantillas", Any,
     " Update plantillas_Puestos set   cantidad= 3 ,  disponibles= 0 where plantilla_id=1 and "
     "ocupacion=105 and "
     "centro='ALM' and empresa=       1"},
    {"plantillas", Some, " select plantilla_id, nombre from plantillas where empresa=        1"},
    {"plantillas", Some,
     " select t.centro, t.nomdepto  from centros t  where t.empresa=        1 and t.centro<>''"},
    {"plantillas", Some,
     " select t.ocupacion, t.actividad, p.cantidad, p.disponibles from tabulador t, "
     "plantillas_puestos p  where "
     "t.empresa=        1 and t.empresa=p.empresa  and t.ocupacion = p.ocupacion and "
     "p.plantilla_id=1"},
    {"plantillas", Any,
     " Delete from plantillas_caja   where plantilla_id= 1 and centro='VTA' and idempresa=       "
     "1"},
    // Vacancy workflow.
    {"plantillas", Some,
     " select idpersonales, rtrim(nombres) + ' ' + rtrim(ap_paterno) + ' ' + rtrim(ap_materno)  "
     "from rhpersonal order "
     "by idpersonales"},
    {"plantillas", Some,
     " select e.codigo,  rtrim(e.nombre) + ' ' + rtrim(e.ap_paterno) + ' ' + rtrim(e.ap_materno),  "
     "ll.centro, "
     "em.referencia from empleados e, llaves ll,  empresas em where e.empresa=ll.empresa and "
     "e.empresa=em.empresa and "
     "ll.codigo=e.codigo and e.activo='S'"},
    {"plantillas", Some,
     " select nombre from plantillas  where empresa=        1 and plantilla_id='1'"},
    {"plantillas", Some,
     " select ACTIVIDAD from TABULADOR  where empresa=        1 and OCUPACION='103'"},
    {"plantillas", Some,
     " select reqAutorizacion  from plantillas_puestos where empresa=        1 and plantilla_id=1 "
     "and ocupacion=103"},
    {"plantillas", Some,
     " select isnull(autorizador1,''), isnull(autorizador2,''),  isnull(autorizador3,''), "
     "isnull(autorizador4,'')  "
     "from plantillas_puestos where empresa=        1 and plantilla_id=1 and ocupacion=103"},
    {"plantillas", Any,
     " select  clase, horario, tiposal, sueldo, sindicato, varia_imss, centro, tiponom from "
     "plantillas_puestos where "
     "empresa=        1 and ocupacion=103 and plantilla_id=1"},
    {"plantillas", Any,
     " insert into plantilla_propuestos values (       1,1,103,'E',1003,'N',       1,'SIND',       "
     "1,       1,    "
     "418.55,'S',    0.00,'PRO1')"},
    {"plantillas", Some,
     " select p.tipo, e.codigo, rtrim(e.nombre), rtrim(e.ap_paterno), rtrim(e.ap_materno)  from "
     "empleados e, "
     "plantilla_propuestos p where e.empresa=        1 and e.empresa=p.empresa and p.tipo='E' and "
     "p.autorizado='N' and "
     "p.ocupacion=103 and p.idplantilla=1 and p.clave=e.codigo order by e.codigo"},
    {"plantillas", Any,
     " select p.tipo, r.idpersonales, rtrim(r.nombres), rtrim(r.ap_paterno), rtrim(r.ap_materno)  "
     "from  "
     "plantilla_propuestos p, rhpersonal r where p.idplantilla=1 and p.tipo='S' and "
     "p.ocupacion=103 and "
     "p.clave=r.idpersonales order by r.idpersonales"},
    {"plantillas", Some,
     " select plantilla_id from plantillas_puestos  where empresa=        1 and plantilla_id=1 and "
     "ocupacion=103 and "
     "(autorizador1='Administrador' or  autorizador2='Administrador' or  "
     "autorizador3='Administrador' or  "
     "autorizador4='Administrador' ) "},
    {"plantillas", Any,
     " update plantilla_propuestos  set autorizado='S' where idplantilla=1 and tipo='E' and "
     "clave=1003 and "
     "empresa=        1 and ocupacion=103"},
    {"plantillas", Any,
     " update plantillas_puestos  set disponibles=disponibles-1 where plantilla_id=1 and empresa=  "
     "      1 and "
     "ocupacion=103"},
    {"plantillas", Some,
     " Select count(email) from usuarios   where usuario in ('Administrador') and email is not "
     "null and email<>'' "},
    {"plantillas", Some,
     " Select e.email from plantillas_vacanteContrata p, usuarios e  where p.idempresa=1 and "
     "e.usuario=p.usuario and "
     "e.email is not null and e.email<>'' "},
    {"plantillas", Some,
     " Select count(*)   from plantillas_VacanteVe p, usuarios e  where p.idempresa=1 and "
     "e.usuario=p.usuario and "
     "e.email is not null and e.email<>'' "},
    {"plantillas", Some,
     "Select nombre,idtipo,fechainicio,fechafinal,staffing from plantillas where plantilla_id=1"},
    {"plantillas", Some,
     " Select c.centro, c.nomdepto   from centros c, plantillas_centros pc  where c.empresa=1 and "
     "pc.plantilla_id=1 "
     "and c.centro=pc.centro and c.empresa=pc.empresa order by c.centro"},
    {"plantillas", Some,
     " Select pp.ocupacion, t.actividad, pp.sueldo, pp.cantidad, pp.clase + '-' + c.nombre, "
     "cast(pp.horario as "
     "varchar(3)) + '-' + h.nombre,  pp.sindicato, pp.reqautorizacion, pp.nivelautorizacion, "
     "pp.autorizador1,pp.autorizador2,pp.autorizador3,pp.autorizador4, pp.centro, cast(n.tiponom "
     "as varchar(3)) + '-' "
     "+ n.nomina from plantillas_puestos pp, tabulador t, clases c, horarios_catalogo h, nominas n "
     " where pp.empresa=1 "
     "and pp.plantilla_id=1 and pp.ocupacion=t.ocupacion and pp.empresa=t.empresa and "
     "pp.empresa=c.empresa and "
     "pp.empresa=h.empresa and pp.empresa=n.empresa and pp.clase=c.clase and pp.horario=h.horario  "
     "and "
     "pp.tiponom=n.tiponom order by pp.ocupacion"},
    {"plantillas", Some,
     " Select isnull(usuario,''), isnull(descripcion,''),isnull(email,'') from usuarios order by "
     "usuario"},
    {"plantillas", Some,
     " Select  isnull(u.usuario,''), isnull(u.descripcion,'')   from usuarios u, "
     "plantillas_VacanteVe p  where "
     "u.usuario=p.usuario and p.idempresa=1 order by u.usuario "},
    {"plantillas", Any,
     "Delete  from plantillas_VacanteVe   where usuario='supervisor' and idempresa=1"},
    // Employer portal: its plain look-ups.
    {"Brisendal", Some, " SELECT empresa,tipografica FROM rhindicacng WHERE empresa= 1"},
    {"Brisendal", Some,
     " SELECT DISTINCT cast(ayo_operacion as char(4)) FROM periodos WHERE empresa= 1 or 0 =1 Order "
     "by "
     "cast(ayo_operacion as char(4)) DESC"},
    {"Brisendal", Some, " select nombre_empresa from empresas where empresa=1"},
    {"Brisendal", Some, " select registro_patronal from empresas where empresa=1"},
    {"Brisendal", Some, " select rfc_empresa from empresas where empresa=1"},
    {"Brisendal", Any, "insert into tmpAccesoBrisendal (llave, empresa) values (  321, 1)"},
    {"Brisendal", Some,
     "declare @Fecha datetime set @Fecha='20261130' select a.empresa, a.mes_operacion, "
     "MONTH(@Fecha) as MesFecha, "
     "a.ayo_operacion, Year(@Fecha) as AyoFecha, case when Year(@Fecha)=a.ayo_operacion and "
     "MONTH(@Fecha)>=a.mes_operacion then 'S' when Year(@Fecha)>a.ayo_operacion then 'S' else 'N' "
     "end as Aplica "
     "from dbo.empresas a join dbo.tmpAccesoBrisendal b on b.empresa=a.empresa where b.llave=  "
     "321"},
    // Cost-centre capture.
    {"Kolvane", Some, "Select * from sistema where sistema='CC'"},
    {"Kolvane", Some,
     "Select usuario,password from usuarios where expiracion>='20260101' and usuario "
     "like'Administrador'"},
    {"Kolvane", Some,
     "Select c.usuario,d.password,d.expiracion,a.funcion,a.opcion,a.idperfil,b.sistema, "
     "b.empresas, b.nomina, "
     "b.actualizar, b.sueldo,getdate() as fecha  ,(Select count(x.centro) from perfil_centro as x "
     "where "
     "x.idperfil=a.idperfil)  from perfil_funcion as a  left join perfiles        as b on "
     "a.idperfil=b.idperfil  left "
     "join perfil_usuarios as c on a.idperfil=c.idperfil  left join usuarios as d on "
     "c.usuario=d.usuario  Where "
     "sistema='CC' and c.usuario= 'supervisor' Order by a.Funcion,a.opcion"},
    {"Kolvane", Some,
     "select "
     "empresa,nombre_empresa,Emps,mes_operacion,ayo_operacion,direccion_empresa,poblacion_empresa,"
     "rfc_empresa,"
     "colonia_empresa,codigo_postal_empresa,representante_legal,puesto_representante, "
     "zona_geografica,actividad_empresa,referencia from v_resumenemp  Where empresa in (1,2)"},
    {"Kolvane", Some,
     "Select top 1 zona_a,zona_b,zona_c from salarios_minimos Order by fecha_fin desc"},
    {"Kolvane", Some, "Select a.centro,a.nomdepto  from centros as a    where a.empresa=    1  "},
    {"Kolvane", Some,
     "Select a.centro,a.nomdepto  from centros as a   left join perfil_centro as b on "
     "a.centro=b.centro AND "
     "a.empresa=b.empresa  where a.empresa=    1  and idperfil=         6"},
    {"Kolvane", Some,
     "Select "
     "a.codigo,a.nombre,a.ap_paterno,a.ap_materno,a.sueldo,c.hrsturno,b.clase,a.saldiaint,b."
     "horario from "
     "empleados as a left join llaves as b on a.codigo=b.codigo and a.empresa=b.empresa  left join "
     "horarios_catalogo as "
     "c on b.horario=c.horario and a.empresa=c.empresa   where a.activo='S' and b.centro='PRO1' "
     "and a.empresa=    1 "
     "Order by a.codigo"},
    {"Kolvane", Some,
     "Select "
     "a.codigo,a.tiponom,b.periodo,b.ayo_operacion,b.inicio,b.cierre,b.pago,Substring(Replace ( "
     "str ( b.mes, 6), "
     "' ', '0' ),1,2) as mes  from llaves as a  left join periodos as b on a.tiponom=b.tiponom and "
     "b.estatus='A' and "
     "a.empresa=b.empresa  Where a.empresa=    1 and codigo= 1003"},
    {"Kolvane", Some,
     " Select num_conc,clase,centro,concepto,marca2 from conceptos  where Uso='S' and captura='M' "
     "and num_conc not in "
     "(125,126,127,136,36)  and num_conc in (Select num_conc from Kolvane_conf where empresa=    "
     "1) and num_conc<200 "
     "and empresa=    1"},
    {"Kolvane", Some,
     " Select num_conc,clase,centro,concepto from conceptos  where Uso='S' and captura='M' and "
     "num_conc not in "
     "(125,126,127,136,36)  and num_conc<200 and empresa=    1"},
    {"Kolvane", Some,
     "Select "
     "Num_conc,Concepto,Mascara,formula,marca2,variable1,variable2,variable3,variable4,centro,"
     "clase  "
     ",Ispt,Imss,Mca_Agui,Ptu,Despensa,FdoAhorro,Imss_ni,Captura,marca2  from conceptos where "
     "uso='S' and empresa=    "
     "1 and num_conc=        21"},
    {"Kolvane", Some,
     "Select top 1 mov,fch_mov from Avisos_imss where empresa=    1 and codigo=      1003 order by "
     "fch_mov desc "},
    {"Kolvane", Any,
     "SELECT numeroinc,fchinicio,fchtermino FROM deducciones  WHERE '20260105' BETWEEN fchinicio "
     "AND fchtermino and "
     "empresa=    1 and num_conc in (109,110,111) and codigo=      1004"},
    {"Kolvane", Some,
     "Select horario,dia_semana,Nombre_dia,factor,descanso from detalle_horarios  where "
     "dia_semana=         1 and  "
     "empresa=    1 and horario=         1"},
    {"Kolvane", Any,
     " insert into  kolvane_per(idper,empresa, codigo, folio, num_conc, mes_operacion, "
     "ayo_operacion, centro, clase, "
     "periodo, tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, "
     "partevaria, nomina, "
     "siempre, varia1, varia2, varia3, varia4, masivo, baja, destajo, origen) Select "
     "isnull(max(idper),0)+1,    1,      "
     "1003,         1,         8,        12,      2026,'               ','',        23,         "
     "1,'20261130',"
     "'20261201',   2511.30,   2511.30,0,0,6,81.01,   2511.30,'N',0,0,0,0,'F','','N','C' from "
     "Kolvane_Per"},
    {"Kolvane", Any,
     "insert into Kolvane_ded(Idded, empresa, codigo, folio, num_conc, centro, clase, "
     "mes_operacion, ayo_operacion, "
     "tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, "
     "inicsubs, credito, plazo, "
     "descuento, saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, "
     "baja, origen)  Select "
     "isnull(max(Idded),0)+1,     1,      1003,         1,       108,'               ','',        "
     "12,      2026,         "
     "1,        23,'F',         1,'20261130','',0,'20261201','20261201','',0,0,   "
     "418.55,0,'F','N',0,0,0,0,'F',0,'','C' "
     "from Kolvane_ded"},
    {"Kolvane", Some,
     "Select a.folio,a.num_conc,b.concepto,a.fch_pago,a.nomina,a.fch_real,a.idper from kolvane_per "
     "as a left join "
     "conceptos as b on a.empresa=b.empresa and a.num_conc=b.num_conc and a.centro=b.centro and "
     "a.clase=b.clase  where "
     "codigo=      1003 and a.empresa=    1 and a.tiponom=         1 and a.periodo=        23 and "
     "a.ayo_operacion=      "
     "2026 Order by a.folio"},
    {"Kolvane", Some,
     "Select "
     "a.folio,a.num_conc,b.concepto,a.fchinicio,a.dias,a.descuento,a.credito,a.saldo,a.numeroinc,a."
     "idded, "
     "a.justificar  from Kolvane_ded as a  left join conceptos as b on a.empresa=b.empresa and "
     "a.num_conc=b.num_conc and "
     "a.centro=b.centro and a.clase=b.clase  where codigo=      1003 and a.empresa=    1 and "
     "a.tiponom=         1 and "
     "a.periodo=        23 and a.ayo_operacion=      2026 Order by a.folio"},
    {"Kolvane", Any,
     "insert into rhreportes(llave,empresa,centro) values('30/11/202610:20:30',    1,'PRO1         "
     "  ')"},
    {"Kolvane", Any,
     "insert into rhreportes(llave,empresa,centro) Select '30/11/202610:20:30',    1,centro from "
     "perfil_centro where "
     "empresa=    1 and idperfil=          6"},
    {"Kolvane", Some,
     "Select a.codigo,rtrim(a.ap_paterno)+' '+rtrim(a.ap_materno)+' '+rtrim(a.Nombre) as "
     "nombre,a.cta_bco_no,"
     "isnull(Sum(b.nomina),0) as importe from empleados as a left join kolvane_per as b on "
     "a.codigo=b.codigo and "
     "a.empresa=b.empresa Where b.num_conc=         8 and b.periodo=        23 and "
     "b.ayo_operacion=      2026 Group by "
     "a.codigo,rtrim(a.ap_paterno)+' '+rtrim(a.ap_materno)+' '+rtrim(a.Nombre),a.cta_bco_no Order "
     "by a.codigo"},
    {"Kolvane", Any,
     "insert into rhreportes(llave,empresa,campo01,dato) values('30/11/202610:20:30',    1,      "
     "1003,'TRABAJADORES "
     "SIN IMPORTES')"},
    {"Kolvane", Any,
     "insert into rhreportes(llave,empresa,campo01,dato,campo02) values('30/11/202610:20:30',    "
     "1,      "
     "1003,'TRABAJADORES SIN CUENTA',   2511.30)"},
    {"Kolvane", Any, "delete from rhreportes where llave='30/11/202610:20:30'"},
    {"Kolvane", Any,
     "Delete from deducciones where origen='P' and ayo_operacion=      2026 and mes_operacion=     "
     "   12 and periodo=        23"},
    {"Kolvane", Any,
     "insert into deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, "
     "ayo_operacion, tiponom, "
     "periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, inicsubs, "
     "credito, plazo, descuento, "
     "saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen)  "
     "Select a.empresa, "
     "a.codigo, folio+(Select isnull(max(folio),0)+1 from deducciones as x where x.codigo=a.codigo "
     "and "
     "x.ayo_operacion=a.ayo_operacion and x.mes_operacion=a.mes_operacion and "
     "x.empresa=a.empresa), a.num_conc, "
     "a.centro, a.clase, a.mes_operacion, a.ayo_operacion, a.tiponom, a.periodo, a.tipoinc, "
     "a.dias, a.fch_pago, "
     "a.numeroinc, a.num_cr, a.fchinicio, a.fchtermino, a.inicsubs, a.credito, a.plazo, "
     "a.descuento, a.saldo, "
     "a.justificar, a.siempre, a.varia1, a.varia2, a.varia3, a.varia4, a.masivo, a.minutos, "
     "a.baja, 'P' from kolvane_ded "
     "as a  JOIN empleados AS b ON a.empresa=b.empresa AND a.codigo=b.codigo  where "
     "a.ayo_operacion=      2026 and "
     "a.periodo=        23"},
    {"Kolvane", Any,
     "insert into percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, "
     "centro, clase, periodo, "
     "tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, "
     "partevaria, nomina, siempre, "
     "varia1, varia2, varia3, varia4, masivo, baja, destajo, origen) Select a.empresa, a.codigo, "
     "folio+(Select "
     "isnull(max(folio),0)+1 from percepciones as x where x.codigo=a.codigo and "
     "x.ayo_operacion=a.ayo_operacion and "
     "x.mes_operacion=a.mes_operacion and x.empresa=a.empresa), a.num_conc, a.mes_operacion, "
     "a.ayo_operacion, "
     "a.centro, a.clase, a.periodo, a.tiponom, a.fch_real, a.fch_pago, a.variable, a.varia_imss, "
     "a.horas_ex, "
     "a.operacion, a.unidades, a.partevaria, a.nomina, a.siempre, a.varia1, a.varia2, a.varia3, "
     "a.varia4, a.masivo, "
     "a.baja, a.destajo, 'P' from kolvane_per as a  JOIN empleados AS b ON a.empresa=b.empresa AND "
     "a.codigo=b.codigo  "
     "where a.ayo_operacion=      2026 and a.periodo=        23"},
    {"Kolvane", Some,
     "select codigo from percepciones where origen='P' and codigo=1003 and num_conc=8"},
    {"Kolvane", Any, " Delete from kolvane_per where Idper=         1"},
    {"Kolvane", Any, "Insert into Kolvane_conf(empresa,num_conc) values(    1,  36)"},
    {"Kolvane", Any, "Delete from Kolvane_conf where empresa=    1 and num_conc=  36"},
    // Work schedules.
    {"Horarios", Any,
     "Insert into horarios_catalogo "
     "(empresa,horario,nombre,jornada,rolar,turno,descanso,dias_sem,semana_red,hrsturno,fac_aus_"
     "personal,tolerancia,tol_"
     "tpoextra,JornadaSAT) values (1,4,'NOCTURNO', 0,'N',2,67,'12345', 'N',7.50,'N',0,0,2)"},
    {"Horarios", Any,
     "update horarios_catalogo set nombre='NOCTURNO L-V', jornada=5,turno=2, "
     "descanso=67,dias_sem='12345', "
     "semana_red='S',hrsturno=7.50, fac_aus_personal='N',JornadaSat=2 where empresa=1 and "
     "horario=4"},
    {"Horarios", Some, "select * from llaves where EMPRESA=1 and horario=1"},
    {"Horarios", Some,
     "select dias_sem from horarios_catalogo where empresa=1 and horario=4 and descanso='67'"},
};

// ProgramStatements gives each test its own copy of the demo folder and one connection opened on
// that copy. Inserts, updates and deletes in kStatements therefore change only the copy, and they
// carry over from one statement to the next within the test.
class ProgramStatements : public ::testing::Test {
 protected:
  // SetUp runs in a set order: skip if there is no engine, copy the demo folder, then open it.
  // googletest does not run the test body after a skip or a fatal assertion in SetUp. So the body
  // never sees db unset for either of those reasons.
  void SetUp() override {
    // A build without the embedded engine gets a skipped test rather than a failed one. GTEST_SKIP
    // returns from SetUp, so neither the copy nor the open is tried.
    if (test::embeddedEngineMissing())
      GTEST_SKIP() << "the embedded engine is not part of this build";
    // An empty string counts as success here. Any other text returned by copyDemoFolder fails the
    // assertion and is shown in the message. Because it is an ASSERT, SetUp stops before
    // openFolder is reached.
    ASSERT_EQ(test::copyDemoFolder(dir.path()), "");
    // The connection is opened on the copied folder in dir, not on the demo folder itself. This
    // keeps the writes in kStatements away from the shared demo files.
    db = test::openFolder(dir.path());
  }
  // dir is declared before db, and C++ destroys members in reverse order of declaration. So db,
  // the connection, is destroyed before dir, the folder it was opened on. Keep this order if
  // either member moves.
  test::TempFolder dir;
  // db is the single connection every statement in the loop goes through. Rows written by one
  // statement are visible to the statements after it, for example the ActualizaDB row inserted for
  // 'ActualDB_Plantillas01.Sql' and then selected by the same script name.
  std::unique_ptr<hr::db::Connection> db;
};

// The test runs every entry of kStatements in order. Each statement is checked on its own, with
// non-fatal failures, so one bad statement does not hide the results of the rest. A write that
// fails can still leave later statements that rely on its rows empty, so those may fail as well;
// read the first failure first.
TEST_F(ProgramStatements, RunOnTheDemoDatabase) {
  // Entries run in declaration order, and some rely on rows written earlier. For example, the
  // Kolvane_per and Kolvane_ded inserts come before the Some selects by codigo 1003, periodo 23
  // and ayo_operacion 2026. Moving an entry above the write it depends on can make a Some check
  // fail.
  for (const auto& s : kStatements) {
    // The trace attaches the program label and the full SQL text to every failure raised in this
    // loop pass. That includes both the ADD_FAILURE for a DbError and the EXPECT_FALSE on the
    // rows, so each message names the statement it came from.
    SCOPED_TRACE(std::string(s.program) + ": " + s.sql);
    // rs is declared outside the try block so the row check after it can read the result of
    // execute.
    hr::db::ResultSet rs;
    try {
      // The whole text goes to the engine in one call. Any statement the engine cannot parse or
      // run comes back as a DbError rather than an empty result.
      rs = db->execute(s.sql);
    } catch (const hr::db::DbError& e) {
      // The engine's own description becomes the failure message, and the trace above adds the
      // statement. ADD_FAILURE records the failure without ending the test, so the loop goes on.
      ADD_FAILURE() << e.description();
      // The row check is skipped for a statement that did not run. A failing Some statement is
      // therefore reported once, by its DbError, and not a second time as an empty result.
      continue;
    }
    // Only Some entries must return rows; an empty result from an Any entry passes. Switching an
    // entry from Any to Some also requires the demo data to hold a matching row at that point in
    // the sequence.
    if (s.rows == Some) {
      // EXPECT rather than ASSERT keeps the loop running after an empty look-up, so every
      // statement in the array is still tried and reported.
      EXPECT_FALSE(rs.rows.empty());
    }
  }
}

}  // namespace
}  // namespace hr::database
