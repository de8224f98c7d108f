-- Payroll tables shared by every program of the suite: companies, cost
-- centres, catalogues, employees with their assignment, periods and the
-- movements of each period. Plain T-SQL that SQL Server and the embedded
-- engine both accept; batches end at GO lines.

CREATE TABLE empresas (
  empresa INT NOT NULL PRIMARY KEY,
  nombre_empresa VARCHAR(80) NOT NULL,
  rfc_empresa VARCHAR(13) NULL,
  registro_patronal VARCHAR(11) NULL,
  digito_verificador VARCHAR(1) NULL,
  referencia VARCHAR(40) NULL,
  mes_operacion INT NULL,
  ayo_operacion INT NULL,
  direccion_empresa VARCHAR(80) NULL,
  colonia_empresa VARCHAR(60) NULL,
  poblacion_empresa VARCHAR(60) NULL,
  codigo_postal_empresa VARCHAR(5) NULL,
  representante_legal VARCHAR(80) NULL,
  puesto_representante VARCHAR(60) NULL,
  zona_geografica VARCHAR(1) NULL,
  actividad_empresa VARCHAR(80) NULL
)
GO

CREATE TABLE centros (
  empresa INT NOT NULL,
  centro VARCHAR(15) NOT NULL,
  nomdepto VARCHAR(60) NULL,
  PRIMARY KEY (empresa, centro)
)
GO

-- Salary scale: the jobs of a company with their guaranteed salary.
CREATE TABLE tabulador (
  empresa INT NOT NULL,
  ocupacion INT NOT NULL,
  actividad VARCHAR(60) NULL,
  garantia NUMERIC(18,2) NULL,
  PRIMARY KEY (empresa, ocupacion)
)
GO

CREATE TABLE clases (
  empresa INT NOT NULL,
  clase VARCHAR(10) NOT NULL,
  nombre VARCHAR(60) NULL,
  PRIMARY KEY (empresa, clase)
)
GO

-- Payroll types (weekly, fortnightly...).
CREATE TABLE nominas (
  empresa INT NOT NULL,
  tiponom INT NOT NULL,
  nomina VARCHAR(40) NULL,
  dias_periodo INT NULL,
  PRIMARY KEY (empresa, tiponom)
)
GO

CREATE TABLE horarios_catalogo (
  empresa INT NOT NULL,
  horario INT NOT NULL,
  nombre VARCHAR(60) NULL,
  jornada INT NULL,
  rolar VARCHAR(1) NULL,
  turno INT NULL,
  descanso VARCHAR(7) NULL,
  dias_sem VARCHAR(7) NULL,
  semana_red VARCHAR(1) NULL,
  hrsturno NUMERIC(6,2) NULL,
  fac_aus_personal VARCHAR(1) NULL,
  tolerancia INT NULL,
  tol_tpoextra INT NULL,
  JornadaSAT INT NULL,
  PRIMARY KEY (empresa, horario)
)
GO

-- One row per day of a schedule (1 Monday .. 7 Sunday); times as hhmm text.
CREATE TABLE detalle_horarios (
  empresa INT NOT NULL,
  horario INT NOT NULL,
  dia_semana INT NOT NULL,
  Nombre_dia VARCHAR(3) NULL,
  entra1 VARCHAR(4) NULL,
  sale1 VARCHAR(4) NULL,
  entra2 VARCHAR(4) NULL,
  sale2 VARCHAR(4) NULL,
  minutos INT NULL,
  pausa INT NULL,
  descanso VARCHAR(1) NULL,
  factor NUMERIC(12,2) NULL,
  factor_aus NUMERIC(12,2) NULL,
  sdoxhor NUMERIC(6,2) NULL,
  nocturno VARCHAR(1) NULL,
  PRIMARY KEY (empresa, horario, dia_semana)
)
GO

-- The SAT catalogue of jornada types (c_TipoJornada of the payroll CFDI).
CREATE TABLE sat_tipojornada (
  clave INT NOT NULL PRIMARY KEY,
  descripcion VARCHAR(60) NOT NULL
)
GO

