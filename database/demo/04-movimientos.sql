-- Movements of the closed periods, built from each employee's salary in
-- force when the period starts (the salary history's, else today's):
-- salary, some overtime and vacations; income tax and IMSS withholding,
-- a personal loan, absences and a few disabilities. An employee has
-- movements only for the periods between his hire and his termination.

CREATE TABLE demo_sueldos (empresa INT NOT NULL, codigo INT NOT NULL, tiponom INT NOT NULL, ayo_operacion INT NOT NULL,
                           periodo INT NOT NULL, sueldo NUMERIC(18,2) NOT NULL, sdi NUMERIC(18,2) NOT NULL)
GO
INSERT INTO demo_sueldos (empresa, codigo, tiponom, ayo_operacion, periodo, sueldo, sdi)
SELECT e.empresa, e.codigo, p.tiponom, p.ayo_operacion, p.periodo,
       COALESCE((SELECT TOP 1 h.sueldo_nuevo FROM historico_sueldos h
                 WHERE h.empresa = e.empresa AND h.codigo = e.codigo AND h.fecha <= p.inicio ORDER BY h.fecha DESC),
                (SELECT TOP 1 h.sueldo_anterior FROM historico_sueldos h
                 WHERE h.empresa = e.empresa AND h.codigo = e.codigo AND h.fecha > p.inicio ORDER BY h.fecha),
                e.sueldo),
       COALESCE((SELECT TOP 1 h.sdi_nuevo FROM historico_sueldos h
                 WHERE h.empresa = e.empresa AND h.codigo = e.codigo AND h.fecha <= p.inicio ORDER BY h.fecha DESC),
                (SELECT TOP 1 h.sdi_anterior FROM historico_sueldos h
                 WHERE h.empresa = e.empresa AND h.codigo = e.codigo AND h.fecha > p.inicio ORDER BY h.fecha),
                e.saldiaint)
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
WHERE p.estatus = 'C'
GO

INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, varia3, varia4, masivo, baja, destajo, origen)
SELECT e.empresa, e.codigo, p.periodo * 10 + 1, 1, p.mes / 10000, p.ayo_operacion, l.centro, l.clase, p.periodo, p.tiponom, p.pago, p.pago,
       0, 0, 0, 0, n.dias_periodo, 0, s.sueldo * n.dias_periodo, 'N', 0, 0, 0, 0, 'N', '', 'N', 'N'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
JOIN demo_sueldos s ON s.empresa = e.empresa AND s.codigo = e.codigo AND s.tiponom = p.tiponom
                   AND s.ayo_operacion = p.ayo_operacion AND s.periodo = p.periodo
JOIN nominas n ON n.empresa = p.empresa AND n.tiponom = p.tiponom
WHERE p.estatus = 'C' AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, varia3, varia4, masivo, baja, destajo, origen)
SELECT e.empresa, e.codigo, p.periodo * 10 + 2, 12, p.mes / 10000, p.ayo_operacion, l.centro, l.clase, p.periodo, p.tiponom, p.pago, p.inicio,
       ROUND(s.sueldo / 8 * 2 * 4, 2), ROUND(s.sueldo / 8 * 2 * 4, 2), 4, 0, 0, ROUND(s.sueldo / 8 * 2 * 4 / 31, 4),
       ROUND(s.sueldo / 8 * 2 * 4, 2), 'N', 0, 0, 0, 0, 'F', '', 'N', 'N'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
JOIN demo_sueldos s ON s.empresa = e.empresa AND s.codigo = e.codigo AND s.tiponom = p.tiponom
                   AND s.ayo_operacion = p.ayo_operacion AND s.periodo = p.periodo
WHERE p.estatus = 'C' AND e.codigo % 5 = 0 AND p.periodo % 3 = 0
  AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, varia3, varia4, masivo, baja, destajo, origen)
SELECT e.empresa, e.codigo, p.periodo * 10 + 3, 8, p.mes / 10000, p.ayo_operacion, l.centro, l.clase, p.periodo, p.tiponom, p.pago, p.inicio,
       s.sueldo * 6, s.sueldo * 6, 0, 0, 6, ROUND(s.sueldo * 6 / 31, 4), s.sueldo * 6, 'N', 0, 0, 0, 0, 'F', '', 'N', 'N'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
JOIN demo_sueldos s ON s.empresa = e.empresa AND s.codigo = e.codigo AND s.tiponom = p.tiponom
                   AND s.ayo_operacion = p.ayo_operacion AND s.periodo = p.periodo
WHERE p.estatus = 'C' AND e.codigo % 7 = 3 AND p.periodo % 12 = 6
  AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen)
