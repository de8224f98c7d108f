-- The payroll executive dashboard. Each block takes the year, the month,
-- the session key and the report flag: 'N' gives the month's row, 'S' one
-- row per month of the year (the "whole year" listings and the printed
-- dashboard). Every row starts with the year and the month; the figures
-- follow from column 3 and cover all the session's companies. Each block
-- has a twin ending in "Vacio" that gives one row of zeros for a printed
-- dashboard without data.

-- The dashboard's month: the latest operating month of the session's
-- companies.
CREATE PROCEDURE getInformeEjecutivoMes @llave INT
AS
BEGIN
  SELECT TOP 1 m.ayo_operacion AS Ayo, m.mes_operacion AS Mes
  FROM empresas m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  ORDER BY m.ayo_operacion DESC, m.mes_operacion DESC
END
GO

-- Personnel movements: insured workers on the first day of the month,
-- hires (and re-hires) and terminations notified in the month, workers in
-- force on its last day, salary changes notified, and the bimonthly
-- variable-salary notices (not kept apart by the payroll: 0).
CREATE PROCEDURE getInformeEjecutivoMopers @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  SELECT @ayo AS Ayo, x.mes AS Mes,
    (SELECT COUNT(*) FROM empleados e
       JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
      WHERE e.fecha_alta < x.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= x.inicio)) AS Asegurados,
    (SELECT COUNT(*) FROM Avisos_imss v
       JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
      WHERE v.mov IN ('A', 'RI') AND v.fch_mov >= x.inicio AND v.fch_mov < x.siguiente) AS Altas,
    (SELECT COUNT(*) FROM Avisos_imss v
       JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
      WHERE v.mov = 'B' AND v.fch_mov >= x.inicio AND v.fch_mov < x.siguiente) AS Bajas,
    (SELECT COUNT(*) FROM empleados e
       JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
      WHERE e.fecha_alta < x.siguiente AND (e.fecha_baja IS NULL OR e.fecha_baja >= x.siguiente)) AS Vigentes,
    (SELECT COUNT(*) FROM Avisos_imss v
       JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
      WHERE v.mov = 'MS' AND v.fch_mov >= x.inicio AND v.fch_mov < x.siguiente) AS ModSalario,
    0 AS AvisosVarBim
  FROM (SELECT mes,
               DATEADD(month, mes - 1, CAST(CAST(@ayo AS VARCHAR(4)) + '0101' AS DATETIME)) AS inicio,
               DATEADD(month, mes, CAST(CAST(@ayo AS VARCHAR(4)) + '0101' AS DATETIME)) AS siguiente
        FROM portal_meses WHERE @reporte = 'S' OR mes = @mes) x
  ORDER BY x.mes
END
GO

CREATE PROCEDURE getInformeEjecutivoMopersVacio
AS
SELECT 0 AS Ayo, 0 AS Mes, 0 AS Asegurados, 0 AS Altas, 0 AS Bajas, 0 AS Vigentes,
       0 AS ModSalario, 0 AS AvisosVarBim
GO

-- Salary integration: per company and class, the active workers whose
-- integrated daily salary is below their daily salary times the minimum
-- integration factor (15 days of Christmas bonus and 25% vacation premium
-- on 12 days: 1.0452).
CREATE PROCEDURE getInformeEjecutivoIntegracion @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  SELECT @ayo AS Ayo, @mes AS Mes, e.empresa AS Empresa, ISNULL(l.clase, '') AS Clase,
         SUM(CASE WHEN ISNULL(e.saldiaint, 0) < ROUND(ISNULL(e.sueldo, 0) * 1.0452, 2) THEN 1 ELSE 0 END) AS Errores,
         m.nombre_empresa AS NombreEmpresa
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  JOIN empresas m ON m.empresa = e.empresa
  LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
  WHERE e.activo = 'S'
  GROUP BY e.empresa, ISNULL(l.clase, ''), m.nombre_empresa
  ORDER BY e.empresa, ISNULL(l.clase, '')
END
GO

CREATE PROCEDURE getInformeEjecutivoIntegracionVacio
AS
SELECT 0 AS Ayo, 0 AS Mes, 0 AS Empresa, '' AS Clase, 0 AS Errores, '' AS NombreEmpresa
GO

