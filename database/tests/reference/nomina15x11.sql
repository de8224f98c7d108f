-- The "15x11" payroll sheet of the reports page: one column per concept
-- paid, for the session's companies, one payroll type and year.
--
-- Selection: with @mes ("03 MARZO") the periods of that month of
-- operation; else periods @periodo to @periodo2 (one period when @periodo2
-- is 0; every period when @periodo is 0). @activo: 1 as chosen, 2 only the
-- open period of the payroll type, 3 the chosen periods and the open one.
-- @nominas lists the payroll kinds between single quotes, separated by
-- commas ('ORD','FIN'); a movement without a kind is ordinary.
--
-- Columns: Codigo, Nombre, Dias (salary days), then "1999" and the name of
-- each perception, "2999" and the name of each deduction, "3999TOTAL
-- PERCEPCIONES", "3999TOTAL DEDUCCIONES" and "4999NETO". @tipo 'E' gives
-- a row per employee; 'C' groups them by cost centre and 'P' by period,
-- each group closed by a total row holding 999999999 in Dias; the last row
-- is the grand total, marked the same way.
CREATE PROCEDURE BrisendalObtenNomina15x11
  @tiponom INT, @periodo INT, @periodo2 INT, @ayo INT, @tipo VARCHAR(1), @nominas VARCHAR(200),
  @mes VARCHAR(20), @activo INT, @llave INT
