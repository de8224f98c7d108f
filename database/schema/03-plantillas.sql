-- Staffing templates: header, centres, planned jobs, seats, candidate
-- proposals and the recipients of vacancy mail. plantillas_centros,
-- plantillas_puestos, plantilla_propuestos and the two recipient tables are
-- filled by position, so their column order is fixed.

CREATE TABLE plantillas (
  plantilla_id INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  empresa INT NOT NULL,
  nombre VARCHAR(40) NULL,
  idtipo VARCHAR(1) NULL,
  fechainicio DATETIME NULL,
  fechafinal DATETIME NULL,
  staffing VARCHAR(1) NULL,
  activa VARCHAR(1) NULL
)
GO

CREATE TABLE plantillas_centros (
  empresa INT NOT NULL,
  centro VARCHAR(15) NOT NULL,
  plantilla_id INT NOT NULL
)
GO

CREATE TABLE plantillas_puestos (
  empresa INT NOT NULL,
  plantilla_id INT NOT NULL,
  ocupacion INT NOT NULL,
  cantidad INT NULL,
  disponibles INT NULL,
  clase VARCHAR(10) NULL,
  horario INT NULL,
  tiposal INT NULL,
  sueldo NUMERIC(18,2) NULL,
  sindicato VARCHAR(1) NULL,
  varia_imss NUMERIC(18,2) NULL,
  reqAutorizacion VARCHAR(1) NULL,
  nivelAutorizacion INT NULL,
  autorizador1 VARCHAR(30) NULL,
  autorizador2 VARCHAR(30) NULL,
  autorizador3 VARCHAR(30) NULL,
  autorizador4 VARCHAR(30) NULL,
  centro VARCHAR(15) NULL,
  tiponom INT NULL
)
GO

-- Seats of a job: held by an employee ("Activo") or open ("Vacante").
CREATE TABLE plantillas_caja (
  idcaja INT IDENTITY(1,1) NOT NULL PRIMARY KEY,
  idempresa INT NOT NULL,
  plantilla_id INT NOT NULL,
  centro VARCHAR(15) NULL,
  ocupacion INT NULL,
  codigo INT NULL,
  fechainicio DATETIME NULL,
  fechafinal DATETIME NULL,
  sueldo NUMERIC(18,2) NULL,
  estatus VARCHAR(10) NULL
)
GO

-- tipo 'E' employee (clave is empleados.codigo), 'S' job-bank applicant
-- (clave is rhpersonal.idpersonales).
CREATE TABLE plantilla_propuestos (
  empresa INT NOT NULL,
  idplantilla INT NOT NULL,
  ocupacion INT NOT NULL,
  tipo VARCHAR(1) NOT NULL,
  clave INT NOT NULL,
  autorizado VARCHAR(1) NULL,
  tiponom INT NULL,
  clase VARCHAR(10) NULL,
  horario INT NULL,
  tiposal INT NULL,
  sueldo NUMERIC(18,2) NULL,
  sindicato VARCHAR(1) NULL,
  varia_imss NUMERIC(18,2) NULL,
  centro VARCHAR(15) NULL
)
GO

CREATE TABLE plantillas_VacanteVe (
  idempresa INT NOT NULL,
  usuario VARCHAR(30) NOT NULL
)
GO

CREATE TABLE plantillas_VacanteContrata (
  idempresa INT NOT NULL,
  usuario VARCHAR(30) NOT NULL
)
GO

-- SMTP settings shared by the staffing program and the employer portal,
-- one row, read and written through getConfiguraMail/updateConfiguraMail.
CREATE TABLE configuracion_mail (
  servidor VARCHAR(100) NULL,
  mail VARCHAR(100) NULL,
  puerto VARCHAR(10) NULL,
  concopiapara VARCHAR(2) NULL,
  mail_user VARCHAR(100) NULL,
  mail_pwd VARCHAR(100) NULL,
  autenticacion VARCHAR(2) NULL,
  tipoautenticacion VARCHAR(60) NULL,
  nombremail VARCHAR(100) NULL,
  puestmail VARCHAR(100) NULL,
  cssl VARCHAR(2) NULL,
  ctsl VARCHAR(2) NULL,
  mailrh VARCHAR(100) NULL
)
GO
