-- The payroll reports of the reports page, over the session's companies.
-- Most take a payroll type, a period (0: every period of the year) or a
-- month of operation ("03 MARZO", empty: by period), the year and the
-- session key; @tipoReporte 2 groups by cost centre ("Por Departamentos").

-- The movements of a payroll type and year the payroll reports sum, one
-- row each: grupo 1 perceptions, 2 deductions, 3 the employer's provisions
-- (perception concepts from 200), with their amount, units, overtime hours,
-- days, period and cost centre. @mesNum (portalMesReporte) > 0: the
-- periods of that month; else period @periodo, or all with 0 or less (a
-- movement without a period goes with one period or all). @nominas lists
-- payroll kinds between single quotes ('ORD','FIN'); NULL takes every
-- kind. @tiponom 0 takes every payroll type. For one payroll type the
-- chosen periods are a range of the movements' period index.
CREATE FUNCTION portalMovimientos
  (@tiponom INT, @periodo INT, @ayo INT, @mesNum INT, @nominas VARCHAR(200), @llave INT)
RETURNS TABLE
AS
RETURN (
  SELECT m.empresa, m.codigo, CASE WHEN m.num_conc >= 200 THEN 3 ELSE 1 END AS grupo, m.num_conc,
         ISNULL(m.nomina, 0) AS importe, ISNULL(m.unidades, 0) AS unidades, ISNULL(m.horas_ex, 0) AS horas,
         0 AS dias, m.periodo, ISNULL(m.centro, '') AS centro
  FROM percepciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE @tiponom <> 0 AND m.tiponom = @tiponom AND m.ayo_operacion = @ayo
    AND m.periodo BETWEEN
          CASE WHEN @mesNum > 0 THEN (SELECT MIN(p.periodo) FROM periodos p WHERE p.tiponom = @tiponom
                                        AND p.ayo_operacion = @ayo AND p.mes / 10000 = @mesNum)
               WHEN @periodo > 0 THEN @periodo ELSE -2147483647 END
      AND CASE WHEN @mesNum > 0 THEN (SELECT MAX(p.periodo) FROM periodos p WHERE p.tiponom = @tiponom
                                        AND p.ayo_operacion = @ayo AND p.mes / 10000 = @mesNum)
               WHEN @periodo > 0 THEN @periodo ELSE 2147483647 END
    AND (@mesNum = 0 OR EXISTS (SELECT 1 FROM periodos p WHERE p.empresa = m.empresa AND p.tiponom = @tiponom
                                  AND p.ayo_operacion = @ayo AND p.periodo = m.periodo AND p.mes / 10000 = @mesNum))
    AND (@nominas IS NULL OR CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0)
  UNION ALL
  SELECT m.empresa, m.codigo, 2, m.num_conc, ISNULL(m.descuento, 0), 0, 0, ISNULL(m.dias, 0), m.periodo,
         ISNULL(m.centro, '')
  FROM deducciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE @tiponom <> 0 AND m.tiponom = @tiponom AND m.ayo_operacion = @ayo
    AND m.periodo BETWEEN
          CASE WHEN @mesNum > 0 THEN (SELECT MIN(p.periodo) FROM periodos p WHERE p.tiponom = @tiponom
                                        AND p.ayo_operacion = @ayo AND p.mes / 10000 = @mesNum)
               WHEN @periodo > 0 THEN @periodo ELSE -2147483647 END
      AND CASE WHEN @mesNum > 0 THEN (SELECT MAX(p.periodo) FROM periodos p WHERE p.tiponom = @tiponom
                                        AND p.ayo_operacion = @ayo AND p.mes / 10000 = @mesNum)
               WHEN @periodo > 0 THEN @periodo ELSE 2147483647 END
    AND (@mesNum = 0 OR EXISTS (SELECT 1 FROM periodos p WHERE p.empresa = m.empresa AND p.tiponom = @tiponom
                                  AND p.ayo_operacion = @ayo AND p.periodo = m.periodo AND p.mes / 10000 = @mesNum))
    AND (@nominas IS NULL OR CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0)
  -- Without a period: with one period chosen or all.
  UNION ALL
  SELECT m.empresa, m.codigo, CASE WHEN m.num_conc >= 200 THEN 3 ELSE 1 END, m.num_conc,
         ISNULL(m.nomina, 0), ISNULL(m.unidades, 0), ISNULL(m.horas_ex, 0), 0, m.periodo, ISNULL(m.centro, '')
  FROM percepciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE @tiponom <> 0 AND @mesNum = 0 AND m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo IS NULL
    AND (@nominas IS NULL OR CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0)
  UNION ALL
  SELECT m.empresa, m.codigo, 2, m.num_conc, ISNULL(m.descuento, 0), 0, 0, ISNULL(m.dias, 0), m.periodo,
         ISNULL(m.centro, '')
  FROM deducciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE @tiponom <> 0 AND @mesNum = 0 AND m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo IS NULL
    AND (@nominas IS NULL OR CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0)
  -- Every payroll type: a month's periods are those of any type.
  UNION ALL
  SELECT m.empresa, m.codigo, CASE WHEN m.num_conc >= 200 THEN 3 ELSE 1 END, m.num_conc,
         ISNULL(m.nomina, 0), ISNULL(m.unidades, 0), ISNULL(m.horas_ex, 0), 0, m.periodo, ISNULL(m.centro, '')
  FROM percepciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE @tiponom = 0 AND m.ayo_operacion = @ayo
    AND (@nominas IS NULL OR CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0)
    AND ((@mesNum = 0 AND (@periodo <= 0 OR m.periodo = @periodo OR m.periodo IS NULL))
         OR (@mesNum > 0 AND EXISTS (SELECT 1 FROM periodos p WHERE p.empresa = m.empresa
               AND p.ayo_operacion = @ayo AND p.periodo = m.periodo AND p.mes / 10000 = @mesNum)))
  UNION ALL
  SELECT m.empresa, m.codigo, 2, m.num_conc, ISNULL(m.descuento, 0), 0, 0, ISNULL(m.dias, 0), m.periodo,
         ISNULL(m.centro, '')
  FROM deducciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE @tiponom = 0 AND m.ayo_operacion = @ayo
    AND (@nominas IS NULL OR CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0)
    AND ((@mesNum = 0 AND (@periodo <= 0 OR m.periodo = @periodo OR m.periodo IS NULL))
         OR (@mesNum > 0 AND EXISTS (SELECT 1 FROM periodos p WHERE p.empresa = m.empresa
               AND p.ayo_operacion = @ayo AND p.periodo = m.periodo AND p.mes / 10000 = @mesNum)))
)
GO