CREATE TABLE empleados (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  nombre VARCHAR(40) NULL,
  ap_paterno VARCHAR(40) NULL,
  ap_materno VARCHAR(40) NULL,
  activo VARCHAR(1) NULL,
  sueldo NUMERIC(18,2) NULL,
  saldiaint NUMERIC(18,2) NULL,
  tiposal INT NULL,
  sindicato VARCHAR(1) NULL,
  varia_imss NUMERIC(18,2) NULL,
  cta_bco_no VARCHAR(18) NULL,
  rfc VARCHAR(13) NULL,
  curp VARCHAR(18) NULL,
  afiliacion VARCHAR(11) NULL,
  sexo VARCHAR(1) NULL,
  fecha_nacimiento DATETIME NULL,
  fecha_alta DATETIME NULL,
  fecha_baja DATETIME NULL,
  email VARCHAR(80) NULL,
  PRIMARY KEY (empresa, codigo)
)
GO

-- The employee's current assignment: cost centre, job, payroll type,
-- class and schedule.
CREATE TABLE llaves (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  centro VARCHAR(15) NULL,
  ocupacion INT NULL,
  tiponom INT NULL,
  clase VARCHAR(10) NULL,
  horario INT NULL,
  PRIMARY KEY (empresa, codigo)
)
GO

-- Payroll periods. estatus 'A' is the open period of its payroll type,
-- 'C' a closed one. mes holds the month of operation followed by the
-- year in four digits (month * 10000 + year).
CREATE TABLE periodos (
  empresa INT NOT NULL,
  tiponom INT NOT NULL,
  ayo_operacion INT NOT NULL,
  periodo INT NOT NULL,
  inicio DATETIME NULL,
  cierre DATETIME NULL,
  pago DATETIME NULL,
  mes INT NULL,
  estatus VARCHAR(1) NULL,
  PRIMARY KEY (empresa, tiponom, ayo_operacion, periodo)
)
GO

-- Payroll concepts: below 100 perceptions, 100 to 199 deductions. A concept
-- may have one row per class; an empty class fits every worker.
CREATE TABLE conceptos (
  empresa INT NOT NULL,
  num_conc INT NOT NULL,
  clase VARCHAR(10) NOT NULL DEFAULT '',
  centro VARCHAR(15) NOT NULL DEFAULT '',
  concepto VARCHAR(60) NULL,
  marca2 VARCHAR(1) NULL,
  Mascara VARCHAR(100) NULL,
  formula VARCHAR(100) NULL,
  variable1 VARCHAR(30) NULL,
  variable2 VARCHAR(30) NULL,
  variable3 VARCHAR(30) NULL,
  variable4 VARCHAR(30) NULL,
  Ispt VARCHAR(1) NULL,
  Imss VARCHAR(1) NULL,
  Mca_Agui VARCHAR(1) NULL,
  Ptu VARCHAR(1) NULL,
  Despensa VARCHAR(1) NULL,
  FdoAhorro VARCHAR(1) NULL,
  Imss_ni VARCHAR(100) NULL,
  Captura VARCHAR(1) NULL,
  Uso VARCHAR(1) NULL,
  PRIMARY KEY (empresa, num_conc, clase, centro)
)
GO

CREATE TABLE percepciones (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  folio INT NOT NULL,
  num_conc INT NOT NULL,
  mes_operacion INT NULL,
  ayo_operacion INT NULL,
  centro VARCHAR(15) NULL,
  clase VARCHAR(10) NULL,
  periodo INT NULL,
  tiponom INT NULL,
  fch_real DATETIME NULL,
  fch_pago DATETIME NULL,
  variable NUMERIC(18,2) NULL,
  varia_imss NUMERIC(18,2) NULL,
  horas_ex NUMERIC(10,2) NULL,
  operacion INT NULL,
  unidades NUMERIC(10,2) NULL,
  partevaria NUMERIC(18,4) NULL,
  nomina NUMERIC(18,2) NULL,
  siempre VARCHAR(1) NULL,
  varia1 NUMERIC(18,2) NULL,
  varia2 NUMERIC(18,2) NULL,
  varia3 NUMERIC(18,2) NULL,
  varia4 NUMERIC(18,2) NULL,
  masivo VARCHAR(1) NULL,
  baja VARCHAR(1) NULL,
  destajo VARCHAR(1) NULL,
  origen VARCHAR(1) NULL
)
GO

