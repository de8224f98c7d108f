-- Employer portal receipts: the payroll runs behind the receipts, the CFDI
-- files stamped for each receipt with the marks set on them, and the
-- employees' supervisors (the CFDI activity report groups by them).

-- A payroll run of a period: its kind, as the movements carry it in
-- tipo_nomina (ORD ordinary, AGI Christmas bonus, FDO savings fund, the
-- other kinds), and the identifier the receipts show ('QUI24', 'AGI2025').
CREATE TABLE portal_nominas (
  empresa INT NOT NULL,
  tiponom INT NOT NULL,
  ayo_operacion INT NOT NULL,
  periodo INT NOT NULL,
  tipo_nomina VARCHAR(3) NOT NULL,
  nomina VARCHAR(10) NOT NULL,
  PRIMARY KEY (empresa, tiponom, ayo_operacion, periodo, tipo_nomina)
)
GO

-- The stamped CFDI of one receipt: the XML text and the PDF, each under
-- the file name it was stamped with. Marks 'S'/'N': impreso (printed by
-- the employee on the web portal), xmlDescargado and descargado (the XML
-- shown, the PDF opened from the portal's receipts page), enviado (sent to
-- the employee by the web portal).
CREATE TABLE portal_cfdi (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  nomina VARCHAR(10) NOT NULL,
  periodo INT NOT NULL,
  ayo_operacion INT NOT NULL,
  tiponom INT NOT NULL,
  uuid VARCHAR(36) NULL,
  xml VARCHAR(MAX) NULL,
  xml_nombre VARCHAR(120) NULL,
  pdf VARBINARY(MAX) NULL,
  pdf_nombre VARCHAR(120) NULL,
  fecha_timbrado DATETIME NULL,
  impreso VARCHAR(1) NOT NULL DEFAULT 'N',
  xmlDescargado VARCHAR(1) NOT NULL DEFAULT 'N',
  descargado VARCHAR(1) NOT NULL DEFAULT 'N',
  enviado VARCHAR(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (empresa, codigo, nomina, periodo, ayo_operacion)
)
GO

-- The employee each employee reports to, in the same company.
CREATE TABLE portal_supervisores (
  empresa INT NOT NULL,
  codigo INT NOT NULL,
  supervisor INT NOT NULL,
  PRIMARY KEY (empresa, codigo)
)
GO
