-- The employer history viewers (Vantrel, Tavrilo): the employer's header,
-- its IMSS notices between two dates and its absences by year and concept.
-- Absences are the deductions captured with an absence type: 'F' unexcused
-- or permitted absence, 'E', 'M', 'T' the three kinds of disability.

CREATE PROCEDURE ObtenDetalleEmpresaHistoricos @empresa INT
AS
SELECT nombre_empresa, rfc_empresa, registro_patronal, digito_verificador
FROM empresas
WHERE empresa = @empresa
GO

-- @tipo: 1 every notice, 2 hirings, 3 terminations, 4 salary changes,
-- 5 re-entries. Nine columns: date, employee, name, notice, the daily
-- salary in force from the notice's date, the notice's integrated salary,
-- the daily salary in force before it (0 on the employee's first notice),
-- termination reason (not recorded in Avisos_imss: empty) and the absence
-- days the employee has between the two dates (for the detailed reports).
-- The salary in force on a day is the new salary of the last change in
-- historico_sueldos up to that day, else the old salary of the first change
-- after it, else the employee's salary: each a seek in the employee's
-- changes by date. The absence days are summed once per employee of the
-- company.
CREATE PROCEDURE ObtenHistoricoMovimientos @empresa INT, @inicio VARCHAR(8), @cierre VARCHAR(8), @tipo INT
AS
SELECT a.fch_mov AS fecha,
       a.codigo,
       RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS nombre,
       a.mov,
       COALESCE((SELECT TOP 1 h.sueldo_nuevo FROM historico_sueldos h
                 WHERE h.empresa = a.empresa AND h.codigo = a.codigo AND h.fecha <= a.fch_mov
                 ORDER BY h.fecha DESC),
                (SELECT TOP 1 h.sueldo_anterior FROM historico_sueldos h
                 WHERE h.empresa = a.empresa AND h.codigo = a.codigo AND h.fecha > a.fch_mov
                 ORDER BY h.fecha),
                e.sueldo, 0) AS sueldo,
       ISNULL(a.salario, 0) AS sdi,
       CASE WHEN EXISTS (SELECT 1 FROM Avisos_imss p
                         WHERE p.empresa = a.empresa AND p.codigo = a.codigo AND p.fch_mov < a.fch_mov)
            THEN COALESCE((SELECT TOP 1 h.sueldo_nuevo FROM historico_sueldos h
                           WHERE h.empresa = a.empresa AND h.codigo = a.codigo AND h.fecha < a.fch_mov
                           ORDER BY h.fecha DESC),
                          (SELECT TOP 1 h.sueldo_anterior FROM historico_sueldos h
                           WHERE h.empresa = a.empresa AND h.codigo = a.codigo AND h.fecha >= a.fch_mov
                           ORDER BY h.fecha),
                          e.sueldo, 0)
            ELSE 0 END AS sueldo_ant,
       '' AS mot_baja,
       ISNULL(x.dias, 0) AS dias_ausentismo
FROM Avisos_imss a
JOIN empleados e ON e.empresa = a.empresa AND e.codigo = a.codigo
LEFT JOIN (SELECT d.codigo, SUM(d.dias) AS dias
           FROM deducciones d
           WHERE d.empresa = @empresa
             AND d.tipoinc IN ('F', 'E', 'M', 'T')
             AND d.fchinicio >= @inicio AND d.fchinicio < DATEADD(day, 1, @cierre)
           GROUP BY d.codigo) x ON x.codigo = a.codigo
WHERE a.empresa = @empresa
  AND a.fch_mov >= @inicio AND a.fch_mov < DATEADD(day, 1, @cierre)
  AND (@tipo = 1
       OR (@tipo = 2 AND a.mov = 'A')
       OR (@tipo = 3 AND a.mov = 'B')
       OR (@tipo = 4 AND a.mov = 'MS')
       OR (@tipo = 5 AND a.mov = 'RI'))
ORDER BY a.fch_mov, a.codigo, a.mov
GO

CREATE PROCEDURE ObtenAñosHistoricoAusentismos @empresa INT
AS
SELECT DISTINCT YEAR(fchinicio) AS ayo
FROM deducciones
WHERE empresa = @empresa AND tipoinc IN ('F', 'E', 'M', 'T') AND fchinicio IS NOT NULL
ORDER BY ayo DESC
GO

-- One item per absence concept the employer has used: number, ".-", name.
CREATE PROCEDURE ObtenConceptosHistoricoAusentismos @empresa INT
AS
SELECT DISTINCT CAST(d.num_conc AS VARCHAR(10)) + '.-' + ISNULL((SELECT TOP 1 c.concepto FROM conceptos c
                    WHERE c.empresa = d.empresa AND c.num_conc = d.num_conc), '') AS concepto,
       d.num_conc
FROM deducciones d
WHERE d.empresa = @empresa AND d.tipoinc IN ('F', 'E', 'M', 'T')
ORDER BY d.num_conc
GO

-- @concepto 0 is every absence concept. The year is a range of start dates,
-- so the absences are a seek in the company's absences by type and date.
-- The absences come first and each finds its employee: joined the other way
-- round, SQLite reads every deduction of each employee in the year (a few
-- of them absences) before the type is looked at.
CREATE PROCEDURE ObtenHistoricoAusentismos @empresa INT, @concepto INT, @ayo INT
AS
SELECT d.codigo,
       RTRIM(ISNULL(e.ap_paterno, '')) + ' ' + RTRIM(ISNULL(e.ap_materno, '')) + ' ' + RTRIM(ISNULL(e.nombre, '')) AS nombre,
       d.num_conc AS clave,
       ISNULL((SELECT TOP 1 c.concepto FROM conceptos c
               WHERE c.empresa = d.empresa AND c.num_conc = d.num_conc), '') AS concepto,
       d.fchinicio AS inicio,
       d.fchtermino AS termino,
       ISNULL(d.dias, 0) AS dias,
       ISNULL(d.justificar, '') AS justificar
FROM deducciones d
CROSS JOIN empleados e
WHERE e.empresa = d.empresa AND e.codigo = d.codigo
  AND d.empresa = @empresa
  AND d.tipoinc IN ('F', 'E', 'M', 'T')
  AND d.fchinicio >= DATEFROMPARTS(@ayo, 1, 1) AND d.fchinicio < DATEFROMPARTS(@ayo + 1, 1, 1)
  AND (@concepto = 0 OR d.num_conc = @concepto)
ORDER BY d.fchinicio, d.codigo, d.num_conc
GO
