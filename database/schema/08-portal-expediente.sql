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

-- The employee record (Kardex): personal data beyond the payroll's, the
-- Infonavit credit, languages, studies and courses of each payroll record.
CREATE TABLE rh_datos_personales (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  domicilio VARCHAR(80) NULL,
  colonia VARCHAR(60) NULL,
  poblacion VARCHAR(60) NULL,
  codigo_postal INT NULL,
  telefono VARCHAR(20) NULL,
  estado_nacimiento VARCHAR(40) NULL,
  padre VARCHAR(80) NULL,
  madre VARCHAR(80) NULL,
  PRIMARY KEY (empresa, codigo)
)
GO

-- descuento: 'PORCENTAJE', 'CUOTA FIJA' or 'VSM'.
CREATE TABLE rh_infonavit (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  credito VARCHAR(12) NULL,
  descuento VARCHAR(20) NULL,
  porcentaje NUMERIC(8,4) NULL,
  fecha_otorgamiento DATETIME NULL,
  fecha_inicio DATETIME NULL,
  amortizacion NUMERIC(18,2) NULL,
  PRIMARY KEY (empresa, codigo)
)
GO

-- habla, escribe, lee: the command of the language in per cent.
CREATE TABLE rh_idiomas (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  idioma VARCHAR(30) NOT NULL,
  habla INT NULL,
  escribe INT NULL,
  lee INT NULL,
  instituto VARCHAR(60) NULL,
  ayo_inicial INT NULL,
  ayo_final INT NULL,
  PRIMARY KEY (empresa, codigo, idioma)
)
GO

CREATE TABLE rh_escolaridad (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  nivel VARCHAR(40) NOT NULL,
  especialidad VARCHAR(60) NULL,
  comprobante VARCHAR(40) NULL,
  poblacion VARCHAR(60) NULL,
  ayo_inicial INT NULL,
  ayo_final INT NULL,
  PRIMARY KEY (empresa, codigo, nivel)
)
GO

CREATE TABLE rh_cursos (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  nombre VARCHAR(60) NOT NULL,
  calificacion NUMERIC(5,2) NULL,
  fecha DATETIME NULL
)
GO