-- Payments and deductions of the month's movements: perceptions (concepts
-- below 200), deductions, and the employer's provisions (perception
-- concepts from 200).
CREATE PROCEDURE getInformeEjecutivoPagosYDescuentos @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  -- One pass over the year's movements of the session's companies, summed
  -- per month, rather than three lookups per month.
  SELECT @ayo AS Ayo, x.mes AS Mes,
    ISNULL(p.percepciones, 0) AS Percepciones,
    ISNULL(d.deducciones, 0) AS Deducciones,
    ISNULL(p.provisiones, 0) AS Provisiones
  FROM portal_meses x
  LEFT JOIN (SELECT p.mes_operacion AS mes,
                    SUM(CASE WHEN p.num_conc < 200 THEN p.nomina END) AS percepciones,
                    SUM(CASE WHEN p.num_conc >= 200 THEN p.nomina END) AS provisiones
               FROM percepciones p
               JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
              WHERE p.ayo_operacion = @ayo AND (@reporte = 'S' OR p.mes_operacion = @mes)
              GROUP BY p.mes_operacion) p ON p.mes = x.mes
  LEFT JOIN (SELECT d.mes_operacion AS mes, SUM(d.descuento) AS deducciones
               FROM deducciones d
               JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
              WHERE d.ayo_operacion = @ayo AND (@reporte = 'S' OR d.mes_operacion = @mes)
              GROUP BY d.mes_operacion) d ON d.mes = x.mes
  WHERE @reporte = 'S' OR x.mes = @mes
  ORDER BY x.mes
END
GO

CREATE PROCEDURE getInformeEjecutivoPagosYDescuentosVacio
AS
SELECT 0 AS Ayo, 0 AS Mes, 0.0 AS Percepciones, 0.0 AS Deducciones, 0.0 AS Provisiones
GO

-- Workers active at the end of the month who were paid no perception in
-- it, who had no IMSS withholding (concept 102) in it, and who had an
-- Infonavit credit discount (concept 103) in it. Counted per month in
-- sets: those in force at each month's end, less those of them who were
-- paid (or withheld) in it, each employee's months read once from the
-- movements' indexes.
CREATE PROCEDURE getInformeEjecutivoTrabajadores @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  CREATE TABLE #meses (mes INT NOT NULL PRIMARY KEY, siguiente DATETIME NOT NULL)
  INSERT INTO #meses (mes, siguiente)
  SELECT mes, DATEADD(month, mes, CAST(CAST(@ayo AS VARCHAR(4)) + '0101' AS DATETIME))
  FROM portal_meses WHERE @reporte = 'S' OR mes = @mes

  SELECT x.mes, COUNT(*) AS cuantos
  INTO #vigentes
  FROM #meses x
  JOIN empleados e ON e.fecha_alta < x.siguiente AND (e.fecha_baja IS NULL OR e.fecha_baja >= x.siguiente)
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  GROUP BY x.mes

  -- 1 paid, 2 IMSS withheld, 3 Infonavit: one row per employee and month.
  SELECT 1 AS clase, p.empresa, p.codigo, p.mes_operacion AS mes
  INTO #movs
  FROM percepciones p
  WHERE p.empresa IN (SELECT a.empresa FROM tmpAccesoBrisendal a WHERE a.llave = @llave)
    AND p.ayo_operacion = @ayo AND (@reporte = 'S' OR p.mes_operacion = @mes)
  GROUP BY p.empresa, p.codigo, p.mes_operacion
  INSERT INTO #movs (clase, empresa, codigo, mes)
  SELECT CASE WHEN d.num_conc = 102 THEN 2 ELSE 3 END, d.empresa, d.codigo, d.mes_operacion
  FROM deducciones d
  WHERE d.empresa IN (SELECT a.empresa FROM tmpAccesoBrisendal a WHERE a.llave = @llave)
    AND d.ayo_operacion = @ayo AND (@reporte = 'S' OR d.mes_operacion = @mes) AND d.num_conc IN (102, 103)
  GROUP BY d.empresa, d.codigo, d.mes_operacion, CASE WHEN d.num_conc = 102 THEN 2 ELSE 3 END

  SELECT m.mes, m.clase, COUNT(*) AS cuantos
  INTO #cuentas
  FROM #movs m
  JOIN #meses x ON x.mes = m.mes
  JOIN empleados e ON e.empresa = m.empresa AND e.codigo = m.codigo
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  WHERE m.clase = 3 OR (e.fecha_alta < x.siguiente AND (e.fecha_baja IS NULL OR e.fecha_baja >= x.siguiente))
  GROUP BY m.mes, m.clase

  SELECT @ayo AS Ayo, x.mes AS Mes,
    ISNULL(v.cuantos, 0) - ISNULL(p.cuantos, 0) AS NoPaganNomina,
    ISNULL(v.cuantos, 0) - ISNULL(i.cuantos, 0) AS NoPaganImss,
    ISNULL(n.cuantos, 0) AS ConInfonavit
  FROM #meses x
  LEFT JOIN #vigentes v ON v.mes = x.mes
  LEFT JOIN #cuentas p ON p.mes = x.mes AND p.clase = 1
  LEFT JOIN #cuentas i ON i.mes = x.mes AND i.clase = 2
  LEFT JOIN #cuentas n ON n.mes = x.mes AND n.clase = 3
  ORDER BY x.mes
  DROP TABLE #cuentas
  DROP TABLE #movs
  DROP TABLE #vigentes
  DROP TABLE #meses
