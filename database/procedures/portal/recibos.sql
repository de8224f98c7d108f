-- The payroll receipts page: the receipts of a payroll type, year and
-- period range over the companies of the session key @llave, the detail of
-- one receipt, its stamped CFDI files and their marks. (The year, type and
-- period lists are shared with the hours page.)

-- The kinds asked: @agi 'AGI' the Christmas bonus, @fdo 'FDO' the savings
-- fund, @otr 'OTR' every kind but these and the ordinary payroll; all three
-- empty, the ordinary payroll. One row per employee and payroll run, the
-- browse's fifteen columns.
CREATE PROCEDURE BrisendalObtenListadoRecibos
  @tiponom INT, @ayo INT, @periodoI INT, @periodoF INT,
  @agi VARCHAR(3), @fdo VARCHAR(3), @otr VARCHAR(3), @llave INT
AS
BEGIN
  CREATE TABLE #recibos (
    empresa INT NULL, codigo INT NULL, tiponom INT NULL, ayo_operacion INT NULL, periodo INT NULL, tipo_nomina VARCHAR(3) NULL,
    dias NUMERIC(10,2) NULL, sueldo NUMERIC(18,2) NULL, percepciones NUMERIC(18,2) NULL)

  INSERT INTO #recibos (empresa, codigo, tiponom, ayo_operacion, periodo, tipo_nomina, dias, sueldo,
                        percepciones)
  SELECT m.empresa, m.codigo, m.tiponom, m.ayo_operacion, m.periodo, ISNULL(m.tipo_nomina, 'ORD'),
         SUM(CASE WHEN m.num_conc IN (1, 27, 28) THEN ISNULL(m.unidades, 0) ELSE 0 END),
         SUM(CASE WHEN m.num_conc = 1 THEN ISNULL(m.nomina, 0) ELSE 0 END),
         SUM(ISNULL(m.nomina, 0))
  FROM percepciones m
  JOIN tmpAccesoBrisendal a ON a.empresa = m.empresa AND a.llave = @llave
  WHERE m.tiponom = @tiponom AND m.ayo_operacion = @ayo AND m.periodo BETWEEN @periodoI AND @periodoF
  GROUP BY m.empresa, m.codigo, m.tiponom, m.ayo_operacion, m.periodo, ISNULL(m.tipo_nomina, 'ORD')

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
             WHERE x.tiponom = @tiponom AND x.ayo_operacion = @ayo AND x.periodo BETWEEN @periodoI AND @periodoF
             GROUP BY x.empresa, x.codigo, x.periodo, ISNULL(x.tipo_nomina, 'ORD')) d
    ON d.empresa = r.empresa AND d.codigo = r.codigo AND d.periodo = r.periodo AND d.tipo_nomina = r.tipo_nomina
  JOIN empleados e ON e.empresa = r.empresa AND e.codigo = r.codigo
  LEFT JOIN periodos p ON p.empresa = r.empresa AND p.tiponom = r.tiponom
                      AND p.ayo_operacion = r.ayo_operacion AND p.periodo = r.periodo
  LEFT JOIN portal_nominas n ON n.empresa = r.empresa AND n.tiponom = r.tiponom
                            AND n.ayo_operacion = r.ayo_operacion AND n.periodo = r.periodo
                            AND n.tipo_nomina = r.tipo_nomina
  ORDER BY r.empresa, r.periodo, r.codigo
  DROP TABLE #recibos
END
GO

-- One receipt, a row per concept (perceptions first): the company, the
-- employee, the run and the period, the concept with its units and amount,
-- and the receipt's totals on every row. The run is found by its
-- identifier; an identifier without a run is read as the kind itself.
CREATE PROCEDURE BrisendalObtenDetalleRecibosFunU
  @nomina VARCHAR(10), @ayo INT, @periodo INT, @codigo INT, @tiponom INT, @empresa INT
