-- The report header of the main window's "Encabezado de Reportes": no row
-- until one was saved. @llave, the session key, selects nothing: the
-- header belongs to the database.
CREATE PROCEDURE Obten_BrisendalEncabezados @encabezado INT, @llave INT = NULL
AS
SELECT nombre, rfc, registro_patronal
FROM BrisendalEncabezados
WHERE encabezado = @encabezado
GO

CREATE PROCEDURE Guarda_BrisendalEncabezados @encabezado INT, @nombre VARCHAR(70), @rfc VARCHAR(15), @regpat VARCHAR(15)
AS
IF EXISTS (SELECT 1 FROM BrisendalEncabezados WHERE encabezado = @encabezado)
  UPDATE BrisendalEncabezados
  SET nombre = @nombre, rfc = @rfc, registro_patronal = @regpat
  WHERE encabezado = @encabezado
ELSE
  INSERT INTO BrisendalEncabezados (encabezado, nombre, rfc, registro_patronal)
  VALUES (@encabezado, @nombre, @rfc, @regpat)
GO
