-- The employer portal's output tables: the payroll kind of each movement,
-- each company's state payroll-tax rate, the salary changes behind the
-- salary audit, the employees' web-portal accounts and sign-ins, and what
-- the other systems record for the executive dashboards (uses of the
-- systems, job applications, equipment lent, training). Dates are counted
-- from the day the demo database is built, as the periods are. The
-- portal's options stay without a row (the portal then offers "N").

-- Numbers 0 to 29 for the rows made in series below.
CREATE TABLE demo_salidas_numeros (n INT NOT NULL PRIMARY KEY)
GO
INSERT INTO demo_salidas_numeros (n) VALUES (0)
INSERT INTO demo_salidas_numeros (n) VALUES (1)
INSERT INTO demo_salidas_numeros (n) VALUES (2)
INSERT INTO demo_salidas_numeros (n) VALUES (3)
INSERT INTO demo_salidas_numeros (n) VALUES (4)
INSERT INTO demo_salidas_numeros (n) VALUES (5)
INSERT INTO demo_salidas_numeros (n) VALUES (6)
INSERT INTO demo_salidas_numeros (n) VALUES (7)
INSERT INTO demo_salidas_numeros (n) VALUES (8)
INSERT INTO demo_salidas_numeros (n) VALUES (9)
INSERT INTO demo_salidas_numeros (n) VALUES (10)
INSERT INTO demo_salidas_numeros (n) VALUES (11)
INSERT INTO demo_salidas_numeros (n) VALUES (12)
INSERT INTO demo_salidas_numeros (n) VALUES (13)
INSERT INTO demo_salidas_numeros (n) VALUES (14)
INSERT INTO demo_salidas_numeros (n) VALUES (15)
INSERT INTO demo_salidas_numeros (n) VALUES (16)
INSERT INTO demo_salidas_numeros (n) VALUES (17)
INSERT INTO demo_salidas_numeros (n) VALUES (18)
INSERT INTO demo_salidas_numeros (n) VALUES (19)
INSERT INTO demo_salidas_numeros (n) VALUES (20)
INSERT INTO demo_salidas_numeros (n) VALUES (21)
INSERT INTO demo_salidas_numeros (n) VALUES (22)
INSERT INTO demo_salidas_numeros (n) VALUES (23)
INSERT INTO demo_salidas_numeros (n) VALUES (24)
INSERT INTO demo_salidas_numeros (n) VALUES (25)
INSERT INTO demo_salidas_numeros (n) VALUES (26)
INSERT INTO demo_salidas_numeros (n) VALUES (27)
INSERT INTO demo_salidas_numeros (n) VALUES (28)
INSERT INTO demo_salidas_numeros (n) VALUES (29)
GO

-- Vacations and their premium are paid in the vacation payroll; every
-- other movement in the ordinary one.
UPDATE percepciones SET tipo_nomina = CASE WHEN num_conc IN (8, 9) THEN 'VAC' ELSE 'ORD' END
GO
UPDATE deducciones SET tipo_nomina = 'ORD'
GO

-- State payroll tax: Guanajuato, Querétaro and Baja California.
UPDATE empresas SET tasa_isn = CASE empresa WHEN 1 THEN 0.023 WHEN 2 THEN 0.02 ELSE 0.018 END
GO

-- Web-portal accounts of every third active employee, not yet given a
-- password, and their sign-ins: one a week over the last eight weeks.
INSERT INTO portal_cuentas (empresa, codigo, password, fecha_cambio)
SELECT e.empresa, e.codigo, NULL, NULL
FROM empleados e
WHERE e.activo = 'S' AND e.codigo % 3 = 0
GO

INSERT INTO portal_accesos (empresa, codigo, fecha, ip)
SELECT c.empresa, c.codigo, DATEADD(hour, 9 + c.codigo % 8, DATEADD(day, -7 * n.n - c.codigo % 7, CAST(CONVERT(VARCHAR(8), GETDATE(), 112) AS DATETIME))),
       '10.0.' + CAST(c.empresa AS VARCHAR(3)) + '.' + CAST(c.codigo % 250 + 1 AS VARCHAR(3))
FROM portal_cuentas c
JOIN demo_salidas_numeros n ON n.n BETWEEN 0 AND 7
GO

-- Uses of the suite's systems over the last ninety days: payroll (NO),
-- users (US), human resources (RH) and training (CA).
INSERT INTO bitacora_sistemas (sistema, empresa, usuario, lugar, funcion, fecha)
SELECT CASE n.n % 4 WHEN 0 THEN 'NO' WHEN 1 THEN 'US' WHEN 2 THEN 'RH' ELSE 'CA' END, x.empresa, 'Administrador',
       n.n % 6 + 1,
       CASE n.n % 6 WHEN 0 THEN 'CALCULO DE NOMINA' WHEN 1 THEN 'CAPTURA DE INCIDENCIAS' WHEN 2 THEN 'ALTA DE EMPLEADOS'
         WHEN 3 THEN 'REPORTES' WHEN 4 THEN 'RECIBOS' ELSE 'CONSULTAS' END,
       DATEADD(hour, 8 + n.n % 9, DATEADD(day, -(n.n * 3 + x.empresa), CAST(CONVERT(VARCHAR(8), GETDATE(), 112) AS DATETIME)))
