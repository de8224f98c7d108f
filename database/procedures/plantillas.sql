-- The staffing-template editor (plantillas): deleting a template, the seat
-- report, the job list of a template centre, the seats of a job, all the
-- centres of the company in or out of a template, saving a seat, and the
-- employees who hold a job. Every statement names the company, so no call
-- reaches another company's template.

-- A template of the company with everything that hangs from it: centres,
-- jobs, seats and proposals. Another company's template is left alone.
CREATE PROCEDURE plantillasEliminaPlantilla @plantilla INT, @empresa INT
AS
IF EXISTS (SELECT 1 FROM plantillas WHERE plantilla_id = @plantilla AND empresa = @empresa)
BEGIN
  DELETE FROM plantilla_propuestos WHERE idplantilla = @plantilla AND empresa = @empresa
  DELETE FROM plantillas_caja WHERE plantilla_id = @plantilla AND idempresa = @empresa
  DELETE FROM plantillas_puestos WHERE plantilla_id = @plantilla AND empresa = @empresa
  DELETE FROM plantillas_centros WHERE plantilla_id = @plantilla AND empresa = @empresa
  DELETE FROM plantillas WHERE plantilla_id = @plantilla AND empresa = @empresa
END
GO

-- The seat report: one row per seat of each job of each centre (a job
-- without seats gives one row with empty seat columns). Template 0 gives
-- every template of the company.
--  1 plantilla_id  2 nombre_plantilla  3 centro  4 nomdepto  5 ocupacion
--  6 actividad  7 cantidad  8 disponibles  9 idcaja  10 codigo
-- 11 nombre_empleado  12 estatus  13 sueldo  14 fechainicio  15 fechafinal
CREATE PROCEDURE plantillasReporteCaja @empresa INT, @plantilla INT
AS
SELECT p.plantilla_id, p.nombre AS nombre_plantilla, pp.centro, ISNULL(c.nomdepto, '') AS nomdepto,
       pp.ocupacion, ISNULL(t.actividad, '') AS actividad, pp.cantidad, pp.disponibles,
       k.idcaja, k.codigo,
       RTRIM(ISNULL(e.nombre, '')) + ' ' + RTRIM(ISNULL(e.ap_paterno, '')) + ' ' +
         RTRIM(ISNULL(e.ap_materno, '')) AS nombre_empleado,
       k.estatus, k.sueldo, k.fechainicio, k.fechafinal
FROM plantillas p
JOIN plantillas_puestos pp ON pp.plantilla_id = p.plantilla_id AND pp.empresa = p.empresa
LEFT JOIN centros c ON c.empresa = pp.empresa AND c.centro = pp.centro
LEFT JOIN tabulador t ON t.empresa = pp.empresa AND t.ocupacion = pp.ocupacion
LEFT JOIN plantillas_caja k ON k.plantilla_id = pp.plantilla_id AND k.idempresa = pp.empresa
                            AND k.centro = pp.centro AND k.ocupacion = pp.ocupacion
LEFT JOIN empleados e ON e.empresa = k.idempresa AND e.codigo = k.codigo
WHERE p.empresa = @empresa AND (@plantilla = 0 OR p.plantilla_id = @plantilla)
ORDER BY p.plantilla_id, pp.centro, pp.ocupacion, k.idcaja
GO

-- The jobs of one centre of a template, fourteen columns in the order the
-- editor's list shows them; the coded texts are built as the job dialogs
-- build their items (code, "-", name).
CREATE PROCEDURE llenaListadoPlantillasPuestos @empresa INT, @plantilla INT, @centro VARCHAR(15)
AS
SELECT CAST(pp.ocupacion AS VARCHAR(10)) + '-' + RTRIM(ISNULL(t.actividad, '')) AS ocupacion,
       pp.sueldo,
       pp.cantidad,
       RTRIM(ISNULL(pp.clase, '')) + '-' + RTRIM(ISNULL(cl.nombre, '')) AS clase,
       CAST(ISNULL(pp.horario, 0) AS VARCHAR(10)) + '-' + RTRIM(ISNULL(h.nombre, '')) AS horario,
       CASE WHEN pp.sindicato = 'S' THEN 'Si' ELSE 'No' END AS sindicalizado,
       CASE WHEN pp.reqAutorizacion = 'S' THEN 'Si' ELSE 'No' END AS requiere,
       CASE ISNULL(pp.nivelAutorizacion, 0)
         WHEN 0 THEN '0-Ninguna'
         WHEN 1 THEN '1-Autorizacion'
         ELSE CAST(pp.nivelAutorizacion AS VARCHAR(2)) + '-Autorizaciones'
       END AS nivel,
       ISNULL(pp.autorizador1, '') AS autorizador1,
       ISNULL(pp.autorizador2, '') AS autorizador2,
       ISNULL(pp.autorizador3, '') AS autorizador3,
       ISNULL(pp.autorizador4, '') AS autorizador4,
       pp.centro,
       CAST(ISNULL(pp.tiponom, 0) AS VARCHAR(10)) + '-' + RTRIM(ISNULL(n.nomina, '')) AS tiponom
FROM plantillas_puestos pp
LEFT JOIN tabulador t ON t.empresa = pp.empresa AND t.ocupacion = pp.ocupacion
LEFT JOIN clases cl ON cl.empresa = pp.empresa AND cl.clase = pp.clase
LEFT JOIN horarios_catalogo h ON h.empresa = pp.empresa AND h.horario = pp.horario
LEFT JOIN nominas n ON n.empresa = pp.empresa AND n.tiponom = pp.tiponom
WHERE pp.empresa = @empresa AND pp.plantilla_id = @plantilla AND pp.centro = @centro
ORDER BY pp.ocupacion
GO