AS
BEGIN
  DECLARE @mesNum INT
  DECLARE @hasta INT
  DECLARE @abierto INT
  SET @mesNum = CASE WHEN LEN(LTRIM(ISNULL(@mes, ''))) >= 2 AND ISNUMERIC(LEFT(LTRIM(@mes), 2)) = 1
                     THEN CAST(LEFT(LTRIM(@mes), 2) AS INT) ELSE 0 END
  SET @hasta = CASE WHEN @periodo2 > 0 THEN @periodo2 ELSE @periodo END
  SET @abierto = ISNULL((SELECT MAX(p.periodo) FROM periodos p
                         JOIN tmpAccesoBrisendal a ON a.empresa = p.empresa AND a.llave = @llave
                         WHERE p.tiponom = @tiponom AND p.ayo_operacion = @ayo AND p.estatus = 'A'), -1)

  CREATE TABLE #mov (empresa INT NULL, codigo INT NULL, grupo INT NULL, num_conc INT NULL, importe NUMERIC(18,2) NULL,
                     unidades NUMERIC(18,2) NULL, periodo INT NULL, centro VARCHAR(15) NULL)
  INSERT INTO #mov
  SELECT m.empresa, m.codigo, CASE WHEN m.num_conc >= 100 AND m.num_conc < 200 THEN 2 ELSE 1 END,
         m.num_conc, ISNULL(m.nomina, 0), CASE WHEN m.num_conc = 1 THEN ISNULL(m.unidades, 0) ELSE 0 END,
         m.periodo, ISNULL(m.centro, '')
  FROM percepciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo
    AND CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0
  INSERT INTO #mov
  SELECT m.empresa, m.codigo, 2, m.num_conc, ISNULL(m.descuento, 0), 0, m.periodo, ISNULL(m.centro, '')
  FROM deducciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo
    AND CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0

  -- Keep the chosen periods.
  DELETE FROM #mov WHERE NOT (
       (@activo = 2 AND periodo = @abierto)
    OR (@activo <> 2 AND @activo = 3 AND periodo = @abierto)
    OR (@activo <> 2 AND @mesNum > 0 AND EXISTS (SELECT 1 FROM periodos p WHERE p.empresa = #mov.empresa
          AND p.tiponom = @tiponom AND p.ayo_operacion = @ayo AND p.periodo = #mov.periodo
          AND p.mes / 10000 = @mesNum))
    OR (@activo <> 2 AND @mesNum = 0 AND (@periodo = 0 OR periodo BETWEEN @periodo AND @hasta)))

  -- The concept columns, perceptions first, each summed over a row's movements.
  CREATE TABLE #col (grupo INT NULL, num_conc INT NULL, nombre VARCHAR(80) NULL)
  INSERT INTO #col
  SELECT DISTINCT x.grupo, x.num_conc,
         CASE x.grupo WHEN 1 THEN '1999' ELSE '2999' END +
         REPLACE(ISNULL((SELECT MAX(c.concepto) FROM conceptos c WHERE c.empresa = x.empresa AND c.num_conc = x.num_conc),
                        'CONCEPTO ' + CAST(x.num_conc AS VARCHAR(5))), ']', ']]')
  FROM #mov x
  DECLARE @sumas NVARCHAR(4000)
  DECLARE @nombres NVARCHAR(4000)
  DECLARE @g INT
  DECLARE @n INT
  DECLARE @nombre VARCHAR(80)
  SET @sumas = N''
  SET @nombres = N''
  DECLARE columnas CURSOR FOR SELECT grupo, num_conc, MAX(nombre) FROM #col GROUP BY grupo, num_conc ORDER BY grupo, num_conc
  OPEN columnas
  FETCH NEXT FROM columnas INTO @g, @n, @nombre
  WHILE @@FETCH_STATUS = 0
  BEGIN
    SET @sumas = @sumas + N', SUM(CASE WHEN grupo = ' + CAST(@g AS NVARCHAR(2)) + N' AND num_conc = ' +
                 CAST(@n AS NVARCHAR(5)) + N' THEN importe ELSE 0 END) AS [' + @nombre + N']'
    SET @nombres = @nombres + N', [' + @nombre + N']'
    FETCH NEXT FROM columnas INTO @g, @n, @nombre
  END
  CLOSE columnas
  DEALLOCATE columnas
  SET @sumas = @sumas +
      N', SUM(CASE WHEN grupo = 1 THEN importe ELSE 0 END) AS [3999TOTAL PERCEPCIONES]' +
      N', SUM(CASE WHEN grupo = 2 THEN importe ELSE 0 END) AS [3999TOTAL DEDUCCIONES]' +
      N', SUM(CASE WHEN grupo = 1 THEN importe ELSE -importe END) AS [4999NETO]'
  SET @nombres = @nombres + N', [3999TOTAL PERCEPCIONES], [3999TOTAL DEDUCCIONES], [4999NETO]'

  -- The group of a row: nothing per employee, the cost centre, or the period.
  CREATE TABLE #fila (empresa INT NULL, codigo INT NULL, grupo INT NULL, num_conc INT NULL, importe NUMERIC(18,2) NULL,
                      unidades NUMERIC(18,2) NULL, clave VARCHAR(15) NULL, titulo VARCHAR(80) NULL)
  INSERT INTO #fila
  SELECT m.empresa, m.codigo, m.grupo, m.num_conc, m.importe, m.unidades,
         CASE @tipo WHEN 'C' THEN m.centro WHEN 'P' THEN RIGHT('00000' + CAST(m.periodo AS VARCHAR(5)), 5) ELSE '' END,
         CASE @tipo WHEN 'C' THEN 'TOTAL ' + ISNULL((SELECT MAX(c.nomdepto) FROM centros c WHERE c.empresa = m.empresa AND c.centro = m.centro), m.centro)
                    WHEN 'P' THEN 'TOTAL PERIODO ' + CAST(m.periodo AS VARCHAR(5)) ELSE '' END
  FROM #mov m

  DECLARE @sql NVARCHAR(4000)
  SET @sql =
      N'SELECT Codigo, Nombre, Dias' + @nombres + N' FROM (' +
      N'SELECT f.clave AS k1, 0 AS k2, f.empresa AS k3, f.codigo AS k4, CAST(f.codigo AS VARCHAR(15)) AS Codigo, ' +
      N'MAX(RTRIM(ISNULL(e.ap_paterno, '''')) + '' '' + RTRIM(ISNULL(e.ap_materno, '''')) + '' '' + RTRIM(ISNULL(e.nombre, ''''))) AS Nombre, ' +
      N'SUM(f.unidades) AS Dias' + @sumas +
      N' FROM #fila f LEFT JOIN empleados e ON e.empresa = f.empresa AND e.codigo = f.codigo' +
      N' GROUP BY f.clave, f.empresa, f.codigo'
  IF @tipo IN ('C', 'P')
    SET @sql = @sql + N' UNION ALL SELECT f.clave, 1, 0, 0, f.clave, MAX(f.titulo), 999999999' + @sumas +
               N' FROM #fila f GROUP BY f.clave'
  -- (Kept as it was but for the grand total's place: its '~' key sorts
  -- first under a Spanish collation, so it goes last by its own rank.)
  SET @sql = @sql + N' UNION ALL SELECT ''~'', 2, 0, 0, '''', ''TOTAL GENERAL'', 999999999' + @sumas +
             N' FROM #fila f HAVING COUNT(*) > 0) x ORDER BY CASE WHEN k2 = 2 THEN 1 ELSE 0 END, k1, k2, k3, k4'
  EXEC (@sql)

  DROP TABLE #fila
  DROP TABLE #col
  DROP TABLE #mov
END
GO
