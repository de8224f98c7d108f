-- The HR indicators page: 22 monthly figures of the session's companies
-- (tmpAccesoBrisendal), by month of a year or by cost centre of a month,
-- and the breakdowns of one month by termination reason, occupation, wage
-- level and age. Every ratio of a zero is 0.
--
-- Figures of a period (BrisendalIndicadoresPeriodo, columns 2 to 23 of
-- the page): employees at the start (hired before it, not terminated
-- before it), at the end, in the period (at the start plus hires), hires,
-- terminations, rotation 1 (terminations per 100 of the mean of start and
-- end) and 2 (per 100 of those in the period), IMSS salary changes and
-- those of variable or mixed salaries, days of absence (incident F),
-- days of disability (E, M, T), both together, days worked (each
-- employee's days employed in the period), the absence index (absence
-- per 100 days worked), overtime pay (concepts 11 to 13) and salaries
-- (concept 1) of the period's operating month, overtime per 100 of
-- salary, overtime hours, equivalent staff (overtime hours over 8 hours
-- a day of the period), rest-day pay (concept 10), its share per 100 of
-- salary and its hours.

CREATE PROCEDURE BrisendalIndicadoresPeriodo @inicio DATETIME, @fin DATETIME, @llave INT,
  @centro VARCHAR(15) = NULL
AS
BEGIN
  DECLARE @mes INT, @ayo INT, @diasPeriodo INT
  SET @mes = MONTH(@inicio)
  SET @ayo = YEAR(@inicio)
  SET @diasPeriodo = DATEDIFF(day, @inicio, @fin) + 1

  CREATE TABLE #gente (empresa INT NULL, codigo INT NULL, alta DATETIME NULL, baja DATETIME NULL, tiposal INT NULL)
  INSERT INTO #gente (empresa, codigo, alta, baja, tiposal)
  SELECT e.empresa, e.codigo, e.fecha_alta, e.fecha_baja, ISNULL(e.tiposal, 1)
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
  WHERE (@centro IS NULL OR l.centro = @centro)

  DECLARE @inicial INT, @actual INT, @altas INT, @bajas INT, @ms INT, @msVar INT,
          @faltas INT, @incap INT, @laborados INT,
          @te NUMERIC(18,2), @sueldos NUMERIC(18,2), @hte NUMERIC(18,2),
          @descanso NUMERIC(18,2), @hdescanso NUMERIC(18,2)
  SELECT @inicial = COUNT(*) FROM #gente WHERE alta < @inicio AND (baja IS NULL OR baja >= @inicio)
  SELECT @actual = COUNT(*) FROM #gente WHERE alta <= @fin AND (baja IS NULL OR baja > @fin)
  SELECT @altas = COUNT(*) FROM #gente WHERE alta >= @inicio AND alta <= @fin
  SELECT @bajas = COUNT(*) FROM #gente WHERE baja >= @inicio AND baja <= @fin
  SELECT @ms = COUNT(*), @msVar = ISNULL(SUM(CASE WHEN g.tiposal <> 1 THEN 1 ELSE 0 END), 0)
  FROM Avisos_imss v JOIN #gente g ON g.empresa = v.empresa AND g.codigo = v.codigo
  WHERE v.mov = 'MS' AND v.fch_mov >= @inicio AND v.fch_mov < DATEADD(day, 1, @fin)
  SELECT @faltas = ISNULL(SUM(CASE WHEN d.tipoinc = 'F' THEN d.dias ELSE 0 END), 0),
         @incap = ISNULL(SUM(CASE WHEN d.tipoinc IN ('E', 'M', 'T') THEN d.dias ELSE 0 END), 0)
  FROM deducciones d JOIN #gente g ON g.empresa = d.empresa AND g.codigo = d.codigo
  WHERE d.fchinicio >= @inicio AND d.fchinicio < DATEADD(day, 1, @fin)
  SELECT @laborados = ISNULL(SUM(DATEDIFF(day,
           CASE WHEN alta > @inicio THEN alta ELSE @inicio END,
           CASE WHEN baja IS NOT NULL AND baja < @fin THEN baja ELSE @fin END) + 1), 0)
  FROM #gente
  WHERE alta <= @fin AND (baja IS NULL OR baja >= @inicio)
  SELECT @te = ISNULL(SUM(CASE WHEN p.num_conc IN (11, 12, 13) THEN p.nomina ELSE 0 END), 0),
         @hte = ISNULL(SUM(CASE WHEN p.num_conc IN (11, 12, 13) THEN p.horas_ex ELSE 0 END), 0),
         @sueldos = ISNULL(SUM(CASE WHEN p.num_conc = 1 THEN p.nomina ELSE 0 END), 0),
         @descanso = ISNULL(SUM(CASE WHEN p.num_conc = 10 THEN p.nomina ELSE 0 END), 0),
         @hdescanso = ISNULL(SUM(CASE WHEN p.num_conc = 10 THEN p.horas_ex ELSE 0 END), 0)
  FROM percepciones p JOIN #gente g ON g.empresa = p.empresa AND g.codigo = p.codigo
  WHERE p.mes_operacion = @mes AND p.ayo_operacion = @ayo

  SELECT @inicial AS empleados_im,
         @actual AS empleados_actual,
         @inicial + @altas AS empleados_totales,
         @altas AS altas,
         @bajas AS bajas,
         CASE WHEN @inicial + @actual = 0 THEN 0
              ELSE ROUND(@bajas * 100.0 / ((@inicial + @actual) / 2.0), 4) END AS rotacion1,
         CASE WHEN @inicial + @altas = 0 THEN 0
              ELSE ROUND(@bajas * 100.0 / (@inicial + @altas), 4) END AS rotacion2,
         @ms AS mod_salario,
         @msVar AS mod_salario_var,
         @faltas AS faltas,
         @incap AS incapacidades,
         @faltas + @incap AS total_ausentismo,
         @laborados AS dias_laborados,
         CASE WHEN @laborados = 0 THEN 0
              ELSE ROUND((@faltas + @incap) * 100.0 / @laborados, 5) END AS indice_ausentismo,
         @te AS tiempo_extra,
         @sueldos AS sueldos,
         CASE WHEN @sueldos = 0 THEN 0 ELSE ROUND(@te * 100 / @sueldos, 3) END AS pct_tiempo_extra,
         @hte AS horas_tiempo_extra,
         CASE WHEN @diasPeriodo = 0 THEN 0 ELSE ROUND(@hte / (8.0 * @diasPeriodo), 2) END AS personal_equivalente,
         @descanso AS dia_descanso,
         CASE WHEN @sueldos = 0 THEN 0 ELSE ROUND(@descanso * 100 / @sueldos, 2) END AS pct_dia_descanso,
         @hdescanso AS horas_dia_descanso
  DROP TABLE #gente
