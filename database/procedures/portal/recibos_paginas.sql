-- The payroll receipts list read a page at a time, for lists too long to
-- hold: the same rows, columns and order as BrisendalObtenListadoRecibos
-- (company, period, employee), cut into pages of whole employees.

-- The receipts after the key (@empresa, @periodo, @codigo) of the list, of at
-- most @codigos employees of a period each (every receipt of an employee in
-- that period), in the list's order; a NULL @empresa starts at the first.
-- The last row's company, period and code are the next page's key. Each
-- period of each company is read by employee code from its index, so a
-- page costs what its rows cost, wherever it lies in the range.
CREATE PROCEDURE BrisendalObtenListadoRecibosPagina
  @tiponom INT, @ayo INT, @periodoI INT, @periodoF INT,
  @agi VARCHAR(3), @fdo VARCHAR(3), @otr VARCHAR(3), @llave INT,
  @empresa INT, @periodo INT, @codigo INT, @codigos INT
AS
BEGIN
  CREATE TABLE #recibos (
    empresa INT NULL, codigo INT NULL, tiponom INT NULL, ayo_operacion INT NULL, periodo INT NULL, tipo_nomina VARCHAR(3) NULL,
    dias NUMERIC(10,2) NULL, sueldo NUMERIC(18,2) NULL, percepciones NUMERIC(18,2) NULL)
  CREATE TABLE #codigos (codigo INT NULL)

  DECLARE @e INT, @p INT, @c INT, @desde INT, @hasta INT, @faltan INT
  IF @empresa IS NULL
  BEGIN
    SELECT @e = MIN(empresa) FROM tmpAccesoBrisendal WHERE llave = @llave
    SET @p = @periodoI
    SET @c = -2147483647
  END
  ELSE
  BEGIN
    SELECT @e = MIN(empresa) FROM tmpAccesoBrisendal WHERE llave = @llave AND empresa = @empresa
    SET @p = @periodo
    SET @c = @codigo
  END
  SET @faltan = @codigos

  WHILE @e IS NOT NULL AND @faltan > 0
  BEGIN
    WHILE @p <= @periodoF AND @faltan > 0
    BEGIN
      -- The next employees of this period with a receipt of the kind asked.
      DELETE FROM #codigos
      INSERT INTO #codigos (codigo)
      SELECT TOP (@faltan) m.codigo
      FROM percepciones m
      WHERE m.empresa = @e AND m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo = @p
        AND m.codigo > @c
        AND ((@agi = '' AND @fdo = '' AND @otr = '' AND ISNULL(m.tipo_nomina, 'ORD') = 'ORD')
             OR (@agi = 'AGI' AND ISNULL(m.tipo_nomina, 'ORD') = 'AGI')
             OR (@fdo = 'FDO' AND ISNULL(m.tipo_nomina, 'ORD') = 'FDO')
             OR (@otr = 'OTR' AND ISNULL(m.tipo_nomina, 'ORD') NOT IN ('ORD', 'AGI', 'FDO')))
        AND EXISTS (SELECT 1 FROM empleados x WHERE x.empresa = m.empresa AND x.codigo = m.codigo)
      GROUP BY m.codigo
      ORDER BY m.codigo
      SET @desde = NULL
      SELECT @desde = MIN(codigo), @hasta = MAX(codigo), @faltan = @faltan - COUNT(*) FROM #codigos

      -- Their receipts: every employee with a receipt between the first and
      -- the last is one of them.
      IF @desde IS NOT NULL
        INSERT INTO #recibos (empresa, codigo, tiponom, ayo_operacion, periodo, tipo_nomina, dias, sueldo,
                              percepciones)
        SELECT m.empresa, m.codigo, m.tiponom, m.ayo_operacion, m.periodo, ISNULL(m.tipo_nomina, 'ORD'),
               SUM(CASE WHEN m.num_conc IN (1, 27, 28) THEN ISNULL(m.unidades, 0) ELSE 0 END),
               SUM(CASE WHEN m.num_conc = 1 THEN ISNULL(m.nomina, 0) ELSE 0 END),
               SUM(ISNULL(m.nomina, 0))
        FROM percepciones m
        WHERE m.empresa = @e AND m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo = @p
          AND m.codigo BETWEEN @desde AND @hasta
        GROUP BY m.empresa, m.codigo, m.tiponom, m.ayo_operacion, m.periodo, ISNULL(m.tipo_nomina, 'ORD')

      IF @faltan > 0
      BEGIN
        SET @p = @p + 1
        SET @c = -2147483647
      END
    END
    SELECT @e = MIN(empresa) FROM tmpAccesoBrisendal WHERE llave = @llave AND empresa > @e
    SET @p = @periodoI
  END

  DELETE FROM #recibos
  WHERE NOT ((@agi = '' AND @fdo = '' AND @otr = '' AND tipo_nomina = 'ORD')
             OR (@agi = 'AGI' AND tipo_nomina = 'AGI')
             OR (@fdo = 'FDO' AND tipo_nomina = 'FDO')
             OR (@otr = 'OTR' AND tipo_nomina NOT IN ('ORD', 'AGI', 'FDO')))

  SELECT ISNULL(n.nomina, r.tipo_nomina) AS Nomina, r.periodo AS Periodo, r.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         CONVERT(VARCHAR(10), p.inicio, 103) AS Inicio, CONVERT(VARCHAR(10), p.cierre, 103) AS Cierre,
         r.dias AS DiasPagar, r.sueldo AS TotalSueldo, r.percepciones AS TotalPercepciones,
         ISNULL(d.deducciones, 0) AS TotalDeducciones, ISNULL(d.isr, 0) AS TotalISR,
         ISNULL(d.imss, 0) AS TotalIMSS, r.percepciones - ISNULL(d.deducciones, 0) AS Neto,
         e.email AS Mail, r.empresa AS Empresa
  FROM #recibos r
  LEFT JOIN (SELECT x.empresa, x.codigo, x.periodo, ISNULL(x.tipo_nomina, 'ORD') AS tipo_nomina,
                    SUM(ISNULL(x.descuento, 0)) AS deducciones,
                    SUM(CASE WHEN x.num_conc = 101 THEN ISNULL(x.descuento, 0) ELSE 0 END) AS isr,
                    SUM(CASE WHEN x.num_conc = 102 THEN ISNULL(x.descuento, 0) ELSE 0 END) AS imss
             FROM deducciones x
             JOIN (SELECT empresa, periodo, MIN(codigo) AS desde, MAX(codigo) AS hasta
                   FROM #recibos GROUP BY empresa, periodo) g
               ON x.empresa = g.empresa AND x.periodo = g.periodo AND x.codigo BETWEEN g.desde AND g.hasta
             WHERE x.tiponom = @tiponom AND x.ayo_operacion = @ayo
             GROUP BY x.empresa, x.codigo, x.periodo, ISNULL(x.tipo_nomina, 'ORD')) d
    ON d.empresa = r.empresa AND d.codigo = r.codigo AND d.periodo = r.periodo AND d.tipo_nomina = r.tipo_nomina
  JOIN empleados e ON e.empresa = r.empresa AND e.codigo = r.codigo
  LEFT JOIN periodos p ON p.empresa = r.empresa AND p.tiponom = r.tiponom
                      AND p.ayo_operacion = r.ayo_operacion AND p.periodo = r.periodo
  LEFT JOIN portal_nominas n ON n.empresa = r.empresa AND n.tiponom = r.tiponom
                            AND n.ayo_operacion = r.ayo_operacion AND n.periodo = r.periodo
                            AND n.tipo_nomina = r.tipo_nomina
  ORDER BY r.empresa, r.periodo, r.codigo
  DROP TABLE #codigos
  DROP TABLE #recibos
END
GO

-- How many receipts BrisendalObtenListadoRecibos lists for these filters.
CREATE PROCEDURE BrisendalCuentaListadoRecibos
  @tiponom INT, @ayo INT, @periodoI INT, @periodoF INT,
  @agi VARCHAR(3), @fdo VARCHAR(3), @otr VARCHAR(3), @llave INT
AS
SELECT COUNT(*) AS Recibos
FROM (SELECT m.empresa, m.periodo, m.codigo, ISNULL(m.tipo_nomina, 'ORD') AS tipo_nomina
      FROM percepciones m
      JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
      WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo BETWEEN @periodoI AND @periodoF
        AND ((@agi = '' AND @fdo = '' AND @otr = '' AND ISNULL(m.tipo_nomina, 'ORD') = 'ORD')
             OR (@agi = 'AGI' AND ISNULL(m.tipo_nomina, 'ORD') = 'AGI')
             OR (@fdo = 'FDO' AND ISNULL(m.tipo_nomina, 'ORD') = 'FDO')
             OR (@otr = 'OTR' AND ISNULL(m.tipo_nomina, 'ORD') NOT IN ('ORD', 'AGI', 'FDO')))
        AND EXISTS (SELECT 1 FROM empleados x WHERE x.empresa = m.empresa AND x.codigo = m.codigo)
      GROUP BY m.empresa, m.periodo, m.codigo, ISNULL(m.tipo_nomina, 'ORD')) r
GO
