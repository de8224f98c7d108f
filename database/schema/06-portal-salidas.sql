-- Employer portal output: the payroll kind of each movement, the
-- employees' web portal (accounts, accesses, options), what the other
-- systems record for the executive dashboards (system accesses, HR,
-- training) and each company's state payroll-tax rate.

-- The payroll a movement was paid in: ORD ordinary, FIN settlement, VAC
-- vacations, VAL grocery vouchers, PTU profit sharing, AGI Christmas
-- bonus, OTR another payroll. A movement without one is ordinary.
ALTER TABLE percepciones ADD tipo_nomina VARCHAR(3) NULL
GO
ALTER TABLE deducciones ADD tipo_nomina VARCHAR(3) NULL
GO

-- State payroll tax (impuesto sobre nómina) as a fraction of the
-- perceptions, per company.
ALTER TABLE empresas ADD tasa_isn NUMERIC(8,6) NULL
GO

-- Employees' web portal: the account of each employee (password scrambled
-- with the suite's scramble; NULL until one is given), every sign-in, and
-- the portal's two options.
CREATE TABLE portal_cuentas (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  password VARCHAR(60) NULL,
  fecha_cambio DATETIME NULL,
  PRIMARY KEY (empresa, codigo)
)
GO

CREATE TABLE portal_accesos (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  fecha DATETIME NOT NULL,
  ip VARCHAR(45) NULL
)
GO

-- todas_emps 'S': employees see every company they worked for, 'N' only
-- the one where they are active; autoriza 'A': vacation requests through
-- the portal, 'O' through another module.
CREATE TABLE portal_opciones (
  todas_emps VARCHAR(1) NOT NULL,
  autoriza VARCHAR(1) NOT NULL
)
GO

-- Uses of the suite's systems: NO payroll, US users, RH human resources,
-- CA training; lugar is the option's number and funcion its name.
CREATE TABLE bitacora_sistemas (
  sistema VARCHAR(2) NOT NULL,
  empresa INT NOT NULL,
  usuario VARCHAR(30) NULL,
  lugar INT NOT NULL,
  funcion VARCHAR(60) NULL,
  fecha DATETIME NOT NULL
)
GO

-- Human resources: job applications with their interview and medical
-- examination dates, and equipment lent to employees.
CREATE TABLE rh_solicitudes (
  empresa INT NOT NULL,
  solicitud INT NOT NULL,
  idpersonales INT NULL,
  fecha_solicitud DATETIME NOT NULL,
  fecha_entrevista DATETIME NULL,
  fecha_examen DATETIME NULL,
  PRIMARY KEY (empresa, solicitud)
)
GO

CREATE TABLE rh_resguardos (
  empresa INT NOT NULL,
  resguardo INT NOT NULL,
  codigo INT NOT NULL,
  descripcion VARCHAR(60) NULL,
  importe NUMERIC(18,2) NULL,
  fecha_entrega DATETIME NOT NULL,
  fecha_devolucion DATETIME NULL,
  PRIMARY KEY (empresa, resguardo)
)
GO

-- Training: institutions, instructors, courses, the courses given (with
-- their hours and cost) and the employees enrolled in each.
CREATE TABLE capa_instituciones (
  empresa INT NOT NULL,
  institucion INT NOT NULL,
  nombre VARCHAR(60) NULL,
  PRIMARY KEY (empresa, institucion)
)
GO

CREATE TABLE capa_instructores (
  empresa INT NOT NULL,
  instructor INT NOT NULL,
  nombre VARCHAR(60) NULL,
  PRIMARY KEY (empresa, instructor)
)
GO

CREATE TABLE capa_cursos (
  empresa INT NOT NULL,
  curso INT NOT NULL,
  nombre VARCHAR(60) NULL,
  PRIMARY KEY (empresa, curso)
)
GO

CREATE TABLE capa_eventos (
  empresa INT NOT NULL,
  evento INT NOT NULL,
  curso INT NOT NULL,
  fecha DATETIME NOT NULL,
  horas NUMERIC(8,2) NULL,
  costo NUMERIC(18,2) NULL,
  PRIMARY KEY (empresa, evento)
)
GO

CREATE TABLE capa_inscritos (
  empresa INT NOT NULL,
  evento INT NOT NULL,
  codigo INT NOT NULL,
  asistio VARCHAR(1) NULL,
  PRIMARY KEY (empresa, evento, codigo)
)
GO

-- Every change of an employee's daily salary or integrated daily salary,
-- with the values before and after, for the salary audit.
CREATE TABLE historico_sueldos (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  fecha DATETIME NOT NULL,
  tiponom INT NULL,
  ayo_operacion INT NULL,
  sueldo_anterior NUMERIC(18,2) NULL,
  sueldo_nuevo NUMERIC(18,2) NULL,
  sdi_anterior NUMERIC(18,2) NULL,
  sdi_nuevo NUMERIC(18,2) NULL
)
GO

-- The twelve months, for reports that give one row per month of a year.
CREATE TABLE portal_meses (
  mes INT NOT NULL PRIMARY KEY
)
GO
INSERT INTO portal_meses (mes) VALUES (1)
INSERT INTO portal_meses (mes) VALUES (2)
INSERT INTO portal_meses (mes) VALUES (3)
INSERT INTO portal_meses (mes) VALUES (4)
INSERT INTO portal_meses (mes) VALUES (5)
INSERT INTO portal_meses (mes) VALUES (6)
INSERT INTO portal_meses (mes) VALUES (7)
INSERT INTO portal_meses (mes) VALUES (8)
INSERT INTO portal_meses (mes) VALUES (9)
INSERT INTO portal_meses (mes) VALUES (10)
INSERT INTO portal_meses (mes) VALUES (11)
INSERT INTO portal_meses (mes) VALUES (12)
GO
