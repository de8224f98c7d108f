-- The employee record (Kardex) of the portal: one employee, named by his
-- social-security number (NSS, empleados.afiliacion), over every payroll
-- record he has in the session's companies (tmpAccesoBrisendal).

-- The employees, one row per NSS: active ('S' when any record is),
-- code, NSS, name, CURP, RFC.
CREATE PROCEDURE BrisendalKardexGetEmployees @llave INT
AS
SELECT MAX(ISNULL(e.activo, 'N')) AS activo,
       MIN(e.codigo) AS codigo,
       e.afiliacion,
       MAX(RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, ''))) AS nombre,
       MAX(ISNULL(e.curp, '')) AS curp,
       MAX(ISNULL(e.rfc, '')) AS rfc
FROM empleados e
JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
WHERE RTRIM(ISNULL(e.afiliacion, '')) <> ''
GROUP BY e.afiliacion
ORDER BY MAX(RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, ''))), e.afiliacion
GO

-- A row per payroll record of the NSS, 41 columns: status, company, code,
-- hire and seniority dates, payroll type's name, salary type, unionised,
-- job, schedule, department, NSS and its check digit, RFC in three parts
-- (letters, the six digits as a number, homoclave), birth date, state of
-- birth, sex, CURP, address, district, town, postal code, telephone,
-- payroll type, years of seniority, then (28 to 33) e-mail, bank
-- account, class, cost centre, daily salary and integrated salary, the
-- Infonavit credit (34 to 39: number, discount type, percentage, grant
-- date, first discount, amortisation) and the parents (40, 41).
CREATE PROCEDURE BrisendalKardexGetEmployeeData @llave INT, @afiliacion VARCHAR(11)
AS
SELECT CASE WHEN e.activo = 'S' THEN 'ACTIVO' ELSE 'BAJA' END AS estatus,
       e.empresa,
       e.codigo,
       e.fecha_alta,
       e.fecha_alta AS fecha_antiguedad,
       ISNULL(n.nomina, '') AS tipo_nomina,
       CASE ISNULL(e.tiposal, 1) WHEN 1 THEN 'FIJO' WHEN 2 THEN 'VARIABLE' ELSE 'MIXTO' END AS tipo_salario,
       CASE WHEN e.sindicato = 'S' THEN 'SI' ELSE 'NO' END AS sindicalizado,
       ISNULL(t.actividad, '') AS puesto,
       ISNULL(h.nombre, '') AS horario,
       ISNULL(c.nomdepto, '') AS departamento,
       LEFT(e.afiliacion, 10) AS nss,
       SUBSTRING(e.afiliacion, 11, 1) AS digito,
       LEFT(ISNULL(e.rfc, ''), 4) AS rfc_letras,
       CASE WHEN ISNUMERIC(SUBSTRING(ISNULL(e.rfc, ''), 5, 6)) = 1
            THEN CAST(SUBSTRING(e.rfc, 5, 6) AS INT) ELSE 0 END AS rfc_fecha,
       SUBSTRING(ISNULL(e.rfc, ''), 11, 3) AS rfc_homoclave,
       e.fecha_nacimiento,
       ISNULL(p.estado_nacimiento, '') AS estado_nacimiento,
       ISNULL(e.sexo, '') AS sexo,
       ISNULL(e.curp, '') AS curp,
       ISNULL(p.domicilio, '') AS domicilio,
       ISNULL(p.colonia, '') AS colonia,
       ISNULL(p.poblacion, '') AS poblacion,
       ISNULL(p.codigo_postal, 0) AS codigo_postal,
       ISNULL(p.telefono, '') AS telefono,
       ISNULL(l.tiponom, 0) AS tiponom,
       DATEDIFF(year, e.fecha_alta, GETDATE()) -
         CASE WHEN DATEADD(year, DATEDIFF(year, e.fecha_alta, GETDATE()), e.fecha_alta) > GETDATE()
              THEN 1 ELSE 0 END AS antiguedad,
       ISNULL(e.email, '') AS email,
       ISNULL(e.cta_bco_no, '') AS cuenta,
       ISNULL(l.clase, '') AS clase,
       ISNULL(l.centro, '') AS centro,
       ISNULL(e.sueldo, 0) AS sueldo,
       ISNULL(e.saldiaint, 0) AS integrado,
       ISNULL(i.credito, '') AS credito,
       ISNULL(i.descuento, '') AS tipo_descuento,
       ISNULL(i.porcentaje, 0) AS porcentaje,
       i.fecha_otorgamiento,
       i.fecha_inicio,
       ISNULL(i.amortizacion, 0) AS amortizacion,
       ISNULL(p.padre, '') AS padre,
       ISNULL(p.madre, '') AS madre
FROM empleados e
JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
LEFT JOIN nominas n ON n.empresa = l.empresa AND n.tiponom = l.tiponom
LEFT JOIN tabulador t ON t.empresa = l.empresa AND t.ocupacion = l.ocupacion
LEFT JOIN horarios_catalogo h ON h.empresa = l.empresa AND h.horario = l.horario
LEFT JOIN centros c ON c.empresa = l.empresa AND c.centro = l.centro
LEFT JOIN rh_datos_personales p ON p.empresa = e.empresa AND p.codigo = e.codigo
LEFT JOIN rh_infonavit i ON i.empresa = e.empresa AND i.codigo = e.codigo
WHERE e.afiliacion = @afiliacion
ORDER BY e.empresa, e.codigo
GO