-- The seats of a job in a centre of a template (seat 0), or one seat.
-- 1 idcaja 2 codigo 3 nombre 4 inicio 5 final (dd/mm/yyyy) 6 sueldo
-- 7 estatus 8 fechainicio 9 fechafinal
CREATE PROCEDURE plantillasCargaCaja @idcaja INT, @plantilla INT, @empresa INT, @ocupacion INT,
  @centro VARCHAR(15)
AS
SELECT k.idcaja, k.codigo,
       RTRIM(ISNULL(e.nombre, '')) + ' ' + RTRIM(ISNULL(e.ap_paterno, '')) + ' ' +
         RTRIM(ISNULL(e.ap_materno, '')) AS nombre,
       CONVERT(VARCHAR(10), k.fechainicio, 103) AS inicio,
       CONVERT(VARCHAR(10), k.fechafinal, 103) AS final,
       k.sueldo, k.estatus, k.fechainicio, k.fechafinal
FROM plantillas_caja k
LEFT JOIN empleados e ON e.empresa = k.idempresa AND e.codigo = k.codigo
WHERE k.plantilla_id = @plantilla AND k.idempresa = @empresa
  AND ((@idcaja = 0 AND k.ocupacion = @ocupacion AND k.centro = @centro) OR k.idcaja = @idcaja)
ORDER BY k.idcaja
GO

CREATE PROCEDURE plantillasEliminaCaja @empresa INT, @plantilla INT, @idcaja INT
AS
DELETE FROM plantillas_caja
WHERE idcaja = @idcaja AND plantilla_id = @plantilla AND idempresa = @empresa
GO

-- Every cost centre of the company (an empty code aside) that the template
-- does not have yet.
CREATE PROCEDURE plantillasInsertaTodosCentrosCostos @empresa INT, @plantilla INT
AS
INSERT INTO plantillas_centros (empresa, centro, plantilla_id)
SELECT c.empresa, c.centro, @plantilla
FROM centros c
WHERE c.empresa = @empresa AND c.centro <> ''
  AND EXISTS (SELECT 1 FROM plantillas p WHERE p.plantilla_id = @plantilla AND p.empresa = @empresa)
  AND NOT EXISTS (SELECT 1 FROM plantillas_centros pc
                  WHERE pc.empresa = c.empresa AND pc.centro = c.centro AND pc.plantilla_id = @plantilla)
ORDER BY c.centro
GO

-- The template's centres with their jobs and seats.
CREATE PROCEDURE plantillasEliminaTodosCentrosCostos @empresa INT, @plantilla INT
AS
DELETE FROM plantillas_caja WHERE plantilla_id = @plantilla AND idempresa = @empresa
DELETE FROM plantillas_puestos WHERE plantilla_id = @plantilla AND empresa = @empresa
DELETE FROM plantillas_centros WHERE plantilla_id = @plantilla AND empresa = @empresa
GO

-- Seat 0 makes a new seat; any other number changes that seat of the
-- company. Dates arrive as yyyymmdd text.
CREATE PROCEDURE plantillasInsertaCaja @empresa INT, @plantilla INT, @codigo INT,
  @inicio VARCHAR(8), @final VARCHAR(8), @sueldo NUMERIC(18,2), @idcaja INT,
  @estatus VARCHAR(10), @centro VARCHAR(15), @ocupacion INT
AS
IF @idcaja = 0
  INSERT INTO plantillas_caja (idempresa, plantilla_id, centro, ocupacion, codigo, fechainicio,
                               fechafinal, sueldo, estatus)
  VALUES (@empresa, @plantilla, @centro, @ocupacion, @codigo, CONVERT(DATETIME, @inicio, 112),
          CONVERT(DATETIME, @final, 112), @sueldo, @estatus)
ELSE
  UPDATE plantillas_caja
  SET codigo = @codigo, fechainicio = CONVERT(DATETIME, @inicio, 112),
      fechafinal = CONVERT(DATETIME, @final, 112), sueldo = @sueldo, estatus = @estatus
  WHERE idcaja = @idcaja AND idempresa = @empresa
GO

-- The employee's name when he holds the job; no row otherwise. The centre
-- of the seat does not have to be the employee's own.
CREATE PROCEDURE plantillasObtenNombreEmpleado @empresa INT, @codigo INT, @ocupacion INT,
  @centro VARCHAR(15)
AS
SELECT RTRIM(ISNULL(e.nombre, '')) + ' ' + RTRIM(ISNULL(e.ap_paterno, '')) + ' ' +
         RTRIM(ISNULL(e.ap_materno, '')) AS nombre
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
WHERE e.empresa = @empresa AND e.codigo = @codigo AND l.ocupacion = @ocupacion
GO

-- The employees who hold a job: number, first name, surnames, company, the
-- whole name and the status.
CREATE PROCEDURE plantillasBusquedaEmpleado @empresa INT, @ocupacion INT
AS
SELECT e.codigo, RTRIM(ISNULL(e.nombre, '')) AS nombre, RTRIM(ISNULL(e.ap_paterno, '')) AS paterno,
       RTRIM(ISNULL(e.ap_materno, '')) AS materno, e.empresa,
       RTRIM(ISNULL(e.nombre, '')) + ' ' + RTRIM(ISNULL(e.ap_paterno, '')) + ' ' +
         RTRIM(ISNULL(e.ap_materno, '')) AS nombre_completo,
       CASE WHEN e.activo = 'S' THEN 'ACTIVO' ELSE 'BAJA' END AS estatus
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
WHERE e.empresa = @empresa AND l.ocupacion = @ocupacion
ORDER BY e.codigo
GO
