-- The employees' web-portal administration page and its CFDI activity
-- report, over the companies of the session key @llave.

-- The employees to mark: 1 active, 2 terminated, 3 all. Column 4 holds
-- the mark picture's value and column 5 the mark, both 'N' at first.
CREATE PROCEDURE ObtenAdminSVEmpleadosActivos @filtro INT, @llave INT
AS
BEGIN
  SELECT e.empresa AS Empresa, e.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         'N' AS Sel, 'N' AS Marca
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  WHERE @filtro = 3 OR (@filtro = 1 AND e.activo = 'S') OR (@filtro = 2 AND ISNULL(e.activo, 'N') <> 'S')
  ORDER BY e.empresa, e.codigo
END
GO

-- The lists of the CFDI activity report: payroll types with stamped
-- receipts, their years (newest first), periods and payroll runs.
CREATE PROCEDURE ObtienePortalRecibosImpresosTiposNom @llave INT
AS
BEGIN
  SELECT DISTINCT c.tiponom AS TipoNom
  FROM portal_cfdi c
  JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave
  ORDER BY c.tiponom
END
GO

CREATE PROCEDURE ObtienePortalRecibosImpresosEjercicios @tiponom INT, @llave INT
AS
BEGIN
  SELECT DISTINCT c.ayo_operacion AS Ejercicio
  FROM portal_cfdi c
  JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave
  WHERE c.tiponom = @tiponom
  ORDER BY c.ayo_operacion DESC
END
GO

CREATE PROCEDURE ObtienePortalRecibosImpresosPeriodos @tiponom INT, @ayo INT, @llave INT
AS
BEGIN
  SELECT DISTINCT c.periodo AS Periodo
  FROM portal_cfdi c
  JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave
  WHERE c.tiponom = @tiponom AND c.ayo_operacion = @ayo
  ORDER BY c.periodo
END
GO

CREATE PROCEDURE ObtienePortalRecibosImpresosNominas @tiponom INT, @ayo INT, @periodo INT, @llave INT
AS
BEGIN
  SELECT DISTINCT c.nomina AS Nomina
  FROM portal_cfdi c
  JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave
  WHERE c.tiponom = @tiponom AND c.ayo_operacion = @ayo AND c.periodo = @periodo
  ORDER BY c.nomina
END
GO

-- The stamped receipts of one payroll run, grouped by @grupo (1 cost
-- centre, 2 job, 3 supervisor). @reporte 1 lists them all; 2 and 3 those
-- whose printed mark is @todos, 4 and 5 the downloaded mark (the XML or the
-- PDF), 6 and 7 the sent mark.
CREATE PROCEDURE ObtienePortalRecibosImpresos
  @tiponom INT, @nomina VARCHAR(10), @ayo INT, @periodo INT, @grupo INT, @reporte INT,
  @todos VARCHAR(1), @llave INT
AS
BEGIN
  SELECT CASE @grupo WHEN 2 THEN CAST(l.ocupacion AS VARCHAR(15))
                     WHEN 3 THEN CAST(s.supervisor AS VARCHAR(15))
                     ELSE l.centro END AS Grupo,
         CASE @grupo WHEN 2 THEN t.actividad
                     WHEN 3 THEN RTRIM(ISNULL(j.ap_paterno, '')) + ' ' + RTRIM(ISNULL(j.ap_materno, '')) + ' ' + RTRIM(ISNULL(j.nombre, ''))
                     ELSE x.nomdepto END AS NombreGrupo,
         c.empresa AS Empresa, c.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         c.nomina AS Nomina, c.periodo AS Periodo, c.ayo_operacion AS Ejercicio, c.uuid AS UUID,
         c.impreso AS Impreso,
         CASE WHEN c.descargado = 'S' OR c.xmlDescargado = 'S' THEN 'S' ELSE 'N' END AS Descargado,
         c.enviado AS Enviado
  FROM portal_cfdi c
  JOIN tmpAccesoBrisendal a ON a.empresa = c.empresa AND a.llave = @llave
  JOIN empleados e ON e.empresa = c.empresa AND e.codigo = c.codigo
  LEFT JOIN llaves l ON l.empresa = c.empresa AND l.codigo = c.codigo
  LEFT JOIN centros x ON x.empresa = l.empresa AND x.centro = l.centro
  LEFT JOIN tabulador t ON t.empresa = l.empresa AND t.ocupacion = l.ocupacion
  LEFT JOIN portal_supervisores s ON s.empresa = c.empresa AND s.codigo = c.codigo
  LEFT JOIN empleados j ON j.empresa = s.empresa AND j.codigo = s.supervisor
  WHERE c.tiponom = @tiponom AND c.ayo_operacion = @ayo AND c.periodo = @periodo
    AND c.nomina = @nomina
    AND (@reporte = 1
         OR (@reporte IN (2, 3) AND c.impreso = @todos)
         OR (@reporte IN (4, 5) AND (CASE WHEN c.descargado = 'S' OR c.xmlDescargado = 'S' THEN 'S' ELSE 'N' END) = @todos)
         OR (@reporte IN (6, 7) AND c.enviado = @todos))
  ORDER BY 1, c.empresa, c.codigo
END
GO