-- The IMSS notices of the NSS in a range of months (year and month from
-- first to last): company, code, serial, month, year, date, real date,
-- notice, daily and integrated salary, days of the month from the notice,
-- days of disability and of absence of the employee in that month.
CREATE PROCEDURE BrisendalKardexGetImssNotifications @llave INT, @afiliacion VARCHAR(11),
  @mes_operacion_ini INT, @mes_operacion_fin INT, @ayo_operacion_ini INT, @ayo_operacion_fin INT
AS
SELECT v.empresa, v.codigo, ROW_NUMBER() OVER (ORDER BY v.fch_mov, v.empresa, v.codigo, v.mov) AS serial,
       MONTH(v.fch_mov) AS mes, YEAR(v.fch_mov) AS ayo,
       CAST(v.fch_mov AS DATE) AS fecha, v.fch_mov AS fecha_real, v.mov,
       ISNULL(e.sueldo, 0) AS sueldo, ISNULL(v.salario, 0) AS integrado,
       DATEDIFF(day, v.fch_mov, DATEADD(day, -1, DATEADD(month, 1, DATEADD(day, 1 - DAY(v.fch_mov), v.fch_mov)))) + 1 AS dias,
       ISNULL((SELECT SUM(d.dias) FROM deducciones d
               WHERE d.empresa = v.empresa AND d.codigo = v.codigo AND d.tipoinc IN ('E', 'M', 'T')
                 AND MONTH(d.fchinicio) = MONTH(v.fch_mov) AND YEAR(d.fchinicio) = YEAR(v.fch_mov)), 0) AS dias_incapacidad,
       ISNULL((SELECT SUM(d.dias) FROM deducciones d
               WHERE d.empresa = v.empresa AND d.codigo = v.codigo AND d.tipoinc = 'F'
                 AND MONTH(d.fchinicio) = MONTH(v.fch_mov) AND YEAR(d.fchinicio) = YEAR(v.fch_mov)), 0) AS dias_ausentismo
FROM Avisos_imss v
JOIN empleados e ON e.empresa = v.empresa AND e.codigo = v.codigo
JOIN tmpAccesoBrisendal a ON a.empresa = v.empresa AND a.llave = @llave
WHERE e.afiliacion = @afiliacion
  AND YEAR(v.fch_mov) * 100 + MONTH(v.fch_mov) BETWEEN @ayo_operacion_ini * 100 + @mes_operacion_ini
                                                  AND @ayo_operacion_fin * 100 + @mes_operacion_fin
ORDER BY v.fch_mov, v.empresa, v.codigo, v.mov
GO

CREATE PROCEDURE BrisendalKardexGetEmployeeLanguages @llave INT, @afiliacion VARCHAR(11)
AS
SELECT i.idioma, ISNULL(i.habla, 0) AS habla, ISNULL(i.escribe, 0) AS escribe, ISNULL(i.lee, 0) AS lee,
       ISNULL(i.instituto, '') AS instituto, i.ayo_inicial, i.ayo_final
FROM rh_idiomas i
JOIN empleados e ON e.empresa = i.empresa AND e.codigo = i.codigo
JOIN tmpAccesoBrisendal a ON a.empresa = i.empresa AND a.llave = @llave
WHERE e.afiliacion = @afiliacion
ORDER BY i.idioma
GO

CREATE PROCEDURE BrisendalKardexGetEmployeeEducationalLevel @llave INT, @afiliacion VARCHAR(11)
AS
SELECT s.nivel, ISNULL(s.especialidad, '') AS especialidad, ISNULL(s.comprobante, '') AS comprobante,
       ISNULL(s.poblacion, '') AS poblacion, s.ayo_inicial, s.ayo_final
FROM rh_escolaridad s
JOIN empleados e ON e.empresa = s.empresa AND e.codigo = s.codigo
JOIN tmpAccesoBrisendal a ON a.empresa = s.empresa AND a.llave = @llave
WHERE e.afiliacion = @afiliacion
ORDER BY s.ayo_inicial, s.nivel
GO

CREATE PROCEDURE BrisendalKardexGetEmployeeCoursesTaken @llave INT, @afiliacion VARCHAR(11)
AS
SELECT c.empresa, c.codigo, c.nombre, ISNULL(c.calificacion, 0) AS calificacion, CAST(c.fecha AS DATE) AS fecha
FROM rh_cursos c
JOIN empleados e ON e.empresa = c.empresa AND e.codigo = c.codigo
JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave
WHERE e.afiliacion = @afiliacion
ORDER BY c.fecha, c.nombre
GO