-- The month of "03 MARZO" (its first two characters), 0 for none.
CREATE FUNCTION portalMesReporte (@mes VARCHAR(20))
RETURNS INT
AS
BEGIN
  RETURN CASE WHEN LEN(LTRIM(ISNULL(@mes, ''))) >= 2 AND ISNUMERIC(LEFT(LTRIM(@mes), 2)) = 1
              THEN CAST(LEFT(LTRIM(@mes), 2) AS INT) ELSE 0 END
END
GO

-- 1: absences and disabilities (deductions 108 to 111) with their days.
CREATE PROCEDURE Obten_BrisendalIncapacidadesAnuales
  @tiponom INT, @periodo INT, @ayo INT, @tipoReporte INT, @llave INT
AS
BEGIN
  SELECT d.empresa AS Empresa, CASE WHEN @tipoReporte = 2 THEN ISNULL(d.centro, '') ELSE '' END AS Centro,
         d.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         d.num_conc AS Concepto, ISNULL((SELECT MAX(c.concepto) FROM conceptos c WHERE c.empresa = d.empresa AND c.num_conc = d.num_conc), '') AS Descripcion,
         d.periodo AS Periodo, d.fchinicio AS Inicio, d.fchtermino AS Termino, ISNULL(d.dias, 0) AS Dias
  FROM deducciones d
  JOIN tmpAccesoBrisendal a ON a.empresa = d.empresa AND a.llave = @llave
  LEFT JOIN empleados e ON e.empresa = d.empresa AND e.codigo = d.codigo
  WHERE d.num_conc BETWEEN 108 AND 111 AND d.tiponom = @tiponom AND d.ayo_operacion = @ayo
    AND (@periodo = 0 OR d.periodo = @periodo)
  ORDER BY d.empresa, CASE WHEN @tipoReporte = 2 THEN ISNULL(d.centro, '') ELSE '' END, d.codigo, d.periodo,
           d.num_conc
