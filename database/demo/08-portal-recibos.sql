-- The portal's receipts: a run for every ordinary payroll paid, last
-- year's Christmas bonus and savings fund of company 1's fortnightly
-- payroll, the stamped CFDI of company 1's latest fortnight and of that
-- bonus with a few marks set, and the supervisors of companies 1 and 2.

INSERT INTO conceptos (empresa, num_conc, clase, centro, concepto)
SELECT empresa, 27, '', '', 'AGUINALDO' FROM empresas
INSERT INTO conceptos (empresa, num_conc, clase, centro, concepto)
SELECT empresa, 28, '', '', 'FONDO DE AHORRO' FROM empresas
GO

-- Christmas bonus: fifteen days of salary, income tax at ten per cent.
INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, varia3, varia4, masivo, baja, destajo, origen, tipo_nomina)
SELECT e.empresa, e.codigo, 9001, 27, 12, p.ayo_operacion, l.centro, l.clase, p.periodo, p.tiponom, p.pago, p.pago,
       0, 0, 0, 0, 15, 0, e.sueldo * 15, 'N', 0, 0, 0, 0, 'N', '', 'N', 'N', 'AGI'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
WHERE e.empresa = 1 AND l.tiponom = 2 AND p.ayo_operacion = YEAR(GETDATE()) - 1 AND p.periodo = 24
  AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen, tipo_nomina)
SELECT m.empresa, m.codigo, 9001, 101, m.centro, m.clase, 12, m.ayo_operacion, m.tiponom, m.periodo, '', 0, m.fch_pago, '', 0, NULL, NULL, '',
       0, 0, ROUND(m.nomina * 0.10, 2), 0, '', 'N', 0, 0, 0, 0, 'N', 0, '', 'N', 'AGI'
FROM percepciones m
WHERE m.tipo_nomina = 'AGI'
GO

-- Savings fund: what the even-numbered employees saved, ten days of salary.
INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, varia3, varia4, masivo, baja, destajo, origen, tipo_nomina)
SELECT m.empresa, m.codigo, 9002, 28, 12, m.ayo_operacion, m.centro, m.clase, m.periodo, m.tiponom, m.fch_pago, m.fch_pago,
       0, 0, 0, 0, 10, 0, m.nomina / 15 * 10, 'N', 0, 0, 0, 0, 'N', '', 'N', 'N', 'FDO'
FROM percepciones m
WHERE m.tipo_nomina = 'AGI' AND m.codigo % 2 = 0
GO

INSERT INTO portal_nominas (empresa, tiponom, ayo_operacion, periodo, tipo_nomina, nomina)
SELECT DISTINCT m.empresa, m.tiponom, m.ayo_operacion, m.periodo, ISNULL(m.tipo_nomina, 'ORD'),
       CASE WHEN ISNULL(m.tipo_nomina, 'ORD') = 'ORD'
            THEN UPPER(LEFT(n.nomina, 3)) + CAST(m.periodo AS VARCHAR(5))
            ELSE m.tipo_nomina + CAST(m.ayo_operacion AS VARCHAR(4)) END
FROM percepciones m
JOIN nominas n ON n.empresa = m.empresa AND n.tiponom = m.tiponom
GO

-- The stamped receipts of company 1's latest closed fortnight and of the bonus.
CREATE TABLE demo_cfdi (empresa INT, tiponom INT, ayo_operacion INT, periodo INT, tipo_nomina VARCHAR(3))
GO
INSERT INTO demo_cfdi (empresa, tiponom, ayo_operacion, periodo, tipo_nomina)
SELECT TOP 1 p.empresa, p.tiponom, p.ayo_operacion, p.periodo, 'ORD'
FROM periodos p
WHERE p.empresa = 1 AND p.tiponom = 2 AND p.estatus = 'C'
ORDER BY p.ayo_operacion DESC, p.periodo DESC
INSERT INTO demo_cfdi (empresa, tiponom, ayo_operacion, periodo, tipo_nomina)
SELECT 1, 2, YEAR(GETDATE()) - 1, 24, 'AGI'
GO

