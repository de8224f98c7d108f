-- Employer portal: the companies chosen in each session, under the
-- session key the portal draws (1 to 10000).

CREATE TABLE tmpAccesoBrisendal (
  llave INT NOT NULL,
  empresa INT NOT NULL
)
GO

-- The report header of a multi-company session, one row per header number
-- (the portal uses number 1), written only through Guarda_BrisendalEncabezados.
CREATE TABLE BrisendalEncabezados (
  encabezado INT NOT NULL PRIMARY KEY,
  nombre VARCHAR(70) NULL,
  rfc VARCHAR(15) NULL,
  registro_patronal VARCHAR(15) NULL
)
GO