END
GO

-- 2: the accounting entry: each concept's total, perceptions and
-- provisions as charges, deductions as credits.
CREATE PROCEDURE Obten_BrisendalPoliza
  @tiponom INT, @periodo INT, @ayo INT, @mes VARCHAR(20), @nominas VARCHAR(200), @tipoReporte INT, @llave INT
AS
BEGIN
  DECLARE @mesNum INT
  SET @mesNum = dbo.portalMesReporte(@mes)
  SELECT m.empresa AS Empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END AS Centro,
         m.num_conc AS Concepto,
         ISNULL((SELECT MAX(c.concepto) FROM conceptos c WHERE c.empresa = m.empresa AND c.num_conc = m.num_conc), '') AS Descripcion,
         SUM(CASE WHEN m.grupo <> 2 THEN m.importe ELSE 0 END) AS Cargo,
         SUM(CASE WHEN m.grupo = 2 THEN m.importe ELSE 0 END) AS Abono
  FROM dbo.portalMovimientos(@tiponom, @periodo, @ayo, @mesNum, @nominas, @llave) m
  GROUP BY m.empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END, m.num_conc
  ORDER BY m.empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END, m.num_conc
END
GO

-- 3: the state payroll tax: each company's perceptions (concepts below
-- 100) and the tax at its rate.
CREATE PROCEDURE Obten_BrisendalImpuestoSobreNomina
  @tiponom INT, @periodo INT, @ayo INT, @mes VARCHAR(20), @llave INT
AS
BEGIN
  DECLARE @mesNum INT
  SET @mesNum = dbo.portalMesReporte(@mes)
  SELECT x.empresa AS Empresa, x.nombre_empresa AS NombreEmpresa, ISNULL(x.tasa_isn, 0) AS Tasa,
         ISNULL(SUM(m.importe), 0) AS Base, ROUND(ISNULL(SUM(m.importe), 0) * ISNULL(x.tasa_isn, 0), 2) AS Impuesto
  FROM empresas x
  JOIN tmpAccesoBrisendal a ON a.empresa = x.empresa AND a.llave = @llave
  LEFT JOIN (SELECT m.empresa, SUM(m.importe) AS importe, COUNT(m.codigo) AS movimientos
             FROM dbo.portalMovimientos(@tiponom, @periodo, @ayo, @mesNum, NULL, @llave) m
             WHERE m.grupo = 1 AND m.num_conc < 100
             GROUP BY m.empresa) m ON m.empresa = x.empresa
  GROUP BY x.empresa, x.nombre_empresa, x.tasa_isn
  HAVING SUM(m.movimientos) > 0
  ORDER BY x.empresa
END
GO

-- 4: employees active at some time between two dates (yyyymmdd).
CREATE PROCEDURE Obten_BrisendalReporteEmpleados @inicio VARCHAR(8), @termino VARCHAR(8), @orden INT, @llave INT
AS
BEGIN
  SELECT e.empresa AS Empresa, CASE WHEN @orden = 2 THEN ISNULL(l.centro, '') ELSE '' END AS Centro,
         ISNULL(c.nomdepto, '') AS Departamento, e.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         ISNULL(e.rfc, '') AS RFC, ISNULL(e.afiliacion, '') AS Afiliacion, e.fecha_alta AS Alta,
         ISNULL(e.sueldo, 0) AS Sueldo, ISNULL(e.saldiaint, 0) AS SDI
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
  LEFT JOIN centros c ON c.empresa = l.empresa AND c.centro = l.centro
  WHERE e.fecha_alta <= CAST(@termino AS DATETIME)
    AND (e.fecha_baja IS NULL OR e.fecha_baja >= CAST(@inicio AS DATETIME))
  ORDER BY e.empresa, CASE WHEN @orden = 2 THEN ISNULL(l.centro, '') ELSE '' END, e.codigo
END
GO

