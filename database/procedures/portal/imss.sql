-- The IMSS pages of the portal: the history of IMSS notices, the
-- employees reported to the SAT and the IMSS surplus, over the companies
-- of the session (tmpAccesoBrisendal).

-- The payroll types of the session's companies as coded items ("01
-- SEMANAL"), once each.
CREATE PROCEDURE Obten_BrisendalTiposNomina @llave INT
AS
SELECT RIGHT('0' + CAST(n.tiponom AS VARCHAR(2)), 2) + ' ' + MAX(RTRIM(ISNULL(n.nomina, ''))) AS tiponom
FROM nominas n
JOIN tmpAccesoBrisendal a ON a.empresa = n.empresa AND a.llave = @llave
GROUP BY n.tiponom
ORDER BY n.tiponom
GO

-- The IMSS notices between two dates, in the history viewers' columns
-- (date, employee, name, notice, the daily salary in force from the notice,
-- its integrated salary, the daily salary in force before it (0 on the
-- employee's first notice), termination reason, absence days between the
-- two dates). The salary in force on a day is the new salary of the last
-- change in historico_sueldos up to that day, else the old salary of the
-- first change after it, else the employee's salary.
-- @mov: 1 every notice, 2 hires, 3 terminations, 4 salary changes, 5
-- re-hires; @variables 1 keeps only the salary changes that changed the
-- salary or the integrated salary. @tiponom: the employee's payroll type (0 any);
-- @tipoemp: 1 every employee, 2 unionised, 3 the others.
CREATE PROCEDURE Obten_BrisendalHistoricoMovimientos @inicio VARCHAR(10), @cierre VARCHAR(10),
  @mov INT, @variables INT, @tiponom INT, @tipoemp INT, @llave INT
AS
SELECT m.fecha, m.codigo, m.nombre, m.mov, m.sueldo, m.sdi, m.sueldo_ant, m.mot_baja, m.dias_ausentismo
FROM (
  SELECT CAST(a.fch_mov AS DATE) AS fecha,
         a.codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS nombre,
         a.mov,
         COALESCE((SELECT TOP 1 h.sueldo_nuevo FROM historico_sueldos h
                   WHERE h.empresa = a.empresa AND h.codigo = a.codigo AND h.fecha <= a.fch_mov
                   ORDER BY h.fecha DESC),
                  (SELECT TOP 1 h.sueldo_anterior FROM historico_sueldos h
                   WHERE h.empresa = a.empresa AND h.codigo = a.codigo AND h.fecha > a.fch_mov
                   ORDER BY h.fecha),
                  e.sueldo, 0) AS sueldo,
         ISNULL(a.salario, 0) AS sdi,
         CASE WHEN EXISTS (SELECT 1 FROM Avisos_imss p
                           WHERE p.empresa = a.empresa AND p.codigo = a.codigo AND p.fch_mov < a.fch_mov)
              THEN COALESCE((SELECT TOP 1 h.sueldo_nuevo FROM historico_sueldos h
                             WHERE h.empresa = a.empresa AND h.codigo = a.codigo AND h.fecha < a.fch_mov
                             ORDER BY h.fecha DESC),
                            (SELECT TOP 1 h.sueldo_anterior FROM historico_sueldos h
                             WHERE h.empresa = a.empresa AND h.codigo = a.codigo AND h.fecha >= a.fch_mov
                             ORDER BY h.fecha),
                            e.sueldo, 0)
              ELSE 0 END AS sueldo_ant,
         ISNULL((SELECT TOP 1 p.salario FROM Avisos_imss p
                 WHERE p.empresa = a.empresa AND p.codigo = a.codigo AND p.fch_mov < a.fch_mov
                 ORDER BY p.fch_mov DESC), 0) AS sdi_ant,
         CASE WHEN a.mov = 'B'
              THEN ISNULL((SELECT MAX(RTRIM(ISNULL(r.descripcion, '')))
                           FROM bajas_empleados b JOIN motivos_baja r ON r.motivo = b.motivo
                           WHERE b.empresa = a.empresa AND b.codigo = a.codigo
                             AND b.fch_baja = a.fch_mov), '')
              ELSE '' END AS mot_baja,
         ISNULL((SELECT SUM(d.dias) FROM deducciones d
                 WHERE d.empresa = a.empresa AND d.codigo = a.codigo
                   AND d.tipoinc IN ('F', 'E', 'M', 'T')
                   AND d.fchinicio >= @inicio AND d.fchinicio < DATEADD(day, 1, @cierre)), 0) AS dias_ausentismo,
         a.empresa
  FROM Avisos_imss a
  JOIN tmpAccesoBrisendal k ON k.empresa = a.empresa AND k.llave = @llave
  JOIN empleados e ON e.empresa = a.empresa AND e.codigo = a.codigo
  LEFT JOIN llaves l ON l.empresa = a.empresa AND l.codigo = a.codigo
  WHERE a.fch_mov >= @inicio AND a.fch_mov < DATEADD(day, 1, @cierre)
    AND (@mov = 1
         OR (@mov = 2 AND a.mov = 'A')
         OR (@mov = 3 AND a.mov = 'B')
         OR (@mov = 4 AND a.mov = 'MS')
         OR (@mov = 5 AND a.mov = 'RI'))
    AND (@tiponom = 0 OR l.tiponom = @tiponom)
    AND (@tipoemp = 1
         OR (@tipoemp = 2 AND e.sindicato = 'S')
         OR (@tipoemp = 3 AND ISNULL(e.sindicato, '') <> 'S'))
) m
WHERE @variables <> 1 OR m.mov <> 'MS' OR m.sdi <> m.sdi_ant OR m.sueldo <> m.sueldo_ant
ORDER BY m.fecha, m.empresa, m.codigo, m.mov
GO

-- The tax ids of the session's companies, once each.
CREATE PROCEDURE BrisendalObtenRFC @llave INT
AS
SELECT DISTINCT RTRIM(e.rfc_empresa) AS rfc_empresa
FROM empresas e
JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
WHERE RTRIM(ISNULL(e.rfc_empresa, '')) <> ''
ORDER BY RTRIM(e.rfc_empresa)
GO

-- The employees to report to the SAT: @tipo 1 those hired in their
-- company's operating month, 2 every active employee; of the session's
-- companies whose tax id is @rfc ('' every company). Column 11 flags with
-- 'SI' an integrated salary that reaches 400,000.00 a year.
CREATE PROCEDURE BrisendalObtenListadoSAT @tipo INT, @rfc VARCHAR(13), @llave INT
AS
SELECT e.empresa,
       e.codigo,
       RTRIM(ISNULL(e.nombre, '')) + ' ' + RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) AS nombre_completo,
       ISNULL(e.curp, '') AS curp,
       CONVERT(VARCHAR(10), e.fecha_alta, 103) AS alta,
       ISNULL(e.saldiaint, 0) AS saldiaint,
       RTRIM(ISNULL(e.rfc, '')) AS rfc,
       ISNULL(e.ap_paterno, '') AS paterno,
       ISNULL(e.ap_materno, '') AS materno,
       ISNULL(e.nombre, '') AS nombre,
       CASE WHEN ROUND(ISNULL(e.saldiaint, 0) * 365, 2) >= 400000 THEN 'SI' ELSE 'NO' END AS tope,
       'S' AS incluir,
       RTRIM(c.rfc_empresa) AS rfc_empresa
