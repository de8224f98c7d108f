-- Payroll periods of last year and of this year up to the current one,
-- counted from the day the demo database is built: weekly periods start on
-- January 1st, fortnightly ones on the 1st and the 16th. Past periods are
-- closed ('C'); the one that holds today is open ('A'). Only payroll types
-- that have employees get periods.

CREATE TABLE demo_numeros (n INT NOT NULL PRIMARY KEY)
GO
INSERT INTO demo_numeros (n) VALUES (1)
INSERT INTO demo_numeros (n) VALUES (2)
INSERT INTO demo_numeros (n) VALUES (3)
INSERT INTO demo_numeros (n) VALUES (4)
INSERT INTO demo_numeros (n) VALUES (5)
INSERT INTO demo_numeros (n) VALUES (6)
INSERT INTO demo_numeros (n) VALUES (7)
INSERT INTO demo_numeros (n) VALUES (8)
INSERT INTO demo_numeros (n) VALUES (9)
INSERT INTO demo_numeros (n) VALUES (10)
INSERT INTO demo_numeros (n) VALUES (11)
INSERT INTO demo_numeros (n) VALUES (12)
INSERT INTO demo_numeros (n) VALUES (13)
INSERT INTO demo_numeros (n) VALUES (14)
INSERT INTO demo_numeros (n) VALUES (15)
INSERT INTO demo_numeros (n) VALUES (16)
INSERT INTO demo_numeros (n) VALUES (17)
INSERT INTO demo_numeros (n) VALUES (18)
INSERT INTO demo_numeros (n) VALUES (19)
INSERT INTO demo_numeros (n) VALUES (20)
INSERT INTO demo_numeros (n) VALUES (21)
INSERT INTO demo_numeros (n) VALUES (22)
INSERT INTO demo_numeros (n) VALUES (23)
INSERT INTO demo_numeros (n) VALUES (24)
INSERT INTO demo_numeros (n) VALUES (25)
INSERT INTO demo_numeros (n) VALUES (26)
INSERT INTO demo_numeros (n) VALUES (27)
INSERT INTO demo_numeros (n) VALUES (28)
INSERT INTO demo_numeros (n) VALUES (29)
INSERT INTO demo_numeros (n) VALUES (30)
INSERT INTO demo_numeros (n) VALUES (31)
INSERT INTO demo_numeros (n) VALUES (32)
INSERT INTO demo_numeros (n) VALUES (33)
INSERT INTO demo_numeros (n) VALUES (34)
INSERT INTO demo_numeros (n) VALUES (35)
INSERT INTO demo_numeros (n) VALUES (36)
INSERT INTO demo_numeros (n) VALUES (37)
INSERT INTO demo_numeros (n) VALUES (38)
INSERT INTO demo_numeros (n) VALUES (39)
INSERT INTO demo_numeros (n) VALUES (40)
INSERT INTO demo_numeros (n) VALUES (41)
INSERT INTO demo_numeros (n) VALUES (42)
INSERT INTO demo_numeros (n) VALUES (43)
INSERT INTO demo_numeros (n) VALUES (44)
INSERT INTO demo_numeros (n) VALUES (45)
INSERT INTO demo_numeros (n) VALUES (46)
INSERT INTO demo_numeros (n) VALUES (47)
INSERT INTO demo_numeros (n) VALUES (48)
INSERT INTO demo_numeros (n) VALUES (49)
INSERT INTO demo_numeros (n) VALUES (50)
INSERT INTO demo_numeros (n) VALUES (51)
INSERT INTO demo_numeros (n) VALUES (52)
INSERT INTO demo_numeros (n) VALUES (53)
GO

CREATE TABLE demo_ayos (ayo INT NOT NULL, enero DATETIME NOT NULL)
GO
INSERT INTO demo_ayos (ayo, enero)
SELECT YEAR(GETDATE()) - 1, CAST(CAST(YEAR(GETDATE()) - 1 AS VARCHAR(4)) + '0101' AS DATETIME)
INSERT INTO demo_ayos (ayo, enero)
SELECT YEAR(GETDATE()), CAST(CAST(YEAR(GETDATE()) AS VARCHAR(4)) + '0101' AS DATETIME)
GO

INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, pago, mes, estatus)
SELECT e.empresa, 1, a.ayo, n.n,
       DATEADD(day, 7 * (n.n - 1), a.enero),
       DATEADD(day, 7 * n.n - 1, a.enero),
       DATEADD(day, 7 * n.n - 2, a.enero),
       MONTH(DATEADD(day, 7 * (n.n - 1), a.enero)) * 10000 + a.ayo,
       'C'
FROM empresas e, demo_ayos a, demo_numeros n
WHERE n.n <= 53
GO

INSERT INTO periodos (empresa, tiponom, ayo_operacion, periodo, inicio, cierre, pago, mes, estatus)
SELECT e.empresa, 2, a.ayo, n.n,
       CASE WHEN n.n % 2 = 1 THEN DATEADD(month, (n.n - 1) / 2, a.enero)
            ELSE DATEADD(day, 15, DATEADD(month, (n.n - 1) / 2, a.enero)) END,
       CASE WHEN n.n % 2 = 1 THEN DATEADD(day, 14, DATEADD(month, (n.n - 1) / 2, a.enero))
            ELSE DATEADD(day, -1, DATEADD(month, n.n / 2, a.enero)) END,
       CASE WHEN n.n % 2 = 1 THEN DATEADD(day, 14, DATEADD(month, (n.n - 1) / 2, a.enero))
            ELSE DATEADD(day, -1, DATEADD(month, n.n / 2, a.enero)) END,
       ((n.n + 1) / 2) * 10000 + a.ayo,
       'C'
FROM empresas e, demo_ayos a, demo_numeros n
WHERE n.n <= 24
GO

DELETE FROM periodos WHERE inicio > GETDATE()
-- The last week of a year ends with the year.
UPDATE periodos SET cierre = CAST(CAST(ayo_operacion AS VARCHAR(4)) + '1231' AS DATETIME),
                    pago = CAST(CAST(ayo_operacion AS VARCHAR(4)) + '1231' AS DATETIME)
WHERE YEAR(cierre) > ayo_operacion
DELETE FROM periodos
WHERE NOT EXISTS (SELECT * FROM llaves l WHERE l.empresa = periodos.empresa AND l.tiponom = periodos.tiponom)
UPDATE periodos SET estatus = 'A' WHERE inicio <= GETDATE() AND DATEADD(day, 1, cierre) > GETDATE()
UPDATE empresas SET mes_operacion = MONTH(GETDATE()), ayo_operacion = YEAR(GETDATE())
GO

DROP TABLE demo_ayos
GO
DROP TABLE demo_numeros
GO