-- 5: per employee, by cost centre: taxable perceptions (concepts marked
-- for income tax), exempt ones, and the income tax withheld (101). Each
-- employee's concept is summed first, so the concept and the employee are
-- looked up once per sum rather than once per movement.
CREATE PROCEDURE Obten_BrisendalGravaExenISR @tiponom INT, @periodo INT, @ayo INT, @mes VARCHAR(20), @llave INT
AS
BEGIN
  DECLARE @mesNum INT
  SET @mesNum = dbo.portalMesReporte(@mes)
  SELECT m.empresa AS Empresa, m.centro AS Centro, m.codigo AS Codigo,
         MAX(RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, ''))) AS Nombre,
         SUM(CASE WHEN m.grupo = 1 AND EXISTS (SELECT 1 FROM conceptos c WHERE c.empresa = m.empresa
                  AND c.num_conc = m.num_conc AND c.Ispt = 'S') THEN m.importe ELSE 0 END) AS Gravable,
         SUM(CASE WHEN m.grupo = 1 AND NOT EXISTS (SELECT 1 FROM conceptos c WHERE c.empresa = m.empresa
                  AND c.num_conc = m.num_conc AND c.Ispt = 'S') THEN m.importe ELSE 0 END) AS Exento,
         SUM(CASE WHEN m.grupo = 2 AND m.num_conc = 101 THEN m.importe ELSE 0 END) AS ISR
  FROM (SELECT x.empresa, x.centro, x.codigo, x.grupo, x.num_conc, SUM(x.importe) AS importe
        FROM dbo.portalMovimientos(@tiponom, @periodo, @ayo, @mesNum, NULL, @llave) x
        GROUP BY x.empresa, x.centro, x.codigo, x.grupo, x.num_conc) m
  LEFT JOIN empleados e ON e.empresa = m.empresa AND e.codigo = m.codigo
  GROUP BY m.empresa, m.centro, m.codigo
  ORDER BY m.empresa, m.centro, m.codigo
END
GO

-- 6: perceptions, deductions, provisions and net per cost centre; @tipo
-- 'MES' selects by month, 'PER' by period.
CREATE PROCEDURE Obten_BrisendalSabanaxCentros
  @tiponom INT, @periodo INT, @ayo INT, @mes VARCHAR(20), @tipo VARCHAR(3), @nominas VARCHAR(200), @llave INT
AS
BEGIN
  DECLARE @cual VARCHAR(20)
  SET @cual = CASE WHEN @tipo = 'MES' THEN @mes ELSE '' END
  DECLARE @mesNum INT
  SET @mesNum = dbo.portalMesReporte(@cual)
  SELECT m.centro AS Centro,
         ISNULL((SELECT MAX(c.nomdepto) FROM centros c WHERE c.centro = m.centro), '') AS Departamento,
         SUM(CASE WHEN m.grupo = 1 THEN m.importe ELSE 0 END) AS Percepciones,
         SUM(CASE WHEN m.grupo = 2 THEN m.importe ELSE 0 END) AS Deducciones,
         SUM(CASE WHEN m.grupo = 3 THEN m.importe ELSE 0 END) AS Provisiones,
         SUM(CASE WHEN m.grupo = 1 THEN m.importe WHEN m.grupo = 2 THEN -m.importe ELSE 0 END) AS Neto
  FROM dbo.portalMovimientos(@tiponom, @periodo, @ayo, @mesNum, @nominas, @llave) m
  GROUP BY m.centro
  ORDER BY m.centro
END
GO

-- 7: overtime per employee: double (11, 12) and triple (13) hours and
-- their amounts.
CREATE PROCEDURE Obten_BrisendalTiempoExtraxEmpelado
  @tiponom INT, @periodo INT, @ayo INT, @mes VARCHAR(20), @tipoReporte INT, @llave INT
AS
BEGIN
  DECLARE @mesNum INT
  SET @mesNum = dbo.portalMesReporte(@mes)
  SELECT m.empresa AS Empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END AS Centro, m.codigo AS Codigo,
         MAX(RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, ''))) AS Nombre,
         SUM(CASE WHEN m.num_conc IN (11, 12) THEN m.horas ELSE 0 END) AS HorasDobles,
         SUM(CASE WHEN m.num_conc IN (11, 12) THEN m.importe ELSE 0 END) AS ImporteDobles,
         SUM(CASE WHEN m.num_conc = 13 THEN m.horas ELSE 0 END) AS HorasTriples,
         SUM(CASE WHEN m.num_conc = 13 THEN m.importe ELSE 0 END) AS ImporteTriples
  FROM dbo.portalMovimientos(@tiponom, @periodo, @ayo, @mesNum, NULL, @llave) m
  LEFT JOIN empleados e ON e.empresa = m.empresa AND e.codigo = m.codigo
  WHERE m.grupo = 1 AND m.num_conc IN (11, 12, 13)
  GROUP BY m.empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END, m.codigo
  ORDER BY m.empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END, m.codigo