SELECT e.empresa, e.codigo, p.periodo * 10 + 1, 101, l.centro, l.clase, p.mes / 10000, p.ayo_operacion, p.tiponom, p.periodo, '', 0, p.pago, '', 0, p.inicio, p.cierre, '',
       0, 0, ROUND(s.sueldo * n.dias_periodo * 0.09, 2), 0, '', 'S', 0, 0, 0, 0, 'N', 0, '', 'N'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
JOIN demo_sueldos s ON s.empresa = e.empresa AND s.codigo = e.codigo AND s.tiponom = p.tiponom
                   AND s.ayo_operacion = p.ayo_operacion AND s.periodo = p.periodo
JOIN nominas n ON n.empresa = p.empresa AND n.tiponom = p.tiponom
WHERE p.estatus = 'C' AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen)
SELECT e.empresa, e.codigo, p.periodo * 10 + 2, 102, l.centro, l.clase, p.mes / 10000, p.ayo_operacion, p.tiponom, p.periodo, '', 0, p.pago, '', 0, p.inicio, p.cierre, '',
       0, 0, ROUND(s.sdi * n.dias_periodo * 0.025, 2), 0, '', 'S', 0, 0, 0, 0, 'N', 0, '', 'N'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
JOIN demo_sueldos s ON s.empresa = e.empresa AND s.codigo = e.codigo AND s.tiponom = p.tiponom
                   AND s.ayo_operacion = p.ayo_operacion AND s.periodo = p.periodo
JOIN nominas n ON n.empresa = p.empresa AND n.tiponom = p.tiponom
WHERE p.estatus = 'C' AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen)
SELECT e.empresa, e.codigo, p.periodo * 10 + 3, 104, l.centro, l.clase, p.mes / 10000, p.ayo_operacion, p.tiponom, p.periodo, 'D', 1, p.pago,
       'PR' + CAST(e.codigo AS VARCHAR(10)), e.codigo, p.inicio, p.inicio, '', 6000, 24, 250, 6000 - 250 * p.periodo, '', 'N', 0, 0, 0, 0, 'F', 1, '', 'N'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
JOIN demo_sueldos s ON s.empresa = e.empresa AND s.codigo = e.codigo AND s.tiponom = p.tiponom
                   AND s.ayo_operacion = p.ayo_operacion AND s.periodo = p.periodo
WHERE p.estatus = 'C' AND e.codigo % 9 = 2 AND p.periodo <= 24 AND p.ayo_operacion = YEAR(GETDATE())
  AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen)
SELECT e.empresa, e.codigo, p.periodo * 10 + 4, 108, l.centro, l.clase, p.mes / 10000, p.ayo_operacion, p.tiponom, p.periodo, 'F', 1, p.pago, '', 0,
       DATEADD(day, 1, p.inicio), DATEADD(day, 1, p.inicio), '', 0, 0, s.sueldo, 0, 'F', 'N', 0, 0, 0, 0, 'F', 0, '', 'N'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
JOIN demo_sueldos s ON s.empresa = e.empresa AND s.codigo = e.codigo AND s.tiponom = p.tiponom
                   AND s.ayo_operacion = p.ayo_operacion AND s.periodo = p.periodo
WHERE p.estatus = 'C' AND e.codigo % 11 = 0 AND p.periodo % 4 = 2
  AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

INSERT INTO deducciones (empresa, codigo, folio, num_conc, centro, clase, mes_operacion, ayo_operacion, tiponom, periodo, tipoinc, dias, fch_pago, numeroinc, num_cr, fchinicio, fchtermino, inicsubs, credito, plazo, descuento, saldo, justificar, siempre, varia1, varia2, varia3, varia4, masivo, minutos, baja, origen)
SELECT e.empresa, e.codigo, p.periodo * 10 + 5, 109, l.centro, l.clase, p.mes / 10000, p.ayo_operacion, p.tiponom, p.periodo, 'E', 3, p.pago,
       'AB' + CAST(e.codigo * 100 + p.periodo AS VARCHAR(10)), 0, p.inicio, DATEADD(day, 2, p.inicio), '1', 0, 0, s.sueldo * 3, 0, '', 'N', 0, 0, 0, 0, 'F', 0, '', 'N'
FROM empleados e
JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
JOIN periodos p ON p.empresa = e.empresa AND p.tiponom = l.tiponom
JOIN demo_sueldos s ON s.empresa = e.empresa AND s.codigo = e.codigo AND s.tiponom = p.tiponom
                   AND s.ayo_operacion = p.ayo_operacion AND s.periodo = p.periodo
WHERE p.estatus = 'C' AND e.codigo % 17 = 4 AND p.periodo % 10 = 5
  AND e.fecha_alta <= p.inicio AND (e.fecha_baja IS NULL OR e.fecha_baja >= p.cierre)
GO

DROP TABLE demo_sueldos
GO
