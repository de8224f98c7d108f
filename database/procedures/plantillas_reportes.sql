-- Reports of the staffing templates (plantillas): the template list of
-- the report filters and the data of five reports. Each takes the company
-- and a template number; template 0 means every template of the company.

CREATE PROCEDURE plantillasCargaListadoPlantillas @empresa INT
AS
SELECT plantilla_id, nombre
FROM plantillas
WHERE empresa = @empresa
ORDER BY plantilla_id
GO

-- One line per template: its header and the totals of its jobs.
CREATE PROCEDURE obtenReporteGeneralDePlantillas @empresa INT, @plantilla INT
AS
SELECT p.plantilla_id, p.nombre,
       CASE WHEN p.idtipo = 'P' THEN 'PERMANENTE' ELSE 'TEMPORAL' END AS tipo,
       p.fechainicio, p.fechafinal, p.staffing,
       (SELECT COUNT(*) FROM plantillas_centros c
         WHERE c.empresa = p.empresa AND c.plantilla_id = p.plantilla_id) AS centros,
       (SELECT COUNT(DISTINCT pp.ocupacion) FROM plantillas_puestos pp
         WHERE pp.empresa = p.empresa AND pp.plantilla_id = p.plantilla_id) AS puestos,
       (SELECT ISNULL(SUM(pp.cantidad), 0) FROM plantillas_puestos pp
         WHERE pp.empresa = p.empresa AND pp.plantilla_id = p.plantilla_id) AS plazas,
       (SELECT ISNULL(SUM(pp.disponibles), 0) FROM plantillas_puestos pp
         WHERE pp.empresa = p.empresa AND pp.plantilla_id = p.plantilla_id) AS disponibles
FROM plantillas p
WHERE p.empresa = @empresa AND (@plantilla = 0 OR p.plantilla_id = @plantilla)
ORDER BY p.plantilla_id
GO

-- The cost centres of each template with the slots planned in each.
CREATE PROCEDURE obtenReporteCentrosDeCostosPorPlantilla @empresa INT, @plantilla INT
AS
SELECT p.plantilla_id, p.nombre, pc.centro, ISNULL(c.nomdepto, '') AS nomdepto,
       (SELECT COUNT(*) FROM plantillas_puestos pp
         WHERE pp.empresa = pc.empresa AND pp.plantilla_id = pc.plantilla_id
           AND pp.centro = pc.centro) AS puestos,
       (SELECT ISNULL(SUM(pp.cantidad), 0) FROM plantillas_puestos pp
         WHERE pp.empresa = pc.empresa AND pp.plantilla_id = pc.plantilla_id
           AND pp.centro = pc.centro) AS plazas
FROM plantillas p
JOIN plantillas_centros pc ON pc.empresa = p.empresa AND pc.plantilla_id = p.plantilla_id
LEFT JOIN centros c ON c.empresa = pc.empresa AND c.centro = pc.centro
WHERE p.empresa = @empresa AND (@plantilla = 0 OR p.plantilla_id = @plantilla)
ORDER BY p.plantilla_id, pc.centro
GO

-- The jobs of each template, one line per job and centre.
CREATE PROCEDURE obtenReportePuestosDeLaPlantilla @empresa INT, @plantilla INT
AS
SELECT p.plantilla_id, p.nombre, pp.centro, pp.ocupacion, ISNULL(t.actividad, '') AS actividad,
       pp.cantidad, pp.disponibles, pp.sueldo, pp.reqAutorizacion
FROM plantillas p
JOIN plantillas_puestos pp ON pp.empresa = p.empresa AND pp.plantilla_id = p.plantilla_id
LEFT JOIN tabulador t ON t.empresa = pp.empresa AND t.ocupacion = pp.ocupacion
WHERE p.empresa = @empresa AND (@plantilla = 0 OR p.plantilla_id = @plantilla)
ORDER BY p.plantilla_id, pp.ocupacion, pp.centro
GO

-- Slot audit: per template, job and centre, the planned slots against the
-- centre's active employees holding the job, and the difference.
CREATE PROCEDURE plantillaReporteAuditoriaDePlazas @empresa INT, @plantilla INT
AS
SELECT p.plantilla_id, p.nombre, pp.centro, pp.ocupacion, ISNULL(t.actividad, '') AS actividad,
       ISNULL(pp.cantidad, 0) AS plazas,
       (SELECT COUNT(*) FROM llaves l JOIN empleados e ON e.empresa = l.empresa AND e.codigo = l.codigo
         WHERE l.empresa = pp.empresa AND l.centro = pp.centro AND l.ocupacion = pp.ocupacion
           AND e.activo = 'S') AS activos,
       ISNULL(pp.cantidad, 0) -
       (SELECT COUNT(*) FROM llaves l JOIN empleados e ON e.empresa = l.empresa AND e.codigo = l.codigo
         WHERE l.empresa = pp.empresa AND l.centro = pp.centro AND l.ocupacion = pp.ocupacion
           AND e.activo = 'S') AS diferencia
FROM plantillas p
JOIN plantillas_puestos pp ON pp.empresa = p.empresa AND pp.plantilla_id = p.plantilla_id
LEFT JOIN tabulador t ON t.empresa = pp.empresa AND t.ocupacion = pp.ocupacion
WHERE p.empresa = @empresa AND (@plantilla = 0 OR p.plantilla_id = @plantilla)
ORDER BY p.plantilla_id, pp.centro, pp.ocupacion
GO

-- The audit lines of one side: 'Faltantes' where the planned slots are
-- more than the active employees, 'Excedentes' where they are fewer.
CREATE PROCEDURE plantillaReporteAuditoriaFaltantesDisponibles
  @empresa INT, @plantilla INT, @tipo VARCHAR(20)
AS
SELECT a.plantilla_id, a.nombre, a.centro, a.ocupacion, a.actividad, a.plazas, a.activos,
       CASE WHEN a.plazas > a.activos THEN a.plazas - a.activos ELSE a.activos - a.plazas END AS diferencia
FROM (
  SELECT p.plantilla_id, p.nombre, pp.centro, pp.ocupacion, ISNULL(t.actividad, '') AS actividad,
         ISNULL(pp.cantidad, 0) AS plazas,
         (SELECT COUNT(*) FROM llaves l JOIN empleados e ON e.empresa = l.empresa AND e.codigo = l.codigo
           WHERE l.empresa = pp.empresa AND l.centro = pp.centro AND l.ocupacion = pp.ocupacion
             AND e.activo = 'S') AS activos
  FROM plantillas p
  JOIN plantillas_puestos pp ON pp.empresa = p.empresa AND pp.plantilla_id = p.plantilla_id
  LEFT JOIN tabulador t ON t.empresa = pp.empresa AND t.ocupacion = pp.ocupacion
  WHERE p.empresa = @empresa AND (@plantilla = 0 OR p.plantilla_id = @plantilla)
) a
WHERE (@tipo = 'Faltantes' AND a.plazas > a.activos)
   OR (@tipo = 'Excedentes' AND a.plazas < a.activos)
ORDER BY a.plantilla_id, a.centro, a.ocupacion
GO
