-- Cost-centre incident capture: staged movements (keys computed by the
-- program as the highest key + 1, so no IDENTITY), the concepts a company
-- lets capture, the audit log and the report work table.

CREATE TABLE kolvane_per (
  idper INT NOT NULL PRIMARY KEY,
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  folio INT NULL,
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

CREATE TABLE Kolvane_ded (
  Idded INT NOT NULL PRIMARY KEY,
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  folio INT NULL,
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

CREATE TABLE Kolvane_conf (
  empresa INT NOT NULL,
  num_conc INT NOT NULL,
  PRIMARY KEY (empresa, num_conc)
)
GO

-- Audit log, filled by position: company, date, time, kind of record,
-- concept, option, key, text, user, two spare texts and the system code.
CREATE TABLE bitacora (
  empresa INT NULL,
  fecha DATETIME NULL,
  hora VARCHAR(8) NULL,
  tipo VARCHAR(1) NULL,
  num_conc INT NULL,
  opcion VARCHAR(3) NULL,
  clave VARCHAR(30) NULL,
  descripcion VARCHAR(255) NULL,
  usuario VARCHAR(30) NULL,
  dato1 VARCHAR(60) NULL,
  dato2 VARCHAR(60) NULL,
  sistema VARCHAR(2) NULL
)
GO

-- Rows of one report run, marked by the run key (date and time text).
CREATE TABLE rhreportes (
  llave VARCHAR(20) NOT NULL,
  empresa INT NULL,
  centro VARCHAR(15) NULL,
  campo01 NUMERIC(18,2) NULL,
  campo02 NUMERIC(18,2) NULL,
  campo03 NUMERIC(18,2) NULL,
  dato VARCHAR(100) NULL
)
GO