INSERT INTO portal_cfdi (empresa, codigo, nomina, periodo, ayo_operacion, tiponom, uuid, xml, xml_nombre, pdf, pdf_nombre, fecha_timbrado, impreso, xmlDescargado, descargado, enviado)
SELECT r.empresa, r.codigo, r.nomina, r.periodo, r.ayo_operacion, r.tiponom, r.uuid,
       '<?xml version="1.0" encoding="UTF-8"?>' + CHAR(13) + CHAR(10)
         + '<cfdi:Comprobante Version="4.0" Fecha="' + CONVERT(VARCHAR(10), r.pago, 120) + 'T12:00:00" TipoDeComprobante="N" Total="' + CAST(r.neto AS VARCHAR(20)) + '">' + CHAR(13) + CHAR(10)
         + '  <cfdi:Emisor Rfc="' + r.rfc_empresa + '"/>' + CHAR(13) + CHAR(10)
         + '  <cfdi:Receptor Rfc="' + r.rfc + '" Nombre="' + r.nombre + '"/>' + CHAR(13) + CHAR(10)
         + '  <cfdi:Complemento><tfd:TimbreFiscalDigital UUID="' + r.uuid + '"/></cfdi:Complemento>' + CHAR(13) + CHAR(10)
         + '</cfdi:Comprobante>',
       r.uuid + '.xml',
       CAST('%PDF-1.4' + CHAR(10) + '% Recibo ' + r.nomina + ' ' + CAST(r.codigo AS VARCHAR(10)) + CHAR(10) + '%%EOF' + CHAR(10) AS VARBINARY(MAX)),
       r.uuid + '.pdf', r.pago,
       CASE WHEN r.codigo % 2 = 0 THEN 'S' ELSE 'N' END,
       CASE WHEN r.codigo % 5 = 0 THEN 'S' ELSE 'N' END,
       CASE WHEN r.codigo % 3 = 0 THEN 'S' ELSE 'N' END,
       CASE WHEN r.codigo % 4 IN (0, 1) THEN 'S' ELSE 'N' END
FROM (SELECT m.empresa, m.codigo, n.nomina, m.periodo, m.ayo_operacion, m.tiponom, p.pago,
             e.rfc, RTRIM(e.nombre) + ' ' + RTRIM(e.ap_paterno) + ' ' + RTRIM(e.ap_materno) AS nombre,
             x.rfc_empresa,
             UPPER(LEFT(n.nomina, 3)) + '-' + RIGHT('0000' + CAST(m.empresa AS VARCHAR(4)), 4) + '-'
               + RIGHT('000000' + CAST(m.codigo AS VARCHAR(6)), 6) + '-' + CAST(m.ayo_operacion AS VARCHAR(4))
               + RIGHT('00' + CAST(m.periodo AS VARCHAR(2)), 2) AS uuid,
             SUM(m.nomina) - ISNULL((SELECT SUM(d.descuento) FROM deducciones d
                                     WHERE d.empresa = m.empresa AND d.codigo = m.codigo AND d.tiponom = m.tiponom
                                       AND d.ayo_operacion = m.ayo_operacion AND d.periodo = m.periodo
                                       AND ISNULL(d.tipo_nomina, 'ORD') = c.tipo_nomina), 0) AS neto
      FROM percepciones m
      JOIN demo_cfdi c ON c.empresa = m.empresa AND c.tiponom = m.tiponom AND c.ayo_operacion = m.ayo_operacion
                      AND c.periodo = m.periodo AND c.tipo_nomina = ISNULL(m.tipo_nomina, 'ORD')
      JOIN portal_nominas n ON n.empresa = m.empresa AND n.tiponom = m.tiponom AND n.ayo_operacion = m.ayo_operacion
                           AND n.periodo = m.periodo AND n.tipo_nomina = c.tipo_nomina
      JOIN periodos p ON p.empresa = m.empresa AND p.tiponom = m.tiponom AND p.ayo_operacion = m.ayo_operacion
                     AND p.periodo = m.periodo
      JOIN empleados e ON e.empresa = m.empresa AND e.codigo = m.codigo
      JOIN empresas x ON x.empresa = m.empresa
      GROUP BY m.empresa, m.codigo, n.nomina, m.periodo, m.ayo_operacion, m.tiponom, p.pago, e.rfc,
               e.nombre, e.ap_paterno, e.ap_materno, x.rfc_empresa, c.tipo_nomina) r
GO

DROP TABLE demo_cfdi
GO

-- Each employee reports to the first employee of his cost centre.
INSERT INTO portal_supervisores (empresa, codigo, supervisor)
SELECT l.empresa, l.codigo,
       (SELECT MIN(j.codigo) FROM llaves j WHERE j.empresa = l.empresa AND j.centro = l.centro)
FROM llaves l
WHERE l.empresa IN (1, 2)
  AND l.codigo <> (SELECT MIN(j.codigo) FROM llaves j WHERE j.empresa = l.empresa AND j.centro = l.centro)
GO
