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
  SELECT @ayo AS Ayo, x.mes AS Mes,
    ISNULL((SELECT SUM(p.nomina) FROM percepciones p
              JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
             WHERE p.ayo_operacion = @ayo AND p.mes_operacion = x.mes AND p.num_conc < 200), 0) AS Percepciones,
    ISNULL((SELECT SUM(d.descuento) FROM deducciones d
              JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
             WHERE d.ayo_operacion = @ayo AND d.mes_operacion = x.mes), 0) AS Deducciones,
    ISNULL((SELECT SUM(p.nomina) FROM percepciones p
              JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
             WHERE p.ayo_operacion = @ayo AND p.mes_operacion = x.mes AND p.num_conc >= 200), 0) AS Provisiones
  FROM portal_meses x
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
-- Infonavit credit discount (concept 103) in it.
CREATE PROCEDURE getInformeEjecutivoTrabajadores @ayo INT, @mes INT, @llave INT, @reporte VARCHAR(1)
AS
BEGIN
  SELECT @ayo AS Ayo, x.mes AS Mes,
    (SELECT COUNT(*) FROM empleados e
       JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
      WHERE e.fecha_alta < x.siguiente AND (e.fecha_baja IS NULL OR e.fecha_baja >= x.siguiente)
        AND NOT EXISTS (SELECT 1 FROM percepciones p WHERE p.empresa = e.empresa AND p.codigo = e.codigo
                          AND p.ayo_operacion = @ayo AND p.mes_operacion = x.mes)) AS NoPaganNomina,
    (SELECT COUNT(*) FROM empleados e
       JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
      WHERE e.fecha_alta < x.siguiente AND (e.fecha_baja IS NULL OR e.fecha_baja >= x.siguiente)
        AND NOT EXISTS (SELECT 1 FROM deducciones d WHERE d.empresa = e.empresa AND d.codigo = e.codigo
                          AND d.num_conc = 102 AND d.ayo_operacion = @ayo AND d.mes_operacion = x.mes)) AS NoPaganImss,
    (SELECT COUNT(*) FROM empleados e
       JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
      WHERE EXISTS (SELECT 1 FROM deducciones d WHERE d.empresa = e.empresa AND d.codigo = e.codigo
                      AND d.num_conc = 103 AND d.ayo_operacion = @ayo AND d.mes_operacion = x.mes)) AS ConInfonavit
  FROM (SELECT mes, DATEADD(month, mes, CAST(CAST(@ayo AS VARCHAR(4)) + '0101' AS DATETIME)) AS siguiente
        FROM portal_meses WHERE @reporte = 'S' OR mes = @mes) x
  ORDER BY x.mes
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
  SELECT @ayo AS Ayo, x.mes AS Mes,
    ISNULL((SELECT SUM(d.dias) FROM deducciones d JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
             WHERE d.num_conc = 111 AND d.ayo_operacion = @ayo AND d.mes_operacion = x.mes), 0) AS RiesgoTrabajo,
    ISNULL((SELECT SUM(d.dias) FROM deducciones d JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
             WHERE d.num_conc = 110 AND d.ayo_operacion = @ayo AND d.mes_operacion = x.mes), 0) AS Maternidad,
    ISNULL((SELECT SUM(d.dias) FROM deducciones d JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
             WHERE d.num_conc = 109 AND d.ayo_operacion = @ayo AND d.mes_operacion = x.mes), 0) AS Enfermedad,
    ISNULL((SELECT SUM(d.dias) FROM deducciones d JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
             WHERE d.num_conc = 108 AND d.ayo_operacion = @ayo AND d.mes_operacion = x.mes), 0) AS Faltas,
    ISNULL((SELECT SUM(p.unidades) FROM percepciones p JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
             WHERE p.num_conc = 10 AND p.ayo_operacion = @ayo AND p.mes_operacion = x.mes), 0) AS LaboroDescanso,
    ISNULL((SELECT SUM(p.horas_ex) FROM percepciones p JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
             WHERE p.num_conc IN (11, 12, 13) AND p.ayo_operacion = @ayo AND p.mes_operacion = x.mes), 0) AS TiempoExtra,
    ISNULL((SELECT SUM(p.horas_ex) FROM percepciones p JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
             WHERE p.num_conc IN (11, 12) AND p.ayo_operacion = @ayo AND p.mes_operacion = x.mes), 0) AS TiempoExtraDoble,
    ISNULL((SELECT SUM(p.horas_ex) FROM percepciones p JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
             WHERE p.num_conc = 13 AND p.ayo_operacion = @ayo AND p.mes_operacion = x.mes), 0) AS TiempoExtraTriple
  FROM portal_meses x
  WHERE @reporte = 'S' OR x.mes = @mes
  ORDER BY x.mes
END
GO

CREATE PROCEDURE getInformeEjecutivoVariablesVacio
AS
SELECT 0 AS Ayo, 0 AS Mes, 0 AS RiesgoTrabajo, 0 AS Maternidad, 0 AS Enfermedad, 0 AS Faltas,
       0 AS LaboroDescanso, 0.0 AS TiempoExtra, 0.0 AS TiempoExtraDoble, 0.0 AS TiempoExtraTriple
GO