CREATE TABLE deducciones (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  folio INT NOT NULL,
  num_conc INT NOT NULL,
  centro VARCHAR(15) NULL,
  clase VARCHAR(10) NULL,
  mes_operacion INT NULL,
  ayo_operacion INT NULL,
  tiponom INT NULL,
  periodo INT NULL,
  tipoinc VARCHAR(1) NULL,
  dias INT NULL,
  fch_pago DATETIME NULL,
  numeroinc VARCHAR(12) NULL,
  num_cr INT NULL,
  fchinicio DATETIME NULL,
  fchtermino DATETIME NULL,
  inicsubs VARCHAR(1) NULL,
  credito NUMERIC(18,2) NULL,
  plazo NUMERIC(10,2) NULL,
  descuento NUMERIC(18,2) NULL,
  saldo NUMERIC(18,2) NULL,
  justificar VARCHAR(1) NULL,
  siempre VARCHAR(1) NULL,
  varia1 NUMERIC(18,2) NULL,
  varia2 NUMERIC(18,2) NULL,
  varia3 NUMERIC(18,2) NULL,
  varia4 NUMERIC(18,2) NULL,
  masivo VARCHAR(1) NULL,
  minutos INT NULL,
  baja VARCHAR(1) NULL,
  origen VARCHAR(1) NULL
)
GO

-- IMSS affiliation notices: mov 'A' hire, 'B' termination, 'MS' salary
-- change, 'RI' re-hire.
CREATE TABLE Avisos_imss (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  afiliacion VARCHAR(11) NULL,
  mov VARCHAR(2) NOT NULL,
  fch_mov DATETIME NOT NULL,
  salario NUMERIC(18,2) NULL,
  mes_operacion INT NULL,
  ayo_operacion INT NULL
)
GO

CREATE TABLE salarios_minimos (
  fecha_inicio DATETIME NOT NULL,
  fecha_fin DATETIME NOT NULL,
  zona_a NUMERIC(10,2) NULL,
  zona_b NUMERIC(10,2) NULL,
  zona_c NUMERIC(10,2) NULL
)
GO

-- Job bank: applicants, who belong to no company.
CREATE TABLE rhpersonal (
  idpersonales INT NOT NULL PRIMARY KEY,
  nombres VARCHAR(40) NULL,
  ap_paterno VARCHAR(40) NULL,
  ap_materno VARCHAR(40) NULL,
  email VARCHAR(80) NULL,
  fecha_registro DATETIME NULL
)
GO

-- Chart type of the HR indicators, one row per company (1 pie, 2 lines,
-- 3 bars, 4 points).
CREATE TABLE rhindicacng (
  empresa INT NOT NULL PRIMARY KEY,
  tipografica INT NULL
)
GO

-- Its presence marks a payroll database in the server's database list.
CREATE TABLE capa_lugar (
  lugar INT NOT NULL PRIMARY KEY,
  descripcion VARCHAR(60) NULL
)
GO

-- Companies with their number of active employees, as the cost-centre
-- program lists them.
CREATE VIEW v_resumenemp AS
SELECT e.empresa, e.nombre_empresa,
       (SELECT COUNT(*) FROM empleados x WHERE x.empresa = e.empresa AND x.activo = 'S') AS Emps,
       e.mes_operacion, e.ayo_operacion, e.direccion_empresa, e.poblacion_empresa,
       e.rfc_empresa, e.colonia_empresa, e.codigo_postal_empresa, e.representante_legal,
       e.puesto_representante, e.zona_geografica, e.actividad_empresa, e.referencia
FROM empresas e
GO
