-- Administration of the employees' web portal.

-- The portal's two options (one row, none until they are first saved).
CREATE PROCEDURE ObtenAdminSVOtrasOpciones
AS
SELECT TOP 1 todas_emps, autoriza FROM portal_opciones
GO

CREATE PROCEDURE ModificaAdminSVOtrasOpciones @todas_emps VARCHAR(1), @autoriza VARCHAR(1)
AS
BEGIN
  DELETE FROM portal_opciones
  INSERT INTO portal_opciones (todas_emps, autoriza) VALUES (@todas_emps, @autoriza)
END
GO

-- Sets the portal password of the employees whose codes are listed
-- (numbers separated by commas), in the session's companies only. The
-- value "Null" gives each employee his RFC as password; any other value is
-- stored as it comes (the program scrambles it).
CREATE PROCEDURE ModificaAdminSVPassword @codigos VARCHAR(8000), @password VARCHAR(60), @llave INT
AS
BEGIN
  DECLARE @resto VARCHAR(8000)
  DECLARE @uno VARCHAR(20)
  DECLARE @coma INT
  CREATE TABLE #codigos (codigo INT NULL)
  SET @resto = ISNULL(@codigos, '')
  WHILE LEN(@resto) > 0
  BEGIN
    SET @coma = CHARINDEX(',', @resto)
    IF @coma = 0
    BEGIN
      SET @uno = @resto
      SET @resto = ''
    END
    ELSE
    BEGIN
      SET @uno = SUBSTRING(@resto, 1, @coma - 1)
      SET @resto = SUBSTRING(@resto, @coma + 1, 8000)
    END
    SET @uno = LTRIM(RTRIM(@uno))
    IF LEN(@uno) > 0 AND ISNUMERIC(@uno) = 1
      INSERT INTO #codigos (codigo) VALUES (CAST(@uno AS INT))
  END

  DELETE FROM portal_cuentas
  WHERE EXISTS (SELECT 1 FROM #codigos c JOIN tmpAccesoBrisendal a ON a.llave = @llave
                 WHERE a.empresa = portal_cuentas.empresa AND c.codigo = portal_cuentas.codigo)
  INSERT INTO portal_cuentas (empresa, codigo, password, fecha_cambio)
  SELECT e.empresa, e.codigo,
         CASE WHEN @password = 'Null' THEN RTRIM(ISNULL(e.rfc, '')) ELSE @password END, GETDATE()
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  JOIN #codigos c ON c.codigo = e.codigo
  DROP TABLE #codigos
END
GO

-- The employees' sign-ins to the portal between two dates (yyyymmdd, both
-- days whole), oldest first.
CREATE PROCEDURE ObtenAdminSVEmpleadosAccesos @inicio VARCHAR(8), @termino VARCHAR(8)
AS
BEGIN
  SELECT x.empresa AS Empresa, m.nombre_empresa AS NombreEmpresa, x.codigo AS Codigo,
         RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS Nombre,
         x.fecha AS Fecha, ISNULL(x.ip, '') AS IP
  FROM portal_accesos x
  JOIN empresas m ON m.empresa = x.empresa
  LEFT JOIN empleados e ON e.empresa = x.empresa AND e.codigo = x.codigo
  WHERE x.fecha >= CAST(@inicio AS DATETIME) AND x.fecha < DATEADD(day, 1, CAST(@termino AS DATETIME))
  ORDER BY x.fecha, x.empresa, x.codigo
END
GO
