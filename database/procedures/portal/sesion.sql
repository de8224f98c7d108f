-- The employer portal's session: sign-in and rights under a system code,
-- the companies a user may choose, and the session company set kept in
-- tmpAccesoBrisendal under the session key.

-- A row (usuario, descripcion) when the user exists, the scrambled password
-- is the stored one byte for byte (a case-blind comparison would let
-- "ADMIN2026" in for "admin2026") and he holds a profile of the system.
CREATE PROCEDURE userLogin @sistema VARCHAR(2), @usuario VARCHAR(30), @password VARCHAR(30)
AS
SELECT u.usuario, u.descripcion
FROM usuarios u
WHERE u.usuario = @usuario
  AND CAST(u.password AS VARBINARY(60)) = CAST(@password AS VARBINARY(60))
  AND EXISTS (SELECT 1 FROM perfil_usuarios pu, perfiles p
              WHERE pu.usuario = u.usuario AND p.idperfil = pu.idperfil AND p.sistema = @sistema)
GO

-- A row when one of the user's profiles of the system grants the pair
-- (function, option).
CREATE PROCEDURE userAccess @sistema VARCHAR(2), @usuario VARCHAR(30), @funcion VARCHAR(1), @opcion VARCHAR(3)
AS
SELECT pu.usuario, p.sistema, pf.funcion, pf.opcion
FROM perfil_usuarios pu, perfiles p, perfil_funcion pf
WHERE pu.usuario = @usuario
  AND p.idperfil = pu.idperfil
  AND pf.idperfil = p.idperfil
  AND p.sistema = @sistema
  AND pf.funcion = @funcion
  AND pf.opcion = @opcion
GO

-- The companies of the user's "BR" profiles ("{}" every company), by
-- number; the first column is the mark the company window toggles.
CREATE PROCEDURE BrisendalGetCompanyList @usuario VARCHAR(30)
AS
SELECT CAST('' AS VARCHAR(1)) AS marca, e.empresa, e.nombre_empresa, e.registro_patronal, e.rfc_empresa
FROM empresas e
WHERE EXISTS (SELECT 1 FROM perfil_usuarios pu, perfiles p
              WHERE pu.usuario = @usuario AND p.idperfil = pu.idperfil AND p.sistema = 'BR'
                AND (REPLACE(p.empresas, ' ', '') = '{}'
                     OR ',' + REPLACE(REPLACE(REPLACE(p.empresas, ' ', ''), '{', ''), '}', '') + ','
                        LIKE '%,' + CAST(e.empresa AS VARCHAR(10)) + ',%'))
ORDER BY e.empresa
GO

CREATE PROCEDURE BrisendalBorraEmpresasSeleccionadas @llave INT
AS
DELETE FROM tmpAccesoBrisendal WHERE llave = @llave
GO

CREATE PROCEDURE BrisendalInsertaEmpresasSeleccionadas @llave INT, @empresa INT
AS
INSERT INTO tmpAccesoBrisendal (llave, empresa) VALUES (@llave, @empresa)
GO

-- The session's companies: 'Empresa' number, name and reference; 'RP'
-- number and employer registration; 'RFC' number and RFC.
CREATE PROCEDURE BrisendalGetCompanyViewList @llave INT, @tipo VARCHAR(10)
AS
IF @tipo = 'RP'
  SELECT e.empresa, e.registro_patronal
  FROM empresas e, tmpAccesoBrisendal t
  WHERE t.llave = @llave AND t.empresa = e.empresa
  ORDER BY e.empresa
ELSE IF @tipo = 'RFC'
  SELECT e.empresa, e.rfc_empresa
  FROM empresas e, tmpAccesoBrisendal t
  WHERE t.llave = @llave AND t.empresa = e.empresa
  ORDER BY e.empresa
ELSE
  SELECT e.empresa, e.nombre_empresa, e.referencia
  FROM empresas e, tmpAccesoBrisendal t
  WHERE t.llave = @llave AND t.empresa = e.empresa
  ORDER BY e.empresa
GO