FROM empleados e
JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
JOIN empresas c ON c.empresa = e.empresa
WHERE e.activo = 'S'
  AND (@rfc = '' OR RTRIM(c.rfc_empresa) = @rfc)
  AND (@tipo = 2
       OR (MONTH(e.fecha_alta) = c.mes_operacion AND YEAR(e.fecha_alta) = c.ayo_operacion))
ORDER BY e.empresa, e.codigo
GO

-- The IMSS surplus between two dates: the part of each employee's
-- integrated daily salary above three minimum wages of the company's zone
-- (those in force on @fechaA) pays 1.10% by the employer and 0.40% by the
-- worker for each day employed in the range. Only employees with surplus.
CREATE PROCEDURE CalcularExcedentesImss @llave INT, @fechaDe VARCHAR(8), @fechaA VARCHAR(8)
AS
SELECT x.empresa, x.nombre_empresa, x.codigo, x.nombre, x.afiliacion, x.sdi, x.tope,
       x.sdi - x.tope AS excedente, x.dias,
       ROUND((x.sdi - x.tope) * x.dias * 0.011, 2) AS cuota_patronal,
       ROUND((x.sdi - x.tope) * x.dias * 0.004, 2) AS cuota_obrera,
       ROUND((x.sdi - x.tope) * x.dias * 0.011, 2) + ROUND((x.sdi - x.tope) * x.dias * 0.004, 2) AS total
FROM (
  SELECT e.empresa, c.nombre_empresa, e.codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS nombre,
         ISNULL(e.afiliacion, '') AS afiliacion,
         ISNULL(e.saldiaint, 0) AS sdi,
         3 * ISNULL((SELECT MAX(CASE c.zona_geografica WHEN 'C' THEN s.zona_c WHEN 'B' THEN s.zona_b ELSE s.zona_a END)
                     FROM salarios_minimos s
                     WHERE s.fecha_inicio <= @fechaA AND s.fecha_fin >= @fechaA), 0) AS tope,
         DATEDIFF(day, CASE WHEN e.fecha_alta > @fechaDe THEN e.fecha_alta ELSE CAST(@fechaDe AS DATETIME) END,
                  CASE WHEN e.fecha_baja IS NOT NULL AND e.fecha_baja < @fechaA THEN e.fecha_baja ELSE CAST(@fechaA AS DATETIME) END) + 1 AS dias
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  JOIN empresas c ON c.empresa = e.empresa
) x
WHERE x.dias > 0 AND x.tope > 0 AND x.sdi > x.tope
ORDER BY x.empresa, x.codigo
GO