-- The payments and deductions of the NSS in a range of months, 15
-- columns: year, period, concept, its name, amount, payroll kind, period
-- start, end and payment, days, reference (incident number), taxable,
-- exempt, IMSS variable part, overtime hours. @Filtro 'T' every concept,
-- 'V' vacations (30), 'A' absences (108 to 111); @detalle 'Det' a row per
-- movement, 'Tot' a row per concept with its sums (year and period 0).
CREATE PROCEDURE BrisendalKardexGetKardexEmployee @llave INT, @afiliacion VARCHAR(11),
  @mes_operacion_ini INT, @mes_operacion_fin INT, @ayo_operacion_ini INT, @ayo_operacion_fin INT,
  @Filtro VARCHAR(1), @detalle VARCHAR(3)
AS
BEGIN
  CREATE TABLE #mov (ayo INT NULL, periodo INT NULL, num_conc INT NULL, concepto VARCHAR(60) NULL, importe NUMERIC(18,2) NULL,
    nomina VARCHAR(3) NULL, inicio DATETIME NULL, cierre DATETIME NULL, pago DATETIME NULL, dias NUMERIC(10,2) NULL,
    referencia VARCHAR(12) NULL, gravable NUMERIC(18,2) NULL, exento NUMERIC(18,2) NULL, variable NUMERIC(18,2) NULL,
    horas NUMERIC(10,2) NULL)
  INSERT INTO #mov
  SELECT p.ayo_operacion, p.periodo, p.num_conc,
         ISNULL((SELECT MAX(c.concepto) FROM conceptos c WHERE c.empresa = p.empresa AND c.num_conc = p.num_conc), ''),
         ISNULL(p.nomina, 0), ISNULL(p.tipo_nomina, 'ORD'), r.inicio, r.cierre, p.fch_pago,
         ISNULL(p.unidades, 0), '',
         CASE WHEN ISNULL((SELECT MAX(c.Ispt) FROM conceptos c WHERE c.empresa = p.empresa AND c.num_conc = p.num_conc), 'S') = 'N'
              THEN 0 ELSE ISNULL(p.nomina, 0) END,
         CASE WHEN ISNULL((SELECT MAX(c.Ispt) FROM conceptos c WHERE c.empresa = p.empresa AND c.num_conc = p.num_conc), 'S') = 'N'
              THEN ISNULL(p.nomina, 0) ELSE 0 END,
         ISNULL(p.varia_imss, 0), ISNULL(p.horas_ex, 0)
  FROM percepciones p
  JOIN empleados e ON e.empresa = p.empresa AND e.codigo = p.codigo
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  LEFT JOIN periodos r ON r.empresa = p.empresa AND r.tiponom = p.tiponom AND r.ayo_operacion = p.ayo_operacion AND r.periodo = p.periodo
  WHERE e.afiliacion = @afiliacion
    AND p.ayo_operacion * 100 + p.mes_operacion BETWEEN @ayo_operacion_ini * 100 + @mes_operacion_ini
                                                  AND @ayo_operacion_fin * 100 + @mes_operacion_fin
  INSERT INTO #mov
  SELECT d.ayo_operacion, d.periodo, d.num_conc,
         ISNULL((SELECT MAX(c.concepto) FROM conceptos c WHERE c.empresa = d.empresa AND c.num_conc = d.num_conc), ''),
         ISNULL(d.descuento, 0), ISNULL(d.tipo_nomina, 'ORD'), ISNULL(r.inicio, d.fchinicio), ISNULL(r.cierre, d.fchtermino),
         d.fch_pago, ISNULL(d.dias, 0), ISNULL(d.numeroinc, ''), 0, 0, 0, 0
  FROM deducciones d
  JOIN empleados e ON e.empresa = d.empresa AND e.codigo = d.codigo
  JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
  LEFT JOIN periodos r ON r.empresa = d.empresa AND r.tiponom = d.tiponom AND r.ayo_operacion = d.ayo_operacion AND r.periodo = d.periodo
  WHERE e.afiliacion = @afiliacion
    AND d.ayo_operacion * 100 + d.mes_operacion BETWEEN @ayo_operacion_ini * 100 + @mes_operacion_ini
                                                  AND @ayo_operacion_fin * 100 + @mes_operacion_fin
  DELETE FROM #mov
  WHERE (@Filtro = 'V' AND num_conc <> 30) OR (@Filtro = 'A' AND (num_conc < 108 OR num_conc > 111))

  IF @detalle = 'Tot'
    SELECT 0 AS ayo, 0 AS periodo, num_conc, MAX(concepto) AS concepto, SUM(importe) AS importe,
           '' AS nomina, MIN(inicio) AS inicio, MAX(cierre) AS cierre, MAX(pago) AS pago,
           SUM(dias) AS dias, '' AS referencia, SUM(gravable) AS gravable, SUM(exento) AS exento,
           SUM(variable) AS variable, SUM(horas) AS horas
    FROM #mov
    GROUP BY num_conc
    ORDER BY num_conc
  ELSE
    SELECT ayo, periodo, num_conc, concepto, importe, nomina, inicio, cierre, pago, dias, referencia,
           gravable, exento, variable, horas
    FROM #mov
    ORDER BY ayo, periodo, num_conc
  DROP TABLE #mov
END
GO
