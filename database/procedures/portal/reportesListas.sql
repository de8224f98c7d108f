-- The filter lists of the portal's report pages, over the session's
-- companies. Coded items begin with a two-digit number and a blank.
-- @nReport names the asking report; every report is offered the same
-- lists.

-- Operating years with payroll periods, newest first, as text.
CREATE PROCEDURE Obten_BrisendalAñosReportes @llave INT, @nReport INT
AS
BEGIN
  SELECT DISTINCT CAST(p.ayo_operacion AS VARCHAR(4)) AS Ayo
  FROM periodos p
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  ORDER BY CAST(p.ayo_operacion AS VARCHAR(4)) DESC
END
GO

-- Payroll types with periods in the year: "01 SEMANAL".
CREATE PROCEDURE Obten_BrisendalTiposnomReportes @llave INT, @ayo INT, @nReport INT
AS
BEGIN
  SELECT RIGHT('0' + CAST(p.tiponom AS VARCHAR(2)), 2) + ' ' + MAX(ISNULL(n.nomina, '')) AS TipoNomina
  FROM periodos p
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  LEFT JOIN nominas n ON n.empresa = p.empresa AND n.tiponom = p.tiponom
  WHERE p.ayo_operacion = @ayo
  GROUP BY p.tiponom
  ORDER BY p.tiponom
END
GO

-- Months of operation of the year's periods: "03 MARZO".
CREATE PROCEDURE Obten_BrisendalMesesReportes @ayo INT, @llave INT, @nReport INT
AS
BEGIN
  SELECT RIGHT('0' + CAST(p.mes / 10000 AS VARCHAR(2)), 2) + ' ' +
         CASE p.mes / 10000 WHEN 1 THEN 'ENERO' WHEN 2 THEN 'FEBRERO' WHEN 3 THEN 'MARZO'
           WHEN 4 THEN 'ABRIL' WHEN 5 THEN 'MAYO' WHEN 6 THEN 'JUNIO' WHEN 7 THEN 'JULIO'
           WHEN 8 THEN 'AGOSTO' WHEN 9 THEN 'SEPTIEMBRE' WHEN 10 THEN 'OCTUBRE'
           WHEN 11 THEN 'NOVIEMBRE' ELSE 'DICIEMBRE' END AS Mes
  FROM periodos p
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  WHERE p.ayo_operacion = @ayo AND p.mes / 10000 BETWEEN 1 AND 12
  GROUP BY p.mes / 10000
  ORDER BY p.mes / 10000
END
GO

-- Periods of a payroll type in the year: "05 29/01/2026 AL 04/02/2026".
CREATE PROCEDURE Obten_BrisendalPeriodosReportes @tiponom INT, @ayo INT, @llave INT, @nReport INT
AS
BEGIN
  SELECT RIGHT('0' + CAST(p.periodo AS VARCHAR(3)), 2) + ' ' + CONVERT(VARCHAR(10), MIN(p.inicio), 103) +
         ' AL ' + CONVERT(VARCHAR(10), MAX(p.cierre), 103) AS Periodo
  FROM periodos p
  JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
  WHERE p.ayo_operacion = @ayo AND p.tiponom = @tiponom
  GROUP BY p.periodo
  ORDER BY p.periodo
END
GO
