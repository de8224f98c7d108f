-- Demo rows of the portal's records: termination reasons, the employee
-- record's personal data, Infonavit, languages, studies and courses, a
-- vacation concept (30) paid in days, and one person (NSS 12018575527)
-- with a payroll record in company 1 and an earlier one in company 2.

INSERT INTO motivos_baja (motivo, descripcion) VALUES (1, 'TERMINO DE CONTRATO')
INSERT INTO motivos_baja (motivo, descripcion) VALUES (2, 'RESCISION')
INSERT INTO motivos_baja (motivo, descripcion) VALUES (3, 'RENUNCIA VOLUNTARIA')
INSERT INTO motivos_baja (motivo, descripcion) VALUES (4, 'ABANDONO DE EMPLEO')
INSERT INTO motivos_baja (motivo, descripcion) VALUES (5, 'JUBILACION')
GO

-- Every demo termination with a reason: resignation, or the end of the
-- contract for those of the cost centres' odd codes.
INSERT INTO bajas_empleados (empresa, codigo, fch_baja, motivo)
SELECT empresa, codigo, fecha_baja, CASE WHEN codigo % 2 = 0 THEN 3 ELSE 1 END
FROM empleados
WHERE fecha_baja IS NOT NULL
GO

INSERT INTO empleados (empresa, codigo, nombre, ap_paterno, ap_materno, activo, sueldo, saldiaint, tiposal, sindicato, varia_imss, cta_bco_no, rfc, curp, afiliacion, sexo, fecha_nacimiento, fecha_alta, fecha_baja, email)
VALUES (2, 2901, 'CLAUDIA', 'JIMENEZ', 'RODRIGUEZ', 'N', 410.00, 430.22, 1, 'N', 0.00, '', 'JIRC850704L90', 'JIRC850704MGTMDL07', '12018575527', 'M', '19850704', '20190902', '20250331', 'cjimenez@example.com')
INSERT INTO llaves (empresa, codigo, centro, ocupacion, tiponom, clase, horario) SELECT 2, 2901, MIN(centro), NULL, 2, NULL, NULL FROM centros WHERE empresa = 2
INSERT INTO Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario) VALUES (2, 2901, '12018575527', 'A', '20190902', 430.22)
INSERT INTO Avisos_imss (empresa, codigo, afiliacion, mov, fch_mov, salario) VALUES (2, 2901, '12018575527', 'B', '20250331', 430.22)
INSERT INTO bajas_empleados (empresa, codigo, fch_baja, motivo) VALUES (2, 2901, '20250331', 3)
GO

INSERT INTO rh_datos_personales (empresa, codigo, domicilio, colonia, poblacion, codigo_postal, telefono, estado_nacimiento, padre, madre)
VALUES (1, 1008, 'CALLE HIDALGO 214', 'CENTRO', 'LEON, GTO.', 37000, '4777120034', 'GUANAJUATO', 'ROBERTO JIMENEZ PAZ', 'MARTHA RODRIGUEZ SOLIS')
INSERT INTO rh_datos_personales (empresa, codigo, domicilio, colonia, poblacion, codigo_postal, telefono, estado_nacimiento, padre, madre)
VALUES (1, 1001, 'AV. LOPEZ MATEOS 1020', 'JARDINES DEL MORAL', 'LEON, GTO.', 37160, '4777184410', 'GUANAJUATO', 'JAVIER GUTIERREZ LUNA', 'ROSA HERRERA DIAZ')
INSERT INTO rh_infonavit (empresa, codigo, credito, descuento, porcentaje, fecha_otorgamiento, fecha_inicio, amortizacion)
VALUES (1, 1001, '1409123456', 'PORCENTAJE', 20.0000, '20180315', '20180401', 0.00)
INSERT INTO rh_idiomas (empresa, codigo, idioma, habla, escribe, lee, instituto, ayo_inicial, ayo_final)
VALUES (1, 1001, 'INGLES', 80, 70, 90, 'INSTITUTO ANGLO LEON', 2012, 2015)
INSERT INTO rh_escolaridad (empresa, codigo, nivel, especialidad, comprobante, poblacion, ayo_inicial, ayo_final)
VALUES (1, 1001, 'LICENCIATURA', 'ADMINISTRACION', 'TITULO', 'LEON, GTO.', 2013, 2017)
INSERT INTO rh_escolaridad (empresa, codigo, nivel, especialidad, comprobante, poblacion, ayo_inicial, ayo_final)
VALUES (1, 1008, 'BACHILLERATO', 'GENERAL', 'CERTIFICADO', 'LEON, GTO.', 2000, 2003)
INSERT INTO rh_cursos (empresa, codigo, nombre, calificacion, fecha) VALUES (1, 1001, 'SEGURIDAD E HIGIENE', 95.00, '20230510')
INSERT INTO rh_cursos (empresa, codigo, nombre, calificacion, fecha) VALUES (1, 1008, 'PRIMEROS AUXILIOS', 88.50, '20250220')
GO

-- Vacations taken, in days (concept 30), once by employee 1008 in her
-- first closed fortnight of last year with rows.
INSERT INTO conceptos (empresa, num_conc, clase, centro, concepto) VALUES (1, 30, '', '', 'DIAS DE VACACIONES')
GO
INSERT INTO percepciones (empresa, codigo, folio, num_conc, mes_operacion, ayo_operacion, centro, clase, periodo, tiponom, fch_real, fch_pago, variable, varia_imss, horas_ex, operacion, unidades, partevaria, nomina, siempre, varia1, varia2, varia3, varia4, masivo, baja, destajo, origen)
SELECT TOP 1 p.empresa, p.codigo, p.periodo * 10 + 9, 30, p.mes_operacion, p.ayo_operacion, p.centro, p.clase, p.periodo, p.tiponom, p.fch_real, p.fch_pago,
       0, 0, 0, 0, 3, 0, 0, 'N', 0, 0, 0, 0, 'N', '', 'N', 'N'
FROM percepciones p
WHERE p.empresa = 1 AND p.codigo = 1008 AND p.num_conc = 1
ORDER BY p.ayo_operacion, p.periodo
GO
