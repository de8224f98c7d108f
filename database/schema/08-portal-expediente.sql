-- Employer portal records: why each employee left (the IMSS history and
-- the termination indicators).

-- Termination reasons of the catalogue.
CREATE TABLE motivos_baja (
  motivo INT NOT NULL PRIMARY KEY,
  descripcion VARCHAR(60) NULL
)
GO

-- One row per termination: its date and reason. The IMSS notice 'B' of
-- the same employee and day is the termination this row explains.
CREATE TABLE bajas_empleados (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  fch_baja DATETIME NOT NULL,
  motivo INT NULL,
  PRIMARY KEY (empresa, codigo, fch_baja)
)
GO