END
GO

CREATE PROCEDURE getInformeEjecutivoTrabajadoresVacio
AS
SELECT 0 AS Ayo, 0 AS Mes, 0 AS NoPaganNomina, 0 AS NoPaganImss, 0 AS ConInfonavit
GO

-- Incidents and overtime of the month: days of work-risk (111), maternity
-- (110) and illness (109) disabilities and of absences (108); days worked
-- on a rest day (perception 10); hours of overtime, double (11, 12) and
-- triple (13).
CREATE PROCEDURE getInformeEjecutivoVariables @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  -- The month's incident and overtime movements of the session's companies
  -- read once and summed per month by concept.
  SELECT @ayo AS Ayo, x.mes AS Mes,
    ISNULL(d.riesgo, 0) AS RiesgoTrabajo,
    ISNULL(d.maternidad, 0) AS Maternidad,
    ISNULL(d.enfermedad, 0) AS Enfermedad,
    ISNULL(d.faltas, 0) AS Faltas,
    ISNULL(p.descanso, 0) AS LaboroDescanso,
    ISNULL(p.extra, 0) AS TiempoExtra,
    ISNULL(p.doble, 0) AS TiempoExtraDoble,
    ISNULL(p.triple, 0) AS TiempoExtraTriple
  FROM portal_meses x
  LEFT JOIN (SELECT d.mes_operacion AS mes,
                    SUM(CASE WHEN d.num_conc = 111 THEN d.dias END) AS riesgo,
                    SUM(CASE WHEN d.num_conc = 110 THEN d.dias END) AS maternidad,
                    SUM(CASE WHEN d.num_conc = 109 THEN d.dias END) AS enfermedad,
                    SUM(CASE WHEN d.num_conc = 108 THEN d.dias END) AS faltas
               FROM deducciones d
               JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
              WHERE d.ayo_operacion = @ayo AND (@reporte = 'S' OR d.mes_operacion = @mes)
                AND d.num_conc IN (108, 109, 110, 111)
              GROUP BY d.mes_operacion) d ON d.mes = x.mes
  LEFT JOIN (SELECT p.mes_operacion AS mes,
                    SUM(CASE WHEN p.num_conc = 10 THEN p.unidades END) AS descanso,
                    SUM(CASE WHEN p.num_conc IN (11, 12, 13) THEN p.horas_ex END) AS extra,
                    SUM(CASE WHEN p.num_conc IN (11, 12) THEN p.horas_ex END) AS doble,
                    SUM(CASE WHEN p.num_conc = 13 THEN p.horas_ex END) AS triple
               FROM percepciones p
               JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
              WHERE p.ayo_operacion = @ayo AND (@reporte = 'S' OR p.mes_operacion = @mes)
                AND p.num_conc IN (10, 11, 12, 13)
              GROUP BY p.mes_operacion) p ON p.mes = x.mes
  WHERE @reporte = 'S' OR x.mes = @mes
  ORDER BY x.mes
END
GO

CREATE PROCEDURE getInformeEjecutivoVariablesVacio
AS
SELECT 0 AS Ayo, 0 AS Mes, 0 AS RiesgoTrabajo, 0 AS Maternidad, 0 AS Enfermedad, 0 AS Faltas,
       0 AS LaboroDescanso, 0.0 AS TiempoExtra, 0.0 AS TiempoExtraDoble, 0.0 AS TiempoExtraTriple
GO