FROM empresas x
JOIN demo_salidas_numeros n ON n.n BETWEEN 0 AND 29
GO

-- Job applications of the last six months, most interviewed, some with
-- their medical examination.
INSERT INTO rh_solicitudes (empresa, solicitud, idpersonales, fecha_solicitud, fecha_entrevista, fecha_examen)
SELECT x.empresa, n.n, 100 * x.empresa + n.n, DATEADD(day, -(n.n * 12), CAST(CONVERT(VARCHAR(8), GETDATE(), 112) AS DATETIME)),
       CASE WHEN n.n % 4 = 0 THEN NULL ELSE DATEADD(day, -(n.n * 12) + 3, CAST(CONVERT(VARCHAR(8), GETDATE(), 112) AS DATETIME)) END,
       CASE WHEN n.n % 2 = 0 THEN NULL ELSE DATEADD(day, -(n.n * 12) + 6, CAST(CONVERT(VARCHAR(8), GETDATE(), 112) AS DATETIME)) END
FROM empresas x
JOIN demo_salidas_numeros n ON n.n BETWEEN 1 AND 15
GO

-- Equipment lent to every fourth active employee; a third of it returned.
INSERT INTO rh_resguardos (empresa, resguardo, codigo, descripcion, importe, fecha_entrega, fecha_devolucion)
SELECT e.empresa, e.codigo, e.codigo,
       CASE e.codigo % 3 WHEN 0 THEN 'EQUIPO DE COMPUTO PORTATIL' WHEN 1 THEN 'TELEFONO CELULAR' ELSE 'UNIFORME Y EQUIPO DE SEGURIDAD' END,
       CASE e.codigo % 3 WHEN 0 THEN 18500 WHEN 1 THEN 6200 ELSE 1450 END,
       DATEADD(day, -(e.codigo % 200), CAST(CONVERT(VARCHAR(8), GETDATE(), 112) AS DATETIME)),
       CASE WHEN e.codigo % 12 = 0 THEN DATEADD(day, -(e.codigo % 30), CAST(CONVERT(VARCHAR(8), GETDATE(), 112) AS DATETIME)) END
FROM empleados e
WHERE e.activo = 'S' AND e.codigo % 4 = 0
GO

-- Training: two institutions, two instructors and three courses per
-- company; a course given every month of the last half year, each with
-- the active employees of one cost centre enrolled.
INSERT INTO capa_instituciones (empresa, institucion, nombre)
SELECT empresa, 1, 'INSTITUTO DE CAPACITACION INDUSTRIAL' FROM empresas
GO
INSERT INTO capa_instituciones (empresa, institucion, nombre)
SELECT empresa, 2, 'CENTRO DE ESTUDIOS EN SEGURIDAD' FROM empresas
GO
INSERT INTO capa_instructores (empresa, instructor, nombre)
SELECT empresa, 1, 'MARIA ELENA RUIZ TAPIA' FROM empresas
GO
INSERT INTO capa_instructores (empresa, instructor, nombre)
SELECT empresa, 2, 'JORGE ALBERTO MEDINA SOTO' FROM empresas
GO
INSERT INTO capa_cursos (empresa, curso, nombre)
SELECT x.empresa, n.n, CASE n.n WHEN 1 THEN 'SEGURIDAD E HIGIENE' WHEN 2 THEN 'PRIMEROS AUXILIOS' ELSE 'CALIDAD EN EL SERVICIO' END
FROM empresas x
JOIN demo_salidas_numeros n ON n.n BETWEEN 1 AND 3
GO
INSERT INTO capa_eventos (empresa, evento, curso, fecha, horas, costo)
SELECT x.empresa, n.n, n.n % 3 + 1, DATEADD(month, -n.n, CAST(CONVERT(VARCHAR(8), GETDATE(), 112) AS DATETIME)),
       CASE n.n % 3 WHEN 0 THEN 20 WHEN 1 THEN 8 ELSE 12 END, CASE n.n % 3 WHEN 0 THEN 15000 WHEN 1 THEN 4800 ELSE 7500 END
FROM empresas x
JOIN demo_salidas_numeros n ON n.n BETWEEN 1 AND 6
GO
INSERT INTO capa_inscritos (empresa, evento, codigo, asistio)
SELECT v.empresa, v.evento, e.codigo, CASE WHEN e.codigo % 9 = 0 THEN 'N' ELSE 'S' END
FROM capa_eventos v
JOIN empleados e ON e.empresa = v.empresa AND e.activo = 'S' AND e.fecha_alta <= v.fecha
WHERE e.codigo % 6 = v.evento % 6
GO

DROP TABLE demo_salidas_numeros
GO