END
GO

-- The twelve months of @ayo, a row each: "01 Enero" and the figures.
-- @columnaGraficar is the column the chart of the page draws; every row
-- carries all the columns. The figures are those of
-- BrisendalIndicadoresPeriodo for each month, worked out for the twelve
-- at once: the employees read once, each movement table once for the year.
CREATE PROCEDURE BrisendalGetTotalIndicatorsMensuales @ayo INT, @llave INT, @columnaGraficar INT = 1
AS
BEGIN
  CREATE TABLE #meses (empleados_im INT NULL, empleados_actual INT NULL, empleados_totales INT NULL, altas INT NULL,
    bajas INT NULL, rotacion1 NUMERIC(18,4) NULL, rotacion2 NUMERIC(18,4) NULL, mod_salario INT NULL,
    mod_salario_var INT NULL, faltas INT NULL, incapacidades INT NULL, total_ausentismo INT NULL, dias_laborados INT NULL,
    indice_ausentismo NUMERIC(18,5) NULL, tiempo_extra NUMERIC(18,2) NULL, sueldos NUMERIC(18,2) NULL,
    pct_tiempo_extra NUMERIC(18,3) NULL, horas_tiempo_extra NUMERIC(18,2) NULL,
    personal_equivalente NUMERIC(18,2) NULL, dia_descanso NUMERIC(18,2) NULL, pct_dia_descanso NUMERIC(18,2) NULL,
    horas_dia_descanso NUMERIC(18,2) NULL, mes INT NULL)

  CREATE TABLE #gente (empresa INT NULL, codigo INT NULL, alta DATETIME NULL, baja DATETIME NULL, tiposal INT NULL)
  INSERT INTO #gente (empresa, codigo, alta, baja, tiposal)
  SELECT e.empresa, e.codigo, e.fecha_alta, e.fecha_baja, ISNULL(e.tiposal, 1)
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo

  -- Each month's bounds and figures, typed as the month's procedure holds them.
  CREATE TABLE #cifras (mes INT NOT NULL, inicio DATETIME NULL, fin DATETIME NULL, diasPeriodo INT NULL,
    inicial INT NULL, actual INT NULL, altas INT NULL, bajas INT NULL, ms INT NULL, msVar INT NULL,
    faltas INT NULL, incap INT NULL, laborados INT NULL, te NUMERIC(18,2) NULL, sueldos NUMERIC(18,2) NULL,
    hte NUMERIC(18,2) NULL, descanso NUMERIC(18,2) NULL, hdescanso NUMERIC(18,2) NULL)
  CREATE TABLE #limites (mes INT NOT NULL, inicio DATETIME NULL, fin DATETIME NULL)
  DECLARE @mes INT, @inicio DATETIME, @desde DATETIME, @hasta DATETIME
  SET @desde = CAST(CAST(@ayo * 10000 + 101 AS VARCHAR(8)) AS DATETIME)
  SET @hasta = DATEADD(year, 1, @desde)
  SET @mes = 1
  WHILE @mes <= 12
  BEGIN
    SET @inicio = DATEADD(month, @mes - 1, @desde)
    INSERT INTO #limites (mes, inicio, fin) VALUES (@mes, @inicio, DATEADD(day, -1, DATEADD(month, 1, @inicio)))
    SET @mes = @mes + 1
  END

  -- Head counts and days worked: every employee against every month.
  INSERT INTO #cifras (mes, inicio, fin, diasPeriodo, inicial, actual, altas, bajas, laborados)
  SELECT m.mes, m.inicio, m.fin, DATEDIFF(day, m.inicio, m.fin) + 1,
         SUM(CASE WHEN g.alta < m.inicio AND (g.baja IS NULL OR g.baja >= m.inicio) THEN 1 ELSE 0 END),
         SUM(CASE WHEN g.alta <= m.fin AND (g.baja IS NULL OR g.baja > m.fin) THEN 1 ELSE 0 END),
         SUM(CASE WHEN g.alta >= m.inicio AND g.alta <= m.fin THEN 1 ELSE 0 END),
         SUM(CASE WHEN g.baja >= m.inicio AND g.baja <= m.fin THEN 1 ELSE 0 END),
         ISNULL(SUM(CASE WHEN g.alta <= m.fin AND (g.baja IS NULL OR g.baja >= m.inicio)
                         THEN DATEDIFF(day,
                                CASE WHEN g.alta > m.inicio THEN g.alta ELSE m.inicio END,
                                CASE WHEN g.baja IS NOT NULL AND g.baja < m.fin THEN g.baja ELSE m.fin END) + 1
                         ELSE 0 END), 0)
  FROM #limites m
  LEFT JOIN #gente g ON 1 = 1
  GROUP BY m.mes, m.inicio, m.fin

  -- The year's movements by month, read through the session's companies.
  SELECT MONTH(v.fch_mov) AS mes, COUNT(*) AS ms, SUM(CASE WHEN g.tiposal <> 1 THEN 1 ELSE 0 END) AS msVar
  INTO #avisos
  FROM Avisos_imss v JOIN #gente g ON g.empresa = v.empresa AND g.codigo = v.codigo
  WHERE v.empresa IN (SELECT a.empresa FROM tmpAccesoBrisendal a WHERE a.llave = @llave)
    AND v.mov = 'MS' AND v.fch_mov >= @desde AND v.fch_mov < @hasta
  GROUP BY MONTH(v.fch_mov)
  SELECT MONTH(d.fchinicio) AS mes,
         SUM(CASE WHEN d.tipoinc = 'F' THEN d.dias ELSE 0 END) AS faltas,
         SUM(CASE WHEN d.tipoinc IN ('E', 'M', 'T') THEN d.dias ELSE 0 END) AS incap
  INTO #ausencias
  FROM deducciones d JOIN #gente g ON g.empresa = d.empresa AND g.codigo = d.codigo
  WHERE d.empresa IN (SELECT a.empresa FROM tmpAccesoBrisendal a WHERE a.llave = @llave)
    AND d.tipoinc IN ('F', 'E', 'M', 'T') AND d.fchinicio >= @desde AND d.fchinicio < @hasta
  GROUP BY MONTH(d.fchinicio)
  SELECT p.mes_operacion AS mes,
         SUM(CASE WHEN p.num_conc IN (11, 12, 13) THEN p.nomina ELSE 0 END) AS te,
         SUM(CASE WHEN p.num_conc IN (11, 12, 13) THEN p.horas_ex ELSE 0 END) AS hte,
         SUM(CASE WHEN p.num_conc = 1 THEN p.nomina ELSE 0 END) AS sueldos,
         SUM(CASE WHEN p.num_conc = 10 THEN p.nomina ELSE 0 END) AS descanso,
         SUM(CASE WHEN p.num_conc = 10 THEN p.horas_ex ELSE 0 END) AS hdescanso
  INTO #pagos
  FROM percepciones p JOIN #gente g ON g.empresa = p.empresa AND g.codigo = p.codigo
  WHERE p.empresa IN (SELECT a.empresa FROM tmpAccesoBrisendal a WHERE a.llave = @llave)
    AND p.ayo_operacion = @ayo AND p.mes_operacion BETWEEN 1 AND 12
  GROUP BY p.mes_operacion

  UPDATE #cifras SET
    ms = ISNULL((SELECT x.ms FROM #avisos x WHERE x.mes = #cifras.mes), 0),
    msVar = ISNULL((SELECT x.msVar FROM #avisos x WHERE x.mes = #cifras.mes), 0),
    faltas = ISNULL((SELECT x.faltas FROM #ausencias x WHERE x.mes = #cifras.mes), 0),
    incap = ISNULL((SELECT x.incap FROM #ausencias x WHERE x.mes = #cifras.mes), 0),
    te = ISNULL((SELECT x.te FROM #pagos x WHERE x.mes = #cifras.mes), 0),
    hte = ISNULL((SELECT x.hte FROM #pagos x WHERE x.mes = #cifras.mes), 0),
    sueldos = ISNULL((SELECT x.sueldos FROM #pagos x WHERE x.mes = #cifras.mes), 0),
    descanso = ISNULL((SELECT x.descanso FROM #pagos x WHERE x.mes = #cifras.mes), 0),
    hdescanso = ISNULL((SELECT x.hdescanso FROM #pagos x WHERE x.mes = #cifras.mes), 0)

  INSERT INTO #meses (empleados_im, empleados_actual, empleados_totales, altas, bajas, rotacion1,
    rotacion2, mod_salario, mod_salario_var, faltas, incapacidades, total_ausentismo,
    dias_laborados, indice_ausentismo, tiempo_extra, sueldos, pct_tiempo_extra,
    horas_tiempo_extra, personal_equivalente, dia_descanso, pct_dia_descanso, horas_dia_descanso, mes)
  SELECT inicial,
         actual,
         inicial + altas,
         altas,
         bajas,
         CASE WHEN inicial + actual = 0 THEN 0
              ELSE ROUND(bajas * 100.0 / ((inicial + actual) / 2.0), 4) END,
         CASE WHEN inicial + altas = 0 THEN 0
              ELSE ROUND(bajas * 100.0 / (inicial + altas), 4) END,
         ms,
         msVar,
         faltas,
         incap,
         faltas + incap,
         laborados,
         CASE WHEN laborados = 0 THEN 0
              ELSE ROUND((faltas + incap) * 100.0 / laborados, 5) END,
         te,
         sueldos,
         CASE WHEN sueldos = 0 THEN 0 ELSE ROUND(te * 100 / sueldos, 3) END,
         hte,
         CASE WHEN diasPeriodo = 0 THEN 0 ELSE ROUND(hte / (8.0 * diasPeriodo), 2) END,
         descanso,
         CASE WHEN sueldos = 0 THEN 0 ELSE ROUND(descanso * 100 / sueldos, 2) END,
         hdescanso,
         mes
  FROM #cifras
  SELECT RIGHT('0' + CAST(mes AS VARCHAR(2)), 2) + ' ' +
           CASE mes WHEN 1 THEN 'Enero' WHEN 2 THEN 'Febrero' WHEN 3 THEN 'Marzo' WHEN 4 THEN 'Abril'
             WHEN 5 THEN 'Mayo' WHEN 6 THEN 'Junio' WHEN 7 THEN 'Julio' WHEN 8 THEN 'Agosto'
             WHEN 9 THEN 'Septiembre' WHEN 10 THEN 'Octubre' WHEN 11 THEN 'Noviembre'
             ELSE 'Diciembre' END AS descripcion,
         empleados_im, empleados_actual, empleados_totales, altas, bajas, rotacion1, rotacion2,
         mod_salario, mod_salario_var, faltas, incapacidades, total_ausentismo, dias_laborados,
         indice_ausentismo, tiempo_extra, sueldos, pct_tiempo_extra, horas_tiempo_extra,
         personal_equivalente, dia_descanso, pct_dia_descanso, horas_dia_descanso
  FROM #meses
  ORDER BY mes
  DROP TABLE #pagos
  DROP TABLE #ausencias
  DROP TABLE #avisos
  DROP TABLE #limites
  DROP TABLE #cifras
  DROP TABLE #gente
  DROP TABLE #meses
END
GO

-- The same figures for one month, a row per cost centre of the session's
-- employees.
CREATE PROCEDURE ObtenIndicadoresCentros @fechaInicio VARCHAR(8), @fechatermino VARCHAR(8), @llave INT,
  @columnaGraficar INT = 1
AS
BEGIN
  CREATE TABLE #centros (empleados_im INT NULL, empleados_actual INT NULL, empleados_totales INT NULL, altas INT NULL,
    bajas INT NULL, rotacion1 NUMERIC(18,4) NULL, rotacion2 NUMERIC(18,4) NULL, mod_salario INT NULL,
    mod_salario_var INT NULL, faltas INT NULL, incapacidades INT NULL, total_ausentismo INT NULL, dias_laborados INT NULL,
    indice_ausentismo NUMERIC(18,5) NULL, tiempo_extra NUMERIC(18,2) NULL, sueldos NUMERIC(18,2) NULL,
    pct_tiempo_extra NUMERIC(18,3) NULL, horas_tiempo_extra NUMERIC(18,2) NULL,
    personal_equivalente NUMERIC(18,2) NULL, dia_descanso NUMERIC(18,2) NULL, pct_dia_descanso NUMERIC(18,2) NULL,
    horas_dia_descanso NUMERIC(18,2) NULL, centro VARCHAR(15) NULL)
  DECLARE @inicio DATETIME, @fin DATETIME, @centro VARCHAR(15)
  SET @inicio = CAST(@fechaInicio AS DATETIME)
  SET @fin = CAST(@fechatermino AS DATETIME)
  SELECT @centro = MIN(l.centro)
  FROM llaves l JOIN tmpAccesoBrisendal a ON a.empresa = l.empresa AND a.llave = @llave
  WHERE l.centro IS NOT NULL
  WHILE @centro IS NOT NULL
  BEGIN
    INSERT INTO #centros (empleados_im, empleados_actual, empleados_totales, altas, bajas, rotacion1,
      rotacion2, mod_salario, mod_salario_var, faltas, incapacidades, total_ausentismo,
      dias_laborados, indice_ausentismo, tiempo_extra, sueldos, pct_tiempo_extra,
      horas_tiempo_extra, personal_equivalente, dia_descanso, pct_dia_descanso, horas_dia_descanso)
    EXEC BrisendalIndicadoresPeriodo @inicio, @fin, @llave, @centro
    UPDATE #centros SET centro = @centro WHERE centro IS NULL
    SELECT @centro = MIN(l.centro)
    FROM llaves l JOIN tmpAccesoBrisendal a ON a.empresa = l.empresa AND a.llave = @llave
    WHERE l.centro > @centro
  END
  SELECT centro AS descripcion, empleados_im, empleados_actual, empleados_totales, altas, bajas, rotacion1,
         rotacion2, mod_salario, mod_salario_var, faltas, incapacidades, total_ausentismo,
         dias_laborados, indice_ausentismo, tiempo_extra, sueldos, pct_tiempo_extra,
         horas_tiempo_extra, personal_equivalente, dia_descanso, pct_dia_descanso, horas_dia_descanso
  FROM #centros
  ORDER BY centro
  DROP TABLE #centros
END
GO

-- The terminations of a month by reason: reason, its name, how many.
CREATE PROCEDURE BrisendalGetReasonLow @mes_operacion INT, @ayo_operacion INT, @llave INT
AS
SELECT ISNULL(b.motivo, 0) AS clave,
       ISNULL(MAX(r.descripcion), 'SIN MOTIVO') AS motivo,
       COUNT(*) AS bajas
FROM bajas_empleados b
JOIN tmpAccesoBrisendal a ON a.empresa = b.empresa AND a.llave = @llave
LEFT JOIN motivos_baja r ON r.motivo = b.motivo
WHERE MONTH(b.fch_baja) = @mes_operacion AND YEAR(b.fch_baja) = @ayo_operacion
GROUP BY ISNULL(b.motivo, 0)
ORDER BY ISNULL(b.motivo, 0)
GO

-- The employees at the end of a month by job.
CREATE PROCEDURE BrisendalGetOccupationalIndicators @mes INT, @ayo INT, @llave INT
AS
BEGIN
  DECLARE @fin DATETIME
  SET @fin = DATEADD(day, -1, DATEADD(month, 1, CAST(CAST(@ayo * 10000 + @mes * 100 + 1 AS VARCHAR(8)) AS DATETIME)))
  SELECT ISNULL(MAX(t.actividad), 'SIN OCUPACION') AS ocupacion, COUNT(*) AS empleados
  FROM empleados e
  JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
  LEFT JOIN llaves l ON l.empresa = e.empresa AND l.codigo = e.codigo
  LEFT JOIN tabulador t ON t.empresa = l.empresa AND t.ocupacion = l.ocupacion
  WHERE e.fecha_alta <= @fin AND (e.fecha_baja IS NULL OR e.fecha_baja > @fin)
  GROUP BY l.empresa, l.ocupacion
  ORDER BY ISNULL(MAX(t.actividad), 'SIN OCUPACION')
END
GO

-- The employees at the end of a month by wage level: the daily salary in
-- minimum wages of the company's zone in force that day, rounded up
-- (level 1 up to one minimum wage; 0 without a minimum wage).
CREATE PROCEDURE BrisendalGetWageIndicators @mes_operacion INT, @ayo_operacion INT, @llave INT
AS
BEGIN
  DECLARE @fin DATETIME
  SET @fin = DATEADD(day, -1, DATEADD(month, 1,
    CAST(CAST(@ayo_operacion * 10000 + @mes_operacion * 100 + 1 AS VARCHAR(8)) AS DATETIME)))
  SELECT x.nivel, COUNT(*) AS empleados
  FROM (
    SELECT CASE WHEN ISNULL(y.minimo, 0) = 0 THEN 0
                WHEN y.sueldo <= y.minimo THEN 1
                ELSE CEILING(y.sueldo / y.minimo) END AS nivel
    FROM (
      SELECT ISNULL(e.sueldo, 0) AS sueldo,
             (SELECT MAX(CASE c.zona_geografica WHEN 'C' THEN m.zona_c WHEN 'B' THEN m.zona_b
                         ELSE m.zona_a END)
              FROM salarios_minimos m
              WHERE m.fecha_inicio <= @fin AND m.fecha_fin >= @fin) AS minimo
      FROM empleados e
      JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
      JOIN empresas c ON c.empresa = e.empresa
      WHERE e.fecha_alta <= @fin AND (e.fecha_baja IS NULL OR e.fecha_baja > @fin)
    ) y
  ) x
  GROUP BY x.nivel
  ORDER BY x.nivel
END
GO

-- The active employees by age band today, with men ('H') and women ('M').
CREATE PROCEDURE BrisendalGetAgeIndicators @llave INT
AS
SELECT SUBSTRING(b.banda, 3, 20) AS edades,
       COUNT(*) AS empleados,
       SUM(CASE WHEN b.sexo = 'H' THEN 1 ELSE 0 END) AS hombres,
       SUM(CASE WHEN b.sexo = 'M' THEN 1 ELSE 0 END) AS mujeres
FROM (
  SELECT CASE WHEN y.edad < 18 THEN '1 Menos de 18'
              WHEN y.edad <= 25 THEN '2 18 a 25'
              WHEN y.edad <= 35 THEN '3 26 a 35'
              WHEN y.edad <= 45 THEN '4 36 a 45'
              WHEN y.edad <= 55 THEN '5 46 a 55'
              ELSE '6 56 o más' END AS banda,
         y.sexo
  FROM (
    SELECT e.sexo,
           DATEDIFF(year, e.fecha_nacimiento, GETDATE()) -
             CASE WHEN DATEADD(year, DATEDIFF(year, e.fecha_nacimiento, GETDATE()), e.fecha_nacimiento) > GETDATE()
                  THEN 1 ELSE 0 END AS edad
    FROM empleados e
    JOIN tmpAccesoBrisendal a ON a.empresa = e.empresa AND a.llave = @llave
    WHERE e.activo = 'S' AND e.fecha_nacimiento IS NOT NULL
  ) y
) b
GROUP BY b.banda
ORDER BY b.banda
GO