AS
BEGIN
  DECLARE @tipo VARCHAR(3)
  SELECT @tipo = tipo_nomina FROM portal_nominas
  WHERE empresa = @empresa AND tiponom = @tiponom AND ayo_operacion = @ayo AND periodo = @periodo
    AND nomina = @nomina
  IF @tipo IS NULL SET @tipo = LEFT(@nomina, 3)

  CREATE TABLE #conceptos (orden INT NULL, num_conc INT NULL, unidades NUMERIC(10,2) NULL, percepcion NUMERIC(18,2) NULL,
                           deduccion NUMERIC(18,2) NULL)
  INSERT INTO #conceptos (orden, num_conc, unidades, percepcion, deduccion)
  SELECT 1, m.num_conc, SUM(ISNULL(m.unidades, 0)), SUM(ISNULL(m.nomina, 0)), 0
  FROM percepciones m
  WHERE m.empresa = @empresa AND m.codigo = @codigo AND m.tiponom = @tiponom
    AND m.ayo_operacion = @ayo AND m.periodo = @periodo AND ISNULL(m.tipo_nomina, 'ORD') = @tipo
  GROUP BY m.num_conc
  INSERT INTO #conceptos (orden, num_conc, unidades, percepcion, deduccion)
  SELECT 2, d.num_conc, SUM(ISNULL(d.dias, 0)), 0, SUM(ISNULL(d.descuento, 0))
  FROM deducciones d
  WHERE d.empresa = @empresa AND d.codigo = @codigo AND d.tiponom = @tiponom
    AND d.ayo_operacion = @ayo AND d.periodo = @periodo AND ISNULL(d.tipo_nomina, 'ORD') = @tipo
  GROUP BY d.num_conc

  DECLARE @percepciones NUMERIC(18,2)
  DECLARE @deducciones NUMERIC(18,2)
  SELECT @percepciones = ISNULL(SUM(percepcion), 0), @deducciones = ISNULL(SUM(deduccion), 0) FROM #conceptos

  SELECT x.empresa AS Empresa, x.nombre_empresa AS NombreEmpresa, e.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         ISNULL(e.rfc, '') AS RFC, ISNULL(e.curp, '') AS CURP, ISNULL(e.afiliacion, '') AS Afiliacion,
         ISNULL(l.centro, '') AS Centro, ISNULL(t.actividad, '') AS Puesto, @nomina AS Nomina,
         @periodo AS Periodo, CONVERT(VARCHAR(10), p.inicio, 103) AS Inicio,
         CONVERT(VARCHAR(10), p.cierre, 103) AS Cierre, c.num_conc AS NumConc,
         ISNULL((SELECT MAX(k.concepto) FROM conceptos k WHERE k.empresa = @empresa AND k.num_conc = c.num_conc), '') AS Concepto,
         c.unidades AS Unidades, c.percepcion AS Percepcion, c.deduccion AS Deduccion,
         @percepciones AS TotalPercepciones, @deducciones AS TotalDeducciones,
         @percepciones - @deducciones AS Neto
  FROM #conceptos c
  JOIN empleados e ON e.empresa = @empresa AND e.codigo = @codigo
  JOIN empresas x ON x.empresa = @empresa
  LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
  LEFT JOIN tabulador t ON t.empresa = l.empresa AND t.ocupacion = l.ocupacion
  LEFT JOIN periodos p ON p.empresa = @empresa AND p.tiponom = @tiponom AND p.ayo_operacion = @ayo
                      AND p.periodo = @periodo
  ORDER BY c.orden, c.num_conc
  DROP TABLE #conceptos
END
GO

-- The stamped CFDI of one receipt: column 8 the XML text, 9 its file
-- name, 10 the PDF, 11 its file name. No row when none was stamped.
CREATE PROCEDURE existeReciboCFDI
  @empresa INT, @codigo INT, @nomina VARCHAR(10), @periodo INT, @ayo INT
AS
SELECT empresa, codigo, nomina, periodo, ayo_operacion, tiponom, uuid, xml, xml_nombre, pdf, pdf_nombre
FROM portal_cfdi
WHERE empresa = @empresa AND codigo = @codigo AND nomina = @nomina AND periodo = @periodo
  AND ayo_operacion = @ayo
GO

-- Sets one mark of a receipt's CFDI to 'S'. Only the four mark columns
-- may be named; any other name is refused and changes nothing.
CREATE PROCEDURE ModificaPortalMarcasRecibos
  @empresa INT, @codigo INT, @nomina VARCHAR(10), @periodo INT, @ayo INT, @columna VARCHAR(30)
AS
BEGIN
  IF @columna NOT IN ('impreso', 'xmlDescargado', 'descargado', 'enviado')
  BEGIN
    RAISERROR('Marca de recibo desconocida', 16, 1)
    RETURN
  END
  UPDATE portal_cfdi
  SET impreso = CASE WHEN @columna = 'impreso' THEN 'S' ELSE impreso END,
      xmlDescargado = CASE WHEN @columna = 'xmlDescargado' THEN 'S' ELSE xmlDescargado END,
      descargado = CASE WHEN @columna = 'descargado' THEN 'S' ELSE descargado END,
      enviado = CASE WHEN @columna = 'enviado' THEN 'S' ELSE enviado END
  WHERE empresa = @empresa AND codigo = @codigo AND nomina = @nomina AND periodo = @periodo
    AND ayo_operacion = @ayo
END
GO
