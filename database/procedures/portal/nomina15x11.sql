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
  -- Only the chosen periods are read, each employee's concept summed in one
  -- row per cost centre (and per period when the sheet groups by period).
  DECLARE @porPeriodo INT
  SET @porPeriodo = CASE WHEN @tipo = 'P' THEN 1 ELSE 0 END
  IF @activo <> 2 AND @mesNum = 0 AND @periodo = 0
  BEGIN
    INSERT INTO #mov
    SELECT m.empresa, m.codigo, CASE WHEN m.num_conc >= 100 AND m.num_conc < 200 THEN 2 ELSE 1 END,
           m.num_conc, SUM(ISNULL(m.nomina, 0)), SUM(CASE WHEN m.num_conc = 1 THEN ISNULL(m.unidades, 0) ELSE 0 END),
           CASE WHEN @porPeriodo = 1 THEN m.periodo END, ISNULL(m.centro, '')
    FROM percepciones m
    JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
    WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo
      AND CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0
    GROUP BY m.empresa, m.codigo, m.num_conc, ISNULL(m.centro, ''), CASE WHEN @porPeriodo = 1 THEN m.periodo END
    INSERT INTO #mov
    SELECT m.empresa, m.codigo, 2, m.num_conc, SUM(ISNULL(m.descuento, 0)), 0,
           CASE WHEN @porPeriodo = 1 THEN m.periodo END, ISNULL(m.centro, '')
    FROM deducciones m
    JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
    WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo
      AND CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0
    GROUP BY m.empresa, m.codigo, m.num_conc, ISNULL(m.centro, ''), CASE WHEN @porPeriodo = 1 THEN m.periodo END
  END
  ELSE
  BEGIN
    -- The chosen periods of each session company: the open one, those of
    -- the month, or the range.
    CREATE TABLE #periodos (empresa INT NOT NULL, periodo INT NOT NULL)
    DECLARE @desde INT
    DECLARE @hasta2 INT
    IF @activo IN (2, 3)
      INSERT INTO #periodos (empresa, periodo)
      SELECT a.empresa, @abierto FROM tmpAccesoBrisendal a WHERE a.llave = @llave
    IF @activo <> 2 AND @mesNum > 0
      INSERT INTO #periodos (empresa, periodo)
      SELECT p.empresa, p.periodo
      FROM periodos p
      WHERE p.empresa IN (SELECT a.empresa FROM tmpAccesoBrisendal a WHERE a.llave = @llave)
        AND p.tiponom = @tiponom AND p.ayo_operacion = @ayo AND p.mes / 10000 = @mesNum
        AND p.periodo IS NOT NULL
    IF @activo <> 2 AND @mesNum = 0
      INSERT INTO #periodos (empresa, periodo)
      SELECT m.empresa, m.periodo
      FROM percepciones m
      WHERE m.empresa IN (SELECT a.empresa FROM tmpAccesoBrisendal a WHERE a.llave = @llave)
        AND m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo BETWEEN @periodo AND @hasta
      UNION
      SELECT m.empresa, m.periodo
      FROM deducciones m
      WHERE m.empresa IN (SELECT a.empresa FROM tmpAccesoBrisendal a WHERE a.llave = @llave)
        AND m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo BETWEEN @periodo AND @hasta
    -- Read as a range of the period index.
    SELECT @desde = MIN(periodo), @hasta2 = MAX(periodo) FROM #periodos
    INSERT INTO #mov
    SELECT m.empresa, m.codigo, CASE WHEN m.num_conc >= 100 AND m.num_conc < 200 THEN 2 ELSE 1 END,
           m.num_conc, SUM(ISNULL(m.nomina, 0)), SUM(CASE WHEN m.num_conc = 1 THEN ISNULL(m.unidades, 0) ELSE 0 END),
           CASE WHEN @porPeriodo = 1 THEN m.periodo END, ISNULL(m.centro, '')
    FROM percepciones m
    JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
    WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo BETWEEN @desde AND @hasta2
      AND m.periodo IN (SELECT k.periodo FROM #periodos k WHERE k.empresa = m.empresa)
      AND CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0
    GROUP BY m.empresa, m.codigo, m.num_conc, ISNULL(m.centro, ''), CASE WHEN @porPeriodo = 1 THEN m.periodo END
    INSERT INTO #mov
    SELECT m.empresa, m.codigo, 2, m.num_conc, SUM(ISNULL(m.descuento, 0)), 0,
           CASE WHEN @porPeriodo = 1 THEN m.periodo END, ISNULL(m.centro, '')
    FROM deducciones m
    JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
    WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo BETWEEN @desde AND @hasta2
      AND m.periodo IN (SELECT k.periodo FROM #periodos k WHERE k.empresa = m.empresa)
      AND CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0
    GROUP BY m.empresa, m.codigo, m.num_conc, ISNULL(m.centro, ''), CASE WHEN @porPeriodo = 1 THEN m.periodo END
    -- A movement without a period is left out only of a month's sheet.
    IF @activo IN (2, 3) OR @mesNum = 0
    BEGIN
      INSERT INTO #mov
      SELECT m.empresa, m.codigo, CASE WHEN m.num_conc >= 100 AND m.num_conc < 200 THEN 2 ELSE 1 END,
             m.num_conc, SUM(ISNULL(m.nomina, 0)), SUM(CASE WHEN m.num_conc = 1 THEN ISNULL(m.unidades, 0) ELSE 0 END),
             NULL, ISNULL(m.centro, '')
      FROM percepciones m
      JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
      WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo IS NULL
        AND CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0
      GROUP BY m.empresa, m.codigo, m.num_conc, ISNULL(m.centro, '')
      INSERT INTO #mov
      SELECT m.empresa, m.codigo, 2, m.num_conc, SUM(ISNULL(m.descuento, 0)), 0, NULL, ISNULL(m.centro, '')
      FROM deducciones m
      JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
      WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo IS NULL
        AND CHARINDEX('''' + ISNULL(m.tipo_nomina, 'ORD') + '''', @nominas) > 0
      GROUP BY m.empresa, m.codigo, m.num_conc, ISNULL(m.centro, '')
    END
    DROP TABLE #periodos
  END

  -- The concept columns, perceptions first, each summed over a row's movements.
  CREATE TABLE #col (grupo INT NULL, num_conc INT NULL, nombre VARCHAR(80) NULL)
  INSERT INTO #col
  SELECT DISTINCT x.grupo, x.num_conc,
         CASE x.grupo WHEN 1 THEN '1999' ELSE '2999' END +
         REPLACE(ISNULL((SELECT MAX(c.concepto) FROM conceptos c WHERE c.empresa = x.empresa AND c.num_conc = x.num_conc),
                        'CONCEPTO ' + CAST(x.num_conc AS VARCHAR(5))), ']', ']]')
  FROM (SELECT DISTINCT empresa, grupo, num_conc FROM #mov) x
  DECLARE @sumas NVARCHAR(MAX)
  DECLARE @nombres NVARCHAR(MAX)
  DECLARE @totales NVARCHAR(MAX)
  DECLARE @g INT
  DECLARE @n INT
  DECLARE @nombre VARCHAR(80)
  SET @sumas = N''
  SET @nombres = N''
  SET @totales = N''
  DECLARE columnas CURSOR FOR SELECT grupo, num_conc, MAX(nombre) FROM #col GROUP BY grupo, num_conc ORDER BY grupo, num_conc
  OPEN columnas
  FETCH NEXT FROM columnas INTO @g, @n, @nombre
  WHILE @@FETCH_STATUS = 0
  BEGIN
    SET @sumas = @sumas + N', SUM(CASE WHEN grupo = ' + CAST(@g AS NVARCHAR(2)) + N' AND num_conc = ' +
                 CAST(@n AS NVARCHAR(5)) + N' THEN importe ELSE 0 END) AS [' + @nombre + N']'
    SET @nombres = @nombres + N', [' + @nombre + N']'
    SET @totales = @totales + N', SUM([' + @nombre + N'])'
    FETCH NEXT FROM columnas INTO @g, @n, @nombre
  END
  CLOSE columnas
  DEALLOCATE columnas
  SET @sumas = @sumas +
      N', SUM(CASE WHEN grupo = 1 THEN importe ELSE 0 END) AS [3999TOTAL PERCEPCIONES]' +
      N', SUM(CASE WHEN grupo = 2 THEN importe ELSE 0 END) AS [3999TOTAL DEDUCCIONES]' +
      N', SUM(CASE WHEN grupo = 1 THEN importe ELSE -importe END) AS [4999NETO]'
  SET @nombres = @nombres + N', [3999TOTAL PERCEPCIONES], [3999TOTAL DEDUCCIONES], [4999NETO]'
  SET @totales = @totales + N', SUM([3999TOTAL PERCEPCIONES]), SUM([3999TOTAL DEDUCCIONES]), SUM([4999NETO])'

  -- The group of a row: nothing per employee, the cost centre, or the
  -- period; a group's total row is titled by its department or period.
  DECLARE @clave NVARCHAR(100)
  SET @clave = CASE @tipo WHEN 'C' THEN N'f.centro'
                          WHEN 'P' THEN N'RIGHT(''00000'' + CAST(f.periodo AS VARCHAR(5)), 5)' ELSE N'' END
  CREATE TABLE #titulo (empresa INT NULL, centro VARCHAR(15) NULL, periodo INT NULL, titulo VARCHAR(80) NULL)
  IF @tipo = 'C'
    INSERT INTO #titulo (empresa, centro, periodo, titulo)
    SELECT x.empresa, x.centro, NULL,
           'TOTAL ' + ISNULL((SELECT MAX(c.nomdepto) FROM centros c WHERE c.empresa = x.empresa AND c.centro = x.centro), x.centro)
    FROM (SELECT DISTINCT empresa, centro FROM #mov) x
  IF @tipo = 'P'
    INSERT INTO #titulo (empresa, centro, periodo, titulo)
    SELECT DISTINCT x.empresa, NULL, x.periodo, 'TOTAL PERIODO ' + CAST(x.periodo AS VARCHAR(5))
    FROM #mov x

  -- Each row's sums first (#filas); the employee's name is looked up once
  -- per row and the grand total adds up the rows rather than every movement.
  DECLARE @sql NVARCHAR(MAX)
  SET @sql =
      N'SELECT ' + CASE WHEN @clave = N'' THEN N'''''' ELSE @clave END +
      N' AS k1, f.empresa AS k3, f.codigo AS k4, SUM(f.unidades) AS Dias' + @sumas +
      N' INTO #filas FROM #mov f GROUP BY ' + CASE WHEN @clave = N'' THEN N'' ELSE @clave + N', ' END +
      N'f.empresa, f.codigo ' +
      N'SELECT Codigo, Nombre, Dias' + @nombres + N' FROM (' +
      N'SELECT 0 AS k0, r.k1, 0 AS k2, r.k3, r.k4, CAST(r.k4 AS VARCHAR(15)) AS Codigo, ' +
      N'RTRIM(ISNULL(e.ap_paterno, '''')) + '' '' + RTRIM(ISNULL(e.ap_materno, '''')) + '' '' + RTRIM(ISNULL(e.nombre, '''')) AS Nombre, ' +
      N'r.Dias' + @nombres +
      N' FROM #filas r LEFT JOIN empleados e ON e.empresa = r.k3 AND e.codigo = r.k4'
  IF @tipo IN ('C', 'P')
    SET @sql = @sql + N' UNION ALL SELECT 0, ' + @clave + N', 1, 0, 0, ' + @clave + N', MAX(t.titulo), 999999999' + @sumas +
               N' FROM #mov f LEFT JOIN #titulo t ON t.empresa = f.empresa AND ' +
               CASE @tipo WHEN 'C' THEN N't.centro = f.centro' ELSE N't.periodo = f.periodo' END +
               N' GROUP BY ' + @clave
  SET @sql = @sql + N' UNION ALL SELECT 1, '''', 2, 0, 0, '''', ''TOTAL GENERAL'', 999999999' + @totales +
             N' FROM #filas HAVING COUNT(*) > 0) x ORDER BY k0, k1, k2, k3, k4 DROP TABLE #filas'
  EXEC (@sql)

  DROP TABLE #titulo
  DROP TABLE #col
  DROP TABLE #mov
END
GO