END
GO

-- 8: the year's overtime per employee and month of operation, every
-- payroll type.
CREATE PROCEDURE Obten_BrisendalTiempoExtraAnual @tiponom INT, @periodo INT, @ayo INT, @tipoReporte INT, @llave INT
AS
BEGIN
  SELECT p.empresa AS Empresa, CASE WHEN @tipoReporte = 2 THEN ISNULL(p.centro, '') ELSE '' END AS Centro,
         p.codigo AS Codigo,
         MAX(RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, ''))) AS Nombre,
         p.mes_operacion AS Mes, SUM(ISNULL(p.horas_ex, 0)) AS Horas, SUM(ISNULL(p.nomina, 0)) AS Importe
  FROM percepciones p
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  LEFT JOIN empleados e ON e.empresa = p.empresa AND e.codigo = p.codigo
  WHERE p.ayo_operacion = @ayo AND p.num_conc IN (11, 12, 13)
  GROUP BY p.empresa, CASE WHEN @tipoReporte = 2 THEN ISNULL(p.centro, '') ELSE '' END, p.codigo, p.mes_operacion
  ORDER BY p.empresa, CASE WHEN @tipoReporte = 2 THEN ISNULL(p.centro, '') ELSE '' END, p.codigo, p.mes_operacion
END
GO

-- 9: each employee's perceptions, deductions and net in the last closed
-- period of the payroll type against the one before; @tipo 1 adds the
-- cost centre. The two periods' movements are summed per employee in one
-- pass each, not looked up employee by employee.
CREATE PROCEDURE Obten_BrisendalComparativo
  @tiponom INT, @a INT, @b INT, @c INT, @d INT, @tipo INT, @llave INT
AS
BEGIN
  -- The two periods of each company, as a derived table over the periods
  -- (a small table the planner knows) so that each is sought in the
  -- movements' period index rather than the movements read whole.
  SELECT k.empresa, p.codigo,
         SUM(CASE WHEN k.orden = 0 THEN p.nomina END) AS actual,
         SUM(CASE WHEN k.orden = 1 THEN p.nomina END) AS anterior
  INTO #percepciones
  FROM (SELECT DISTINCT c.empresa, c.ayo_operacion AS ayo, c.periodo,
               (SELECT COUNT(*) FROM periodos q WHERE q.empresa = c.empresa AND q.tiponom = c.tiponom AND q.estatus = 'C'
                  AND (q.ayo_operacion > c.ayo_operacion OR (q.ayo_operacion = c.ayo_operacion AND q.periodo > c.periodo))) AS orden
        FROM periodos c
        JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave
        WHERE c.tiponom = @tiponom AND c.estatus = 'C') k
  JOIN percepciones p ON p.empresa = k.empresa AND p.tiponom = @tiponom AND p.ayo_operacion = k.ayo
                     AND p.periodo = k.periodo
  WHERE p.num_conc < 100 AND k.orden IN (0, 1)
  GROUP BY k.empresa, p.codigo
  SELECT k.empresa, d.codigo,
         SUM(CASE WHEN k.orden = 0 THEN d.descuento END) AS actual,
         SUM(CASE WHEN k.orden = 1 THEN d.descuento END) AS anterior
  INTO #deducciones
  FROM (SELECT DISTINCT c.empresa, c.ayo_operacion AS ayo, c.periodo,
               (SELECT COUNT(*) FROM periodos q WHERE q.empresa = c.empresa AND q.tiponom = c.tiponom AND q.estatus = 'C'
                  AND (q.ayo_operacion > c.ayo_operacion OR (q.ayo_operacion = c.ayo_operacion AND q.periodo > c.periodo))) AS orden
        FROM periodos c
        JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave
        WHERE c.tiponom = @tiponom AND c.estatus = 'C') k
  JOIN deducciones d ON d.empresa = k.empresa AND d.tiponom = @tiponom AND d.ayo_operacion = k.ayo
                    AND d.periodo = k.periodo
  WHERE k.orden IN (0, 1)
  GROUP BY k.empresa, d.codigo
  SELECT e.empresa AS Empresa, CASE WHEN @tipo = 1 THEN ISNULL(l.centro, '') ELSE '' END AS Centro, e.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         ISNULL(p.actual, 0) AS PercepcionesActual, ISNULL(p.anterior, 0) AS PercepcionesAnterior,
         ISNULL(d.actual, 0) AS DeduccionesActual, ISNULL(d.anterior, 0) AS DeduccionesAnterior
  INTO #comparativo
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo AND l.tiponom = @tiponom
  LEFT JOIN #percepciones p ON p.empresa = e.empresa AND p.codigo = e.codigo
  LEFT JOIN #deducciones d ON d.empresa = e.empresa AND d.codigo = e.codigo
  SELECT Empresa, Centro, Codigo, Nombre, PercepcionesActual, PercepcionesAnterior,
         PercepcionesActual - PercepcionesAnterior AS DiferenciaPercepciones,
         DeduccionesActual, DeduccionesAnterior, DeduccionesActual - DeduccionesAnterior AS DiferenciaDeducciones
  FROM #comparativo
  WHERE PercepcionesActual <> 0 OR PercepcionesAnterior <> 0 OR DeduccionesActual <> 0 OR DeduccionesAnterior <> 0
  ORDER BY Empresa, Centro, Codigo
  DROP TABLE #comparativo
  DROP TABLE #deducciones
  DROP TABLE #percepciones
