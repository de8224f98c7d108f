-- A staffing template of this year for the first company, drawn from its
-- payroll: every cost centre, one job row per job and centre with one slot
-- more than its holders, and a seat for each active holder.

INSERT INTO plantillas (empresa, nombre, idtipo, fechainicio, fechafinal, staffing, activa)
SELECT 1, 'PLANTILLA ANUAL', 'P', CAST(CAST(YEAR(GETDATE()) AS VARCHAR(4)) + '0101' AS DATETIME),
       CAST(CAST(YEAR(GETDATE()) AS VARCHAR(4)) + '1231' AS DATETIME), 'S', 'S'
GO

INSERT INTO plantillas_centros (empresa, centro, plantilla_id)
SELECT c.empresa, c.centro, p.plantilla_id
FROM centros c, plantillas p
WHERE c.empresa = 1 AND p.empresa = 1 AND p.nombre = 'PLANTILLA ANUAL'
GO

INSERT INTO plantillas_puestos (empresa, plantilla_id, ocupacion, cantidad, disponibles, clase, horario, tiposal, sueldo, sindicato, varia_imss, reqAutorizacion, nivelAutorizacion, autorizador1, autorizador2, autorizador3, autorizador4, centro, tiponom)
SELECT l.empresa, p.plantilla_id, l.ocupacion, COUNT(*) + 1, 1, MIN(l.clase), MIN(l.horario), 1, t.garantia,
       CASE WHEN t.garantia < 500 THEN 'S' ELSE 'N' END, 0, 'S', 1, 'Administrador', '', '', '', l.centro, MIN(l.tiponom)
FROM llaves l
JOIN empleados e ON e.empresa = l.empresa AND e.codigo = l.codigo
JOIN tabulador t ON t.empresa = l.empresa AND t.ocupacion = l.ocupacion
JOIN plantillas p ON p.empresa = l.empresa AND p.nombre = 'PLANTILLA ANUAL'
WHERE l.empresa = 1 AND e.activo = 'S'
GROUP BY l.empresa, p.plantilla_id, l.ocupacion, l.centro, t.garantia
GO

INSERT INTO plantillas_caja (idempresa, plantilla_id, centro, ocupacion, codigo, fechainicio, fechafinal, sueldo, estatus)
SELECT e.empresa, p.plantilla_id, l.centro, l.ocupacion, e.codigo, e.fecha_alta, p.fechafinal, e.sueldo, 'Activo'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN plantillas p ON p.empresa = e.empresa AND p.nombre = 'PLANTILLA ANUAL'
WHERE e.empresa = 1 AND e.activo = 'S'
GO
