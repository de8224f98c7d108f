-- The chart type of the HR indicators page, one per company (0 stands for
-- a multi-company session).
CREATE PROCEDURE BrisendalGetTypeGraph @tipo INT, @empresa INT
AS
IF EXISTS (SELECT 1 FROM rhindicacng WHERE empresa = @empresa)
  UPDATE rhindicacng SET tipografica = @tipo WHERE empresa = @empresa
ELSE
  INSERT INTO rhindicacng (empresa, tipografica) VALUES (@empresa, @tipo)
GO