END
GO

-- 10: each employee's last salary change notified in the year.
CREATE PROCEDURE Obten_BrisendalUltimaMS @tiponom INT, @ayo INT, @llave INT
AS
BEGIN
  SELECT e.empresa AS Empresa, ISNULL(l.centro, '') AS Centro, e.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         v.fch_mov AS Fecha, ISNULL(v.salario, 0) AS Salario, ISNULL(e.sueldo, 0) AS Sueldo
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo AND l.tiponom = @tiponom
  JOIN Avisos_imss v ON v.empresa = e.empresa AND v.codigo = e.codigo AND v.mov = 'MS' AND YEAR(v.fch_mov) = @ayo
  WHERE v.fch_mov = (SELECT MAX(w.fch_mov) FROM Avisos_imss w WHERE w.empresa = e.empresa AND w.codigo = e.codigo
                       AND w.mov = 'MS' AND YEAR(w.fch_mov) = @ayo)
  ORDER BY e.empresa, ISNULL(l.centro, ''), e.codigo
END
GO

-- 12: every concept paid to each employee; the company name heads the
-- printout.
CREATE PROCEDURE portalDetalladoConceptos
  @tiponom INT, @nominas VARCHAR(200), @ayo INT, @periodo INT, @mes VARCHAR(20), @tipoReporte INT,
  @nombreEmpresa VARCHAR(80), @llave INT
AS
BEGIN
  DECLARE @mesNum INT
  SET @mesNum = dbo.portalMesReporte(@mes)
  SELECT @nombreEmpresa AS Titulo, m.empresa AS Empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END AS Centro,
         m.codigo AS Codigo,
         MAX(RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, ''))) AS Nombre,
         m.grupo AS Grupo, m.num_conc AS Concepto,
         ISNULL((SELECT MAX(c.concepto) FROM conceptos c WHERE c.empresa = m.empresa AND c.num_conc = m.num_conc), '') AS Descripcion,
         SUM(m.importe) AS Importe
  FROM dbo.portalMovimientos(@tiponom, @periodo, @ayo, @mesNum, @nominas, @llave) m
  LEFT JOIN empleados e ON e.empresa = m.empresa AND e.codigo = m.codigo
  GROUP BY m.empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END, m.codigo, m.grupo, m.num_conc
  ORDER BY m.empresa, CASE WHEN @tipoReporte = 2 THEN m.centro ELSE '' END, m.codigo, m.grupo, m.num_conc
END
GO
